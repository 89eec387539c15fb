/*
 * Tests transformations between two geographic systems: their creation, grid constants, text form
 * and usability. A transformation owns both systems, its method and up to 16 parameters, and it
 * loads constants through functions supplied by the method. Stub functions with counters show when
 * loading and release really happen. The text tests build their input from shared fragments, and
 * the last test creates a temporary data directory to show that usability depends on an installed
 * grid.
 */
#include "projection/objects/geogtran.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "projection/errors/errors.h"
#include "projection/objects/constants.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/metadata.h"
#include "projection/objects/method.h"
#include "projection/objects/parameter.h"
#include "projection/support/datahome.h"
#include "projection/text/wkt.h"
#include "tests/projection/objects/wkt_samples.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using Test_support::wgs84_gcs;

// The callbacks are plain functions without a context of their own, so the counts live at file
// scope and must be reset before each run.
int loads_ = 0;
int unloads_ = 0;
int geogtran_fwd_(pe_geogtran_t*, const double*, const double*, const double*, int n, double*, double*) { return n; }
int load_(pe_constants_t*, const char* dataset, int, const pe_gcs_extent_t*) {
  ++loads_;
  // A result of 1 means loaded, and -2 stands for a failure that must not be tried again.
  return std::string(dataset) == "Dataset_good" ? 1 : -2;
}
void unload_(pe_constants_t* c) {
  EXPECT_NE(c, nullptr);
  ++unloads_;
}

TEST(Pe_geogtran, creation_checks) {
  pe_parameter_t* slots[16] = {};
  pe_geogcs_t* gcs = pe_geogcs_from_string(wgs84_gcs.c_str());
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
  // The refused calls above took nothing over, so gcs and method are still the caller's and could
  // even be passed twice. This call takes ownership, and each side needs its own system: passing
  // gcs for both would free it twice.
  pe_geogtran_t* gt = pe_geogtran_new_errext("T", gcs, pe_geogcs_clone(gcs), method, slots, &err);
  ASSERT_NE(gt, nullptr);
  EXPECT_EQ(pe_geogtran_code(gt), -1);
  EXPECT_EQ(pe_geogtran_usable(gt), 1);
  // With nothing to load the call still succeeds, and status 2 keeps this case apart from a real
  // load, which gives 1.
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
    // The last slot carries the dataset: the loader receives the parameter's name, and the value
    // 0.0 plays no part in the stub.
    slots[15] = pe_parameter_new(dataset, 0.0);
    pe_geogtran_t* gt =
        pe_geogtran_new("T", pe_geogcs_from_string(wgs84_gcs.c_str()), pe_geogcs_from_string(wgs84_gcs.c_str()),
                        pe_method_new_extended("NTv2", geogtran_fwd_, geogtran_fwd_, load_, unload_, nullptr), slots);
    ASSERT_NE(gt, nullptr);
    const bool good = std::string(dataset) == "Dataset_good";
    EXPECT_EQ(pe_geogtran_load_constants(gt), good ? 1 : 0);
    // The second call answers from the stored status, so the load count below stays at 1.
    EXPECT_EQ(pe_geogtran_load_constants(gt), good ? 1 : 0);
    EXPECT_EQ(loads_, 1);  // neither a success nor a failure of -2 is retried
    EXPECT_EQ(pe_geogtran_constants_status(gt), good ? 1 : -2);
    EXPECT_EQ(pe_geogtran_isconstloaded(gt), good ? 1 : 0);
    pe_geogtran_unload_constants(gt);
    // Unloading resets the status to 0 after a failure too, but the method's release function runs
    // only if something was loaded.
    EXPECT_EQ(pe_geogtran_constants_status(gt), 0);
    EXPECT_EQ(unloads_, good ? 1 : 0);  // nothing loaded, nothing to release
    pe_geogtran_del(gt);
  }
}

const std::string nad27_ =
    "GEOGCS[\"GCS_North_American_1927\",DATUM[\"D_North_American_1927\",SPHEROID[\"Clarke_1866\",6378206.4,"
    "294.9786982]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
const std::string translations_ =
    "PARAMETER[\"X_Axis_Translation\",-8.0],PARAMETER[\"Y_Axis_Translation\",160.0],"
    "PARAMETER[\"Z_Axis_Translation\",176.0]";
