/*
 * Turns a table definition into a physical table plus the registry rows that describe it.
 * create_table_basic drives the rest: it runs the create_sql statement, adds the OGC geometry
 * column, writes the registry rows in one transaction and creates the indexes last. Inside that
 * transaction the order matters, because the GDB_RowIDGenerators and GDB_Layers inserts look up
 * the GDB_TableRegistry row just written, and the generated layer_id goes on into the geometry
 * field's GDB_ColumnRegistry row. The smaller functions map a field to the codes, flags and words
 * those steps store.
 */
#include "geodatabase/ddl/table_ddl.h"

#include "geodatabase/core/change_tracking_names.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/change_tracking.h"
#include "geodatabase/ddl/index_ddl.h"
#include "geodatabase/ddl/schema_introspection.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/spatial_ref.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/sql_function.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

using Geometry_type = Field_definition::Geometry_type;

// Custom spatial references are registered before the geometry column names them.
constexpr int max_predefined_srid_ = 300000;

// Gives 0 for a field without a spatial reference too, so 0 alone does not prove that there is a
// reference to register.
int srid_of_(const Field_definition& field) {
  const auto& spatial_ref = field.get_spatial_ref();
  return spatial_ref ? spatial_ref->get_srid() : 0;
}

// Starts from one of two base values and ORs the optional bits in: a change-tracked table with
// geometry and no XML gets 0x4007 | 0x40000 = 0x44007.
int table_object_flags_(const Table_definition& table) {
  bool has_geometry = false;
  bool has_xml = false;
  for (const Field_definition& field : table.get_fields_()) {
    has_geometry = has_geometry || field.get_type() == Value_type::geometry;
    has_xml = has_xml || field.get_type() == Value_type::xml;
  }
  int flags = has_geometry ? Registry_flags::table_with_geometry : Registry_flags::table_without_geometry;
  if (has_xml) flags |= Registry_flags::table_has_xml;
  if (table.get_change_tracked()) flags |= Registry_flags::table_change_tracked;
  return flags;
}

// The shape type picks a base mask, then the m, z and no-index bits are ORed in: a point layer
// with z and a spatial index gets 0x4400083 | 0x10000 = 0x4410083. Other shape types still get a
// mask here, whereas ogc_type_string throws for them.
int layer_eflags_(const Table_definition& table, const Field_definition& field) {
  int flags = 0;
  switch (field.get_shape_type()) {
    case Geometry_type::point: flags = 0x4400083; break;
    case Geometry_type::line:
    case Geometry_type::polyline: flags = 0x444008D; break;
    case Geometry_type::multi_point: flags = 0x4440083; break;
    case Geometry_type::polygon: flags = 0x4440091; break;
    default: flags = 0x4400081; break;
  }
  if (field.get_has_m()) flags |= Registry_flags::layer_has_m;
  if (field.get_has_z()) flags |= Registry_flags::layer_has_z;
  if (table.get_spatial_index_name().empty()) flags |= Registry_flags::layer_without_spatial_index;
  return flags;
}

// The z and m suffix of the OGC type and dimension words.
std::string zm_suffix_(const Field_definition& field) {
  return std::string(field.get_has_z() ? "z" : "") + (field.get_has_m() ? "m" : "");
}

}  // namespace

// Appends to sql, so the caller places the commas. The name is checked first, which leaves sql
// untouched when it throws.
void create_sql(const Field_definition& field, std::string& sql, bool change_tracked) {
  const std::string& name = field.get_name();
  if (!is_valid_name(name)) throw geodatabase_error(name_too_long, name);
  sql += quote_identifier(name);
  sql += ' ';
  sql += get_type_name(field.get_type());
  if (field.get_type() == Value_type::text && field.get_width() > 0) {
    sql += " (" + std::to_string(field.get_width()) + ")";
  }
  // SQLite allows one primary key per table. When change-tracked, that is the archive column, and
  // the table's own object id falls through to the nullable test below, since several versions of
  // a row can share it.
  if (field.get_type() == Value_type::object_id &&
      (!change_tracked || Change_tracking::is_change_tracking_field(name))) {
    sql += " primary key autoincrement";
    return;
  }
  if (field.get_type() == Value_type::global_id) {
    // Versions of one row repeat its global id, so a change-tracked table cannot declare it
    // unique.
    sql += change_tracked ? " not null" : " unique not null";
    return;
  }
  if (!field.get_nullable()) {
    sql += " not null";
  } else if (name == Change_tracking::GDB_FROM_DATE) {
    // SQLite accepts a function call as a column default only inside parentheses.
    sql += " default (gdb_transaction_time())";
  } else if (name == Change_tracking::GDB_TO_DATE) {
    sql += std::string(" default (") + Change_tracking::GDB_INFINITE_DATE + ")";
  }
}

