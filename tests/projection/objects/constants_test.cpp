#include "projection/objects/constants.h"

#include <gtest/gtest.h>

#include "projection/support/memory.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

template <typename T>
T* engine_array_(int n) {
  return static_cast<T*>(pe_allocate_rtn(sizeof(T) * n, 0, 0));
}

// The leak checker of the test build catches an array that is not released.
TEST(Pe_constants, owns_its_arrays_but_not_the_method_data) {
  pe_constants_t* c = pe_constants_new();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(pe_constants_ivals(c), nullptr);
  EXPECT_EQ(pe_constants_data(c), nullptr);

  pe_constants_dvals_set(c, engine_array_<double>(4));
  double* second = engine_array_<double>(8);
  pe_constants_dvals_set(c, second);  // the first array is released here
  EXPECT_EQ(pe_constants_dvals(c), second);
  pe_constants_ivals_set(c, engine_array_<int32_t>(2));
  pe_constants_fvals_set(c, engine_array_<float>(1));

  int grid = 0;  // freeing this would be a fault the sanitizer reports
  pe_constants_data_set(c, &grid);
  EXPECT_EQ(pe_constants_data(c), &grid);
  pe_constants_del(c);
}

TEST(Pe_constants, null_container) {
  EXPECT_EQ(pe_constants_p(nullptr), 0);
  EXPECT_EQ(pe_constants_ivals(nullptr), nullptr);
  EXPECT_EQ(pe_constants_dvals(nullptr), nullptr);
  int32_t* mine = engine_array_<int32_t>(2);
  pe_constants_ivals_set(nullptr, mine);  // not taken over
  pe_deallocate_rtn(mine, 0, 0);
  pe_constants_del(nullptr);

  pe_constants_t* c = pe_constants_new();
  EXPECT_EQ(pe_constants_p(c), 1);
  pe_constants_del(c);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
