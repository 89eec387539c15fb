#pragma once
// The constants container: what a projection or transformation method
// computes once from its parameters and reads on every coordinate. A plain
// record, not an engine object. It owns its three value arrays (which must
// come from pe_allocate_rtn) but never the method data, which the method's
// unload routine releases. Not locked: filled once by its owner's thread.

#include <cstdint>

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_constants_t {
  int32_t* ivals;  // owned; by convention {2, number of doubles}
  float* fvals;    // owned; no method fills it
  double* dvals;   // owned
  void* data;      // the method's own record (an open grid); not owned
};

// A container with every field null; null when memory runs out.
pe_constants_t* pe_constants_new(void);
// 1 for any non-null pointer.
int pe_constants_p(const pe_constants_t* c);
// Releases the three arrays and the container, never the method data;
// null does nothing.
void pe_constants_del(pe_constants_t* c);

// Getters give null for a null container.
int32_t* pe_constants_ivals(const pe_constants_t* c);
float* pe_constants_fvals(const pe_constants_t* c);
double* pe_constants_dvals(const pe_constants_t* c);
void* pe_constants_data(const pe_constants_t* c);

// Release the array held in that field and take over the given one; with
// a null container nothing happens and the array stays the caller's.
void pe_constants_ivals_set(pe_constants_t* c, int32_t* ivals);
void pe_constants_fvals_set(pe_constants_t* c, float* fvals);
void pe_constants_dvals_set(pe_constants_t* c, double* dvals);
// Stores the pointer; the previous method data is not released.
void pe_constants_data_set(pe_constants_t* c, void* data);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
