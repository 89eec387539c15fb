/*
 * Tests the ADJHCS object, which joins a coordinate system, a method, an array of coefficients and
 * a unit. It is built from its parts in the first test and from text in the other two. Error
 * numbers are checked one by one, because they show which check refused the input and so fix the
 * order of the checks.
 */
#include "projection/objects/adjhcs.h"

#include <gtest/gtest.h>

#include <string>

#include "projection/errors/errors.h"
#include "projection/objects/angunit.h"
#include "projection/objects/array.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/htmethod.h"
#include "projection/objects/linunit.h"
#include "projection/objects/object.h"
#include "projection/objects/vertcs.h"
#include "tests/projection/objects/wkt_samples.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

namespace ws = Wkt_samples;

// The tail of an ADJHCS text, to be put after the coordinate system. It opens with a comma, and
// its last two brackets close the unit and the whole object.
const std::string body_ =
    ",HTMETHOD[\"Affine_Parametric\"],ARRAY[\"Coefficients\",6,1.0,0.0,10.0,0.0,1.0,20.0],UNIT[\"Meter\",1.0]]";

TEST(Pe_adjhcs, creation_checks_parts_in_order) {
  const double six[6] = {1, 0, 0, 0, 1, 0};
  pe_err_t err;
  pe_geogcs_t* gcs = pe_geogcs_from_string(ws::wgs84_gcs.c_str());
  pe_htmethod_t* method = pe_htmethod_new("Affine_Parametric", nullptr, nullptr);
  pe_array_t* array = pe_array_new("Coefficients", 6, six);
  pe_linunit_t* metre = pe_linunit_new("Meter", 1);
  pe_vertcs_t* vertical = pe_vertcs_from_string(ws::egm96.c_str());
  // The refused calls leave the parts with the caller: the same ones are passed again until a call
  // succeeds.
  EXPECT_EQ(pe_adjhcs_new_errext("A", nullptr, method, array, metre, &err), nullptr);
  EXPECT_EQ(err.number, 338);
  // Method and array are both missing here, so the number tells which of them is looked at first.
  EXPECT_EQ(pe_adjhcs_new_errext("A", gcs, nullptr, nullptr, metre, &err), nullptr);
  EXPECT_EQ(err.number, 325);  // the array is checked before the method
  // A vertical system is an object of the wrong kind for the unit, and is refused by its type.
  EXPECT_EQ(pe_adjhcs_new_errext("A", gcs, method, array, vertical, &err), nullptr);
  EXPECT_EQ(err.number, 324);
  pe_adjhcs_t* adj = pe_adjhcs_new_errext("A", gcs, method, array, metre, &err);
  ASSERT_NE(adj, nullptr);
  // The same pointer comes back, so the object keeps the system it was given and makes no copy.
  // From here on the four parts are freed along with adj, and the test must not delete them
  // itself.
  EXPECT_EQ(pe_adjhcs_coordsys(adj), gcs);
  pe_adjhcs_t* copy = pe_adjhcs_clone(adj);
  EXPECT_EQ(pe_adjhcs_eq(adj, copy), 1);
  // The clone has an array of its own, which is why both objects can be deleted one after the
  // other.
  EXPECT_NE(pe_adjhcs_array(copy), array);
  pe_adjhcs_del(adj);
  pe_adjhcs_del(copy);
  // Deleted here because no object ever took it over.
  pe_vertcs_del(vertical);
}

TEST(Pe_adjhcs, text_round_trip) {
  // The same tail is put after two different coordinate systems.
  for (const std::string& cs : {ws::wgs84_gcs, ws::utm33}) {
    const std::string text = "ADJHCS[\"Local\"," + cs + body_;
    pe_err_t err;
    pe_adjhcs_t* adj = pe_adjhcs_from_string_errext(text.c_str(), &err);
    ASSERT_NE(adj, nullptr) << err.message;
    EXPECT_EQ(pe_adjhcs_status(adj), PE_STATUS_STRING);
    char buf[PE_BUFFER_LEN];
    EXPECT_EQ(pe_adjhcs_to_string(adj, buf), text);
    // Read back through the general reader, which has to find the type from the keyword. The
    // result is an untyped pointer, so it is compared and freed with the pe_object functions.
    void* again = pe_object_from_string(buf);
    EXPECT_EQ(pe_object_eq(adj, again), 1);
    pe_object_del(again);
    pe_adjhcs_del(adj);
  }
}

TEST(Pe_adjhcs, reading_units_and_errors) {
  // Left open on purpose: each case adds its own unit and the closing bracket.
  const std::string head =
      "ADJHCS[\"Local\"," + ws::wgs84_gcs + ",HTMETHOD[\"Affine_Parametric\"],ARRAY[\"Coefficients\",6,1,0,0,0,1,0]";
  pe_err_t err;
  // The second pass gives no error record, and reading has to work without one.
  for (pe_err_t* record : {&err, static_cast<pe_err_t*>(nullptr)}) {
    pe_adjhcs_t* adj = pe_adjhcs_from_string_errext((head + ",LINUNIT[\"Foot\",0.3048]]").c_str(), record);
    ASSERT_NE(adj, nullptr);
    EXPECT_TRUE(pe_linunit_p(pe_adjhcs_unit(adj)));
    pe_adjhcs_del(adj);
  }
  // The unit may be an angle as well as a length, and the object keeps the kind it was given.
  pe_adjhcs_t* angular = pe_adjhcs_from_string((head + ",ANGUNIT[\"Degree\",0.0174532925199433]]").c_str());
  ASSERT_NE(angular, nullptr);
  EXPECT_TRUE(pe_angunit_p(pe_adjhcs_unit(angular)));
  pe_adjhcs_del(angular);
  // An AUTHORITY clause of the object itself is ignored.
  pe_adjhcs_t* plain = pe_adjhcs_from_string((head + ",UNIT[\"Meter\",1],AUTHORITY[\"EPSG\",1234]]").c_str());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(pe_object_authority(plain), nullptr);
  pe_adjhcs_del(plain);

  // In order: two units, no unit, neither method nor array, two coordinate systems, no coordinate
  // system, and blank text.
  struct Case {
    std::string text;
    int error;
  } refused[] = {
      {head + ",ANGUNIT[\"Degree\",0.0174532925199433],LINUNIT[\"Meter\",1]]", 416},
      {head + "]", 446},
      {"ADJHCS[\"Local\"," + ws::wgs84_gcs + ",UNIT[\"Meter\",1]]", 436},
      {"ADJHCS[\"Local\"," + ws::wgs84_gcs + "," + ws::wgs84_gcs + body_, 404},
      {"ADJHCS[\"Local\"" + body_, 429},
      {"   ", 456},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(pe_adjhcs_from_string_errext(c.text.c_str(), &err), nullptr) << c.text;
    EXPECT_EQ(err.number, c.error) << c.text;
  }
  // The record still holds the last refusal, the blank text. It names the function that found the
  // error, not the one called here.
  EXPECT_STREQ(err.function, "pe_adjhcs_from_string_auth_errext");
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
