#include "common/exception.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Kaldo_pelltide {
namespace Common {
namespace {

TEST(Exception, thrown_as_shared_pointer_with_message_where_and_code) {
  try {
    throw_exception("Something failed.", "void f(int)");
    FAIL() << "nothing thrown";
  } catch (const std::shared_ptr<Exception>& e) {
    EXPECT_STREQ(e->what(), "Something failed.");
    EXPECT_STREQ(e->where(), "void f(int)");
    EXPECT_EQ(e->code(), 0);
    const std::exception& base = *e;
    EXPECT_STREQ(base.what(), "Something failed.");
  }
}

}  // namespace
}  // namespace Common
}  // namespace Kaldo_pelltide
