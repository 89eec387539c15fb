// The geometry JSON reader (operator type 10404): one geometry JSON object,
// from text or from an already parsed document, read into a geometry. The
// reader is lenient: members come in any order, unknown ones and those the
// requested type does not use are stepped over, and the first occurrence of
// a member counts. A "spatialReference" member (an object or null) is read
// into the result's spatial reference by execute and import_spatial_reference
// ("wkid", "latestWkid", "vcsWkid", "latestVcsWkid" or "wkt") and stepped over
// by import_geometry. The operator is a stateless shared
// object of the operator factory; the reading is done by the static
// functions of Operator_import_from_JSON_helper.
#pragma once

#include <memory>
#include <string>

#include "common/json_iterator.h"
#include "geometry/model/geometry.h"
#include "geometry/model/map_geometry.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Common {
class JSON_object;
}
namespace Geometry {

class Attribute_stream_of_dbl;
class Composite_geographic_transformation;
class Geographic_transformation;
class Projection_transformation;

class Operator_import_from_JSON
    : public Operator,
      public Operator_accessors<Operator_import_from_JSON, Operator::type_import_from_JSON> {
 public:
  Operator_type get_operator_type() const override { return type_import_from_JSON; }

  /// The geometry of the text's object (type 0: any kind, else only the
  /// members of that type are read) and its spatial reference; null when
  /// neither is there. Text after the object is not read. Throws
  /// std::invalid_argument "failed to import map geometry: start of object
  /// is expected" when the text is not an object, std::invalid_argument with
  /// the reader's messages for malformed members, and the parser's
  /// std::shared_ptr<Common::JSON_exception> for syntax errors. The import
  /// flags have no effect.
  virtual std::shared_ptr<Map_geometry> execute(int import_flags, Geometry::Geometry_type type, const std::string& json,
                                                Progress_tracker* tracker) = 0;
  /// The same from an iterator standing on the object's start; leaves it on
  /// the object's end.
  virtual std::shared_ptr<Map_geometry> execute(int import_flags, Geometry::Geometry_type type,
                                                Common::JSON_iterator& iterator, Progress_tracker* tracker) = 0;
  /// The same from a parsed object, which must outlive the call.
  virtual std::shared_ptr<Map_geometry> execute(int import_flags, Geometry::Geometry_type type,
                                                const Common::JSON_object& json, Progress_tracker* tracker) = 0;
  /// The geometry alone (may be null). Throws std::invalid_argument "failed
  /// to import geometry: start of object is expected" when the iterator is
  /// not on an object's start; otherwise as execute.
  virtual std::shared_ptr<Geometry> import_geometry(int import_flags, Geometry::Geometry_type type,
                                                    Common::JSON_iterator& iterator, Progress_tracker* tracker) = 0;
  virtual std::shared_ptr<Geometry> import_geometry(int import_flags, Geometry::Geometry_type type,
                                                    const Common::JSON_object& json, Progress_tracker* tracker) = 0;

 protected:
  using Operator::Operator;
};

class Operator_import_from_JSON_local final : public Operator_import_from_JSON {
 public:
  explicit Operator_import_from_JSON_local(Operator_factory* factory) : Operator_import_from_JSON(factory) {}

