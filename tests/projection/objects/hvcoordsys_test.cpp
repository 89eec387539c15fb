/*
 * Covers compound systems that join an optional horizontal system, geographic or projected, with
 * an optional vertical one. Text comes in two shapes, the parts simply joined by a comma or the
 * parts wrapped in an element, and the tests follow both through reading, writing and comparing.
 * The same reader behaves differently with and without an error record: with one an unreadable
 * part fails the whole read, without one the part is dropped. Further tests cover constructor
 * refusals, laid-out text and texts written by PROJ.
 */
#include "projection/objects/hvcoordsys.h"

#include <gtest/gtest.h>

#include <string>

#include "projection/errors/errors.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/metadata.h"
#include "projection/objects/object.h"
#include "projection/objects/projcs.h"
#include "projection/objects/vertcs.h"
#include "projection/text/wkt.h"
#include "tests/projection/objects/wkt_samples.h"
#include "tests/support/peer_projection.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using Test_support::Peer_projection;

namespace ws = Wkt_samples;

// Returns a std::string so that the text outlives the local buffer and can be compared by value.
std::string hvcoordsys_text_(pe_hvcoordsys_t* obj, int options = 0) {
  char buf[PE_BUFFER_LEN];
  pe_hvcoordsys_to_string_len(obj, options, sizeof buf, buf);
  return buf;
}

TEST(Pe_hvcoordsys, bare_and_wrapped_forms) {
  const std::string bare = ws::utm33 + "," + ws::egm96;
  pe_err_t err;
  pe_hvcoordsys_t* unnamed = pe_hvcoordsys_from_string_errext(bare.c_str(), &err);
  ASSERT_NE(unnamed, nullptr) << err.message;
  // The status is that of an object read from text, even though no enclosing element named it.
  EXPECT_EQ(pe_hvcoordsys_status(unnamed), PE_STATUS_STRING);
  // The projected system wins over the geographic one inside it.
  EXPECT_EQ(pe_projcs_p(pe_hvcoordsys_coordsys(unnamed)), 1);
  EXPECT_EQ(hvcoordsys_text_(unnamed), bare);

  // A name, or any of the optional objects, makes it an element.
  pe_hvcoordsys_t* with_metadata = pe_hvcoordsys_clone(unnamed);
  // The metadata object made here is handed over to the compound system, so it is not deleted
  // separately.
  pe_hvcoordsys_metadata_set(with_metadata, pe_metadata_from_string("METADATA[\"World\",-180.0,-90.0,180.0,90.0,0.0,"
                                                                    "0.0174532925199433,0.0,1262]"));
  std::string wrapped = "HVCOORDSYS[\"UTM_33N_EGM96\"," + bare + "]";
  pe_hvcoordsys_t* read = pe_hvcoordsys_from_string(wrapped.c_str());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(hvcoordsys_text_(read), wrapped);
  // rfind with position 0 can match only at the start, so this is a prefix test. The metadata that
  // follows the parts is not compared.
  EXPECT_EQ(hvcoordsys_text_(with_metadata).rfind("HVCOORDSYS[\"\",", 0), 0u);
  // The option hides the metadata clause, yet the object still carries it, so the wrapper is
  // written all the same.
  EXPECT_EQ(hvcoordsys_text_(with_metadata, PE_WKTOPT_NO_METADATA), "HVCOORDSYS[\"\"," + bare + "]");
  // Names do not count; the parts do.
  EXPECT_EQ(pe_hvcoordsys_eq(read, unnamed), 1);
  pe_hvcoordsys_t* copy = pe_hvcoordsys_clone(read);
  char name[PE_NAME_LEN];
  EXPECT_STREQ(pe_hvcoordsys_name(copy, name), "UTM_33N_EGM96");
  EXPECT_EQ(pe_hvcoordsys_eq(copy, read), 1);

  // COMPD_CS is accepted on reading only. Writing gives HVCOORDSYS, so this text does not come
  // back letter for letter.
  const std::string compd = "COMPD_CS[\"UTM_33N_EGM96\"," + bare + "]";
  pe_hvcoordsys_t* compd_read = pe_hvcoordsys_from_string(compd.c_str());
  ASSERT_NE(compd_read, nullptr);
  EXPECT_EQ(pe_hvcoordsys_eq(compd_read, read), 1);
  EXPECT_EQ(hvcoordsys_text_(compd_read), wrapped);

  // A buffer too small is left empty and told the length.
  char small[40] = "x";
  // The return value is the length needed without the terminator, so a caller can allocate one
  // more byte than that and try again.
  EXPECT_EQ(pe_hvcoordsys_to_string_len(unnamed, 0, sizeof small, small), static_cast<int>(bare.size()));
  EXPECT_STREQ(small, "");
  for (pe_hvcoordsys_t* x : {unnamed, with_metadata, read, copy, compd_read}) pe_hvcoordsys_del(x);
}

