#include "projection/objects/projcs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "projection/errors/errors.h"
#include "projection/objects/angunit.h"
#include "projection/objects/constants.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/linunit.h"
#include "projection/objects/parameter.h"
#include "projection/objects/projection.h"
#include "projection/support/memory.h"
#include "projection/text/wkt.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using Test_support::wgs84_e2;
using Test_support::wgs84_gcs;

// In the writer's own form, because texts built on it are compared character for character after a
// round trip.
const std::string nad83_ =
    "GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\",SPHEROID[\"GRS_1980\","
    "6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

// Supplies the commas between the parts and the closing bracket, so body must neither begin nor
// end with a comma. Nothing is escaped or checked, which lets the error tests build malformed
// systems with it.
std::string pcs_(const std::string& name, const std::string& gcs, const std::string& body) {
  return "PROJCS[\"" + name + "\"," + gcs + "," + body + "]";
}

// Writes for no particular authority. The 0 shows that the text fitted, and the returned string is
// a copy that outlives the local buffer.
std::string write_(pe_projcs_t* p, int options = 0) {
  char buf[PE_BUFFER_LEN];
  EXPECT_EQ(pe_projcs_to_string_auth_len(p, nullptr, options, PE_BUFFER_LEN, buf), 0);
  return buf;
}

// Uses EXPECT because ASSERT cannot stand in a function that returns a value. A failed read is
// therefore reported here but still returns null, and a test that goes on to use the pointer has
// to check it. The caller frees the system.
pe_projcs_t* read_(const std::string& text) {
  pe_err_t err;
  pe_projcs_t* p = pe_projcs_from_string_errext(text.c_str(), &err);
  EXPECT_NE(p, nullptr) << err.number << " " << err.message;
  return p;
}

TEST(Pe_projcs, text_round_trip) {
  // Each text is input and expected output at once. The Transverse Mercator ones list their
  // parameters in slot order, 0, 1, 2, 5 and 6, and numbers keep a decimal point, as in
  // 10000000.0.
  const std::string texts[] = {
      pcs_("WGS_1984_UTM_Zone_11N", wgs84_gcs,
           "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
           "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",-117.0],"
           "PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],"
           "UNIT[\"Meter\",1.0]"),
      pcs_("WGS_1984_UTM_Zone_33S", wgs84_gcs,
           "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
           "PARAMETER[\"False_Northing\",10000000.0],PARAMETER[\"Central_Meridian\",15.0],"
           "PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],"
           "UNIT[\"Meter\",1.0]"),
      pcs_("NAD_1983_StatePlane_California_III_FIPS_0403_Feet", nad83_,
           "PROJECTION[\"Lambert_Conformal_Conic\"],PARAMETER[\"False_Easting\",6561666.666666666],"
           "PARAMETER[\"False_Northing\",1640416.666666667],PARAMETER[\"Central_Meridian\",-120.5],"
           "PARAMETER[\"Standard_Parallel_1\",37.06666666666667],"
           "PARAMETER[\"Standard_Parallel_2\",38.43333333333333],"
           "PARAMETER[\"Latitude_Of_Origin\",36.5],UNIT[\"Foot_US\",0.3048006096012192]"),
      pcs_("WGS_1984_Antarctic_Polar_Stereographic", wgs84_gcs,
           "PROJECTION[\"Stereographic_South_Pole\"],PARAMETER[\"False_Easting\",0.0],"
           "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",0.0],"
           "PARAMETER[\"Standard_Parallel_1\",-71.0],UNIT[\"Meter\",1.0]"),
      pcs_("WGS_1984_Web_Mercator_Auxiliary_Sphere", wgs84_gcs,
           "PROJECTION[\"Mercator_Auxiliary_Sphere\"],PARAMETER[\"False_Easting\",0.0],"
           "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",0.0],"
           "PARAMETER[\"Standard_Parallel_1\",0.0],PARAMETER[\"Auxiliary_Sphere_Type\",0.0],"
           "UNIT[\"Meter\",1.0]"),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    pe_projcs_t* p = read_(text);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(pe_projcs_status(p), PE_STATUS_STRING);
    EXPECT_EQ(write_(p), text);
    pe_projcs_t* copy = pe_projcs_clone(p);
    EXPECT_EQ(pe_projcs_eq(p, copy), 1);
    // Equality allows small differences in value; comparing the written text as well shows that
    // the copy keeps each printed digit.
    EXPECT_EQ(write_(copy), text);
    pe_projcs_del(copy);
    pe_projcs_del(p);
  }
}

