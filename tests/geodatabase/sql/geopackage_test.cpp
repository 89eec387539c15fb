// GeoPackages written by GDAL's ogr2ogr as input: an engine connection
// inserts rows, builds the R*Tree spatial index and answers spatial filters
// through GPVTSpIndex; then GDAL's ogrinfo reads the same rows and finds
// the same ids with a spatial filter. The other road: a GeoPackage the
// engine's SQL makes from nothing opens in GDAL with its layer, SRS, extent
// and features, and ogr2ogr copies it. GDAL runs as a separate process.
#include <gtest/gtest.h>
#include <stdio.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "geodatabase/core/geopackage_blob.h"
#include "geodatabase/core/row_value.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"
#include "geometry/model/point.h"
#include "tests/geodatabase/sql/spatial_sql_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::hex_literal;
using Geodatabase_test::Spatial_db;
using Geodatabase_test::Temp_directory;
using Geodatabase_test::write_file;
using Rows = std::vector<std::string>;

// The standard output of a command (its exit status must be 0).
std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  EXPECT_EQ(::pclose(pipe), 0) << command << "\n" << out;
  return out;
}

// The feature ids ogrinfo lists ("OGRFeature(roads):<fid>").
Rows ogr_ids(const std::string& output) {
  Rows ids;
  const std::string mark = "OGRFeature(roads):";
  for (size_t at = output.find(mark); at != std::string::npos; at = output.find(mark, at + 1)) {
    const size_t start = at + mark.size();
    ids.push_back(output.substr(start, output.find('\n', start) - start));
  }
  return ids;
}

// A little-endian GeoPackage point blob without an envelope (as GDAL writes
// points), or a linestring with its envelope.
std::string gp_point(double x, double y, int srs = 4326) {
  std::string b = {'G', 'P', 0, 1};
  for (int i = 0; i < 4; ++i) b += static_cast<char>(static_cast<unsigned>(srs) >> (8 * i));
  b += std::string("\x01\x01\x00\x00\x00", 5);
  for (double v : {x, y}) b.append(reinterpret_cast<const char*>(&v), 8);
  return hex_literal(b);
}

std::string gp_line_with_envelope(double x0, double y0, double x1, double y1) {
  std::string b = {'G', 'P', 0, 3};
  const int srs = 4326;
  b.append(reinterpret_cast<const char*>(&srs), 4);
  for (double v : {std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1)})
    b.append(reinterpret_cast<const char*>(&v), 8);
  b += std::string("\x01\x02\x00\x00\x00\x02\x00\x00\x00", 9);
  for (double v : {x0, y0, x1, y1}) b.append(reinterpret_cast<const char*>(&v), 8);
  return hex_literal(b);
}

bool gdal_present() { return std::system("ogrinfo --version > /dev/null 2>&1") == 0; }

class Geopackage_from_gdal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gdal_present()) GTEST_SKIP() << "GDAL's tools are not installed";
    write_file(dir_.file("in.csv"), "id,WKT\n1,POINT (1 1)\n2,POINT (5 5)\n3,POINT (10 10)\n");
    run("ogr2ogr -f GPKG " + file() + " " + dir_.file("in.csv") + " -nln roads -a_srs EPSG:4326 -lco SPATIAL_INDEX=NO");
  }
  std::string file() const { return dir_.file("roads.gpkg"); }
  Rows filter(Spatial_db& db, const std::string& shape) {
    return db.column("select rowid from st_gpvtspindex_interface where f_geometry_column = 'geom' and f_table_name = "
                     "'roads' and filter_shape = " + shape + " order by rowid");
  }
  Temp_directory dir_;
};

