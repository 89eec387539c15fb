#pragma once
// The tests' independent oracle for projection formulas: the peer library's
// own implementation of a projection definition string, applied to arrays
// of radians (forward) or metres (inverse) in place. Test-only.

#include <proj.h>

#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Projection {

class Proj_oracle {
 public:
  explicit Proj_oracle(const std::string& definition)
      : context_(proj_context_create()), pj_(proj_create(context_, definition.c_str())) {}
  ~Proj_oracle() {
    proj_destroy(pj_);
    proj_context_destroy(context_);
  }
  Proj_oracle(const Proj_oracle&) = delete;
  Proj_oracle& operator=(const Proj_oracle&) = delete;

  bool valid() const { return pj_ != nullptr; }

  // Pairs {lon, lat} in radians to {x, y} in metres (forward) or back;
  // pairs the library cannot convert come back as HUGE_VAL.
  void forward(std::vector<double>* pairs) const { trans_(PJ_FWD, pairs); }
  void inverse(std::vector<double>* pairs) const { trans_(PJ_INV, pairs); }

 private:
  void trans_(PJ_DIRECTION direction, std::vector<double>* pairs) const {
    const size_t n = pairs->size() / 2;
    double* data = pairs->data();
    proj_trans_generic(pj_, direction, data, 2 * sizeof(double), n, data + 1, 2 * sizeof(double), n, nullptr, 0, 0,
                       nullptr, 0, 0);
  }

  PJ_CONTEXT* context_;
  PJ* pj_;
};

}  // namespace Projection
}  // namespace Kaldo_pelltide