TEST(Pe_projcs, children_synonyms_and_options) {
  // Has no False_Northing and no Latitude_Of_Origin. The expected outputs below are built from
  // this same string, so absent parameters must not be filled in when the system is written.
  const std::string body =
      "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
      "PARAMETER[\"Central_Meridian\",-5.0],PARAMETER[\"Scale_Factor\",0.9996],UNIT[\"Meter\",1.0]";
  // METADATA, DISPNAME and AUTHORITY children come after the unit.
  const std::string full = pcs_("Abidjan_1987_TM_5_NW", wgs84_gcs,
                                body +
                                    ",METADATA[\"Ivory Coast\",-8.0,4.0,-2.0,11.0,0.0,"
                                    "0.0174532925199433,0.0,1234],DISPNAME[\"Abidjan\"],"
                                    "AUTHORITY[\"EPSG\",2165]");
  pe_projcs_t* p = read_(full);
  ASSERT_NE(p, nullptr);
  EXPECT_NE(pe_projcs_metadata(p), nullptr);
  EXPECT_NE(pe_projcs_dispname(p), nullptr);
  // The display name and the authority are written on request, while metadata is written unless
  // PE_WKTOPT_NO_METADATA is given. That is why the next two checks differ from this one and from
  // each other.
  EXPECT_EQ(write_(p, PE_WKTOPT_AUTH_TOP | PE_WKTOPT_DISP_TOP), full);
  const std::string plain = pcs_("Abidjan_1987_TM_5_NW", wgs84_gcs,
                                 body +
                                     ",METADATA[\"Ivory Coast\",-8.0,4.0,-2.0,11.0,0.0,"
                                     "0.0174532925199433,0.0,1234]");
  EXPECT_EQ(write_(p), plain);
  EXPECT_EQ(write_(p, PE_WKTOPT_NO_METADATA), pcs_("Abidjan_1987_TM_5_NW", wgs84_gcs, body));

  // Written for EPSG the name is that authority's; read back for EPSG it is
  // the engine's again, and the synonym stays the name as read.
  char buf[PE_BUFFER_LEN];
  ASSERT_EQ(pe_projcs_to_string_auth_len(p, "EPSG", PE_WKTOPT_NO_METADATA, sizeof buf, buf), 0);
  // Searching backwards from position 0 can match at the start alone, so this is a test of the
  // beginning of the text.
  EXPECT_EQ(std::string(buf).rfind("PROJCS[\"Abidjan 1987 / TM 5 NW\",", 0), 0u) << buf;
  pe_projcs_t* epsg = pe_projcs_from_string_auth(buf, "EPSG");
  ASSERT_NE(epsg, nullptr);
  char name[PE_NAME_LEN];
  // The two getters share one buffer, so each name has to be compared before the next call.
  EXPECT_STREQ(pe_projcs_name(epsg, name), "Abidjan_1987_TM_5_NW");
  EXPECT_STREQ(pe_projcs_orig_name(epsg, name), "Abidjan 1987 / TM 5 NW");
  // The text behind epsg was written without metadata, display name and authority, so equality
  // must disregard these three as well as the name as read.
  EXPECT_EQ(pe_projcs_eq(p, epsg), 1);
  pe_projcs_del(epsg);

  // A duplicate child of each kind held once is refused.
  const char* twice[] = {",DISPNAME[\"a\"],DISPNAME[\"b\"]", ",AUTHORITY[\"EPSG\",1],AUTHORITY[\"EPSG\",2]"};
  for (const char* child : twice) {
    pe_err_t err;
    EXPECT_EQ(pe_projcs_from_string_errext(pcs_("P", wgs84_gcs, body + child).c_str(), &err), nullptr);
    // 470 belongs to the doubled display name and 403 to the doubled authority.
    EXPECT_TRUE(err.number == 470 || err.number == 403) << err.number;
  }
  pe_projcs_del(p);
}

