// Carto_operator_factory: one operator of the right kind per type of the
// table, the unsupported types refused, and execute building cursors only.
#include "cim_rasterizer/carto/carto_operator_factory.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>

#include "cim_rasterizer/carto/carto_operators.h"
#include "cim_rasterizer/properties/property_set.h"
#include "geometry/model/geometry_cursor.h"
#include "geometry/model/polyline.h"
#include "tests/support/expect_exception.h"

namespace {

using namespace Kaldo_pelltide::Cim_rasterizer;
namespace Geo = Kaldo_pelltide::Geometry;
using Type = Carto_operator::Carto_operator_type;

// The interface an operator is expected to have. The tests probe for effect and placement by
// dynamic_cast; text means that both casts fail.
enum class Kind { effect, placement, text };

struct Operator_case {
  int type;
  Kind kind;
};

// The expected contents of the factory, walked by two of the tests. A type newly supported needs a
// row here, and must leave the list in unsupported_types if it stands there.
const Operator_case operator_cases[] = {
    {1, Kind::effect},       {2, Kind::effect},       {4, Kind::effect},       {5, Kind::effect},
    {9, Kind::effect},       {11, Kind::effect},      {15, Kind::effect},      {16, Kind::effect},
    {21, Kind::effect},      {22, Kind::effect},      {100, Kind::placement},  {101, Kind::placement},
    {102, Kind::placement},  {103, Kind::placement},  {104, Kind::placement},  {105, Kind::placement},
    {106, Kind::placement},  {107, Kind::placement},  {200, Kind::text},       {201, Kind::text},
    {202, Kind::text}};

TEST(Carto_operator_factory, one_shared_instance) {
  EXPECT_EQ(Carto_operator_factory::get_instance(), Carto_operator_factory::get_instance());
}

TEST(Carto_operator_factory, one_operator_of_its_kind_per_type) {
  auto factory = Carto_operator_factory::get_instance();
  // Bare addresses are enough to tell operators apart as long as the factory keeps them alive
  // between calls, which the repeated get_operator below relies on too.
  std::set<const Carto_operator*> distinct;
  for (const Operator_case& c : operator_cases) {
    SCOPED_TRACE(c.type);
    const Type type = Type(c.type);
    EXPECT_TRUE(factory->is_operator_supported(type));
    std::shared_ptr<Carto_operator> op = factory->get_operator(type);
    ASSERT_TRUE(op);
    EXPECT_EQ(op->get_operator_type(), type);
    EXPECT_EQ(op, factory->get_operator(type));  // shared, not made per call
    distinct.insert(op.get());
    // Both casts are compared with the kind, so a wrong extra interface fails as well: type 200
    // must give false twice, type 100 false and then true.
    EXPECT_EQ(dynamic_cast<Geometric_effect_operator*>(op.get()) != nullptr, c.kind == Kind::effect);
    EXPECT_EQ(dynamic_cast<Marker_placement_operator*>(op.get()) != nullptr, c.kind == Kind::placement);
  }
  // Two types answered by one object would leave 20 addresses for the 21 rows.
  EXPECT_EQ(distinct.size(), std::size(operator_cases));
  EXPECT_TRUE(dynamic_cast<Operator_text_on_line*>(factory->get_operator(Type(201)).get()));
}

TEST(Carto_operator_factory, unsupported_types) {
  auto factory = Carto_operator_factory::get_instance();
  // Gaps inside the supported ranges and the values at their edges: 99 and 108 enclose 100 to 107,
  // 199 and 203 enclose 200 to 202.
  for (int type : {0, 3, 6, 12, 17, 23, 99, 108, 110, 199, 203, 300, -1}) {
    SCOPED_TRACE(type);
    EXPECT_FALSE(factory->is_operator_supported(Type(type)));
    // The query answers false, but fetching the same type throws instead of returning null.
    Kaldo_pelltide::Test_support::expect_throw_with_message<std::invalid_argument>(
        [&] { factory->get_operator(Type(type)); }, "unsupported carto operator");
  }
}

TEST(Carto_operator_factory, execute_reads_nothing_from_the_input) {
  // Every effect and placement operator only builds its cursor, a cursor
  // of its own over the input.
  auto factory = Carto_operator_factory::get_instance();
  auto line = std::make_shared<Geo::Polyline>();
  line->start_path(0, 0);
  line->line_to(10, 0);
  const Property_set no_properties;
  for (const Operator_case& c : operator_cases) {
    SCOPED_TRACE(c.type);
    // A fresh cursor for each case, since the last check of the loop consumes its only geometry.
    std::shared_ptr<Geo::Geometry_cursor> input = std::make_shared<Geo::Simple_geometry_cursor>(line);
    std::shared_ptr<Carto_operator> op = factory->get_operator(Type(c.type));
    if (auto* effect = dynamic_cast<Geometric_effect_operator*>(op.get())) {
      const std::shared_ptr<Geo::Geometry_cursor> out = effect->execute(input, &no_properties, 2.0);
      ASSERT_TRUE(out);
      EXPECT_NE(out, input);
    } else if (auto* placement = dynamic_cast<Marker_placement_operator*>(op.get())) {
      ASSERT_TRUE(placement->execute(input, &no_properties, 2.0));
    } else {
      // Text operators match neither cast, so nothing is executed for them.
      continue;
    }
    // Had execute already pulled the line, the input would have none left to return here.
    EXPECT_EQ(input->next(), line);
  }
}

}  // namespace