// The closing bracket is left off so that each test can append its own method, parameters and
// extra clauses.
const std::string head_ = "GEOGTRAN[\"NAD_1927_To_WGS_1984_1\"," + nad27_ + "," + wgs84_gcs;
const std::string nad27_to_wgs84_ = head_ + ",METHOD[\"Geocentric_Translation\"]," + translations_ + "]";

std::string geogtran_text_(pe_geogtran_t* gt, int options = 0) {
  char buf[PE_BUFFER_LEN];
  pe_geogtran_to_string_len(gt, options, sizeof buf, buf);
  return buf;
}

TEST(Pe_geogtran, text_form) {
  pe_err_t err;
  pe_geogtran_t* gt = pe_geogtran_from_string_errext(nad27_to_wgs84_.c_str(), &err);
  ASSERT_NE(gt, nullptr) << err.message;
  EXPECT_EQ(pe_geogtran_status(gt), PE_STATUS_STRING);
  EXPECT_EQ(pe_method_code(pe_geogtran_method(gt)), 9603);
  EXPECT_EQ(geogtran_text_(gt), nad27_to_wgs84_);

  // Code, authority and metadata do not count; one more parameter does.
  pe_geogtran_t* same = pe_geogtran_clone(gt);
  pe_geogtran_code_set(same, 1173, 0, "EPSG", "");
  pe_geogtran_metadata_set(same, pe_metadata_from_string("METADATA[\"North America\",-180.0,14.0,-50.0,84.0,0.0,"
                                                         "0.0174532925199433,0.0,1262]"));
  EXPECT_EQ(pe_geogtran_eq(gt, same), 1);
  const std::string tagged = geogtran_text_(same, PE_WKTOPT_AUTH_TOP);
  // Metadata goes after the parameters and the authority comes last. The substr drops the closing
  // bracket so both can be added inside it.
  EXPECT_EQ(tagged, nad27_to_wgs84_.substr(0, nad27_to_wgs84_.size() - 1) +
                        ",METADATA[\"North America\",-180.0,14.0,-50.0,84.0,0.0,0.0174532925199433,0.0,1262]"
                        ",AUTHORITY[\"EPSG\",1173]]");
  // These options do not ask for an authority, so leaving out the metadata gives back the original
  // text.
  EXPECT_EQ(geogtran_text_(same, PE_WKTOPT_NO_METADATA), nad27_to_wgs84_);
  pe_geogtran_t* tagged_read = pe_geogtran_from_string(tagged.c_str());
  ASSERT_NE(tagged_read, nullptr);
  EXPECT_NE(pe_geogtran_metadata(tagged_read), nullptr);
  EXPECT_NE(pe_geogtran_authority(tagged_read), nullptr);
  pe_geogtran_t* extra = pe_geogtran_clone(gt);
  // The three translations fill slots 0 to 2, so this writes the first free one directly into the
  // object.
  pe_geogtran_parameters_ptr(extra)[3] = pe_parmlist_parameter_from_code(100043, nullptr);
  EXPECT_EQ(pe_geogtran_eq(gt, extra), 0);
  for (pe_geogtran_t* x : {gt, same, tagged_read, extra}) pe_geogtran_del(x);
}

