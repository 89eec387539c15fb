#pragma once
// Value arrays: a named list of 1 to 16 doubles, the coefficients of an
// adjusted horizontal coordinate system. The count is fixed at creation;
// the values may be replaced. No authority, metadata, code or name as read;
// owns its display-name object. Objects carry no lock.

#include <cstdint>

#include "projection/core/object_header.h"
#include "projection/objects/object_family.h"
#include "projection/support/strings.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_htmethod_t;

constexpr int PE_ARRAY_MAX = 16;

struct pe_array_t {
  pe_header_t header;
  pe_dispname_t* dispname;      // owned, may be null
  int32_t count;                // 1 .. 16, fixed at creation
  double values[PE_ARRAY_MAX];  // values[count ..] are 0
};

// Copies count values (the caller keeps its array). Errors: name of 80
// characters or more cut with warning 354; count below 1 or above 16 is
// 310 ("%s: %d", name and count); null values 326; no memory 1; null.
pe_array_t* pe_array_new_errext(const char* name, int count, const double* values, pe_err_t* err);
pe_array_t* pe_array_new(const char* name, int count, const double* values);

pe_array_t* pe_array_clone(const pe_array_t* arr);
int pe_array_del(pe_array_t* arr);
// Names equal loosely, the same count and each value equal within the
// engine tolerance; display names take no part.
int pe_array_eq(const pe_array_t* a, const pe_array_t* b);

// The count; 0 when not an array.
int pe_array_num_values(const pe_array_t* arr);
// The object's own 16 values (borrowed, writable); null when not an array.
double* pe_array_values_pointer(pe_array_t* arr);
// Copies the values into dst and zeroes it up to 16 entries; the count, or
// 0 with dst untouched when not an array. Requires: dst holds 16 doubles.
int pe_array_values_copy(const pe_array_t* arr, double* dst);
// Replaces the values when count is the array's and values is given: 1;
// otherwise nothing changes: 0.
int pe_array_values_set(pe_array_t* arr, int count, const double* values);
// Replaces the name (cut to 79 characters, null as empty): 1; 0 when not
// an array.
int pe_array_name_set(pe_array_t* arr, const char* name);
// The default coefficients of the method's registry row, a new array the
// caller owns; null for null or an unregistered code.
pe_array_t* pe_array_htmethod_default(const pe_htmethod_t* htmethod);

PELLTIDE_PE_DECLARE_HEADER_CORE(array, pe_array_t)
PELLTIDE_PE_DECLARE_DISPNAME_FAMILY(array, pe_array_t)

// ARRAY["name",count,v1,...,vn] with the array's own name (then DISPNAME
// when asked for). The reader takes the name as written; a count that is
// not the number of values that follow, or above 16, is error 425; a
// trailing DISPNAME clause is read.
PELLTIDE_PE_DECLARE_TEXT_FAMILY(array, pe_array_t)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
