// The item operations of the catalog: lookup into an Item_record, creation,
// update, deletion, existence and listing of GDB_Items rows, and the free
// functions that go with them.
#include "geodatabase/catalog/catalog_items.h"

#include <cinttypes>
#include <cstdio>

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/schema_introspection.h"
#include "geodatabase/schema/item_definition.h"
#include "geodatabase/schema/item_types.h"
#include "geodatabase/schema/relationship_class_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/schema/xml/xml_writer.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/rowid_generators.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace Catalog_sql {

// Must agree with the number of GUIDs map_type_to_guid returns for the type: bind_type_guids binds
// by that number but computes the next free parameter from this answer.
bool has_two_guids(Item_type type) { return type == Item_type::table || type == Item_type::domain; }

// Returns the index of the next free parameter, so callers can bind further values after the type.
int bind_type_guids(Binding& binding, int first, Item_type type) {
  const auto guids = map_type_to_guid(type);
  for (std::size_t i = 0; i < guids.size(); ++i) binding.bind(first + static_cast<int>(i), guids[i]);
  return first + (has_two_guids(type) ? 2 : 1);
}

// The name takes one parameter and the GUIDs follow directly. Starting at 2, a table uses 2 for
// the name and 3 and 4 for the GUIDs and returns 5; a relationship class uses 2 and 3 and returns
// 4.
int bind_reference(Binding& binding, int first, const Catalog_item_reference& reference) {
  binding.bind(first, catalog_item_name(reference.type, reference.name));
  return bind_type_guids(binding, first + 1, reference.type);
}

}  // namespace Catalog_sql

namespace {

using Catalog_sql::bind_reference;
using Catalog_sql::bind_type_guids;

// The statement's ending that picks the reference's type GUIDs.
const char* type_filter_(Item_type type) { return Catalog_sql::by_guid_count(type, " Type = ?;", " Type in (?,?);"); }

// The text is copied out with its explicit length before the writer, which owns the bytes, goes
// out of scope.
std::string document_of_(const Item_definition& definition) {
  Xml_writer writer;
  definition.write_(writer, true);
  return std::string(writer.get_bytes(), writer.get_byte_len());
}

// A text column that may be null, as text (null gives the empty text).
std::string text_or_empty_(Cursor& cursor, const char* column) {
  Bound_row_value& value = cursor[column];
  return value.is_null() ? std::string() : static_cast<std::string>(value);
}

// A table's stored document; a null Definition is no document, as an empty
// one is: the table is then read from the file like an unregistered one.
Byte_vector table_document_or_none_(Cursor& cursor) {
  Bound_row_value& value = cursor["Definition"];
  return value.is_null() ? Byte_vector() : static_cast<Byte_vector>(value);
}

// The stored document of any other item, which cannot do without it: a null
// one is a damaged catalog row.
Byte_vector item_document_(Cursor& cursor, const std::string& item, long long id, const Database& database) {
  Bound_row_value& value = cursor["Definition"];
  if (!value.is_null()) return value;
  throw corrupt_value_error("The definition of item \"" + item + "\" is missing.", "GDB_Items", &id, "Definition",
                            database.get_file());
}

// The feature class extent from its GDB_Layers row; empty without a row or
// while the row's extent is still empty (maxx below minx).
Geometry::Envelope layer_extent_(std::shared_ptr<Database>& database, const std::string& table) {
  Geometry::Envelope extent;
  Cursor layer = database->query(
      "select minx, maxx, miny, maxy, minz, maxz, minm, maxm from GDB_Layers where table_name = ? collate nocase");
  layer.bind(1, table);
  if (!layer.next()) return extent;
  const double minx = layer["minx"], maxx = layer["maxx"];
  if (maxx < minx) return extent;
  // The corners go in as minimum x, minimum y, maximum x, maximum y, not in the column order of
  // the query.
  extent.set_coords(minx, static_cast<double>(layer["miny"]), maxx, static_cast<double>(layer["maxy"]));
  // z and m are optional. A null low bound leaves the dimension out of the extent altogether, so a
  // layer with minz null and minm 0 gets m but no z.
  const auto add = [&](Geometry::Vertex_description::Semantics semantics, const char* low, const char* high) {
    if (layer[low].is_null()) return;
    extent.add_attribute(semantics);
    extent.set_interval(semantics, 0, static_cast<double>(layer[low]), static_cast<double>(layer[high]));
  };
  add(Geometry::Vertex_description::z, "minz", "maxz");
  add(Geometry::Vertex_description::m, "minm", "maxm");
  return extent;
}

}  // namespace