TEST(Pe_projcs, reader_errors) {
  // Clauses without commas of their own, joined in the cases below so that one can be left out,
  // doubled or put beside a bad neighbour.
  const std::string tm = "PROJECTION[\"Transverse_Mercator\"]";
  const std::string m = "UNIT[\"Meter\",1.0]";
  struct Case {
    std::string text;
    int number;
    const char* message;  // null: not checked
  };
  // The first three rows are about parameters: an unknown name (423), a name refused for this
  // system (424) and a second longitude beside the central meridian (411), each message naming the
  // system and the culprit. Then come a doubled geographic system, projection and unit (406, 414,
  // 409) and the same three missing (433, 441, 438). An unknown projection name gives 309. The
  // last four fail on the form of the text as a whole.
  const Case cases[] = {
      {pcs_("P", wgs84_gcs, tm + ",PARAMETER[\"Foo\",1.0]," + m), 423, "P: Foo"},
      {pcs_("P", wgs84_gcs, tm + ",PARAMETER[\"Vertical_Shift\",1.0]," + m), 424, "P: Vertical_Shift"},
      {pcs_("P", wgs84_gcs, tm + ",PARAMETER[\"Central_Meridian\",1.0],PARAMETER[\"Longitude_Of_Origin\",2.0]," + m),
       411, "P: Longitude_Of_Origin"},
      {pcs_("P", wgs84_gcs, tm + "," + wgs84_gcs + "," + m), 406, nullptr},
      {pcs_("P", wgs84_gcs, tm + "," + tm + "," + m), 414, nullptr},
      {pcs_("P", wgs84_gcs, tm + "," + m + "," + m), 409, nullptr},
      {"PROJCS[\"P\"," + tm + "," + m + "]", 433, "Missing geographic CS in WKT string: P"},
      {pcs_("P", wgs84_gcs, m), 441, nullptr},
      {pcs_("P", wgs84_gcs, tm), 438, nullptr},
      {pcs_("P", wgs84_gcs, "PROJECTION[\"No_Such\"]," + m), 309, nullptr},
      {"PROJCS[\"P\",GEOGCS[\"G", 469, nullptr},                       // unbalanced quotes
      {"PROJCS \"P\"", 466, nullptr},                                  // no bracket
      {"PROJCS[\"P\"," + std::string(3100, 'A') + "]", 467, nullptr},  // oversized
      {"", 456, nullptr},
  };
  for (const Case& c : cases) {
    // Shortened because one case holds a name of 3100 characters, which would swamp the trace.
    SCOPED_TRACE(c.text.substr(0, 200));
    pe_err_t err;
    EXPECT_EQ(pe_projcs_from_string_errext(c.text.c_str(), &err), nullptr);
    EXPECT_EQ(err.number, c.number);
    EXPECT_EQ(err.severity, PE_ERR_ERROR);
    if (c.message != nullptr) {
      EXPECT_STREQ(err.message, c.message);
    }
    // Without an error record the reader goes on to the end and frees
    // everything it read (the leak checker sees the rest).
    EXPECT_EQ(pe_projcs_from_string(c.text.c_str()), nullptr);
  }
}

// Truncating a valid text anywhere gives null or a system, never a read
// past the input (the address checker of the test build watches).
TEST(Pe_projcs, every_truncation_is_safe) {
  const std::string text = pcs_("WGS_1984_UTM_Zone_11N", wgs84_gcs,
                                "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\","
                                "500000.0],PARAMETER[\"Central_Meridian\",-117.0],UNIT[\"Meter\",1.0]");
  // Starts with the empty text and stops one character short of the full one, so the final closing
  // bracket is missing in even the longest cut.
  for (size_t n = 0; n < text.size(); ++n) {
    // A separate string ends at the cut. Passing a length into the full text would hide an
    // overrun, because valid characters would still follow.
    const std::string cut = text.substr(0, n);
    // Many cuts read as null, so this relies on the delete accepting null.
    pe_projcs_del(pe_projcs_from_string(cut.c_str()));
  }
}

