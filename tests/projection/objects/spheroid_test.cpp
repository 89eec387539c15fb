/*
 * Checks that spheroids survive reading, writing and comparison, and that bad axes and flattenings
 * are refused with their own numbers. Text carries the inverse flattening while the object and the
 * constructor use the flattening itself, so most cases here turn on that conversion.
 */
#include "projection/objects/spheroid.h"

#include <gtest/gtest.h>

#include <string>

#include "projection/errors/errors.h"
#include "projection/text/wkt.h"

namespace {

using namespace Kaldo_pelltide::Projection;

// The writer returns the buffer it was given. Returning a std::string copies the text before the
// local buffer goes away.
std::string spheroid_write(pe_spheroid_t* s) {
  char buf[PE_BUFFER_LEN];
  EXPECT_EQ(pe_spheroid_to_string(s, buf), buf);
  return buf;
}

TEST(Pe_spheroid, reads_snaps_and_writes) {
  struct Case {
    const char* text;
    double axis, flattening;
    const char* written;
  };
  // An inverse flattening of 0 means a sphere and is not divided by. 1e12 would give a flattening
  // of 1e-12, which snaps to 0 and is therefore written back as 0.0.
  const Case cases[] = {
      {"SPHEROID[\"WGS_1984\",6378137.0,298.257223563]", 6378137.0, 0.0033528106647474805,
       "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]"},
      {"ELLIPSOID[\"GRS_1980\",6378137,298.257222101]", 6378137.0, 0.003352810681182319,
       "SPHEROID[\"GRS_1980\",6378137.0,298.257222101]"},
      {"SPHEROID[\"Sphere\",6371000,0]", 6371000.0, 0.0, "SPHEROID[\"Sphere\",6371000.0,0.0]"},
      {"SPHEROID[\"X\",6371000,1e12]", 6371000.0, 0.0, "SPHEROID[\"X\",6371000.0,0.0]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    pe_spheroid_t* s = pe_spheroid_from_string(c.text);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(pe_spheroid_axis(s), c.axis);
    EXPECT_EQ(pe_spheroid_flattening(s), c.flattening);
    EXPECT_EQ(spheroid_write(s), c.written);
    pe_spheroid_del(s);
  }
}

TEST(Pe_spheroid, malformed_text_and_bad_values) {
  struct Case {
    const char* text;
    int number;
  };
  // An inverse of 0.5 would mean a flattening of 2, hence 421. A bracketed value in place of a
  // number gets 451 for the axis and 452 for the flattening.
  const Case cases[] = {
      {"SPHEROID[\"X\",6378137,0.5]", 421}, {"SPHEROID[\"X\",0,300]", 420},   {"SPHEROID[\"X\",6378137]", 459},
      {"SPHEROID[\"X\",[1],300]", 451},     {"SPHEROID[\"X\",1,[300]]", 452}, {"DATUM[\"X\"]", 466},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    pe_err_t err;
    EXPECT_EQ(pe_spheroid_from_string_errext(c.text, &err), nullptr);
    EXPECT_EQ(err.number, c.number);
  }
  pe_err_t err;
  // The constructor takes the flattening directly, and 1.0 is still accepted.
  pe_spheroid_t* s = pe_spheroid_new_errext("X", 6378137, 1.0, &err);
  EXPECT_NE(s, nullptr);
  pe_spheroid_del(s);
  EXPECT_EQ(pe_spheroid_new_errext("X", 6378137, -0.001, &err), nullptr);
  EXPECT_EQ(err.number, 303);
  EXPECT_EQ(pe_spheroid_new_errext("X", -1, 0.001, &err), nullptr);
  EXPECT_EQ(err.number, 302);
}

TEST(Pe_spheroid, equality_and_derived_values) {
  pe_spheroid_t* a = pe_spheroid_new("Clarke_1866", 6378206.4, 1 / 294.9786982);
  // Differs from the first in case, in a space for the underscore, and by about 1e-17 in
  // flattening, which equality tolerates. The next pair differs by about 1e-7, which it does not.
  pe_spheroid_t* b = pe_spheroid_new("clarke 1866", 6378206.4, 1 / 294.978698200001);
  pe_spheroid_t* c = pe_spheroid_new("Clarke_1866", 6378206.4, 1 / 294.97);
  pe_spheroid_t* d = pe_spheroid_new("Clarke_1866", 6378206.4, 1 / 294.98);
  EXPECT_EQ(pe_spheroid_eq(a, b), 1);
  EXPECT_EQ(pe_spheroid_eq(c, d), 0);
  EXPECT_DOUBLE_EQ(pe_spheroid_esquared(a), (2 - 1 / 294.9786982) / 294.9786982);
  EXPECT_DOUBLE_EQ(pe_spheroid_semiminor_axis(a), 6378206.4 * (1 - 1 / 294.9786982));
  // A null spheroid answers as a unit sphere: axis 1 and flattening 0, hence semiminor axis 1 and
  // eccentricity squared 0.
  EXPECT_EQ(pe_spheroid_axis(nullptr), 1.0);
  EXPECT_EQ(pe_spheroid_semiminor_axis(nullptr), 1.0);
  EXPECT_EQ(pe_spheroid_flattening(nullptr), 0.0);
  EXPECT_EQ(pe_spheroid_esquared(nullptr), 0.0);
  for (pe_spheroid_t* s : {a, b, c, d}) pe_spheroid_del(s);
}

}  // namespace
