// Address_candidate: copies own their location, moves transfer it.
#include "geocoding/locators/geocoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "geometry/model/point.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

// Sets address, score, location and one attribute to non-default values, so a copy that drops one
// of them fails a comparison below.
Address_candidate candidate_() {
  Address_candidate c;
  c.address = "1 Main St";
  c.score = 97.5;
  c.location = std::make_shared<Geometry::Point>(3.0, 4.0);
  c.attributes["Loc_name"] = "Streets";
  return c;
}

TEST(Address_candidate, copies_never_share_a_location) {
  const Address_candidate source = candidate_();
  Address_candidate assigned;
  assigned = source;
  const Address_candidate constructed(source);
  // The cast gives both list elements one type; `&assigned` alone is a pointer to non-const, and
  // the braced list would not deduce.
  for (const Address_candidate* c : {static_cast<const Address_candidate*>(&assigned), &constructed}) {
    EXPECT_EQ(c->address, "1 Main St");
    EXPECT_EQ(c->score, 97.5);
    EXPECT_EQ(c->attributes.at("Loc_name"), "Streets");
    ASSERT_NE(c->location, nullptr);
    // Compares pointers, not coordinates: the copy must hold another object, whose x is still 3.0.
    EXPECT_NE(c->location, source.location);
    EXPECT_EQ(std::static_pointer_cast<Geometry::Point>(c->location)->get_xy().x, 3.0);
  }
  Address_candidate without = source;
  // Assigning an empty candidate over a filled one must clear the old location and attributes, not
  // keep them.
  without = Address_candidate();
  EXPECT_EQ(without.location, nullptr);
  EXPECT_TRUE(without.attributes.empty());
}

TEST(Address_candidate, moves_transfer_the_location) {
  Address_candidate source = candidate_();
  // Taken before the moves, so the same address at the end proves that the point was handed on
  // through construction and assignment, not cloned.
  const Geometry::Geometry* location = source.location.get();
  Address_candidate moved(std::move(source));
  EXPECT_EQ(moved.location.get(), location);
  Address_candidate assigned;
  assigned = std::move(moved);
  EXPECT_EQ(assigned.location.get(), location);
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
