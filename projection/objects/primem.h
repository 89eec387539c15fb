#pragma once
// The prime meridian: the meridian a geographic coordinate system counts
// longitude from, as degrees east of Greenwich (-180 .. 180), written as the
// PRIMEM clause. Owned by its geographic CS; the caller frees what the
// makers, clone and readers return.

#include "projection/objects/object_family.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_primem_t;

// A new prime meridian; null with error 301 for a longitude outside -180 ..
// 180 (NaN passes); a name of 80 characters or more is cut (warning 354).
pe_primem_t* pe_primem_new_errext(const char* name, double longitude, pe_err_t* err);
pe_primem_t* pe_primem_new(const char* name, double longitude);
pe_primem_t* pe_primem_clone(const pe_primem_t* obj);
int pe_primem_del(pe_primem_t* obj);
// 1 when names are loosely equal and longitudes equal under pe_eq.
int pe_primem_eq(const pe_primem_t* a, const pe_primem_t* b);
// Degrees east of Greenwich; 0.0 when not a prime meridian.
double pe_primem_longitude(const pe_primem_t* obj);
PELLTIDE_PE_DECLARE_HEADER_FAMILY(primem, pe_primem_t)
PELLTIDE_PE_DECLARE_NAME_FAMILY(primem, pe_primem_t)
// «PRIMEM["Greenwich",0.0]».
PELLTIDE_PE_DECLARE_TEXT_FAMILY(primem, pe_primem_t)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