  std::shared_ptr<Map_geometry> execute(int import_flags, Geometry::Geometry_type type, const std::string& json,
                                        Progress_tracker* tracker) override;
  std::shared_ptr<Map_geometry> execute(int import_flags, Geometry::Geometry_type type, Common::JSON_iterator& iterator,
                                        Progress_tracker* tracker) override;
  std::shared_ptr<Map_geometry> execute(int import_flags, Geometry::Geometry_type type, const Common::JSON_object& json,
                                        Progress_tracker* tracker) override;
  std::shared_ptr<Geometry> import_geometry(int import_flags, Geometry::Geometry_type type,
                                            Common::JSON_iterator& iterator, Progress_tracker* tracker) override;
  std::shared_ptr<Geometry> import_geometry(int import_flags, Geometry::Geometry_type type,
                                            const Common::JSON_object& json, Progress_tracker* tracker) override;
  /// A spatial-reference object (null when none of its IDs and text gives a
  /// reference). The iterator must stand on the object's start, else
  /// std::invalid_argument "failed to import spatial reference: start of
  /// object is expected".
  std::shared_ptr<Spatial_reference> import_spatial_reference(Common::JSON_iterator& iterator,
                                                              Progress_tracker* tracker);
  std::shared_ptr<Spatial_reference> import_spatial_reference(const Common::JSON_object& json,
                                                              Progress_tracker* tracker);
  /// A projection transformation object; not on an object's start:
  /// std::invalid_argument "projection transformation: start of object is
  /// expected".
  std::shared_ptr<Projection_transformation> import_projection_transformation(Common::JSON_iterator& iterator,
                                                                              Progress_tracker* tracker);
  /// A list of geographic transformations (or null).
  std::shared_ptr<Composite_geographic_transformation> import_composite_geographic_transformation(
      Common::JSON_iterator& iterator, Progress_tracker* tracker);
};

/// The reading functions. Each takes the iterator on the first token of what
/// it reads and leaves it on the last.
class Operator_import_from_JSON_helper {
 public:
  /// Reads the members of one object into `geometry` (when `read_geometry`)
  /// and `spatial_reference` (when `read_spatial_reference`). Expects the object's start_object and ends on its
  /// end_object.
  static void import_map_geometry_from_JSON(Geometry::Geometry_type type, int import_flags,
                                            Common::JSON_iterator& iterator, std::shared_ptr<Geometry>& geometry,
                                            std::shared_ptr<Spatial_reference>& spatial_reference, bool read_geometry,
                                            bool read_spatial_reference);
  /// The spatial reference of an object: from "wkt", else "latestWkid", else
  /// "wkid" (with the vertical IDs), each attempt's failure ignored; null
  /// when none works.
  static std::shared_ptr<Spatial_reference> import_from_JSON_spatial_reference(Common::JSON_iterator& iterator);
  /// A geographic transformation object: from "wkt", else "latestWkid", else
  /// "wkid", in the direction "transformForward" gives; null when none works.
  static std::shared_ptr<Geographic_transformation> import_from_JSON_geographic_transformation(
      Common::JSON_iterator& iterator);
  /// null gives null; an array gives the list of its readable entries; any
  /// other value throws std::invalid_argument "failed to import geographic
  /// transformations: start of array is expected".
  static std::shared_ptr<Composite_geographic_transformation> import_from_JSON_composite_geographic_transformation(
      Common::JSON_iterator& iterator);
  /// "srIn", "srOut" and "geoTransformations"; null without both references.
  static std::shared_ptr<Projection_transformation> import_from_JSON_projection_transformation(
      Common::JSON_iterator& iterator);
  /// The geometry of an object, any kind, without a check of the token.
  static std::shared_ptr<Geometry> import_geometry_from_JSON(int import_flags, Common::JSON_iterator& iterator);
  /// A "rings" (polygon) or "paths" (polyline) array. The third and fourth
  /// numbers of the vertices are collected in third_values and
  /// fourth_values (reset first; null when no vertex has them).
  static std::shared_ptr<Geometry> import_from_JSON_multi_path(bool is_polygon, int import_flags,
                                                               Common::JSON_iterator& iterator,
                                                               std::shared_ptr<Attribute_stream_of_dbl>& third_values,
                                                               std::shared_ptr<Attribute_stream_of_dbl>& fourth_values);
  /// A "points" array, likewise.
  static std::shared_ptr<Geometry> import_from_JSON_multi_point(
      int import_flags, Common::JSON_iterator& iterator, std::shared_ptr<Attribute_stream_of_dbl>& third_values,
      std::shared_ptr<Attribute_stream_of_dbl>& fourth_values);
  /// The current value as a number: NaN for null and for the string "NaN",
  /// else the iterator's current_double_value.
  static double read_double(const Common::JSON_iterator& iterator);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
