// The carto operators: stateless, process-wide objects that carry out the
// geometric effects and the marker and text placements of a symbol. Their
// execute only builds a cursor; the work is done while the caller pulls.
// Operators are immutable and may be used from any thread at once.
#pragma once

#include <memory>

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry_cursor;
}
namespace Cim_rasterizer {

class Property_set;
class Transformation_cursor;

class Carto_operator {
 public:
  /// The operators the factory holds; every other value is unsupported. An
  /// effect's operator type is its set type minus 9; placements and text
  /// placements use their set type.
  enum Carto_operator_type : int {
    add_ctrl_pts = 1,
    arrow = 2,
    cut_curve = 4,
    dash = 5,
    jog = 9,
    offset_curve = 11,
    reverse = 15,
    rotate = 16,
    tapered_polygon = 21,
    wave = 22,
    along_line = 100,
    at_extremities = 101,
    decorations = 102,
    inside_polygon = 103,
    on_line = 104,
    on_point = 105,
    on_vertices = 106,
    polygon_center = 107,
    text_on_point = 200,
    text_on_line = 201,
    text_on_area = 202
  };

  virtual ~Carto_operator() = default;
  virtual Carto_operator_type get_operator_type() const = 0;

 protected:
  Carto_operator() = default;
  Carto_operator(const Carto_operator&) = delete;
  Carto_operator& operator=(const Carto_operator&) = delete;
};

/// An operator of a geometric effect: geometries in, geometries out.
class Geometric_effect_operator : public Carto_operator {
 public:
  /// A new cursor over `input` that applies the effect described by
  /// `properties` (read by property index only). Length properties are
  /// multiplied once by `units` (geometry units per point) when the cursor is
  /// built; nothing is read from the input before the cursor's first next.
  virtual std::shared_ptr<Geometry::Geometry_cursor> execute(const std::shared_ptr<Geometry::Geometry_cursor>& input,
                                                             const Property_set* properties, double units) const = 0;
};

/// An operator of a marker placement: geometries in, placements out.
class Marker_placement_operator : public Carto_operator {
 public:
  /// A new cursor of the placements of `input`, as Geometric_effect_operator::execute.
  virtual std::shared_ptr<Transformation_cursor> execute(const std::shared_ptr<Geometry::Geometry_cursor>& input,
                                                         const Property_set* properties, double units) const = 0;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
