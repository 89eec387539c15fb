/*
 * Checks when replacement allocation hooks take effect, by counting the calls that reach them.
 * Each scenario runs in a child process and reports through its exit code, because the outcome
 * depends on whether the engine has already allocated.
 */
#include "projection/support/memory.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Kaldo_pelltide {
namespace Projection {
namespace {

int hook_calls_ = 0;

// The three hooks share the C heap, so a block from one can be passed to another.
void* counting_allocate_(void*, size_t size) {
  ++hook_calls_;
  return std::malloc(size);
}
void* counting_reallocate_(void*, void* block, size_t size) {
  ++hook_calls_;
  return std::realloc(block, size);
}
void counting_release_(void*, void* block) {
  ++hook_calls_;
  std::free(block);
}

// Exit code 1 means the incomplete set took effect, 2 that the late one did.
TEST(Pe_memory, hooks_installed_before_first_allocation_are_used) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A fresh process, so that no engine allocation has happened yet.
  EXPECT_EXIT(
      {
        pe_memsetfunc(nullptr, counting_allocate_, nullptr, counting_release_);  // incomplete: ignored
        void* b = pe_memalloc(8);
        pe_memdealloc(b);
        if (hook_calls_ != 0) std::exit(1);
        // Still refused: a block has been allocated through the engine.
        pe_memsetfunc(nullptr, counting_allocate_, counting_reallocate_, counting_release_);
        b = pe_memalloc(8);
        pe_memdealloc(b);
        std::exit(hook_calls_ == 0 ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(Pe_memory, complete_hooks_before_any_allocation_take_over) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // One allocation, one reallocation and one release must add up to 3 hook calls.
  EXPECT_EXIT(
      {
        pe_memsetfunc(nullptr, counting_allocate_, counting_reallocate_, counting_release_);
        void* b = pe_allocate_rtn(8, 0, 0);
        b = pe_reallocate_rtn(b, 16, 0, 0);
        pe_deallocate_rtn(b, 0, 0);
        std::exit(hook_calls_ == 3 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
