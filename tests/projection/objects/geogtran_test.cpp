#include "projection/objects/geogtran.h"

#include <gtest/gtest.h>

#include <string>

#include "projection/errors/errors.h"
#include "projection/objects/constants.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/method.h"
#include "projection/objects/parameter.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

int loads_ = 0;
int unloads_ = 0;
int fwd_(pe_geogtran_t*, const double*, const double*, const double*, int n, double*, double*) { return n; }
int load_(pe_constants_t*, const char* dataset, int, const pe_gcs_extent_t*) {
  ++loads_;
  return std::string(dataset) == "Dataset_good" ? 1 : -2;
}
void unload_(pe_constants_t* c) {
  EXPECT_NE(c, nullptr);
  ++unloads_;
}

const char* wgs84_ =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

TEST(Pe_geogtran, creation_checks) {
  pe_parameter_t* slots[16] = {};
  pe_geogcs_t* gcs = pe_geogcs_from_string(wgs84_);
  pe_method_t* method = pe_methlist_method_from_code(109600, nullptr);
  pe_err_t err;
  EXPECT_EQ(pe_geogtran_new_errext("T", nullptr, gcs, method, slots, &err), nullptr);
  EXPECT_EQ(err.number, 332);
  EXPECT_EQ(pe_geogtran_new_errext("T", gcs, nullptr, method, slots, &err), nullptr);
  EXPECT_EQ(err.number, 333);
  EXPECT_EQ(pe_geogtran_new_errext("T", gcs, gcs, nullptr, slots, &err), nullptr);
  EXPECT_EQ(err.number, 335);
  EXPECT_EQ(pe_geogtran_new_errext("T", gcs, gcs, method, nullptr, &err), nullptr);
  EXPECT_EQ(err.number, 330);
  pe_geogtran_t* gt = pe_geogtran_new_errext("T", gcs, pe_geogcs_clone(gcs), method, slots, &err);
  ASSERT_NE(gt, nullptr);
  EXPECT_EQ(pe_geogtran_code(gt), -1);
  EXPECT_EQ(pe_geogtran_usable(gt), 1);
  EXPECT_EQ(pe_geogtran_load_constants(gt), 1);
  EXPECT_EQ(pe_geogtran_constants_status(gt), 2);  // nothing to load
  pe_geogtran_t* copy = pe_geogtran_clone(gt);
  EXPECT_EQ(pe_geogtran_eq(gt, copy), 1);
  pe_geogtran_del(copy);
  pe_geogtran_del(gt);
}

TEST(Pe_geogtran, grid_constants) {
  for (const char* dataset : {"Dataset_good", "Dataset_bad"}) {
    SCOPED_TRACE(dataset);
    loads_ = unloads_ = 0;
    pe_parameter_t* slots[16] = {};
    slots[15] = pe_parameter_new(dataset, 0.0);
    pe_geogtran_t* gt = pe_geogtran_new("T", pe_geogcs_from_string(wgs84_), pe_geogcs_from_string(wgs84_),
                                        pe_method_new_extended("NTv2", fwd_, fwd_, load_, unload_, nullptr), slots);
    ASSERT_NE(gt, nullptr);
    const bool good = std::string(dataset) == "Dataset_good";
    EXPECT_EQ(pe_geogtran_load_constants(gt), good ? 1 : 0);
    EXPECT_EQ(pe_geogtran_load_constants(gt), good ? 1 : 0);
    EXPECT_EQ(loads_, 1);  // neither a success nor a failure of -2 is retried
    EXPECT_EQ(pe_geogtran_constants_status(gt), good ? 1 : -2);
    EXPECT_EQ(pe_geogtran_isconstloaded(gt), good ? 1 : 0);
    pe_geogtran_unload_constants(gt);
    EXPECT_EQ(pe_geogtran_constants_status(gt), 0);
    EXPECT_EQ(unloads_, good ? 1 : 0);  // nothing loaded, nothing to release
    pe_geogtran_del(gt);
  }
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