TEST(Pe_geogtran, reading_errors) {
  const std::string method = ",METHOD[\"Geocentric_Translation\"]";
  struct Case {
    std::string text;
    int error;
  } refused[] = {
      {head_ + method + "," + translations_ + ",PARAMETER[\"False_Easting\",0.0]]", 424},
      {head_ + method + "," + translations_ + ",PARAMETER[\"Shift\",0.0]]", 423},
      {head_ + method + "," + translations_ + ",PARAMETER[\"X_Axis_Translation\",1.0]]", 411},
      {head_ + "," + wgs84_gcs + method + "," + translations_ + "]", 406},
      {head_ + method + method + "," + translations_ + "]", 410},
      {head_ + "," + translations_ + "]", 439},
      {"GEOGTRAN[\"T\"" + method + "]", 434},
      {"GEOGTRAN[\"T\"," + wgs84_gcs + method + "]", 435},
      {head_ + ",METHOD[\"My_Own_Method\"]]", 305},
      {head_ + method + ",PARAMETER[\"X_Axis_Translation\",1.0]]", 347},
      {head_ + method + "," + translations_ + ",METADATA[\"M\",1]]", 459},
      {"\t", 456},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.text);
    pe_err_t err;
    EXPECT_EQ(pe_geogtran_from_string_errext(c.text.c_str(), &err), nullptr);
    EXPECT_EQ(err.number, c.error);
  }
  // Without an error record a part that cannot be read is left out: the
  // broken metadata drops, and a broken GEOGCS takes no place.
  pe_geogtran_t* gt = pe_geogtran_from_string((head_ + method + "," + translations_ + ",METADATA[\"M\",1]]").c_str());
  ASSERT_NE(gt, nullptr);
  EXPECT_EQ(pe_geogtran_metadata(gt), nullptr);
  pe_geogtran_del(gt);
  // This system has no datum or prime meridian and cannot be read. Once it is dropped, NAD 1927
  // becomes the first system and WGS 1984 the second.
  const std::string broken = "GEOGCS[\"G\",UNIT[\"Degree\",0.0174532925199433]]";
  gt = pe_geogtran_from_string(
      ("GEOGTRAN[\"T\"," + broken + "," + nad27_ + "," + wgs84_gcs + method + "," + translations_ + "]").c_str());
  ASSERT_NE(gt, nullptr);
  char name[PE_NAME_LEN];
  EXPECT_STREQ(pe_geogcs_name(pe_geogtran_geogcs1(gt), name), "GCS_North_American_1927");
  EXPECT_STREQ(pe_geogcs_name(pe_geogtran_geogcs2(gt), name), "GCS_WGS_1984");
  pe_geogtran_del(gt);
  // Dropping the broken system leaves only one, which is too few even without an error record.
  EXPECT_EQ(pe_geogtran_from_string(("GEOGTRAN[\"T\"," + broken + "," + wgs84_gcs + method + "]").c_str()), nullptr);
}

// A data home with one NTv2 grid.
struct Grid_home {
  std::string root;
  Grid_home() {
    // mkdtemp replaces the X characters in place, so the name must be a writable array and not a
    // string literal.
    char name[] = "/tmp/pe_geogtran_test_XXXXXX";
    root = ::mkdtemp(name);
    ::mkdir((root + "/ntv2").c_str(), 0700);
    // An empty file is enough, since usability asks whether the grid is there and does not need
    // its contents.
    FILE* f = std::fopen((root + "/ntv2/CONUS.GSB").c_str(), "w");
    std::fclose(f);
    pe_datahome_setdir(root.c_str());
  }
  // The destructor also runs when a failed ASSERT leaves the test early, so neither the setting
  // nor the directory remains for later tests.
  ~Grid_home() {
    pe_datahome_setdir("");
    std::system(("rm -rf '" + root + "'").c_str());
  }
};

TEST(Pe_geogtran, usable_when_its_grid_is_found) {
  // This must stay alive through the usability checks, which look for the grid below its
  // directory.
  Grid_home home;
  for (const char* dataset : {"Dataset_conus", "Dataset_alaska"}) {
    SCOPED_TRACE(dataset);
    pe_parameter_t* slots[16] = {};
    slots[15] = pe_parameter_new(dataset, 0.0);
    pe_geogtran_t* gt =
        pe_geogtran_new("T", pe_geogcs_from_string(wgs84_gcs.c_str()), pe_geogcs_from_string(wgs84_gcs.c_str()),
                        pe_methlist_method_from_name("NTv2", nullptr), slots);
    ASSERT_NE(gt, nullptr);
    // Dataset_conus is matched to CONUS.GSB without its prefix and regardless of case. No file
    // exists for Dataset_alaska, so that transformation can be created but not used.
    EXPECT_EQ(pe_geogtran_usable(gt), std::string(dataset) == "Dataset_conus" ? 1 : 0);
    pe_geogtran_del(gt);
  }
  // A method the registry does not know needs nothing installed.
  pe_parameter_t* slots[16] = {};
  pe_geogtran_t* gt =
      pe_geogtran_new("T", pe_geogcs_from_string(wgs84_gcs.c_str()), pe_geogcs_from_string(wgs84_gcs.c_str()),
                      pe_method_ext_new("Mine", geogtran_fwd_, geogtran_fwd_), slots);
  EXPECT_EQ(pe_geogtran_usable(gt), 1);
  pe_geogtran_del(gt);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
