#pragma once
// What the projection method tests share: running a registry vector's
// routines on arrays, with loaded or with no constants, and the spheroids
// the cases use. Test-only.

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "projection/core/projlist.h"
#include "projection/errors/errors.h"
#include "projection/geodesy/latitudes.h"
#include "projection/objects/constants.h"
#include "projection/objects/parameter.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace Method_test {

constexpr double kDeg = 0.017453292519943295;
using Test_support::wgs84_a;
using Test_support::wgs84_e2;
using Test_support::wgs84_f;

// A vector's routines with constants loaded once, as the pipeline runs them.
class Routines {
 public:
  Routines(const pe_prj_vector_t& vector, double a, double e2, const double parm[16]) : vector_(vector) {
    sphere_[0] = a;
    sphere_[1] = e2;
    for (int i = 0; i < 16; ++i) parm_[i] = parm[i];
    if (vector.constants != nullptr) {
      constants_ = pe_constants_new();
      result_ = vector.constants(constants_, sphere_, parm_);
    }
  }
  ~Routines() { pe_constants_del(constants_); }
  Routines(const Routines&) = delete;
  Routines& operator=(const Routines&) = delete;

  int constants_result() const { return result_; }
  const double* dvals() const { return pe_constants_dvals(constants_); }
  const int32_t* ivals() const { return pe_constants_ivals(constants_); }
  const double* sphere() const { return sphere_; }

  // With loaded constants (or none at all when loaded is false), on a
  // fresh copy of the parameter array as the pipeline makes it.
  int forward(std::vector<double>* pairs, bool loaded = true) const { return run_(vector_.forward, pairs, loaded); }
  int inverse(std::vector<double>* pairs, bool loaded = true) const { return run_(vector_.inverse, pairs, loaded); }
  double parm(int slot) const { return parm_[slot]; }

 private:
  int run_(pe_prj_fwd_rtn routine, std::vector<double>* pairs, bool loaded) const {
    double parm[16];
    for (int i = 0; i < 16; ++i) parm[i] = parm_[i];
    return routine(sphere_, parm, static_cast<int>(pairs->size() / 2), pairs->data(),
                   loaded ? pe_constants_ivals(constants_) : nullptr,
                   loaded ? pe_constants_dvals(constants_) : nullptr);
  }

  const pe_prj_vector_t& vector_;
  double sphere_[2];
  double parm_[16];
  pe_constants_t* constants_ = nullptr;
  int result_ = 0;
};

// A vector's valid routine on a system with every parameter but those of
// the given slots: its result and the message it recorded.
struct Validation {
  int result;
  std::string message;
};
inline Validation validate_without(const pe_prj_vector_t& vector, std::initializer_list<int> missing) {
  pe_parameter_t* present = pe_parameter_new("x", 0.0);
  pe_parameter_t* entries[16];
  for (auto& e : entries) e = present;
  for (int slot : missing) entries[slot] = nullptr;
  pe_err_t err;
  pe_err_clear(&err);
  const int result = vector.valid(entries, "P", &err);
  pe_parameter_del(present);
  return {result, err.message};
}

// Pairs {lon, lat} in radians on a grid of degrees.
inline std::vector<double> grid(double lon0, double lon1, double lat0, double lat1, double step) {
  std::vector<double> pairs;
  for (double lat = lat0; lat <= lat1 + 1e-9; lat += step)
    for (double lon = lon0; lon <= lon1 + 1e-9; lon += step) {
      pairs.push_back(lon * kDeg);
      pairs.push_back(lat * kDeg);
    }
  return pairs;
}

// The pairs with their longitudes brought within half a turn of the
// reference's (inverse routines answer in -pi..pi).
inline std::vector<double> centred_on(std::vector<double> pairs, const std::vector<double>& reference) {
  for (size_t i = 0; i + 1 < pairs.size() && i < reference.size(); i += 2)
    pairs[i] = pe_delta_center(pairs[i], reference[i]);
  return pairs;
}

// The largest difference between two arrays of pairs, by coordinate.
inline double max_difference(const std::vector<double>& a, const std::vector<double>& b) {
  double worst = 0.0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double d = std::fabs(a[i] - b[i]);
    if (std::isnan(d)) return INFINITY;
    worst = std::fmax(worst, d);
  }
  return worst;
}

}  // namespace Method_test
}  // namespace Projection
}  // namespace Kaldo_pelltide
