/*
 * Tests how datums compare, how their spheroid clause is read and how one datum name depends on
 * its spheroid. Each datum owns the spheroid passed to it, so only datums are deleted.
 */
#include "projection/objects/datum.h"

#include <gtest/gtest.h>

#include "projection/errors/errors.h"
#include "projection/objects/spheroid.h"
#include "projection/text/wkt.h"

namespace {

using namespace Kaldo_pelltide::Projection;

TEST(Pe_datum, equality_ignores_the_datum_prefix) {
  pe_datum_t* a = pe_datum_new("D_North_American_1983", pe_spheroid_new("GRS_1980", 6378137, 1 / 298.257222101));
  pe_datum_t* b = pe_datum_new("North_American_1983", pe_spheroid_new("GRS_1980", 6378137, 1 / 298.257222101));
  pe_datum_t* c = pe_datum_new("North_American_1983", pe_spheroid_new("GRS_1980", 6378137, 1 / 298.3));
  EXPECT_EQ(pe_datum_eq(a, b), 1);
  // The names match, but the flattenings 1/298.257222101 and 1/298.3 differ by about 5e-7, which
  // is enough to make the datums unequal.
  EXPECT_EQ(pe_datum_eq(b, c), 0);
  pe_err_t err;
  EXPECT_EQ(pe_datum_new_errext("D_X", nullptr, &err), nullptr);
  EXPECT_EQ(err.number, 327);
  for (pe_datum_t* d : {a, b, c}) pe_datum_del(d);
}

TEST(Pe_datum, hong_kong_realisation_and_ellipsoid_clause) {
  struct Case {
    const char* text;
    const char* name;
  };
  // The same input name gains "_67" with International_1924 and stays as it is with Clarke_1858.
  const Case cases[] = {
      {"DATUM[\"D_Hong_Kong_1963\",SPHEROID[\"International_1924\",6378388,297]]", "D_Hong_Kong_1963_67"},
      {"DATUM[\"D_Hong_Kong_1963\",ELLIPSOID[\"Clarke_1858\",6378293.645,294.26]]", "D_Hong_Kong_1963"},
  };
  for (const Case& c : cases) {
    pe_datum_t* d = pe_datum_from_string(c.text);
    ASSERT_NE(d, nullptr) << c.text;
    char name[PE_NAME_LEN];
    EXPECT_STREQ(pe_datum_name(d, name), c.name);
    pe_datum_del(d);
  }
  pe_err_t err;
  // SPHEROID and ELLIPSOID fill the same place, so one of each is a duplicate even with equal
  // contents.
  EXPECT_EQ(pe_datum_from_string_errext("DATUM[\"D\",SPHEROID[\"S\",1,300],ELLIPSOID[\"S\",1,300]]", &err), nullptr);
  EXPECT_EQ(err.number, 415);
}

}  // namespace
