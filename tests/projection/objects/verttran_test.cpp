#include "projection/objects/verttran.h"

#include <gtest/gtest.h>

#include <string>

#include "projection/errors/errors.h"
#include "projection/geodesy/extents.h"
#include "projection/objects/constants.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/object.h"
#include "projection/objects/parameter.h"
#include "projection/objects/projcs.h"
#include "projection/objects/vertcs.h"
#include "projection/objects/vtmethod.h"
#include "tests/projection/objects/wkt_samples.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

namespace ws = Wkt_samples;

const std::string offset_ = "VTMETHOD[\"Vertical_Offset\"],PARAMETER[\"Vertical_Offset\",1.5]]";

std::string verttran_(const std::string& parts) { return "VERTTRAN[\"T\"," + parts + "]"; }

TEST(Pe_verttran, text_round_trip) {
  const std::string texts[] = {
      "VERTTRAN[\"T\"," + ws::egm96 + "," + ws::wgs84_height + "," + offset_,
      "VERTTRAN[\"T\"," + ws::wgs84_gcs + "," + ws::egm96 + "," + ws::wgs84_height + "," + offset_,
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    pe_err_t err;
    pe_verttran_t* vt = pe_verttran_from_string_errext(text.c_str(), &err);
    ASSERT_NE(vt, nullptr) << err.message;
    char buf[PE_BUFFER_LEN];
    EXPECT_EQ(pe_verttran_to_string(vt, buf), text);
    void* again = pe_object_from_string(buf);
    EXPECT_EQ(pe_object_eq(vt, again), 1);
    pe_object_del(again);
    pe_verttran_del(vt);
  }
}

TEST(Pe_verttran, reading_errors) {
  const std::string two = ws::egm96 + "," + ws::wgs84_height;
  struct Case {
    std::string text;
    int error;
  } refused[] = {
      {verttran_(two + "," + ws::egm96 + ",VTMETHOD[\"Vertical_Offset\"]"), 418},
      {verttran_(ws::egm96 + ",VTMETHOD[\"Vertical_Offset\"]"), 444},
      {verttran_(two), 445},
      {verttran_(two + ",VTMETHOD[\"Vertical_Offset\"],VTMETHOD[\"Vertical_Offset\"]"), 417},
      {verttran_(two + ",VTMETHOD[\"Vertical_Offset\"],PARAMETER[\"False_Easting\",0]"), 424},
      {verttran_(two + ",VTMETHOD[\"Vertical_Offset\"],PARAMETER[\"Offset\",0]"), 423},
      {verttran_(two + ",VTMETHOD[\"Vertical_Offset\"],PARAMETER[\"Vertical_Offset\",1],"
                       "PARAMETER[\"Vertical_Offset\",2]"),
       411},
      {verttran_(ws::wgs84_gcs + "," + ws::utm33 + "," + two + ",VTMETHOD[\"Vertical_Offset\"]"), 404},
      {verttran_(ws::utm33 + "," + two + ",VTMETHOD[\"EGM96\"]"), 312},
      {"VERTTRAN[\"T\"]", 443},
  };
  for (const Case& c : refused) {
    pe_err_t err;
    EXPECT_EQ(pe_verttran_from_string_errext(c.text.c_str(), &err), nullptr) << c.text;
    EXPECT_EQ(err.number, c.error) << c.text;
  }
  // A PROJCS clause that cannot be read: without an error record the
  // transformation is made without horizontal CS.
  const std::string bad_pcs = "PROJCS[\"P\"," + ws::wgs84_gcs + ",UNIT[\"Meter\",1.0]]";
  const std::string text = verttran_(bad_pcs + "," + two + "," + offset_);
  pe_verttran_t* lenient = pe_verttran_from_string(text.c_str());
  ASSERT_NE(lenient, nullptr);
  EXPECT_EQ(pe_verttran_coordsys(lenient), nullptr);
  pe_verttran_del(lenient);
  pe_err_t err;
  EXPECT_EQ(pe_verttran_from_string_errext(text.c_str(), &err), nullptr);

  // A grid parameter lands in slot 15 with its file name.
  pe_verttran_t* grid = pe_verttran_from_string(
      verttran_(two + ",VTMETHOD[\"EGM96\"],PARAMETER[\"Dataset_egm96/ww15mgh.grd\",0]").c_str());
  ASSERT_NE(grid, nullptr);
  char name[PE_NAME_LEN];
  EXPECT_STREQ(pe_parameter_name(pe_verttran_parameters_ptr(grid)[15], name), "Dataset_egm96/ww15mgh.grd");
  pe_verttran_del(grid);
}

