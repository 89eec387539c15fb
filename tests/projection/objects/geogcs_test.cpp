/*
 * Tests geographic coordinate systems from text to object and back, along with the ownership of
 * their parts. Reading builds a datum with its spheroid, a prime meridian and an angular unit, and
 * may correct the name on the way. Writing is steered by option flags and a buffer size. Malformed
 * input is matched to its exact error, and the later tests show which differences equality
 * overlooks and when a code survives a change of unit.
 */
#include "projection/objects/geogcs.h"

#include <gtest/gtest.h>

#include <string>

#include "projection/errors/errors.h"
#include "projection/objects/angunit.h"
#include "projection/objects/authority.h"
#include "projection/objects/datum.h"
#include "projection/objects/primem.h"
#include "projection/objects/spheroid.h"
#include "projection/text/wkt.h"
#include "tests/support/wgs84.h"

namespace {

using Kaldo_pelltide::Test_support::wgs84_gcs;
using namespace Kaldo_pelltide::Projection;

// A full-size buffer is used, so a nonzero result here means a real failure and not a lack of
// room.
std::string geogcs_write(pe_geogcs_t* gcs, int options = 0, const char* auth = nullptr) {
  char buf[PE_BUFFER_LEN];
  EXPECT_EQ(pe_geogcs_to_string_auth_len(gcs, auth, options, PE_BUFFER_LEN, buf), 0);
  return buf;
}

// Geographic systems read from text write back to the same text.
TEST(Pe_geogcs, text_round_trip) {
  // These samples are already in the written form, for example 6371000.0 rather than 6371000,
  // because the comparison is character by character. They include a sphere with inverse
  // flattening 0.0, a meridian other than Greenwich, and units in radians and grads.
  const char* texts[] = {
      wgs84_gcs.c_str(),
      "GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\",SPHEROID[\"GRS_1980\","
      "6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]",
      "GEOGCS[\"GCS_Sphere\",DATUM[\"D_Sphere\",SPHEROID[\"Sphere\",6371000.0,0.0]],"
      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Radian\",1.0]]",
      "GEOGCS[\"GCS_NTF_Paris\",DATUM[\"D_NTF\",SPHEROID[\"Clarke_1880_IGN\",6378249.2,"
      "293.4660212936269]],PRIMEM[\"Paris\",2.33722917],UNIT[\"Grad\",0.01570796326794897]]",
      "GEOGCS[\"GCS_Mars_2000\",DATUM[\"D_Mars_2000\",SPHEROID[\"Mars_2000_IAU_IAG\",3396190.0,"
      "169.8944472236118]],PRIMEM[\"Reference_Meridian\",0.0],UNIT[\"Degree\",0.0174532925199433]]",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    pe_err_t err;
    pe_geogcs_t* gcs = pe_geogcs_from_string_errext(text, &err);
    ASSERT_NE(gcs, nullptr) << err.number << " " << err.message;
    // A severity of 0 shows that reading raised no warning either.
    EXPECT_EQ(err.severity, 0);
    EXPECT_EQ(pe_geogcs_status(gcs), PE_STATUS_STRING);
    EXPECT_EQ(geogcs_write(gcs), text);
    pe_geogcs_t* copy = pe_geogcs_clone(gcs);
    EXPECT_EQ(pe_geogcs_eq(gcs, copy), 1);
    // Equality overlooks a "GCS_" prefix, so the copy's text is compared as well.
    EXPECT_EQ(geogcs_write(copy), text);
    pe_geogcs_del(copy);
    pe_geogcs_del(gcs);
  }
}

// Outside input that is malformed, truncated, unbalanced or oversized fails
// with its error and leaves nothing allocated.
TEST(Pe_geogcs, malformed_text_fails_with_its_error) {
  // These pieces are valid by themselves, so an error comes from how a case combines or omits
  // them.
  const std::string datum = "DATUM[\"D\",SPHEROID[\"S\",6378137,298.3]]";
  const std::string primem = "PRIMEM[\"Greenwich\",0]";
  const std::string unit = "UNIT[\"Degree\",0.0174532925199433]";
  struct Case {
    std::string text;
    int number;
    const char* message;
  };
  // Messages name the object that lacks or repeats a part: the missing spheroid is reported for D,
  // not for G. An unknown clause such as FOO[1] raises no error of its own, so the missing datum
  // is what gets reported. Cutting at 38 characters ends inside the datum's name and leaves a
  // quote open.
  const Case cases[] = {
      {"GEOGCS[\"G\"," + datum + "]", 440, "Missing prime meridian in WKT string: G"},
      {"GEOGCS[\"G\",DATUM[\"D\"]]", 442, "Missing spheroid in WKT string: D"},
      {"GEOGCS[\"G\",FOO[1]]", 431, "Missing datum in WKT string: G"},
      {"GEOGCS[\"G\"," + datum + "," + datum + "," + primem + "," + unit + "]", 405,
       "Duplicate datum in WKT string: G"},
      {"GEOGCS[\"G\"," + datum + "," + primem + "," + primem + "," + unit + "]", 412,
       "Duplicate prime meridian in WKT string: G"},
      {"GEOGCS[\"G\"," + datum + "," + primem + "," + unit + "," + unit + "]", 401,
       "Duplicate angular unit in WKT string: G"},
      {"GEOGCS[\"G\"," + datum + "," + primem + ",UNIT[\"Degree\",0]]", 422, "Degree: 0.000000"},
      {wgs84_gcs.substr(0, 38), 469, "Unbalanced quotes in WKT string"},
      {"GEOGCS[]", 459, "Insufficient tokens in WKT string"},
      {"GEOGCS[\"G\"," + std::string(3100, 'x') + "]", 467, "WKT string length exceeds max characters: 3071"},
      {"GEOGCS[\"G\"" +
           [] {
             std::string many;
             // This makes more than 256 tokens in only about 600 characters, so the token limit is
             // reached without touching the length limit of 3071.
             for (int i = 0; i < 300; ++i) many += ",1";
             return many;
           }() +
           "]",
       468, "Token count in WKT string exceeds 256: 256"},
      {"   ", 456, "Null WKT string"},
      {"PRIMEM[\"Greenwich\",0]", 466, "Object type keyword not found in WKT string: geogcs"},
  };
  for (const Case& c : cases) {
    // The trace is shortened because one case is over 3000 characters long.
    SCOPED_TRACE(c.text.substr(0, 120));
    pe_err_t err;
    EXPECT_EQ(pe_geogcs_from_string_errext(c.text.c_str(), &err), nullptr);
    EXPECT_EQ(err.number, c.number);
    EXPECT_STREQ(err.message, c.message);
    // The variant without an error record must refuse the same text.
    EXPECT_EQ(pe_geogcs_from_string(c.text.c_str()), nullptr);
  }
  // Without PRIMEM and UNIT: 440 is the first of the missing parts reported.
  pe_err_t err;
  EXPECT_EQ(pe_geogcs_from_string_errext(("GEOGCS[\"G\"," + datum + "]").c_str(), &err), nullptr);
  EXPECT_EQ(err.number, 440);
}

TEST(Pe_geogcs, parts_are_checked_and_owned) {
  pe_err_t err;
  pe_datum_t* datum = pe_datum_new("D_X", pe_spheroid_new("S", 6378137, 0.003));
  pe_primem_t* primem = pe_primem_new("Greenwich", 0);
  pe_angunit_t* degree = pe_angunit_new("Degree", 0.017453292519943295);
  // A spheroid in place of the angular unit: 322, and nothing taken over.
  auto* wrong = reinterpret_cast<pe_angunit_t*>(pe_datum_spheroid(datum));
  EXPECT_EQ(pe_geogcs_new_errext("G", datum, primem, wrong, &err), nullptr);
  EXPECT_EQ(err.number, 322);
  // A refused call leaves its arguments with the caller. That is why the same datum, meridian and
  // unit can be passed again here and finally handed over in the call that succeeds.
  EXPECT_EQ(pe_geogcs_new_errext("G", nullptr, primem, degree, &err), nullptr);
  EXPECT_EQ(err.number, 334);
  EXPECT_EQ(pe_geogcs_new_errext("G", datum, nullptr, degree, &err), nullptr);
  EXPECT_EQ(err.number, 329);
  pe_geogcs_t* gcs = pe_geogcs_new_errext("GCS_X", datum, primem, degree, &err);
  ASSERT_NE(gcs, nullptr);
  // The system holds the very object it was given, not a copy, so the datum must not be deleted
  // separately from here on.
  EXPECT_EQ(pe_geogcs_datum(gcs), datum);
  EXPECT_EQ(pe_geogcs_code(gcs), -1);
  EXPECT_EQ(pe_geogcs_dbid(gcs), 0);
  EXPECT_EQ(pe_geogcs_status(gcs), PE_STATUS_NEW);
  // There is no authority while the code is -1. Once a code is set, the authority object is made
  // from it on request.
  EXPECT_EQ(pe_geogcs_authority(gcs), nullptr);
  pe_geogcs_code_set(gcs, 4326, 1, "EPSG", "8.1");
  pe_authority_t* a = pe_geogcs_authority(gcs);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(pe_geogcs_authority(gcs), a);  // made once, then kept
  char buf[PE_NAME_LEN];
  EXPECT_STREQ(pe_authority_version(a, buf), "8.1");

  pe_angunit_t* grad = pe_angunit_new("Grad", 0.015707963267948967);
  // Changing the unit changes the definition, so the clone loses the code 4326 and its authority.
  // The clone has its own copy of the unit, which is why grad is still deleted by the test at the
  // end.
  pe_geogcs_t* in_grad = pe_geogcs_clone_alterunits(gcs, grad);
  EXPECT_EQ(pe_geogcs_code(in_grad), -1);
  EXPECT_EQ(pe_geogcs_authority(in_grad), nullptr);
  EXPECT_EQ(pe_angunit_factor(pe_geogcs_unit(in_grad)), 0.015707963267948967);
  // A null unit means no change, so the code is kept and the clone equals its source.
  pe_geogcs_t* same = pe_geogcs_clone_alterunits(gcs, nullptr);
  EXPECT_EQ(pe_geogcs_code(same), 4326);
  EXPECT_EQ(pe_geogcs_eq(same, gcs), 1);
  EXPECT_EQ(pe_geogcs_eq(in_grad, gcs), 0);
  for (pe_geogcs_t* g : {gcs, in_grad, same}) pe_geogcs_del(g);
  pe_angunit_del(grad);
}

// Authority clauses on the top object only, or on every part that has one;
// the whole text or an empty buffer and the needed length.
TEST(Pe_geogcs, authority_options_and_buffer_rule) {
  const std::string with_authorities =
      "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563,"
      "AUTHORITY[\"EPSG\",7030]],AUTHORITY[\"EPSG\",6326]],PRIMEM[\"Greenwich\",0.0,"
      "AUTHORITY[\"EPSG\",8901]],UNIT[\"Degree\",0.0174532925199433,AUTHORITY[\"EPSG\",9122]],"
      "AUTHORITY[\"EPSG\",4326]]";
  pe_geogcs_t* gcs = pe_geogcs_from_string(with_authorities.c_str());
  ASSERT_NE(gcs, nullptr);
  // Each part keeps the code from its own clause, as 7030 for the spheroid and 6326 for the datum,
  // so the full input comes back.
  EXPECT_EQ(geogcs_write(gcs, PE_WKTOPT_AUTH_ALL), with_authorities);
  EXPECT_EQ(geogcs_write(gcs, PE_WKTOPT_AUTH_TOP),
            std::string(wgs84_gcs).insert(wgs84_gcs.size() - 1, ",AUTHORITY[\"EPSG\",4326]"));
  // Without options no clause is written, although the object still holds all of them.
  EXPECT_EQ(geogcs_write(gcs), wgs84_gcs);

  // The length leaves out the terminator, so length + 1 is the smallest size that fits. One byte
  // less returns the needed length and leaves an empty string, never a partial text.
  const int length = static_cast<int>(wgs84_gcs.size());
  char buf[PE_BUFFER_LEN];
  EXPECT_EQ(pe_geogcs_to_string_len(gcs, 0, length + 1, buf), 0);
  EXPECT_STREQ(buf, wgs84_gcs.c_str());
  EXPECT_EQ(pe_geogcs_to_string_len(gcs, 0, length, buf), length);
  EXPECT_STREQ(buf, "");
  // A size of -1 is accepted and gives the whole text.
  EXPECT_EQ(pe_geogcs_to_string_len(gcs, 0, -1, buf), 0);
  EXPECT_STREQ(buf, wgs84_gcs.c_str());
  EXPECT_EQ(pe_geogcs_to_string_len(gcs, 0, 20, nullptr), -1);
  pe_geogcs_del(gcs);
}

TEST(Pe_geogcs, names_options_and_corrections) {
  pe_geogcs_t* gcs = pe_geogcs_from_string(wgs84_gcs.c_str());
  // The text read above has no authority clause, so the clause written next comes from this code
  // and name alone.
  pe_geogcs_code_set(gcs, 4326, 0, "EPSG", nullptr);
  char buf[PE_BUFFER_LEN];
  pe_geogcs_to_string_len(gcs, PE_WKTOPT_AUTH_TOP, PE_BUFFER_LEN, buf);
  EXPECT_EQ(std::string(buf), std::string(wgs84_gcs).insert(wgs84_gcs.size() - 1, ",AUTHORITY[\"EPSG\",4326]"));
  // A GEOGCS embedded in another text is found; its name compares without "GCS_".
  const std::string embedded = std::string("PROJCS[\"P\",") + wgs84_gcs + ",PROJECTION[\"X\"]]";
  pe_geogcs_t* inner = pe_geogcs_from_string(embedded.c_str());
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(pe_geogcs_eq(gcs, inner), 1);
  pe_geogcs_del(inner);
  // Only an exact "GCS_" prefix is ignored by the comparison.
  auto renamed = [](const char* name) {
    std::string text = wgs84_gcs;
    // Skips the 8 characters of GEOGCS[" and replaces the 12 of GCS_WGS_1984. The new name may
    // have another length.
    text.replace(8, 12, name);
    return pe_geogcs_from_string(text.c_str());
  };
  pe_geogcs_t* bare = renamed("WGS_1984");
  pe_geogcs_t* lower = renamed("gcs_WGS_1984");
  EXPECT_EQ(pe_geogcs_eq(gcs, bare), 1);
  // The lowercase "gcs_" stays part of the name, so this compares gcs_WGS_1984 with WGS_1984.
  EXPECT_EQ(pe_geogcs_eq(lower, bare), 0);

  const char* carthage =
      "GEOGCS[\"GCS_Carthage\",DATUM[\"D_Carthage\",SPHEROID[\"Clarke_1880_IGN\",6378249.2,"
      "293.4660212936269]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Grad\",0.01570796326794897]]";
  // A superseded spelling is read as the engine name and not kept.
  std::string kasai = wgs84_gcs;
  kasai.replace(8, 12, "GCS_Kasai_1955");
  pe_geogcs_t* renamed_system = pe_geogcs_from_string(kasai.c_str());
  EXPECT_STREQ(pe_geogcs_name(renamed_system, buf), "GCS_Kasai_1953");
  EXPECT_STREQ(pe_geogcs_orig_name(renamed_system, buf), "");
  pe_geogcs_del(renamed_system);

  pe_geogcs_t* corrected = pe_geogcs_from_string(carthage);
  // Here the unit decides the name: Carthage with a unit of grads gets the suffix "_Grad" on
  // reading.
  EXPECT_STREQ(pe_geogcs_name(corrected, buf), "GCS_Carthage_Grad");
  pe_geogcs_del(corrected);
  pe_geogcs_del(bare);
  pe_geogcs_del(lower);
  pe_geogcs_del(gcs);
}

}  // namespace
