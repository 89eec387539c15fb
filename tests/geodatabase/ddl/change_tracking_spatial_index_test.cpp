// The spatial index of a change-tracked feature class under edits through
// its edit view: a version the update trigger's replace removes leaves the
// index with it, so the index holds one box per stored version and a
// spatial filter meets only rows that exist.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/date_time.h"
#include "geodatabase/ddl/change_tracking.h"
#include "geodatabase/ddl/index_ddl.h"
#include "geodatabase/ddl/table_ddl.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/index_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "tests/geodatabase/ddl/tracked_table_support.h"
#include "tests/geodatabase/sql/spatial_sql_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::make_registry_database;
using Geodatabase_test::Spatial_db;
using Geodatabase_test::Temp_directory;
using Geodatabase_test::tracked_table;
using Geodatabase_test::vq_literal;

using Point_xy = std::pair<int, int>;

Table_definition tracked_feature_class() {
  Table_definition table = tracked_table("Parcels");
  table.add_field(Field_definition("Shape", Field_definition::Geometry_type::point, 4326),
                  Create_option::fail_existing);
  return table;
}

std::string point_wkt(const Point_xy& p) {
  return "POINT (" + std::to_string(p.first) + " " + std::to_string(p.second) + ")";
}

class Tracked_spatial_index_test : public ::testing::Test {
 protected:
  void SetUp() override {
    create_table_basic(db_, tracked_feature_class());
    create_index(db_, "Parcels", Index_definition("", Index_definition::Index_type::spatial, "Shape"), false);
    setup_change_tracking(db_, tracked_feature_class(), Item_type::table);
  }

  // The blob literal of the point, remembered so that stored shapes can be
  // read back as points.
  std::string shape(const Point_xy& p) {
    const std::string literal = vq_literal(point_wkt(p));
    // X'…' without its quotes is what hex() gives back.
    points_by_hex_[literal.substr(2, literal.size() - 3)] = p;
    return literal;
  }

  // The statements in one transaction stamped `ms` milliseconds after the base.
  void edit(long long ms, const std::string& sql) {
    auto transaction = db_->create_transaction();
    transaction->start();
    db_->get_connection_().set_transaction_time(Common::Date_time::from_unix_milliseconds(base_ms_ + ms));
    db_->execute_sql_(sql);
    transaction->commit();
  }

  std::string update(int oid, const Point_xy& p) {
    return "update Parcels_evw set Name = 'n" + std::to_string(p.first) + "', Shape = " + shape(p) +
           " where OBJECTID = " + std::to_string(oid) + ";";
  }

  // Every stored version with a shape: its row id and point.
  std::map<long long, Point_xy> stored_points(Spatial_db& raw) {
    std::map<long long, Point_xy> points;
    for (const std::string& row :
         raw.column("select gdb_archive_oid || ' ' || hex(Shape) from Parcels where Shape is not null")) {
      const auto blank = row.find(' ');
      const auto found = points_by_hex_.find(row.substr(blank + 1));
      EXPECT_NE(found, points_by_hex_.end()) << row;
      if (found != points_by_hex_.end()) points[std::stoll(row.substr(0, blank))] = found->second;
    }
    return points;
  }

  Temp_directory dir_;
  std::shared_ptr<Database> db_ = make_registry_database(dir_.file("t.geodatabase"));
  std::map<std::string, Point_xy> points_by_hex_;
  long long base_ms_ = Common::Date_time::now().to_unix_milliseconds() + 3600000LL;
};