// Builds a system from separate parts and leaves out or spoils one at a time. The parts not being
// tested are valid wherever an earlier check would otherwise hide the error expected.
TEST(Pe_projcs, creation_checks) {
  pe_err_t err;
  pe_geogcs_t* gcs = pe_geogcs_from_string(wgs84_gcs.c_str());
  pe_projection_t* prj = pe_projlist_projection_from_code(43006, nullptr);
  pe_linunit_t* meter = pe_linunit_new("Meter", 1.0);
  // Empty slots are null. Creation wants the array itself (330 without it) and then asks the
  // projection which slots it needs.
  pe_parameter_t* parms[16] = {};
  EXPECT_EQ(pe_projcs_new_errext("P", nullptr, prj, parms, meter, &err), nullptr);
  EXPECT_EQ(err.number, 331);
  EXPECT_STREQ(err.message, "Null or invalid geographic CS object argument: P");
  EXPECT_EQ(pe_projcs_new_errext("P", gcs, nullptr, parms, meter, &err), nullptr);
  EXPECT_EQ(err.number, 328);
  EXPECT_EQ(pe_projcs_new_errext("P", gcs, prj, nullptr, meter, &err), nullptr);
  EXPECT_EQ(err.number, 330);
  // The projection refuses parameters it cannot do without.
  EXPECT_EQ(pe_projcs_new_errext("P", gcs, prj, parms, meter, &err), nullptr);
  EXPECT_EQ(err.number, 347);
  EXPECT_STREQ(err.message, "Missing parameter: Central_Meridian");
  // For this error the function field holds the name of the system being made, not the name of a C
  // function; the message field is taken up by the missing parameter.
  EXPECT_STREQ(err.function, "P");
  // Slot 2 is the place for the central meridian. With it filled the parameter check passes, so
  // the next call can fail on the missing unit alone.
  parms[2] = pe_parameter_new("Central_Meridian", -117.0);
  EXPECT_EQ(pe_projcs_new_errext("P", gcs, prj, parms, nullptr, &err), nullptr);
  EXPECT_EQ(err.number, 323);
  // A scale factor of 0 would map everything onto the origin.
  parms[5] = pe_parameter_new("Scale_Factor", 0.0);
  // The parameter is present and the unit valid, so 604 comes from the value 0 itself.
  EXPECT_EQ(pe_projcs_new_errext("P", gcs, prj, parms, meter, &err), nullptr);
  EXPECT_EQ(err.number, 604);
  EXPECT_STREQ(err.message, "Invalid parameter: P");
  // Repaired in place: the failed call left the parameter usable, so the same array can go into
  // the next attempt.
  pe_parameter_value_set(parms[5], 0.9996);
  // The caller still owns the parts; a long name is cut with a warning.
  const std::string long_name(100, 'N');
  pe_projcs_t* p = pe_projcs_new_errext(long_name.c_str(), gcs, prj, parms, meter, &err);
  ASSERT_NE(p, nullptr);
  // A non-null result can still leave a number in the record, so success has to be judged by the
  // pointer and the severity, not by the number being 0.
  EXPECT_EQ(err.number, 354);  // before the warnings for the absent false easting ...
  char name[PE_NAME_LEN];
  // Of 100 characters 79 are kept.
  EXPECT_EQ(std::string(pe_projcs_name(p, name)), long_name.substr(0, 79));
  // A system made from parts has no code, shown as -1, and no authority until a code is set.
  EXPECT_EQ(pe_projcs_code(p), -1);
  EXPECT_EQ(pe_projcs_authority(p), nullptr);
  pe_projcs_code_set(p, 32611, 1, "EPSG", "8.1");
  pe_authority_t* a = pe_projcs_authority(p);
  ASSERT_NE(a, nullptr);
  // Asking twice gives the same pointer, so the authority is kept in the system and not made anew
  // for each call.
  EXPECT_EQ(pe_projcs_authority(p), a);
  pe_projcs_del(p);
}

TEST(Pe_projcs, equality_without_names) {
  // Ends in a comma so that the unit can follow directly.
  const std::string base = "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"Central_Meridian\",3.0],";
  pe_projcs_t* absent = read_(pcs_("A", wgs84_gcs, base + "UNIT[\"Meter\",1.0]"));
  pe_projcs_t* zero = read_(pcs_("B", wgs84_gcs,
                                 "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",0.0],"
                                 "PARAMETER[\"Central_Meridian\",3.0],PARAMETER[\"Scale_Factor\",1.0],"
                                 "UNIT[\"Meter\",1.0]"));
  // Bears the same name as absent, so the difference must come from the false easting of 1.0.
  pe_projcs_t* one = read_(pcs_("A", wgs84_gcs,
                                "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",1.0],"
                                "PARAMETER[\"Central_Meridian\",3.0],UNIT[\"Meter\",1.0]"));
  // A missing false easting counts as 0 and a missing scale factor as 1, so spelling these
  // defaults out changes nothing. The names A and B are ignored by this comparison.
  EXPECT_EQ(pe_projcs_eqnn(absent, zero), 1);
  EXPECT_EQ(pe_projcs_eq(absent, zero), 0);   // names differ
  EXPECT_EQ(pe_projcs_eqnn(absent, one), 0);  // no comparison routine to decide
  EXPECT_EQ(pe_projcs_eq(absent, nullptr), 0);
  for (pe_projcs_t* p : {absent, zero, one}) pe_projcs_del(p);

  // With a comparison routine the projection decides: Lambert systems whose
  // standard parallels are swapped are the same.
  auto lcc = [&](const char* p1, const char* p2) {
    // The arguments are spliced in as text, so the callers below vary the two standard parallels
    // and nothing else.
    return read_(pcs_("L", nad83_,
                      std::string("PROJECTION[\"Lambert_Conformal_Conic\"],PARAMETER[\"Central_"
                                  "Meridian\",-96.0],PARAMETER[\"Standard_Parallel_1\",") +
                          p1 + "],PARAMETER[\"Standard_Parallel_2\"," + p2 +
                          "],PARAMETER[\"Latitude_Of_Origin\",23.0],UNIT[\"Meter\",1.0]"));
  };
  // a and b hold the same pair in opposite order, while c differs from a by half a degree in one
  // parallel. The slot-by-slot comparison would find a and b unequal, so the first result must
  // come from the projection's own routine.
  pe_projcs_t* a = lcc("29.5", "45.5");
  pe_projcs_t* b = lcc("45.5", "29.5");
  pe_projcs_t* c = lcc("29.5", "45.0");
  EXPECT_EQ(pe_projcs_eqnn(a, b), 1);
  EXPECT_EQ(pe_projcs_eqnn(a, c), 0);
  for (pe_projcs_t* p : {a, b, c}) pe_projcs_del(p);
}

