/*
 * Checks the layer between engine objects and element trees: one function per type builds a tree
 * from an object, another makes an object from a tree. Text goes through the XML reader and writer
 * so that expectations can be written as plain XML. Tables of cases drive the tests, with error
 * numbers for malformed elements and a compact outline of the tree for the effects of the flags.
 * Trees and objects have separate lifetimes: a tree is freed with pe_xd_free_list, an object with
 * its own delete call or pe_object_del, in either order.
 */
#include "projection/xml/xml_forms.h"

#include <gtest/gtest.h>

#include <string>

#include "projection/core/object_header.h"
#include "projection/errors/errors.h"
#include "projection/objects/adjhcs.h"
#include "projection/objects/angunit.h"
#include "projection/objects/array.h"
#include "projection/objects/authority.h"
#include "projection/objects/datum.h"
#include "projection/objects/dispname.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/geogtran.h"
#include "projection/objects/hvcoordsys.h"
#include "projection/objects/linunit.h"
#include "projection/objects/metadata.h"
#include "projection/objects/object.h"
#include "projection/objects/parameter.h"
#include "projection/objects/primem.h"
#include "projection/objects/projcs.h"
#include "projection/objects/spheroid.h"
#include "projection/objects/unit.h"
#include "projection/objects/vertcs.h"
#include "projection/objects/verttran.h"
#include "projection/xml/vxml_reader.h"
#include "projection/xml/vxml_writer.h"
#include "tests/projection/objects/wkt_samples.h"
#include "tests/support/wgs84.h"

