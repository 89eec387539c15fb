/*
 * Checks that the generic unit constructor and reader yield a linear or angular unit when name and
 * factor match a built-in one, and a generic unit otherwise. A generic unit must also be usable
 * through the linear and angular functions.
 */
#include "projection/objects/unit.h"

#include <gtest/gtest.h>

#include "projection/objects/angunit.h"
#include "projection/objects/linunit.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

TEST(Pe_unit, becomes_linear_or_angular_when_built_in) {
  struct Case {
    const char* name;
    double factor;
    int type;
    double stored;
  };
  // Degree matches a built-in, so its factor is replaced by the full-precision one. Degrees has
  // the same factor but no matching name, so it stays generic and keeps the factor exactly as
  // passed.
  const Case cases[] = {
      {"Degree", 0.0174532925199433, PE_TYPE_ANGUNIT, 0.017453292519943295},
      {"Meter", 1.0, PE_TYPE_LINUNIT, 1.0},
      {"Cubit", 0.4572, PE_TYPE_UNIT, 0.4572},
      {"Degrees", 0.0174532925199433, PE_TYPE_UNIT, 0.0174532925199433},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pe_unit_t* u = pe_unit_new(c.name, c.factor);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(pe_unit_type(u), c.type);
    EXPECT_EQ(pe_unit_factor(u), c.stored);
    EXPECT_EQ(pe_unit_p(u), 1);
    pe_unit_del(u);
  }
}

// A generic unit that kept the mask 0x300 serves as a linear or an angular
// unit alike.
TEST(Pe_unit, generic_unit_passes_for_either_kind) {
  pe_unit_t* cubit = pe_unit_new("Cubit", 0.4572);
  const auto* as_linear = reinterpret_cast<const pe_linunit_t*>(cubit);
  const auto* as_angular = reinterpret_cast<const pe_angunit_t*>(cubit);
  EXPECT_EQ(pe_linunit_p(cubit), 1);
  EXPECT_EQ(pe_angunit_p(cubit), 1);
  EXPECT_EQ(pe_linunit_factor(as_linear), 0.4572);
  EXPECT_EQ(pe_angunit_factor(as_angular), 0.4572);
  pe_unit_t* copy = pe_unit_clone(cubit);
  EXPECT_EQ(pe_unit_eq(cubit, copy), 1);
  char buf[PE_BUFFER_LEN];
  EXPECT_STREQ(pe_unit_to_string(copy, buf), "UNIT[\"Cubit\",0.4572]");
  pe_unit_del(copy);
  pe_unit_del(cubit);
  // Reading text applies the same conversion as pe_unit_new, so the result is already an angular
  // unit.
  pe_unit_t* read = pe_unit_from_string("UNIT[\"Degree\",0.0174532925199433]");
  EXPECT_EQ(pe_unit_type(read), PE_TYPE_ANGUNIT);
  pe_unit_del(read);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