TEST_F(Tracked_spatial_index_test, the_index_holds_exactly_the_stored_versions) {
  enum Kind { twice_in_one_transaction, twice_in_two_transactions_1_ms_apart, inserted_then_updated };
  std::mt19937 random(65);
  std::uniform_int_distribution<int> x(-170, 170);
  std::uniform_int_distribution<int> y(-80, 80);
  const auto random_point = [&] { return Point_xy(x(random), y(random)); };
  const int rows = 8;
  std::map<int, Point_xy> current;
  std::string inserts;
  for (int oid = 1; oid <= rows; ++oid) {
    current[oid] = random_point();
    inserts += "insert into Parcels_evw (Name, GlobalID, Shape) values ('n', 'G" + std::to_string(oid) + "', " +
               shape(current[oid]) + ");";
  }
  long long ms = 0;
  edit(ms, inserts);
  int next_oid = rows + 1;
  for (int round = 0; round < 90; ++round) {
    const Kind kind = static_cast<Kind>(round % 3);
    // Rounds 1 ms apart meet in the 86.4 ms tolerance too; some are further apart.
    ms += std::uniform_int_distribution<int>(0, 3)(random) == 0 ? 200 : 1;
    const Point_xy a = random_point();
    const Point_xy b = random_point();
    if (kind == inserted_then_updated) {
      const int oid = next_oid++;
      edit(ms, "insert into Parcels_evw (Name, GlobalID, Shape) values ('n', 'G" + std::to_string(oid) + "', " +
                   shape(a) + ");" + update(oid, b));
      current[oid] = b;
      continue;
    }
    const int oid = std::uniform_int_distribution<int>(1, rows)(random);
    if (kind == twice_in_one_transaction) {
      edit(ms, update(oid, a) + update(oid, b));
    } else {
      edit(ms, update(oid, a));
      edit(++ms, update(oid, b));
    }
    current[oid] = b;
  }

  Spatial_db raw(db_->get_file());
  const std::map<long long, Point_xy> stored = stored_points(raw);
  // One box per stored version, under its row id, around its point.
  std::map<long long, std::vector<double>> boxes;
  for (const std::string& row : raw.column("select pkid || ' ' || minx || ' ' || maxx || ' ' || miny || ' ' || maxy "
                                           "from st_spindex__Parcels_Shape")) {
    std::istringstream in(row);
    long long pkid = 0;
    std::vector<double> box(4);
    in >> pkid >> box[0] >> box[1] >> box[2] >> box[3];
    boxes[pkid] = box;
  }
  ASSERT_EQ(boxes.size(), stored.size());
  for (const auto& [pkid, point] : stored) {
    ASSERT_EQ(boxes.count(pkid), 1u) << pkid;
    // The R*Tree keeps floats, rounded outwards by at most one step.
    const std::vector<double>& box = boxes[pkid];
    EXPECT_TRUE(box[0] <= point.first && point.first <= box[1] && box[2] <= point.second && point.second <= box[3])
        << pkid;
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(box[k], k < 2 ? point.first : point.second, 2e-5) << pkid;
  }
  // Each current row: one version, whose stored point is the last one written.
  for (const auto& [oid, point] : current) {
    const auto archive = raw.column("select gdb_archive_oid from Parcels where OBJECTID = " + std::to_string(oid) +
                                    " and gdb_to_date = julianday('9999-12-31 23:59:59')");
    ASSERT_EQ(archive.size(), 1u) << oid;
    EXPECT_EQ(stored.at(std::stoll(archive[0])), point) << oid;
  }

  // Spatial filters meet exactly the stored versions in their window.
  std::uniform_int_distribution<int> width(5, 120);
  for (int window = 0; window < 20; ++window) {
    const Point_xy low = random_point();
    const Point_xy high(low.first + width(random), low.second + width(random));
    std::set<std::string> expected;
    for (const auto& [pkid, p] : stored) {
      if (p.first >= low.first && p.first <= high.first && p.second >= low.second && p.second <= high.second) {
        expected.insert(std::to_string(pkid));
      }
    }
    const std::string polygon = "POLYGON ((" + std::to_string(low.first) + " " + std::to_string(low.second) + ", " +
                                std::to_string(high.first) + " " + std::to_string(low.second) + ", " +
                                std::to_string(high.first) + " " + std::to_string(high.second) + ", " +
                                std::to_string(low.first) + " " + std::to_string(high.second) + ", " +
                                std::to_string(low.first) + " " + std::to_string(low.second) + "))";
    const auto met = raw.column("select rowid from st_vtspindex_interface where f_table_name = 'Parcels' and "
                                "filter_shape = " + vq_literal(polygon));
    EXPECT_EQ(std::set<std::string>(met.begin(), met.end()), expected) << polygon;
  }
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