TEST(Pe_projcs, parameter_array) {
  pe_projcs_t* p =
      read_(pcs_("P", nad83_,
                 "PROJECTION[\"Albers\"],PARAMETER[\"False_Easting\",1000.0],PARAMETER[\"Central_Meridian\","
                 "-96.0],PARAMETER[\"Standard_Parallel_1\",30.0],UNIT[\"Foot\",0.3048]"));
  ASSERT_NE(p, nullptr);
  double v[16];
  // Gives plain numbers for the 16 slots in base units: lengths in metres, angles in radians, and
  // fixed values for empty slots.
  pe_projcs_parm_array(p, v);
  // The text states the degree as 0.0174532925199433, yet the exact comparisons below use this
  // fuller value. The angular conversion therefore has to work with full precision, not with the
  // digits as printed.
  const double deg = 0.017453292519943295;
  // 1000 feet at 0.3048 metres each make 304.8 metres.
  EXPECT_EQ(v[0], 1000.0 * 0.3048);
  EXPECT_EQ(v[2], -96.0 * deg);
  EXPECT_EQ(v[3], 30.0 * deg);
  EXPECT_EQ(v[4], 30.0 * deg);  // the missing parallel takes the other's value
  EXPECT_EQ(v[5], 1.0);         // absent scale factor
  // An empty slot without a special rule gives 0.
  EXPECT_EQ(v[15], 0.0);
  pe_projcs_del(p);
}

// Kept outside the test because the constants routines are plain function pointers and can capture
// nothing.
int projcs_calls_ = 0;
// Counts the call and reports failure with a negative result, leaving the constants object
// untouched.
int failing_constants_(pe_constants_t*, const double*, const double*) {
  ++projcs_calls_;
  return -1;
}
// Counts the call, stores one value and reports success. The array comes from the library's
// allocator because it is handed to the constants object, which then holds it; nothing in this
// test frees it. The second element of the sphere array is stored so that the test can tell that
// the spheroid's values were passed in.
int constants_(pe_constants_t* c, const double* sphere, const double*) {
  ++projcs_calls_;
  pe_constants_dvals_set(c, static_cast<double*>(pe_allocate_rtn(sizeof(double), 0, 0)));
  pe_constants_dvals(c)[0] = sphere[1];
  return 1;
}

TEST(Pe_projcs, constants_are_loaded_once) {
  pe_projcs_t* p = read_(pcs_("P", wgs84_gcs,
                              "PROJECTION[\"Plate_Carree\"],PARAMETER[\"Central_Meridian\","
                              "0.0],UNIT[\"Meter\",1.0]"));
  ASSERT_NE(p, nullptr);
  // No constants routine for this projection: not needed.
  EXPECT_EQ(pe_projcs_load_constants(p), 1);
  // Loading returns 1 here as well, so the return value does not say whether constants exist; the
  // status does.
  EXPECT_EQ(pe_projcs_constants_status(p), PE_PROJCS_CONSTANTS_NOT_NEEDED);
  // Puts the status back, so that the load after the routine is installed looks at the projection
  // again and does not reuse the answer just recorded.
  pe_projcs_unload_constants(p);

  // The projection is the one inside p, so setting its routine changes what p does on the next
  // load.
  pe_projection_t* prj = pe_projcs_projection(p);
  prj->constfunc = constants_;
  projcs_calls_ = 0;
  EXPECT_EQ(pe_projcs_load_constants(p), 1);
  EXPECT_EQ(pe_projcs_load_constants(p), 1);
  // Two loads but one call: the second is answered from the recorded status.
  EXPECT_EQ(projcs_calls_, 1);
  EXPECT_EQ(pe_projcs_isconstloaded(p), 1);
  // The stored value is the squared eccentricity of the WGS 84 spheroid, which shows that the
  // routine received this system's own spheroid.
  EXPECT_DOUBLE_EQ(pe_constants_dvals(pe_projcs_constants(p))[0], wgs84_e2);
  pe_projcs_t* copy = pe_projcs_clone(p);
  // Constants are not cloned; the copy starts without them and would have to load its own.
  // Equality takes no account of this difference.
  EXPECT_EQ(pe_projcs_constants_status(copy), PE_PROJCS_CONSTANTS_NONE);
  EXPECT_EQ(pe_projcs_eq(p, copy), 1);
  pe_projcs_del(copy);

  // The loaded constants have to go first, since otherwise the load below would be satisfied by
  // them and would not reach the failing routine.
  pe_projcs_unload_constants(p);
  prj->constfunc = failing_constants_;
  projcs_calls_ = 0;
  EXPECT_EQ(pe_projcs_load_constants(p), 0);
  EXPECT_EQ(pe_projcs_load_constants(p), 0);  // not retried
  // A failure is remembered just like a success, so callers may ask again without paying for the
  // routine each time.
  EXPECT_EQ(projcs_calls_, 1);
  EXPECT_EQ(pe_projcs_constants_status(p), PE_PROJCS_CONSTANTS_FAILED);
  pe_projcs_unload_constants(p);
  // Unloading also clears a recorded failure, which is the way to allow another attempt.
  EXPECT_EQ(pe_projcs_constants_status(p), PE_PROJCS_CONSTANTS_NONE);
  pe_projcs_del(p);
}

