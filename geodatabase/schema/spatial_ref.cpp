/*
 * Moves a spatial reference between three forms: the geometry library's object, this record's
 * plain fields, and rows of the spatial SQL tables. A record is filled from an id or a text by
 * create and initialize; the two check methods then replace its srid and latest id with what the
 * database holds, and check_srid its grid as well. get_spatial_ref goes the other way, parsing the
 * text, applying the record's grid and keeping the result, so changes to the grid have to come
 * before its first call.
 */
#include "geodatabase/schema/spatial_ref.h"

#include <stdexcept>

#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

using Semantics = Geometry::Vertex_description::Semantics;

// The columns of the spatial SQL's reference tables that hold a record's
// text, grid and tolerances, in the order of the bound parameters.
const char* const find_sql_ =
    "select srid, auth_srid from st_spatial_reference_systems where srtext = ? collate nocase and falsex = ? and "
    "falsey = ? and xyunits = ? and falsez = ? and zunits = ? and falsem = ? and munits = ? and xycluster_tol = ? and "
    "zcluster_tol = ? and mcluster_tol = ?";
// The first eleven columns follow the order of the lookup above, so bind_definition_ serves both
// statements. The srid is not among the columns: the record learns it by looking the new row up
// afterwards.
const char* const insert_sql_ =
    "insert into st_aux_spatial_reference_systems (srtext, falsex, falsey, xyunits, falsez, zunits, falsem, munits, "
    "xycluster_tol, zcluster_tol, mcluster_tol, auth_name, auth_srid, object_flags) values (?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?, ?, ?, 1)";

// Binds the text, the seven origins and scales and the three tolerances to
// parameters 1 to 11.
template <class Statement>
void bind_definition_(Statement& s, const Spatial_ref& r) {
  s.bind(1, r.get_coordsys());
  // The order has to match the column lists of both statements: the origins and scales of xy, z
  // and m first, the tolerances last.
  const double values[] = {r.get_x_origin(),    r.get_y_origin(),   r.get_xy_scale(), r.get_z_origin(),
                           r.get_z_scale(),     r.get_m_origin(),   r.get_m_scale(),  r.get_xy_tolerance(),
                           r.get_z_tolerance(), r.get_m_tolerance()};
  // Parameter 1 is the text, so index 0 (x origin) goes to parameter 2 and index 9 (m tolerance)
  // to parameter 11.
  for (int i = 0; i < 10; ++i) s.bind(i + 2, values[i]);
}

}  // namespace

Unreadable_spatial_reference::Unreadable_spatial_reference(const std::string& reason)
    : geodatabase_error(database_corrupt, "The spatial reference does not read (" + reason + ").") {}

// Returns the error for the caller to throw. Its type is the plain base class, so a handler for
// Unreadable_spatial_reference further up does not catch it and name the item twice.
geodatabase_error Unreadable_spatial_reference::naming(const char* label, const std::string& item,
                                                       const std::string& file) const {
  return geodatabase_error(database_corrupt,
                           text_naming_file(get_additional_information() + " " + label + ": " + item, file));
}

std::shared_ptr<Spatial_ref> Spatial_ref::init() { return std::make_shared<Spatial_ref>(); }

std::shared_ptr<Geometry::Spatial_reference> Spatial_ref::read_text_(const std::string& text) {
  try {
    return Geometry::Spatial_reference::create(text);
  } catch (const std::invalid_argument& e) {
    // Only the parser's invalid_argument is translated; other exceptions leave unchanged.
    throw Unreadable_spatial_reference(e.what());
  }
}

std::shared_ptr<Spatial_ref> Spatial_ref::create(int wkid) {
  const auto reference = Geometry::Spatial_reference::create(wkid);
  auto record = init();
  record->initialize(reference);
  return record;
}

std::shared_ptr<Spatial_ref> Spatial_ref::create(const std::string& wkt) {
  const auto reference = Geometry::Spatial_reference::create(wkt);
  auto record = init();
  record->initialize(reference);
  return record;
}

