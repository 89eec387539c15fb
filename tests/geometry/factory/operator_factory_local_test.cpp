/*
 * Checks the process-wide operator factory: one shared instance, a refusal of codes it has no
 * operator for, and the plain answers a derived factory gives when it registers nothing.
 */
#include "geometry/factory/operator_factory_local.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

TEST(Operator_factory_local, one_process_wide_factory) {
  const std::shared_ptr<Operator_factory_local>& factory = Operator_factory_local::get_instance();
  ASSERT_NE(nullptr, factory);
  // Compares the addresses of the returned references, so both calls must yield the very same
  // shared_ptr object, not just equal pointers.
  EXPECT_EQ(&factory, &Operator_factory_local::get_instance());
  // Its weak self-reference is set, which get_engine() of its operators needs.
  EXPECT_EQ(std::shared_ptr<Operator_factory>(factory), factory->shared_from_this());
}

TEST(Operator_factory_local, unregistered_codes_are_refused) {
  // Codes outside the type table.
  const int codes[] = {0, -1, 10105, 10313};
  Operator_factory_local& factory = *Operator_factory_local::get_instance();
  for (int code : codes) {
    const auto type = static_cast<Operator::Operator_type>(code);
    EXPECT_FALSE(factory.is_operator_supported(type)) << code;
    // The query above answers false quietly, whereas fetching the operator throws.
    try {
      factory.get_operator(type);
      ADD_FAILURE() << code;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string("Unsupported operator."), e.what()) << code;
    }
  }
}

TEST(Operator_factory_local, defaults_of_the_base) {
  // Adds no operators, so a lookup yields a null pointer here instead of the exception the shared
  // instance throws.
  struct Bare_factory final : Operator_factory_local {};
  const auto bare = std::make_shared<Bare_factory>();
  EXPECT_FALSE(bare->is_operator_supported(Operator::type_relate));
  EXPECT_EQ(nullptr, bare->get_operator(Operator::type_relate));
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
