// The geometry JSON writer (operator type 10405): one JSON object per
// geometry, appended straight to a std::string. The operator is a stateless
// shared object of the operator factory; the text is made by the static
// functions of OperatorExportToJSONCursor. A geometry's spatial reference is
// its last member, "spatialReference".
#pragma once

#include <string>

#include "geometry/model/progress_tracker.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Composite_geographic_transformation;
class Envelope;
class Geographic_transformation;
class Multi_path;
class Projection_transformation;
class Multi_point;
class Point;

class Operator_export_to_JSON : public Operator,
                                public Operator_accessors<Operator_export_to_JSON, Operator::type_export_to_JSON> {
 public:
  /// Export flags. Bits 13 to 15 lower the 17 significant digits of every
  /// number by their value (0 to 7); other bits are ignored.
  enum Export_JSON_flags : int {
    export_JSON_defaults = 0,
    export_JSON_always_wkt = 1,  // a spatial reference with an ID also gets its "wkt"
    export_JSON_strip_zs = 2,
    export_JSON_strip_ms = 4,
    export_JSON_precision_reduction = 0xE000,
  };

  Operator_type get_operator_type() const override { return type_export_to_JSON; }

  /// Replaces `out` by the JSON object of the geometry and its spatial
  /// reference (either may be null; nothing when both are).
  /// Throws std::logic_error "internal error" for a geometry type JSON has no
  /// object for (a segment); `out` then keeps what was appended.
  virtual void execute(int export_flags, const Geometry* geometry, const Spatial_reference* spatial_reference,
                       std::string& out, Progress_tracker* tracker) = 0;
  /// The same into a new string.
  virtual std::string execute(int export_flags, const Geometry* geometry, const Spatial_reference* spatial_reference,
                              Progress_tracker* tracker) = 0;

 protected:
  using Operator::Operator;
};

class Operator_export_to_JSON_local final : public Operator_export_to_JSON {
 public:
  explicit Operator_export_to_JSON_local(Operator_factory* factory) : Operator_export_to_JSON(factory) {}

  void execute(int export_flags, const Geometry* geometry, const Spatial_reference* spatial_reference, std::string& out,
               Progress_tracker* tracker) override;
  std::string execute(int export_flags, const Geometry* geometry, const Spatial_reference* spatial_reference,
                      Progress_tracker* tracker) override;
  /// The spatial-reference object alone.
  std::string export_spatial_reference(int export_flags, const Spatial_reference& spatial_reference,
                                       Progress_tracker* tracker);
  std::string export_projection_transformation(int export_flags, const Projection_transformation& transformation,
                                               Progress_tracker* tracker);
  std::string export_composite_geographic_transformation(int export_flags,
                                                         const Composite_geographic_transformation& composite,
                                                         Progress_tracker* tracker);
};

/// The pieces of the text, each appended to `out`. A number is written with
/// "%.*g" and 17 significant digits less the flags' reduction; NaN and the
/// infinities as null.
class OperatorExportToJSONCursor {
 public:
  /// The whole object; nothing when geometry and spatial reference are null.
  static void export_to_JSON(int export_flags, const Geometry* geometry, const Spatial_reference* spatial_reference,
                             std::string& out);
  /// {"wkid":…,"latestWkid":…,"vcsWkid":…,"latestVcsWkid":…} as the IDs
  /// allow, with "wkt" when there is no ID, export flag 1 is set, or the
  /// vertical system has no ID.
  static void ExportSpatial_referenceToJSON(int export_flags, const Spatial_reference& spatial_reference,
                                            std::string& out);
  /// {"wkid":…,"latestWkid":…} or {"wkt":…} as for a spatial reference, then
  /// "transformForward".
  static void export_gt(int export_flags, const Geographic_transformation& transformation, std::string& out);
  /// An array of the steps; null for none.
  static void export_composite_gt(int export_flags, const Composite_geographic_transformation& composite,
                                  std::string& out);
  /// {"srIn":…,"srOut":…,"geoTransformations":…}.
  static void export_projection_transformation(int export_flags, const Projection_transformation& transformation,
                                               std::string& out);
  /// The members of one geometry, without the braces.
  static void ExportPointToJSON(int export_flags, const Point& point, std::string& out);
  static void ExportEnvelopeToJSON(int export_flags, const Envelope& envelope, std::string& out);
  static void ExportMultiPointToJSON(int export_flags, const Multi_point& multi_point, std::string& out);
  static void ExportMultiPathToJSON(bool is_polygon, int export_flags, const Multi_path& multi_path, std::string& out);
  /// One vertex array: [x,y], then z and m as asked.
  static void WritePoint(bool write_z, bool write_m, double x, double y, double z, double m, int precision,
                         std::string& out);
  /// One number, or null for NaN and the infinities.
  static void WriteDouble(double value, int precision, std::string& out);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
