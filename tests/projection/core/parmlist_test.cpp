#include "projection/core/parmlist.h"

#include <gtest/gtest.h>

#include <set>

namespace Kaldo_pelltide {
namespace Projection {
namespace {

TEST(Pe_parmlist, table_shape) {
  EXPECT_EQ(pe_parmlist_count(), 44);
  std::set<uint32_t> codes;
  for (const pe_parmlist_t* row = pe_parmlist_tbl; row->code != 0; ++row) {
    EXPECT_TRUE(codes.insert(row->code).second) << row->code;
    EXPECT_GE(row->index, 0);
    EXPECT_LT(row->index, PE_PARM_MAX);
  }
  EXPECT_EQ(codes.size(), 44u);
}

TEST(Pe_parmlist, lookups_by_code) {
  const pe_parmlist_t* row = pe_parmlist_from_code(100003);
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(row->name, "Scale_Factor");
  EXPECT_STREQ(row->authority, "KALDO");
  EXPECT_STREQ(row->version, "10.2.1");
  EXPECT_EQ(pe_parmlist_index_from_code(100003), 5);
  EXPECT_EQ(pe_parmlist_default_from_code(100003), 1.0);
  EXPECT_EQ(pe_parmlist_default_from_code(100012), -75.0);
  for (int code : {0, 100008, 100009, 999999}) {
    EXPECT_EQ(pe_parmlist_from_code(code), nullptr) << code;
    EXPECT_EQ(pe_parmlist_index_from_code(code), -1) << code;
    EXPECT_EQ(pe_parmlist_default_from_code(code), 0.0) << code;
  }
}

TEST(Pe_parmlist, lookups_by_name) {
  struct Case {
    const char* name;
    int index;    // pe_parmlist_index_from_name
    double dflt;  // pe_parmlist_default_from_name (no dataset rule)
  };
  const Case cases[] = {
      {"False_Easting", 0, 0.0},
      {"false easting", 0, 0.0},
      {"LATITUDE-OF-CENTER", 11, 40.0},
      {"Standard_Parallel_2", 4, 60.0},
      {"Dataset_", 15, 0.0},
      {"DATASET-", 15, 0.0},
      // Too short for the "dataset_" rule, and not the row's name.
      {"dataset", -1, 0.0},
      {"Data set", -1, 0.0},
      {"DATASET_conus/harn.las", 15, 0.0},
      {"dataset-conus", 15, 0.0},
      {"Foo", -1, 0.0},
      {"", -1, 0.0},
      {nullptr, -1, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
    EXPECT_EQ(pe_parmlist_index_from_name(c.name), c.index);
    EXPECT_EQ(pe_parmlist_default_from_name(c.name), c.dflt);
  }
  const pe_parmlist_t* grid = pe_parmlist_from_name("Dataset_ntv2_0.gsb");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->code, 100047u);
  EXPECT_EQ(grid->types, PE_PARM_GEOGTRAN | PE_PARM_VERTTRAN);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
