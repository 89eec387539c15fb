/*
 * Tests what the Operator base class and its accessors do by themselves, using a minimal operator
 * that is registered in a factory of the test's own. The factory owns the operator and the
 * operator refers back to the factory, which get_engine turns into a shared pointer. The later
 * tests cover the default acceleration hooks and the release of accelerators that were built
 * directly on a geometry's storage.
 */
#include "geometry/operators/operator.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "geometry/factory/operator_factory_local.h"
#include "geometry/index/geometry_accelerators.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

// A code outside the type table, so that the process-wide factory never has it.
constexpr Operator::Operator_type test_type = static_cast<Operator::Operator_type>(10105);

// An abstract operator class as every operator declares one, and a concrete
// one registered by a factory of the test's own.
class Test_operator : public Operator, public Operator_accessors<Test_operator, test_type> {
 public:
  Operator_type get_operator_type() const override { return test_type; }

 protected:
  using Operator::Operator;
};

// Adds nothing to its base but a public constructor, since the inherited one is protected.
class Test_operator_local final : public Test_operator {
 public:
  explicit Test_operator_local(Operator_factory* factory) : Test_operator(factory) {}
};

class Test_factory final : public Operator_factory {
 public:
  // No shared_ptr owns the factory while its constructor runs, so the operator receives the raw
  // pointer; shared ownership is looked up later, in get_engine.
  Test_factory() : operator_(std::make_shared<Test_operator_local>(this)) {}
  bool is_operator_supported(Operator::Operator_type type) const override { return type == test_type; }
  std::shared_ptr<Operator> get_operator(Operator::Operator_type type) override {
    // The tests compare this text to tell which factory refused, so it must differ from the
    // message of the process-wide one.
    if (type != test_type) throw std::invalid_argument("not in the test factory");
    return operator_;
  }

  // Public so that tests can check identity with it and reach the operator without a lookup.
  const std::shared_ptr<Operator> operator_;
};

TEST(Operator, accessors_and_engine_of_a_factory) {
  const auto factory = std::make_shared<Test_factory>();
  const std::shared_ptr<Test_operator> op = Test_operator::from_engine(*factory);
  EXPECT_EQ(factory->operator_, op);
  EXPECT_EQ(std::shared_ptr<Operator_factory>(factory), op->get_engine());
  // An operator reaches the other operators of its own factory this way.
  EXPECT_EQ(op, Test_operator::from_engine(*op->get_engine()));

  // A failure of the factory passes through unchanged.
  try {
    // The same operator class is paired with a code that the factory refuses, so the exception has
    // to cross from_engine. Its text is compared as std::string because comparing char pointers
    // would compare addresses.
    Operator_accessors<Test_operator, Operator::type_relate>::from_engine(*factory);
    FAIL() << "no operator 1 in the test factory";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string("not in the test factory"), e.what());
  }
}

TEST(Operator, local_asks_the_process_wide_factory) {
  try {
    Test_operator::local();
    FAIL() << "the process-wide factory has no such operator";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string("Unsupported operator."), e.what());
  }
}

TEST(Operator, engine_of_a_factory_without_shared_owner) {
  // A factory on the stack has no shared_ptr behind it. Its operator can still be called, but
  // get_engine has nothing to share and throws.
  Test_factory factory;
  EXPECT_THROW(factory.operator_->get_engine(), std::bad_weak_ptr);
}

TEST(Operator, base_acceleration_hooks_do_nothing) {
  Test_factory factory;
  Polygon square;
  square.add_envelope(Envelope_2D(0, 0, 10, 10), false);
  // A copy taken beforehand shows that the hooks leave the geometry itself unchanged. The null
  // accelerators checked below show that not even an empty set was attached.
  const Polygon before(square);
  Operator& op = *factory.operator_;
  EXPECT_FALSE(op.can_accelerate_geometry(square));
  EXPECT_FALSE(op.accelerate_geometry(square, nullptr, acceleration_high));
  EXPECT_EQ(nullptr, static_cast<const Multi_vertex_geometry_impl&>(*square.get_impl_()).get_accelerators_());
  EXPECT_TRUE(before.equals(square));
}

Multi_path_impl& storage(Multi_path& g) { return static_cast<Multi_path_impl&>(*g.get_impl_()); }

TEST(Operator, deaccelerate_geometry) {
  // Geometries without accelerator storage are left alone.
  Point point(1, 2);
  Envelope envelope(0, 0, 1, 1);
  Line line(0, 0, 1, 1);
  Multi_point points;
  points.add(1, 2);
  // The list type is spelled out because the four pointers have different types, from which none
  // could be deduced.
  for (Geometry* g : std::initializer_list<Geometry*>{&point, &envelope, &line, &points})
    EXPECT_NO_THROW(Operator::deaccelerate_geometry(*g)) << g->get_geometry_type();

  Polygon plain;
  plain.add_envelope(Envelope_2D(0, 0, 10, 10), false);
  Operator::deaccelerate_geometry(plain);
  EXPECT_EQ(nullptr, storage(plain).get_accelerators_());

  Polygon polygon;
  Polyline polyline;
  for (int i = 0; i < 30; ++i) {
    const Point_2D p(i, (i % 2) * 5.0);
    if (i == 0) {
      polygon.start_path(p);
      polyline.start_path(p);
    } else {
      polygon.line_to(p);
      polyline.line_to(p);
    }
  }
  for (Multi_path* g : std::initializer_list<Multi_path*>{&polygon, &polyline}) {
    // Both builds must succeed, otherwise the null checks after the release would pass without
    // proving anything.
    ASSERT_TRUE(storage(*g).build_rasterized_geometry_accelerator_(0.0, acceleration_mild));
    ASSERT_TRUE(storage(*g).build_quad_tree_accelerator_(acceleration_mild));
    // This extra owner keeps the set alive across the call, so the checks show that the set itself
    // is emptied, also for others who hold it, and not merely detached from the geometry.
    const std::shared_ptr<Geometry_accelerators> held = storage(*g).get_accelerators_();
    ASSERT_NE(nullptr, held->get_rasterized_geometry());
    ASSERT_NE(nullptr, held->get_quad_tree());
    Operator::deaccelerate_geometry(*g);
    EXPECT_EQ(nullptr, held->get_rasterized_geometry()) << g->get_geometry_type();
    EXPECT_EQ(nullptr, held->get_quad_tree()) << g->get_geometry_type();
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