TEST(Pe_hvcoordsys, one_part_alone) {
  pe_hvcoordsys_t* vertical = pe_hvcoordsys_from_string(ws::egm96.c_str());
  ASSERT_NE(vertical, nullptr);
  // Either part may be absent, and its accessor then returns null. Such a system is written as the
  // text of the single part.
  EXPECT_EQ(pe_hvcoordsys_coordsys(vertical), nullptr);
  EXPECT_EQ(pe_vertcs_p(pe_hvcoordsys_vertcs(vertical)), 1);
  EXPECT_EQ(hvcoordsys_text_(vertical), ws::egm96);
  pe_hvcoordsys_t* horizontal = pe_hvcoordsys_from_string(ws::wgs84_gcs.c_str());
  ASSERT_NE(horizontal, nullptr);
  EXPECT_EQ(pe_geogcs_p(pe_hvcoordsys_coordsys(horizontal)), 1);
  EXPECT_EQ(pe_hvcoordsys_vertcs(horizontal), nullptr);
  EXPECT_EQ(pe_hvcoordsys_eq(vertical, horizontal), 0);
  pe_hvcoordsys_del(vertical);
  pe_hvcoordsys_del(horizontal);
}

TEST(Pe_hvcoordsys, creation_checks) {
  pe_err_t err;
  // Both parts may not be absent at once. This shares number 339 with parts of the wrong kind.
  EXPECT_EQ(pe_hvcoordsys_new_errext(nullptr, nullptr, &err), nullptr);
  EXPECT_EQ(err.number, 339);
  pe_vertcs_t* v = pe_vertcs_from_string(ws::egm96.c_str());
  // A vertical system in the horizontal place.
  EXPECT_EQ(pe_hvcoordsys_new_errext(v, nullptr, &err), nullptr);
  EXPECT_EQ(err.number, 339);
  // The refused calls do not take their arguments: v and g are both used again for the valid
  // system below, which then frees them.
  pe_geogcs_t* g = pe_geogcs_from_string(ws::wgs84_gcs.c_str());
  EXPECT_EQ(pe_hvcoordsys_new_errext(g, reinterpret_cast<pe_vertcs_t*>(g), &err), nullptr);
  EXPECT_EQ(err.number, 339);
  const std::string long_name(100, 'n');
  // An overlong name is cut rather than refused. The object is made and the record holds a
  // warning, so callers must look at the severity and not treat any nonzero number as failure.
  pe_hvcoordsys_t* cs = pe_hvcoordsys_new_extended_errext(long_name.c_str(), g, v, &err);
  ASSERT_NE(cs, nullptr);
  EXPECT_EQ(err.number, 354);
  EXPECT_EQ(err.severity, PE_ERR_WARNING);
  char name[PE_NAME_LEN];
  EXPECT_EQ(std::string(pe_hvcoordsys_name(cs, name)), long_name.substr(0, PE_NAME_LEN - 1));
  // A system made by the constructor starts with code -1, not 0.
  EXPECT_EQ(pe_hvcoordsys_code(cs), -1);
  EXPECT_EQ(pe_hvcoordsys_status(cs), PE_STATUS_NEW);
  pe_hvcoordsys_del(cs);
}

