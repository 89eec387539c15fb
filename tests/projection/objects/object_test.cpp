/*
 * Drives the type-generic object and coordinate-system calls with WKT text and checks that a
 * text's keyword, or a type code given by the caller, leads to the right concrete behaviour. The
 * usual path is read, inspect, write, clone or re-read, compare and delete, with objects held as
 * void* and freed through pe_object_del or pe_coordsys_del. Failing reads give null and leave a
 * number and message in a pe_err_t, which the error tests look at. The sample texts are constants
 * built from one another, and no test depends on another having run.
 */
#include "projection/objects/object.h"

#include <gtest/gtest.h>

#include <string>

#include "projection/errors/errors.h"
#include "projection/objects/authority.h"
#include "projection/objects/dispname.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/metadata.h"
#include "projection/objects/spheroid.h"
#include "projection/text/wkt.h"
#include "tests/projection/objects/wkt_samples.h"
#include "tests/support/wgs84.h"

namespace {

using Kaldo_pelltide::Test_support::wgs84_gcs;
using namespace Kaldo_pelltide::Projection;

// Source system of both GEOGTRAN samples. Those rows expect their text back unchanged, so the
// numbers here must keep the writer's own form, such as 0.0 and not 0.
const std::string nad27 =
    "GEOGCS[\"GCS_North_American_1927\",DATUM[\"D_North_American_1927\",SPHEROID[\"Clarke_1866\",6378206.4,"
    "294.9786982]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
const std::string heights = Wkt_samples::egm96;
// A projected and a vertical system joined by a bare comma, with no keyword around the pair. It is
// built from heights and must stay below it, because strings in one file are initialised in order
// of definition.
const std::string utm_heights = Wkt_samples::utm33 + "," + heights;

// The keyword of a text picks its reader; what is read writes back the same
// (or as written, where that is given).
TEST(Pe_object, keyword_dispatch) {
  struct Case {
    std::string text;
    int type;
    // Empty means that text must come back character for character. Otherwise this is the normal
    // form: ELLIPSOID with leading blanks and 6378137 is written as SPHEROID with 6378137.0.
    std::string written;
  };
  // Several keywords are accepted on reading but not kept: ELLIPSOID, ANGUNIT, LINUNIT, VERT_DATUM
  // and COMPD_CS are written as SPHEROID, UNIT, UNIT, VDATUM and HVCOORDSYS. UNIT alone does not
  // tell an angular from a linear unit, which is why the two unit rows are read under the longer
  // keywords and then checked by type.
  const Case cases[] = {
      {wgs84_gcs, PE_TYPE_GEOGCS, ""},
      {"  ELLIPSOID[\"GRS_1980\",6378137,298.257222101]", PE_TYPE_SPHEROID,
       "SPHEROID[\"GRS_1980\",6378137.0,298.257222101]"},
      {"PRIMEM[\"Greenwich\",0.0]", PE_TYPE_PRIMEM, ""},
      {"ANGUNIT[\"Degree\",0.01745329251994328]", PE_TYPE_ANGUNIT, "UNIT[\"Degree\",0.0174532925199433]"},
      {"AUTHORITY[\"EPSG\",4326]", PE_TYPE_AUTHORITY, ""},
      {"LINUNIT[\"Meter\",1.0]", PE_TYPE_LINUNIT, "UNIT[\"Meter\",1.0]"},
      {"DISPNAME[\"Weltweit\"]", PE_TYPE_DISPNAME, ""},
      {"DATUM[\"D_Sphere\",SPHEROID[\"Sphere\",6371000.0,0.0]]", PE_TYPE_DATUM, ""},
      {heights, PE_TYPE_VERTCS, ""},
      {"VERTCS[\"NAVD_1988\",VDATUM[\"North_American_Vertical_Datum_1988\"],UNIT[\"Foot_US\",0.3048006096012192]]",
       PE_TYPE_VERTCS, ""},
      {"VDATUM[\"EGM96_Geoid\"]", PE_TYPE_VDATUM, ""},
      {"VERT_DATUM[\"EGM96_Geoid\"]", PE_TYPE_VDATUM, "VDATUM[\"EGM96_Geoid\"]"},
      // Compound systems: bare, named, and under the other keyword.
      {utm_heights, PE_TYPE_HVCOORDSYS, ""},
      {wgs84_gcs + "," + heights, PE_TYPE_HVCOORDSYS, ""},
      {"HVCOORDSYS[\"WGS_1984_EGM96\"," + wgs84_gcs + "," + heights + "]", PE_TYPE_HVCOORDSYS, ""},
      {"COMPD_CS[\"UTM_EGM96\"," + utm_heights + "]", PE_TYPE_HVCOORDSYS,
       "HVCOORDSYS[\"UTM_EGM96\"," + utm_heights + "]"},
      {"METHOD[\"Geocentric_Translation\"]", PE_TYPE_METHOD, ""},
      {"METHOD[\"NADCON\"]", PE_TYPE_METHOD, ""},
      {"GEOGTRAN[\"NAD_1927_To_WGS_1984_1\"," + nad27 + "," + wgs84_gcs +
           ",METHOD[\"Geocentric_Translation\"],PARAMETER[\"X_Axis_Translation\",-8.0],"
           "PARAMETER[\"Y_Axis_Translation\",160.0],PARAMETER[\"Z_Axis_Translation\",176.0]]",
       PE_TYPE_GEOGTRAN, ""},
      {"GEOGTRAN[\"NAD_1927_To_NAD_1983_NADCON\"," + nad27 +
           ",GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\",SPHEROID[\"GRS_1980\",6378137.0,"
           "298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],METHOD[\"NADCON\"],"
           "PARAMETER[\"Dataset_conus\",0.0]]",
       PE_TYPE_GEOGTRAN, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    pe_err_t err;
    // The record is handed over uninitialised; the reader sets it, so the message can be printed
    // when the read fails.
    void* obj = pe_object_from_string_errext(c.text.c_str(), &err);
    ASSERT_NE(obj, nullptr) << err.message;
    EXPECT_EQ(pe_object_type(obj), c.type);
    char buf[PE_BUFFER_LEN];
    // The writer returns a char pointer, but the right-hand side is a std::string, so this
    // compares contents and not addresses.
    EXPECT_EQ(pe_object_to_string(obj, buf), c.written.empty() ? c.text : c.written);
    void* copy = pe_object_clone(obj);
    EXPECT_EQ(pe_object_eq(obj, copy), 1);
    pe_object_del(copy);
    // Reading by the type just found must agree with reading by keyword, and it gets the text as
    // given, so it has to accept the aliases and leading blanks too.
    void* by_type = pe_object_from_string_by_type(c.type, c.text.c_str());
    EXPECT_EQ(pe_object_eq(obj, by_type), 1);
    pe_object_del(by_type);
    // buf still holds the written form. For the ANGUNIT row that form has lost a digit
    // (0.01745329251994328 became 0.0174532925199433), so the comparison below holds only because
    // equality allows a small difference.
    void* again = pe_object_from_string(buf);
    EXPECT_EQ(pe_object_eq(obj, again), 1);
    pe_object_del(again);
    pe_object_del(obj);
  }
}

TEST(Pe_object, dispatch_errors) {
  pe_err_t err;
  EXPECT_EQ(pe_object_from_string_errext("FOO[1]", &err), nullptr);
  EXPECT_EQ(err.number, 461);
  // The message quotes the text up to, but without, its closing bracket.
  EXPECT_STREQ(err.message, "Unrecognized object keyword in WKT string: FOO[1");
  // A text of nothing but blanks counts as empty and is an error, unlike the text without a
  // keyword that follows.
  EXPECT_EQ(pe_object_from_string_errext(" \t ", &err), nullptr);
  EXPECT_EQ(err.number, 456);
  EXPECT_EQ(pe_object_from_string_errext("[1,2]", &err), nullptr);  // no letter: no error
  // The call before left 456 in this same record, so the 0 also shows that a reader resets the
  // record. A caller has to test the pointer as well, since null can come with number 0.
  EXPECT_EQ(err.number, 0);
  EXPECT_EQ(pe_object_from_string_by_type_errext(0x5, wgs84_gcs.c_str(), &err), nullptr);
  EXPECT_EQ(err.number, 426);
  // The caller's type code is checked in its own right: the text is a valid geographic system, yet
  // the message is about the code.
  EXPECT_STREQ(err.message, "Invalid object type: 5");
}

// Gives one geographic system a code and a display name through the generic calls, writes it with
// both, and reads it back. A spheroid serves as the counterexample for calls that accept
// coordinate systems alone.
TEST(Pe_object, generic_operations_follow_the_type) {
  void* gcs = pe_object_from_string(wgs84_gcs.c_str());
  void* spheroid = pe_object_from_string("SPHEROID[\"WGS_1984\",6378137.0,298.257223563]");
  // Objects of different types compare as unequal; the mismatch is an answer, not an error.
  EXPECT_EQ(pe_object_eq(gcs, spheroid), 0);
  EXPECT_EQ(pe_object_p(gcs), 1);
  EXPECT_EQ(pe_object_p(nullptr), 0);
  char name[PE_NAME_LEN];
  EXPECT_STREQ(pe_object_name(gcs, name), "GCS_WGS_1984");
  pe_object_code_set(gcs, 4326, 0, "EPSG", nullptr);
  EXPECT_EQ(pe_object_code(gcs), 4326);
  // Setting the code is enough to give the system an authority object. The pointer is obtained
  // from gcs and not made here, so it is used before gcs is deleted and is not freed on its own.
  pe_authority_t* a = pe_object_authority(gcs);
  EXPECT_EQ(pe_authority_authcode(a), 4326);

  // Spelled out element by element with a closing zero, because the display name calls take
  // pe_uchar and not char.
  const pe_uchar world[] = {'W', 'o', 'r', 'l', 'd', 0};
  EXPECT_EQ(pe_object_uname_set(gcs, world), 1);
  pe_uchar ubuf[2 * PE_NAME_LEN];
  EXPECT_EQ(pe_strcmp_ci_u(pe_object_uname(gcs, ubuf), world), 0);
  char text[PE_BUFFER_LEN];
  pe_object_to_string_len(gcs, PE_WKTOPT_DISP_TOP | PE_WKTOPT_AUTH_TOP, PE_BUFFER_LEN, text);
  // The display name comes before the authority, and both stand inside the outer closing bracket.
  // The check cuts the same number of characters off the end of the text and would throw if the
  // text were shorter than the tail.
  const std::string tail = ",DISPNAME[\"World\"],AUTHORITY[\"EPSG\",4326]]";
  EXPECT_EQ(std::string(text).substr(std::string(text).size() - tail.size()), tail);
  void* back = pe_object_from_string(text);
  EXPECT_NE(pe_object_dispname(back), nullptr);
  EXPECT_EQ(pe_object_eq(gcs, back), 1);

  // An authority has no display name: setting one does nothing.
  pe_dispname_t* d = pe_dispname_new("x");
  EXPECT_EQ(pe_object_dispname_set(a, d), nullptr);
  // The refused name was not taken over, so it is still the caller's to free.
  pe_dispname_del(d);
  EXPECT_EQ(pe_coordsys_p(gcs), 1);
  EXPECT_EQ(pe_coordsys_p(spheroid), 0);
  EXPECT_EQ(pe_coordsys_eq(gcs, back), 1);
  // A spheroid is an object but not a coordinate system, so the narrower call answers -1 instead
  // of reading it as one.
  EXPECT_EQ(pe_coordsys_code(spheroid), -1);
  void* from_coordsys = pe_coordsys_from_string(wgs84_gcs.c_str());
  EXPECT_EQ(pe_coordsys_type(from_coordsys), PE_TYPE_GEOGCS);
  for (void* obj : {gcs, spheroid, back, from_coordsys}) pe_object_del(obj);
  EXPECT_EQ(pe_object_vector(PE_TYPE_GEOGCS)->type, PE_TYPE_GEOGCS);
  // A code without a table row gives null, so a caller must test the result before reaching
  // through it. The row belongs to the library and is not freed.
  EXPECT_EQ(pe_object_vector(0x60), nullptr);
}

// The expected output as well as the input: the tests compare the written text with this string,
// so the spelling, order and number format must stay as the writer gives them.
const std::string utm_11n =
    std::string("PROJCS[\"WGS_1984_UTM_Zone_11N\",") + wgs84_gcs +
    ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
    "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",-117.0],"
    "PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";
// Has long fractions, such as 37.06666666666667, which must come back digit for digit, and a unit
// other than the metre.
const std::string california_feet =
    "PROJCS[\"NAD_1983_StatePlane_California_III_FIPS_0403_Feet\","
    "GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\",SPHEROID[\"GRS_1980\","
    "6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
    "PROJECTION[\"Lambert_Conformal_Conic\"],PARAMETER[\"False_Easting\",6561666.666666666],"
    "PARAMETER[\"False_Northing\",1640416.666666667],PARAMETER[\"Central_Meridian\",-120.5],"
    "PARAMETER[\"Standard_Parallel_1\",37.06666666666667],"
    "PARAMETER[\"Standard_Parallel_2\",38.43333333333333],"
    "PARAMETER[\"Latitude_Of_Origin\",36.5],UNIT[\"Foot_US\",0.3048006096012192]]";
// Carries a display name and an authority, which the writer gives back when its options ask for
// them.
const std::string web_mercator_with_clauses =
    std::string("PROJCS[\"WGS_1984_Web_Mercator_Auxiliary_Sphere\",") + wgs84_gcs +
    ",PROJECTION[\"Mercator_Auxiliary_Sphere\"],PARAMETER[\"False_Easting\",0.0],"
    "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",0.0],"
    "PARAMETER[\"Standard_Parallel_1\",0.0],PARAMETER[\"Auxiliary_Sphere_Type\",0.0],"
    "UNIT[\"Meter\",1.0],DISPNAME[\"Web\"],AUTHORITY[\"EPSG\",3857]]";

