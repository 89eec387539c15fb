#include "projection/objects/constants.h"

#include "projection/support/memory.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

template <typename T>
void replace_(T*& field, T* array) {
  pe_deallocate_rtn(field, 0, 0);
  field = array;
}

}  // namespace

extern "C" {

pe_constants_t* pe_constants_new(void) {
  auto* c = static_cast<pe_constants_t*>(pe_allocate_rtn(sizeof(pe_constants_t), 0, 0));
  if (c != nullptr) *c = pe_constants_t{nullptr, nullptr, nullptr, nullptr};
  return c;
}

int pe_constants_p(const pe_constants_t* c) { return c != nullptr ? 1 : 0; }

void pe_constants_del(pe_constants_t* c) {
  if (c == nullptr) return;
  pe_deallocate_rtn(c->ivals, 0, 0);
  pe_deallocate_rtn(c->fvals, 0, 0);
  pe_deallocate_rtn(c->dvals, 0, 0);
  pe_deallocate_rtn(c, 0, 0);
}

int32_t* pe_constants_ivals(const pe_constants_t* c) { return c != nullptr ? c->ivals : nullptr; }
float* pe_constants_fvals(const pe_constants_t* c) { return c != nullptr ? c->fvals : nullptr; }
double* pe_constants_dvals(const pe_constants_t* c) { return c != nullptr ? c->dvals : nullptr; }
void* pe_constants_data(const pe_constants_t* c) { return c != nullptr ? c->data : nullptr; }

void pe_constants_ivals_set(pe_constants_t* c, int32_t* ivals) {
  if (c != nullptr) replace_(c->ivals, ivals);
}
void pe_constants_fvals_set(pe_constants_t* c, float* fvals) {
  if (c != nullptr) replace_(c->fvals, fvals);
}
void pe_constants_dvals_set(pe_constants_t* c, double* dvals) {
  if (c != nullptr) replace_(c->dvals, dvals);
}
void pe_constants_data_set(pe_constants_t* c, void* data) {
  if (c != nullptr) c->data = data;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