// Gives the form in which create_item stores names, so a lookup has to build its name here too. A
// table called roads, which needs no quotes, becomes main.roads; names of other types, such as
// domains, are used exactly as given.
std::string catalog_item_name(Item_type type, const std::string& name) {
  switch (type) {
    case Item_type::table:
    case Item_type::relationship_class:
    case Item_type::network_dataset:
      return "main." + quote_only_if_required(name);
    default:
      return name;
  }
}

// Tries the catalog row first, under its prefixed and then its plain name. A table without a row
// is built from the file's own schema; when nothing is found, the call throws item_not_found with
// the name the caller gave.
Item_record Catalog_dataset::get_item_definition(const Catalog_item_reference& reference) {
  auto database = database_();
  Cursor cursor = database->query(std::string("SELECT ObjectID, Definition, Type FROM GDB_Items WHERE Name = ? "
                                              "collate nocase AND ") +
                                  type_filter_(reference.type));
  bind_reference(cursor, 1, reference);
  bool found = cursor.next();
  if (!found) {
    // Names stored without their "main." prefix.
    cursor.reset();
    // Only the name is bound anew; the type GUIDs from parameter 2 on stay bound across the reset.
    // A table roads is thus looked for as main.roads and then as roads.
    cursor.bind(1, reference.name);
    found = cursor.next();
  }
  if (found) {
    const long long id = cursor["ObjectID"];
    // A table can do without a document, since its fields and indexes are read separately below;
    // for other types a null one throws.
    Byte_vector definition = reference.type == Item_type::table ? table_document_or_none_(cursor)
                                                                : item_document_(cursor, reference.name, id, *database);
    const boost::uuids::uuid type = cursor["Type"];
    switch (reference.type) {
      case Item_type::table:
        return Item_record(
            Item_type::table, std::move(definition), populate_index_definitions(database, reference.name),
            populate_field_definitions(database, reference.name), layer_extent_(database, reference.name), id);
      // Gets fields and indexes like a table, since a relationship class may have a table of its
      // own, but an empty extent, without asking GDB_Layers.
      case Item_type::relationship_class:
        return Item_record(Item_type::relationship_class, std::move(definition),
                           populate_index_definitions(database, reference.name),
                           populate_field_definitions(database, reference.name), Geometry::Envelope(), id);
      default:
        // The type comes from the GUID found in the row, not from the reference.
        return Item_record(map_guid_to_type(type), std::move(definition), id);
    }
  }
  if (reference.type == Item_type::table) {
    // A table of the file that the catalog does not register.
    auto fields = populate_field_definitions(database, reference.name);
    // No fields means that the file has no such table either.
    if (fields.empty()) throw geodatabase_error(item_not_found, reference.name);
    // The id -1 marks a table without a catalog row; no document and no extent are passed.
    return Item_record(Item_type::table, populate_index_definitions(database, reference.name), std::move(fields), -1);
  }
  if (reference.type == Item_type::workspace) {
    // A workspace stored without its upper-case physical name gets it.
    Cursor exact = database->query("SELECT ObjectID, Definition, Type FROM GDB_Items WHERE Name = ? AND Type = ?;");
    exact.bind(1, reference.name);
    bind_type_guids(exact, 2, Item_type::workspace);
    if (exact.next()) {
      const long long id = exact["ObjectID"];
      Byte_vector definition = item_document_(exact, reference.name, id, *database);
      database->execute_sql_("update GDB_Items set PhysicalName = 'WORKSPACE' where Name = 'Workspace'");
      return Item_record(Item_type::workspace, std::move(definition), id);
    }
  }
  throw geodatabase_error(item_not_found, reference.name);
}