TEST(Pe_projcs, copy_in_other_units) {
  // Has a length that must follow the unit (the false easting), an angle, and a height that must
  // not.
  pe_projcs_t* feet = read_(pcs_("P", wgs84_gcs,
                                 "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\","
                                 "1000.0],PARAMETER[\"Central_Meridian\",9.0],PARAMETER[\"Height\","
                                 "5.0],UNIT[\"Foot\",0.3048]"));
  ASSERT_NE(feet, nullptr);
  pe_linunit_t* meter = pe_linunit_new("Meter", 1.0);
  pe_angunit_t* grad = pe_angunit_new("Grad", 0.015707963267948967);
  // A null unit means keep the one there is, so this changes lengths and leaves angles alone.
  pe_projcs_t* metric = pe_projcs_clone_alterunits(feet, meter, nullptr);
  pe_parameter_t* slots[16];
  // Fills the local array with pointers to the system's own parameters. They are read and not
  // freed, and stay valid until the system is deleted.
  pe_projcs_parameters(metric, slots);
  // 1000 feet become 304.8 metres, so the false easting marks the same place on the ground under
  // the new unit.
  EXPECT_EQ(pe_parameter_value(slots[0]), 1000.0 * 0.3048);
  EXPECT_EQ(pe_parameter_value(slots[15]), 5.0);  // the height stays
  EXPECT_EQ(pe_linunit_factor(pe_projcs_unit(metric)), 1.0);
  // A converted copy no longer matches the text it came from, so it counts as new and not as read
  // from a string.
  EXPECT_EQ(pe_projcs_status(metric), PE_STATUS_NEW);

  pe_projcs_t* grads = pe_projcs_clone_alterunits(feet, nullptr, grad);
  pe_projcs_parameters(grads, slots);
  // 9 degrees are 10 grads. The geographic system inside the copy has to change its unit too,
  // which the next check looks at, or the 10 would be taken as degrees.
  EXPECT_DOUBLE_EQ(pe_parameter_value(slots[2]), 10.0);
  EXPECT_EQ(pe_angunit_factor(pe_geogcs_unit(pe_projcs_geogcs(grads))), 0.015707963267948967);

  pe_linunit_t* foot = pe_linunit_new("Foot", 0.3048);
  // The new unit equals the old one, so there is nothing to convert.
  pe_projcs_t* same = pe_projcs_clone_alterunits(feet, foot, nullptr);
  EXPECT_EQ(pe_projcs_eq(same, feet), 1);
  EXPECT_EQ(pe_projcs_status(same), PE_STATUS_STRING);  // a plain clone
  for (pe_projcs_t* p : {feet, metric, grads, same}) pe_projcs_del(p);
  // The units are freed separately from the systems, so the copies must not have taken over the
  // ones passed in.
  pe_linunit_del(meter);
  pe_linunit_del(foot);
  pe_angunit_del(grad);
}

