#pragma once
// The one boundary of the procedural engine: a pe_ function whose body can
// throw (its containers allocate; a lock may fail) runs the body through
// guarded_call, so that no exception leaves it. What the body throws becomes
// error 1 ("No memory") in the caller's record and the function's failure
// value. Any thread; keeps no state.

#include "projection/errors/errors.h"

namespace Kaldo_pelltide {
namespace Projection {

// Reports error 1 (PE_ERR_ERROR, PE_ERR_CLASS_GENERAL, the standard text)
// for function into err (null allowed); what every caught exception turns
// into, since running out of memory is what the engine's bodies can throw.
void report_exception(pe_err_t* err, const char* function) noexcept;

// Returns body(), or failure (with the error reported into err) when body
// throws.
template <class Failure, class Body>
auto guarded_call(pe_err_t* err, const char* function, Failure failure, Body&& body) noexcept -> decltype(body()) {
  try {
    return body();
  } catch (...) {
    report_exception(err, function);
  }
  return failure;
}

// The same for a body without a result.
template <class Body>
void guarded_call(pe_err_t* err, const char* function, Body&& body) noexcept {
  try {
    body();
  } catch (...) {
    report_exception(err, function);
  }
}

}  // namespace Projection
}  // namespace Kaldo_pelltide
