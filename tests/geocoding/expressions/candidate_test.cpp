// Candidates: computed property names, the score's two scales, values and
// geometry through the record and the virtual row, source candidates.
#include "geocoding/expressions/candidate.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "geocoding/expressions/virtual_row.h"
#include "geocoding/values/geocode_exception.h"
#include "tests/geocoding/geocode_error_code.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "tests/geocoding/expressions/expression_test_support.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Test_codes::geocode_error_code;
using Expression_test::Test_record;
using Test_support::expect_throw_with_message;
using Type = Variant::Variant_type;

// Checks how a candidate answers for its own state and for data that it reaches through its record
// and row. Score, address text and coordinates are computed on request under fixed names, while
// other names go to an ordinary property store. Field values and geometry need a record, and a row
// taking part is bound to the original record just for the read. Source candidates are a plain
// indexed list.
TEST(Candidate, computed_properties) {
  Candidate c;
  c.set_score(0.874);
  c.set_text(L"12 Main St");
  static const char street[] = "Street";
  c.get_component_scores().push_back({street, L"Main", 0.87654, 0.0});
  Variant v;
  EXPECT_TRUE(c.get_property("score", v));
  EXPECT_DOUBLE_EQ(v.value.d, 87.4);
  // Prefix and component name match in any case, and the stored 0.87654 comes out as a percentage
  // with two decimals, 87.65.
  EXPECT_TRUE(c.get_property("COMPONENT_SCORE.street", v));
  EXPECT_DOUBLE_EQ(v.value.d, 87.65);
  // An unknown component still returns true but empties the variant, while the bare prefix below
  // returns true and leaves it as it was. A true result alone therefore does not promise a fresh
  // value.
  EXPECT_TRUE(c.get_property("component_score.City", v));
  EXPECT_EQ(v.type, Type::empty);
  v = Variant(L"unchanged");
  EXPECT_TRUE(c.get_property("component_score", v));
  EXPECT_EQ(v.text, L"unchanged");
  EXPECT_TRUE(c.get_property("match_addr", v));
  EXPECT_EQ(v.text, L"12 Main St");
  c.set_geometry(std::make_shared<Geometry::Point>(1.0, 2.0));
  EXPECT_FALSE(c.get_property("Shape", v));
  EXPECT_TRUE(c.get_property("y", v));
  EXPECT_EQ(v.value.d, 2.0);
  EXPECT_TRUE(c.get_property("Z", v));
  EXPECT_EQ(v.value.d, 0.0);

  // Writing does not undo the scaling done on reading: 87.4 is stored as 87.4, although a stored
  // 0.874 also reads as 87.4.
  c.set_property("Score", Variant(87.4));
  EXPECT_DOUBLE_EQ(c.get_score(), 87.4);
  // Text is read as a number up to the first character that does not fit, here 55.5.
  c.set_property("SCORE", Variant(L"55.5 points"));
  EXPECT_DOUBLE_EQ(c.get_score(), 55.5);
  c.set_property("Match_addr", Variant(2));
  EXPECT_EQ(c.get_text(), L"2");
  expect_throw_with_message<std::runtime_error>(
      [&] { c.set_property("Match_addr", Variant(std::make_shared<Geometry::Point>())); }, "Variant casting issue");
  EXPECT_EQ(c.get_text(), L"2");

  // The list is cleared before it is filled, and computed names stay out of it: score, text and
  // geometry are all set by now, yet no key comes back.
  std::vector<std::string> keys{"stale"};
  c.get_property_keys(keys);
  EXPECT_TRUE(keys.empty());
  c.set_property("Addr_type", Variant(L"Street"));
  c.get_property_keys(keys);
  EXPECT_EQ(keys, std::vector<std::string>{"Addr_type"});
  EXPECT_TRUE(c.get_property("Addr_type", v));
  EXPECT_EQ(v.text, L"Street");
}

TEST(Candidate, values_and_geometry_through_the_row) {
  auto point = std::make_shared<Geometry::Point>(3.0, 4.0);
  auto original = std::make_shared<Test_record>(5, std::vector<std::pair<unsigned, std::wstring>>{{0, L"Elm"}}, point);
  auto row = std::make_shared<Virtual_row_impl>();
  row->add_data_field(new Real_field("Street", 0, nullptr));
  row->set_get_geometry_method(new Get_db_geometry_method());
  Candidate c;
  Variant v;
  EXPECT_EQ(geocode_error_code([&] { c.get_value(0, v); }), 10);
  EXPECT_EQ(geocode_error_code([&] { c.get_geometry(); }), 10);
  c.set_original_record(original);
  // The row is both the current record and the virtual row, so value 0 travels from the row's
  // Street field to field 0 of the original record.
  c.set_record(row);
  c.set_virtual_row(row);
  EXPECT_EQ(c.size(), 0u);
  EXPECT_TRUE(c.get_value(0, v));
  EXPECT_EQ(v.text, L"Elm");
  EXPECT_EQ(row->get_id(), 0u);  // unbound again after the read
  // This field number yields the geometry instead of a text, and size stays 0 although both reads
  // succeed.
  EXPECT_TRUE(c.get_value(0xFFFFFFFFu, v));
  EXPECT_EQ(v.type, Type::geometry);
  EXPECT_EQ(c.size(), 0u);

  // Each call hands out a separate object, distinct from the record's point too, while the record
  // itself is read just once for the two calls.
  const auto first = c.get_geometry();
  const auto second = c.get_geometry();
  EXPECT_NE(first, second);
  EXPECT_NE(first.get(), point.get());
  EXPECT_EQ(original->geometry_reads, 2);  // one for the value above, one for the cache

  // A polyline candidate gives X = 0 without reading a vertex.
  Candidate line;
  line.set_geometry(std::make_shared<Geometry::Polyline>());
  EXPECT_TRUE(line.get_property("X", v));
  EXPECT_EQ(v.value.d, 0.0);

  // Original values: no row needed.
  Candidate direct;
  direct.set_record(original);
  // With this flag the geometry comes straight from the record; without it, the same setup fails
  // with code 10 for want of a row.
  direct.use_original_values(true);
  EXPECT_NE(direct.get_geometry(), nullptr);
  Candidate no_row;
  no_row.set_record(original);
  EXPECT_EQ(geocode_error_code([&] { no_row.get_geometry(); }), 10);
}

TEST(Candidate, source_candidates) {
  Candidate c;
  c.add_source_candidate(std::make_shared<Candidate>());
  c.add_source_candidate(std::make_shared<Candidate>());
  // Indexes start at 0 here, so 1 is the second candidate, whereas formatter paths start at 1.
  EXPECT_NE(c.get_source_candidate(1), nullptr);
  expect_throw_with_message<std::out_of_range>([&] { c.get_source_candidate(2); }, "Candidate index is out of range");
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
