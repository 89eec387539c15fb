/*
 * Allocates and initialises the integer and double arrays behind a projection's constants.
 */
#include "projection/methods/routine_support.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace Methods {

double* attach_constants(pe_constants_t* constants, int k, int m) {
  auto* ivals = static_cast<int32_t*>(pe_allocate_rtn(static_cast<size_t>(m) * sizeof(int32_t), 0, 0));
  auto* dvals = static_cast<double*>(pe_allocate_rtn(static_cast<size_t>(k) * sizeof(double), 0, 0));
  // Both allocations are tried before either is checked, so one path releases whichever succeeded.
  if (ivals == nullptr || dvals == nullptr) {
    pe_deallocate_rtn(ivals, 0, 0);
    pe_deallocate_rtn(dvals, 0, 0);
    return nullptr;
  }
  for (int i = 2; i < m; ++i) ivals[i] = 0;
  ivals[0] = m;
  ivals[1] = k;
  for (int i = 0; i < k; ++i) dvals[i] = 0.0;
  // The container is touched only after both arrays are complete, so a failed call changes nothing
  // in it.
  pe_constants_ivals_set(constants, ivals);
  pe_constants_dvals_set(constants, dvals);
  return dvals;
}

}  // namespace Methods
}  // namespace Projection
}  // namespace Kaldo_pelltide
