// Stored spatial reference texts damaged in the file (8 bytes of 0xFF in the
// catalog's documents, as a damaged page leaves them): whichever reader
// meets one refuses with the geodatabase's corrupt data, code 9, naming the
// item and the file, where std::invalid_argument "unknown wkt" reached the
// caller naming neither.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/sync/sync_replica_info.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "geometry/model/point.h"
#include "tests/geodatabase/tables/tables_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase_test {
namespace {

using namespace Geodatabase;

class Unreadable_spatial_reference_test : public Table_database {
 protected:
  // Wells, a point feature class in 4326 with one row, and the local
  // replica; then the file's documents changed by `damage` (SQL over
  // GDB_Items) and the file opened again.
  void make_and_damage(const std::string& damage) {
    Table_definition wells = parcels_definition("Wells", true);
    wells.set_change_tracked(true);
    db_->create(wells, Create_option::fail_existing)
        ->insert({{"SHAPE", Row_value(std::make_shared<Geometry::Point>(1.0, 2.0))}}, false);
    db_->create_local_replica("", per_layer);
    db_->execute_sql_(damage);
    Database::close(db_);
    db_ = Database::open_database(path_);
  }
};

// The texts damaged where a solve met them; the readers of each: a query
// and an insert of the feature class (its shape field's reference, built on
// first use), its description and open when the reference has no ids (the
// text read at once), the replica geometry's reference read with the replica.
TEST_F(Unreadable_spatial_reference_test, refused_naming_the_item_and_the_file) {
  // "GCS_WGS_1984" of every stored text, 8 bytes of it 0xFF.
  const std::string in_wells =
      "UPDATE GDB_Items SET Definition = replace(Definition, 'DATUM[', 'D" + std::string(8, '\xff') +
      "[') WHERE Name = 'main.Wells'";
  const std::string without_ids = in_wells + ";UPDATE GDB_Items SET Definition = replace(Definition, "
                                             "'<WKID>4326</WKID><LatestWKID>4326</LatestWKID>', '') WHERE Name = "
                                             "'main.Wells'";
  const std::string replica_geometry =
      "UPDATE GDB_Items SET Definition = replace(Definition, '<QueryGeometry />', '<QueryGeometry "
      "xsi:type=\"typens:PointN\"><X>1</X><Y>2</Y><SpatialReference "
      "xsi:type=\"typens:GeographicCoordinateSystem\"><WKT>GEOGCS[&quot;GCS_WGS_1984&quot;,D" +
      std::string(8, '\xff') +
      "[&quot;D_WGS_1984&quot;]]</WKT><XOrigin>-400</XOrigin><YOrigin>-400</YOrigin><XYScale>1000000</"
      "XYScale><ZOrigin>0</ZOrigin><ZScale>1</ZScale><MOrigin>0</MOrigin><MScale>1</MScale><XYTolerance>1e-8</"
      "XYTolerance><ZTolerance>1</ZTolerance><MTolerance>1</MTolerance><HighPrecision>true</HighPrecision></"
      "SpatialReference></QueryGeometry>') WHERE Name = '\"local replica\"'";
  struct Case {
    const char* what;
    const std::string& damage;
    std::function<void(Database&)> read;
    const char* item;
  };
  const Case cases[] = {
      {"a query", in_wells, [](Database& db) { db.open<Table>("Wells")->query(Query_filter()).next(); },
       "Table: Wells, field: SHAPE"},
      {"an insert", in_wells,
       [](Database& db) {
         db.open<Table>("Wells")->insert({{"SHAPE", Row_value(std::make_shared<Geometry::Point>(3.0, 4.0))}},
                                         false);
       },
       "Table: Wells, field: SHAPE"},
      {"a description without ids", without_ids, [](Database& db) { db.describe<Table>("Wells"); }, "Table: Wells"},
      {"an open without ids", without_ids, [](Database& db) { db.open<Table>("Wells"); }, "Table: Wells"},
      {"the replica", replica_geometry, [](Database& db) { db.get_sync_replica_info(); },
       "Replica: local replica"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make_and_damage(c.damage);
    std::string text;
    EXPECT_EQ(error_code_of([&] { c.read(*db_); }, &text), 9);
    EXPECT_EQ(text, std::string("The spatial reference does not read (unknown wkt). ") + c.item + " (file: " +
                        db_->get_file() + ")");
    Database::close(db_);
    Database::delete_database(path_);
    db_ = Database::create_database(path_, Create_option::fail_existing, 4096);
  }
}

}  // namespace
}  // namespace Geodatabase_test
}  // namespace Kaldo_pelltide