// Every generic reader gives a projected system for a PROJCS text, and the
// generic operations on it reach the projected family.
TEST(Pe_object, projected_systems_read_and_handled_generically) {
  using Reader = void* (*)(const char*, pe_err_t*);
  // Lambdas without captures convert to the plain function pointer type, so the two readers that
  // need a type code can stand in the same table. PE_TYPE_COORDSYS names the whole family; the
  // result must still be of the type PE_TYPE_PROJCS.
  const Reader readers[] = {
      pe_coordsys_from_string_errext,
      pe_object_from_string_errext,
      [](const char* text, pe_err_t* err) { return pe_object_from_string_by_type_errext(PE_TYPE_PROJCS, text, err); },
      [](const char* text, pe_err_t* err) { return pe_object_from_string_by_type_errext(PE_TYPE_COORDSYS, text, err); },
  };
  // Asks for both optional clauses. The first two texts have neither, so the options add nothing
  // there and one expectation serves the three texts.
  const int all_clauses = PE_WKTOPT_AUTH_TOP | PE_WKTOPT_DISP_TOP;
  void* gcs = pe_object_from_string(wgs84_gcs.c_str());
  for (const std::string& text : {utm_11n, california_feet, web_mercator_with_clauses}) {
    SCOPED_TRACE(text);
    for (Reader read : readers) {
      pe_err_t err;
      void* pcs = read(text.c_str(), &err);
      ASSERT_NE(pcs, nullptr) << err.number << " " << err.message;
      EXPECT_EQ(pe_object_type(pcs), PE_TYPE_PROJCS);
      EXPECT_EQ(pe_coordsys_p(pcs), 1);
      char buf[PE_BUFFER_LEN];
      // The object writer and the coordinate system writer fill the same buffer in turn, and each
      // result is compared before the next call overwrites it.
      EXPECT_EQ(pe_object_to_string_ext(pcs, all_clauses, buf), text);
      EXPECT_EQ(pe_coordsys_to_string_ext(pcs, all_clauses, buf), text);

      void* copy = pe_object_clone(pcs);
      ASSERT_NE(copy, nullptr);
      EXPECT_EQ(pe_object_eq(pcs, copy), 1);
      EXPECT_EQ(pe_coordsys_eq(pcs, copy), 1);
      EXPECT_EQ(pe_object_to_string_ext(copy, all_clauses, buf), text);
      // A projected system is not equal to a geographic one, even where it is built on that very
      // system, as two of the texts are. The two calls put the operands in opposite order.
      EXPECT_EQ(pe_object_eq(pcs, gcs), 0);
      EXPECT_EQ(pe_coordsys_eq(gcs, pcs), 0);
      pe_object_del(copy);
      // A copy made through the coordinate system family must equal one made through the object
      // family, and it is freed through the matching delete.
      void* coordsys_copy = pe_coordsys_clone(pcs);
      EXPECT_EQ(pe_object_eq(pcs, coordsys_copy), 1);
      pe_coordsys_del(coordsys_copy);
      pe_object_del(pcs);  // the leak checker sees whether the tree went with it
    }
  }
  pe_object_del(gcs);
  EXPECT_EQ(pe_object_vector(PE_TYPE_PROJCS)->type, PE_TYPE_PROJCS);
}

