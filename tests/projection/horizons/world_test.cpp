/*
 * Tests the horizons and information records of world projections against closed formulas, forward
 * projection and fixed counts. Most cases build a system with Test_projcs, ask for its geographic
 * or projected horizon or its pcsinfo record, and compare edges, flags or domains in the system's
 * own unit. The domain tests also tie the two results together, since a domain can come from the
 * projected horizon. Information records have no holder and are deleted by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "projection/conversions/geog_proj.h"
#include "projection/horizons/builders.h"
#include "projection/horizons/pcsinfo.h"
#include "projection/objects/parameter.h"
#include "projection/objects/projection.h"
#include "tests/projection/horizons/horizon_test_support.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using Test_support::wgs84_a;

constexpr double kWorld_pi = kTest_pi;
constexpr double kWorld_deg = kTest_degree;
const char* const kFeet = "UNIT[\"Foot\",0.3048]";

TEST(Pe_horizon_world, geographic_horizon_follows_the_central_meridian_in_the_system_unit) {
  Test_projcs eckert("Eckert_IV", {{"Central_Meridian", 100}});
  ASSERT_NE(eckert.get(), nullptr);
  Horizon_holder g(pe_horizon_gcs_generate(eckert.get()));
  ASSERT_NE(g.h, nullptr);
  EXPECT_EQ(g->kind, PE_HORIZON_BOX);
  EXPECT_EQ(g->replicate, PE_HORIZON_REPLICATE_BOTH);
  // The edges lie 180 degrees either side of the central meridian, 100 - 180 = -80 and 100 + 180 =
  // 280, each drawn in by 2e-7 radians. They are not wrapped into -180 to 180.
  EXPECT_NEAR(g.x(0), -80 + 2e-7 / kWorld_deg, 1e-9);
  EXPECT_NEAR(g.x(1), 280 - 2e-7 / kWorld_deg, 1e-9);
  EXPECT_NEAR(g.y(0), -90, 1e-12);

  // The projected outline does not move with the central meridian.
  Test_projcs centred("Eckert_IV", {{"Central_Meridian", 0}});
  Horizon_holder p(pe_horizon_pcs_generate(eckert.get()));
  Horizon_holder q(pe_horizon_pcs_generate(centred.get()));
  ASSERT_TRUE(p.h && q.h);
  ASSERT_EQ(p->size, 1467);
  // The comparison is exact on purpose: even a rounding difference caused by the central meridian
  // would fail it.
  for (int i = 0; i < p->size; ++i) EXPECT_EQ(p.x(i), q.x(i));

  // Mercator cut on the antimeridian of 180: one side open, +-89 degrees.
  Test_projcs mercator("Mercator", {{"Central_Meridian", 180}, {"Standard_Parallel_1", 0}});
  Horizon_holder m(pe_horizon_gcs_generate(mercator.get()));
  ASSERT_NE(m.h, nullptr);
  EXPECT_EQ(m->replicate, PE_HORIZON_REPLICATE_WEST);
  // The west edge is 180 - 180 = 0 plus the margin, and the east edge is 360 minus it.
  EXPECT_NEAR(m.x(0), 2e-7 / kWorld_deg, 1e-12);
  EXPECT_NEAR(m.x(1), 360 - 2e-7 / kWorld_deg, 1e-9);
  EXPECT_NEAR(m.y(0), -89, 1e-12);
  EXPECT_NEAR(m.y(1), 89, 1e-12);
}

TEST(Pe_horizon_world, rectangles_in_metres_and_feet) {
  // Web Mercator on the sphere of the datum's axis.
  const double a = wgs84_a;
  Test_projcs web("Mercator_Auxiliary_Sphere", {{"Standard_Parallel_1", 0}, {"Auxiliary_Sphere_Type", 0}});
  ASSERT_NE(web.get(), nullptr);
  Horizon_holder w(pe_horizon_pcs_generate(web.get()));
  ASSERT_NE(w.h, nullptr);
  EXPECT_EQ(w->kind, PE_HORIZON_BOX);
  // Half the equator, pi * a or about 20037508.34 metres, drawn in by 1e-6 metres.
  EXPECT_DOUBLE_EQ(w.x(0), -kWorld_pi * a + 1e-6);
  EXPECT_DOUBLE_EQ(w.x(1), kWorld_pi * a - 1e-6);
  // The factor is the Mercator northing of 89 degrees on a unit sphere, ln(tan(89.5 degrees)),
  // about 4.74135. The poles themselves would lie at infinity.
  EXPECT_DOUBLE_EQ(w.y(0), -4.7413487603646916 * a);
  EXPECT_DOUBLE_EQ(w.y(1), 4.741348760364697 * a);
  // The box is the forward image of its corners.
  double corner[2] = {180, 89};
  // Projects one point in place, so corner holds metres afterwards. The tolerance of 1e-5 leaves
  // room for the 1e-6 by which the box is drawn in.
  pe_geog_to_proj(web.get(), 1, corner);
  EXPECT_NEAR(corner[0], w.x(1), 1e-5);
  EXPECT_NEAR(corner[1], w.y(1), 1e-5);

  // Plate carree in feet with a false easting (in feet).
  Test_projcs feet("Plate_Carree", {{"False_Easting", 1000}}, wgs84_gcs(), kFeet);
  Horizon_holder f(pe_horizon_pcs_generate(feet.get()));
  ASSERT_NE(f.h, nullptr);
  // The edge is worked out in metres and then divided by the unit. The false easting of 1000 feet
  // enters as 304.8 metres, which gives about 65740857 feet. The northing has neither a margin nor
  // an offset.
  EXPECT_DOUBLE_EQ(f.x(1), (kWorld_pi * a - 1e-6 + 304.8) / 0.3048);
  EXPECT_DOUBLE_EQ(f.y(1), kWorld_pi / 2 * a / 0.3048);

  // Every box projection's box holds the image of a point near its corner.
  const char* boxes[] = {"Plate_Carree",
                         "Equidistant_Cylindrical",
                         "Miller_Cylindrical",
                         "Mercator",
                         "Gall_Stereographic",
                         "Behrmann",
                         "Cylindrical_Equal_Area",
                         "Equidistant_Cylindrical_Ellipsoidal",
                         "Equidistant_Cylindrical_Auxiliary_Sphere",
                         "Miller_Cylindrical_Auxiliary_Sphere",
                         "Mercator_Auxiliary_Sphere"};
  for (const char* name : boxes) {
    // Each name runs on an ellipsoid and on a sphere, since a projection may use different
    // formulas for the two.
    for (const char* gcs : {wgs84_gcs(), sphere_gcs()}) {
      Test_projcs pcs(name, {{"Standard_Parallel_1", 20}, {"Auxiliary_Sphere_Type", 2}}, gcs);
      ASSERT_NE(pcs.get(), nullptr) << name;
      Horizon_holder h(pe_horizon_pcs_generate(pcs.get()));
      ASSERT_NE(h.h, nullptr) << name;
      // Close to the north-east corner but inside it. The bounds below work as a pair: the point
      // must fall within the box, and its easting must exceed 99.9 percent of the edge, so an
      // oversized box fails too.
      double p[2] = {179.99, 88.99};
      pe_geog_to_proj(pcs.get(), 1, p);
      EXPECT_LT(p[0], h.x(1)) << name;
      EXPECT_LT(p[1], h.y(1)) << name;
      EXPECT_GT(p[0], 0.999 * h.x(1)) << name;
    }
  }
}

TEST(Pe_horizon_world, interrupted_homolosine) {
  Test_projcs goode("Goode_Homolosine", {{"Option", 1}});
  ASSERT_NE(goode.get(), nullptr);
  Horizon_holder g(pe_horizon_gcs_generate(goode.get()));
  ASSERT_NE(g.h, nullptr);
  ASSERT_EQ(g->nump, 5);
  EXPECT_EQ(g.h[0].size, 1443);
  // The records are excluded polygons, so the valid area is what lies outside them. Each ring must
  // be closed exactly, with its last point equal to the first.
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(g.h[r].inclusive, 0);
    EXPECT_EQ(g.h[r].kind, PE_HORIZON_POLYGON);
    if (r > 0) {
      EXPECT_EQ(g.h[r].size, 722);
    }
    EXPECT_EQ(g.x(0, r), g.x(g.h[r].size - 1, r));
    EXPECT_EQ(g.y(0, r), g.y(g.h[r].size - 1, r));
  }
  EXPECT_NEAR(g.x(0, 1), -40, 1e-12);  // north cut at -40
  // Point 100 shows which hemisphere the cut lies in, because the first point alone gives only its
  // longitude.
  EXPECT_GT(g.y(100, 1), 0.0);
  EXPECT_NEAR(g.x(0, 2), -100, 1e-12);  // south cut at -100
  EXPECT_LT(g.y(100, 2), 0.0);
  Horizon_holder p(pe_horizon_pcs_generate(goode.get()));
  ASSERT_NE(p.h, nullptr);
  EXPECT_EQ(p->size, 4321);
  pe_pcsinfo_t* info = pe_pcsinfo_generate_extended(goode.get(), 0);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->pole_codes, 0x55);
  EXPECT_TRUE(info->flags & PE_PCSINFO_HORIZON_EDGE_DUPLICATED);
  EXPECT_FALSE(info->flags & PE_PCSINFO_CENTRAL_MERIDIAN_VERTICAL);
  pe_pcsinfo_del(info);

  // With Option 0 the same projection is uninterrupted: a single outline with far fewer points and
  // no duplicated edge.
  Test_projcs whole("Goode_Homolosine", {{"Option", 0}});
  Horizon_holder w(pe_horizon_pcs_generate(whole.get()));
  ASSERT_NE(w.h, nullptr);
  EXPECT_EQ(w->nump, 1);
  EXPECT_EQ(w->size, 1465);
  info = pe_pcsinfo_generate_extended(whole.get(), 0);
  EXPECT_FALSE(info->flags & PE_PCSINFO_HORIZON_EDGE_DUPLICATED);
  pe_pcsinfo_del(info);
}

TEST(Pe_pcsinfo_world, pole_codes_and_flags) {
  // The masks are compared whole, so an unexpected extra bit fails as well as a missing one.
  // Winkel_Tripel appears twice because its codes depend on the standard parallel: 90 gives the
  // values of Sinusoidal, 40 those of Eckert_IV.
  struct Case {
    const char* name;
    double parallel;
    int poles, flags, more;
  } cases[] = {
      {"Sinusoidal", 0, 0x55, 0x16, 0},
      {"Eckert_IV", 0, 0x99, 0x1e, 0},
      {"Plate_Carree", 0, 0x99, 0x16, 1},
      {"Mercator", 0, 0x00, 0x12, 1},
      {"Mercator_Auxiliary_Sphere", 0, 0x00, 0x12, 1},
      {"Winkel_Tripel", 90, 0x55, 0x16, 0},
      {"Winkel_Tripel", 40, 0x99, 0x1e, 0},
  };
  for (const Case& c : cases) {
    Test_projcs pcs(c.name, {{"Central_Meridian", 30}, {"Standard_Parallel_1", c.parallel}});
    ASSERT_NE(pcs.get(), nullptr) << c.name;
    pe_pcsinfo_t* info = pe_pcsinfo_generate_extended(pcs.get(), 0);
    ASSERT_NE(info, nullptr) << c.name;
    EXPECT_EQ(info->pole_codes, c.poles) << c.name;
    EXPECT_EQ(info->flags, c.flags) << c.name;
    EXPECT_EQ(info->more_flags, c.more) << c.name;
    // Reported in the unit of the geographic system, here degrees.
    EXPECT_NEAR(info->central_meridian, 30, 1e-12) << c.name;
    pe_pcsinfo_del(info);
  }
}

TEST(Pe_pcsinfo_world, domains_by_mode_and_unit) {
  Test_projcs web("Mercator_Auxiliary_Sphere",
                  {{"Central_Meridian", 40}, {"Standard_Parallel_1", 0}, {"Auxiliary_Sphere_Type", 0}});
  // The second argument selects the domain: 3 gives exact limits, 1 gives rounded ones, 6 agrees
  // with 1 here and 4 leaves the domain out.
  pe_pcsinfo_t* exact = pe_pcsinfo_generate_extended(web.get(), 3);
  pe_pcsinfo_t* rounded = pe_pcsinfo_generate_extended(web.get(), 1);
  pe_pcsinfo_t* same = pe_pcsinfo_generate_extended(web.get(), 6);
  pe_pcsinfo_t* none = pe_pcsinfo_generate_extended(web.get(), 4);
  ASSERT_TRUE(exact && rounded && same && none);
  EXPECT_NEAR(exact->domain_maxx, 20037508.342789244, 1e-6);
  EXPECT_NEAR(exact->domain_maxy, 30240971.958386146, 1e-4);
  EXPECT_EQ(rounded->domain_minx, -20037700);
  // Rounding first widens by 100 metres and then snaps outward to 100 metres: 20037508.34 becomes
  // 20037608.34 and then 20037700. The northing goes from 30240971.96 through 30241071.96 to
  // 30241100.
  EXPECT_EQ(rounded->domain_maxx, 20037700);
  EXPECT_EQ(rounded->domain_maxy, 30241100);
  EXPECT_EQ(same->domain_maxx, rounded->domain_maxx);
  EXPECT_TRUE(rounded->flags & PE_PCSINFO_DOMAIN_PRESENT);
  EXPECT_FALSE(none->flags & PE_PCSINFO_DOMAIN_PRESENT);
  // The limits stay at zero without a domain, so a caller has to test the flag before reading
  // them.
  EXPECT_EQ(none->domain_maxx, 0.0);
  for (pe_pcsinfo_t* i : {exact, rounded, same, none}) pe_pcsinfo_del(i);

  Test_projcs km("Mercator", {{"Standard_Parallel_1", 0}}, wgs84_gcs(), "UNIT[\"Kilometer\",1000.0]");
  pe_pcsinfo_t* k = pe_pcsinfo_generate(km.get());
  ASSERT_NE(k, nullptr);
  // The same limits as in metres, divided by 1000: the snap is still 100 metres, which is 0.1
  // kilometre.
  EXPECT_DOUBLE_EQ(k->domain_minx, -20037.7);
  EXPECT_DOUBLE_EQ(k->domain_maxx, 20037.7);
  pe_pcsinfo_del(k);

  // Feet snap to 100 feet after widening by 100 metres.
  Test_projcs feet("Mollweide", {{"Central_Meridian", 0}}, wgs84_gcs(), kFeet);
  pe_pcsinfo_t* e = pe_pcsinfo_generate_extended(feet.get(), 3);
  pe_pcsinfo_t* f = pe_pcsinfo_generate(feet.get());
  ASSERT_TRUE(e && f);
  // 100 metres are about 328.08 feet, so an exact limit of 1000 feet would become 1328.08 and then
  // 1400. Maxima round up and minima round down, which keeps the exact domain inside the rounded
  // one.
  EXPECT_EQ(f->domain_maxx, std::ceil((e->domain_maxx + 100 / 0.3048) / 100) * 100);
  EXPECT_EQ(f->domain_miny, std::floor((e->domain_miny - 100 / 0.3048) / 100) * 100);
  pe_pcsinfo_del(e);
  pe_pcsinfo_del(f);

  // No extent routine: the bounding box of the projected horizon; a polar
  // standard parallel has no horizon and so no domain.
  Test_projcs cea("Cylindrical_Equal_Area", {{"Standard_Parallel_1", 30}});
  pe_pcsinfo_t* c = pe_pcsinfo_generate_extended(cea.get(), 3);
  Horizon_holder h(pe_horizon_pcs_generate(cea.get()));
  ASSERT_TRUE(c && h.h);
  // Exact equality holds because mode 3 passes on the edges of the horizon box without rounding
  // them.
  EXPECT_EQ(c->domain_maxx, h.x(1));
  EXPECT_EQ(c->domain_miny, h.y(0));
  pe_pcsinfo_del(c);
  // The easting of this projection scales with the cosine of the standard parallel, which vanishes
  // at 90 degrees and leaves no usable outline.
  Test_projcs polar("Cylindrical_Equal_Area", {{"Standard_Parallel_1", 90}});
  EXPECT_EQ(pe_horizon_pcs_generate(polar.get()), nullptr);
  c = pe_pcsinfo_generate_extended(polar.get(), 1);
  // The record itself is still returned; the missing domain shows only in its flags.
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->flags & PE_PCSINFO_DOMAIN_PRESENT);
  pe_pcsinfo_del(c);
}

TEST(Pe_pcsinfo_world, special_extents) {
  // Loximuthal: widest on the latitude the iteration finds.
  Test_projcs lox("Loximuthal", {{"Central_Parallel", 40}});
  double min[2], max[2];
  // The extent routine is found through the projection and called directly. It fills min and max
  // as x, y pairs and returns 1 on success.
  pe_hzn_pcsminmax_rtn extent = pe_horzlist_get_pcsminmaxfunc(pe_projcs_projection(lox.get()));
  ASSERT_NE(extent, nullptr);
  ASSERT_EQ(extent(lox.get(), min, max), 1);
  double widest = 0;
  // Samples 361 latitudes in half-degree steps, both poles included. The widest sample cannot
  // exceed the true maximum, so the routine's answer must reach it, yet stay within 0.1 percent
  // above it.
  for (double lat = -90; lat <= 90; lat += 0.5) {
    double p[2] = {180, lat};
    pe_geog_to_proj(lox.get(), 1, p);
    widest = std::fmax(widest, p[0]);
  }
  EXPECT_GE(max[0], widest - 1e-6);
  EXPECT_LT(max[0], widest * 1.001);
  // Two longitude, latitude pairs projected in one call, so the northings of the poles end up in
  // pole[1] and pole[3].
  double pole[4] = {0, 90, 0, -90};
  pe_geog_to_proj(lox.get(), 2, pole);
  EXPECT_NEAR(max[1], pole[1], 1e-6);
  EXPECT_NEAR(min[1], pole[3], 1e-6);

  // World oval of the sinusoidal: the ends of the equator and the poles.
  Test_projcs sinusoidal("Sinusoidal", {{"Central_Meridian", 50}});
  ASSERT_EQ(pe_horizon_world_oval_pcsminmax(sinusoidal.get(), min, max), 1);
  // Half the equator is pi * a. The central meridian of 50 does not shift the extent, so the west
  // limit mirrors the east one.
  EXPECT_NEAR(max[0], kWorld_pi * wgs84_a, 1.0);
  EXPECT_NEAR(-min[0], max[0], 1e-6);
}

TEST(Pe_projection_defaults, world_projections) {
  struct Case {
    const char* name;
    int count;
    // Only the first count entries are meaningful; the rest are zeros from the initializer and are
    // not checked.
    int slots[5];
  } cases[] = {
      {"Sinusoidal", 3, {0, 1, 2}},
      {"Mercator", 4, {0, 1, 2, 3}},
      {"Loximuthal", 4, {0, 1, 2, 6}},
      {"Goode_Homolosine", 4, {0, 1, 2, 15}},
      {"Mercator_Auxiliary_Sphere", 5, {0, 1, 2, 3, 12}},
  };
  for (const Case& c : cases) {
    pe_projection_t* projection = pe_projection_new(c.name, nullptr, nullptr, nullptr);
    ASSERT_NE(projection, nullptr);
    // Left uninitialized, so the test relies on pe_projection_defaults writing all 16 entries. The
    // loop below passes each one to pe_parameter_del, including the null ones of unused slots.
    pe_parameter_t* parameters[16];
    EXPECT_EQ(pe_projection_defaults(projection, parameters), c.count) << c.name;
    for (int i = 0; i < c.count; ++i) EXPECT_NE(parameters[c.slots[i]], nullptr) << c.name << i;
    for (pe_parameter_t* p : parameters) pe_parameter_del(p);
    pe_projection_del(projection);
  }
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