void Spatial_ref::initialize(const std::shared_ptr<Geometry::Spatial_reference>& reference) {
  coordsys_ = reference->get_text();
  Geometry::Spatial_reference_precision_descriptor d;
  reference->query_precision_descriptor(d);
  // The srid starts out equal to the well-known id, until a database lookup supplies the table's
  // own.
  wkid_ = srid_ = reference->get_ID();
  x_origin_ = d.get_false_x();
  y_origin_ = d.get_false_y();
  xy_scale_ = d.get_xy_units();
  z_origin_ = d.get_false_z();
  z_scale_ = d.get_z_units();
  m_origin_ = d.get_false_m();
  m_scale_ = d.get_m_units();
  coordinate_system_type_ = reference->get_coordinate_system_type();
  // Other systems skip this and keep the extent they had, which is empty in a new record; write
  // then marks the Extent element nil.
  if (coordinate_system_type_ == 1 || (coordinate_system_type_ == 2 && reference->is_pannable())) {
    extent_ = reference->get_pannable_extent();
  }
  xy_tolerance_ = reference->get_tolerance(Semantics::position);
  z_tolerance_ = reference->get_tolerance(Semantics::z);
  m_tolerance_ = reference->get_tolerance(Semantics::m);
  high_precision_ = d.get_precision();
  latest_wkid_ = reference->get_latest_ID();
}

Geometry::Spatial_reference_precision_descriptor Spatial_ref::get_precision() const {
  Geometry::Spatial_reference_precision_descriptor d;
  d.set_grid_params(x_origin_, y_origin_, xy_scale_);
  d.set_z_params(z_origin_, z_scale_);
  d.set_m_params(m_origin_, m_scale_);
  d.set_tolerance(Semantics::position, xy_tolerance_);
  d.set_tolerance(Semantics::z, z_tolerance_);
  d.set_tolerance(Semantics::m, m_tolerance_);
  // A value outside 0 to 2 is not cast to the enumeration, and the descriptor keeps its own
  // default precision.
  if (high_precision_ >= 0 && high_precision_ <= 2) {
    d.set_precision(static_cast<Geometry::Spatial_reference_precision_descriptor::Precision>(high_precision_));
  }
  return d;
}

std::shared_ptr<Geometry::Spatial_reference> Spatial_ref::get_spatial_ref() const {
  if (!spatial_reference_) {
    // Only the coordinate system comes from the parsed text; the grid and tolerances come from the
    // record. If either call throws, the cache stays empty and the next call tries again.
    const auto reference = read_text_(coordsys_);
    spatial_reference_ = Geometry::Spatial_reference::create_with_new_precision(*reference, get_precision());
  }
  return spatial_reference_;
}

void Spatial_ref::check_srid(const std::shared_ptr<Database>& database, const std::string& table_name) {
  Cursor layer = database->query("select srid from gdb_layers where table_name = ? collate nocase");
  layer.bind(1, table_name);
  if (!layer.next()) return;
  // Taken before the auxiliary lookup, so a layer whose srid has no auxiliary row still changes
  // the srid while the grid stays as it was.
  srid_ = layer["srid"];
  Cursor aux = database->query("select * from st_aux_spatial_reference_systems where srid = ?");
  aux.bind(1, srid_);
  if (!aux.next()) return;
  // A null becomes 0, which get_wkid treats as not set: with wkid_ 102100 and a null here it
  // returns 102100.
  latest_wkid_ = aux["auth_srid"].is_null() ? 0 : int(aux["auth_srid"]);
  x_origin_ = aux["falsex"];
  y_origin_ = aux["falsey"];
  xy_scale_ = aux["xyunits"];
  z_origin_ = aux["falsez"];
  z_scale_ = aux["zunits"];
  m_origin_ = aux["falsem"];
  m_scale_ = aux["munits"];
  xy_tolerance_ = aux["xycluster_tol"];
  z_tolerance_ = aux["zcluster_tol"];
  m_tolerance_ = aux["mcluster_tol"];
}

// Needs equality on all eleven values, so a grid that differs in one tolerance counts as another
// reference. On false the record is untouched; when several rows match, the first one returned is
// used.
bool Spatial_ref::find_srid_(Database& database) {
  Cursor row = database.query(find_sql_);
  bind_definition_(row, *this);
  if (!row.next()) return false;
  srid_ = row["srid"];
  latest_wkid_ = row["auth_srid"].is_null() ? 0 : int(row["auth_srid"]);
  return true;
}

void Spatial_ref::check_custom_srid(const std::shared_ptr<Database>& database) {
  if (find_srid_(*database)) return;
  Command insert = database->create_command(insert_sql_);
  bind_definition_(insert, *this);
  // The first name needs a latest id that is set and differs from the srid: srid 102100 with
  // latest id 3857 takes it, while a latest id of 0 or one equal to the srid takes the second. The
  // failed lookup left srid_ alone, so the comparison uses the value from before the insert.
  insert.bind(12, latest_wkid_ != 0 && latest_wkid_ != srid_ ? "EPSG" : "KALDO");
  insert.bind(13, latest_wkid_);
  insert.execute();
  // The lookup runs once more and never inserts again: a row whose values do
  // not compare equal in SQL (a NaN) keeps the srid the record had.
  find_srid_(*database);
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
