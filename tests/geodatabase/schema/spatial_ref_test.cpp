// The stored spatial reference record: filling from a spatial reference,
// the well-known id rule, the precision and spatial reference it gives back,
// and finding or registering it in the spatial SQL's reference tables.
#include "geodatabase/schema/spatial_ref.h"

#include <gtest/gtest.h>

#include <string>

#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Semantics = Geometry::Vertex_description::Semantics;

// The expected grid is queried from the Spatial_reference itself and not typed in as numbers, so
// the test checks that the record copies the grid, whatever values the library gives 4326.
TEST(Spatial_ref, filled_from_a_spatial_reference) {
  const auto reference = Geometry::Spatial_reference::create(4326);
  const auto record = Spatial_ref::create(4326);
  EXPECT_EQ(record->get_wkid(), 4326);
  EXPECT_EQ(record->get_srid(), 4326);
  EXPECT_EQ(record->get_coordsys(), reference->get_text());
  Geometry::Spatial_reference_precision_descriptor expected;
  reference->query_precision_descriptor(expected);
  EXPECT_EQ(record->get_x_origin(), expected.get_false_x());
  EXPECT_EQ(record->get_xy_scale(), expected.get_xy_units());
  EXPECT_EQ(record->get_m_scale(), expected.get_m_units());
  EXPECT_EQ(record->get_xy_tolerance(), reference->get_tolerance(Semantics::position));
  // The precision and the built reference carry the record's grid.
  const auto precision = record->get_precision();
  EXPECT_EQ(precision.get_false_y(), expected.get_false_y());
  EXPECT_EQ(precision.get_z_units(), expected.get_z_units());
  EXPECT_EQ(precision.get_tolerance(Semantics::m), reference->get_tolerance(Semantics::m));
  EXPECT_EQ(precision.get_precision(), expected.get_precision());
  const auto built = record->get_spatial_ref();
  EXPECT_EQ(built->get_ID(), 4326);
  EXPECT_EQ(record->get_spatial_ref(), built);  // kept

  // The latest id wins over the id.
  const auto web = Spatial_ref::create(102100);
  // 102100 has 3857 as its latest id: get_wkid gives 3857, while get_srid keeps the 102100 that
  // was passed in. For 4326 both are the same number, so that system could not tell the two
  // getters apart.
  EXPECT_EQ(web->get_wkid(), 3857);
  EXPECT_EQ(web->get_srid(), 102100);
  EXPECT_EQ(Spatial_ref::init()->get_wkid(), 0);
}

class Spatial_ref_in_database : public ::testing::Test {
 protected:
  // Each test gets its own in-memory database, so rows that one test registers cannot change the
  // counts in another. The tests query and fill the reference tables without creating them, so
  // this call has to come first.
  void SetUp() override {
    db_ = Database::create_memory_database(4096);
    db_->execute_sql_("select CreateOGCTables()");
  }
  // Packs the row count, highest srid and lowest object_flags into one string, so a single
  // comparison covers all three: "1 300000 1" is one row with srid 300000 and flags 1. With no
  // rows max and min are null, so just "0" is returned.
  std::string count_aux() {
    Cursor c = db_->query(
        "select count(*) as n, max(srid) as top, min(object_flags) as flags from "
        "st_aux_spatial_reference_systems");
    c.next();
    return std::to_string(int(c["n"])) +
           (int(c["n"]) > 0 ? " " + std::to_string(int(c["top"])) + " " + std::to_string(int(c["flags"])) : "");
  }
  std::shared_ptr<Database> db_;
};

TEST_F(Spatial_ref_in_database, check_custom_srid_registers_once) {
  // The new table holds its placeholder row. A predefined system with its
  // own grid is found as it stands.
  EXPECT_EQ(count_aux(), "1 300000 1");
  const auto known = Spatial_ref::create(4326);
  known->check_custom_srid(db_);
  EXPECT_EQ(known->get_srid(), 4326);
  EXPECT_EQ(count_aux(), "1 300000 1");

  // A grid no table knows is added once, with object_flags 1.
  auto custom = Spatial_ref::create(4326);
  Geometry::Spatial_reference_precision_descriptor grid = custom->get_precision();
  // The changed origin and scale are what make this grid unknown to the tables; the coordinate
  // system is still 4326.
  grid.set_grid_params(-400, -400, 1e7);
  const auto reference =
      Geometry::Spatial_reference::create_with_new_precision(*Geometry::Spatial_reference::create(4326), grid);
  custom->initialize(reference);
  custom->check_custom_srid(db_);
  EXPECT_EQ(count_aux(), "2 " + std::to_string(custom->get_srid()) + " 1");
  // The placeholder row already holds 300000, so a newly registered grid has to get an id above
  // it.
  EXPECT_GT(custom->get_srid(), 300000);
  // A second record built from the same reference has no link to the first, so it can reach the
  // same srid only by finding the stored row. The count staying at 2 shows that nothing was
  // inserted again.
  auto again = Spatial_ref::init();
  again->initialize(reference);
  again->check_custom_srid(db_);
  EXPECT_EQ(again->get_srid(), custom->get_srid());
  EXPECT_EQ(count_aux(), "2 " + std::to_string(custom->get_srid()) + " 1");
}

TEST_F(Spatial_ref_in_database, check_srid_reads_the_table_row) {
  // Every grid and tolerance value differs from the others, so two swapped columns would show. The
  // srid 300007 also differs from auth_srid 3857, which tells apart the sources of get_srid and
  // get_wkid.
  db_->execute_sql_(
      "insert into st_aux_spatial_reference_systems (srid, srtext, auth_name, auth_srid, falsex, falsey, xyunits, "
      "falsez, zunits, falsem, munits, xycluster_tol, zcluster_tol, mcluster_tol) values (300007, 'x', 'EPSG', 3857, "
      "-10, -20, 1000, -5, 100, -7, 10, 0.01, 0.02, 0.03)");
  // This row ties the table Roads to srid 300007; check_srid is given a table name and reaches the
  // reference row through it.
  db_->execute_sql_(
      "insert into GDB_Layers (table_name, spatial_column, eflags, layer_mask, minx, miny, maxx, maxy, cdate, srid, "
      "base_layer_id) values ('Roads', 'Shape', 0, 0, 0, 0, 0, 0, 0, 300007, 0)");
  const auto record = Spatial_ref::create(4326);
  // A table without a layer row leaves the record as it was, with no error.
  record->check_srid(db_, "absent");
  EXPECT_EQ(record->get_srid(), 4326);
  // The layer was stored as 'Roads', so the lookup has to ignore case.
  record->check_srid(db_, "ROADS");
  EXPECT_EQ(record->get_srid(), 300007);
  EXPECT_EQ(record->get_wkid(), 3857);
  // Same order as the getters below and as the columns inserted above; a failure prints the index,
  // which names the field.
  const double expected[] = {-10, -20, 1000, -5, 100, -7, 10, 0.01, 0.02, 0.03};
  const double got[] = {record->get_x_origin(),   record->get_y_origin(),     record->get_xy_scale(),
                        record->get_z_origin(),   record->get_z_scale(),      record->get_m_origin(),
                        record->get_m_scale(),    record->get_xy_tolerance(), record->get_z_tolerance(),
                        record->get_m_tolerance()};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(got[i], expected[i]) << i;
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