TEST(Pe_projcs, british_national_grid_scale_factor) {
  const std::string osgb =
      "GEOGCS[\"GCS_OSGB_1936\",DATUM[\"D_OSGB_1936\",SPHEROID[\"Airy_1830\",6377563.396,"
      "299.3249646]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
  // Varies the system's name and the scale factor, the two things on which the adjustment depends.
  // The scale is passed as text so that the reader sees exactly the digits in the table.
  auto text = [&](const char* name, const char* scale) {
    return pcs_(name, osgb,
                std::string("PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",400000.0],"
                            "PARAMETER[\"False_Northing\",-100000.0],PARAMETER[\"Central_Meridian\","
                            "-2.0],PARAMETER[\"Scale_Factor\",") +
                    scale + "],PARAMETER[\"Latitude_Of_Origin\",49.0],UNIT[\"Meter\",1.0]");
  };
  struct Case {
    const char* name;
    const char* scale;
    double read;
  };
  // The scale 0.999601272 is replaced by 0.9996012717 if the system also bears the British grid's
  // name, compared loosely as to case and blanks. The shorter 0.9996012 is kept under that name,
  // and under another name 0.999601272 is kept, so both conditions are needed.
  const Case cases[] = {
      {"British_National_Grid", "0.999601272", 0.9996012717},
      {"british national grid", "0.999601272", 0.9996012717},
      {"British_National_Grid", "0.9996012", 0.9996012},
      {"Other_Grid", "0.999601272", 0.999601272},
  };
  for (const Case& c : cases) {
    pe_projcs_t* p = read_(text(c.name, c.scale));
    ASSERT_NE(p, nullptr);
    // Slot 5 holds the scale factor. The comparison is exact because the two candidate values
    // differ by just 3e-10.
    EXPECT_EQ(pe_parameter_value(pe_projcs_parameters_ptr(p)[5]), c.read) << c.name << c.scale;
    pe_projcs_del(p);
  }
}

