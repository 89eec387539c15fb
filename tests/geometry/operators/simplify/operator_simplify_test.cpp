/*
 * Checks the two simplify operators, the plain one and the OGC one, on two small polygons: one
 * that crosses itself and one that is wrong only in its ring order. The single-geometry calls work
 * at once, while the cursor calls repair a geometry when it is pulled, so a cursor's input and
 * tracker must outlive the call that made it. Progress is counted in a file-wide counter that a
 * test resets before reading.
 */
#include "geometry/operators/simplify/operator_simplify.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/multi_vertex_geometry_impl.h"
#include "geometry/model/polygon.h"
#include "geometry/topology/non_simple_result.h"
#include "tests/geometry/test_multi_path.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

// The edges (0, 10)-(10, 0) and (10, 10)-(0, 0) cross at (5, 5), leaving a clockwise triangle on
// the left and a counter-clockwise one on the right, so the unrepaired signed areas, 25 and -25,
// cancel.
std::shared_ptr<Geometry> bow_tie() {
  return std::make_shared<Polygon>(make_multi_path<Polygon>({{{0, 0}, {0, 10}, {10, 0}, {10, 10}}}));
}

// A clockwise square with its counter-clockwise hole in front of it: simple
// but for the ring order, so weakly simple as a feature and not OGC-simple.
std::shared_ptr<Geometry> hole_first() {
  return std::make_shared<Polygon>(
      make_multi_path<Polygon>({{{2, 2}, {8, 2}, {8, 8}, {2, 8}}, {{0, 0}, {0, 10}, {10, 10}, {10, 0}}}));
}

int progress_calls = 0;
void count_progress(const std::shared_ptr<void>&) { ++progress_calls; }
void cancel(const std::shared_ptr<void>&) { throw std::runtime_error("cancelled"); }

TEST(Operator_simplify, registered_under_its_codes) {
  Operator_factory_local& factory = *Operator_factory_local::get_instance();
  const std::shared_ptr<Operator> simplify = factory.get_operator(Operator::type_simplify);
  const std::shared_ptr<Operator> ogc = factory.get_operator(Operator::type_simplify_OGC);
  EXPECT_EQ(Operator::type_simplify, simplify->get_operator_type());
  EXPECT_EQ(Operator::type_simplify_OGC, ogc->get_operator_type());
  // Compares addresses: the factory and local() must hand out the same object.
  EXPECT_EQ(simplify.get(), Operator_simplify::local().get());
  EXPECT_EQ(ogc.get(), Operator_simplify_OGC::local().get());
  EXPECT_EQ(std::shared_ptr<Operator_factory>(Operator_factory_local::get_instance()), simplify->get_engine());
}

TEST(Operator_simplify, single_geometry_form_returns_the_repair) {
  const std::shared_ptr<Geometry> input = bow_tie();
  const std::shared_ptr<Geometry> repaired = Operator_simplify::local()->execute(input, nullptr, false, nullptr);
  ASSERT_NE(nullptr, repaired);
  ASSERT_EQ(Geometry::Geometry_type::polygon, repaired->get_geometry_type());
  // One path in, two out: the ring is split at (5, 5) and both triangles count as positive area,
  // 25 + 25 = 50.
  EXPECT_EQ(2, static_cast<const Polygon&>(*repaired).get_path_count());
  EXPECT_DOUBLE_EQ(50.0, static_cast<const Polygon&>(*repaired).calculate_area_2D());
  EXPECT_TRUE(Operator_simplify::local()->is_simple_as_feature(*repaired, nullptr, nullptr));
  // The input is still not simple after the call, so the repair went into the result and not into
  // the argument.
  EXPECT_FALSE(Operator_simplify::local()->is_simple_as_feature(*input, nullptr, nullptr));

  const std::shared_ptr<Geometry> ogc = Operator_simplify_OGC::local()->execute(input, nullptr, false, nullptr);
  ASSERT_NE(nullptr, ogc);
  EXPECT_TRUE(Operator_simplify_OGC::local()->is_simple(*ogc, nullptr, false, nullptr, nullptr));
}

