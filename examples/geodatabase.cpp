// A geodatabase from nothing: a file created, a feature class of points with
// a spatial index, rows inserted, found again by envelope and by where
// clause, and the file closed and reopened. Prints what it found and exits 1
// when an answer is not the expected one.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/index_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "geometry/model/envelope.h"
#include "geometry/model/point.h"

namespace Gdb = Kaldo_pelltide::Geodatabase;
namespace Geo = Kaldo_pelltide::Geometry;

namespace {

int failures = 0;

void check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++failures;
}

// The NAME of every row the filter selects, in the filter's order.
std::vector<std::string> names(Gdb::Table& table, const Gdb::Query_filter& filter) {
  std::vector<std::string> out;
  Gdb::Cursor cursor = table.query(filter);
  while (cursor.next()) out.push_back(cursor["NAME"]);
  return out;
}

}  // namespace

int main() {
  char folder[] = "/tmp/pelltide_geodatabase_XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  const std::string path = std::string(folder) + "/cities.geodatabase";
  try {
    {
      auto db = Gdb::Database::create_database(path, Gdb::Create_option::fail_existing, 4096);
      // OBJECTID, NAME, POP and SHAPE: points in WGS 84 with a spatial index.
      Gdb::Table_definition cities("Cities");
      cities.add_field(Gdb::Field_definition("OBJECTID", Gdb::Value_type::object_id, 0), Gdb::Create_option::fail_existing);
      cities.add_field(Gdb::Field_definition("NAME", Gdb::Value_type::text, Gdb::Nullable::nullable, 50),
                       Gdb::Create_option::fail_existing);
      cities.add_field(Gdb::Field_definition("POP", Gdb::Value_type::int32, Gdb::Nullable::nullable, 0),
                       Gdb::Create_option::fail_existing);
      cities.add_field(Gdb::Field_definition("SHAPE", Geo::Geometry::Geometry_type::point, 4326),
                       Gdb::Create_option::fail_existing);
      cities.add_index(Gdb::Index_definition("", Gdb::Index_definition::Index_type::spatial, "SHAPE"),
                       Gdb::Create_option::fail_existing);
      std::shared_ptr<Gdb::Table> table = db->create(cities, Gdb::Create_option::fail_existing);

      const struct {
        const char* name;
        int population;
        double longitude, latitude;
      } rows[] = {{"Lisbon", 545000, -9.14, 38.72}, {"Madrid", 3300000, -3.70, 40.42},
                  {"Paris", 2100000, 2.35, 48.86},  {"Oslo", 700000, 10.75, 59.91},
                  {"Rome", 2800000, 12.50, 41.90}};
      for (const auto& row : rows) {
        table->insert({{"NAME", Gdb::Row_value(row.name)},
                       {"POP", Gdb::Row_value(row.population)},
                       {"SHAPE", Gdb::Row_value(std::make_shared<Geo::Point>(row.longitude, row.latitude))}},
                      false);
      }
      check(table->get_row_count() == 5, "five rows inserted");
      Gdb::Database::close(db);
    }

    // Reopened: the rows, the index and the catalog are in the file.
    auto db = Gdb::Database::open_database(path);
    std::shared_ptr<Gdb::Table> table = db->open<Gdb::Table>("Cities");
    check(table->has_spindex(), "the spatial index is there after reopening");

    Gdb::Query_filter south_west;
    south_west.set_search_envelope(std::make_shared<Geo::Envelope>(-10.0, 35.0, 0.0, 45.0));
    south_west.set_order_by("NAME");
    check(names(*table, south_west) == std::vector<std::string>{"Lisbon", "Madrid"},
          "by envelope (-10 35, 0 45): Lisbon, Madrid");

    Gdb::Query_filter large;
    large.set_where_clause("POP > 2000000");
    large.set_order_by("POP DESC");
    check(names(*table, large) == std::vector<std::string>{"Madrid", "Rome", "Paris"},
          "by where clause POP > 2000000: Madrid, Rome, Paris");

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
