#include "projection/methods/vectors.h"

// Transverse_Mercator (43006): every routine is Gauss_Kruger's, reached
// through its vector, so the two codes project and validate alike.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

int valid_(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return pe_prj_gauss_kruger_vector.valid(entries, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_transverse_mercator_vector = {
    43006, "KALDO", "10.2.1", "Transverse_Mercator", nullptr, nullptr, nullptr, valid_, nullptr, nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
