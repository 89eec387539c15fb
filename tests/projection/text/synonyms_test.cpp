/*
 * Checks the translation of names through the synonym tables, from a foreign spelling to the
 * engine's name and back. The object type selects the table and the authority selects the rows;
 * both results go into buffers the caller supplies. The lookups can be replaced by process-wide
 * callbacks, so the fixture puts the built-in ones back before each of its tests.
 */
#include "projection/text/synonyms.h"

#include <gtest/gtest.h>

#include <string>

#include "projection/core/object_types.h"
#include "projection/tables/synonym_tables.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

// The lookups of the built-in tables: a factory that an earlier test of the
// process started installs its database's lookups (pe_factory_init), which
// give other answers.
class Pe_synonym_lookup : public ::testing::Test {
 protected:
  void SetUp() override { pe_synonym_set_cb(nullptr, nullptr); }
};

// A name without a usable row comes back unchanged with an empty synonym. Null and "!" miss the
// Oracle row of Greenwich but find rows without an authority, such as Albers_Equal_Area and
// D_Tahiti; "*" finds the Oracle row too.
TEST_F(Pe_synonym_lookup, by_synonym_with_the_built_in_tables) {
  struct Case {
    int type;
    const char* name;
    const char* authority;
    const char* engine;
    // The table's spelling, not the caller's: "greenwich_degree" is found by the loose comparison
    // and reported as "Greenwich (degree)".
    const char* synonym;
  } cases[] = {
      {PE_TYPE_PRIMEM, "Greenwich (degree)", "Oracle", "Greenwich", "Greenwich (degree)"},
      {PE_TYPE_PRIMEM, "greenwich_degree", "oracle", "Greenwich", "Greenwich (degree)"},
      {PE_TYPE_PRIMEM, "Greenwich (degree)", nullptr, "Greenwich (degree)", ""},
      {PE_TYPE_PRIMEM, "Greenwich (degree)", "!", "Greenwich (degree)", ""},
      {PE_TYPE_PRIMEM, "Greenwich (degree)", "*", "Greenwich", "Greenwich (degree)"},
      {PE_TYPE_ANGUNIT, "Decimal Degree", "Oracle", "Degree", "Decimal Degree"},
      {PE_TYPE_ANGUNIT, "Decimal Degree", "", "Degree", "Decimal_Degree"},
      {PE_TYPE_PROJECTION, "Albers_Equal_Area", nullptr, "Albers", "Albers_Equal_Area"},
      {PE_TYPE_PROJECTION, "Mercator_1SP", "Teradata", "Mercator", "Mercator_1SP"},
      {PE_TYPE_PROJECTION, "Mercator_1SP", "EPSG", "Mercator_1SP", ""},
      {PE_TYPE_GEOGCS, "GCS_Kasai_1955", nullptr, "GCS_Kasai_1953", ""},  // superseded: not kept
      {PE_TYPE_PROJCS, "Abidjan 1987 / TM 5 NW", "SpatiaLite", "Abidjan_1987_TM_5_NW", "Abidjan 1987 / TM 5 NW"},
      {PE_TYPE_DATUM, "D_Tahiti", "!", "D_Tahiti_1952", ""},
      {PE_TYPE_VERTCS, "anything", "*", "anything", ""},           // empty table
      {0x5, "Greenwich (degree)", "*", "Greenwich (degree)", ""},  // no table
  };
  for (const Case& c : cases) {
    // The junk shows whether the lookup clears the synonym when there is none to report.
    char buffer[80], synonym[80] = "junk";
    const char* result = pe_synonym_lookup_by_syn(c.type, c.name, c.authority, buffer, synonym);
    EXPECT_STREQ(result, c.engine) << c.name << " / " << (c.authority ? c.authority : "null");
    // The result is the caller's own buffer, so it lives only as long as that buffer.
    EXPECT_EQ(result, buffer);
    EXPECT_STREQ(synonym, c.synonym) << c.name;
  }
  char buffer[80] = "junk", synonym[80] = "junk";
  EXPECT_EQ(pe_synonym_lookup_by_syn(PE_TYPE_PRIMEM, "", "Oracle", buffer, synonym), buffer);
  EXPECT_STREQ(buffer, "");
  EXPECT_STREQ(synonym, "");
  // A caller that does not want the synonym may pass null for it.
  EXPECT_STREQ(pe_synonym_lookup_by_syn(PE_TYPE_PRIMEM, "Greenwich (degree)", "Oracle", buffer, nullptr), "Greenwich");
}

TEST_F(Pe_synonym_lookup, by_actual_name_gives_the_authority_spelling) {
  struct Case {
    int type;
    const char* name;
    const char* authority;
    const char* synonym;
  } cases[] = {
      {PE_TYPE_PRIMEM, "Greenwich", "Oracle", "Greenwich (degree)"},
      {PE_TYPE_PRIMEM, "Greenwich", nullptr, ""},
      {PE_TYPE_PRIMEM, "Greenwich", "*", ""},  // "*" serves only the other direction
      {PE_TYPE_ANGUNIT, "Minute_Centesimal", "EPSG", "centesimal minute"},
      {PE_TYPE_ANGUNIT, "Degree", "", "Decimal_Degree"},
      {PE_TYPE_PROJCS, "Abidjan_1987_TM_5_NW", "PostGIS", "Abidjan 1987 / TM 5 NW"},
  };
  for (const Case& c : cases) {
    char buffer[80], synonym[80] = "junk";
    // In this direction the name itself comes back unchanged, and only the synonym tells whether a
    // row was found.
    EXPECT_STREQ(pe_synonym_lookup_by_act(c.type, c.name, c.authority, buffer, synonym), c.name);
    EXPECT_STREQ(synonym, c.synonym) << c.name << " / " << (c.authority ? c.authority : "null");
  }
}

TEST(Pe_synonym_tbl, tables_by_exact_mask) {
  ASSERT_NE(pe_synonym_tbl(PE_TYPE_PRIMEM), nullptr);
  EXPECT_EQ(pe_synonym_tbl(PE_TYPE_PRIMEM), pe_obj_primem_synonym_tbl_rtn());
  EXPECT_EQ(pe_synonym_tbl(PE_TYPE_AREAUNIT)->count, 4);
  // An empty table is still a table with count 0; null means the type has none.
  EXPECT_EQ(pe_synonym_tbl(PE_TYPE_METHOD)->count, 0);
  EXPECT_EQ(pe_synonym_tbl(PE_TYPE_UNIT), nullptr);
  EXPECT_EQ(pe_synonym_tbl(PE_TYPE_COORDSYS), nullptr);
  EXPECT_EQ(pe_synonym_tbl(0), nullptr);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
