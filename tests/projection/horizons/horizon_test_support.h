/*
 * Turns a projection name and a few parameters into a live system that a horizon test can use.
 * projcs_text merges the given values with the library's defaults and writes PROJCS text,
 * Test_projcs parses that text and owns the result, and Horizon_holder owns the array a generator
 * returns for it. Both holders may contain null after a failure, so a test checks the pointer
 * before using it.
 */
#pragma once
// Test helpers of the horizons: projected systems written as text from a
// projection name and its parameters, owned by a small holder.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "projection/horizons/horizon.h"
#include "projection/objects/parameter.h"
#include "projection/objects/projcs.h"
#include "projection/objects/projection.h"
#include "projection/support/strings.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Projection {

constexpr double kTest_pi = 3.141592653589793;
// Radians in one degree: multiply degrees by it, or divide radians by it to get degrees.
constexpr double kTest_degree = kTest_pi / 180;

inline const char* wgs84_gcs() { return Test_support::wgs84_gcs.c_str(); }
inline const char* sphere_gcs() {
  return "GEOGCS[\"GCS_Sphere\",DATUM[\"D_Sphere\",SPHEROID[\"Sphere\",6371000.0,0.0]],"
         "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
}

using Test_parameters = std::vector<std::pair<const char*, double>>;

// The projection's default parameters, then the given ones, which replace
// a default of the same name.
inline std::string projcs_text(const char* projection, const Test_parameters& given, const char* gcs = wgs84_gcs(),
                               const char* unit = "UNIT[\"Meter\",1.0]") {
  Test_parameters parameters;
  // Owns the default names, because the buffer they are read into lasts for one pass of the loop
  // only.
  std::vector<std::string> names;
  // Made only to look up the defaults by projection name, which needs no forward or inverse
  // routine.
  pe_projection_t* registry = pe_projection_new(projection, nullptr, nullptr, nullptr);
  pe_parameter_t* defaults[16] = {};
  pe_projection_defaults(registry, defaults);
  for (pe_parameter_t* d : defaults) {
    if (d == nullptr) continue;
    char name[PE_NAME_LEN];
    pe_parameter_name(d, name);
    bool replaced = false;
    // Names are compared without regard to case, so a given "central_meridian" also removes the
    // default and the text does not carry the parameter twice.
    for (const auto& g : given) replaced = replaced || pe_strcmp_ci(g.first, name) == 0;
    if (!replaced) {
      names.emplace_back(name);
      parameters.emplace_back(nullptr, pe_parameter_value(d));
    }
    pe_parameter_del(d);
  }
  pe_projection_del(registry);
  // The pointers are set only once names has stopped growing, since a reallocation would move the
  // strings and leave earlier pointers dangling. Index i matches in both vectors because they were
  // filled together and the given parameters are appended afterwards.
  for (size_t i = 0; i < names.size(); ++i) parameters[i].first = names[i].c_str();
  parameters.insert(parameters.end(), given.begin(), given.end());
  std::string s = std::string("PROJCS[\"Test\",") + gcs + ",PROJECTION[\"" + projection + "\"]";
  for (const auto& p : parameters) {
    char value[32];
    // Seventeen significant digits let a double survive the trip through text unchanged.
    std::snprintf(value, sizeof value, "%.17g", p.second);
    s += std::string(",PARAMETER[\"") + p.first + "\"," + value + "]";
  }
  return s + "," + unit + "]";
}

// Owns a projected system made from text; get() is null when it failed.
class Test_projcs {
 public:
  explicit Test_projcs(const std::string& text) : pcs_(pe_projcs_from_string(text.c_str())) {}
  Test_projcs(const char* projection, const Test_parameters& parameters, const char* gcs = wgs84_gcs(),
              const char* unit = "UNIT[\"Meter\",1.0]")
      : Test_projcs(projcs_text(projection, parameters, gcs, unit)) {}
  ~Test_projcs() { pe_projcs_del(pcs_); }
  // A copy would delete the same system twice.
  Test_projcs(const Test_projcs&) = delete;
  Test_projcs& operator=(const Test_projcs&) = delete;
  pe_projcs_t* get() const { return pcs_; }

 private:
  pe_projcs_t* pcs_;
};

// Owns a horizon array.
struct Horizon_holder {
  pe_horizon_t* h;
  explicit Horizon_holder(pe_horizon_t* horizon) : h(horizon) {}
  ~Horizon_holder() { pe_horizon_del(h); }
  Horizon_holder(const Horizon_holder&) = delete;
  Horizon_holder& operator=(const Horizon_holder&) = delete;
  // Reaches the first record; later records need h[r].
  pe_horizon_t* operator->() const { return h; }
  // Points are stored as x, y pairs, so x(1) is coord[2] and y(1) is coord[3]. For a box, point 0
  // is the lower left corner and point 1 the upper right. Neither the pointer nor the index is
  // checked.
  double x(int i, int r = 0) const { return h[r].coord[2 * i]; }
  double y(int i, int r = 0) const { return h[r].coord[2 * i + 1]; }
};

}  // namespace Projection
}  // namespace Kaldo_pelltide