// Inserts the row first and then, if the document still carries the placeholder id, rewrites it
// with the ObjectID SQLite assigned, which is not known any earlier.
void Catalog_dataset::create_item(const Catalog_item_reference& reference, const Item_definition& definition,
                                  const std::vector<unsigned char>* documentation) {
  // Reset before any database work, here as in update_item and delete_item, so it is cleared even
  // when the operation throws later.
  replica_absent_ = false;
  auto database = database_();
  std::string document = document_of_(definition);
  const std::string name = catalog_item_name(reference.type, reference.name);
  // The definition takes part in the choice because a type can have two GUIDs: a feature class is
  // registered under the second one of the table type.
  const boost::uuids::uuid type = map_definition_to_guid(reference.type, definition);
  std::string path, info1, info2, text1, text2;
  int subtype1 = -1, subtype2 = -1, properties = 0;
  definition.get_catalog_dataset_fields_(path, subtype1, subtype2, info1, info2, text1, text2, properties);

  Command insert = database->create_command(
      "INSERT INTO GDB_Items (UUID,Type,Name,PhysicalName,Path,DatasetSubtype1,DatasetSubtype2,DatasetInfo1,"
      "DatasetInfo2,Definition,Documentation,Properties)        VALUES (?, ?, ?, UPPER(?), ?, ?, ?, ?, ?, ?, ?, ?);");
  insert.bind(1, database->create_guid());
  insert.bind(2, type);
  insert.bind(3, name);
  // Bound twice, because each plain "?" is a parameter of its own: 3 is the name as stored, 4 the
  // one UPPER turns into PhysicalName.
  insert.bind(4, name);
  insert.bind(5, path);
  // -1 stands for no subtype. Parameters left unbound are null in SQLite, so both subtype columns
  // become null then, as do empty info texts and absent documentation.
  if (subtype1 != -1) {
    insert.bind(6, subtype1);
    insert.bind(7, subtype2);
  }
  if (!info1.empty()) insert.bind(8, info1);
  if (!info2.empty()) insert.bind(9, info2);
  insert.bind(10, document);
  if (documentation != nullptr) insert.bind(11, *documentation);
  insert.bind(12, properties);
  insert.execute();

  // A definition written before it had a row names the row's id instead.
  static const std::string unset_id = "<DSID>-1</DSID>";
  // Only the first occurrence is replaced. A document without the placeholder is left as inserted,
  // and the second statement is skipped.
  const auto at = document.find(unset_id);
  if (at != std::string::npos) {
    // Name and exact type GUID are the values just inserted, so this finds the new row without the
    // two-GUID filter.
    Cursor row = database->query("SELECT ObjectID FROM GDB_Items WHERE Name = ? collate nocase AND Type = ?;");
    row.bind(1, name);
    row.bind(2, type);
    if (!row.next()) throw geodatabase_error(item_not_found, reference.name);
    const long long id = row["ObjectID"];
    char text[33];
    // With ObjectID 42 the document gets <DSID>42</DSID>. The longest result is 13 characters of
    // tags, 11 for -2147483648 and the terminator, 25 in all, which fits the buffer.
    std::snprintf(text, sizeof text, "<DSID>%" PRId32 "</DSID>",
                  static_cast<std::int32_t>(static_cast<std::uint32_t>(id)));
    document.replace(at, unset_id.size(), text);
    Command rewrite =
        database->create_command("UPDATE GDB_Items SET Definition = ? WHERE Name = ? collate nocase AND Type = ?;");
    rewrite.bind(1, document);
    rewrite.bind(2, name);
    rewrite.bind(3, type);
    rewrite.execute();
  }
  touch_gdb_table("GDB_Items");
  update_rowid_generator(database.get(), "GDB_Items");
}

// Rewrites the document alone while the name stays the same, and name, physical name and path as
// well when the definition carries a new one. An item that is not in the catalog changes no row
// and raises no error, unlike in delete_item.
void Catalog_dataset::update_item(const Catalog_item_reference& reference, const Item_definition& definition,
                                  const std::vector<unsigned char>*) {
  replica_absent_ = false;
  auto database = database_();
  const std::string document = document_of_(definition);
  const std::string filter = type_filter_(reference.type);
  // Compared without quotes, so a name that differs in its quoting alone is not treated as a
  // rename.
  if (unquote_name(definition.get_name()) == unquote_name(reference.name)) {
    Command update =
        database->create_command("UPDATE GDB_Items SET Definition = ? WHERE Name = ? collate nocase AND" + filter);
    update.bind(1, document);
    bind_reference(update, 2, reference);
    update.execute();
  } else {
    std::string path, info1, info2, text1, text2;
    int subtype1 = -1, subtype2 = -1, properties = 0;
    definition.get_catalog_dataset_fields_(path, subtype1, subtype2, info1, info2, text1, text2, properties);
    // SQLite gives a plain "?" the number after the highest one used so far. With ?1 serving both
    // name columns, Path is 2, Definition 3, the old name 4 and the type GUIDs start at 5, which
    // the binds below rely on.
    Command rename = database->create_command(
        "UPDATE GDB_Items SET Name = ?1, PhysicalName = upper(?1), Path = ?, Definition = ? WHERE Name = ? collate "
        "nocase AND" +
        filter);
    rename.bind(1, catalog_item_name(reference.type, definition.get_name()));
    rename.bind(2, path);
    rename.bind(3, document);
    // The row is still found under its old name; the new one is bound at 1.
    bind_reference(rename, 4, reference);
    rename.execute();
  }
  touch_gdb_table("GDB_Items");
}

void Catalog_dataset::delete_item(const Catalog_item_reference& reference) {
  replica_absent_ = false;
  auto database = database_();
  // The UUID is read first because the deletion below works by UUID, not by name. A missing item
  // throws before any row is touched, and the block closes the cursor before the deletion starts.
  boost::uuids::uuid item;
  {
    Cursor cursor = database->query(std::string("SELECT UUID FROM GDB_Items WHERE Name = ? collate nocase AND ") +
                                    type_filter_(reference.type));
    bind_reference(cursor, 1, reference);
    if (!cursor.next()) throw geodatabase_error(item_not_found, reference.name);
    item = cursor["UUID"];
  }
  delete_relationship_class_items(database, item, true);
  touch_gdb_table("GDB_Items");
}

