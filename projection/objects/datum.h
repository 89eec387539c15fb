#pragma once
// The horizontal datum: a geodetic datum's name and the spheroid it is defined
// on (owned), written as the DATUM clause with its SPHEROID. Owned by its
// geographic CS; the caller frees what the makers, clone and readers return.

#include "projection/objects/object_family.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_datum_t;
struct pe_spheroid_t;

// A new datum taking over the spheroid; null with error 327 when it is no
// spheroid (the caller then keeps it).
pe_datum_t* pe_datum_new_errext(const char* name, pe_spheroid_t* spheroid, pe_err_t* err);
pe_datum_t* pe_datum_new(const char* name, pe_spheroid_t* spheroid);
pe_datum_t* pe_datum_clone(const pe_datum_t* obj);
// Frees the datum with its spheroid; an object that is no datum is left alone.
int pe_datum_del(pe_datum_t* obj);
// 1 when the names match (a leading "D_" of either ignored, then
// pe_strcmp_ci) and the spheroids are equal under pe_spheroid_eq.
int pe_datum_eq(const pe_datum_t* a, const pe_datum_t* b);
// The datum's spheroid (borrowed); null when not a datum.
pe_spheroid_t* pe_datum_spheroid(const pe_datum_t* obj);
PELLTIDE_PE_DECLARE_HEADER_FAMILY(datum, pe_datum_t)
PELLTIDE_PE_DECLARE_NAME_FAMILY(datum, pe_datum_t)
// «DATUM["D_WGS_1984",SPHEROID[...]]».
PELLTIDE_PE_DECLARE_TEXT_FAMILY(datum, pe_datum_t)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
