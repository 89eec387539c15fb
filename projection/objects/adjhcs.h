#pragma once
// Adjusted horizontal coordinate systems: a local plane system obtained from
// a geographic or projected coordinate system by a horizontal transformation
// method with its coefficients (a value array) in a linear or angular unit.
// The object only holds and describes its four parts, all owned and set at
// creation; no authority, metadata, code or name as read. Objects carry no
// lock.

#include "projection/core/object_header.h"
#include "projection/objects/object_family.h"
#include "projection/support/strings.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_array_t;
struct pe_htmethod_t;
struct pe_unit_t;

struct pe_adjhcs_t {
  pe_header_t header;
  pe_dispname_t* dispname;  // owned, may be null
  void* coordsys;           // owned: a geographic or projected CS
  pe_htmethod_t* htmethod;  // owned
  pe_array_t* array;        // owned: the method's coefficients
  pe_unit_t* unit;          // owned: a linear or angular unit
};

// Takes the four parts over on success. Checked in this order (severity 4,
// class 8, the name as value): coordsys 338, array 325, htmethod 336, unit
// (linear or angular) 324; a long name is cut with warning 354; no memory 1.
pe_adjhcs_t* pe_adjhcs_new_errext(const char* name, void* coordsys, pe_htmethod_t* htmethod, pe_array_t* array,
                                  void* unit, pe_err_t* err);
pe_adjhcs_t* pe_adjhcs_new(const char* name, void* coordsys, pe_htmethod_t* htmethod, pe_array_t* array, void* unit);

pe_adjhcs_t* pe_adjhcs_clone(const pe_adjhcs_t* adj);
int pe_adjhcs_del(pe_adjhcs_t* adj);
// Names equal loosely and the four parts equal; display names take no part.
int pe_adjhcs_eq(const pe_adjhcs_t* a, const pe_adjhcs_t* b);

// The parts (borrowed); null when not an adjusted system.
void* pe_adjhcs_coordsys(const pe_adjhcs_t* adj);
pe_htmethod_t* pe_adjhcs_htmethod(const pe_adjhcs_t* adj);
pe_array_t* pe_adjhcs_array(const pe_adjhcs_t* adj);
pe_unit_t* pe_adjhcs_unit(const pe_adjhcs_t* adj);

PELLTIDE_PE_DECLARE_HEADER_CORE(adjhcs, pe_adjhcs_t)
PELLTIDE_PE_DECLARE_DISPNAME_FAMILY(adjhcs, pe_adjhcs_t)

// ADJHCS["name",GEOGCS or PROJCS,HTMETHOD,ARRAY,UNIT] with the object's own
// name; its parts write their own AUTHORITY clauses as the options ask.
PELLTIDE_PE_DECLARE_TEXT_FAMILY(adjhcs, pe_adjhcs_t)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
