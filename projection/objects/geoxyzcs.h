#pragma once
// Geocentric coordinate systems: earth-centred X, Y, Z coordinates, a
// geographic CS (bringing datum, spheroid and prime meridian) and the linear
// unit of the three axes. Owns its parts, metadata, authority and display
// name. Objects carry no lock.

#include "projection/core/object_header.h"
#include "projection/objects/object_family.h"
#include "projection/support/strings.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_geogcs_t;
struct pe_linunit_t;
struct pe_metadata_t;
struct pe_geoxyzcs_t;

// Takes both parts over on success: not a geographic CS is error 331, not a
// linear unit 323 (severity 4, class 8, the name as value); a long name is
// cut with warning 354; no memory 1.
pe_geoxyzcs_t* pe_geoxyzcs_new_errext(const char* name, pe_geogcs_t* gcs, pe_linunit_t* unit, pe_err_t* err);
pe_geoxyzcs_t* pe_geoxyzcs_new(const char* name, pe_geogcs_t* gcs, pe_linunit_t* unit);

pe_geoxyzcs_t* pe_geoxyzcs_clone(const pe_geoxyzcs_t* xyz);
int pe_geoxyzcs_del(pe_geoxyzcs_t* xyz);
// Names equal loosely (no prefix skipped) and the parts equal.
int pe_geoxyzcs_eq(const pe_geoxyzcs_t* a, const pe_geoxyzcs_t* b);

// The parts (borrowed); null when not a geocentric CS.
pe_geogcs_t* pe_geoxyzcs_geogcs(const pe_geoxyzcs_t* xyz);
pe_linunit_t* pe_geoxyzcs_unit(const pe_geoxyzcs_t* xyz);
pe_metadata_t* pe_geoxyzcs_metadata(const pe_geoxyzcs_t* xyz);
// Frees the present metadata and takes over the given one; returns it, null
// when not a geocentric CS.
pe_metadata_t* pe_geoxyzcs_metadata_set(pe_geoxyzcs_t* xyz, pe_metadata_t* metadata);

PELLTIDE_PE_DECLARE_HEADER_FAMILY(geoxyzcs, pe_geoxyzcs_t)
PELLTIDE_PE_DECLARE_NAME_FAMILY(geoxyzcs, pe_geoxyzcs_t)

// GEOXYZCS["name",GEOGCS[...],UNIT[...]] (then METADATA, DISPNAME and
// AUTHORITY as the options ask).
PELLTIDE_PE_DECLARE_TEXT_FAMILY(geoxyzcs, pe_geoxyzcs_t)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
