// The XML form of the stored spatial reference and of query geometries:
// the Extent and SpatialReference elements (nil or typed extent, ids from
// the elements or the text), malformed elements with code 28, and query
// geometries of every type, kept and written back as their text.
#include <gtest/gtest.h>

#include <string>

#include "geodatabase/schema/query_geometry.h"
#include "geodatabase/schema/spatial_ref.h"
#include "geodatabase/schema/xml/xml_reader.h"
#include "geodatabase/schema/xml/xml_writer.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;

// The record writes two sibling elements, Extent and SpatialReference, so a root F is put around
// them to make one document. The string is built from pointer and length, not from a terminating
// zero.
std::string spatial_ref_xml_written(const Spatial_ref& r) {
  Xml_writer w;
  w.begin_start_element("F");
  w.end_start_element();
  r.write(w);
  w.add_end_element("F");
  return std::string(w.get_bytes(), w.get_byte_len());
}

// Reads the record from the children of the document's root.
std::shared_ptr<Spatial_ref> spatial_ref_xml_read_back(const std::string& text) {
  // The reader must stand on the first child of the root before read is called, because the record
  // expects its Extent there. A root without children is refused here, before the record sees it.
  Xml_reader reader;
  reader.load(text.data(), text.size());
  if (!reader.move_to_inner()) throw geodatabase_error(invalid_xml);
  auto r = Spatial_ref::init();
  r->read(reader);
  return r;
}

// A SpatialReference element of an unknown system (a local text) with the
// given tail after MTolerance.
std::string unknown_system(const std::string& tail) {
  // The ten grid values run from 1 to 10 in element order, so a value read into the wrong field
  // shows when the record is written again. The tail starts at HighPrecision, which lets a caller
  // leave out or damage just the elements from there on.
  return "<F><Extent xsi:nil=\"true\" /><SpatialReference xsi:type=\"typens:UnknownCoordinateSystem\"><WKT>" +
         std::string() +
         "</WKT><XOrigin>1</XOrigin><YOrigin>2</YOrigin><XYScale>3</XYScale><ZOrigin>4</ZOrigin>"
         "<ZScale>5</ZScale><MOrigin>6</MOrigin><MScale>7</MScale><XYTolerance>8</XYTolerance>"
         "<ZTolerance>9</ZTolerance><MTolerance>10</MTolerance>" +
         tail + "</SpatialReference></F>";
}