TEST(Pe_object, coordinate_system_parts_of_a_projected_system) {
  void* pcs = pe_coordsys_from_string(web_mercator_with_clauses.c_str());
  ASSERT_NE(pcs, nullptr);
  EXPECT_EQ(pe_authority_authcode(pe_coordsys_authority(pcs)), 3857);
  const pe_uchar web[] = {'W', 'e', 'b', 0};
  pe_uchar ubuf[2 * PE_NAME_LEN];
  EXPECT_EQ(pe_strcmp_ci_u(pe_coordsys_uname(pcs, ubuf), web), 0);
  // The text has no METADATA clause, so there is nothing to return until one is set below.
  EXPECT_EQ(pe_coordsys_metadata(pcs), nullptr);
  pe_metadata_t* m =
      pe_metadata_from_string("METADATA[\"World\",-180.0,-85.0,180.0,85.0,0.0,0.0174532925199433,0.0,1262]");
  ASSERT_NE(m, nullptr);
  // The setter returns the pointer it was given, and the getter then gives the same one, so the
  // system keeps this object and not a copy. It must not be freed separately.
  EXPECT_EQ(pe_coordsys_metadata_set(pcs, m), m);
  EXPECT_EQ(pe_coordsys_metadata(pcs), m);
  void* spheroid = pe_object_from_string("SPHEROID[\"WGS_1984\",6378137.0,298.257223563]");
  // On an object that is no coordinate system the getter and the setter both answer null.
  EXPECT_EQ(pe_coordsys_metadata(spheroid), nullptr);
  EXPECT_EQ(pe_coordsys_metadata_set(spheroid, nullptr), nullptr);
  pe_object_del(spheroid);
  pe_coordsys_del(pcs);
}