TEST(Pe_hvcoordsys, reading_errors) {
  // broken_pcs has a name and a geographic system but no projection or unit, so it is recognised
  // as a PROJCS and then fails to read.
  const std::string gcs = ws::wgs84_gcs, vcs = ws::egm96, broken_pcs = "PROJCS[\"P\"," + ws::wgs84_gcs + "]";
  // A second part of the same role is refused: two vertical systems give 418, and a projected plus
  // a geographic system give 404 because both are horizontal. An element or bare text without any
  // part gives 430, and an axis does not count as a part. A fault inside a part surfaces with that
  // part's own number, here 441.
  struct Case {
    std::string text;
    int error;
  } refused[] = {
      {"HVCOORDSYS[\"C\"," + vcs + "," + vcs + "]", 418},
      {"COMPD_CS[\"C\"," + ws::utm33 + "," + gcs + "]", 404},
      {"HVCOORDSYS[\"C\"]", 430},
      {"HVCOORDSYS[\"C\",AXIS[\"Up\",UP]]", 430},
      {"COMPD_CS[\"C\"," + broken_pcs + "," + vcs + "]", 441},
      {"HVCOORDSYS[\"C\"," + gcs + ",AUTHORITY[\"EPSG\",1],AUTHORITY[\"EPSG\",2]]", 403},
      {"AXIS[\"Up\",UP]", 430},
      {"  ", 456},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.text);
    // A fresh record for each case keeps a number left by the previous one from passing the check.
    pe_err_t err;
    EXPECT_EQ(pe_hvcoordsys_from_string_errext(c.text.c_str(), &err), nullptr);
    EXPECT_EQ(err.number, c.error);
  }
  // Without an error record a part that cannot be read is left out, in
  // either form.
  for (const std::string& text : {"COMPD_CS[\"C\"," + broken_pcs + "," + vcs + "]", broken_pcs + "," + vcs}) {
    SCOPED_TRACE(text);
    pe_hvcoordsys_t* cs = pe_hvcoordsys_from_string(text.c_str());
    ASSERT_NE(cs, nullptr);
    // The PROJCS is gone but the vertical system remains, so a caller of this form has to check
    // for null parts even after a successful read.
    EXPECT_EQ(pe_hvcoordsys_coordsys(cs), nullptr);
    EXPECT_NE(pe_hvcoordsys_vertcs(cs), nullptr);
    pe_hvcoordsys_del(cs);
  }
  // With one, the bare text fails like the element: the part is not
  // silently dropped.
  pe_err_t err;
  EXPECT_EQ(pe_hvcoordsys_from_string_errext((broken_pcs + "," + vcs).c_str(), &err), nullptr);
  EXPECT_EQ(err.number, 441);
  // A keyword only inside a name is no part.
  pe_hvcoordsys_t* cs =
      pe_hvcoordsys_from_string_errext("VERTCS[\"projcs_heights\",VDATUM[\"A\"],UNIT[\"Meter\",1.0]]", &err);
  ASSERT_NE(cs, nullptr) << err.message;
  // The quoted name contains projcs in lower case. Were it taken for a keyword, there would be a
  // horizontal part here, or an error.
  EXPECT_EQ(pe_hvcoordsys_coordsys(cs), nullptr);
  pe_hvcoordsys_del(cs);
}

TEST(Pe_hvcoordsys, laid_out_once) {
  const std::string bare = ws::wgs84_gcs + "," + ws::egm96;
  pe_hvcoordsys_t* cs = pe_hvcoordsys_from_string(bare.c_str());
  ASSERT_NE(cs, nullptr);
  // The spacing option applies to the joined text of both parts, although no wrapper encloses
  // them. At least one line break must appear.
  const std::string laid_out = hvcoordsys_text_(cs, PE_WKTOPT_EXPAND_SPACES);
  EXPECT_NE(laid_out.find('\n'), std::string::npos);
  // The laid-out text reads back as the same system.
  pe_hvcoordsys_t* back = pe_hvcoordsys_from_string(laid_out.c_str());
  EXPECT_EQ(pe_hvcoordsys_eq(cs, back), 1);
  pe_hvcoordsys_del(back);
  pe_hvcoordsys_del(cs);
}

// The peer library writes a compound system in the bare form of this
// engine, and in its other dialect as a COMPD_CS element.
TEST(Pe_hvcoordsys, the_peer_librarys_texts) {
  const std::string esri = Peer_projection("EPSG:5498").wkt(PJ_WKT1_ESRI);
  const std::string gdal = Peer_projection("EPSG:5498").wkt(PJ_WKT1_GDAL);
  // Stops early when the peer library yields no text, for example when its database lacks the
  // code, as the comparisons below would then say nothing.
  ASSERT_FALSE(esri.empty());
  ASSERT_FALSE(gdal.empty());
  pe_err_t err;
  pe_hvcoordsys_t* bare = pe_hvcoordsys_from_string_errext(esri.c_str(), &err);
  ASSERT_NE(bare, nullptr) << err.message;
  // The Esri dialect must survive letter for letter, including the number formatting.
  EXPECT_EQ(hvcoordsys_text_(bare), esri);
  pe_hvcoordsys_t* compd = pe_hvcoordsys_from_string_errext(gdal.c_str(), &err);
  ASSERT_NE(compd, nullptr) << err.message;
  char name[PE_NAME_LEN];
  EXPECT_STREQ(pe_hvcoordsys_name(compd, name), "NAD83 + NAVD88 height");
  // The horizontal part of this system is geographic, so the reader must not count on a projected
  // one.
  EXPECT_EQ(pe_geogcs_p(pe_hvcoordsys_coordsys(compd)), 1);
  EXPECT_EQ(pe_vertcs_model(pe_hvcoordsys_vertcs(compd)), 1);
  // Only the start is compared: the keyword changes to HVCOORDSYS while the names inside stay as
  // the peer wrote them.
  EXPECT_EQ(hvcoordsys_text_(compd).rfind("HVCOORDSYS[\"NAD83 + NAVD88 height\",GEOGCS[\"NAD83\",", 0), 0u);
  pe_hvcoordsys_del(bare);
  pe_hvcoordsys_del(compd);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