std::string create_sql(const Table_definition& table) {
  const std::string& name = table.get_name();
  if (!is_valid_name(name)) throw geodatabase_error(name_too_long, name);
  const bool change_tracked = table.get_change_tracked();
  const bool ogc = table.is_ogc_();
  std::string sql = "create table " + quote_identifier(name) + " (";
  // A flag rather than a field index decides on the comma: when the skipped geometry is the first
  // field, the next column must still start without one.
  bool first = true;
  for (const Field_definition& field : table.get_fields_()) {
    if (ogc && field.get_type() == Value_type::geometry) continue;
    if (!first) sql += ", ";
    first = false;
    create_sql(field, sql, change_tracked);
  }
  if (change_tracked) {
    // The comma is unconditional here, so at least one column of the definition must already have
    // been written.
    for (const Field_definition& field : get_change_tracking_fields()) {
      sql += ", ";
      create_sql(field, sql, true);
    }
  }
  return sql + ")";
}

void add_geometry_column(std::shared_ptr<Database>& database, const Table_definition& table) {
  const std::string geometry = table.get_field_name(Value_type::geometry);
  if (geometry.empty() || !table.is_ogc_()) return;
  const Field_definition field = table.get_field(geometry);
  int srid = srid_of_(field);
  // The number is read again after check_custom_srid so that the column is bound to the SRID the
  // reference holds after registration. A field without a reference skips this and binds 0.
  if ((srid == 0 || srid > max_predefined_srid_) && field.get_spatial_ref()) {
    field.get_spatial_ref()->check_custom_srid(database);
    srid = srid_of_(field);
  }
  Sql_function add(database, "AddGeometryColumn", 6);
  // Binding starts at 2; parameter 1 is not bound here. The names go in unquoted because they are
  // passed as values, not as identifiers within a statement.
  add->bind(2, unquote_name(table.get_name()));
  add->bind(3, unquote_name(geometry));
  add->bind(4, srid);
  add->bind(5, ogc_type_string(field));
  add->bind(6, dimension_string(field));
  add->execute();
}

// The table and its geometry column are made before the registry transaction opens, so a failure
// in either leaves no registry row behind.
void create_table_basic(std::shared_ptr<Database>& database, const Table_definition& table) {
  database->create_command(create_sql(table)).execute();
  const std::string t = unquote_name(table.get_name());
  const bool change_tracked = table.get_change_tracked();
  add_geometry_column(database, table);

  auto transaction = database->create_transaction();
  transaction->start();
  {
    Command insert = database->create_command(
        "insert into GDB_TableRegistry (table_name,rowid_column,object_flags,registration_date,minimum_id) "
        "values (?,?,?,strftime('%s','now'),1)");
    insert.bind(1, t);
    insert.bind(2, table.get_field_name(Value_type::object_id));
    insert.bind(3, table_object_flags_(table));
    insert.execute();
  }
  touch_qxv_table(database, "GDB_TableRegistry");
  {
    // The subselect depends on the GDB_TableRegistry row inserted just above; run earlier, it
    // would find no row and yield NULL.
    Command insert = database->create_command(
        "insert into GDB_RowIDGenerators values ((select registration_id from GDB_TableRegistry where table_name = "
        "? collate nocase),1,-1,1)");
    insert.bind(1, t);
    insert.execute();
  }
  // Stays -1 for a table without geometry, where it is not stored: write_column_info binds it for
  // geometry fields only.
  int layer_id = -1;
  const std::string geometry = table.get_field_name(Value_type::geometry);
  if (!geometry.empty()) {
    const Field_definition field = table.get_field(geometry);
    // The extent is written inverted, minimum 9.999E+35 and maximum -9.999E+35, which marks it as
    // empty: taking the min and max with a first real coordinate gives that coordinate.
    Command insert = database->create_command(
        "insert into GDB_Layers "
        "(table_name,spatial_column,eflags,layer_mask,minx,miny,maxx,maxy,cdate,minimum_id,srid,base_layer_id)"
        "          values (?,?,?,0,9.999E+35,9.999E+35,-9.999E+35,-9.999E+35,(select registration_date from "
        "GDB_TableRegistry where table_name = ? collate nocase),1,?,0)");
    insert.bind(1, t);
    insert.bind(2, geometry);
    insert.bind(3, layer_eflags_(table, field));
    insert.bind(4, t);
    insert.bind(5, srid_of_(field));
    insert.execute();
    touch_qxv_table(database, "GDB_Layers");
    // The insert leaves layer_id to the database, so it is read back by table name. Finding no row
    // throws before the commit.
    Cursor layer = database->query("select layer_id from GDB_Layers where table_name = ? collate nocase");
    layer.bind(1, t);
    if (!layer.next()) throw geodatabase_error(internal_error, "GDB_Layers: " + t);
    layer_id = layer["layer_id"];
  }
  // One prepared insert serves all the fields. The loop includes the geometry field that
  // create_sql leaves out for an OGC table; the columns from get_change_tracking_fields get no row
  // here.
  Command inserter = create_column_registry_inserter(database);
  for (const Field_definition& field : table.get_fields_()) write_column_info(inserter, t, field, layer_id);
  touch_qxv_table(database, "GDB_ColumnRegistry");
  transaction->commit();

  // Runs after the commit, so a failing index leaves the table and its registry rows in place
  // unless an outer transaction rolls back.
  for (const Index_definition& index : table.get_indexes_()) create_index(database, t, index, change_tracked);
  if (change_tracked) {
    // The change-tracking indexes need an object id column name, with "ObjectID" as the fallback,
    // and the table's sqlite_master id, which exists only once the table has been created.
    std::string oid_field = table.get_field_name(Value_type::object_id);
    if (oid_field.empty()) oid_field = "ObjectID";
    const long long id = get_sqlite_master_id(database, table.get_name(), "table");
    for (const Index_definition& index : get_change_tracking_indexes(id, oid_field, false)) {
      create_index(database, t, index, change_tracked);
    }
  }
}

