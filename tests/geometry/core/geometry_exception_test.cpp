#include "geometry/core/geometry_exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

// what() names the reason by code and name; an exception caught as
// std::exception (as a user's catch-all sees it) says the same.
TEST(Geometry_exception, what_names_the_reason) {
  struct Case {
    Geometry_exception::Reason reason;
    const char* prefix;
  };
  for (const Case& c :
       {Case{Geometry_exception::internal_error, "Geometry_exception 0 internal_error: "},
        Case{Geometry_exception::invalid_state, "Geometry_exception 1 invalid_state: "},
        Case{Geometry_exception::bad_argument, "Geometry_exception 2 bad_argument: "},
        Case{Geometry_exception::empty_geometry, "Geometry_exception 3 empty_geometry: "},
        Case{Geometry_exception::buffer_too_small, "Geometry_exception 5 buffer_too_small: "},
        Case{Geometry_exception::notation_conversion_failed, "Geometry_exception 8 notation_conversion_failed: "},
        Case{Geometry_exception::not_implemented, "Geometry_exception 9 not_implemented: "},
        Case{Geometry_exception::io_error, "Geometry_exception 12 io_error: "}}) {
    try {
      throw_geometry_exception(c.reason, 7);
    } catch (const std::exception& e) {
      const std::string text = e.what();
      EXPECT_EQ(text.rfind(c.prefix, 0), 0u) << text;
      EXPECT_GT(text.size(), std::strlen(c.prefix)) << text;
      EXPECT_EQ(dynamic_cast<const Geometry_exception&>(e).value, 7);
    }
  }
  EXPECT_STREQ(Geometry_exception(static_cast<Geometry_exception::Reason>(4)).what(),
               "Geometry_exception: unknown reason");
}

// A thrower's own text replaces the reason's in what(); reason and value stay
// what callers test, and a copy keeps the text.
TEST(Geometry_exception, a_given_text_is_what_it_says) {
  const char* text = "Geometry_exception 2 bad_argument: a vertex beyond the limit";
  try {
    throw_geometry_exception(Geometry_exception::bad_argument, 5, text);
  } catch (const Geometry_exception& e) {
    const Geometry_exception copy = e;
    EXPECT_STREQ(text, copy.what());
    EXPECT_EQ(Geometry_exception::bad_argument, copy.reason);
    EXPECT_EQ(5, copy.value);
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
