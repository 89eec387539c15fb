#include "projection/errors/guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

#include "tests/projection/errors/failing_allocation.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

void expect_no_memory_(const pe_err_t& err, const char* function) {
  EXPECT_EQ(err.severity, PE_ERR_ERROR);
  EXPECT_EQ(err.errclass, PE_ERR_CLASS_GENERAL);
  EXPECT_EQ(err.number, 1);
  EXPECT_STREQ(err.message, "No memory");
  EXPECT_STREQ(err.function, function);
}

TEST(Guarded_call, what_a_body_throws_becomes_error_one_and_the_failure_value) {
  const std::function<int()> bodies[] = {
      []() -> int { throw std::bad_alloc(); },
      []() -> int { throw std::length_error("vector"); },
      []() -> int { throw std::runtime_error("other"); },
      []() -> int { throw 7; },
      [] {
        Failing_allocation no_memory;
        return static_cast<int>(std::vector<double>(16).size());
      },
  };
  for (const auto& body : bodies) {
    pe_err_t err;
    pe_err_clear(&err);
    EXPECT_EQ(guarded_call(&err, "pe_test_call", -1, body), -1);
    expect_no_memory_(err, "pe_test_call");
  }
  bool ran = false;
  guarded_call(nullptr, "pe_test_void", [&] {
    ran = true;
    throw std::bad_alloc();
  });
  EXPECT_TRUE(ran);
}

TEST(Guarded_call, a_body_that_returns_leaves_the_record_alone) {
  pe_err_t err;
  pe_err_clear(&err);
  int value = 0;
  EXPECT_EQ(guarded_call(&err, "pe_test_call", static_cast<int*>(nullptr), [&] { return &value; }), &value);
  guarded_call(&err, "pe_test_void", [&] { value = 3; });
  EXPECT_EQ(value, 3);
  EXPECT_EQ(err.severity, PE_ERR_NONE);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
