// A GeoPackage from nothing, the file GDAL and other GeoPackage readers take
// (they read a geodatabase's tables but not its shapes): a connection to a
// new SQLite file without a geodatabase catalog, the GeoPackage tables, the
// spatial reference row of the shapes, a table of points with its geometry
// column, rows as GeoPackage geometry blobs, a spatial index and the
// contents' extent, and a table of polygons whose blobs are of its column's
// type. Writes places.gpkg (or the file named by the first
// argument), reads it back and exits 1 when an answer is not the expected one.
#include <cstdio>
#include <memory>
#include <string>

#include "geodatabase/core/geopackage_blob.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/sqlite_functions.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/formats/ogc_flags.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Gdb = Kaldo_pelltide::Geodatabase;
namespace Geo = Kaldo_pelltide::Geometry;

namespace {

int failures = 0;

void check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++failures;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "places.gpkg";
  try {
    // [readme: Data: geodatabases and GeoPackages]
    // A connection to a new SQLite file without a geodatabase catalog
    // (create_database opens a file already there); its SQL has the
    // engine's spatial functions. A command runs its statement once.
    std::remove(path.c_str());
    std::shared_ptr<Gdb::Database> db = Gdb::Sqlite::create_database(path, false, 4096);
    auto run = [&](const std::string& sql) { db->create_command(sql).execute(); };
    run("select CreateGpkgTables()");  // the GeoPackage tables, with the spatial references -1, 0 and 4326

    // The shapes' spatial reference, Web Mercator, as a row of
    // gpkg_spatial_ref_sys: its id, authority and the engine's text of it.
    Gdb::Command reference = db->create_command(
        "insert into gpkg_spatial_ref_sys (srs_name, srs_id, organization, organization_coordsys_id, definition) "
        "values ('WGS 84 / Pseudo-Mercator', 3857, 'EPSG', 3857, ?)");
    reference.bind(1, Geo::Spatial_reference::create(3857)->get_text());
    reference.execute();

    // A table of named points: AddGeometryColumn adds its column "geom",
    // registers it in gpkg_geometry_columns and the table in gpkg_contents.
    run("create table places (fid integer primary key autoincrement, name text)");
    run("select AddGeometryColumn(NULL, 'places', 'geom', 3857, 'point')");
    const struct {
      const char* name;
      double x, y;
    } places[] = {{"Harbour", 1000, 2000}, {"Mill", 5000, 6000}, {"Quarry", 3000, -4000}};
    for (const auto& place : places) {
      Gdb::Command insert = db->create_command("insert into places (name, geom) values (?, ?)");
      insert.bind(1, place.name);
      insert.bind(2, Gdb::geopackage_geometry_blob(Geo::Point(place.x, place.y), 3857));  // a "GP" blob
      insert.execute();
    }
    run("select CreateSpatialIndex(NULL, 'places', 'geom', 'RTREEXY')");  // the R*Tree readers look for

    // The table's row of gpkg_contents, written by AddGeometryColumn with
    // the column's spatial reference and no extent, given its extent.
    run("update gpkg_contents set min_x = (select min(ST_MinX(geom)) from places), "
        "min_y = (select min(ST_MinY(geom)) from places), max_x = (select max(ST_MaxX(geom)) from places), "
        "max_y = (select max(ST_MaxY(geom)) from places) where table_name = 'places'");

    // A column of one geometry type holds blobs of that type only, and the
    // blob is made before it is bound: its flags say the column's type. A
    // polygon of one part as a POLYGON (by default a MULTIPOLYGON, what a
    // MULTIPOLYGON column takes); a polygon of more parts is refused.
    run("create table districts (fid integer primary key autoincrement, name text)");
    run("select AddGeometryColumn(NULL, 'districts', 'geom', 3857, 'polygon')");
    Geo::Polygon harbour;
    harbour.add_envelope(Geo::Envelope_2D(0, -5000, 6000, 7000), false);
    Gdb::Command district = db->create_command("insert into districts (name, geom) values ('Harbour', ?)");
    district.bind(1, Gdb::geopackage_geometry_blob(harbour, 3857, Geo::export_as_polygon));
    district.execute();
    Gdb::Database::close(db);
    // [end-readme]

    // Read back through a connection of its own.
    db = Gdb::Sqlite::open_database(path);
    auto text = [&](const std::string& sql) {
      Gdb::Cursor cursor = db->query(sql);
      return cursor.next() ? static_cast<std::string>(cursor[0]) : std::string("no row");
    };
    check(text("select GeoDatabaseType()") == "GeoPackage", "a GeoPackage");
    check(text("select group_concat(name, ', ') from places") == "Harbour, Mill, Quarry", "its three places");
    check(text("select count(*) from rtree_places_geom") == "3", "their boxes in the spatial index");
    const std::string extent =
        text("select min_x || ' ' || min_y || ' ' || max_x || ' ' || max_y || ' ' || srs_id from gpkg_contents");
    std::printf("contents: %s\n", extent.c_str());
    check(extent == "1000.0 -4000.0 5000.0 6000.0 3857", "the contents' extent and spatial reference");
    // After the blob's header and envelope, its WKB: the byte order, then
    // the type, 3 for a POLYGON.
    check(text("select hex(substr(geom, 41, 5)) from districts") == "0103000000", "the district a POLYGON");
    Gdb::Database::close(db);
  } catch (const std::exception& e) {  // geodatabase_error says what and where
    std::printf("FAIL %s\n", e.what());
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