TEST(Spatial_ref_xml, extent_and_spatial_reference) {
  // A geographic system has its pannable extent: written inside the Extent
  // and once more after it.
  const auto wgs = Spatial_ref::create(4326);
  const std::string text = spatial_ref_xml_written(*wgs);
  // Searching backwards from position 0 can match at the start only, so this is a prefix test.
  EXPECT_EQ(text.rfind("<F><Extent xsi:type=\"typens:EnvelopeN\"><XMin>-180</XMin><YMin>-90</YMin>", 0), 0u) << text;
  const std::size_t first = text.find("<SpatialReference xsi:type=\"typens:GeographicCoordinateSystem\"><WKT>");
  // The search starts at the closing Extent tag, so it skips the copy nested in the extent and
  // finds the one that follows it.
  const std::size_t second = text.find("<SpatialReference", text.find("</Extent>"));
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  // The nested copy runs up to the closing Extent tag and the outer one up to the closing root
  // tag, whose four characters "</F>" are what the 4 takes off. Both copies must be the same text.
  EXPECT_EQ(text.substr(first, text.find("</Extent>") - first), text.substr(second, text.size() - 4 - second));
  EXPECT_NE(text.find("<HighPrecision>true</HighPrecision><WKID>4326</WKID><LatestWKID>4326</LatestWKID>"
                      "</SpatialReference></F>"),
            std::string::npos);
  const auto back = spatial_ref_xml_read_back(text);
  // Writing the record that was read back must give the same text again, which covers every
  // written element without a check for each.
  EXPECT_EQ(spatial_ref_xml_written(*back), text);
  EXPECT_EQ(back->get_srid(), 4326);
  EXPECT_EQ(back->get_xy_scale(), wgs->get_xy_scale());
  EXPECT_EQ(back->get_spatial_ref()->get_ID(), 4326);

  // Without WKID the ids come from the text; the nil extent stays empty.
  std::string no_ids = text.substr(second);
  // The second SpatialReference is cut just before WKID and closed again, so HighPrecision stays
  // and the id elements are gone. That leaves the WKT as the source of 4326.
  no_ids = "<F><Extent xsi:nil=\"true\" />" + no_ids.substr(0, no_ids.find("<WKID>")) + "</SpatialReference></F>";
  const auto from_text = spatial_ref_xml_read_back(no_ids);
  EXPECT_EQ(from_text->get_wkid(), 4326);
  // The ids found through the text are written out as elements again. The Extent is still nil,
  // although 4326 has a pannable extent of its own: reading does not fill it in.
  EXPECT_EQ(spatial_ref_xml_written(*from_text), no_ids.substr(0, no_ids.find("<HighPrecision>")) +
                                     "<HighPrecision>true</HighPrecision><WKID>4326</WKID><LatestWKID>4326</LatestWKID>"
                                     "</SpatialReference></F>");

  // Type 0 and the vertical ids read back as written.
  const auto unknown = spatial_ref_xml_read_back(unknown_system(
      "<HighPrecision>false</HighPrecision><WKID>102100</WKID><LatestWKID>3857</LatestWKID><VCSWKID>5703</VCSWKID>"
      "<LatestVCSWKID>5703</LatestVCSWKID>"));
  // The two ids keep their roles through XML: LatestWKID 3857 becomes the wkid and WKID 102100 the
  // srid, as when the record is created from 102100.
  EXPECT_EQ(unknown->get_wkid(), 3857);
  EXPECT_EQ(unknown->get_srid(), 102100);
  EXPECT_EQ(unknown->get_m_tolerance(), 10);
  EXPECT_EQ(spatial_ref_xml_written(*unknown),
            unknown_system("<HighPrecision>false</HighPrecision><WKID>102100</WKID><LatestWKID>3857"
                           "</LatestWKID><VCSWKID>5703</VCSWKID><LatestVCSWKID>5703</LatestVCSWKID>"));
}

TEST(Spatial_ref_xml, malformed_elements) {
  // A valid pair of ids, added to the cases whose fault lies elsewhere, so that a missing id is
  // not what gets them refused.
  const std::string ids = "<WKID>4326</WKID><LatestWKID>4326</LatestWKID>";
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"high precision neither true nor false", unknown_system("<HighPrecision></HighPrecision>" + ids)},
      {"WKID without LatestWKID", unknown_system("<HighPrecision>true</HighPrecision><WKID>4326</WKID>")},
      {"VCSWKID without its latest",
       unknown_system("<HighPrecision>true</HighPrecision>" + ids + "<VCSWKID>1</VCSWKID>")},
      {"no Extent first", "<F><SpatialReference xsi:type=\"typens:UnknownCoordinateSystem\"></SpatialReference></F>"},
      {"no SpatialReference after the Extent", "<F><Extent xsi:nil=\"true\" /></F>"},
      {"another system type", "<F><Extent/><SpatialReference xsi:type=\"typens:Other\"><WKT/></SpatialReference></F>"},
      {"no system type", "<F><Extent/><SpatialReference><WKT/></SpatialReference></F>"},
      {"WKT not first",
       "<F><Extent/><SpatialReference xsi:type=\"typens:UnknownCoordinateSystem\"><XOrigin>1</XOrigin>"
       "</SpatialReference></F>"},
      {"extent without YMax",
       "<F><Extent xsi:type=\"typens:EnvelopeN\"><XMin>1</XMin><YMin>1</YMin><XMax>1</XMax>"
       "</Extent><SpatialReference/></F>"},
  };
  // Each text has a child under its root, so move_to_inner succeeds and the refusal comes from the
  // record's own read.
  for (const Case& c : cases) EXPECT_EQ(error_code_of([&] { spatial_ref_xml_read_back(c.text); }), 28) << c.what;

  // A precision setting other than 0 or 1 (here floating point, 2) is
  // written empty, and so refused.
  auto grid = Spatial_ref::create(4326)->get_precision();
  // The record takes its precision setting from a reference, so the odd value is put into a grid
  // first and a new reference is built around it. Writing does not fail on it; the error comes
  // when the text is read.
  grid.set_precision(Geometry::Spatial_reference_precision_descriptor::floating_point);
  auto odd = Spatial_ref::init();
  odd->initialize(
      Geometry::Spatial_reference::create_with_new_precision(*Geometry::Spatial_reference::create(4326), grid));
  const std::string odd_text = spatial_ref_xml_written(*odd);
  EXPECT_NE(odd_text.find("<HighPrecision></HighPrecision>"), std::string::npos);
  EXPECT_EQ(error_code_of([&] { spatial_ref_xml_read_back(odd_text); }), 28);
}

