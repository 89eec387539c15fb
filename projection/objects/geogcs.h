#pragma once
// The geographic coordinate system: a horizontal datum, a prime meridian and
// an angular unit under a name (all owned, never missing), written as the
// GEOGCS clause. The base of projected, geocentric and adjusted systems and
// the object the geodesy and notation routines take their spheroid and unit
// from. The caller frees what the makers, clones and readers return.

#include "projection/objects/object_family.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_angunit_t;
struct pe_datum_t;
struct pe_geogcs_t;
struct pe_metadata_t;
struct pe_primem_t;

// A new geographic CS taking over its three parts; null with error 334
// (datum), 329 (prime meridian) or 322 (angular unit) when a part is missing
// or of another type, the caller then keeping all three.
pe_geogcs_t* pe_geogcs_new_errext(const char* name, pe_datum_t* datum, pe_primem_t* primem, pe_angunit_t* unit,
                                  pe_err_t* err);
pe_geogcs_t* pe_geogcs_new(const char* name, pe_datum_t* datum, pe_primem_t* primem, pe_angunit_t* unit);
pe_geogcs_t* pe_geogcs_clone(const pe_geogcs_t* obj);
// A copy in another angular unit (the caller keeps `unit`): a different
// system, so without authority, code or status; a plain clone when `unit` is
// no angular unit; null when obj is no geographic CS.
pe_geogcs_t* pe_geogcs_clone_alterunits(const pe_geogcs_t* obj, const pe_angunit_t* unit);
int pe_geogcs_del(pe_geogcs_t* obj);
// 1 when the names match (a leading "GCS_" of either ignored) and datum,
// prime meridian and unit are equal.
int pe_geogcs_eq(const pe_geogcs_t* a, const pe_geogcs_t* b);
// The parts (borrowed); null when not a geographic CS.
pe_datum_t* pe_geogcs_datum(const pe_geogcs_t* obj);
pe_primem_t* pe_geogcs_primem(const pe_geogcs_t* obj);
pe_angunit_t* pe_geogcs_unit(const pe_geogcs_t* obj);
// The metadata object (borrowed, may be null); _metadata_set frees the present
// one, takes over the given one (null allowed) and returns it; 0 when not a
// geographic CS.
pe_metadata_t* pe_geogcs_metadata(const pe_geogcs_t* obj);
pe_metadata_t* pe_geogcs_metadata_set(pe_geogcs_t* obj, pe_metadata_t* metadata);
PELLTIDE_PE_DECLARE_HEADER_FAMILY(geogcs, pe_geogcs_t)
PELLTIDE_PE_DECLARE_NAME_FAMILY(geogcs, pe_geogcs_t)
// «GEOGCS["GCS_WGS_1984",DATUM[...],PRIMEM[...],UNIT[...]]», then METADATA,
// DISPNAME and AUTHORITY as the options choose. The string
// readers (not from_tokens) also correct four historical names.
PELLTIDE_PE_DECLARE_TEXT_FAMILY(geogcs, pe_geogcs_t)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
