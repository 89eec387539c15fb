/*
 * Checks vertical coordinate systems from text to object and back, their change of unit, and the
 * handles that hold either a horizontal or a vertical datum. Reading is tested both on well-formed
 * texts, which must be written back character for character, and on texts refused with a specific
 * number. The last test compares results with text produced by the peer library for the same
 * codes. Parameters sit in fixed slots, vertical shift first and direction second, and the tests
 * index them directly.
 */
#include "projection/objects/vertcs.h"

#include <gtest/gtest.h>

#include <string>

#include "projection/errors/errors.h"
#include "projection/objects/authority.h"
#include "projection/objects/datum.h"
#include "projection/objects/linunit.h"
#include "projection/objects/object.h"
#include "projection/objects/parameter.h"
#include "tests/projection/objects/wkt_samples.h"
#include "tests/support/peer_projection.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using Test_support::Peer_projection;

namespace ws = Wkt_samples;

TEST(Pe_vertcs, text_round_trip_and_model) {
  const std::string texts[] = {ws::egm96, ws::wgs84_height,
                               "VERTCS[\"NAVD_1988_Foot\",VDATUM[\"North_American_Vertical_Datum_1988\"],"
                               "UNIT[\"Foot_US\",0.3048006096012192]]"};
  // Runs parallel to texts, so the two arrays must be extended together.
  const int models[] = {1, 2, 1};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(texts[i]);
    pe_err_t err;
    pe_vertcs_t* v = pe_vertcs_from_string_errext(texts[i].c_str(), &err);
    ASSERT_NE(v, nullptr) << err.message;
    EXPECT_EQ(err.severity, 0);  // the missing-parameter warnings do not stay
    EXPECT_EQ(pe_vertcs_model(v), models[i]);
    char buf[PE_BUFFER_LEN];
    EXPECT_EQ(pe_vertcs_to_string(v, buf), texts[i]);
    // The general reader must recognise the kind of object from the text alone. Its result is an
    // untyped pointer and is released through pe_object_del.
    void* again = pe_object_from_string(buf);
    EXPECT_EQ(pe_object_eq(v, again), 1);
    pe_object_del(again);
    pe_vertcs_del(v);
  }
  EXPECT_EQ(pe_vertcs_model(nullptr), -1);
}

TEST(Pe_vertcs, reading_errors) {
  // The numbers tell the causes apart: 424 for a parameter that does not belong here, 408 for a
  // second datum of either kind, 437 for no datum, 438 for no unit, and 411 for a repeated
  // parameter.
  struct Case {
    std::string text;
    int error;
  } refused[] = {
      {"VERTCS[\"V\",VDATUM[\"A\"],PARAMETER[\"Scale_Factor\",1.0],UNIT[\"Meter\",1.0]]", 424},
      {"VERTCS[\"V\",VDATUM[\"A\"],VDATUM[\"B\"],UNIT[\"Meter\",1.0]]", 408},
      {"VERTCS[\"V\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],VDATUM[\"B\"],"
       "UNIT[\"Meter\",1.0]]",
       408},
      {"VERTCS[\"V\",UNIT[\"Meter\",1.0]]", 437},
      {"VERTCS[\"V\",VDATUM[\"A\"]]", 438},
      {"VERTCS[\"V\",VDATUM[\"A\"],PARAMETER[\"Direction\",1],PARAMETER[\"Direction\",-1],UNIT[\"Meter\",1]]", 411},
  };
  for (const Case& c : refused) {
    pe_err_t err;
    EXPECT_EQ(pe_vertcs_from_string_errext(c.text.c_str(), &err), nullptr) << c.text;
    EXPECT_EQ(err.number, c.error) << c.text;
  }
  // VERT_DATUM is read as a vertical datum, inside and on its own.
  pe_vertcs_t* v = pe_vertcs_from_string("VERTCS[\"V\",VERT_DATUM[\"A\"],UNIT[\"Meter\",1.0]]");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(pe_vertcs_model(v), 1);
  pe_vertcs_del(v);
  pe_vdatum_t* vd = pe_vdatum_from_string("VERT_DATUM[\"A\"]");
  ASSERT_NE(vd, nullptr);
  pe_vdatum_del(vd);
}

TEST(Pe_vertcs, another_unit) {
  pe_vertcs_t* v = pe_vertcs_from_string(
      "VERTCS[\"V\",VDATUM[\"A\"],PARAMETER[\"Vertical_Shift\",10.0],PARAMETER[\"Direction\",-1.0],"
      "UNIT[\"Meter\",1.0]]");
  ASSERT_NE(v, nullptr);
  // Gives the system a code, so the checks below can tell whether a change of unit keeps or drops
  // it.
  pe_vertcs_code_set(v, 5703, 0, "EPSG", "");
  pe_linunit_t* foot = pe_linunit_new("Foot", 0.3048);
  pe_vertcs_t* feet = pe_vertcs_clone_alterunits(v, foot);
  pe_parameter_t** p = pe_vertcs_parameters_ptr(feet);
  // The shift is a length and is converted: 10 metres become 10 / 0.3048, about 32.81 feet. The
  // direction is only a sign and stays -1.
  EXPECT_NEAR(pe_parameter_value(p[0]), 10 / 0.3048, 1e-12);
  EXPECT_EQ(pe_parameter_value(p[1]), -1.0);
  // In feet it is no longer the system that code 5703 names, so the code is dropped.
  EXPECT_EQ(pe_vertcs_code(feet), -1);
  // In double arithmetic 1 + 1e-16 rounds to exactly 1, so this unit differs from the metre by
  // name only.
  pe_linunit_t* almost = pe_linunit_new("Metre", 1 + 1e-16);
  pe_vertcs_t* same = pe_vertcs_clone_alterunits(v, almost);
  EXPECT_EQ(pe_vertcs_code(same), 5703);  // a plain copy
  // The units passed in still belong to the caller, so they are deleted separately from the
  // systems.
  for (pe_vertcs_t* x : {v, feet, same}) pe_vertcs_del(x);
  pe_linunit_del(foot);
  pe_linunit_del(almost);
}

