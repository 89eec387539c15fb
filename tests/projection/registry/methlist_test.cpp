#include "projection/core/methlist.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Kaldo_pelltide {
namespace Projection {
namespace {

TEST(Pe_methlist, geographic_methods) {
  ASSERT_EQ(pe_methlist_count(), 14);
  for (int i = 1; i < 14; ++i) EXPECT_LT(std::strcmp(pe_methlist_tbl[i - 1]->name, pe_methlist_tbl[i]->name), 0);
  EXPECT_EQ(pe_methlist_from_name("ntv2")->code, 9615);
  EXPECT_EQ(pe_methlist_from_name("Geographic 2D Offset")->code, 9619);
  EXPECT_EQ(pe_methlist_from_name("Dataset_conus"), nullptr);
  EXPECT_STREQ(pe_methlist_from_indx(13)->name, "Unit_Change");
  EXPECT_EQ(pe_methlist_from_indx(14), nullptr);
  const pe_mth_vector_t* gt = pe_methlist_from_code(9603);
  ASSERT_NE(gt, nullptr);
  EXPECT_STREQ(gt->auth, "EPSG");
  EXPECT_STREQ(gt->ver, "8.2.6");
  EXPECT_STREQ(pe_methlist_from_code(109600)->auth, "KALDO");
  EXPECT_EQ(pe_methlist_from_code(9999), nullptr);
  // The routine slots by their record names: grid methods load constants,
  // equation methods do not.
  EXPECT_EQ(gt->constfunc, nullptr);
  EXPECT_EQ(gt->unloadfunc, nullptr);
  EXPECT_NE(gt->dfltsfunc, nullptr);
  EXPECT_NE(gt->validfunc, nullptr);
  EXPECT_NE(gt->usablefunc, nullptr);
  const pe_mth_vector_t* ntv2 = pe_methlist_from_code(9615);
  EXPECT_NE(ntv2->constfunc, nullptr);
  EXPECT_NE(ntv2->unloadfunc, nullptr);
}

TEST(Pe_methlist, vertical_methods) {
  ASSERT_EQ(pe_vtmethlist_count(), 9);
  for (int i = 1; i < 9; ++i) EXPECT_LT(std::strcmp(pe_vtmethlist_tbl[i - 1]->name, pe_vtmethlist_tbl[i]->name), 0);
  EXPECT_STREQ(pe_vtmethlist_from_indx(8)->name, "Vertical_Offset_and_Slope");
  EXPECT_EQ(pe_vtmethlist_from_indx(9), nullptr);
  EXPECT_EQ(pe_vtmethlist_from_name("vertical offset")->coordsys_type, 0);
  EXPECT_EQ(pe_vtmethlist_from_name("VERTCON")->coordsys_type, 3);
  EXPECT_EQ(pe_vtmethlist_from_code(129661)->coordsys_type, 1);
  EXPECT_EQ(pe_vtmethlist_from_code(1), nullptr);
  const pe_vtm_vector_t* vertcon = pe_vtmethlist_from_name("VERTCON");
  EXPECT_STREQ(vertcon->auth, "KALDO");
  EXPECT_STREQ(vertcon->ver, "10.2.1");
  EXPECT_NE(vertcon->constfunc, nullptr);
  EXPECT_NE(vertcon->unloadfunc, nullptr);
  EXPECT_NE(vertcon->dfltsfunc, nullptr);
  EXPECT_NE(vertcon->validfunc, nullptr);
  EXPECT_NE(vertcon->usablefunc, nullptr);
}

TEST(Pe_methlist, adjusted_horizontal_methods) {
  ASSERT_EQ(pe_htmethlist_count(), 2);
  EXPECT_STREQ(pe_htmethlist_from_indx(0)->name, "2D_Projective_Parametric");
  EXPECT_EQ(pe_htmethlist_from_indx(2), nullptr);
  EXPECT_EQ(pe_htmethlist_from_name("affine parametric")->code, 119624);
  EXPECT_STREQ(pe_htmethlist_from_code(119625)->auth, "KALDO");
  EXPECT_STREQ(pe_htmethlist_from_code(119625)->ver, "10.2.1");
  EXPECT_NE(pe_htmethlist_from_code(119625)->arrayfunc, nullptr);
  EXPECT_EQ(pe_htmethlist_from_code(9603), nullptr);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
