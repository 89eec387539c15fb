/*
 * Maintains the coordinate reference record: allocation, release, plain setters for its numbers,
 * and two ways to fill it from projection data. A record owns the two engine objects it points to,
 * so replacing them and freeing the record both go through one helper. Default grids are taken
 * from a spatial reference that lives only for that call and are stored through the same setters.
 */
#include "geodatabase/sql/coord_ref.h"

#include <new>

#include "geometry/spatial_reference/spatial_reference.h"
#include "projection/objects/object.h"
#include "projection/objects/vertcs.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// Nulling both pointers matters because the record can outlive this call:
// SgCoordRefSetByDescription returns right after it for null text, and a stale pointer would be
// deleted again later.
void delete_systems_(SgCoordRef* record) {
  if (Projection::pe_coordsys_p(record->horizontal)) Projection::pe_coordsys_del(record->horizontal);
  if (record->vertical != nullptr) Projection::pe_object_del(record->vertical);
  record->horizontal = nullptr;
  record->vertical = nullptr;
}

}  // namespace

int SgCoordRefCreate(SgCoordRef** record) {
  *record = new (std::nothrow) SgCoordRef();
  return *record != nullptr ? 0 : -12;
}

void SgCoordRefFree(SgCoordRef* record) {
  if (record == nullptr) return;
  delete_systems_(record);
  delete record;
}

int SgCoordRefSetByDescription(SgCoordRef* record, const char* text) {
  delete_systems_(record);
  if (text == nullptr) return 0;
  // The same text is parsed twice, once for each kind of system, and the record owns both results.
  record->horizontal = Projection::pe_coordsys_from_string(text);
  record->vertical = Projection::pe_vertcs_from_string(text);
  return 0;
}

int SgCoordRefSetSrId(SgCoordRef* record, int srid) {
  record->srid = srid;
  return 0;
}

int SgCoordRefSetXY(SgCoordRef* record, double false_x, double false_y, double xy_units) {
  record->false_x = false_x;
  record->false_y = false_y;
  record->xy_units = xy_units;
  return 0;
}

int SgCoordRefSetZ(SgCoordRef* record, double false_z, double z_units) {
  record->false_z = false_z;
  record->z_units = z_units;
  return 0;
}

int SgCoordRefSetM(SgCoordRef* record, double false_m, double m_units) {
  record->false_m = false_m;
  record->m_units = m_units;
  return 0;
}

int SES_coordref_get_default_offsets_units_using_cs(void* coordsys, int object_flags, SgCoordRef* record) {
  try {
    // A positive code selects the lookup by number, so code 4326 calls create(4326); with code 0
    // the reference is built from the object itself.
    const int code = Projection::pe_object_code(coordsys);
    const auto sr = code > 0 ? Geometry::Spatial_reference::create(code)
                             : Geometry::Spatial_reference::create(coordsys, nullptr);
    Geometry::Spatial_reference_precision_descriptor d;
    sr->query_precision_descriptor(d);
    SgCoordRefSetXY(record, d.get_false_x(), d.get_false_y(), d.get_xy_units());
    SgCoordRefSetZ(record, d.get_false_z(), d.get_z_units());
    SgCoordRefSetM(record, d.get_false_m(), d.get_m_units());
    // Tolerances are written after the grid, so a throw here returns -1 with the new origins and
    // units already in the record.
    record->xy_tolerance = sr->get_tolerance(Geometry::Vertex_description::position);
    record->z_tolerance = sr->get_tolerance(Geometry::Vertex_description::z);
    record->m_tolerance = sr->get_tolerance(Geometry::Vertex_description::m);
    record->object_flags = object_flags;
    return 0;
  } catch (...) {
    // Whatever the engine throws, the caller only learns that there is no grid.
    return -1;
  }
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