TEST(Pe_vertcs, creation_and_datum_handles) {
  pe_err_t err;
  pe_parameter_t* none[16] = {};
  pe_linunit_t* metre = pe_linunit_new("Meter", 1);
  EXPECT_EQ(pe_vertcs_new_errext("V", nullptr, none, metre, &err), nullptr);
  EXPECT_EQ(err.number, 337);
  pe_linunit_del(metre);
  // An empty name is reported as 321 but the object is still made, so a nonzero number alone does
  // not mean failure; the returned pointer decides.
  pe_vdatum_t* vd = pe_vdatum_new_errext("", &err);
  ASSERT_NE(vd, nullptr);
  EXPECT_EQ(err.number, 321);
  // Both the parameter array and the unit are null, and the missing array is the one reported.
  EXPECT_EQ(pe_vertcs_new_errext("V", vd, nullptr, nullptr, &err), nullptr);
  EXPECT_EQ(err.number, 330);
  pe_vdatum_del(vd);

  // The handle is untyped, so pe_hvdatum_type is how a caller learns which kind of datum it holds.
  void* h = pe_hvdatum_from_string("VDATUM[\"EGM96_Geoid\"]");
  EXPECT_EQ(pe_hvdatum_type(h), PE_TYPE_VDATUM);
  void* d = pe_hvdatum_from_string("DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]]");
  EXPECT_EQ(pe_hvdatum_type(d), PE_TYPE_DATUM);
  // A name holding "vdatum" sends the text to the vertical datum reader.
  EXPECT_EQ(pe_hvdatum_from_string_errext("DATUM[\"My_VDatum\",SPHEROID[\"S\",1,0]]", &err), nullptr);
  EXPECT_EQ(err.number, 466);
  EXPECT_EQ(pe_hvdatum_eq(h, d), 0);
  EXPECT_EQ(pe_hvdatum_code(nullptr), -1);
  // Starts non-empty so that the check below proves the failed write cleared the buffer.
  char buf[8] = "x";
  EXPECT_EQ(pe_hvdatum_to_string_len(nullptr, 0, sizeof buf, buf), -1);
  EXPECT_STREQ(buf, "");
  pe_hvdatum_del(h);
  pe_hvdatum_del(d);
}

// The peer library writes these vertical systems in this engine's form: the
// same elements in the same order with the same numbers, so its text reads
// and writes back unchanged. Its other dialect (VERT_CS, VERT_DATUM with a
// datum type, AXIS) reads as the same system.
TEST(Pe_vertcs, the_peer_librarys_texts) {
  for (const char* code : {"EPSG:5703", "EPSG:8228", "EPSG:6360"}) {
    SCOPED_TRACE(code);
    // Both texts describe the same code, once in each dialect, so the two objects read from them
    // can be compared with each other.
    const std::string esri = Peer_projection(code).wkt(PJ_WKT1_ESRI);
    const std::string gdal = Peer_projection(code).wkt(PJ_WKT1_GDAL);
    ASSERT_FALSE(esri.empty());
    ASSERT_FALSE(gdal.empty());
    pe_err_t err;
    pe_vertcs_t* v = pe_vertcs_from_string_errext(esri.c_str(), &err);
    ASSERT_NE(v, nullptr) << err.message;
    char buf[PE_BUFFER_LEN];
    EXPECT_EQ(pe_vertcs_to_string(v, buf), esri);
    pe_vertcs_t* g = pe_vertcs_from_string_errext(gdal.c_str(), &err);
    ASSERT_NE(g, nullptr) << err.message;
    EXPECT_EQ(pe_vertcs_model(g), pe_vertcs_model(v));
    EXPECT_EQ(pe_linunit_factor(pe_vertcs_unit(g)), pe_linunit_factor(pe_vertcs_unit(v)));
    // Adding 5 skips the prefix, so "EPSG:5703" yields 5703.
    EXPECT_EQ(pe_authority_authcode(pe_vertcs_authority(g)), std::stoi(code + 5));
    // Its vertical parameters are missing there and read as absent; both
    // stand at their defaults in the first dialect.
    pe_parameter_t* const* p = pe_vertcs_parameters_ptr(v);
    EXPECT_EQ(pe_parameter_value(p[0]), 0.0);
    EXPECT_EQ(pe_parameter_value(p[1]), 1.0);
    // An absent parameter leaves its slot null instead of holding a default, so code walking this
    // array must test each entry before reading its value.
    EXPECT_EQ(pe_vertcs_parameters_ptr(g)[0], nullptr);
    pe_vertcs_del(v);
    pe_vertcs_del(g);
  }
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