TEST(Operator_simplify, weakly_simple_reads_as_simple_but_not_OGC_simple) {
  const std::shared_ptr<Geometry> polygon = hole_first();
  // Shared by the three calls below. The reason is read after the OGC check, which must therefore
  // stay last.
  Non_simple_result why;
  EXPECT_TRUE(Operator_simplify::local()->is_simple_as_feature(*polygon, nullptr, true, &why, nullptr));
  EXPECT_TRUE(Operator_simplify::local()->is_simple_planar_DO_NOT_USE(*polygon, nullptr, true, &why, nullptr));
  EXPECT_FALSE(Operator_simplify_OGC::local()->is_simple(*polygon, nullptr, true, &why, nullptr));
  EXPECT_EQ(Non_simple_result::ring_order, why.reason);
}

TEST(Operator_simplify, cursors_pull_lazily_and_keep_the_input_ids) {
  std::vector<std::shared_ptr<Geometry>> inputs{bow_tie(), hole_first(), bow_tie()};
  for (bool ogc : {false, true}) {
    progress_calls = 0;
    // Used during the pulls, not just in execute, so it is declared before the cursor and
    // destroyed after it.
    Progress_tracker tracker(nullptr, count_progress);
    // The vector is copied because the second pass needs the list again.
    const auto input = std::make_shared<Simple_geometry_cursor>(std::vector<std::shared_ptr<Geometry>>(inputs));
    const std::shared_ptr<Geometry_cursor> cursor =
        ogc ? Operator_simplify_OGC::local()->execute(input, nullptr, false, &tracker)
            : Operator_simplify::local()->execute(input, nullptr, false, &tracker);
    EXPECT_EQ(-1, cursor->get_geometry_ID());
    EXPECT_EQ(0, progress_calls);  // nothing is done before the first pull
    for (int i = 0; i < 3; ++i) {
      const std::shared_ptr<Geometry> out = cursor->next();
      ASSERT_NE(nullptr, out);
      EXPECT_EQ(i, cursor->get_geometry_ID());
      // At least one progress call for each geometry pulled so far, so three or more after the
      // last.
      EXPECT_GE(progress_calls, i + 1);
    }
    EXPECT_EQ(nullptr, cursor->next());
    // Running off the end leaves the ID of the last geometry in place.
    EXPECT_EQ(2, cursor->get_geometry_ID());
  }
}

TEST(Operator_simplify, refused_arguments_and_cancellation) {
  // The typed null picks the cursor overload; a bare nullptr would fit the geometry overload as
  // well. The refusal comes from execute itself, before a pull.
  EXPECT_THROW(Operator_simplify::local()->execute(std::shared_ptr<Geometry_cursor>(), nullptr, false, nullptr),
               std::invalid_argument);
  EXPECT_THROW(Operator_simplify_OGC::local()->execute(std::shared_ptr<Geometry_cursor>(), nullptr, false, nullptr),
               std::invalid_argument);
  // Built directly, with a valid input, so that the null reaches simplify without passing through
  // next().
  OperatorSimplifyCursor feature(std::make_shared<Simple_geometry_cursor>(bow_tie()), nullptr, false, nullptr);
  EXPECT_THROW(feature.simplify(nullptr), std::invalid_argument);
  OperatorSimplifyOGCCursor ogc(std::make_shared<Simple_geometry_cursor>(bow_tie()), nullptr, false, nullptr);
  EXPECT_THROW(ogc.simplify(nullptr), std::invalid_argument);

  // A throwing progress callback cancels the pull and passes out unchanged.
  Progress_tracker tracker(nullptr, cancel);
  // std::invalid_argument is not a std::runtime_error, so a refused argument could not pass for
  // the cancellation here.
  EXPECT_THROW(Operator_simplify::local()->execute(bow_tie(), nullptr, false, &tracker), std::runtime_error);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
