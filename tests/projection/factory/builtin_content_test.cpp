// The generated rows of the built-in database against PROJ's copy of the
// EPSG dataset they were generated from (PROJ is only the oracle here).
#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <string>
#include <vector>

#include "projection/factory/factory.h"
#include "projection/objects/angunit.h"
#include "projection/objects/constants.h"
#include "projection/objects/datum.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/geogtran.h"
#include "projection/objects/linunit.h"
#include "projection/objects/object.h"
#include "projection/objects/parameter.h"
#include "projection/objects/primem.h"
#include "projection/objects/projcs.h"
#include "projection/objects/spheroid.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

// Every 21st projected system of the generated table.
const int projcs_codes_[] = {
    2000,  2021,  2045,  2076,  2099,  2120,  2155,  2191,  2213,  2237,  2258,  2280,  2315,  2336,  2357,  2378,
    2399,  2421,  2442,  2463,  2484,  2505,  2527,  2548,  2569,  2590,  2612,  2633,  2654,  2675,  2696,  2717,
    2739,  2760,  2781,  2802,  2823,  2844,  2865,  2886,  2907,  2928,  2949,  2972,  2997,  3018,  3039,  3062,
    3083,  3104,  3125,  3150,  3171,  3194,  3215,  3236,  3257,  3278,  3300,  3321,  3342,  3363,  3384,  3405,
    3427,  3448,  3469,  3490,  3511,  3532,  3553,  3574,  3595,  3616,  3638,  3659,  3680,  3701,  3722,  3743,
    3765,  3789,  3829,  3852,  3908,  3985,  4059,  4396,  4418,  4456,  4500,  4521,  4542,  4575,  4766,  4788,
    4859,  4880,  5114,  5171,  5235,  5295,  5329,  5389,  5519,  5566,  5624,  5653,  5680,  5897,  5939,  6069,
    6090,  6111,  6244,  6265,  6336,  6366,  6399,  6420,  6441,  6462,  6483,  6504,  6525,  6546,  6567,  6589,
    6610,  6631,  6682,  6734,  6800,  6821,  6842,  6863,  6957,  20020, 20251, 20438, 21148, 21458, 22172, 22235,
    23032, 23838, 23871, 23948, 24376, 24877, 25832, 26591, 26718, 26745, 26771, 26795, 26830, 26854, 26896, 26918,
    26944, 26966, 26987, 27208, 27229, 27562, 28357, 28421, 29120, 29192, 29902, 30200, 31254, 31287, 31968, 31989,
    32011, 32033, 32054, 32108, 32129, 32152, 32188, 32210, 32231, 32252, 32313, 32334, 32355, 32416, 32438, 32459,
    32520, 32541, 32602, 32623, 32644, 32666, 32720, 32741};
// Every 12th geographic system and every 39th transformation.
const int geogcs_codes_[] = {3819, 4008, 4021, 4034, 4054, 4129, 4142, 4154, 4166, 4179, 4193, 4205, 4218, 4230,
                             4242, 4254, 4266, 4278, 4291, 4303, 4317, 4558, 4611, 4623, 4636, 4658, 4670, 4682,
                             4694, 4706, 4718, 4730, 4742, 4754, 4801, 4814, 4903, 5354, 5527, 6365};
const int geogtran_codes_[] = {1024, 1098, 1137, 1176, 1215,  1256,  1309,  1469,  1550,  1614,
                               1655, 1770, 1812, 1862, 1906,  1957,  1997,  4078,  5043,  5377,
                               5882, 6907, 7004, 8845, 15708, 15749, 15794, 15833, 15888, 15938};

bool close_(double a, double b) { return a == b || std::fabs(a - b) <= 1e-12 * std::fmax(std::fabs(a), std::fabs(b)); }

int code_of_(const PJ* obj) {
  const char* code = obj != nullptr ? proj_get_id_code(obj, 0) : nullptr;
  return code != nullptr ? std::atoi(code) : 0;
}

struct Oracle {
  PJ_CONTEXT* ctx = proj_context_create();
  ~Oracle() { proj_context_destroy(ctx); }
  PJ* make(int code, PJ_CATEGORY category) const {
    return proj_create_from_database(ctx, "EPSG", std::to_string(code).c_str(), category, 0, nullptr);
  }
};

// An operation parameter of the oracle in SI units (radians, metres, unity).
struct Oracle_parameter {
  int code;
  double si;
  std::string category;
};

std::vector<Oracle_parameter> parameters_(const Oracle& o, const PJ* operation) {
  std::vector<Oracle_parameter> out;
  const int n = proj_coordoperation_get_param_count(o.ctx, operation);
  for (int i = 0; i < n; ++i) {
    const char *name, *auth, *code, *text, *unit_name, *unit_auth, *unit_code, *category;
    double value, factor;
    proj_coordoperation_get_param(o.ctx, operation, i, &name, &auth, &code, &value, &text, &factor, &unit_name,
                                  &unit_auth, &unit_code, &category);
    out.push_back({code != nullptr ? std::atoi(code) : 0, value * factor, category != nullptr ? category : ""});
  }
  return out;
}

// Every parameter of the oracle's operation is among the engine's (a zero
// may be left out, the engine's default); the false origin has fixed codes.
void expect_parameters_(const std::vector<Oracle_parameter>& oracle, const std::vector<std::pair<int, double>>& own,
                        int code) {
  for (const Oracle_parameter& p : oracle) {
    bool found = p.si == 0.0;
    for (const auto& e : own) found = found || close_(e.second, p.si);
    EXPECT_TRUE(found) << code << ": parameter " << p.code << " = " << p.si;
    int fixed = 0;
    if (p.code == 8806 || p.code == 8826 || p.code == 8816) fixed = 100001;
    if (p.code == 8807 || p.code == 8827 || p.code == 8817) fixed = 100002;
    for (const auto& e : own)
      if (fixed != 0 && e.first == fixed) {
        EXPECT_TRUE(close_(e.second, p.si)) << code << ": " << p.code;
      }
  }
}