TEST(Pe_verttran, creation_kind_check) {
  pe_err_t err;
  pe_parameter_t* none[16] = {};
  pe_projcs_t* pcs = pe_projcs_from_string(ws::utm33.c_str());
  pe_vertcs_t* a = pe_vertcs_from_string(ws::egm96.c_str());
  pe_vertcs_t* b = pe_vertcs_from_string(ws::wgs84_height.c_str());
  pe_vtmethod_t* egm = pe_vtmethlist_vtmethod_from_name("EGM96", nullptr);
  EXPECT_EQ(pe_verttran_new_errext("T", pcs, a, b, egm, none, &err), nullptr);
  EXPECT_EQ(err.number, 312);
  EXPECT_STREQ(err.message, "T: projcs should be geogcs");
  EXPECT_EQ(pe_verttran_new_errext("T", a, a, b, egm, none, &err), nullptr);
  EXPECT_EQ(err.number, 338);
  EXPECT_EQ(pe_verttran_new_errext("T", nullptr, a, nullptr, egm, none, &err), nullptr);
  EXPECT_EQ(err.number, 342);
  EXPECT_EQ(pe_verttran_new_errext("T", nullptr, a, b, egm, none, &err), nullptr);
  EXPECT_EQ(err.number, 347);
  pe_parameter_t* grid[16] = {};
  grid[15] = pe_parameter_new("Dataset_ww15mgh", 0);
  pe_verttran_t* vt = pe_verttran_new_errext("T", nullptr, a, b, egm, grid, &err);
  ASSERT_NE(vt, nullptr) << err.message;
  pe_parameter_t* out[16];
  pe_verttran_parameters(nullptr, out);
  for (pe_parameter_t* p : out) EXPECT_EQ(p, nullptr);
  EXPECT_EQ(pe_verttran_usable(vt), 0);  // no such grid under the data home
  pe_verttran_del(vt);
  pe_projcs_del(pcs);
}

// Constants routine of the tests: counts its calls and answers `result_`.
int verttran_calls_ = 0;
int result_ = 1;
int unloads_ = 0;
std::string dataset_;
int interpolation_ = -9;
int fake_constants_(pe_constants_t*, const char* dataset, int interpolation, int, const pe_gcs_extent_t*) {
  ++verttran_calls_;
  dataset_ = dataset;
  interpolation_ = interpolation;
  return result_;
}
void fake_unload_(pe_constants_t*) { ++unloads_; }

pe_verttran_t* with_routines_(pe_vtm_const_rtn routine) {
  pe_verttran_t* vt =
      pe_verttran_from_string(verttran_(ws::egm96 + "," + ws::wgs84_height +
                                        ",VTMETHOD[\"Vertical_Offset\"],PARAMETER[\"Vertical_Offset\",0],"
                                        "PARAMETER[\"Interpolation_Type\",2.9],"
                                        "PARAMETER[\"Dataset_g2012a.bin\",0]")
                                  .c_str());
  pe_vtmethod_t* m = pe_verttran_vtmethod(vt);
  m->constfunc = routine;
  m->unloadfunc = fake_unload_;
  return vt;
}

TEST(Pe_verttran, constants_lifecycle) {
  pe_verttran_t* none = with_routines_(nullptr);
  pe_verttran_vtmethod(none)->unloadfunc = nullptr;
  EXPECT_EQ(pe_verttran_load_constants(none, 1), 1);
  EXPECT_EQ(pe_verttran_constants_status(none), PE_VERTTRAN_CONSTANTS_NOT_NEEDED);
  EXPECT_EQ(pe_verttran_load_constants(none, 1), 1);
  pe_verttran_del(none);

  verttran_calls_ = 0;
  result_ = -1;
  pe_verttran_t* vt = with_routines_(fake_constants_);
  EXPECT_EQ(pe_verttran_load_constants(vt, 0), 0);
  EXPECT_EQ(pe_verttran_constants_status(vt), -1);
  EXPECT_EQ(dataset_, "Dataset_g2012a.bin");
  EXPECT_EQ(interpolation_, 2);
  EXPECT_EQ(pe_verttran_load_constants(vt, 0), 0);
  EXPECT_EQ(verttran_calls_, 1);  // no new attempt
  unloads_ = 0;
  pe_verttran_unload_constants(vt);
  EXPECT_EQ(pe_verttran_constants_status(vt), 0);
  EXPECT_EQ(unloads_, 0);  // nothing loaded, nothing to release
  result_ = 1;
  EXPECT_EQ(pe_verttran_load_constants(vt, 1), 1);
  EXPECT_EQ(verttran_calls_, 2);
  EXPECT_EQ(pe_verttran_isconstloaded(vt), 1);
  pe_verttran_t* copy = pe_verttran_clone(vt);
  EXPECT_EQ(pe_verttran_constants_status(copy), 0);
  EXPECT_EQ(pe_verttran_constants(copy), nullptr);
  EXPECT_EQ(pe_verttran_eq(vt, copy), 1);
  unloads_ = 0;
  pe_verttran_del(vt);
  EXPECT_EQ(unloads_, 1);
  pe_verttran_del(copy);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