// Unlike the record above, a query geometry reads the root element itself, so the reader is not
// moved to the children first.
Query_geometry read_query(const std::string& text) {
  Xml_reader reader;
  reader.load(text.data(), text.size());
  Query_geometry q;
  q.read(reader);
  return q;
}

// No root is put around this one, since the query geometry writes its own enclosing element.
std::string spatial_ref_xml_written(const Query_geometry& q) {
  Xml_writer w;
  q.write(w);
  return std::string(w.get_bytes(), w.get_byte_len());
}

TEST(Query_geometry, geometries_by_type) {
  // The Z element is needed even for a flat point: without a sibling after Y the text is refused,
  // as the malformed cases further down show.
  const std::string point = "<QueryGeometry xsi:type=\"typens:PointN\"><X>1.5</X><Y>2</Y><Z>0</Z></QueryGeometry>";
  const Query_geometry p = read_query(point);
  ASSERT_NE(p.get_geometry(), nullptr);
  // The Z of 0 does not reach the comparison, and the geometry equals a point made from x and y
  // alone. The text still has it, so the next check gets the Z element back.
  EXPECT_TRUE(p.get_geometry()->equals(Geometry::Point(1.5, 2)));
  EXPECT_EQ(spatial_ref_xml_written(p), point);

  // The SpatialReference here has no WKID or LatestWKID, so the id 4326 checked below has to be
  // found from the WKT.
  const Query_geometry e = read_query(
      "<QueryGeometry xsi:type=\"typens:EnvelopeN\"><XMin>0</XMin><YMin>1</YMin><XMax>2</XMax><YMax>3</YMax>"
      "<SpatialReference xsi:type=\"typens:GeographicCoordinateSystem\"><WKT>GEOGCS[&quot;GCS_WGS_1984&quot;,DATUM["
      "&quot;D_WGS_1984&quot;,SPHEROID[&quot;WGS_1984&quot;,6378137.0,298.257223563]],PRIMEM[&quot;Greenwich&quot;,0.0]"
      ","
      "UNIT[&quot;Degree&quot;,0.0174532925199433]]</WKT><XOrigin>-400</XOrigin><YOrigin>-400</YOrigin><XYScale>1e9"
      "</XYScale><ZOrigin>0</ZOrigin><ZScale>1</ZScale><MOrigin>0</MOrigin><MScale>1</MScale><XYTolerance>1e-8"
      "</XYTolerance><ZTolerance>1</ZTolerance><MTolerance>1</MTolerance><HighPrecision>true</HighPrecision>"
      "</SpatialReference></QueryGeometry>");
  EXPECT_TRUE(e.get_geometry()->equals(Geometry::Envelope(0, 1, 2, 3)));
  EXPECT_EQ(e.get_extent().ymax, 3);
  EXPECT_EQ(e.get_spatial_ref()->get_ID(), 4326);

  const std::string extent =
      "<Extent xsi:type=\"typens:EnvelopeN\"><XMin>0</XMin><YMin>0</YMin><XMax>4</XMax><YMax>4"
      "</YMax></Extent>";
  const std::string flags = "<HasID>false</HasID><HasZ>false</HasZ><HasM>false</HasM>";
  // Builds a PointArray from pairs of single digits: "0144" gives the points (0, 1) and (4, 4).
  // The condition i + 1 < size drops an unpaired last character and also holds for an empty
  // string. Each point carries an M although the flags say HasM is false, so reading has to get
  // past it.
  const auto points = [](const std::string& xy) {
    std::string out = "<PointArray>";
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
      out += std::string("<Point><X>") + xy[i] + "</X><Y>" + xy[i + 1] + "</Y><M>9</M></Point>";
    }
    return out + "</PointArray>";
  };
  const Query_geometry multi = read_query("<QueryGeometry xsi:type=\"typens:MultipointN\">" + flags + extent +
                                          points("0144") + "</QueryGeometry>");
  ASSERT_NE(multi.get_geometry(), nullptr);
  // The cast is unchecked and relies on xsi:type MultipointN having produced a Multi_point; the
  // assertion before it stops the test if there is no geometry at all.
  EXPECT_EQ(static_cast<const Geometry::Multi_point&>(*multi.get_geometry()).get_point_count(), 2);
  EXPECT_EQ(multi.get_extent().xmax, 4);

  const Query_geometry rings =
      read_query("<QueryGeometry xsi:type=\"typens:PolygonN\">" + flags + extent + "<RingArray><Ring>" +
                 points("00400440") + "</Ring><Ring>" + points("11311331") + "</Ring></RingArray></QueryGeometry>");
  ASSERT_NE(rings.get_geometry(), nullptr);
  // Each Ring becomes one path of the polygon, so two rings give 2.
  EXPECT_EQ(static_cast<const Geometry::Polygon&>(*rings.get_geometry()).get_path_count(), 2);

  // What write writes, read reads back to the same text and geometry: the
  // attributes of nested elements (the extent's type) stay markup.
  for (const Query_geometry* q : {&p, &e, &multi, &rings}) {
    const std::string text = spatial_ref_xml_written(*q);
    SCOPED_TRACE(text);
    const Query_geometry back = read_query(text);
    // The kept text is compared as well as the geometry, since the text is what write puts out.
    EXPECT_EQ(back.get_text(), q->get_text());
    ASSERT_NE(back.get_geometry(), nullptr);
    EXPECT_TRUE(back.get_geometry()->equals(*q->get_geometry()));
  }
}