// OGC's WKT1 as GDAL writes it: each method goes into the engine projection
// and slots it stands for; the engine's own names of a method of the same
// name stay as they are; a scale factor no Mercator has is refused.
TEST(Pe_projcs, ogc_methods_read_into_the_engine_projections) {
  // One expected value and its place in the array, in the units of the text.
  struct Slot {
    int slot;
    double value;
  };
  // The method name alone does not settle the projection. Polar_Stereographic with latitude -71
  // and scale 1 becomes the south pole form with -71 as standard parallel in slot 3 and no scale,
  // whereas latitude 90 with scale 0.994 becomes Stereographic and uses slots 6 and 5.
  // Hotine_Oblique_Mercator with unequal azimuth and grid angle goes to the skew orthomorphic
  // form, and in the row where both are 30 it goes to the azimuth form.
  const struct {
    const char* body;
    const char* projection;   // the engine's
    // Some slots hold what the text did not say: Krovak gets -1, 1 and 90 in slots 12, 13 and 14.
    // For Lambert_Azimuthal_Equal_Area the latitude of center moves to slot 6 when it stands
    // alone, but stays in slot 11 when the engine's own Latitude_Of_Origin is also given.
    std::vector<Slot> slots;  // every filled slot
  } cases[] = {
      {"PROJECTION[\"Mercator_1SP\"],PARAMETER[\"central_meridian\",10],PARAMETER[\"scale_factor\",1],"
       "PARAMETER[\"false_easting\",0],PARAMETER[\"false_northing\",0]",
       "Mercator",
       {{0, 0}, {1, 0}, {2, 10}, {3, 0}}},
      {"PROJECTION[\"Polar_Stereographic\"],PARAMETER[\"latitude_of_origin\",-71],PARAMETER[\"central_meridian\",0],"
       "PARAMETER[\"scale_factor\",1]",
       "Stereographic_South_Pole",
       {{2, 0}, {3, -71}}},
      {"PROJECTION[\"Polar_Stereographic\"],PARAMETER[\"latitude_of_origin\",90],PARAMETER[\"central_meridian\",0],"
       "PARAMETER[\"scale_factor\",0.994]",
       "Stereographic",
       {{2, 0}, {5, 0.994}, {6, 90}}},
      {"PROJECTION[\"Lambert_Azimuthal_Equal_Area\"],PARAMETER[\"latitude_of_center\",52],"
       "PARAMETER[\"longitude_of_center\",10]",
       "Lambert_Azimuthal_Equal_Area",
       {{2, 10}, {6, 52}}},
      {"PROJECTION[\"Lambert_Azimuthal_Equal_Area\"],PARAMETER[\"Central_Meridian\",10],"
       "PARAMETER[\"Latitude_Of_Origin\",52],PARAMETER[\"Latitude_Of_Center\",1]",
       "Lambert_Azimuthal_Equal_Area",
       {{2, 10}, {6, 52}, {11, 1}}},
      {"PROJECTION[\"Orthographic\"],PARAMETER[\"latitude_of_origin\",40],PARAMETER[\"central_meridian\",10]",
       "Orthographic",
       {{10, 10}, {11, 40}}},
      {"PROJECTION[\"Hotine_Oblique_Mercator\"],PARAMETER[\"latitude_of_center\",4],"
       "PARAMETER[\"longitude_of_center\",102.25],PARAMETER[\"azimuth\",323.0257905],"
       "PARAMETER[\"rectified_grid_angle\",323.1301023611],PARAMETER[\"scale_factor\",0.99984]",
       "Rectified_Skew_Orthomorphic_Natural_Origin",
       {{5, 0.99984}, {7, 323.0257905}, {10, 102.25}, {11, 4}, {14, 323.1301023611}}},
      {"PROJECTION[\"Hotine_Oblique_Mercator\"],PARAMETER[\"latitude_of_center\",4],"
       "PARAMETER[\"longitude_of_center\",102.25],PARAMETER[\"azimuth\",30],PARAMETER[\"rectified_grid_angle\",30]",
       "Hotine_Oblique_Mercator_Azimuth_Natural_Origin",
       {{7, 30}, {10, 102.25}, {11, 4}, {14, 30}}},
      {"PROJECTION[\"Krovak\"],PARAMETER[\"latitude_of_center\",49.5],PARAMETER[\"longitude_of_center\",24.8],"
       "PARAMETER[\"azimuth\",30.3],PARAMETER[\"pseudo_standard_parallel_1\",78.5],PARAMETER[\"scale_factor\",0.9999]",
       "Krovak",
       {{3, 78.5}, {5, 0.9999}, {7, 30.3}, {10, 24.8}, {11, 49.5}, {12, -1}, {13, 1}, {14, 90}}},
      {"PROJECTION[\"Hotine_Oblique_Mercator_Two_Point_Natural_Origin\"],PARAMETER[\"latitude_of_center\",40],"
       "PARAMETER[\"latitude_of_point_1\",30],PARAMETER[\"longitude_of_point_1\",0],"
       "PARAMETER[\"latitude_of_point_2\",50],PARAMETER[\"longitude_of_point_2\",20],PARAMETER[\"scale_factor\",1]",
       "Hotine_Oblique_Mercator_Two_Point_Natural_Origin",
       {{3, 30}, {4, 50}, {5, 1}, {8, 0}, {9, 20}, {11, 40}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // The unit is written as metre with a bare 1, in the style of the foreign dialect like the
    // bodies above.
    pe_projcs_t* p = read_(pcs_("OGC", wgs84_gcs, std::string(c.body) + ",UNIT[\"metre\",1]"));
    ASSERT_NE(p, nullptr);
    char name[PE_NAME_LEN];
    EXPECT_STREQ(pe_projection_name(pe_projcs_projection(p), name), c.projection);
    pe_parameter_t* const* parameters = pe_projcs_parameters_ptr(p);
    size_t filled = 0;
    for (int i = 0; i < 16; ++i) filled += parameters[i] != nullptr;
    // Together with the checks below, the count shows that no slot beyond the listed ones was
    // filled, such as a scale factor that should have been absorbed into a parallel.
    EXPECT_EQ(filled, c.slots.size());
    for (const Slot& slot : c.slots) {
      // Stops before the value is read if the slot is empty.
      ASSERT_NE(parameters[slot.slot], nullptr) << slot.slot;
      EXPECT_DOUBLE_EQ(pe_parameter_value(parameters[slot.slot]), slot.value) << slot.slot;
    }
    pe_projcs_del(p);
  }
  // The scale on the equator gives the parallel where the Mercator has it:
  // cos(phi) / sqrt(1 - e2 sin²(phi)) = 0.997.
  pe_projcs_t* secant = read_(pcs_("OGC", wgs84_gcs,
                                   "PROJECTION[\"Mercator_1SP\"],PARAMETER[\"central_meridian\",0],"
                                   "PARAMETER[\"scale_factor\",0.997],UNIT[\"metre\",1]"));
  ASSERT_NE(secant, nullptr);
  // Slot 3 holds the standard parallel in degrees, here about 4.45.
  const double phi = pe_parameter_value(pe_projcs_parameters_ptr(secant)[3]) * M_PI / 180;
  // Puts the parallel back into the formula instead of comparing it with a stored angle. The
  // tolerance asks for nearly full double precision from the solution.
  EXPECT_NEAR(std::cos(phi) / std::sqrt(1 - wgs84_e2 * std::sin(phi) * std::sin(phi)), 0.997, 1e-15);
  pe_projcs_del(secant);
  pe_err_t err;
  EXPECT_EQ(pe_projcs_from_string_errext(pcs_("OGC", wgs84_gcs,
                                              "PROJECTION[\"Mercator_1SP\"],PARAMETER[\"central_meridian\",0],"
                                              "PARAMETER[\"scale_factor\",1.5],UNIT[\"metre\",1]")
                                             .c_str(),
                                         &err),
            nullptr);
  // The ratio in the formula is largest on the equator, where it is 1, so no parallel can give
  // 1.5.
  EXPECT_EQ(err.number, 424);
  // The parameter is named as the text spelled it, in lower case, and not by an engine name.
  EXPECT_STREQ(err.message, "OGC: scale_factor");
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
