/*
 * Builds projected coordinate systems from a projection name and a parameter list, then checks the
 * horizons and information records generated from them. Geographic horizons come back in degrees
 * and plane horizons in the units of the system. Results are held by Horizon_holder, while
 * information records are deleted explicitly with pe_pcsinfo_del. Expected plane positions come
 * from closed formulas or from projecting a known longitude and latitude through the same system.
 * For parameters that leave no usable horizon, the expected result is a null pointer or a missing
 * record.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "projection/conversions/geog_proj.h"
#include "projection/core/projlist.h"
#include "projection/horizons/pcsinfo.h"
#include "tests/projection/horizons/horizon_test_support.h"

// Horizons and information records of the azimuthal, conic, transverse,
// Bonne-type, local-plane and interrupted projections.

namespace Kaldo_pelltide {
namespace Projection {
namespace {

constexpr double kFamilies_pi = kTest_pi;
constexpr double kFamilies_deg = kTest_degree;
// Expected plane sizes are computed from this radius, so it has to match the sphere behind
// sphere_gcs().
constexpr double kSphere_a = 6371000.0;

// The pole byte, or -1 when there is no record.
int poles(const Test_projcs& pcs) {
  pe_pcsinfo_t* info = pe_pcsinfo_generate_extended(pcs.get(), 0);
  // 0x00 is a real answer, so a missing record needs a value outside the byte range. The byte is
  // copied out before the record is deleted. The north and south polar stereographic systems give
  // 0x06 and 0x60, so the low hex digit belongs to the north pole and the high one to the south.
  const int byte = info != nullptr ? info->pole_codes : -1;
  pe_pcsinfo_del(info);
  return byte;
}

int flags(const Test_projcs& pcs) {
  pe_pcsinfo_t* info = pe_pcsinfo_generate_extended(pcs.get(), 0);
  // The whole word is returned, so callers can compare it exactly or mask single bits.
  const int f = info != nullptr ? info->flags : -1;
  pe_pcsinfo_del(info);
  return f;
}

// Projects (lon, lat) in degrees with the system.
void forward(const Test_projcs& pcs, double lon, double lat, double* x, double* y) {
  // pe_geog_to_proj works in place: the pair holds longitude and latitude going in, and x and y
  // coming out.
  double p[2] = {lon, lat};
  pe_geog_to_proj(pcs.get(), 1, p);
  *x = p[0];
  *y = p[1];
}

TEST(Pe_horizon_transverse, utm_zone) {
  Test_projcs utm("Transverse_Mercator",
                  {{"False_Easting", 500000}, {"Central_Meridian", 15}, {"Scale_Factor", 0.9996}});
  ASSERT_NE(utm.get(), nullptr);
  Horizon_holder g(pe_horizon_gcs_generate(utm.get()));
  ASSERT_NE(g.h, nullptr);
  EXPECT_EQ(g->kind, PE_HORIZON_BOX);
  EXPECT_EQ(g->replicate, PE_HORIZON_REPLICATE_BOTH);
  // The box reaches 45 degrees either side of the central meridian: 15 - 45 = -30 and 15 + 45 =
  // 60.
  EXPECT_NEAR(g.x(0), -30, 1e-12);
  EXPECT_NEAR(g.x(1), 60, 1e-12);
  Horizon_holder p(pe_horizon_pcs_generate(utm.get()));
  ASSERT_NE(p.h, nullptr);
  ASSERT_EQ(p->size, 1681);
  double x = 0, y = 0;
  forward(utm, 15 + 45, 0, &x, &y);  // the outline passes (45, 0) east of the central meridian
  EXPECT_NEAR(p.x(420), x, 1e-6);
  EXPECT_NEAR(p.y(420), y, 1e-6);
  EXPECT_EQ(p.x(0), p.x(1680));
  EXPECT_EQ(poles(utm), 0x55);
  // Comparing the whole word also proves that no other flag is set.
  EXPECT_EQ(flags(utm), PE_PCSINFO_DENSIFICATION_NEEDED | PE_PCSINFO_CENTRAL_MERIDIAN_VERTICAL);
  pe_pcsinfo_t* info = pe_pcsinfo_generate(utm.get());
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->flags & PE_PCSINFO_DOMAIN_PRESENT);
  // The outline has 1680 steps, so 840 is half of them and vertex 1260 lies opposite vertex 420.
  // The domain must extend further west than that vertex.
  EXPECT_LT(info->domain_minx, p.x(420 + 840));
  pe_pcsinfo_del(info);

  // Gauss_Kruger answers the same.
  Test_projcs gk("Gauss_Kruger", {{"False_Easting", 500000}, {"Central_Meridian", 15}, {"Scale_Factor", 0.9996}});
  Horizon_holder q(pe_horizon_pcs_generate(gk.get()));
  ASSERT_NE(q.h, nullptr);
  // The comparison is exact because both names must lead to the same arithmetic, not just to
  // similar results.
  for (int i = 0; i < q->size; ++i) EXPECT_EQ(q.x(i), p.x(i));
}

TEST(Pe_horizon_transverse, sphere_loses_the_singular_points) {
  // On a sphere the projection runs to infinity at the two equator points 90 degrees from the
  // central meridian. With inclusive 0 the ring bounds the area cut out around them. For a central
  // meridian of 89 these points lie at 179 and -1.
  struct Case {
    double cm;
    int replicate;
  } cases[] = {{0, PE_HORIZON_REPLICATE_EAST}, {-10, PE_HORIZON_REPLICATE_WEST}, {89, PE_HORIZON_REPLICATE_BOTH}};
  for (const Case& c : cases) {
    Test_projcs tm("Transverse_Mercator", {{"Central_Meridian", c.cm}}, sphere_gcs());
    Horizon_holder g(pe_horizon_gcs_generate(tm.get()));
    ASSERT_NE(g.h, nullptr);
    EXPECT_EQ(g->inclusive, 0);
    EXPECT_EQ(g->size, 2883) << c.cm;
    EXPECT_EQ(g->replicate, c.replicate) << c.cm;
    EXPECT_EQ(poles(tm), 0x66);
  }
  Test_projcs cassini("Cassini", {{"Latitude_Of_Origin", 10}}, sphere_gcs());
  Horizon_holder sliver(pe_horizon_gcs_generate(cassini.get()));
  ASSERT_NE(sliver.h, nullptr);
  // Four corners and a closing vertex. The strip is 4e-7 radians high, which the next check
  // converts to degrees.
  EXPECT_EQ(sliver->size, 5);
  EXPECT_NEAR(sliver.y(1) - sliver.y(0), 4e-7 / kFamilies_deg, 1e-12);
  Horizon_holder box(pe_horizon_pcs_generate(cassini.get()));
  ASSERT_NE(box.h, nullptr);
  EXPECT_EQ(box->kind, PE_HORIZON_BOX);
  // Cassini on a sphere measures y along the central meridian from the origin latitude. The top
  // lies half a turn from the equator, so an origin at 10 degrees leaves 170 degrees of arc, about
  // 18.9 million units.
  EXPECT_NEAR(box.y(1), (kFamilies_pi - 10 * kFamilies_deg) * kSphere_a, 1e-6);
}

TEST(Pe_horizon_azimuthal, caps_and_pole_bytes) {
  // The orthographic map shows a hemisphere. Centred on the equator it has both poles on its rim,
  // giving 0x00; moving the centre to 0.3 brings the north pole inside and gives 0x06. The
  // perspective view from a finite height shows less than a hemisphere, so from above the equator
  // it holds neither pole.
  struct Case {
    const char* name;
    Test_parameters parameters;
    int poles;
  } cases[] = {
      {"Stereographic", {{"Scale_Factor", 1}}, 0x66},
      {"Stereographic", {{"Scale_Factor", 5}, {"Latitude_Of_Origin", 30}}, 0x00},
      {"Orthographic", {{"Latitude_Of_Center", 0}}, 0x00},
      {"Orthographic", {{"Latitude_Of_Center", 0.3}}, 0x06},
      {"Gnomonic", {{"Latitude_Of_Center", 10}}, 0x06},
      {"Lambert_Azimuthal_Equal_Area", {{"Latitude_Of_Origin", 89.9}}, 0x06},
      {"Stereographic_South_Pole", {{"Standard_Parallel_1", -60}}, 0x60},
      {"Vertical_Near_Side_Perspective", {{"Height", 35786000}, {"Latitude_Of_Center", 0}}, 0x00},
  };
  for (const Case& c : cases) {
    Test_projcs pcs(c.name, c.parameters);
    ASSERT_NE(pcs.get(), nullptr) << c.name;
    EXPECT_EQ(poles(pcs), c.poles) << c.name;
  }

  // The stereographic cap of 135 degrees is the complement of the 45 degree
  // cap around the antipode.
  Test_projcs stereo("Stereographic", {{"Scale_Factor", 1}});
  Horizon_holder s(pe_horizon_gcs_generate(stereo.get()));
  ASSERT_NE(s.h, nullptr);
  EXPECT_EQ(s->inclusive, 0);
  EXPECT_EQ(s->replicate, PE_HORIZON_REPLICATE_WEST);
  // The ring is centred on the antipode at longitude 180, not on the map centre.
  EXPECT_NEAR(s.x(0), 180, 1e-9);

  // Polar stereographic: a polar box and a plane circle of 2a tan(67.5).
  Test_projcs north("Stereographic_North_Pole", {{"Standard_Parallel_1", 90}}, sphere_gcs());
  Horizon_holder g(pe_horizon_gcs_generate(north.get()));
  ASSERT_NE(g.h, nullptr);
  EXPECT_EQ(g->kind, PE_HORIZON_BOX);
  // The cap of 135 degrees around the north pole ends at 90 - 135 = -45.
  EXPECT_NEAR(g.y(0), -45, 1e-12);
  EXPECT_NEAR(g.y(1), 90, 1e-12);
  Horizon_holder p(pe_horizon_pcs_generate(north.get()));
  ASSERT_NE(p.h, nullptr);
  ASSERT_EQ(p->size, 1441);
  // For this sphere the radius is about 30.76 million units. A stride of 97 tests 15 vertices
  // spread around the circle instead of all 1441.
  for (int i = 0; i < p->size; i += 97)
    EXPECT_NEAR(std::hypot(p.x(i), p.y(i)), 2 * kSphere_a * std::tan(67.5 * kFamilies_deg), 1e-6);
  EXPECT_EQ(poles(north), 0x06);

  // A polar equal-area map: the far pole as a parallel.
  Test_projcs laea("Lambert_Azimuthal_Equal_Area", {{"Latitude_Of_Origin", 90}});
  Horizon_holder lg(pe_horizon_gcs_generate(laea.get()));
  ASSERT_NE(lg.h, nullptr);
  // The constant is a quarter turn less 2e-7 radians. The box has to stop short of the south pole
  // because the projection spreads that single point over the whole rim.
  EXPECT_NEAR(lg.y(0), -1.5707961267948967 / kFamilies_deg, 1e-12);
  Horizon_holder lp(pe_horizon_pcs_generate(laea.get()));
  ASSERT_NE(lp.h, nullptr);
  EXPECT_EQ(lp->size, 1441);
  EXPECT_EQ(poles(laea), 0x06);
  EXPECT_TRUE(flags(laea) & PE_PCSINFO_ENTIRE_WORLD);

  // The perspective from no height has no horizon.
  Test_projcs ground("Vertical_Near_Side_Perspective", {{"Height", 0}});
  // At height 0 the visible cap has shrunk to nothing, so both generators have to return null.
  EXPECT_EQ(pe_horizon_gcs_generate(ground.get()), nullptr);
  EXPECT_EQ(pe_horizon_pcs_generate(ground.get()), nullptr);

  // The equidistant sphere shows the whole world.
  Test_projcs azeq("Azimuthal_Equidistant", {{"Latitude_Of_Origin", 30}}, sphere_gcs());
  EXPECT_TRUE(flags(azeq) & PE_PCSINFO_ENTIRE_WORLD);
  EXPECT_EQ(poles(azeq), 0x66);
}

TEST(Pe_horizon_conic, cases_of_the_standard_parallels) {
  // Parallels of 30 and -30 turn the cone into a cylinder and still give a record, while 90 and
  // -90 give none. Lambert refuses 90 with 45, although Albers accepts a single parallel at the
  // pole in the check after the loop.
  struct Case {
    const char* name;
    double phi1, phi2;
    int poles;  // -1: no record
  } cases[] = {
      {"Albers", 20, 60, 0xdd},
      {"Albers", 90, 90, 0xd6},
      {"Albers", 90, -90, -1},
      {"Albers", 30, -30, 0x99},
      {"Equidistant_Conic", 20, 60, 0xdd},
      {"Equidistant_Conic", 90, -90, -1},
      {"Lambert_Conformal_Conic", 30, 60, 0x05},
      {"Lambert_Conformal_Conic", -30, 30, 0x00},
      {"Lambert_Conformal_Conic", 90, 45, -1},
      {"Lambert_Conformal_Conic", -90, -90, 0x60},
  };
  for (const Case& c : cases) {
    Test_projcs pcs(c.name, {{"Standard_Parallel_1", c.phi1}, {"Standard_Parallel_2", c.phi2}});
    ASSERT_NE(pcs.get(), nullptr) << c.name << c.phi1;
    EXPECT_EQ(poles(pcs), c.poles) << c.name << " " << c.phi1 << " " << c.phi2;
  }
  Test_projcs albers("Albers", {{"Standard_Parallel_1", 90}, {"Standard_Parallel_2", 0}}, sphere_gcs());
  EXPECT_EQ(poles(albers), 0xd5);
  // The Albers cone constant here is (sin 90 + sin 0) / 2 = 0.5, so the map fans out over 0.5 *
  // 360 = 180 degrees. With the pole as its apex it is a half disc, which is convex.
  EXPECT_TRUE(flags(albers) & PE_PCSINFO_HORIZON_CONVEX_HULL);
  Test_projcs cone("Albers", {{"Standard_Parallel_1", 20}, {"Standard_Parallel_2", 60}});
  // Here the constant is (sin 20 + sin 60) / 2, about 0.604, and the fan opens to about 217
  // degrees, so it is not convex. Masking both bits and expecting one proves in a single
  // comparison that densification is set and the hull flag is clear.
  EXPECT_EQ(flags(cone) & (PE_PCSINFO_HORIZON_CONVEX_HULL | PE_PCSINFO_DENSIFICATION_NEEDED),
            PE_PCSINFO_DENSIFICATION_NEEDED);
  Test_projcs opposite("Albers", {{"Standard_Parallel_1", 90}, {"Standard_Parallel_2", -90}});
  EXPECT_EQ(pe_horizon_pcs_generate(opposite.get()), nullptr);
}

TEST(Pe_horizon_conic, lambert_apex_and_far_parallel) {
  Test_projcs lcc("Lambert_Conformal_Conic",
                  {{"Central_Meridian", 10}, {"Standard_Parallel_1", 30}, {"Standard_Parallel_2", 60}});
  Horizon_holder g(pe_horizon_gcs_generate(lcc.get()));
  ASSERT_NE(g.h, nullptr);
  EXPECT_NEAR(g.y(0), -67, 1e-9);
  EXPECT_NEAR(g.y(1), 90, 1e-12);
  Horizon_holder p(pe_horizon_pcs_generate(lcc.get()));
  ASSERT_NE(p.h, nullptr);
  // The outline is the far parallel with 1441 vertices, then the apex, then the closing vertex.
  // Vertex 720 is the middle of the parallel, and that is why it falls on the central meridian.
  ASSERT_EQ(p->size, 1443);
  double x = 0, y = 0;
  forward(lcc, 10, 90, &x, &y);  // the apex
  EXPECT_NEAR(p.x(1441), x, 1e-6);
  EXPECT_NEAR(p.y(1441), y, 1e-6);
  forward(lcc, 10, -67, &x, &y);  // the far parallel below the central meridian
  EXPECT_NEAR(p.x(720), x, 1e-6);
  EXPECT_NEAR(p.y(720), y, 1e-6);

  Test_projcs cylinder("Lambert_Conformal_Conic", {{"Standard_Parallel_1", -30}, {"Standard_Parallel_2", 30}});
  Horizon_holder c(pe_horizon_gcs_generate(cylinder.get()));
  ASSERT_NE(c.h, nullptr);
  // Opposite parallels make this a Mercator map, whose poles lie at infinity, so the box has to
  // end before them.
  EXPECT_NEAR(c.y(1), 89, 1e-12);
  Test_projcs apex("Lambert_Conformal_Conic", {{"Standard_Parallel_1", 90}, {"Standard_Parallel_2", 45}});
  EXPECT_EQ(pe_horizon_gcs_generate(apex.get()), nullptr);
  EXPECT_EQ(pe_horizon_pcs_generate(apex.get()), nullptr);
  Test_projcs polar("Lambert_Conformal_Conic",
                    {{"Standard_Parallel_1", -90}, {"Standard_Parallel_2", -90}, {"Scale_Factor", 1}});
  Horizon_holder pg(pe_horizon_gcs_generate(polar.get()));
  ASSERT_NE(pg.h, nullptr);
  // With both parallels at the south pole the limit is again 135 degrees from the centre: -90 +
  // 135 = 45.
  EXPECT_NEAR(pg.y(1), 45, 1e-12);

  // Equidistant conic: stops just short of the pole at the apex.
  Test_projcs eqc("Equidistant_Conic", {{"Standard_Parallel_1", 45}, {"Standard_Parallel_2", 45}}, sphere_gcs());
  Horizon_holder e(pe_horizon_gcs_generate(eqc.get()));
  ASSERT_NE(e.h, nullptr);
  EXPECT_LT(e.y(1), 90);
  EXPECT_GT(e.y(1), 89.9);
  Horizon_holder ep(pe_horizon_pcs_generate(eqc.get()));
  ASSERT_NE(ep.h, nullptr);
  // Since the box stops short of the pole, the edge near the apex is still a parallel: 2 * 1441 +
  // 1 = 2883.
  EXPECT_EQ(ep->size, 2883);
}

TEST(Pe_horizon_bonne_ney, outlines_and_cases) {
  Test_projcs bonne0("Bonne", {{"Standard_Parallel_1", 0}});
  Test_projcs bonne60("Bonne", {{"Standard_Parallel_1", 60}});
  // With its standard parallel on the equator, Bonne becomes the sinusoidal projection.
  EXPECT_TRUE(flags(bonne0) & PE_PCSINFO_HORIZON_CONVEX_HULL);
  EXPECT_FALSE(flags(bonne60) & PE_PCSINFO_HORIZON_CONVEX_HULL);
  Horizon_holder b(pe_horizon_pcs_generate(bonne60.get()));
  ASSERT_NE(b.h, nullptr);
  EXPECT_EQ(b->size, 7201);

  // For two parallels at 90 the box ends at 90 - 135 = -45. The last row expects no record, and
  // the loop moves on before reading its south value.
  struct Case {
    double phi1, phi2, k;
    int poles;
    double south;  // of the geographic box, degrees
  } cases[] = {{90, 90, 1, 0x06, -45}, {40, 60, 1, 0x06, -64.5555555555556}, {30, -30, 1, -1, 0}};
  for (const Case& c : cases) {
    Test_projcs ney("Ney_Modified_Conic",
                    {{"Standard_Parallel_1", c.phi1}, {"Standard_Parallel_2", c.phi2}, {"Scale_Factor", c.k}});
    ASSERT_NE(ney.get(), nullptr);
    EXPECT_EQ(poles(ney), c.poles) << c.phi1;
    Horizon_holder g(pe_horizon_gcs_generate(ney.get()));
    if (c.poles < 0) {
      EXPECT_EQ(g.h, nullptr);
      continue;
    }
    ASSERT_NE(g.h, nullptr);
    EXPECT_NEAR(g.y(0), c.south, 1e-9) << c.phi1;
  }
}

TEST(Pe_horizon_local_planes, pole_bytes_and_small_caps) {
  // 2e-5 radians is about 0.00115 degrees, which is already far enough from the equator to change
  // the byte from 0x00 to 0x05.
  Test_projcs local("Local", {{"Latitude_Of_Center", 2e-5 / kFamilies_deg}});
  EXPECT_EQ(poles(local), 0x05);
  Test_projcs equator("Local", {{"Latitude_Of_Center", 0}});
  EXPECT_EQ(poles(equator), 0x00);
  Test_projcs igac("IGAC_Plano_Cartesiano", {{"Latitude_Of_Center", 89.85}});
  // A centre at 89.85 is too close to the pole for this projection, so both generators give null.
  EXPECT_EQ(pe_horizon_gcs_generate(igac.get()), nullptr);
  EXPECT_EQ(pe_horizon_pcs_generate(igac.get()), nullptr);
  Test_projcs nz("New_Zealand_Map_Grid", {{"Longitude_Of_Origin", 173}, {"Latitude_Of_Origin", -41}});
  Horizon_holder g(pe_horizon_gcs_generate(nz.get()));
  ASSERT_NE(g.h, nullptr);
  EXPECT_EQ(g->size, 1441);
  EXPECT_EQ(poles(nz), 0x00);
}

TEST(Pe_horizon_interrupted, cube_net) {
  Test_projcs net("Cube", {{"Option", 0}}, sphere_gcs());
  Horizon_holder g(pe_horizon_gcs_generate(net.get()));
  ASSERT_NE(g.h, nullptr);
  // The result is an array of parts starting at g.h, and nump is its length. Part 0 is the ring,
  // and parts 1 to 4, checked below, are lines.
  ASSERT_EQ(g->nump, 11);
  EXPECT_EQ(g.h[0].size, 19);
  EXPECT_EQ(g.h[0].inclusive, 0);
  EXPECT_EQ(g.h[0].replicate, PE_HORIZON_REPLICATE_BOTH);
  const int north_lines[4] = {PE_HORIZON_REPLICATE_BOTH, PE_HORIZON_REPLICATE_WEST, PE_HORIZON_REPLICATE_WEST,
                              PE_HORIZON_REPLICATE_EAST};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(g.h[1 + k].kind, PE_HORIZON_LINE);
    EXPECT_EQ(g.h[1 + k].replicate, north_lines[k]) << k;
  }
  // Layouts whose cuts span more than a turn split the ring at the seam.
  Test_projcs split("Cube", {{"Option", 2}, {"Central_Meridian", 180}}, sphere_gcs());
  Horizon_holder s(pe_horizon_gcs_generate(split.get()));
  ASSERT_NE(s.h, nullptr);
  // The split adds one part to the 11 of the unsplit layout.
  EXPECT_EQ(s->nump, 12);
  EXPECT_EQ(s.h[0].replicate, PE_HORIZON_REPLICATE_EAST);

  // The outline of layout 9 (north face on face 2, south face on face 1).
  Test_projcs nine("Cube", {{"Option", 9}}, sphere_gcs());
  Horizon_holder p(pe_horizon_pcs_generate(nine.get()));
  ASSERT_NE(p.h, nullptr);
  ASSERT_EQ(p->nump, 5);
  // Half the circumference of the sphere, the unit of the table below. A cube face spans a quarter
  // turn, so it is 0.5 wide: the four equatorial faces run from -1 to 1 and reach 0.25 above and
  // below the equator. The north face sits on top from x = 0 to 0.5, the south face underneath
  // from -0.5 to 0.
  const double pa = kFamilies_pi * kSphere_a;
  const double expected[15][2] = {{-1, .25}, {-.5, .25},  {0, .25},    {0, .75},   {.5, .75},
                                  {.5, .25}, {1, .25},    {1, -.25},   {.5, -.25}, {0, -.25},
                                  {0, -.75}, {-.5, -.75}, {-.5, -.25}, {-1, -.25}, {-1, .25}};
  ASSERT_EQ(p->size, 15);
  for (int i = 0; i < 15; ++i) {
    EXPECT_NEAR(p.x(i), expected[i][0] * pa, 1e-6) << i;
    EXPECT_NEAR(p.y(i), expected[i][1] * pa, 1e-6) << i;
  }
  EXPECT_EQ(p.h[1].kind, PE_HORIZON_LINE);

  // Raster pieces only for layout 1 about the prime meridian.
  Test_projcs one("Cube", {{"Option", 0.9995}}, sphere_gcs());
  Horizon_holder r(pe_horizon_gcs_raster_generate(one.get()));
  Horizon_holder rp(pe_horizon_pcs_raster_generate(one.get()));
  ASSERT_TRUE(r.h && rp.h);
  EXPECT_EQ(r->nump, 9);
  EXPECT_EQ(rp->nump, 9);
  // The layout 0 system from the start of the test has no raster pieces.
  EXPECT_EQ(pe_horizon_gcs_raster_generate(net.get()), nullptr);
  Test_projcs moved("Cube", {{"Option", 1}, {"Central_Meridian", 5}}, sphere_gcs());
  EXPECT_EQ(pe_horizon_pcs_raster_generate(moved.get()), nullptr);
  EXPECT_EQ(poles(net), 0x66);
  EXPECT_TRUE(flags(net) & PE_PCSINFO_PCS_LINE_HORIZON_PRESENT);
}

TEST(Pe_horizon_interrupted, berghaus_star) {
  Test_projcs north("Berghaus_Star", {{"Latitude_Of_Origin", 90}}, sphere_gcs());
  Horizon_holder g(pe_horizon_gcs_generate(north.get()));
  ASSERT_NE(g.h, nullptr);
  ASSERT_EQ(g->nump, 5);
  // The values alternate from part to part, so the order of the five parts matters here.
  const int replicates[5] = {1, 2, 1, 2, 1};
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(g.h[r].size, 722);
    EXPECT_EQ(g.h[r].replicate, replicates[r]) << r;
  }
  Horizon_holder p(pe_horizon_pcs_generate(north.get()));
  ASSERT_NE(p.h, nullptr);
  EXPECT_EQ(p->size, 3601);
  EXPECT_EQ(poles(north), 0x56);

  // Each list gives the expected vertex count of every part in order, and its length is the
  // expected number of parts. Tilting the centre from 0 to -30 raises that number from 6 to 8,
  // while the plane outline keeps 9001 vertices.
  struct Case {
    double phi0;
    std::vector<int> sizes;
  } cases[] = {{0, {1802, 1802, 1802, 1802, 1802, 361}}, {-30, {1202, 1802, 1802, 1802, 1802, 601, 724, 361}}};
  for (const Case& c : cases) {
    Test_projcs oblique("Berghaus_Star", {{"Latitude_Of_Origin", c.phi0}}, sphere_gcs());
    Horizon_holder o(pe_horizon_gcs_generate(oblique.get()));
    ASSERT_NE(o.h, nullptr);
    // This must hold before the loop, which uses the part number as an index into the list.
    ASSERT_EQ(o->nump, static_cast<int>(c.sizes.size())) << c.phi0;
    for (int r = 0; r < o->nump; ++r) EXPECT_EQ(o.h[r].size, c.sizes[r]) << c.phi0 << " " << r;
    Horizon_holder op(pe_horizon_pcs_generate(oblique.get()));
    ASSERT_NE(op.h, nullptr);
    EXPECT_EQ(op->size, 9001);
  }
}

TEST(Pe_horizon_two_point, slivers_by_case) {
  // A pcs_size of -1 skips the plane outline. The last row puts both points in one place, and the
  // cut becomes a plain circle of 1440 steps and a closing vertex.
  struct Case {
    double lon1, lat1, lon2, lat2;
    int size, replicate, pcs_size;
  } cases[] = {
      {0, 0, 90, 0, 1473, PE_HORIZON_REPLICATE_EAST, 1473},
      {0, 60, 180, 60, 2950, PE_HORIZON_REPLICATE_BOTH, 2949},
      {0, 90, 30, 10, 1480, PE_HORIZON_REPLICATE_BOTH, -1},
      {10, 20, 10, 20, 1441, PE_HORIZON_REPLICATE_EAST, -1},  // around the antipode
  };
  for (const Case& c : cases) {
    Test_projcs tpe("Two_Point_Equidistant",
                    {{"Longitude_Of_1st_Point", c.lon1},
                     {"Latitude_Of_1st_Point", c.lat1},
                     {"Longitude_Of_2nd_Point", c.lon2},
                     {"Latitude_Of_2nd_Point", c.lat2}},
                    sphere_gcs());
    ASSERT_NE(tpe.get(), nullptr);
    Horizon_holder g(pe_horizon_gcs_generate(tpe.get()));
    ASSERT_NE(g.h, nullptr) << c.lat1;
    // The ring encloses the sliver that is cut out of the world, not the area that can be
    // projected.
    EXPECT_EQ(g->inclusive, 0);
    EXPECT_EQ(g->size, c.size) << c.lat1;
    EXPECT_EQ(g->replicate, c.replicate) << c.lat1;
    if (c.pcs_size > 0) {
      Horizon_holder p(pe_horizon_pcs_generate(tpe.get()));
      ASSERT_NE(p.h, nullptr);
      EXPECT_EQ(p->size, c.pcs_size) << c.lat1;
    }
  }
  Test_projcs equator("Two_Point_Equidistant",
                      {{"Longitude_Of_1st_Point", 0},
                       {"Latitude_Of_1st_Point", 0},
                       {"Longitude_Of_2nd_Point", 90},
                       {"Latitude_Of_2nd_Point", 0}},
                      sphere_gcs());
  pe_pcsinfo_t* info = pe_pcsinfo_generate_extended(equator.get(), 0);
  ASSERT_NE(info, nullptr);
  // Both points lie on the equator, so the central meridian is their midpoint, (0 + 90) / 2 = 45.
  EXPECT_NEAR(info->central_meridian, 45, 1e-9);
  EXPECT_EQ(info->pole_codes, 0x66);
  pe_pcsinfo_del(info);
  Test_projcs antipodal("Two_Point_Equidistant",
                        {{"Longitude_Of_1st_Point", 0},
                         {"Latitude_Of_1st_Point", 0},
                         {"Longitude_Of_2nd_Point", 180},
                         {"Latitude_Of_2nd_Point", 0}},
                        sphere_gcs());
  // Points 180 degrees apart have no single great circle between them, so the system has neither a
  // horizon nor a record.
  EXPECT_EQ(pe_horizon_gcs_generate(antipodal.get()), nullptr);
  EXPECT_EQ(poles(antipodal), -1);
}

TEST(Pe_horizon_laborde, caps_on_the_gauss_sphere) {
  // With the centre on the equator and the azimuth along the meridian, the central meridian stays
  // vertical; an azimuth of 90 at latitude 45, used further down, clears that flag.
  Test_projcs sphere("Laborde_Oblique_Mercator", {{"Latitude_Of_Center", 0}, {"Azimuth", 180}}, sphere_gcs());
  Horizon_holder g(pe_horizon_gcs_generate(sphere.get()));
  ASSERT_NE(g.h, nullptr);
  EXPECT_EQ(g->size, 1441);
  EXPECT_TRUE(flags(sphere) & PE_PCSINFO_CENTRAL_MERIDIAN_VERTICAL);
  Test_projcs north("Laborde_Oblique_Mercator", {{"Latitude_Of_Center", 45}, {"Azimuth", 90}});
  Horizon_holder n(pe_horizon_gcs_generate(north.get()));
  ASSERT_NE(n.h, nullptr);
  EXPECT_NEAR(n.y(0), 90, 1e-9);  // closed along the pole
  EXPECT_EQ(poles(north), 0x06);
  EXPECT_FALSE(flags(north) & PE_PCSINFO_CENTRAL_MERIDIAN_VERTICAL);
}

TEST(Pe_horizon_hotine, oblique_poles_and_the_equatorial_line) {
  // An azimuth of 90 at the equator makes the equator itself the central line, so the horizon is a
  // plain box. It reaches 179 degrees either side of the centre: 10 - 179 = -169 and 10 + 179 =
  // 189.
  Test_projcs equator("Hotine_Oblique_Mercator_Azimuth_Center",
                      {{"Longitude_Of_Center", 10}, {"Latitude_Of_Center", 0}, {"Azimuth", 90}});
  ASSERT_NE(equator.get(), nullptr);
  Horizon_holder box(pe_horizon_gcs_generate(equator.get()));
  ASSERT_NE(box.h, nullptr);
  EXPECT_EQ(box->kind, PE_HORIZON_BOX);
  EXPECT_EQ(box->replicate, PE_HORIZON_REPLICATE_BOTH);
  EXPECT_NEAR(box.x(0), -169, 1e-9);
  EXPECT_NEAR(box.x(1), 189, 1e-9);
  Horizon_holder outline(pe_horizon_pcs_generate(equator.get()));
  ASSERT_NE(outline.h, nullptr);
  EXPECT_EQ(outline->size, 4289);

  Test_projcs oblique("Hotine_Oblique_Mercator_Azimuth_Center",
                      {{"Longitude_Of_Center", 10}, {"Latitude_Of_Center", 45}, {"Azimuth", 30}});
  Horizon_holder g(pe_horizon_gcs_generate(oblique.get()));
  ASSERT_NE(g.h, nullptr);
  EXPECT_EQ(g->inclusive, 0);
  EXPECT_EQ(g->replicate, PE_HORIZON_REPLICATE_WEST);
  // The vertex count is held to a range, not to one exact value.
  EXPECT_GE(g->size, 2870);
  EXPECT_LE(g->size, 2881);
  // The starting values lie outside any possible vertex, so the first one replaces them.
  double west = 1e9, east = -1e9, north = -90;
  for (int i = 0; i < g->size; ++i) {
    west = std::fmin(west, g.x(i));
    east = std::fmax(east, g.x(i));
    north = std::fmax(north, g.y(i));
  }
  EXPECT_NEAR(west, 77.1, 0.5);
  // The ring runs past 180, which is why the replicate expected above is to the west.
  EXPECT_NEAR(east, 259.2, 0.5);
  // By the spherical formula the oblique pole lies at asin(cos 45 * sin 30), about 20.7 degrees,
  // so the ring reaches roughly one degree above it.
  EXPECT_NEAR(north, 21.8, 0.5);

  // Two points on one parallel never reach a centre latitude above it.
  Test_projcs parallel("Hotine_Oblique_Mercator_Two_Point_Natural_Origin", {{"Longitude_Of_1st_Point", 10},
                                                                            {"Latitude_Of_1st_Point", 40},
                                                                            {"Longitude_Of_2nd_Point", 30},
                                                                            {"Latitude_Of_2nd_Point", 40},
                                                                            {"Latitude_Of_Center", 45}});
  EXPECT_EQ(pe_horizon_gcs_generate(parallel.get()), nullptr);
  // The points now lie at latitudes 40 and 50, so the line between them does cross the centre
  // latitude of 45.
  Test_projcs two("Hotine_Oblique_Mercator_Two_Point_Natural_Origin", {{"Longitude_Of_1st_Point", 10},
                                                                       {"Latitude_Of_1st_Point", 40},
                                                                       {"Longitude_Of_2nd_Point", 30},
                                                                       {"Latitude_Of_2nd_Point", 50},
                                                                       {"Latitude_Of_Center", 45}});
  Horizon_holder t(pe_horizon_gcs_generate(two.get()));
  EXPECT_NE(t.h, nullptr);

  Test_projcs meridian("Hotine_Oblique_Mercator_Azimuth_Natural_Origin",
                       {{"Longitude_Of_Center", 10}, {"Latitude_Of_Center", 45}, {"Azimuth", 0}});
  // Azimuth 0 runs the central line along the meridian, which keeps it vertical; the oblique
  // system with azimuth 30 must not have the flag.
  EXPECT_TRUE(flags(meridian) & PE_PCSINFO_CENTRAL_MERIDIAN_VERTICAL);
  EXPECT_FALSE(flags(oblique) & PE_PCSINFO_CENTRAL_MERIDIAN_VERTICAL);
}

TEST(Pe_horizon_krovak, excluded_areas_and_axes) {
  // The order of the entries matters, because a later step changes one of them by its index.
  const Test_parameters usual = {{"Pseudo_Standard_Parallel_1", 78.5},
                                 {"Latitude_Of_Center", 49.5},
                                 {"Longitude_Of_Center", 24.8333333333},
                                 {"Azimuth", 30.2881397527778},
                                 {"Scale_Factor", 0.9999},
                                 {"X_Scale", -1},
                                 {"Y_Scale", 1},
                                 {"XY_Plane_Rotation", 90}};
  Test_projcs krovak("Krovak", usual);
  ASSERT_NE(krovak.get(), nullptr);
  Horizon_holder g(pe_horizon_gcs_generate(krovak.get()));
  ASSERT_NE(g.h, nullptr);
  EXPECT_EQ(g->nump, 4);
  // Each of the four parts bounds an area left out of the map.
  for (int r = 0; r < g->nump; ++r) EXPECT_EQ(g.h[r].inclusive, 0);

  Test_projcs along("Krovak", {{"Pseudo_Standard_Parallel_1", 78.5}, {"Azimuth", 0}});
  Horizon_holder a(pe_horizon_gcs_generate(along.get()));
  ASSERT_NE(a.h, nullptr);
  // With azimuth 0 only two areas remain, the first a four-cornered ring with its closing vertex.
  EXPECT_EQ(a->nump, 2);
  EXPECT_EQ(a.h[0].size, 5);
  Test_projcs flat("Krovak", {{"Pseudo_Standard_Parallel_1", 0}});
  EXPECT_EQ(poles(flat), -1);

  // The conic outline keeps its order when the axes' scales have opposite
  // signs and is reversed when they agree.
  Test_parameters same = usual;
  // Entry 5, counted from zero, is X_Scale, so this turns its -1 into 1 and gives both axes the
  // same sign.
  same[5].second = 1;
  Test_projcs turned("Krovak", same);
  Horizon_holder p(pe_horizon_pcs_generate(krovak.get()));
  Horizon_holder q(pe_horizon_pcs_generate(turned.get()));
  ASSERT_TRUE(p.h && q.h);
  ASSERT_EQ(p->size, q->size);
  // Vertex i of one outline is matched with vertex size - 1 - i of the other, which shows the
  // reversed order. The plane rotation of 90 degrees exchanges the axes, so the changed X_Scale
  // appears as a negated y while x stays the same.
  for (int i : {0, 700, 1441}) {
    EXPECT_NEAR(p.x(i), q.x(q->size - 1 - i), 1e-6) << i;
    EXPECT_NEAR(p.y(i), -q.y(q->size - 1 - i), 1e-6) << i;
  }
}

TEST(Pe_horizon_interrupted, fuller_net_and_faces) {
  Test_projcs net("Fuller", {{"Option", 0}}, sphere_gcs());
  ASSERT_NE(net.get(), nullptr);
  Horizon_holder g(pe_horizon_gcs_generate(net.get()));
  ASSERT_NE(g.h, nullptr);
  ASSERT_EQ(g->nump, 13);
  EXPECT_EQ(g.h[0].size, 543);
  EXPECT_EQ(g.h[6].size, 531);
  // As in the cube net, the rings mark what is cut out; here this holds for all 13 parts.
  for (int r = 0; r < 13; ++r) EXPECT_EQ(g.h[r].inclusive, 0);
  Horizon_holder p(pe_horizon_pcs_generate(net.get()));
  ASSERT_NE(p.h, nullptr);
  EXPECT_EQ(p->size, 167);
  pe_pcsinfo_t* info = pe_pcsinfo_generate_extended(net.get(), 0);
  ASSERT_NE(info, nullptr);
  EXPECT_NEAR(info->central_meridian, 85, 1e-12);
  EXPECT_TRUE(info->flags & PE_PCSINFO_GCS_HORIZON_MULTI_OVERLAP);
  pe_pcsinfo_del(info);

  // The ring size depends on the option: 778 vertices for two of these rows, twice that, 1556, for
  // option 10, and 1037 for option 117.
  struct Case {
    double option;
    int size, replicate;
  } cases[] = {{0.9995, 778, PE_HORIZON_REPLICATE_BOTH},
               {19, 778, PE_HORIZON_REPLICATE_EAST},
               {10, 1556, PE_HORIZON_REPLICATE_NONE},
               {117, 1037, PE_HORIZON_REPLICATE_WEST}};
  for (const Case& c : cases) {
    Test_projcs face("Fuller", {{"Option", c.option}}, sphere_gcs());
    Horizon_holder f(pe_horizon_gcs_generate(face.get()));
    ASSERT_NE(f.h, nullptr) << c.option;
    EXPECT_EQ(f->size, c.size) << c.option;
    EXPECT_EQ(f->replicate, c.replicate) << c.option;
  }
  Test_projcs six("Fuller", {{"Option", 6}}, sphere_gcs());
  Horizon_holder rg(pe_horizon_gcs_raster_generate(six.get()));
  Horizon_holder rp(pe_horizon_pcs_raster_generate(six.get()));
  ASSERT_TRUE(rg.h && rp.h);
  ASSERT_EQ(rg->nump, 2);
  // Each geographic piece has one vertex more than its plane counterpart: 744 against 743, and 94
  // against 93.
  EXPECT_EQ(rg.h[0].size, 744);
  EXPECT_EQ(rg.h[1].size, 94);
  EXPECT_EQ(rp.h[0].size, 743);
  EXPECT_EQ(rp.h[1].size, 93);
  Horizon_holder all(pe_horizon_gcs_raster_generate(net.get()));
  ASSERT_NE(all.h, nullptr);
  // Option 0 draws the whole net, so it needs 29 raster pieces where option 6 needs two.
  EXPECT_EQ(all->nump, 29);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
