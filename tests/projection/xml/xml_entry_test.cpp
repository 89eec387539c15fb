/*
 * Checks the entry points that turn engine objects into XML text and back. Objects are made from
 * WKT or by constructors, written with the XML option of the general text writer or by the direct
 * XML calls, read back, and compared by type, equality and text. The other tests cover buffer
 * sizes, layout flags, reading with a requested type, and the error record filled on failure.
 * Objects returned by the readers belong to the test, which deletes them.
 */
#include "projection/core/xml_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "projection/objects/angunit.h"
#include "projection/objects/areaunit.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/hvcoordsys.h"
#include "projection/objects/linunit.h"
#include "projection/objects/object.h"
#include "projection/objects/projcs.h"
#include "projection/objects/unit.h"
#include "projection/objects/vertcs.h"
#include "projection/text/wkt.h"
#include "tests/projection/objects/wkt_samples.h"

namespace {

using namespace Kaldo_pelltide::Projection;
namespace ws = Wkt_samples;

constexpr int all_parts_ = 0x22 | 0x40;  // display names and authorities everywhere, unit texts

// Works for either notation, as the options decide between WKT and XML. A result of 0 means the
// text fitted into the 32768 bytes.
std::string text_of(void* obj, int options) {
  std::vector<char> buf(32768);
  EXPECT_EQ(pe_object_to_string_len(obj, options, static_cast<int>(buf.size()), buf.data()), 0);
  return buf.data();
}

// Has to stay above wgs84_full_, which copies it during static initialization; within one source
// file that runs in order of definition.
const std::string metadata_ = "METADATA[\"World\",-180.0,-90.0,180.0,90.0,0.0,0.0174532925199433,0.5,1262]";
const std::string wgs84_full_ =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563,"
    "AUTHORITY[\"EPSG\",7030]],AUTHORITY[\"EPSG\",6326]],PRIMEM[\"Greenwich\",0.0,AUTHORITY[\"EPSG\",8901]],"
    "UNIT[\"Degree\",0.0174532925199433,AUTHORITY[\"EPSG\",9122]]," +
    metadata_ + ",DISPNAME[\"WGS 84 \xC3\xA9\"],AUTHORITY[\"EPSG\",4326]]";
const std::string nad27_ =
    "GEOGCS[\"GCS_North_American_1927\",DATUM[\"D_North_American_1927\",SPHEROID[\"Clarke_1866\",6378206.4,"
    "294.9786982]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

// Every engine object type written as XML by its text writer and read back
// by the text reader: the same object, the same text in both forms.
TEST(Pe_xml_entry, every_type_round_trips) {
  // One WKT text per object type. Several carry authorities, display names or metadata, so that
  // optional children make the trip as well as the required ones.
  const std::vector<std::string> texts = {
      wgs84_full_,
      ws::utm33,
      "GEOXYZCS[\"WGS_1984_Geocentric\"," + ws::wgs84_gcs + ",UNIT[\"Meter\",1.0]," + metadata_ + "]",
      ws::egm96,
      ws::wgs84_height,
      "HVCOORDSYS[\"Compound\"," + ws::utm33 + "," + ws::egm96 + "]",
      "DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]]",
      "VDATUM[\"EGM96_Geoid\",AUTHORITY[\"EPSG\",5171]]",
      "GEOGTRAN[\"NAD_1927_To_WGS_1984_1\"," + nad27_ + "," + ws::wgs84_gcs +
          ",METHOD[\"Geocentric_Translation\"],PARAMETER[\"X_Axis_Translation\",-8.0],"
          "PARAMETER[\"Y_Axis_Translation\",160.0],PARAMETER[\"Z_Axis_Translation\",176.0]," +
          metadata_ + ",AUTHORITY[\"EPSG\",1173]]",
      "LINUNIT[\"Foot\",0.3048]",
      "ANGUNIT[\"Grad\",0.01570796326794897]",
      "UNIT[\"Meter\",1.0]",
      "AREAUNIT[\"Square_Meter\",1.0]",
      "PRIMEM[\"Paris\",2.337229166666667,AUTHORITY[\"EPSG\",8903]]",
      "SPHEROID[\"Sphere\",6371000.0,0.0]",
      "METHOD[\"Geocentric_Translation\"]",
      "HTMETHOD[\"Affine_Parametric\"]",
      "PROJECTION[\"Transverse_Mercator\",AUTHORITY[\"EPSG\",9807]]",
      "PARAMETER[\"False_Easting\",500000.0]",
      "AUTHORITY[\"EPSG\",4326]",
      "ADJHCS[\"Local\"," + ws::utm33 +
          ",HTMETHOD[\"Affine_Parametric\"],ARRAY[\"Coefficients\",6,1.0,0.0,10.0,0.0,1.0,20.0],UNIT[\"Meter\",1.0]]",
      "ARRAY[\"Coefficients\",3,1.5,-2.0,1e-12]",
      "VERTTRAN[\"T\"," + ws::utm33 + "," + ws::egm96 + "," + ws::wgs84_height +
          ",VTMETHOD[\"Vertical_Offset\"],PARAMETER[\"Vertical_Offset\",1.5]]",
      "VTMETHOD[\"Vertical_Offset\"]",
      "DISPNAME[\"Caf\xC3\xA9 \xE2\x82\xAC\"]",
      metadata_,
  };
  for (const std::string& wkt : texts) {
    SCOPED_TRACE(wkt);
    pe_err_t err;
    void* obj = pe_object_from_string_errext(wkt.c_str(), &err);
    ASSERT_NE(obj, nullptr) << err.message;
    // 0 writes one line, 0x100 breaks lines and indents by a space, 0x200 indents by a tab. The
    // extra white space must not change what is read back.
    for (int layout : {0, 0x100, 0x200}) {
      const std::string xml = text_of(obj, PE_WKTOPT_XML | all_parts_ | layout);
      ASSERT_EQ(xml[0], '<') << xml;
      // The same call that read the WKT above takes the XML too, so the caller does not say which
      // notation it passes.
      void* back = pe_object_from_string_errext(xml.c_str(), &err);
      ASSERT_NE(back, nullptr) << err.message << "\n" << xml;
      EXPECT_EQ(pe_object_type(back), pe_object_type(obj));
      EXPECT_TRUE(pe_object_eq(back, obj)) << xml;
      // Writes both objects as WKT with names, authorities and unit texts, so a lost detail shows
      // up here whether or not the equality call looks at it.
      EXPECT_EQ(text_of(back, all_parts_), text_of(obj, all_parts_)) << xml;
      pe_object_del(back);
    }
    pe_object_del(obj);
  }

  // Unit texts travel too, for every kind.
  using Maker = void* (*)();
  // The lambdas capture nothing and cast to void*, so that four constructors with different return
  // types fit one function pointer type.
  const Maker makers[] = {
      [] { return static_cast<void*>(pe_linunit_ext_utf8_new("Foot", "foot", "feet", "ft", 0.3048)); },
      [] { return static_cast<void*>(pe_angunit_ext_utf8_new("Degree", "degree", "degrees", "\xC2\xB0", 0.0174532925199433)); },
      [] { return static_cast<void*>(pe_areaunit_ext_utf8_new("Acre", "acre", "acres", "ac", 4046.8564224)); },
      [] { return static_cast<void*>(pe_unit_ext_utf8_new("Meter", "metre", "metres", "m", 1.0)); },
  };
  for (Maker make : makers) {
    void* unit = make();
    // 0x40 is the option that adds the unit texts. The search for "plural=" proves they were
    // written, so the comparisons below do not merely match two defaults.
    const std::string xml = text_of(unit, PE_WKTOPT_XML | 0x40);
    EXPECT_NE(xml.find("plural="), std::string::npos) << xml;
    void* back = pe_object_from_string(xml.c_str());
    ASSERT_NE(back, nullptr) << xml;
    // Two buffers are needed because both results are alive in the same comparison.
    char a[PE_NAME_LEN * 3], b[PE_NAME_LEN * 3];
    EXPECT_STREQ(pe_unit_abbr(static_cast<pe_unit_t*>(back), a), pe_unit_abbr(static_cast<pe_unit_t*>(unit), b));
    EXPECT_STREQ(pe_unit_plural(static_cast<pe_unit_t*>(back), a), pe_unit_plural(static_cast<pe_unit_t*>(unit), b));
    EXPECT_EQ(pe_object_type(back), pe_object_type(unit));
    pe_object_del(back);
    pe_object_del(unit);
  }
}

TEST(Pe_xml_entry, object_to_str_buffer_and_layout) {
  pe_geogcs_t* gcs = pe_geogcs_from_string(ws::wgs84_gcs.c_str());
  char buf[4096];
  ASSERT_EQ(pe_xml_object_to_str(gcs, nullptr, 0, sizeof buf, buf), 0);
  const std::string one_line = buf;
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(one_line.rfind("<GEOGCS name=\"GCS_WGS_1984\"><DATUM", 0), 0u) << one_line;
  EXPECT_EQ(one_line.find('\n'), std::string::npos);
  ASSERT_EQ(pe_xml_object_to_str(gcs, nullptr, 0x100, sizeof buf, buf), 0);
  EXPECT_EQ(std::string(buf).rfind("<GEOGCS name=\"GCS_WGS_1984\">\n <DATUM", 0), 0u) << buf;
  ASSERT_EQ(pe_xml_object_to_str(gcs, nullptr, 0x200, sizeof buf, buf), 0);
  EXPECT_EQ(std::string(buf).rfind("<GEOGCS name=\"GCS_WGS_1984\">\n\t<DATUM", 0), 0u) << buf;

  // Starts with text in it to show that a failed write empties the buffer instead of leaving old
  // content or a cut-off document.
  char small[20] = "junk";
  const int needed = pe_xml_object_to_str(gcs, nullptr, 0, sizeof small, small);
  EXPECT_EQ(needed, static_cast<int>(one_line.size()));
  EXPECT_STREQ(small, "");
  // The reported length leaves out the terminator, hence the extra byte; with exactly that size
  // the call succeeds.
  std::vector<char> fits(needed + 1);
  EXPECT_EQ(pe_xml_object_to_str(gcs, nullptr, 0, needed + 1, fits.data()), 0);
  EXPECT_EQ(std::string(fits.data()), one_line);

  EXPECT_EQ(pe_xml_object_to_buf(gcs, nullptr, 0, sizeof buf, nullptr), -1);
  // A null object also clears the buffer, which still held the tab-indented text.
  EXPECT_EQ(pe_xml_object_to_buf(nullptr, nullptr, 0, sizeof buf, buf), -1);
  EXPECT_STREQ(buf, "");
  pe_geogcs_del(gcs);
}

TEST(Pe_xml_entry, requested_types_and_errors) {
  pe_projcs_t* pcs = pe_projcs_from_string(ws::utm33.c_str());
  pe_vertcs_t* vcs = pe_vertcs_from_string(ws::egm96.c_str());
  const std::string pcs_xml = text_of(pcs, PE_WKTOPT_XML);
  const std::string vcs_xml = text_of(vcs, PE_WKTOPT_XML);
  const std::string gt_xml = "<geogtran name=\"T\"/>";

  pe_err_t err;
  // Asking for a GEOGCS from the text of a PROJCS gives the geographic system inside it, as an
  // object of its own that the test deletes.
  void* gcs = pe_xml_str_to_object(PE_TYPE_GEOGCS, pcs_xml.c_str(), nullptr, &err);
  ASSERT_NE(gcs, nullptr) << err.message;
  EXPECT_TRUE(pe_geogcs_eq(static_cast<pe_geogcs_t*>(gcs), pe_projcs_geogcs(pcs)));
  pe_object_del(gcs);

  // Type 0 accepts whatever object the root element names.
  void* any = pe_xml_str_to_object(0, pcs_xml.c_str(), nullptr, &err);
  EXPECT_EQ(pe_object_type(any), PE_TYPE_PROJCS);
  pe_object_del(any);

  // A lone VERTCS or PROJCS is wrapped in an HVCOORDSYS with an empty name and just the matching
  // half set. Comparing the addresses of the strings tells which half to expect.
  for (const std::string* xml : {&vcs_xml, &pcs_xml}) {
    auto* hv = static_cast<pe_hvcoordsys_t*>(pe_xml_str_to_object(PE_TYPE_HVCOORDSYS, xml->c_str(), nullptr, &err));
    ASSERT_NE(hv, nullptr) << err.message;
    char name[PE_NAME_LEN];
    EXPECT_STREQ(pe_hvcoordsys_name(hv, name), "");
    EXPECT_EQ(pe_hvcoordsys_vertcs(hv) != nullptr, xml == &vcs_xml);
    EXPECT_EQ(pe_hvcoordsys_coordsys(hv) != nullptr, xml == &pcs_xml);
    pe_hvcoordsys_del(hv);
  }

  struct Case {
    int type;
    const char* text;
    int number;
    const char* message;
  };
  const std::string gcs_bad = "<GEOGCS name=\"G\"><DATUM name=\"D\"/></GEOGCS>";
  // 601 stands for null or empty text, 602 for a parser failure with its message appended, and 603
  // for an unsuitable root. The 603 message gives the element name as spelled in the text and adds
  // the requested type in parentheses unless that is 0. In the last case 334 comes through because
  // the datum inside has no spheroid.
  const Case cases[] = {
      {0, nullptr, 601, "Null string"},
      {0, "", 601, "Null string"},
      {0, "  \n ", 602, "Invalid string: Empty input stream"},
      {0, "<a><b></a>", 602, "Invalid string: line 1: col 8: mismatched tag"},
      {PE_TYPE_PROJCS, "<GEOGTRAN name=\"T\"/>", 603, "Invalid type: GEOGTRAN (projcs)"},
      {PE_TYPE_PROJCS, gt_xml.c_str(), 603, "Invalid type: geogtran (projcs)"},
      {0, "<NOTHING/>", 603, "Invalid type: NOTHING"},
      {PE_TYPE_HVCOORDSYS, gcs_bad.c_str(), 334, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "null");
    EXPECT_EQ(pe_xml_buf_to_object(c.type, c.text, nullptr, &err), nullptr);
    EXPECT_EQ(err.number, c.number);
    EXPECT_EQ(err.severity, PE_ERR_ERROR);
    // A null message marks an error raised while the object is read; just its number and severity
    // are checked.
    if (c.message) {
      EXPECT_STREQ(err.message, c.message);
      // The call above goes through pe_xml_buf_to_object, yet the error names
      // pe_xml_str_to_object.
      EXPECT_STREQ(err.function, "pe_xml_str_to_object");
    }
  }
  pe_projcs_del(pcs);
  pe_vertcs_del(vcs);
}

}  // namespace
