/*
 * Checks the horizon generators from three sides: the shape they build, what they return when a
 * projection has no routines, and how they report a failed allocation. Generated horizons come
 * back as heap arrays that each test frees with pe_horizon_del. The box tests read corner
 * coordinates directly, two doubles per point, while the memory test calls the routine tables and
 * catches the error through a message routine it installs for the length of the test.
 */
#include "projection/horizons/horizon.h"

#include <gtest/gtest.h>

#include <cmath>

#include "projection/core/parameter_codes.h"
#include "projection/errors/errors.h"
#include "projection/horizons/pcsinfo.h"
#include "projection/horizons/vectors.h"
#include "projection/methods/vectors.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/linunit.h"
#include "projection/objects/parameter.h"
#include "projection/objects/projcs.h"
#include "projection/objects/projection.h"
#include "tests/projection/errors/failing_allocation.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

constexpr double kHorizon_pi = 3.141592653589793;

TEST(Pe_horizon, geographic_system_is_the_world_cut_at_the_antimeridian) {
  pe_geogcs_t* gcs = pe_geogcs_from_string(Test_support::wgs84_gcs.c_str());
  ASSERT_NE(gcs, nullptr);
  pe_horizon_t* h = pe_horizon_gcs_generate(gcs);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->nump, 1);
  EXPECT_EQ(h->kind, PE_HORIZON_BOX);
  EXPECT_EQ(h->inclusive, 1);
  EXPECT_EQ(h->replicate, PE_HORIZON_REPLICATE_BOTH);
  ASSERT_EQ(h->size, 2);
  // The box stops 2e-7 radians short of the antimeridian on either side. In degrees that is about
  // 1.146e-5, so the west edge is near -179.9999885. The latitudes have no such margin and reach
  // the poles.
  const double margin = 2e-7 * 180 / kHorizon_pi;
  EXPECT_NEAR(h->coord[0], -180 + margin, 1e-12);
  EXPECT_NEAR(h->coord[1], -90, 1e-12);
  EXPECT_NEAR(h->coord[2], 180 - margin, 1e-12);
  EXPECT_NEAR(h->coord[3], 90, 1e-12);
  // The pointer is reused below, so the first array has to be freed before the second is stored in
  // it.
  pe_horizon_del(h);
  h = pe_generate_horizon(gcs);
  EXPECT_NE(h, nullptr);
  pe_horizon_del(h);
  pe_geogcs_del(gcs);
  pe_horizon_del(nullptr);
}

// The cut follows the central meridian; a cut on the antimeridian itself
// opens only the west side.
TEST(Pe_horizon, normal_cylindrical_box_follows_the_central_meridian) {
  struct Case {
    double centre, west, east;
    int replicate;
  } cases[] = {
      {0.0, -kHorizon_pi + 2e-7, kHorizon_pi - 2e-7, PE_HORIZON_REPLICATE_BOTH},
      {kHorizon_pi, 2e-7, 2 * kHorizon_pi - 2e-7, PE_HORIZON_REPLICATE_WEST},
      {1.0, 1.0 - kHorizon_pi + 2e-7, 1.0 + kHorizon_pi - 2e-7, PE_HORIZON_REPLICATE_BOTH},
      {-1.0, -1.0 - kHorizon_pi + 2e-7, -1.0 + kHorizon_pi - 2e-7, PE_HORIZON_REPLICATE_BOTH},
  };
  // A unit sphere is enough here, because the expected box is in radians and depends on the
  // central meridian alone.
  const double sphere[2] = {1, 0};
  for (const Case& c : cases) {
    double parm[16] = {};
    // Slot 2 holds the central meridian in radians. With centre pi the west edge is pi - pi + 2e-7
    // = 2e-7 and the east edge is 2 * pi - 2e-7, so longitudes are left unwrapped beyond pi.
    parm[2] = c.centre;
    pe_horizon_t* h = pe_horizon_gcs_normal_cylindrical(sphere, parm);
    ASSERT_NE(h, nullptr);
    EXPECT_NEAR(h->coord[0], c.west, 1e-15) << c.centre;
    EXPECT_NEAR(h->coord[2], c.east, 1e-15) << c.centre;
    EXPECT_EQ(h->replicate, c.replicate) << c.centre;
    pe_horizon_del(h);
  }
}