TEST_F(Geopackage_from_gdal, engine_inserts_indexes_and_filters) {
  {
    Spatial_db db(file());
    EXPECT_EQ(db.text("select GeoDatabaseType()"), "GeoPackage");
    db.exec("insert into roads (fid, geom) values (4, " + gp_point(20, 20) + "), (5, " +
            gp_line_with_envelope(4, 4, 6, 7) + ")");
    // Without an index, every row id answers.
    EXPECT_EQ(filter(db, gp_point(100, 100)), (Rows{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(db.text("select CreateSpatialIndex(NULL, 'roads', 'geom', 'RTREEXY')"), "1");
    EXPECT_EQ(db.column("select id || ':' || minx || ',' || maxy from rtree_roads_geom order by id"),
              (Rows{"1:1.0,1.0", "2:5.0,5.0", "3:10.0,10.0", "4:20.0,20.0", "5:4.0,7.0"}));
    EXPECT_EQ(filter(db, gp_line_with_envelope(4.5, 4.5, 5.5, 5.5)), (Rows{"2", "5"}));
    // The R*Tree triggers run on this connection: ST_IsEmpty and the bounds.
    db.exec("insert into roads (fid, geom) values (6, " + gp_point(5.2, 5.2) + ")");
    db.exec("update roads set geom = " + gp_point(30, 30) + " where fid = 1");
    EXPECT_EQ(filter(db, gp_line_with_envelope(4.5, 4.5, 5.5, 5.5)), (Rows{"2", "5", "6"}));
    EXPECT_EQ(filter(db, gp_point(30, 30)), (Rows{"1"}));
    EXPECT_EQ(db.text("select ST_IsEmpty(NULL) is NULL and ST_MinX(" + gp_point(3, 4) + ") = 3"), "1");
  }
  // GDAL reads the rows, sees the index, and its spatial filter agrees.
  const std::string all = run("ogrinfo -ro -q " + file() + " roads");
  EXPECT_EQ(ogr_ids(all), (Rows{"1", "2", "3", "4", "5", "6"}));
  EXPECT_NE(run("ogrinfo -ro -q -sql \"SELECT HasSpatialIndex('roads', 'geom')\" " + file()).find("= 1"),
            std::string::npos);
  EXPECT_EQ(ogr_ids(run("ogrinfo -ro -q -spat 4.5 4.5 5.5 5.5 " + file() + " roads")), (Rows{"2", "5", "6"}));
  EXPECT_EQ(ogr_ids(run("ogrinfo -ro -q -spat 29 29 31 31 " + file() + " roads")), (Rows{"1"}));
}

TEST_F(Geopackage_from_gdal, drop_and_refusals) {
  Spatial_db db(file());
  db.exec("select CreateSpatialIndex(NULL, 'roads', 'geom', 'RTREEXY')");
  // The R*Tree, its three shadow tables and six triggers.
  EXPECT_EQ(db.text("select count(*) from sqlite_master where name like 'rtree_roads_geom%'"), "10");
  EXPECT_EQ(db.text("select DropSpatialIndex(NULL, 'roads', 'geom')"), "1");
  EXPECT_EQ(db.text("select count(*) from sqlite_master where name like 'rtree_roads_geom%'"), "0");
  EXPECT_EQ(db.text("select count(*) from gpkg_extensions where extension_name = 'gpkg_rtree_index'"), "0");
  // A shape that is no GeoPackage geometry gives no rows.
  EXPECT_EQ(filter(db, "X'00'"), Rows{});
  EXPECT_EQ(db.error("select CreateSpatialIndex(NULL, 'roads', 'nosuch', 'RTREEXY')"),
            "CreateSpatialIndex: Column \"main\".\"roads\".\"nosuch\" not is registered in the GEOMETRY COLUMNS "
            "table.");
}

// GDAL's own R*Tree index (ogr2ogr's default): the connection opens, the
// filter uses that index and GDAL's triggers run on engine inserts.
TEST_F(Geopackage_from_gdal, gdal_built_index) {
  const std::string indexed = dir_.file("indexed.gpkg");
  run("ogr2ogr -f GPKG " + indexed + " " + dir_.file("in.csv") + " -nln roads -a_srs EPSG:4326");
  {
    Spatial_db db(indexed);
    EXPECT_EQ(db.text("select GeoDatabaseType()"), "GeoPackage");
    EXPECT_EQ(filter(db, gp_line_with_envelope(4.5, 4.5, 5.5, 5.5)), (Rows{"2"}));
    db.exec("insert into roads (fid, geom) values (4, " + gp_point(5.2, 5.2) + ")");
    EXPECT_EQ(filter(db, gp_line_with_envelope(4.5, 4.5, 5.5, 5.5)), (Rows{"2", "4"}));
  }
  EXPECT_EQ(ogr_ids(run("ogrinfo -ro -q -spat 4.5 4.5 5.5 5.5 " + indexed + " roads")), (Rows{"2", "4"}));
}

// The same file through the engine's own open (Sqlite::open_database),
// whose connection settings come after the extension made its temporary
// interface table: the spatial index still answers, and a POINT column (a
// declared type holding "int") describes and reads as the blob it holds.
TEST_F(Geopackage_from_gdal, engine_open_keeps_the_index_and_reads_point_blobs) {
  const std::string indexed = dir_.file("indexed.gpkg");
  run("ogr2ogr -f GPKG " + indexed + " " + dir_.file("in.csv") + " -nln roads -a_srs EPSG:4326");
  std::shared_ptr<Database> db = Sqlite::open_database(indexed);
  Cursor found = db->query("select rowid from st_gpvtspindex_interface where f_geometry_column = 'geom' and "
                           "f_table_name = 'roads' and filter_shape = " + gp_line_with_envelope(4.5, 4.5, 5.5, 5.5));
  Rows ids;
  while (found.next()) ids.push_back(std::to_string(static_cast<long long>(found[0])));
  EXPECT_EQ(ids, (Rows{"2"}));

  Cursor rows = db->query("select fid, geom from roads where fid = 2");
  const std::vector<Field_definition> fields = rows.describe();
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[1].get_type(), Value_type::blob);
  ASSERT_TRUE(rows.next());
  const Row_value geom = rows["geom"];
  ASSERT_EQ(geom.get_type(), Value_type::blob);
  const Byte_vector bytes = static_cast<Byte_vector>(rows["geom"]);
  EXPECT_EQ(bytes.size(), 29u);  // the header without an envelope, then the WKB point
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 2), "GP");
  Database::close(db);
}

