/*
 * Checks prime meridians: reading and writing their text, the longitude range, equality, the
 * guards against objects of another type, and authority-specific names. Most tests read a meridian
 * from text, look at its parts and write it again through primem_write. Each meridian made is
 * freed by its test, and failing reads are checked through the pe_err_t number.
 */
#include "projection/objects/primem.h"

#include <gtest/gtest.h>

#include <string>

#include "projection/errors/errors.h"
#include "projection/objects/authority.h"
#include "projection/objects/spheroid.h"
#include "projection/text/wkt.h"

namespace {

using namespace Kaldo_pelltide::Projection;

// Writes with a full-size buffer, where 0 means that the text fitted. Returning std::string copies
// the text out before the local buffer goes away.
std::string primem_write(pe_primem_t* p, int options) {
  char buf[PE_BUFFER_LEN];
  EXPECT_EQ(pe_primem_to_string_len(p, options, PE_BUFFER_LEN, buf), 0);
  return buf;
}

TEST(Pe_primem, text_round_trip_and_authority) {
  pe_primem_t* greenwich = pe_primem_from_string("PRIMEM[\"Greenwich\",0.0]");
  ASSERT_NE(greenwich, nullptr);
  EXPECT_EQ(pe_primem_status(greenwich), PE_STATUS_STRING);
  EXPECT_EQ(pe_primem_authority(greenwich), nullptr);
  EXPECT_EQ(primem_write(greenwich, 0), "PRIMEM[\"Greenwich\",0.0]");

  // Serves as input and as expected output: with PE_WKTOPT_AUTH_ALL the text must come back whole,
  // and without options it comes back minus the authority.
  const char* paris_text = "PRIMEM[\"Paris\",2.33722917,AUTHORITY[\"EPSG\",8903]]";
  pe_primem_t* paris = pe_primem_from_string(paris_text);
  ASSERT_NE(paris, nullptr);
  EXPECT_DOUBLE_EQ(pe_primem_longitude(paris), 2.33722917);
  pe_authority_t* a = pe_primem_authority(paris);
  char buf[PE_NAME_LEN];
  EXPECT_STREQ(pe_authority_name(a, buf), "EPSG");
  EXPECT_EQ(pe_authority_authcode(a), 8903);
  // The clause holds a name and a number but no version, so the version is supplied by the
  // library. It does not appear when the text is written again.
  EXPECT_STREQ(pe_authority_version(a, buf), "8.2.6");
  EXPECT_EQ(primem_write(paris, PE_WKTOPT_AUTH_ALL), paris_text);
  EXPECT_EQ(primem_write(paris, 0), "PRIMEM[\"Paris\",2.33722917]");
  pe_primem_del(greenwich);
  pe_primem_del(paris);
}

TEST(Pe_primem, range_and_malformed_text) {
  // Both ends of the range are allowed; the smallest step tested beyond 180 is refused below.
  for (double lon : {180.0, -180.0}) {
    pe_primem_t* p = pe_primem_new("Edge", lon);
    EXPECT_NE(p, nullptr);
    pe_primem_del(p);
  }
  pe_err_t err;
  EXPECT_EQ(pe_primem_new_errext("X", 180.000001, &err), nullptr);
  // The same longitude gives 301 when passed as an argument but 419 when read from text, so the
  // number tells where it came from.
  EXPECT_EQ(err.number, 301);
  EXPECT_STREQ(err.message, "X: 180.000001");

  struct Case {
    const char* text;
    int number;
  };
  const Case cases[] = {
      {"PRIMEM[\"X\",180.000001]", 419},
      {"PRIMEM[\"X\"]", 459},
      {"PRIMEM[\"X\",[1]]", 449},
      {"PRIMEM[\"X\",0,AUTHORITY[\"EPSG\",1],AUTHORITY[\"EPSG\",2]]", 403},
      {"PRIMEM[\"X\",0,DISPNAME[\"a\"],DISPNAME[\"b\"]]", 470},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(pe_primem_from_string_errext(c.text, &err), nullptr);
    EXPECT_EQ(err.number, c.number);
    EXPECT_EQ(pe_primem_from_string(c.text), nullptr);  // without a record, too
  }
  // An unknown clause is stepped over with everything nested in it.
  pe_primem_t* p = pe_primem_from_string("PRIMEM[\"X\",1.5,EXTRA[\"a\",[1,2]]]");
  ASSERT_NE(p, nullptr);
  // The longitude is intact, so skipping followed the nested brackets to the matching end and did
  // not stop at the first closing one.
  EXPECT_EQ(pe_primem_longitude(p), 1.5);
  pe_primem_del(p);
}

TEST(Pe_primem, equality_and_type_guards) {
  // Names compare without regard to case, and longitudes with a small tolerance: 1e-16 counts as
  // 0, 1e-14 does not.
  pe_primem_t* a = pe_primem_new("greenwich", 0.0);
  pe_primem_t* b = pe_primem_new("GREENWICH", 1e-16);
  pe_primem_t* c = pe_primem_new("Greenwich", 1e-14);
  EXPECT_EQ(pe_primem_eq(a, b), 1);
  EXPECT_EQ(pe_primem_eq(a, c), 0);
  pe_spheroid_t* s = pe_spheroid_new("Sphere", 6371000, 0);
  // The cast passes an object of the wrong type on purpose. The getter checks the type and answers
  // 0.0, so a result of 0.0 does not prove that the object is a meridian.
  EXPECT_EQ(pe_primem_longitude(reinterpret_cast<pe_primem_t*>(s)), 0.0);
  EXPECT_EQ(pe_primem_p(s), 0);
  pe_primem_del(reinterpret_cast<pe_primem_t*>(s));  // another type: left alone
  EXPECT_EQ(pe_spheroid_p(s), 1);
  pe_spheroid_del(s);
  for (pe_primem_t* p : {a, b, c}) pe_primem_del(p);
}

// Names read under an authority go through its synonyms; the synonym is kept
// as the name as read and written again for that authority.
TEST(Pe_primem, synonyms_of_an_authority) {
  pe_primem_t* p = pe_primem_from_string_auth("PRIMEM[\"Greenwich (degree)\",0.0]", "Oracle");
  ASSERT_NE(p, nullptr);
  char buf[PE_BUFFER_LEN];
  EXPECT_STREQ(pe_primem_name(p, buf), "Greenwich");
  EXPECT_STREQ(pe_primem_orig_name(p, buf), "Greenwich (degree)");
  // The name as read wins even though the writer is given no authority here; PE_WKTOPT_OWN_NAME is
  // needed to get the engine's name.
  EXPECT_EQ(primem_write(p, 0), "PRIMEM[\"Greenwich (degree)\",0.0]");
  EXPECT_EQ(primem_write(p, PE_WKTOPT_OWN_NAME), "PRIMEM[\"Greenwich\",0.0]");
  pe_primem_del(p);
  // Without the authority the synonym is not known.
  p = pe_primem_from_string("PRIMEM[\"Greenwich (degree)\",0.0]");
  EXPECT_STREQ(pe_primem_name(p, buf), "Greenwich (degree)");
  pe_primem_del(p);
}

}  // namespace