namespace {

using Kaldo_pelltide::Test_support::wgs84_a;
using Kaldo_pelltide::Test_support::wgs84_f;
using namespace Kaldo_pelltide::Projection;
namespace ws = Wkt_samples;

// Mode 0x40 gives one line without the XML declaration, so the expected strings hold the element
// alone. The null last argument means that no message is wanted.
std::string xml_of(const pe_xd_t* tree) {
  char buf[16384];
  EXPECT_EQ(pe_vxml_save_buf(buf, sizeof buf, tree, 0x40, nullptr), 0);
  return buf;
}

// Reads text into a tree (the caller frees it).
pe_xd_t* tree_of(const std::string& text) {
  char err[PE_VXML_ERR_LEN];
  pe_xd_t* tree = pe_vxml_load_buf(text.c_str(), err);
  EXPECT_NE(tree, nullptr) << err << "\n" << text;
  return tree;
}

// The object is untyped so that the results of all readers fit one table; pe_object_del can
// release it without knowing the type.
struct Read_result {
  void* obj;
  pe_err_t err;
};

// T is deduced from the reader passed in, which lets one helper serve readers with different
// return types.
template <class T>
Read_result read_with(T* (*reader)(const pe_xd_t*, const char*, pe_err_t*), const std::string& text) {
  pe_xd_t* tree = tree_of(text);
  Read_result r{};
  r.obj = reader(tree, nullptr, &r.err);
  // The tree goes before the caller looks at the object, so a reader may not leave pointers into
  // the tree in what it returns.
  pe_xd_free_list(tree);
  return r;
}

TEST(Pe_xml_xd, simple_forms_as_written) {
  pe_spheroid_t* wgs = pe_spheroid_new("WGS_1984", wgs84_a, wgs84_f);
  // A sphere has flattening 0, which has no inverse; it is written as "0.0" and read back as 0.
  pe_spheroid_t* sphere = pe_spheroid_new("Sphere", 6371000.0, 0);
  pe_angunit_t* degree = pe_angunit_ext_utf8_new("Degree", "degree", "degrees", "", 0.0174532925199433);
  const double values[] = {1.5, -2.0, 1e-12};
  pe_array_t* array = pe_array_new("Coefficients", 3, values);
  pe_gcs_extent_t extent = {-180, -90, 180, 90, 0, 0.0174532925199433};
  pe_metadata_t* metadata = pe_metadata_new("World", &extent, 999, 1262);
  pe_authority_t* authority = pe_authority_new("EPSG", 4326, "");
  pe_dispname_t* dispname = pe_dispname_new("Caf\xC3\xA9");
  pe_parameter_t* parameter = pe_parameter_new("False_Easting", 500000.0);
  pe_object_uname_set(parameter, nullptr);
  struct Case {
    pe_xd_t* tree;
    const char* xml;
  };
  // The trees are built right here in the table and freed one by one in the loop. A spheroid is
  // written with its inverse flattening, 298.257223563 for WGS 84. Flag 0x40 adds the unit texts,
  // but the empty abbreviation gets no attribute. The unit writer takes the element name from the
  // object's real type, so a degree passed as a general unit still comes out as ANGUNIT.
  const Case cases[] = {
      {pe_xml_xd_from_spheroid(wgs, nullptr, 0),
       "<SPHEROID name=\"WGS_1984\" axis=\"6378137.0\" flattening=\"298.257223563\"/>"},
      {pe_xml_xd_from_spheroid(sphere, nullptr, 0), "<SPHEROID name=\"Sphere\" axis=\"6371000.0\" flattening=\"0.0\"/>"},
      {pe_xml_xd_from_angunit(degree, nullptr, 0), "<ANGUNIT name=\"Degree\" factor=\"0.0174532925199433\"/>"},
      {pe_xml_xd_from_angunit(degree, nullptr, 0x40),
       "<ANGUNIT name=\"Degree\" display=\"degree\" plural=\"degrees\" factor=\"0.0174532925199433\"/>"},
      {pe_xml_xd_from_unit(reinterpret_cast<pe_unit_t*>(degree), nullptr, 0),
       "<ANGUNIT name=\"Degree\" factor=\"0.0174532925199433\"/>"},
      {pe_xml_xd_from_array(array, nullptr, 0),
       "<ARRAY name=\"Coefficients\" num_values=\"3\"><VALUE>1.5</VALUE><VALUE>-2.0</VALUE><VALUE>1e-12</VALUE>"
       "</ARRAY>"},
      {pe_xml_xd_from_metadata(metadata, nullptr, 0),
       "<METADATA name=\"World\" llon=\"-180.0\" slat=\"-90.0\" rlon=\"180.0\" nlat=\"90.0\" primem=\"0.0\" "
       "factor=\"0.0174532925199433\" accuracy=\"999.0\" areacode=\"1262\"/>"},
      {pe_xml_xd_from_authority(authority, nullptr, 0),
       "<AUTHORITY authname=\"EPSG\" authcode=\"4326\" authver=\"8.2.6\"/>"},
      {pe_xml_xd_from_dispname(dispname, nullptr, 0), "<DISPNAME uname=\"Caf\xC3\xA9\"/>"},
      {pe_xml_xd_from_parameter(parameter, nullptr, 0), "<PARAMETER name=\"False_Easting\" value=\"500000.0\"/>"},
      {pe_xml_xd_from_datum(reinterpret_cast<pe_datum_t*>(wgs), nullptr, 0), nullptr},  // not a datum
  };
  for (const Case& c : cases) {
    // Null text stands for a refused object: the writer has to return null, and there is no tree
    // to write or free.
    if (!c.xml) {
      EXPECT_EQ(c.tree, nullptr);
      continue;
    }
    ASSERT_NE(c.tree, nullptr) << c.xml;
    EXPECT_EQ(xml_of(c.tree), c.xml);
    pe_xd_free_list(c.tree);
  }
  pe_spheroid_del(wgs);
  pe_spheroid_del(sphere);
  pe_angunit_del(degree);
  pe_array_del(array);
  pe_metadata_del(metadata);
  pe_authority_del(authority);
  pe_dispname_del(dispname);
  pe_parameter_del(parameter);
}

TEST(Pe_xml_xd, reader_errors) {
  // A plain function pointer, which the lambdas below convert to because they capture nothing. It
  // hides the differing object types, so that one table can mix readers.
  struct Case {
    Read_result (*read)(const std::string&);
    std::string xml;
    int number;            // 0: the object is made
    // In these errors the function field mostly carries the name attribute of the failing element,
    // such as "S", and not the name of a C function.
    const char* function;  // null: not checked
  };
  // A missing axis gives 451 and is reported before a missing flattening, 452. The attribute holds
  // the inverse value, so "0.5" means a flattening of 2, which is refused with 303. Element names
  // match in either case.
  const auto spheroid = [](const std::string& t) { return read_with(pe_xml_xd_to_spheroid, t); };
  // A missing factor, 455, is told apart from a factor of zero, 304. Unknown children such as
  // COMMENT are skipped, but a second DISPNAME is an error.
  const auto unit = [](const std::string& t) { return read_with(pe_xml_xd_to_linunit, t); };
  // num_values must equal the number of VALUE children. Three declared with two present, one with
  // two, and one with none all give 425, while leaving the attribute out gives 448.
  const auto array = [](const std::string& t) { return read_with(pe_xml_xd_to_array, t); };
  // The name is checked before the code, so an element with neither gives 474. As there is no name
  // to report then, the error carries the reader's own name.
  const auto authority = [](const std::string& t) { return read_with(pe_xml_xd_to_authority, t); };
  // The four bounds are required: leaving out slat alone gives 471. At most one AUTHORITY is
  // allowed, and a second gives 403.
  const auto metadata = [](const std::string& t) { return read_with(pe_xml_xd_to_metadata, t); };
  const auto primem = [](const std::string& t) { return read_with(pe_xml_xd_to_primem, t); };
  // A spheroid without an axis gives 327 here, not the 451 it gives when read on its own. An
  // AUTHORITY without a code is tolerated: the datum is still made, although that element fails by
  // itself with 473.
  const auto datum = [](const std::string& t) { return read_with(pe_xml_xd_to_datum, t); };
  const auto parameter = [](const std::string& t) { return read_with(pe_xml_xd_to_parameter, t); };
  const auto projection = [](const std::string& t) { return read_with(pe_xml_xd_to_projection, t); };
  // Takes a VDATUM as well as a DATUM by the element name; any other element gives 426 with that
  // name in the function field.
  const auto hvdatum = [](const std::string& t) { return read_with(pe_xml_xd_to_hvdatum, t); };
  const std::string sph = "<SPHEROID name=\"S\" axis=\"6378137\" flattening=\"298.257223563\"/>";
  // Number 0 marks input that must succeed. Where two things are wrong in one element, the
  // expected number also fixes which check comes first.
  const Case cases[] = {
      {spheroid, "<spheroid name='s' axis='1' flattening='0'/>", 0, nullptr},
      {spheroid, "<SPHEROID name=\"S\" flattening=\"300\"/>", 451, "S"},
      {spheroid, "<SPHEROID name=\"S\"/>", 451, "S"},
      {spheroid, "<SPHEROID name=\"S\" axis=\"1\"/>", 452, "S"},
      {spheroid, "<SPHEROID name=\"S\" axis=\"1\" flattening=\"0.5\"/>", 303, nullptr},
      {unit, "<LINUNIT name=\"Foot\"/>", 455, "Foot"},
      {unit, "<LINUNIT name=\"Foot\" factor=\"0\"/>", 304, nullptr},
      {unit, "<linunit name=\"Foot\" factor=\"0.3048\"><COMMENT/><DISPNAME uname='ft'/><DISPNAME uname='x'/></linunit>",
       470, "Foot"},
      {array, "<ARRAY name=\"A\" num_values=\"3\"><VALUE>1</VALUE><VALUE>2</VALUE><VALUE>3</VALUE></ARRAY>", 0,
       nullptr},
      {array, "<ARRAY name=\"A\" num_values=\"3\"><VALUE>1</VALUE><VALUE>2</VALUE></ARRAY>", 425, "A"},
      {array, "<ARRAY name=\"A\" num_values=\"1\"><VALUE>1</VALUE><VALUE>2</VALUE></ARRAY>", 425, "A"},
      {array, "<ARRAY name=\"A\" num_values=\"0\"><VALUE>1</VALUE></ARRAY>", 425, "A"},
      {array, "<ARRAY name=\"A\" num_values=\"17\"><VALUE>1</VALUE></ARRAY>", 425, "A"},
      {array, "<ARRAY name=\"A\" num_values=\"1\"/>", 425, "A"},
      {array, "<ARRAY name=\"A\"><VALUE>1</VALUE></ARRAY>", 448, "A"},
      {authority, "<AUTHORITY authcode=\"4326\"/>", 474, "pe_xml_xd_to_authority"},
      {authority, "<AUTHORITY/>", 474, "pe_xml_xd_to_authority"},
      {authority, "<AUTHORITY authname=\"EPSG\"/>", 473, "EPSG"},
      {authority, "<AUTHORITY authname=\"EPSG\" authcode=\"0\"/>", 311, nullptr},
      {metadata, "<METADATA name=\"M\" llon=\"1\" rlon=\"2\" nlat=\"3\"/>", 471, "M"},
      {metadata,
       "<METADATA name=\"M\" llon=\"1\" slat=\"0\" rlon=\"2\" nlat=\"3\"><AUTHORITY authname='A' authcode='1'/>"
       "<AUTHORITY authname='A' authcode='2'/></METADATA>",
       403, "M"},
      {primem, "<PRIMEM name=\"P\"/>", 449, "P"},
      {primem, "<PRIMEM name=\"P\" longitude=\"2\"><DISPNAME uname=\"a\"/><DISPNAME uname=\"b\"/></PRIMEM>", 470, "P"},
      {datum, "<DATUM name=\"D\">" + sph + sph + "</DATUM>", 415, "D"},
      {datum, "<DATUM name=\"D\"><SPHEROID name=\"S\" flattening=\"300\"/></DATUM>", 327, nullptr},
      {datum, "<DATUM name=\"D\"><AUTHORITY authname='EPSG'/>" + sph + "</DATUM>", 0, nullptr},
      {parameter, "<PARAMETER name=\"False_Easting\"><COMMENT>x</COMMENT></PARAMETER>", 450, "False_Easting"},
      {projection, "<PROJECTION name=\"No_Such_Projection\"/>", 309, nullptr},
      {hvdatum, "<VDATUM name=\"V\"/>", 0, nullptr},
      {hvdatum, "<PRIMEM name=\"P\" longitude=\"0\"/>", 426, "PRIMEM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    Read_result r = c.read(c.xml);
    // An object and an error number exclude each other: the object is made exactly when the number
    // is 0.
    EXPECT_EQ(r.obj != nullptr, c.number == 0);
    EXPECT_EQ(r.err.number, c.number);
    if (c.function) {
      EXPECT_STREQ(r.err.function, c.function);
    }
    if (r.obj) pe_object_del(r.obj);
  }
  pe_err_t err;
  // The stale number shows that the reader clears the record. A null tree yields a null object
  // without counting as an error.
  err.number = 99;
  EXPECT_EQ(pe_xml_xd_to_datum(nullptr, nullptr, &err), nullptr);
  EXPECT_EQ(err.number, 0);
}

TEST(Pe_xml_xd, read_values_and_defaults) {
  Read_result sphere = read_with(pe_xml_xd_to_spheroid, "<SPHEROID name=\"S\" axis=\"6371000\" flattening=\"0\"/>");
  // Zero is kept as it is and not inverted, which would divide by zero.
  EXPECT_EQ(pe_spheroid_flattening(static_cast<pe_spheroid_t*>(sphere.obj)), 0.0);
  pe_spheroid_del(static_cast<pe_spheroid_t*>(sphere.obj));
  Read_result wgs = read_with(pe_xml_xd_to_spheroid, "<SPHEROID name=\"S\" axis=\"6378137\" flattening=\"298.257223563\"/>");
  // The value comes from dividing 1 by 298.257223563, so the comparison allows for rounding in the
  // last digits.
  EXPECT_DOUBLE_EQ(pe_spheroid_flattening(static_cast<pe_spheroid_t*>(wgs.obj)), wgs84_f);
  pe_spheroid_del(static_cast<pe_spheroid_t*>(wgs.obj));

  // Gives the four bounds and nothing else, so the checks below see the defaults: prime meridian
  // 0, a factor of pi/180 for degrees, accuracy 999 and area code 0.
  Read_result m = read_with(pe_xml_xd_to_metadata, "<METADATA name=\"M\" llon=\"1\" slat=\"-2\" rlon=\"3\" nlat=\"4\"/>");
  ASSERT_NE(m.obj, nullptr);
  auto* md = static_cast<pe_metadata_t*>(m.obj);
  pe_gcs_extent_t x;
  pe_metadata_gcs_extent(md, &x);
  EXPECT_EQ(x.llon, 1);
  EXPECT_EQ(x.slat, -2);
  EXPECT_EQ(x.primem, 0);
  EXPECT_EQ(x.factor, 0.017453292519943295);
  EXPECT_EQ(pe_metadata_accuracy(md), 999);
  EXPECT_EQ(pe_metadata_areacode(md), 0);
  pe_metadata_del(md);

  Read_result u = read_with(pe_xml_xd_to_linunit, "<LINUNIT name=\"Foot\" factor=\"0.3048\"/>");
  char text[PE_NAME_LEN * 3];
  // Without a display attribute the display text is empty; the unit's name is not used in its
  // place.
  EXPECT_STREQ(pe_linunit_display(static_cast<pe_linunit_t*>(u.obj), text), "");
  pe_linunit_del(static_cast<pe_linunit_t*>(u.obj));
}

// Names of the elements from the root down, with the DISPNAME and AUTHORITY
// children marked: "PROJCS[D,A](GEOGCS(...)...)".
std::string shape(const pe_xd_t* e) {
  // Shows the marks ahead of the nested elements, wherever those children stand in the tree. Apart
  // from the two marked names, children that are items are left out, so the VALUE entries of an
  // ARRAY do not appear.
  std::string s = e->name;
  std::string marks, kids;
  for (const pe_xd_t* c = e->child; c; c = c->next) {
    if (pe_vxml_strcmp_ci(c->name, "DISPNAME") == 0)
      marks += "D";
    else if (pe_vxml_strcmp_ci(c->name, "AUTHORITY") == 0)
      marks += "A";
    else if (c->kind == PE_XD_GRP)
      kids += (kids.empty() ? "" : ",") + shape(c);
  }
  if (!marks.empty()) s += "[" + marks + "]";
  if (!kids.empty()) s += "(" + kids + ")";
  return s;
}

TEST(Pe_xml_xd, flags_choose_children_and_names) {
  const std::string wkt =
      "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563,"
      "AUTHORITY[\"EPSG\",7030]],AUTHORITY[\"EPSG\",6326]],PRIMEM[\"Greenwich\",0.0,AUTHORITY[\"EPSG\",8901]],"
      "UNIT[\"Degree\",0.0174532925199433,AUTHORITY[\"EPSG\",9122]],"
      "METADATA[\"World\",-180.0,-90.0,180.0,90.0,0.0,0.0174532925199433,0.0,1262],AUTHORITY[\"EPSG\",4326]]";
  pe_geogcs_t* gcs = pe_geogcs_from_string(wkt.c_str());
  ASSERT_NE(gcs, nullptr);
  const char16_t label[] = u"World geodetic";
  // Labels the parts that also have an authority in the text above, so a mark absent from the
  // outline is due to the flags and not to absent data. The metadata gets neither and shows no
  // marks in any case.
  for (void* part : {static_cast<void*>(gcs), static_cast<void*>(pe_geogcs_datum(gcs)),
                     static_cast<void*>(pe_datum_spheroid(pe_geogcs_datum(gcs))),
                     static_cast<void*>(pe_geogcs_primem(gcs)), static_cast<void*>(pe_geogcs_unit(gcs))})
    pe_object_uname_set(part, reinterpret_cast<const pe_uchar*>(label));
  struct Case {
    int flags;
    const char* shape;
  };
  // For authorities 0x01 means the top element and 0x02 every level; for display names these are
  // 0x10 and 0x20. Neither bit, or both bits of a pair, writes none, so 0x33 looks like 0. With
  // 0x21 the names go everywhere and the authority stays on GEOGCS, and 0x12 is the reverse.
  // 0x4000 drops METADATA.
  const Case cases[] = {
      {0x00, "GEOGCS(DATUM(SPHEROID),PRIMEM,ANGUNIT,METADATA)"},
      {0x21, "GEOGCS[DA](DATUM[D](SPHEROID[D]),PRIMEM[D],ANGUNIT[D],METADATA)"},
      {0x12, "GEOGCS[DA](DATUM[A](SPHEROID[A]),PRIMEM[A],ANGUNIT[A],METADATA)"},
      {0x33, "GEOGCS(DATUM(SPHEROID),PRIMEM,ANGUNIT,METADATA)"},
      {0x4002, "GEOGCS[A](DATUM[A](SPHEROID[A]),PRIMEM[A],ANGUNIT[A])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    pe_xd_t* tree = pe_xml_xd_from_geogcs(gcs, nullptr, c.flags);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(shape(tree), c.shape);
    pe_xd_free_list(tree);
  }

  // Names: an authority's synonym, else the name as read, else the name.
  pe_xd_t* tree = pe_xml_xd_from_geogcs(gcs, nullptr, 0);
  EXPECT_STREQ(pe_xd_get_attr(tree, "name", ""), "GCS_WGS_1984");
  pe_xd_free_list(tree);
  pe_geogcs_del(gcs);

  // The datum takes over the spheroid, so deleting the datum at the end releases both.
  pe_datum_t* datum = pe_datum_new("D_WGS_1984", pe_spheroid_new("WGS_1984", wgs84_a, wgs84_f));
  // From here the datum has two names. The writer has to prefer this one to D_WGS_1984, both with
  // flags 0 and with 0x80.
  pe_header_orig_name_set(datum, PE_TYPE_DATUM, "WGS84");
  for (int flags : {0, 0x80}) {
    pe_xd_t* e = pe_xml_xd_from_datum(datum, nullptr, flags);
    EXPECT_STREQ(pe_xd_get_attr(e, "name", ""), "WGS84");
    pe_xd_free_list(e);
  }
  pe_datum_del(datum);
}

TEST(Pe_xml_xd, composite_readers) {
  const std::string gcs =
      "<GEOGCS name=\"G\"><DATUM name=\"D_WGS_1984\"><SPHEROID name=\"WGS_1984\" axis=\"6378137\" "
      "flattening=\"298.257223563\"/></DATUM><PRIMEM name=\"Greenwich\" longitude=\"0\"/>"
      "<UNIT name=\"Degree\" factor=\"0.0174532925199433\"/></GEOGCS>";
  // Swaps the name alone: the copy starts at the first '>', which closes the opening tag of gcs,
  // so everything inside stays the same and the two systems differ just in name.
  const std::string gcs2 = "<GEOGCS name=\"Other\"" + gcs.substr(gcs.find('>'));
  const std::string tm = "<PROJECTION name=\"Transverse_Mercator\"/>";
  const std::string metre = "<UNIT name=\"Meter\" factor=\"1\"/>";
  const auto parameter = [](const char* name, const char* value) {
    return std::string("<PARAMETER name=\"") + name + "\" value=\"" + value + "\"/>";
  };
  // The five parameters the projection cases use. Adding Scale_Factor again tests a duplicate, and
  // adding an unknown name tests a bad one.
  const std::string parameters = parameter("Scale_Factor", "0.9996") + parameter("Central_Meridian", "15") +
                                 parameter("False_Easting", "500000") + parameter("False_Northing", "0") +
                                 parameter("Latitude_Of_Origin", "0");
  const std::string vertcs = "<VERTCS name=\"V\"><VDATUM name=\"EGM96_Geoid\"/>" + parameter("Vertical_Shift", "0") +
                             parameter("Direction", "1") + metre + "</VERTCS>";
  // VDATUM and DATUM are alternatives inside a VERTCS, so having both is refused with 408.
  const std::string vd_and_d = "<VERTCS name=\"V\"><VDATUM name=\"EGM96_Geoid\"/><DATUM name=\"D\"/>" + metre + "</VERTCS>";
  const std::string method = "<METHOD name=\"Geocentric_Translation\"/>";
  const std::string shifts = parameter("X_Axis_Translation", "-8") + parameter("Y_Axis_Translation", "160") +
                             parameter("Z_Axis_Translation", "176");
  const std::string offset = "<VTMETHOD name=\"Vertical_Offset\"/>" + parameter("Vertical_Offset", "1.5");
  // Six coefficients, with num_values to match; array1 below is valid too, so that adding it to an
  // ADJHCS fails for being a second array and not for its contents.
  const std::string adj_parts = "<HTMETHOD name=\"Affine_Parametric\"/><ARRAY name=\"C\" num_values=\"6\">"
                                "<VALUE>1</VALUE><VALUE>0</VALUE><VALUE>10</VALUE><VALUE>0</VALUE><VALUE>1</VALUE>"
                                "<VALUE>20</VALUE></ARRAY>";
  const std::string array1 = "<ARRAY name=\"C\" num_values=\"1\"><VALUE>1</VALUE></ARRAY>";
  struct Case {
    std::string xml;
    int type;
    int number;  // 0: made
  };
  // Repeated children are refused with a number that depends on the child: 406 for a GEOGCS too
  // many, 418 for a VERTCS, 411 for a parameter. GEOGTRAN and VERTTRAN need two systems, so there
  // the third one fails. An HVCOORDSYS is content with either half but not with none, 339. A
  // PARAMETER without a value passes its own 450 up through the PROJCS. The general coordinate
  // system reader takes a GEOGCS and reports its error, but rejects a VERTCS with 426.
  const Case cases[] = {
      {"<PROJCS name=\"P\"><DISPNAME uname=\"p\"/>" + gcs + tm + parameters + metre + "</PROJCS>", PE_TYPE_PROJCS, 0},
      {"<PROJCS name=\"P\">" + gcs + gcs + tm + parameters + metre + "</PROJCS>", PE_TYPE_PROJCS, 406},
      {"<PROJCS name=\"P\">" + gcs + tm + parameters + parameter("Scale_Factor", "1") + metre + "</PROJCS>",
       PE_TYPE_PROJCS, 411},
      {"<PROJCS name=\"P\">" + gcs + tm + parameters + parameter("No_Such_Parameter", "1") + metre + "</PROJCS>",
       PE_TYPE_PROJCS, 604},
      {"<PROJCS name=\"P\">" + gcs + tm + parameters + "<PARAMETER name=\"Easting\"/>" + metre + "</PROJCS>",
       PE_TYPE_PROJCS, 450},
      {"<PROJCS name=\"P\">" + tm + parameters + metre + "</PROJCS>", PE_TYPE_PROJCS, 331},
      {"<GEOGCS name=\"G\"><DATUM name=\"D\"/></GEOGCS>", PE_TYPE_GEOGCS, 334},
      {"<GEOXYZCS name=\"X\">" + gcs + metre + "</GEOXYZCS>", PE_TYPE_GEOXYZCS, 0},
      {vertcs, PE_TYPE_VERTCS, 0},
      {vd_and_d, PE_TYPE_VERTCS, 408},
      {"<HVCOORDSYS name=\"H\">" + vertcs + "</HVCOORDSYS>", PE_TYPE_HVCOORDSYS, 0},
      {"<HVCOORDSYS name=\"H\">" + gcs + "</HVCOORDSYS>", PE_TYPE_HVCOORDSYS, 0},
      {"<HVCOORDSYS name=\"H\"/>", PE_TYPE_HVCOORDSYS, 339},
      {"<HVCOORDSYS name=\"H\">" + gcs + gcs + "</HVCOORDSYS>", PE_TYPE_HVCOORDSYS, 404},
      {"<GEOGTRAN name=\"T\">" + gcs + gcs2 + method + shifts + "</GEOGTRAN>", PE_TYPE_GEOGTRAN, 0},
      {"<GEOGTRAN name=\"T\">" + gcs + gcs2 + gcs + method + shifts + "</GEOGTRAN>", PE_TYPE_GEOGTRAN, 406},
      {"<VERTTRAN name=\"T\">" + vertcs + vertcs + offset + "</VERTTRAN>", PE_TYPE_VERTTRAN, 0},
      {"<VERTTRAN name=\"T\">" + vertcs + vertcs + vertcs + offset + "</VERTTRAN>", PE_TYPE_VERTTRAN, 418},
      {"<ADJHCS name=\"A\">" + gcs + adj_parts + metre + "</ADJHCS>", PE_TYPE_ADJHCS, 0},
      {"<ADJHCS name=\"A\">" + gcs + adj_parts + array1 + metre + "</ADJHCS>", PE_TYPE_ADJHCS, 402},
      {"<GEOGCS name=\"G\"><DATUM name=\"D\"/></GEOGCS>", PE_TYPE_COORDSYS, 334},
      {"<VERTCS name=\"V\"/>", PE_TYPE_COORDSYS, 426},
  };
  using Reader = void* (*)(const pe_xd_t*, const char*, pe_err_t*);
  // Pointers to functions with different return types do not convert into each other, so each
  // typed reader is wrapped in a lambda returning void*. The default reader already returns void*
  // and needs no wrapper; it serves PE_TYPE_COORDSYS.
  const auto reader = [](int type) -> Reader {
    switch (type) {
      case PE_TYPE_PROJCS: return [](const pe_xd_t* e, const char* a, pe_err_t* r) -> void* { return pe_xml_xd_to_projcs(e, a, r); };
      case PE_TYPE_GEOGCS: return [](const pe_xd_t* e, const char* a, pe_err_t* r) -> void* { return pe_xml_xd_to_geogcs(e, a, r); };
      case PE_TYPE_GEOXYZCS: return [](const pe_xd_t* e, const char* a, pe_err_t* r) -> void* { return pe_xml_xd_to_geoxyzcs(e, a, r); };
      case PE_TYPE_VERTCS: return [](const pe_xd_t* e, const char* a, pe_err_t* r) -> void* { return pe_xml_xd_to_vertcs(e, a, r); };
      case PE_TYPE_HVCOORDSYS: return [](const pe_xd_t* e, const char* a, pe_err_t* r) -> void* { return pe_xml_xd_to_hvcoordsys(e, a, r); };
      case PE_TYPE_GEOGTRAN: return [](const pe_xd_t* e, const char* a, pe_err_t* r) -> void* { return pe_xml_xd_to_geogtran(e, a, r); };
      case PE_TYPE_VERTTRAN: return [](const pe_xd_t* e, const char* a, pe_err_t* r) -> void* { return pe_xml_xd_to_verttran(e, a, r); };
      case PE_TYPE_ADJHCS: return [](const pe_xd_t* e, const char* a, pe_err_t* r) -> void* { return pe_xml_xd_to_adjhcs(e, a, r); };
      default: return pe_xml_xd_to_coordsys;
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    pe_xd_t* tree = tree_of(c.xml);
    pe_err_t err;
    void* obj = reader(c.type)(tree, nullptr, &err);
    // The message goes into the failure output, as the number alone does not tell which child was
    // at fault.
    EXPECT_EQ(obj != nullptr, c.number == 0) << err.message;
    EXPECT_EQ(err.number, c.number) << err.message;
    if (obj) pe_object_del(obj);
    pe_xd_free_list(tree);
  }

  // The two GEOGCS children of a GEOGTRAN fill its slots in document order.
  for (bool swapped : {false, true}) {
    const std::string xml = "<GEOGTRAN name=\"T\">" + (swapped ? gcs2 + gcs : gcs + gcs2) + method + shifts + "</GEOGTRAN>";
    pe_xd_t* tree = tree_of(xml);
    // The error record is optional: null is passed for it here.
    pe_geogtran_t* gt = pe_xml_xd_to_geogtran(tree, nullptr, nullptr);
    ASSERT_NE(gt, nullptr);
    char name[PE_NAME_LEN];
    EXPECT_STREQ(pe_geogcs_name(pe_geogtran_geogcs1(gt), name), swapped ? "Other" : "G");
    pe_geogtran_del(gt);
    pe_xd_free_list(tree);
  }
}

TEST(Pe_xml_xd, adjhcs_and_projcs_display_names_under_top_only) {
  const std::string text = "ADJHCS[\"Local\"," + ws::utm33 +
                           ",HTMETHOD[\"Affine_Parametric\"],ARRAY[\"Coefficients\",6,1.0,0.0,10.0,0.0,1.0,20.0],"
                           "UNIT[\"Meter\",1.0]]";
  pe_adjhcs_t* adj = pe_adjhcs_from_string(text.c_str());
  ASSERT_NE(adj, nullptr);
  const char16_t label[] = u"label";
  const auto* ulabel = reinterpret_cast<const pe_uchar*>(label);
  pe_object_uname_set(adj, ulabel);
  // The projected system, like the other parts fetched from adj, is borrowed. Deleting adj
  // releases them, so both trees have to be built before that.
  auto* pcs = static_cast<pe_projcs_t*>(pe_adjhcs_coordsys(adj));
  // The datum, the projection and the parameters get no label. The unmarked elements that tell
  // something below are GEOGCS and the LINUNIT inside PROJCS, which do have one.
  for (void* part : {static_cast<void*>(pcs), static_cast<void*>(pe_projcs_geogcs(pcs)),
                     static_cast<void*>(pe_projcs_unit(pcs)), static_cast<void*>(pe_adjhcs_htmethod(adj)),
                     static_cast<void*>(pe_adjhcs_array(adj)), static_cast<void*>(pe_adjhcs_unit(adj))})
    pe_object_uname_set(part, ulabel);
  // In an ADJHCS, 0x10 reaches one level further: its direct parts are treated as top elements too
  // and get a mark, while the parts inside the PROJCS do not.
  pe_xd_t* tree = pe_xml_xd_from_adjhcs(adj, nullptr, 0x10);
  EXPECT_EQ(shape(tree), "ADJHCS[D](PROJCS[D](GEOGCS(DATUM(SPHEROID),PRIMEM,ANGUNIT),PROJECTION,LINUNIT,PARAMETER,"
                         "PARAMETER,PARAMETER,PARAMETER,PARAMETER),HTMETHOD[D],ARRAY[D],LINUNIT[D])");
  pe_xd_free_list(tree);
  // Written on its own, the PROJCS gives the same outline as inside the ADJHCS: its own mark and
  // none below.
  tree = pe_xml_xd_from_projcs(pcs, nullptr, 0x10);
  EXPECT_EQ(shape(tree), "PROJCS[D](GEOGCS(DATUM(SPHEROID),PRIMEM,ANGUNIT),PROJECTION,LINUNIT,PARAMETER,PARAMETER,"
                         "PARAMETER,PARAMETER,PARAMETER)");
  pe_xd_free_list(tree);
  pe_adjhcs_del(adj);
}

}  // namespace