TEST(Geopackage_for_gdal, a_file_made_by_the_engine_opens_and_copies) {
  if (!gdal_present()) GTEST_SKIP() << "GDAL's tools are not installed";
  Temp_directory dir;
  const std::string path = dir.file("places.gpkg");
  {
    Spatial_db db(path);
    EXPECT_EQ(db.text("select CreateGpkgTables()"), "9");
    // Mixed case: the registry and the contents must name the table alike.
    db.exec("create table Places (fid integer primary key autoincrement, name text)");
    EXPECT_EQ(db.text("select AddGeometryColumn(NULL, 'Places', 'Geom', 4326, 'point')"), "1");
    const struct {
      const char* name;
      double x, y;
    } places[] = {{"a", 1, 2}, {"b", 5, 6}, {"c", 3, 4}};
    for (const auto& p : places) {
      const auto blob = geopackage_geometry_blob(Geometry::Point(p.x, p.y), 4326);
      db.exec(std::string("insert into Places (name, Geom) values ('") + p.name + "', " +
              hex_literal(std::string(blob.begin(), blob.end())) + ")");
    }
    EXPECT_EQ(db.text("select CreateSpatialIndex(NULL, 'Places', 'Geom', 'RTREEXY')"), "1");
    db.exec("update gpkg_contents set min_x = 1, min_y = 2, max_x = 5, max_y = 6, srs_id = 4326");
    EXPECT_EQ(db.text("PRAGMA user_version"), "10201");
    EXPECT_EQ(db.text("select geometry_type_name || ' ' || geometry_type from gpkg_geometry_columns"), "POINT POINT");
    EXPECT_EQ(db.text("select definition || ' ' || scope from gpkg_extensions"),
              "http://www.geopackage.org/spec120/#extension_rtree write-only");
  }
  const std::string summary = run("ogrinfo -ro -so " + path + " Places");
  for (const char* expected : {"Layer name: Places", "Geometry: Point", "Feature Count: 3",
                               "Extent: (1.000000, 2.000000) - (5.000000, 6.000000)", "WGS", "name: String"}) {
    EXPECT_NE(summary.find(expected), std::string::npos) << expected << "\n" << summary;
  }
  for (const char* refused : {"ERROR", "Warning"}) {
    EXPECT_EQ(summary.find(refused), std::string::npos) << summary;
  }
  const std::string features = run("ogrinfo -ro -q " + path + " Places");
  EXPECT_NE(features.find("name (String) = b"), std::string::npos) << features;
  EXPECT_NE(features.find("POINT (5 6)"), std::string::npos) << features;
  EXPECT_NE(run("ogrinfo -ro -q -sql \"SELECT HasSpatialIndex('Places', 'geom')\" " + path).find("= 1"),
            std::string::npos);
  const std::string copy = dir.file("copy.gpkg");
  run("ogr2ogr -f GPKG " + copy + " " + path);
  Spatial_db copied(copy);
  EXPECT_EQ(copied.column("select name || ' ' || ST_MinX(geom) from Places order by fid"),
            (Rows{"a 1.0", "b 5.0", "c 3.0"}));
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