TEST(Query_geometry, text_without_type_and_malformed_geometries) {
  // No xsi:type: the text is kept and written back with its quotes escaped.
  const Query_geometry plain = read_query("<QueryGeometry>say &quot;when&quot; &amp; go</QueryGeometry>");
  EXPECT_EQ(plain.get_geometry(), nullptr);
  // The text is held with its entities decoded, and write escapes it again, so reading and writing
  // do not pile up escapes.
  EXPECT_EQ(plain.get_text(), "say \"when\" & go");
  EXPECT_EQ(spatial_ref_xml_written(plain), "<QueryGeometry>say &quot;when&quot; &amp; go</QueryGeometry>");
  EXPECT_EQ(read_query(spatial_ref_xml_written(plain)), plain);
  // Two query geometries are equal when their texts differ in case only.
  EXPECT_EQ(plain, read_query("<QueryGeometry>SAY &quot;WHEN&quot; &amp; GO</QueryGeometry>"));
  EXPECT_EQ(spatial_ref_xml_written(Query_geometry()), "<QueryGeometry />");
  // An element with another name is passed over without an error and leaves the text empty, unlike
  // a QueryGeometry with bad content.
  EXPECT_EQ(read_query("<Other>x</Other>").get_text(), "");

  // A missing type means plain text, but a type that is present has to be a known one: CircleN is
  // refused and not kept as text. A PolylineN likewise does not accept a polygon's RingArray.
  const char* const malformed[] = {
      "<QueryGeometry xsi:type=\"typens:PointN\"><X>1</X><Y>2</Y></QueryGeometry>",  // a sibling must follow Y
      "<QueryGeometry xsi:type=\"typens:CircleN\"><R>1</R></QueryGeometry>",
      "<QueryGeometry xsi:type=\"typens:MultipointN\"><HasID>false</HasID><HasZ>false</HasZ><HasM>false</HasM>"
      "<Extent/><PointArray/></QueryGeometry>",  // a point array holds points
      "<QueryGeometry xsi:type=\"typens:PolylineN\"><HasID>false</HasID><HasZ>false</HasZ><HasM>false</HasM>"
      "<Extent/><RingArray></RingArray></QueryGeometry>",
  };
  for (const char* text : malformed) EXPECT_EQ(error_code_of([&] { read_query(text); }), 28) << text;
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
