// An edit session on a geodatabase: a table of parcels with attachments and
// a table of inspections, related by a relationship class; edits made in a
// transaction that is aborted (nothing of them stays), then in one that is
// committed (a parcel, its inspections related to it, a plan attached);
// the file closed, reopened and read back. Prints what it found and exits
// 1 when an answer is not the expected one.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/relationship_class_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/attachment.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/relationship_class.h"
#include "geodatabase/tables/table.h"

namespace Gdb = Kaldo_pelltide::Geodatabase;

namespace {

int failures = 0;

void check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++failures;
}

}  // namespace

int main() {
  char folder[] = "/tmp/pelltide_edit_session_XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  const std::string path = std::string(folder) + "/parcels.geodatabase";
  const Gdb::Byte_vector plan = {0x89, 'P', 'N', 'G', 1, 2, 3};
  try {
    // [readme: Edits: transactions, relationships, attachments]
    // The NAME of every row of a cursor, in its order, joined by ", ".
    auto names = [](Gdb::Cursor cursor) {
      std::string out;
      while (cursor.next()) out += (out.empty() ? "" : ", ") + static_cast<std::string>(cursor["NAME"]);
      return out;
    };

    auto db = Gdb::Database::create_database(path, Gdb::Create_option::fail_existing, 4096);
    // Parcels with attachments (the table "Parcels__ATTACH" and its class
    // come with it), and inspections that name their parcel in PARCEL_ID.
    const Gdb::Field_definition object_id("OBJECTID", Gdb::Value_type::object_id, 0);
    const Gdb::Field_definition name("NAME", Gdb::Value_type::text, Gdb::Nullable::nullable, 50);
    const Gdb::Field_definition parcel_id("PARCEL_ID", Gdb::Value_type::int64, Gdb::Nullable::nullable, 0);
    Gdb::Table_definition parcels_definition("Parcels"), inspections_definition("Inspections");
    for (const auto& field : {object_id, name}) parcels_definition.add_field(field, Gdb::Create_option::fail_existing);
    for (const auto& field : {object_id, name, parcel_id}) {
      inspections_definition.add_field(field, Gdb::Create_option::fail_existing);
    }
    parcels_definition.enable_attachments();
    std::shared_ptr<Gdb::Table> parcels = db->create(parcels_definition, Gdb::Create_option::fail_existing);
    std::shared_ptr<Gdb::Table> inspections = db->create(inspections_definition, Gdb::Create_option::fail_existing);

    // One parcel has many inspections: the class keeps no table of its
    // own, relating writes the parcel's OBJECTID into PARCEL_ID.
    Gdb::Relationship_class_definition relation;
    relation.set_name("ParcelInspections");
    relation.set_origin_table("Parcels");
    relation.set_origin_primary_key("OBJECTID");
    relation.set_origin_foreign_key("PARCEL_ID");
    relation.set_destination_table("Inspections");
    relation.set_cardinality(Gdb::Relationship_class_definition::Cardinality::one_to_many);
    std::shared_ptr<Gdb::Relationship_class> related = db->create(relation, Gdb::Create_option::fail_existing);

    // Edits in a transaction that is aborted leave nothing behind.
    std::unique_ptr<Gdb::Transaction> draft = db->create_transaction();
    draft->start();
    const long long drafted = parcels->insert({{"NAME", Gdb::Row_value("Lot 6")}}, false);
    related->create_relationship(drafted, inspections->insert({{"NAME", Gdb::Row_value("draft")}}, false));
    draft->abort();
    // [end-readme]
    check(parcels->get_row_count() == 0 && inspections->get_row_count() == 0, "the aborted edits left no rows");

    // [readme: Edits: transactions, relationships, attachments]
    // Edits in a transaction that is committed land together: a parcel,
    // two inspections related to it and a plan attached to it (its bytes
    // in `plan`, a Gdb::Byte_vector), through a cursor on the parcel's row.
    std::unique_ptr<Gdb::Transaction> edits = db->create_transaction();
    edits->start();
    const long long lot = parcels->insert({{"NAME", Gdb::Row_value("Lot 7")}}, false);
    for (const char* inspection : {"roof", "drains"}) {
      related->create_relationship(lot, inspections->insert({{"NAME", Gdb::Row_value(inspection)}}, false));
    }
    Gdb::Query_filter the_lot;
    the_lot.set_where_clause("OBJECTID = " + std::to_string(lot));
    Gdb::Cursor row = parcels->query(the_lot);
    if (row.next()) {
      Gdb::Attachment attachment = Gdb::Attachment::create_placeholder(0, "plan.png", "image/png", 0);
      attachment.set_data(plan);
      row.add_attachment(attachment);
    }
    edits->commit();
    Gdb::Database::close(db);

    // Reopened (the same names now stand for the file's objects opened
    // again): the committed rows, their relationships and the attachment
    // are in the file.
    db = Gdb::Database::open_database(path);
    parcels = db->open<Gdb::Table>("Parcels");
    related = db->open<Gdb::Relationship_class>("ParcelInspections");
    row = parcels->query(Gdb::Query_filter());
    if (!row.next()) throw std::runtime_error("the committed parcel is not in the file");
    std::vector<long long> ids = {row.get_id()};
    const std::string inspected = names(related->get_related("Parcels", ids));  // the parcel's inspections
    std::vector<Gdb::Attachment> attached = row.get_attachments();  // without bytes: get_data() reads them
    // [end-readme]
    const std::string lot_name = row["NAME"];
    std::printf("%s: inspections %s; %zu attachment\n", lot_name.c_str(), inspected.c_str(), attached.size());
    check(lot_name == "Lot 7" && !row.next(), "one parcel, Lot 7");
    check(inspected == "roof, drains", "its inspections through the relationship class: roof, drains");
    check(attached.size() == 1 && attached[0].get_name() == "plan.png" && attached[0].get_type() == "image/png",
          "one attachment, plan.png, image/png");
    check(!attached.empty() && attached[0].get_size() == static_cast<int>(plan.size()) &&
              attached[0].get_data() == plan,
          "its " + std::to_string(plan.size()) + " bytes read back");

    Gdb::Query_filter drafts;
    drafts.set_where_clause("NAME IN ('Lot 6', 'draft')");
    check(names(parcels->query(drafts)).empty() && names(db->open<Gdb::Table>("Inspections")->query(drafts)).empty(),
          "nothing of the aborted edits");
    check(parcels->get_attachment_table_name() == "Parcels__ATTACH", "the attachments kept in Parcels__ATTACH");
    Gdb::Database::close(db);
    Gdb::Database::delete_database(path);
  } catch (const std::exception& e) {  // geodatabase_error says what and where
    std::printf("FAIL %s\n", e.what());
    ++failures;
  }
  std::remove(path.c_str());
  rmdir(folder);
  return failures == 0 ? 0 : 1;
}
