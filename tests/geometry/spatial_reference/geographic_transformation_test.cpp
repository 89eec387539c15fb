#include "geometry/spatial_reference/geographic_transformation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/spatial_reference/composite_geographic_transformation_impl.h"
#include "geometry/spatial_reference/geographic_transformation_impl.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "projection/wrappers/pe_objects.h"
#include "projection/wrappers/pe_records.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

constexpr double kDegree_ = 0.017453292519943295;
constexpr double kGrad_ = 0.015707963267948967;

// A transformation without authority code: NAD 1927 to WGS 1984 by the
// three translations of 1172.
const std::string kUncoded_ =
    "GEOGTRAN[\"Mine\",GEOGCS[\"GCS_North_American_1927\",DATUM[\"D_North_American_1927\","
    "SPHEROID[\"Clarke_1866\",6378206.4,294.9786982]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\","
    "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],METHOD[\"Geocentric_Translation\"],"
    "PARAMETER[\"X_Axis_Translation\",-10.0],PARAMETER[\"Y_Axis_Translation\",158.0],"
    "PARAMETER[\"Z_Axis_Translation\",187.0]]";

std::string message_of_(void (*make)()) {
  try {
    make();
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "nothing thrown";
}

TEST(Geographic_transformation, creation_errors) {
  struct Case {
    void (*make)();
    const char* message;
  } cases[] = {
      {[] { Geographic_transformation::create(0, false); }, "ID <= 0"},
      {[] { Geographic_transformation::create(-5, true); }, "ID <= 0"},
      {[] { Geographic_transformation::create(999999, false); }, "!geog_tran"},
      {[] { Geographic_transformation::create(std::string(), false); }, "text.size() == 0"},
      {[] { Geographic_transformation::create(std::string("GEOGTRAN[\"x\"]"), false); }, "!geog_tran"},
      {[] { Composite_geographic_transformation::create(0, false); }, "ID <= 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(message_of_(c.make), c.message);
}

TEST(Geographic_transformation, identity_direction_and_equality) {
  const auto t = Geographic_transformation::create(1172, false);
  EXPECT_EQ(t->get_ID(), 1172);
  EXPECT_EQ(t->get_latest_ID(), 1172);
  EXPECT_EQ(t->get_old_ID(), 1172);
  EXPECT_NE(t->get_text().find("GEOGTRAN[\"NAD_1927_To_WGS_1984_3\""), std::string::npos);

  // The inverse shares text and hash but is another direction.
  const auto inverse = t->get_inverse();
  EXPECT_EQ(inverse->get_hash_code(), t->get_hash_code());
  EXPECT_EQ(inverse->get_text(), t->get_text());
  EXPECT_FALSE(inverse->equals(*t));
  EXPECT_TRUE(inverse->get_inverse()->equals(*t));
  EXPECT_TRUE(Geographic_transformation::create(1172, true)->equals(*inverse));
  EXPECT_TRUE(Geographic_transformation::create(1172, false)->equals(*t));
  EXPECT_FALSE(Geographic_transformation::create(1133, false)->equals(*t));

  // The text of a coded transformation makes an equal one when the engine
  // finds the two objects equal.
  const auto from_text = Geographic_transformation::create(t->get_text(), false);
  EXPECT_EQ(from_text->get_ID(), 0);  // the text carries no authority
  EXPECT_TRUE(from_text->equals(*t));

  // Without authority code: ID 0, no code changes to look up.
  const auto uncoded = Geographic_transformation::create(kUncoded_, false);
  EXPECT_EQ(uncoded->get_ID(), 0);
  EXPECT_EQ(uncoded->get_latest_ID(), -1);
  EXPECT_EQ(uncoded->get_old_ID(), -1);
  EXPECT_TRUE(uncoded->equals(*Geographic_transformation::create(kUncoded_, false)));
  EXPECT_FALSE(uncoded->equals(*uncoded->get_inverse()));
}

TEST(Composite_geographic_transformation, list_inverse_and_lock) {
  const auto a = Geographic_transformation::create(1133, false);
  const auto b = Geographic_transformation::create(1149, true);
  auto composite = Composite_geographic_transformation::create();
  composite->add(a);
  composite->add(b);
  ASSERT_EQ(composite->count(), 2);

  const auto inverse = composite->get_inverse();
  ASSERT_EQ(inverse->count(), 2);
  EXPECT_TRUE(inverse->get_geog_tran(0)->equals(*b->get_inverse()));
  EXPECT_TRUE(inverse->get_geog_tran(1)->equals(*a->get_inverse()));
  EXPECT_FALSE(inverse->equals(*composite));
  EXPECT_TRUE(inverse->get_inverse()->equals(*composite));
  EXPECT_EQ(inverse->get_inverse()->get_hash_code(), composite->get_hash_code());
  EXPECT_EQ(static_cast<uint32_t>(composite->get_hash_code()),
            static_cast<uint32_t>(a->get_hash_code()) * 37u + static_cast<uint32_t>(b->get_hash_code()));
  const auto empty = Composite_geographic_transformation::create();
  EXPECT_EQ(empty->get_inverse()->count(), 0);
  EXPECT_TRUE(empty->equals(*Composite_geographic_transformation::create()));
  EXPECT_FALSE(empty->equals(*composite));

  EXPECT_THROW(composite->get_geog_tran(2), std::invalid_argument);
  EXPECT_THROW(composite->remove(-1), std::invalid_argument);
  composite->remove(0);
  ASSERT_EQ(composite->count(), 1);
  EXPECT_TRUE(composite->get_geog_tran(0)->equals(*b));
  composite->clear();
  EXPECT_EQ(composite->count(), 0);

  // Locked: the list keeps its length, but an entry may still be replaced.
  composite->add(a);
  auto& impl = static_cast<Composite_geographic_transformation_impl&>(*composite);
  impl.lock();
  for (auto change :
       {+[](Composite_geographic_transformation& c) { c.add(Geographic_transformation::create(1149, false)); },
        +[](Composite_geographic_transformation& c) { c.remove(0); },
        +[](Composite_geographic_transformation& c) { c.clear(); }}) {
    try {
      change(*composite);
      ADD_FAILURE() << "a locked composite changed";
    } catch (const Geometry_exception& e) {
      EXPECT_EQ(e.reason, Geometry_exception::bad_argument);
    }
    EXPECT_EQ(composite->count(), 1);
  }
  composite->set_geog_tran(0, b);
  EXPECT_TRUE(composite->get_geog_tran(0)->equals(*b));
  EXPECT_FALSE(
      std::static_pointer_cast<Composite_geographic_transformation_impl>(composite->get_inverse())->is_locked());
}

// The engine's own conversion of one step in degrees, for comparison.
std::vector<double> engine_step_(int id, int direction, std::vector<double> points) {
  auto t = std::static_pointer_cast<Geographic_transformation_impl>(Geographic_transformation::create(id, false));
  KALDO_Tessmar_PE::PeGTTransformations::geogToGeog(t->get_geogtran(), static_cast<int>(points.size() / 2),
                                                    points.data(), nullptr, direction);
  return points;
}

TEST(Composite_geographic_transformation, transform_chains_steps_and_units) {
  const std::vector<double> start = {-3.7, 40.4, 2.35, 48.85, 13.4, 52.5};
  // One step, degrees in and out: exactly the engine's conversion.
  auto single = std::static_pointer_cast<Composite_geographic_transformation_impl>(
      Composite_geographic_transformation::create(1133, true));
  std::vector<double> points = start;
  EXPECT_EQ(single->transform(points.data(), 3, kDegree_, kDegree_), 3);
  EXPECT_EQ(points, engine_step_(1133, 1, start));

  // Grads in, radians out: scaled before and after the engine.
  std::vector<double> grads = start;
  for (double& v : grads) v *= kDegree_ / kGrad_;
  single->transform(grads.data(), 3, kGrad_, 1.0);
  for (size_t i = 0; i < grads.size(); ++i) EXPECT_NEAR(grads[i], points[i] * kDegree_, 1e-14);

  // Two steps there and back through the inverse chain.
  auto chain = Composite_geographic_transformation::create();
  chain->add(Geographic_transformation::create(1133, false));
  chain->add(Geographic_transformation::create(1149, true));
  points = start;
  auto& forward = static_cast<Composite_geographic_transformation_impl&>(*chain);
  forward.transform(points.data(), 3, kDegree_, kDegree_);
  EXPECT_EQ(points, engine_step_(1149, 1, engine_step_(1133, 0, start)));
  auto back = std::static_pointer_cast<Composite_geographic_transformation_impl>(chain->get_inverse());
  back->transform(points.data(), 3, kDegree_, kDegree_);
  // Back to the start but for the heights the steps drop (millimetres).
  for (size_t i = 0; i < points.size(); ++i) EXPECT_NEAR(points[i], start[i], 1e-7);

  // An empty chain only changes the unit.
  points = start;
  Composite_geographic_transformation_impl().transform(points.data(), 3, kDegree_, 1.0);
  for (size_t i = 0; i < points.size(); ++i) EXPECT_DOUBLE_EQ(points[i], start[i] * kDegree_);
}

TEST(Composite_geographic_transformation, query_gt_list_best_first) {
  const auto nad83 = Spatial_reference::create(4269);
  const auto wgs = Spatial_reference::create(4326);
  const auto all = Composite_geographic_transformation::query_gt_list(nad83, wgs, Envelope_2D(), 0);
  ASSERT_GE(all.size(), 4u);
  ASSERT_EQ(all[0]->count(), 1);
  EXPECT_EQ(all[0]->get_geog_tran(0)->get_ID(), 1188);
  EXPECT_FALSE(std::static_pointer_cast<Geographic_transformation_impl>(all[0]->get_geog_tran(0))->is_inverse());
  // Each candidate owns copies: they outlive the engine's list and can be
  // changed by the caller.
  EXPECT_FALSE(std::static_pointer_cast<Composite_geographic_transformation_impl>(all[0])->is_locked());
  for (unsigned max_count : {1u, 3u}) {
    SCOPED_TRACE(max_count);
    const auto some = Composite_geographic_transformation::query_gt_list(nad83, wgs, Envelope_2D(), max_count);
    ASSERT_EQ(some.size(), max_count);
    for (unsigned i = 0; i < max_count; ++i) EXPECT_TRUE(some[i]->equals(*all[i]));
  }
  // The other way round the same paths come inverted.
  const auto back = Composite_geographic_transformation::query_gt_list(wgs, nad83, Envelope_2D(), 1);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_TRUE(back[0]->equals(*all[0]->get_inverse()));
  // A projected side stands for its geographic system; an area in degrees
  // keeps only the transformations that reach it (Kansas: no Alaska, no
  // Hawaii).
  const auto utm = Spatial_reference::create(26914);
  const auto kansas = Composite_geographic_transformation::query_gt_list(utm, wgs, Envelope_2D(-102, 37, -94.6, 40), 0);
  ASSERT_EQ(kansas.size(), 4u);
  EXPECT_TRUE(kansas[0]->equals(*all[0]));
  EXPECT_LT(kansas.size(), all.size());

  // Paths through WGS 1984 come as two steps, each in its own direction.
  const auto two_steps = Composite_geographic_transformation::query_gt_list(
      Spatial_reference::create(4230), Spatial_reference::create(4277), Envelope_2D(-2, 51, 1, 53), 0);
  bool found = false;
  for (const auto& path : two_steps) {
    if (path->count() != 2) continue;
    found = true;
    EXPECT_FALSE(std::static_pointer_cast<Geographic_transformation_impl>(path->get_geog_tran(0))->is_inverse());
    EXPECT_TRUE(std::static_pointer_cast<Geographic_transformation_impl>(path->get_geog_tran(1))->is_inverse());
  }
  EXPECT_TRUE(found);

  // A datum the engine knows no transformation of.
  const auto nowhere = Spatial_reference::create(
      "GEOGCS[\"Nowhere\",DATUM[\"D_Nowhere\",SPHEROID[\"Nowhere\",6378000.0,300.0]],"
      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");
  EXPECT_TRUE(Composite_geographic_transformation::query_gt_list(nowhere, wgs, Envelope_2D(), 0).empty());
  EXPECT_THROW(Composite_geographic_transformation::query_gt_list(nullptr, wgs, Envelope_2D(), 0),
               std::invalid_argument);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
