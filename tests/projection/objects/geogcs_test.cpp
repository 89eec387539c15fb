#include "projection/objects/geogcs.h"

#include <gtest/gtest.h>

#include <string>

#include "projection/objects/angunit.h"
#include "projection/objects/authority.h"
#include "projection/objects/datum.h"
#include "projection/objects/errors.h"
#include "projection/objects/primem.h"
#include "projection/objects/spheroid.h"
#include "projection/objects/wkt.h"

namespace {

using namespace Kaldo_pelltide::Projection;

std::string write(pe_geogcs_t* gcs, int options = 0, const char* auth = nullptr) {
  char buf[PE_BUFFER_LEN];
  EXPECT_EQ(pe_geogcs_to_string_auth_len(gcs, auth, options, PE_BUFFER_LEN, buf), 0);
  return buf;
}

// Geographic systems read from text write back to the same text.
TEST(Pe_geogcs, text_round_trip) {
  const char* texts[] = {
      "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]",
      "GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\",SPHEROID[\"GRS_1980\","
      "6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]",
      "GEOGCS[\"GCS_Sphere\",DATUM[\"D_Sphere\",SPHEROID[\"Sphere\",6371000.0,0.0]],"
      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Radian\",1.0]]",
      "GEOGCS[\"GCS_NTF_Paris\",DATUM[\"D_NTF\",SPHEROID[\"Clarke_1880_IGN\",6378249.2,"
      "293.4660212936269]],PRIMEM[\"Paris\",2.33722917],UNIT[\"Grad\",0.01570796326794897]]",
      "GEOGCS[\"GCS_Mars_2000\",DATUM[\"D_Mars_2000\",SPHEROID[\"Mars_2000_IAU_IAG\",3396190.0,"
      "169.8944472236118]],PRIMEM[\"Reference_Meridian\",0.0],UNIT[\"Degree\",0.0174532925199433]]",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    pe_err_t err;
    pe_geogcs_t* gcs = pe_geogcs_from_string_errext(text, &err);
    ASSERT_NE(gcs, nullptr) << err.number << " " << err.message;
    EXPECT_EQ(err.severity, 0);
    EXPECT_EQ(pe_geogcs_status(gcs), PE_STATUS_STRING);
    EXPECT_EQ(write(gcs), text);
    pe_geogcs_t* copy = pe_geogcs_clone(gcs);
    EXPECT_EQ(pe_geogcs_eq(gcs, copy), 1);
    EXPECT_EQ(write(copy), text);
    pe_geogcs_del(copy);
    pe_geogcs_del(gcs);
  }
}

}  // namespace
