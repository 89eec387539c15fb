/*
 * Checks the synonym tables, which pair a foreign spelling and an optional authority with the
 * engine's name. Each table is reached through a function that returns a shared object. One test
 * walks the rows of all listed tables for order and completeness, the other looks for selected
 * rows by exact text.
 */
#include "projection/tables/synonym_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "projection/support/strings.h"

namespace {

using namespace Kaldo_pelltide::Projection;

struct Table_case {
  const char* type;
  const pe_synonym_tbl_t* (*routine)(void);
  int listed_count;  // -1: catalogue table, its rows come with the factory's data
};

const Table_case tables[] = {
    {"geogcs", pe_obj_geogcs_synonym_tbl_rtn, -1},         {"projcs", pe_obj_projcs_synonym_tbl_rtn, -1},
    {"geoxyzcs", pe_obj_geoxyzcs_synonym_tbl_rtn, 0},      {"vertcs", pe_obj_vertcs_synonym_tbl_rtn, 0},
    {"hvcoordsys", pe_obj_hvcoordsys_synonym_tbl_rtn, 29}, {"datum", pe_obj_datum_synonym_tbl_rtn, -1},
    {"vdatum", pe_obj_vdatum_synonym_tbl_rtn, 22},         {"geogtran", pe_obj_geogtran_synonym_tbl_rtn, -1},
    {"linunit", pe_obj_linunit_synonym_tbl_rtn, -1},       {"angunit", pe_obj_angunit_synonym_tbl_rtn, 14},
    {"primem", pe_obj_primem_synonym_tbl_rtn, 1},          {"spheroid", pe_obj_spheroid_synonym_tbl_rtn, -1},
    {"method", pe_obj_method_synonym_tbl_rtn, 0},          {"htmethod", pe_obj_htmethod_synonym_tbl_rtn, 0},
    {"projection", pe_obj_projection_synonym_tbl_rtn, 41}, {"parameter", pe_obj_parameter_synonym_tbl_rtn, 55},
    {"verttran", pe_obj_verttran_synonym_tbl_rtn, 0},      {"vtmethod", pe_obj_vtmethod_synonym_tbl_rtn, 7},
    {"areaunit", pe_obj_areaunit_synonym_tbl_rtn, 4},
};

// The by-synonym lookup halves the table, so every table must stay in
// ascending order of synonym, then authority, under the loose comparison.
TEST(Synonym_tables, ordered_for_binary_search_and_complete) {
  for (const Table_case& t : tables) {
    SCOPED_TRACE(t.type);
    const pe_synonym_tbl_t* table = t.routine();
    ASSERT_NE(table, nullptr);
    // The second call must give the same address: the table is shared, not built anew for each
    // caller.
    EXPECT_EQ(t.routine(), table);
    // The engine's own rows, joined by the built-in database's EPSG names.
    if (t.listed_count >= 0) {
      // A lower bound, since further rows may have been joined in; a catalogue table with -1 gets
      // no count check at all.
      EXPECT_GE(table->count, t.listed_count);
    }
    for (int i = 0; i < table->count; ++i) {
      const pe_synonym_t& e = table->entries[i];
      ASSERT_NE(e.synonym, nullptr);
      ASSERT_NE(e.actual, nullptr);
      EXPECT_TRUE(e.keep_flag == 0 || e.keep_flag == 1);
      if (i == 0) continue;
      const pe_synonym_t& p = table->entries[i - 1];
      const int by_synonym = pe_strcmp_ci(p.synonym, e.synonym);
      // A tie on the synonym is allowed only if the authority rises, so the same pair cannot occur
      // twice.
      EXPECT_TRUE(by_synonym < 0 || (by_synonym == 0 && pe_strcmp_ci(p.authority, e.authority) < 0))
          << p.synonym << " / " << (p.authority ? p.authority : "") << " before " << e.synonym;
    }
  }
}

TEST(Synonym_tables, telling_rows) {
  struct Row {
    const pe_synonym_tbl_t* (*routine)(void);
    // std::string makes the == below compare characters; two const char* would compare addresses.
    std::string synonym, actual, authority;
    // 1 on the rows for GCS_Kasai_1955 and D_Tahiti, whose lookup returns the engine's name but
    // leaves the synonym text empty.
    int keep_flag;
  };
  const Row rows[] = {
      {pe_obj_primem_synonym_tbl_rtn, "Greenwich (degree)", "Greenwich", "Oracle", 0},
      {pe_obj_geogcs_synonym_tbl_rtn, "GCS_Kasai_1955", "GCS_Kasai_1953", "", 1},
      {pe_obj_geogcs_synonym_tbl_rtn, "WGS 84", "GCS_WGS_1984", "SQLserver", 0},
      {pe_obj_projcs_synonym_tbl_rtn, "Abidjan 1987 / TM 5 NW", "Abidjan_1987_TM_5_NW", "PostGIS", 0},
      {pe_obj_datum_synonym_tbl_rtn, "D_Tahiti", "D_Tahiti_1952", "", 1},
      {pe_obj_linunit_synonym_tbl_rtn, "centimetre", "Centimeter", "EPSG", 0},
      {pe_obj_projection_synonym_tbl_rtn, "Albers_Equal_Area", "Albers", "", 0},
      {pe_obj_parameter_synonym_tbl_rtn, "rectified_grid_angle", "XY_PLANE_ROTATION", "SpatiaLite", 0},
      {pe_obj_vtmethod_synonym_tbl_rtn, "EGM84_bl", "EGM84", "", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.synonym);
    const pe_synonym_tbl_t* table = r.routine();
    bool found = false;
    // Goes through the rows one by one with exact spelling, so it finds a row even where the order
    // is wrong, and stops at the first hit.
    for (int i = 0; i < table->count && !found; ++i) {
      const pe_synonym_t& e = table->entries[i];
      // A null authority in the table counts as empty, as the expected rows write it.
      found = r.synonym == e.synonym && r.actual == e.actual && r.authority == (e.authority ? e.authority : "") &&
              r.keep_flag == e.keep_flag;
    }
    EXPECT_TRUE(found);
  }
}

}  // namespace
