// The OGC well-known text writer (operator type 10407): one geometry as
// WKT appended to a std::string. The operator is a stateless shared object of
// the operator factory; the text is made by the static functions of
// Operator_export_to_WKT_cursor. Writing may refresh a polygon's cached ring
// marks (under the geometry model's lock).
#pragma once

#include <string>

#include "geometry/model/progress_tracker.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Envelope;
class Multi_path;
class Multi_point;
class Point;

class Operator_export_to_WKT : public Operator,
                               public Operator_accessors<Operator_export_to_WKT, Operator::type_export_to_WKT> {
 public:
  Operator_type get_operator_type() const override { return type_export_to_WKT; }

  /// Replaces `out` by the text of the geometry under the export flags of
  /// geometry/formats/ogc_flags.h. Throws (before writing anything)
  /// std::invalid_argument with an empty message for flags that do not fit
  /// the type and for a POINT or LINESTRING asked of several parts, with
  /// "export_as_polygon: a multipolygon of <n> polygons cannot be written
  /// as one POLYGON" for a POLYGON asked of several; std::runtime_error
  /// "corrupted geometry" for a multipath whose paths are missing or a
  /// polygon without an outer ring or not known strongly simple under
  /// export_fail_if_not_simple; std::logic_error "internal error" for a
  /// type WKT has no text for.
  ///
  /// A polygon's rings are written as the engine holds them, not checked
  /// against the OGC rules: an exterior ring that touches itself around a
  /// gap, which the engine's model allows and overlays such as a union may
  /// give, reads in OGC readers as the same point set but invalid ("Ring
  /// Self-intersection"). For OGC-valid text, pass the polygon through
  /// Operator_simplify_OGC first (geometry/operators/simplify/
  /// operator_simplify.h), which turns such a gap into a hole.
  virtual void execute(int export_flags, const Geometry& geometry, std::string& out, Progress_tracker* tracker) = 0;
  /// The same into a new string.
  virtual std::string execute(int export_flags, const Geometry& geometry, Progress_tracker* tracker) = 0;

 protected:
  using Operator::Operator;
};

class Operator_export_to_WKT_local final : public Operator_export_to_WKT {
 public:
  explicit Operator_export_to_WKT_local(Operator_factory* factory) : Operator_export_to_WKT(factory) {}

  void execute(int export_flags, const Geometry& geometry, std::string& out, Progress_tracker* tracker) override;
  std::string execute(int export_flags, const Geometry& geometry, Progress_tracker* tracker) override;
};

/// The writer's functions, each appending to `out`.
class Operator_export_to_WKT_cursor {
 public:
  static void export_to_WKT(int export_flags, const Geometry& geometry, std::string& out);
  static void export_point_to_WKT(int export_flags, const Point& point, std::string& out);
  static void export_multiPoint_to_WKT(int export_flags, const Multi_point& multi_point, std::string& out);
  static void export_polyline_to_WKT(int export_flags, const Multi_path& polyline, std::string& out);
  static void export_polygon_to_WKT(int export_flags, const Multi_path& polygon, std::string& out);
  static void export_envelope_to_WKT(int export_flags, const Envelope& envelope, std::string& out);
  /// A number with the given significant digits; NaN as "NAN".
  static void write_signed_numeric_literal_(double value, int precision, std::string& out);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
