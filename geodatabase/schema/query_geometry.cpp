#include "geodatabase/schema/query_geometry.h"

#include <cctype>
#include <stdexcept>
#include <utility>
#include <vector>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/schema/spatial_ref.h"
#include "geodatabase/schema/xml/xml_reader.h"
#include "geodatabase/schema/xml/xml_values.h"
#include "geodatabase/schema/xml/xml_writer.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

constexpr char element_[] = "QueryGeometry";

using Points = std::vector<std::pair<double, double>>;

void fail_unless_(bool condition) {
  if (!condition) throw geodatabase_error(invalid_xml);
}

// The xsi:type of a geometry type; null for another type.
const char* type_name_(const Geometry::Geometry* g) {
  if (g == nullptr) return nullptr;
  switch (g->get_geometry_type()) {
    case Geometry::Geometry::point:
      return "typens:PointN";
    case Geometry::Geometry::envelope:
      return "typens:EnvelopeN";
    case Geometry::Geometry::multi_point:
      return "typens:MultipointN";
    case Geometry::Geometry::polyline:
      return "typens:PolylineN";
    case Geometry::Geometry::polygon:
      return "typens:PolygonN";
    default:
      return nullptr;
  }
}

// The extent element of a multipoint, polyline or polygon; the reader moves
// past it.
void read_extent_(Xml_reader& r, Geometry::Envelope_2D& extent) {
  fail_unless_(r.is_element_name_equals("Extent"));
  if (r.get_attribute_value(Xml_types::XSITYPE) == "typens:EnvelopeN") {
    fail_unless_(r.move_to_inner());
    const double xmin = r.read_double("XMin", true);
    const double ymin = r.read_double("YMin", true);
    const double xmax = r.read_double("XMax", true);
    const double ymax = r.read_double("YMax", false);
    extent.set_coords(xmin, ymin, xmax, ymax);
    r.move_out_of_inner();
  }
  fail_unless_(r.move_next());
}

// The X and Y of each Point child of the PointArray the reader stands on
// (Z, M and ID are not read); the reader stays on the array.
Points read_point_array_(Xml_reader& r) {
  r.move_to_nonempty_inner("PointArray");
  Points points;
  bool more = true;
  while (more && r.is_element_name_equals("Point")) {
    fail_unless_(r.move_to_inner());
    const double x = r.read_double("X", true);
    const double y = r.read_double("Y", false);
    points.emplace_back(x, y);
    r.move_out_of_inner();
    more = r.move_next();
  }
  r.move_out_of_inner();
  return points;
}

// The paths (rings) of a PathArray (RingArray) into the polyline (polygon);
// the reader moves past the array.
void read_paths_(Xml_reader& r, const char* array, const char* child, Geometry::Multi_path& shape) {
  fail_unless_(r.is_element_name_equals(array));
  if (r.move_to_inner()) {
    bool more = true;
    while (more && r.is_element_name_equals(child)) {
      fail_unless_(r.move_to_inner());
      const Points points = read_point_array_(r);
      for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0) {
          shape.start_path(points[i].first, points[i].second);
        } else {
          shape.line_to(points[i].first, points[i].second);
        }
      }
      r.move_out_of_inner();
      more = r.move_next();
    }
    r.move_out_of_inner();
  }
  r.move_next();
}

}  // namespace

std::shared_ptr<Geometry::Spatial_reference> Query_geometry::get_spatial_ref() const {
  if (!spatial_ref_) throw std::logic_error("the query geometry has no spatial reference");
  return spatial_ref_->get_spatial_ref();
}

void Query_geometry::write(Xml_writer& w) const {
  w.begin_start_element(element_);
  if (text_.empty()) {
    w.end_empty_element();
    return;
  }
  if (const char* type = type_name_(geometry_.get())) w.add_attribute(Xml_types::XSITYPE, type);
  w.end_start_element();
  // Markup stays markup: within a tag (quoted attribute values included)
  // a double quote is written as it is, or the nested elements' attributes
  // would not read back. A double quote of the text between tags and every
  // ampersand (which the reader decoded from its entity) are written as
  // entities, which read decodes again.
  std::string content;
  content.reserve(text_.size());
  bool in_tag = false;
  char quote = 0;  // the delimiter of the attribute value being written
  for (char c : text_) {
    if (c == '&') {
      content += "&amp;";
      continue;
    }
    if (in_tag) {
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        in_tag = false;
      }
      content += c;
    } else if (c == '"') {
      content += "&quot;";
    } else {
      in_tag = c == '<';
      content += c;
    }
  }
  w.add_raw_content(content);
  w.add_end_element(element_);
}

void Query_geometry::read(Xml_reader& r) {
  if (!r.is_element_name_equals(element_)) return;
  geometry_.reset();
  text_ = r.get_content_as_string();
  if (text_.empty()) return;
  const std::string type = r.get_attribute_value(Xml_types::XSITYPE);
  if (type.empty() || !r.move_to_inner()) return;
  if (type == "typens:PointN") {
    const double x = r.read_double("X", true);
    const double y = r.read_double("Y", true);
    geometry_ = std::make_shared<Geometry::Point>(x, y);
  } else if (type == "typens:EnvelopeN") {
    const double xmin = r.read_double("XMin", true);
    const double ymin = r.read_double("YMin", true);
    const double xmax = r.read_double("XMax", true);
    const double ymax = r.read_double("YMax", true);
    geometry_ = std::make_shared<Geometry::Envelope>(xmin, ymin, xmax, ymax);
    extent_.set_coords(xmin, ymin, xmax, ymax);
  } else if (type == "typens:MultipointN" || type == "typens:PolylineN" || type == "typens:PolygonN") {
    has_id_ = r.read_bool("HasID", true);
    has_z_ = r.read_bool("HasZ", true);
    has_m_ = r.read_bool("HasM", true);
    read_extent_(r, extent_);
    if (type == "typens:MultipointN") {
      auto points = std::make_shared<Geometry::Multi_point>();
      for (const auto& p : read_point_array_(r)) points->add(p.first, p.second);
      geometry_ = points;
      r.move_next();
    } else if (type == "typens:PolylineN") {
      auto line = std::make_shared<Geometry::Polyline>();
      read_paths_(r, "PathArray", "Path", *line);
      geometry_ = line;
    } else {
      auto polygon = std::make_shared<Geometry::Polygon>();
      read_paths_(r, "RingArray", "Ring", *polygon);
      geometry_ = polygon;
    }
  } else {
    throw geodatabase_error(invalid_xml);
  }
  if (r.is_element_name_equals("SpatialReference")) {
    spatial_ref_ = Spatial_ref::init();
    spatial_ref_->read_spatial_ref_(r);
  }
  r.move_out_of_inner();
}

bool Query_geometry::operator==(const Query_geometry& other) const {
  if (text_.size() != other.text_.size()) return false;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text_[i])) != std::toupper(static_cast<unsigned char>(other.text_[i])))
      return false;
  }
  return true;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