// The statement has two type parameters for every type. For a type with one GUID the second stays
// unbound and so null, and a comparison with null matches no row.
bool Catalog_dataset::item_exists(const Catalog_item_reference& reference) {
  auto database = database_();
  Cursor cursor = database->query("SELECT UUID FROM GDB_Items WHERE Name = ? collate nocase AND Type IN (?,?);");
  cursor.bind(1, catalog_item_name(reference.type, reference.name));
  const auto guids = map_type_to_guid(reference.type);
  for (std::size_t i = 0; i < guids.size() && i < 2; ++i) cursor.bind(2 + static_cast<int>(i), guids[i]);
  return cursor.next();
}

std::vector<Catalog_item_reference> Catalog_dataset::list() {
  auto database = database_();
  std::vector<Catalog_item_reference> items;
  Cursor cursor = database->query("SELECT Name, Type FROM GDB_Items;");
  while (cursor.next()) {
    const Item_type type = map_guid_to_type(cursor["Type"]);
    // Relies on the order of the Item_type enumerators: items whose type lies outside the range
    // from table to folder are left out.
    if (type < Item_type::table || type > Item_type::folder) continue;
    // Quoted where needed, so the references can be passed back to the other item operations; the
    // list by type below returns its names without this quoting.
    items.push_back({type, quote_only_if_required(unqualify(text_or_empty_(cursor, "Name")))});
  }
  return items;
}

std::vector<std::string> Catalog_dataset::list(const Item_type& type) {
  auto database = database_();
  std::vector<std::string> names;
  Cursor cursor = database->query("SELECT Name FROM GDB_Items WHERE Type IN (?,?);");
  const auto guids = map_type_to_guid(type);
  for (std::size_t i = 0; i < guids.size() && i < 2; ++i) cursor.bind(1 + static_cast<int>(i), guids[i]);
  while (cursor.next()) names.push_back(unqualify(text_or_empty_(cursor, "Name")));
  return names;
}

// Runs after each create, update and delete. Besides notifying the database object it raises the
// table's change count by one; a table without a row in gdb_tables_last_modified is not added.
void Catalog_dataset::touch_gdb_table(const std::string& table) {
  const std::shared_ptr<Database> database = database_();
  database->catalog_written_();
  Command touch = database->create_command(
      "update gdb_tables_last_modified set last_modified_count = last_modified_count + 1 where table_name = ?1");
  touch.bind(1, table);
  touch.execute();
}

// Replaces the stored document under the definition's current name, so it cannot rename an item.
// It informs the database object itself but, not going through touch_gdb_table, leaves the change
// count as it is.
bool update_definition(std::shared_ptr<Database>& database, const Item_definition& definition) {
  const Item_type type = definition.get_item_type();
  // The GUID the item is registered under: a feature class is stored under
  // the second GUID of its type, so the first would never find it.
  const boost::uuids::uuid guid = map_definition_to_guid(type, definition);
  Command update =
      database->create_command("UPDATE GDB_Items SET Definition = ? WHERE Type = ? AND Name = ? collate nocase");
  update.bind(1, document_of_(definition));
  update.bind(2, guid);
  update.bind(3, catalog_item_name(type, quote_only_if_required(definition.get_name())));
  database->catalog_written_();
  update.execute();
  // False when no row had this name and type. The count belongs to the last command, so no other
  // statement may run between the update and this call.
  return database->get_rows_affected_by_last_command_() > 0;
}

// Tables qualify by type alone. A relationship class qualifies if its definition really is a
// Relationship_class_definition and says it needs a table; a definition of another class gives
// false.
bool is_table_type(Item_type type, const Item_definition& definition) {
  if (type == Item_type::table) return true;
  if (type != Item_type::relationship_class) return false;
  const auto* relationship_class = dynamic_cast<const Relationship_class_definition*>(&definition);
  return relationship_class != nullptr && relationship_class->requires_table_();
}

// True when the index covers nothing but the object ID and global ID fields. With OBJECTID as the
// object ID, an index on OBJECTID passes and one on OBJECTID and NAME does not; an index without
// fields passes, since no field speaks against it.
bool is_system_index(Index_definition& index, Table_definition& table) {
  const std::string oid = table.get_field_name(Value_type::object_id);
  const std::string global_id = table.get_field_name(Value_type::global_id);
  for (const auto& field : index.get_fields()) {
    if (field != oid && field != global_id) return false;
  }
  return true;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