// A projected system whose geographic system cannot be read fails with that
// system's error, whichever generic reader is asked.
TEST(Pe_object, projected_system_with_a_broken_geographic_system_fails) {
  // The two closing brackets end UNIT and then PROJCS, so each case has to leave the PROJCS
  // bracket open before it.
  const std::string body =
      ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"Central_Meridian\",-117.0],"
      "UNIT[\"Meter\",1.0]]";
  struct Case {
    std::string text;
    int number;
  };
  // The first geographic system lacks its datum (431) and the second its unit (427). The rest of
  // the text is the same, so the number must come from the inner reader.
  const Case cases[] = {
      {"PROJCS[\"P\",GEOGCS[\"G\",PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]" + body, 431},
      {"PROJCS[\"P\",GEOGCS[\"G\",DATUM[\"D_Sphere\",SPHEROID[\"Sphere\",6371000.0,0.0]],"
       "PRIMEM[\"Greenwich\",0.0]]" +
           body,
       427},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    pe_err_t err;
    EXPECT_EQ(pe_coordsys_from_string_errext(c.text.c_str(), &err), nullptr);
    EXPECT_EQ(err.number, c.number);
    EXPECT_EQ(pe_object_from_string_errext(c.text.c_str(), &err), nullptr);
    EXPECT_EQ(err.number, c.number);
    EXPECT_EQ(pe_object_from_string_by_type_errext(PE_TYPE_PROJCS, c.text.c_str(), &err), nullptr);
    EXPECT_EQ(err.number, c.number);
    // Without a record the failure still has to come through as null.
    EXPECT_EQ(pe_coordsys_from_string(c.text.c_str()), nullptr);
  }
}

}  // namespace