TEST(Pe_horizon, allocation_and_projections_without_routines) {
  pe_horizon_t* h = pe_horizon_allocate(3);
  ASSERT_NE(h, nullptr);
  // Each record repeats the count of the whole array, so the length can be read from the first
  // one. A size of 0 with null coordinates is a valid state, and the array can be deleted before
  // any points are attached.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(h[i].nump, 3);
    EXPECT_EQ(h[i].size, 0);
    EXPECT_EQ(h[i].coord, nullptr);
  }
  pe_horizon_del(h);
  EXPECT_EQ(pe_horizon_allocate(0), nullptr);

  // A projection of the caller's own, with routines to project but none
  // for horizons or information.
  pe_projection_t* own =
      pe_projection_new("Own_Plate", pe_prj_plate_carree_vector.forward, pe_prj_plate_carree_vector.inverse, nullptr);
  // The parameter slots are all null, so the system is made without any parameters. The generators
  // below must return null instead of calling a routine that the projection does not have.
  pe_parameter_t* parameters[16] = {};
  pe_projcs_t* pcs = pe_projcs_new("Own", pe_geogcs_from_string(Test_support::wgs84_gcs.c_str()), own, parameters,
                                   pe_linunit_new("Meter", 1.0));
  ASSERT_NE(pcs, nullptr);
  EXPECT_EQ(pe_horizon_gcs_generate(pcs), nullptr);
  EXPECT_EQ(pe_horizon_pcs_generate(pcs), nullptr);
  EXPECT_EQ(pe_horizon_gcs_raster_generate(pcs), nullptr);
  EXPECT_EQ(pe_horizon_pcs_raster_generate(pcs), nullptr);
  EXPECT_EQ(pe_pcsinfo_generate_extended(pcs, 0), nullptr);
  EXPECT_EQ(pe_pcsinfo_generate(pcs), nullptr);
  EXPECT_EQ(pe_horizon_pcs_generate(nullptr), nullptr);
  EXPECT_EQ(pe_pcsinfo_del(nullptr), nullptr);
  pe_projcs_del(pcs);
}

// Copies the whole record into the pe_err_t that was registered as data, so the test can read it
// after the failing call has returned.
void record_error_(void* data, const pe_err_t* err) { *static_cast<pe_err_t*>(data) = *err; }

// A horizon routine that runs out of memory returns no horizon and reports
// error 1 under the name of the routine that failed (Krovak's circle
// builder; the family table's routine for Hotine); with memory it builds
// one.
TEST(Pe_horizon, routines_out_of_memory_return_null_and_report_error_one) {
  struct Case {
    const pe_hzn_vector_t* vector;
    const char* function;
  } cases[] = {
      {&pe_hzn_krovak_vector, "pe_horizon_gcs_circle_setup"},
      {&pe_hzn_cube_vector, "pe_hzn_cube_horizon_gcs"},
      {&pe_hzn_berghaus_star_vector, "pe_hzn_berghaus_star_horizon_gcs"},
      {&pe_hzn_hotine_azimuth_center_vector, "pe_hzn_horizon_gcs"},
  };
  const double sphere[2] = {6378137.0, 0.0066943799901413165};
  double parm[16] = {};
  parm[Parm::Latitude_Of_Center.slot] = 0.8;
  parm[Parm::Latitude_Of_Origin.slot] = 0.6;
  parm[Parm::Azimuth.slot] = 0.5;
  parm[Parm::Pseudo_Standard_Parallel_1.slot] = 1.3;
  // Declared before the recording object and so destroyed after it: the message routine never
  // holds a pointer to a dead record.
  pe_err_t seen;
  // Installs the recording routine; the one before comes back whatever the
  // test does.
  struct Routine_ {
    void* data = nullptr;
    int severities = 0, classes = 0;
    pe_msg_routine routine = nullptr;
    explicit Routine_(pe_err_t* seen) {
      // The current routine is read before the new one is set. In the other order the destructor
      // would reinstall the recorder with a pointer to a local variable.
      pe_msg_getrtn(&data, &severities, &classes, &routine);
      pe_msg_setrtn(seen, PE_ERR_ERROR, PE_ERR_CLASS_GENERAL, record_error_);
    }
    ~Routine_() { pe_msg_setrtn(data, severities, classes, routine); }
  } recording(&seen);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    // The first call runs with memory available and proves that the arguments are good, so a null
    // from the second call can be put down to the allocation.
    pe_horizon_t* h = c.vector->horizon_gcs(sphere, parm);
    EXPECT_NE(h, nullptr);
    pe_horizon_del(h);
    pe_err_clear(&seen);
    {
      // The inner scope ends the failing allocation before the expectations run, since gtest may
      // need memory to report a failure.
      Failing_allocation no_memory;
      h = c.vector->horizon_gcs(sphere, parm);
    }
    EXPECT_EQ(h, nullptr);
    pe_horizon_del(h);
    EXPECT_EQ(seen.number, 1);
    EXPECT_STREQ(seen.function, c.function);
    EXPECT_STREQ(seen.message, "No memory");
  }
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
