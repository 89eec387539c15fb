/*
 * Tests area-of-use metadata, which pairs a named extent with an accuracy and an area code, and
 * the extent helpers beneath it. Metadata is followed through text, copying and equality, then as
 * a clause inside a geographic system, where it can be written or left out. The last test works on
 * plain extent structs and needs no metadata object.
 */
#include "projection/objects/metadata.h"

#include <gtest/gtest.h>

#include "projection/errors/errors.h"
#include "projection/objects/geogcs.h"
#include "projection/text/wkt.h"

namespace {

using namespace Kaldo_pelltide::Projection;

// After the name come west, south, east and north, then the prime meridian longitude, the angular
// unit factor, the accuracy and the area code.
const char* const text = "METADATA[\"World\",-180.0,-90.0,180.0,90.0,0.0,0.0174532925199433,0.0,1262]";

TEST(Pe_metadata, text_round_trip_and_unit_snapping) {
  pe_metadata_t* m = pe_metadata_from_string(text);
  ASSERT_NE(m, nullptr);
  // The factor read from the shorter literal becomes the full double for a degree. The writer
  // still prints the shorter form, so the text below comes back unchanged.
  EXPECT_EQ(pe_metadata_gcs_extent_ptr(m)->factor, 0.017453292519943295);
  EXPECT_EQ(pe_metadata_areacode(m), 1262);
  char buf[PE_BUFFER_LEN];
  EXPECT_STREQ(pe_metadata_to_string(m, buf), text);
  pe_metadata_t* copy = pe_metadata_clone(m);
  EXPECT_EQ(pe_metadata_eq(m, copy), 1);
  pe_metadata_del(copy);
  pe_metadata_del(m);
  // Null has fallback values: 999 for the accuracy, where 0 would look like a perfect match, and 0
  // for the area code.
  EXPECT_EQ(pe_metadata_accuracy(nullptr), 999);
  EXPECT_EQ(pe_metadata_areacode(nullptr), 0);
}

TEST(Pe_metadata, errors_and_equality) {
  pe_err_t err;
  // The text stops after the unit factor, so accuracy and area code are absent.
  EXPECT_EQ(pe_metadata_from_string_errext("METADATA[\"W\",-180,-90,180,90,0,0.017]", &err), nullptr);
  EXPECT_EQ(err.number, 459);
  const pe_gcs_extent_t box = {-10, -5, 10, 5, 0, 0.017453292519943295};
  EXPECT_EQ(pe_metadata_new_errext("W", nullptr, 0, 0, &err), nullptr);
  EXPECT_EQ(err.number, 353);
  // A negative accuracy is refused, while the zero in the call before and in the sample text is
  // acceptable.
  EXPECT_EQ(pe_metadata_new_errext("W", &box, -1, 0, &err), nullptr);
  EXPECT_EQ(err.number, 352);
  pe_metadata_t* a = pe_metadata_new("W", &box, 1, 7);
  // 1 + 1e-16 rounds to 1 in a double, so a and b differ only in the case of the name. The 0.001
  // in c is a real difference.
  pe_metadata_t* b = pe_metadata_new("w", &box, 1 + 1e-16, 7);
  pe_metadata_t* c = pe_metadata_new("W", &box, 1.001, 7);
  EXPECT_EQ(pe_metadata_eq(a, b), 1);
  EXPECT_EQ(pe_metadata_eq(a, c), 0);
  for (pe_metadata_t* m : {a, b, c}) pe_metadata_del(m);
}

TEST(Pe_metadata, carried_by_a_geographic_cs) {
  const std::string gcs_text = std::string(
                                   "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
                                   "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433],") +
                               text + "]";
  pe_err_t err;
  pe_geogcs_t* gcs = pe_geogcs_from_string_errext(gcs_text.c_str(), &err);
  ASSERT_NE(gcs, nullptr) << err.message;
  // The geographic system owns the metadata read with it, so no separate delete follows.
  EXPECT_NE(pe_geogcs_metadata(gcs), nullptr);
  char buf[PE_BUFFER_LEN];
  EXPECT_EQ(std::string(pe_geogcs_to_string(gcs, buf)), gcs_text);
  pe_geogcs_to_string_ext(gcs, PE_WKTOPT_NO_METADATA, buf);
  // The option affects only the writing. The clause stays on the object, as the clone below still
  // has it.
  EXPECT_EQ(std::string(buf).find("METADATA"), std::string::npos);
  pe_geogcs_t* copy = pe_geogcs_clone(gcs);
  EXPECT_NE(pe_geogcs_metadata(copy), nullptr);
  pe_geogcs_del(copy);
  // Drops the closing bracket, adds a second METADATA clause and closes the element again. The
  // repeat is refused with 472.
  const std::string twice = gcs_text.substr(0, gcs_text.size() - 1) + "," + text + "]";
  EXPECT_EQ(pe_geogcs_from_string_errext(twice.c_str(), &err), nullptr);
  EXPECT_EQ(err.number, 472);
  pe_geogcs_del(gcs);
}

TEST(Pe_gcs_extent, emptiness_equality_world_and_area) {
  pe_gcs_extent_t cleared = {1, 2, 3, 4, 5, 6};
  // Clearing resets all six fields, including the unit factor, so the result equals a
  // zero-initialised extent.
  pe_gcs_extent_clear(&cleared);
  pe_gcs_extent_t other = {};
  EXPECT_EQ(pe_gcs_extent_is_empty(&cleared), 1);
  EXPECT_EQ(pe_gcs_extent_eq(&cleared, &other), 1);
  EXPECT_EQ(pe_gcs_extent_eq(&cleared, nullptr), 0);
  const double degree = 0.017453292519943295;
  const pe_gcs_extent_t world = {-180, -90, 180, 90, 0, degree};
  // Longitudes count from the extent's own prime meridian: -182.33722917 + 2.33722917 = -180 and
  // 177.66277083 + 2.33722917 = 180.
  const pe_gcs_extent_t paris_world = {-182.33722917, -90, 177.66277083, 90, 2.33722917, degree};
  const pe_gcs_extent_t shifted = {-170, -90, 190, 90, 0, degree};
  EXPECT_EQ(pe_gcs_extent_is_world(&world), 1);
  EXPECT_EQ(pe_gcs_extent_is_world(&paris_world), 1);  // -180 .. 180 from Greenwich
  EXPECT_EQ(pe_gcs_extent_is_world(&shifted), 0);      // normalised, it starts off -180
  EXPECT_EQ(pe_gcs_extent_eq(&world, &world), 1);
  EXPECT_EQ(pe_gcs_extent_eq(&world, &shifted), 0);
  // The expected value is the surface of the whole WGS 1984 ellipsoid in square metres. The
  // tolerance of 1e4 is about 2 parts in 1e11.
  EXPECT_NEAR(pe_gcs_extent_area_wgs1984(&world), 5.10065621724e14, 1e4);
  // A box across the antimeridian measures its real width.
  const pe_gcs_extent_t pacific = {170, -10, -170, 10, 0, degree};
  const pe_gcs_extent_t atlantic = {-10, -10, 10, 10, 0, degree};
  // East minus west is -170 - 170 = -340, and adding 360 gives 20 degrees, the width of the
  // Atlantic box. The latitudes agree, so the areas must too.
  EXPECT_NEAR(pe_gcs_extent_area_wgs1984(&pacific), pe_gcs_extent_area_wgs1984(&atlantic), 1.0);
}

}  // namespace