TEST(Pe_builtin_content, projected_systems_equal_the_dataset) {
  Oracle o;
  for (int code : projcs_codes_) {
    pe_err_t err;
    pe_projcs_t* pcs = pe_factory_projcs_errext(code, &err);
    PJ* crs = o.make(code, PJ_CATEGORY_CRS);
    ASSERT_NE(pcs, nullptr) << code << " " << err.message;
    ASSERT_NE(crs, nullptr) << code;
    PJ* base = proj_crs_get_geodetic_crs(o.ctx, crs);
    EXPECT_EQ(pe_object_code(pe_projcs_geogcs(pcs)), code_of_(base)) << code;
    PJ* conversion = proj_crs_get_coordoperation(o.ctx, crs);

    // The engine's values in SI units: lengths in the system's unit, angles
    // in its geographic system's.
    const double metres = pe_linunit_factor(pe_projcs_unit(pcs));
    const double radians = pe_angunit_factor(pe_geogcs_unit(pe_projcs_geogcs(pcs)));
    pe_parameter_t* slots[16];
    pe_projcs_parameters(pcs, slots);
    std::vector<std::pair<int, double>> own;
    for (pe_parameter_t* p : slots) {
      if (p == nullptr) continue;
      const double v = pe_parameter_value(p);
      const int c = pe_object_code(p);
      // The false origin and the height are lengths, the scale factors and
      // axis scales pure numbers, the rest angles.
      const bool length = c == 100001 || c == 100002 || c == 100005;
      const bool number = c == 100003 || (c >= 100035 && c <= 100038);
      own.push_back({c, length ? v * metres : number ? v : v * radians});
    }
    // A Mercator carries the dataset's scale factor at the natural origin
    // as the latitude where that is the scale: k0 = cos(phi1) / w(phi1).
    if (pe_object_code(pe_projcs_projection(pcs)) == 43004 && pe_projcs_load_constants(pcs) >= 0)
      own.push_back({100003, pe_constants_dvals(pe_projcs_constants(pcs))[0]});
    expect_parameters_(parameters_(o, conversion), own, code);
    proj_destroy(conversion);
    proj_destroy(base);
    proj_destroy(crs);
    pe_object_del(pcs);
  }
}

TEST(Pe_builtin_content, geographic_systems_equal_the_dataset) {
  Oracle o;
  for (int code : geogcs_codes_) {
    pe_geogcs_t* gcs = pe_factory_geogcs(code);
    PJ* crs = o.make(code, PJ_CATEGORY_CRS);
    ASSERT_NE(gcs, nullptr) << code;
    ASSERT_NE(crs, nullptr) << code;
    PJ* datum = proj_crs_get_datum(o.ctx, crs);
    EXPECT_EQ(pe_object_code(pe_geogcs_datum(gcs)), code_of_(datum)) << code;
    PJ* ellipsoid = proj_get_ellipsoid(o.ctx, crs);
    double a, b, inverse_f;
    int computed;
    proj_ellipsoid_get_parameters(o.ctx, ellipsoid, &a, &b, &computed, &inverse_f);
    const pe_spheroid_t* spheroid = pe_datum_spheroid(pe_geogcs_datum(gcs));
    EXPECT_TRUE(close_(pe_spheroid_axis(spheroid), a)) << code;
    EXPECT_TRUE(close_(pe_spheroid_flattening(spheroid), inverse_f != 0.0 ? 1.0 / inverse_f : 0.0)) << code;
    PJ* meridian = proj_get_prime_meridian(o.ctx, crs);
    double longitude, factor;
    proj_prime_meridian_get_parameters(o.ctx, meridian, &longitude, &factor, nullptr);
    EXPECT_TRUE(close_(pe_primem_longitude(pe_geogcs_primem(gcs)) * M_PI / 180, longitude * factor)) << code;
    proj_destroy(meridian);
    proj_destroy(ellipsoid);
    proj_destroy(datum);
    proj_destroy(crs);
    pe_object_del(gcs);
  }
}

TEST(Pe_builtin_content, transformations_equal_the_dataset) {
  Oracle o;
  for (int code : geogtran_codes_) {
    pe_geogtran_t* gt = pe_factory_geogtran(code);
    PJ* op = o.make(code, PJ_CATEGORY_COORDINATE_OPERATION);
    ASSERT_NE(gt, nullptr) << code;
    ASSERT_NE(op, nullptr) << code;
    PJ* source = proj_get_source_crs(o.ctx, op);
    PJ* target = proj_get_target_crs(o.ctx, op);
    EXPECT_EQ(pe_object_code(pe_geogtran_geogcs1(gt)), code_of_(source)) << code;
    EXPECT_EQ(pe_object_code(pe_geogtran_geogcs2(gt)), code_of_(target)) << code;
    // Translations in metres, rotations in arc-seconds, scale in parts per
    // million.
    pe_parameter_t* slots[16];
    pe_geogtran_parameters(gt, slots);
    std::vector<std::pair<int, double>> own;
    for (pe_parameter_t* p : slots) {
      if (p == nullptr) continue;
      const double v = pe_parameter_value(p);
      const int c = pe_object_code(p);
      const bool rotation = c == 100043 || c == 100044 || c == 100045;
      own.push_back({c, rotation ? v * M_PI / 648000 : c == 100046 ? v * 1e-6 : v});
    }
    expect_parameters_(parameters_(o, op), own, code);
    proj_destroy(target);
    proj_destroy(source);
    proj_destroy(op);
    pe_object_del(gt);
  }
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
