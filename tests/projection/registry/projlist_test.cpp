#include "projection/core/projlist.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace Kaldo_pelltide {
namespace Projection {
namespace {

TEST(Pe_projlist, table_order_codes_and_horizons) {
  ASSERT_EQ(pe_projlist_count(), 76);
  ASSERT_EQ(pe_horzlist_tbl_cnt, 76);
  EXPECT_EQ(pe_projlist_tbl[76], nullptr);
  EXPECT_EQ(pe_horzlist_tbl[76], nullptr);
  std::set<int> codes;
  for (int i = 0; i < 76; ++i) {
    const pe_prj_vector_t* v = pe_projlist_tbl[i];
    EXPECT_TRUE(codes.insert(v->code).second) << v->name;
    EXPECT_STREQ(v->authority, "KALDO");
    EXPECT_STREQ(v->version, "10.2.1");
    if (i > 0) {
      EXPECT_LT(std::strcmp(pe_projlist_tbl[i - 1]->name, v->name), 0) << v->name;
    }
    EXPECT_EQ(pe_horzlist_tbl[i]->code, v->code) << v->name;
    EXPECT_EQ(pe_projlist_from_name(v->name), v) << v->name;  // names unique loosely
  }
}

TEST(Pe_projlist, lookups) {
  EXPECT_STREQ(pe_projlist_from_indx(0)->name, "Aitoff");
  EXPECT_STREQ(pe_projlist_from_indx(75)->name, "Winkel_Tripel");
  EXPECT_EQ(pe_projlist_from_indx(76), nullptr);
  EXPECT_EQ(pe_projlist_from_indx(-1), nullptr);

  struct Case {
    const char* name;
    int code;  // 0: not found
  };
  const Case cases[] = {
      {"mercator auxiliary sphere", 43104},
      {"Gauss-Kruger", 43005},
      {"TRANSVERSE_MERCATOR", 43006},
      {"platecarree", 43001},
      {"Rectified_Skew_Orthomorphic_Center", 43054},
      {"Mercator_Aux", 0},
      {"", 0},
      {nullptr, 0},
  };
  for (const Case& c : cases) {
    const pe_prj_vector_t* v = pe_projlist_from_name(c.name);
    EXPECT_EQ(v != nullptr ? v->code : 0, c.code) << (c.name != nullptr ? c.name : "(null)");
  }
  EXPECT_STREQ(pe_projlist_from_code(43020)->name, "Lambert_Conformal_Conic");
  EXPECT_EQ(pe_projlist_from_code(0), nullptr);
  EXPECT_EQ(pe_projlist_from_code(-1), nullptr);
  EXPECT_EQ(pe_projlist_from_code(43999), nullptr);
  EXPECT_EQ(pe_horzlist_from_code(43055)->code, 43055);
  EXPECT_EQ(pe_horzlist_from_code(43999), nullptr);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
