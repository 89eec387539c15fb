// The relationship operations of the catalog: rows of GDB_ItemRelationships
// created, deleted, tested and listed between items named by reference, the
// visit of a table's relationship classes, and the deletion of an item with
// the relationship classes hanging from it.
#include <string>

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/catalog/catalog_items.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/item_types.h"
#include "geodatabase/schema/relationship_class_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/rowid_generators.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

using Catalog_sql::bind_reference;
using Catalog_sql::by_guid_count;

// The GUID of an item found by its catalog name and type, as a subquery.
constexpr char item_subquery[] = "(SELECT UUID FROM GDB_Items WHERE Name = ? collate nocase AND Type";

const std::string blanks_34(34, ' ');

// The select gives the rows' object ids too, so that a value of a damaged row
// is reported with its row.
std::vector<Catalog_relationship_reference> related_items_(std::shared_ptr<Database>& database, const char* select,
                                                           const char* alias, const Catalog_item_reference& item) {
  const std::string sql = std::string(select) +
                          "         from GDB_Items o join GDB_ItemRelationships r on "
                          "(o.UUID = r.OriginID) join GDB_Items d on (r.DestID = d.UUID)         where " +
                          alias + ".Name = ? collate nocase AND " + alias +
                          by_guid_count(item.type, ".Type = ?;", ".Type in (?,?);");
  Cursor cursor = database->query(sql);
  bind_reference(cursor, 1, item);
  std::vector<Catalog_relationship_reference> related;
  while (cursor.next()) {
    const std::string name = cursor["Name"];
    related.push_back({{map_guid_to_type(cursor["Type"]), quote_only_if_required(unqualify(name))},
                       map_guid_to_relationship_type(cursor["RelType"])});
  }
  return related;
}

}  // namespace

void Catalog_dataset::create_relationship_between_items(const Relationship_type& type,
                                                        const Catalog_item_reference& origin,
                                                        const Catalog_item_reference& destination) {
  auto database = database_();
  const std::string sql = std::string(
                              "INSERT INTO GDB_ItemRelationships (UUID, OriginID, DestID, Type, Properties) "
                              "VALUES (?,") +
                          item_subquery + by_guid_count(origin.type, " = ?),", " in (?,?)),") + item_subquery +
                          by_guid_count(destination.type, " = ?),", "  in (?,?)),") + "?, ?);";
  Command insert = database->create_command(sql);
  insert.bind(1, database->create_guid());
  int next = bind_reference(insert, 2, origin);
  next = bind_reference(insert, next, destination);
  insert.bind(next, map_relationship_type_to_guid(type));
  insert.bind(next + 1, 1);
  insert.execute();
  touch_gdb_table("GDB_ItemRelationships");
  update_rowid_generator(database.get(), "GDB_ItemRelationships");
}

void Catalog_dataset::delete_relationship_between_items(const Catalog_item_reference& origin,
                                                        const Catalog_item_reference& destination) {
  auto database = database_();
  const std::string sql = std::string("DELETE FROM GDB_ItemRelationships") + std::string(21, ' ') +
                          "WHERE OriginID IN " + item_subquery + " " +
                          by_guid_count(origin.type, " = ?) ", " in (?,?)) ") + "AND DestID IN " + item_subquery + " " +
                          by_guid_count(destination.type, " = ?);", "  in (?,?));");
  Command remove = database->create_command(sql);
  bind_reference(remove, bind_reference(remove, 1, origin), destination);
  remove.execute();
  touch_gdb_table("GDB_ItemRelationships");
}

bool Catalog_dataset::relationship_exists(const Relationship_type& type, const Catalog_item_reference& origin,
                                          const Catalog_item_reference& destination) {
  auto database = database_();
  // Fixed parameter positions: a type of one GUID leaves its second null.
  Cursor cursor = database->query(
      "SELECT *" + blanks_34 + "FROM GDB_ItemRelationships" + blanks_34 + "WHERE GDB_ItemRelationships.Type = ? AND" +
      blanks_34 +
      "GDB_ItemRelationships.OriginID = (SELECT UUID FROM GDB_Items WHERE Name = ? collate nocase AND Type IN (?,?)) "
      "AND" +
      blanks_34 +
      "GDB_ItemRelationships.DestID = (SELECT UUID FROM GDB_Items WHERE Name = ? collate nocase AND Type IN (?,?));");
  cursor.bind(1, map_relationship_type_to_guid(type));
  const auto bind_item = [&](int first, const Catalog_item_reference& item) {
    cursor.bind(first, catalog_item_name(item.type, item.name));
    const auto guids = map_type_to_guid(item.type);
    for (std::size_t i = 0; i < guids.size() && i < 2; ++i) cursor.bind(first + 1 + static_cast<int>(i), guids[i]);
  };
  bind_item(2, origin);
  bind_item(5, destination);
  return cursor.next();
}

std::vector<Catalog_relationship_reference> Catalog_dataset::get_related_items_origins(
    const Catalog_item_reference& item) {
  auto database = database_();
  return related_items_(database, "select d.Name as Name, d.Type as Type, r.Type as RelType, d.ObjectID, r.ObjectID",
                        "o", item);
}

std::vector<Catalog_relationship_reference> Catalog_dataset::get_related_items_destinations(
    const Catalog_item_reference& item) {
  auto database = database_();
  return related_items_(database, "select o.Name as Name, o.Type as Type, r.Type as RelType, o.ObjectID, r.ObjectID",
                        "d", item);
}

void Catalog_dataset::for_each_relationship_class(Catalog_item_reference& item,
                                                  std::function<bool(Relationship_class_definition&)> visit) {
  for (const auto& related : get_related_items_origins(item)) {
    if (related.type != Relationship_type::datasets_related_through) continue;
    const Catalog_item_reference reference{Item_type::relationship_class, quote_only_if_required(related.item.name)};
    const Item_record record = get_item_definition(reference);
    Relationship_class_definition definition;
    record.get_item_definition(definition);
    if (visit(definition)) update_item(reference, definition, nullptr);
  }
}

void delete_relationship_class_items(std::shared_ptr<Database>& database, const boost::uuids::uuid& item,
                                     bool including_item) {
  std::vector<boost::uuids::uuid> doomed;
  if (including_item) doomed.push_back(item);
  {
    Cursor cursor = database->query(
        "SELECT r.DestID as DestID from GDB_ItemRelationships r JOIN GDB_Items i on (r.OriginID = i.UUID) WHERE "
        "i.UUID = ? AND r.Type = ?");
    cursor.bind(1, item);
    cursor.bind(2, map_relationship_type_to_guid(Relationship_type::datasets_related_through));
    while (cursor.next()) doomed.push_back(cursor["DestID"]);
  }
  if (doomed.empty()) return;
  // GUIDs written as their own braced text: hexadecimal digits only.
  std::string sql = "DELETE FROM GDB_Items WHERE UUID IN (";
  for (const auto& guid : doomed) sql += "'" + to_string(guid, Guid_option::braced) + "',";
  sql.back() = ')';
  database->execute_sql_("PRAGMA foreign_keys = ON;");
  database->execute_sql_(sql);
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