// The bind numbers in write_column_info follow this column list, from 1 for table_name to 7 for
// object_id, so the two must change together.
Command create_column_registry_inserter(std::shared_ptr<Database>& database) {
  return database->create_command(
      "insert into GDB_ColumnRegistry "
      "(table_name,column_name,qxv_type,column_size,decimal_digits,object_flags,object_id)        values "
      "(?,?,?,?,?,?,?)");
}

void write_column_info(Command& command, const std::string& table_name, const Field_definition& field,
                       int object_id) {
  // Columns 4, 5 and 7 stay NULL unless the type gives them a value.
  int flags = 0;
  command.bind(1, table_name);
  command.bind(2, field.get_name());
  command.bind(3, qxv_field_type(field));
  switch (field.get_type()) {
    case Value_type::int16:
    case Value_type::int32:
    case Value_type::int64:
    case Value_type::date: command.bind(4, 0); break;
    case Value_type::float32:
    case Value_type::float64:
      command.bind(4, 0);
      command.bind(5, 0);
      break;
    // A width of 0 is stored beside type 13 and a positive width beside type 5, as qxv_field_type
    // chooses.
    case Value_type::text: command.bind(4, field.get_width()); break;
    case Value_type::object_id:
      command.bind(4, 0);
      flags = 3;
      break;
    case Value_type::guid: command.bind(4, 38); break;
    case Value_type::global_id:
      command.bind(4, 38);
      // The item-type tables are written before global ids are handed out.
      if (table_name != "GDB_ItemTypes" && table_name != "GDB_ItemRelationshipTypes") flags = 256;
      break;
    case Value_type::geometry:
      flags = 0x8000;
      command.bind(7, object_id);
      break;
    case Value_type::xml: flags = 128; break;
    default: break;
  }
  // Combined with the type's own flags: a nullable geometry gets 0x8000 | 4 = 0x8004, a nullable
  // text just 4.
  if (field.get_nullable()) flags |= 4;
  command.bind(6, flags);
  command.execute();
  // Without this, the width bound for a text field would turn up in the row of a following blob or
  // XML field, which binds nothing to column 4.
  command.clear_bindings();
}

// Some types share a code and are told apart by object_flags: an object id is 2 like an int32 but
// carries flag value 3, and a global id is 12 like a guid but normally carries 256.
int qxv_field_type(const Field_definition& field) {
  switch (field.get_type()) {
    case Value_type::int16: return 1;
    case Value_type::int32: return 2;
    case Value_type::int64: return 11;
    case Value_type::guid: return 12;
    case Value_type::float32:
    case Value_type::float64: return 4;
    case Value_type::date: return 7;
    case Value_type::text: return field.get_width() > 0 ? 5 : 13;
    case Value_type::object_id: return 2;
    case Value_type::global_id: return 12;
    case Value_type::blob: return 6;
    case Value_type::geometry: return 8;
    case Value_type::raster: return 9;
    case Value_type::xml: return 10;
    default: throw geodatabase_error(internal_error);
  }
}

// For an OGC table this runs before the registry transaction, so an unsupported shape type stops
// create_table_basic with the table made but not registered.
std::string ogc_type_string(const Field_definition& field) {
  std::string word;
  switch (field.get_shape_type()) {
    case Geometry_type::point: word = "point"; break;
    case Geometry_type::line: word = "linestring"; break;
    case Geometry_type::multi_point: word = "multipoint"; break;
    case Geometry_type::polyline: word = "multilinestring"; break;
    case Geometry_type::polygon: word = "multipolygon"; break;
    default: throw geodatabase_error(internal_error);
  }
  return word + zm_suffix_(field);
}

// Takes its suffix from the same helper as ogc_type_string, so the two agree: a polygon with z and
// m gives "multipolygonzm" and "xyzm".
std::string dimension_string(const Field_definition& field) { return "xy" + zm_suffix_(field); }

// Called inside the caller's transaction, so the stamp is undone together with the registry rows
// it announces.
void touch_qxv_table(std::shared_ptr<Database>& database, const std::string& table_name) {
  Command touch = database->create_command(
      "update GDB_TablesModified set time_last_modified = julianday('now','localtime') where table_name = ?");
  touch.bind(1, table_name);
  touch.execute();
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
