#pragma once
// Compound coordinate systems: a horizontal system (geographic or
// projected) and a vertical one, either of which may be missing but not
// both, so that a position and its height are described together. The
// object owns both parts, its metadata, authority and display name.
// Objects carry no lock.

#include "projection/core/object_header.h"
#include "projection/objects/object_family.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_metadata_t;
struct pe_vertcs_t;

struct pe_hvcoordsys_t;

// Takes over the parts on success only. Both parts missing, a horizontal
// part that is no geographic or projected system or a vertical part that
// is no vertical system is error 339 under
// "pe_hvcoordsys_new_extended_errext"; a long name is cut with warning
// 354; no memory 1. Code -1, status new.
pe_hvcoordsys_t* pe_hvcoordsys_new_extended_errext(const char* name, void* coordsys, pe_vertcs_t* vertcs,
                                                   pe_err_t* err);
pe_hvcoordsys_t* pe_hvcoordsys_new_extended(const char* name, void* coordsys, pe_vertcs_t* vertcs);
// The same with an empty name.
pe_hvcoordsys_t* pe_hvcoordsys_new_errext(void* coordsys, pe_vertcs_t* vertcs, pe_err_t* err);
pe_hvcoordsys_t* pe_hvcoordsys_new(void* coordsys, pe_vertcs_t* vertcs);

// The whole tree; null when a part cannot be copied.
pe_hvcoordsys_t* pe_hvcoordsys_clone(const pe_hvcoordsys_t* obj);
int pe_hvcoordsys_del(pe_hvcoordsys_t* obj);
// Both parts equal or both missing, side by side; names, codes,
// authorities, display names and metadata do not count.
int pe_hvcoordsys_eq(const pe_hvcoordsys_t* a, const pe_hvcoordsys_t* b);

// The parts (borrowed), null when missing or for a non-compound system.
void* pe_hvcoordsys_coordsys(const pe_hvcoordsys_t* obj);
pe_vertcs_t* pe_hvcoordsys_vertcs(const pe_hvcoordsys_t* obj);
pe_metadata_t* pe_hvcoordsys_metadata(const pe_hvcoordsys_t* obj);
pe_metadata_t* pe_hvcoordsys_metadata_set(pe_hvcoordsys_t* obj, pe_metadata_t* metadata);

PELLTIDE_PE_DECLARE_HEADER_FAMILY(hvcoordsys, pe_hvcoordsys_t)
PELLTIDE_PE_DECLARE_NAME_FAMILY(hvcoordsys, pe_hvcoordsys_t)
// A named system, or one with a display name, metadata or an authority, is
// written HVCOORDSYS["name",horizontal,vertical,...]; any other bare, as
// the two parts' texts joined by a comma, each written as if it stood
// alone. The reader takes HVCOORDSYS or COMPD_CS elements and bare texts
// (the first PROJCS, else the first GEOGCS, and the first VERTCS); without
// an error record a part that cannot be read counts as absent. A text
// holding neither part is error 430.
PELLTIDE_PE_DECLARE_TEXT_FAMILY(hvcoordsys, pe_hvcoordsys_t)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
