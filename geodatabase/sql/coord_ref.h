// The coordinate reference record of the spatial SQL extension: the grid of a
// spatial reference (false origins and units per axis), its tolerances and
// the projection-engine coordinate systems it owns. Created and freed by the
// extension (SgCoordRefCreate / SgCoordRefFree); one connection at a time.
#pragma once

namespace Kaldo_pelltide {
namespace Geodatabase {

/// Invariant: `horizontal` and `vertical` are null or engine objects the
/// record owns; the numbers are unset (0) until their setter runs.
struct SgCoordRef {
  double false_x = 0, false_y = 0, xy_units = 0;
  double false_z = 0, z_units = 0;
  double false_m = 0, m_units = 0;
  void* horizontal = nullptr;  // a projection-engine coordinate system
  void* vertical = nullptr;    // a projection-engine vertical coordinate system
  int srid = 0;
  int object_flags = 0;
  double xy_tolerance = 0, z_tolerance = 0, m_tolerance = 0;
};

/// A new record in *record: 0, or -12 when memory is short.
int SgCoordRefCreate(SgCoordRef** record);
/// Deletes the coordinate systems it holds and the record; null is ignored.
void SgCoordRefFree(SgCoordRef* record);
/// Replaces the coordinate systems by those the text describes (either may
/// come out empty). 0.
int SgCoordRefSetByDescription(SgCoordRef* record, const char* text);
int SgCoordRefSetSrId(SgCoordRef* record, int srid);
int SgCoordRefSetXY(SgCoordRef* record, double false_x, double false_y, double xy_units);
int SgCoordRefSetZ(SgCoordRef* record, double false_z, double z_units);
int SgCoordRefSetM(SgCoordRef* record, double false_m, double m_units);

/// Fills the record's origins, units and tolerances with the defaults of the
/// coordinate system's spatial reference and stores the flags: 0, or -1 when
/// the engine makes no spatial reference of it.
int SES_coordref_get_default_offsets_units_using_cs(void* coordsys, int object_flags, SgCoordRef* record);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
