// The OGC well-known text reader (operator type 10406): one point,
// multipoint, polyline or polygon from WKT. The operator is a stateless
// shared object of the operator factory; the reading is done by the static
// functions of Operator_import_from_WKT_cursor over a WKT_parser.
#pragma once

#include <memory>
#include <string>

#include "geometry/model/geometry.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Attribute_stream_of_dbl;
class Attribute_stream_of_int32;
class Attribute_stream_of_int_8;
class Multi_point;
class Multi_vertex_geometry;
class Point;
class WKT_parser;

class Operator_import_from_WKT : public Operator,
                                 public Operator_accessors<Operator_import_from_WKT, Operator::type_import_from_WKT> {
 public:
  Operator_type get_operator_type() const override { return type_import_from_WKT; }

  /// The geometry of the text (which must outlive the call; it is not
  /// copied): POINT, MULTIPOINT, LINESTRING and MULTILINESTRING (a polyline),
  /// POLYGON and MULTIPOLYGON (a polygon), with Z, M, ZM and EMPTY. Type 0
  /// accepts any of them, another type only the texts that build it, else
  /// std::invalid_argument "invalid shapetype". A GEOMETRYCOLLECTION gives
  /// an empty pointer, its body unread. Syntax errors throw
  /// std::invalid_argument with an empty message. Each polygon's first
  /// ring is its exterior and the others its holes, whichever way they run
  /// (Ogc_reading::finish_polygon, geometry/formats/ogc_reading.h). A
  /// polygon is declared weakly simple unless import_non_trusted (2) is
  /// set. Text after the geometry is not read.
  virtual std::shared_ptr<Geometry> execute(int import_flags, Geometry::Geometry_type type, const std::string& wkt,
                                            Progress_tracker* tracker) = 0;

 protected:
  using Operator::Operator;
};

class Operator_import_from_WKT_local final : public Operator_import_from_WKT {
 public:
  explicit Operator_import_from_WKT_local(Operator_factory* factory) : Operator_import_from_WKT(factory) {}

  std::shared_ptr<Geometry> execute(int import_flags, Geometry::Geometry_type type, const std::string& wkt,
                                    Progress_tracker* tracker) override;
};

/// The reading functions, each called with the parser on the token its
/// name says (the tagged-text functions just after the keyword).
class Operator_import_from_WKT_cursor {
 public:
  /// The streams a multi-vertex result is built in.
  struct Streams {
    std::shared_ptr<Attribute_stream_of_dbl> positions;
    std::shared_ptr<Attribute_stream_of_dbl> zs;  // only with Z
    std::shared_ptr<Attribute_stream_of_dbl> ms;  // only with M
    std::shared_ptr<Attribute_stream_of_int32> path_starts;
    std::shared_ptr<Attribute_stream_of_int_8> path_flags;
  };

  static std::shared_ptr<Geometry> import_from_WKT(int import_flags, Geometry::Geometry_type type, WKT_parser& parser);
  static std::shared_ptr<Geometry> point_tagged_text(WKT_parser& parser);
  static std::shared_ptr<Geometry> multi_point_tagged_text(WKT_parser& parser);
  static std::shared_ptr<Geometry> line_string_tagged_text(bool multi, WKT_parser& parser);
  static std::shared_ptr<Geometry> polygon_tagged_text(bool multi, int import_flags, WKT_parser& parser);
  /// Adds the attributes the next token names to the point and returns the
  /// token of the body.
  static unsigned has_point_attributes(Point& point, WKT_parser& parser);
  /// The same for a multi-vertex geometry, also making the z and m streams.
  static unsigned has_multi_vertex_geometry_attributes(Multi_vertex_geometry& geometry, Streams& streams,
                                                       WKT_parser& parser);
  static void point_text(Point& point, WKT_parser& parser);
  /// Returns the number of vertices read.
  static int multi_point_text(Streams& streams, WKT_parser& parser);
  /// One path (a ring when is_ring: its closing vertex is dropped); returns
  /// the number of vertices it added.
  static int line_string_text(bool is_ring, Streams& streams, WKT_parser& parser);
  static int multi_line_string_text(Streams& streams, WKT_parser& parser);
  static int polygon_text(Streams& streams, WKT_parser& parser);
  static int multi_polygon_text(Streams& streams, WKT_parser& parser);
  static void add_to_streams(Streams& streams, double x, double y, double z, double m);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
