// The text placement operators (types 200 "point", 201 "line", 202 "area"):
// each execute computes where one text goes on a geometry (an anchor in the
// geometry's coordinates, a translation and for line text a rotation of the
// text's own frame in points, and alignment overrides) and returns a cursor
// that hands the result out. Operators are stateless and shared; a cursor
// belongs to its caller's thread.
#pragma once

#include <memory>

#include "cim_rasterizer/carto/carto_operator.h"
#include "cim_rasterizer/carto/transformation_cursor.h"
#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
class Multi_point;
struct Envelope_2D;
}  // namespace Geometry
namespace Cim_rasterizer {

/// Text on a point, beside the symbol envelope as "method" (0) says, "offset"
/// (1) away; one placement per point of a multipoint, else one at the centre
/// of the geometry's envelope.
class Operator_text_on_point final : public Carto_operator {
 public:
  Carto_operator_type get_operator_type() const override { return text_on_point; }
  /// `envelope` is the symbol envelope in points around the anchor; `units`
  /// is not used. A null geometry yields an exhausted cursor.
  std::shared_ptr<Text_transformation_cursor> execute(const std::shared_ptr<Geometry::Geometry>& geometry,
                                                      const Property_set* properties, double units,
                                                      const Geometry::Envelope_2D& envelope) const;
};

/// Text along the first path of a polyline or polygon: at a distance the
/// offset-along method gives, turned to the segment there for "straight",
/// "curved" and "perpendicular", across the line as the constraint says.
class Operator_text_on_line final : public Carto_operator {
 public:
  Carto_operator_type get_operator_type() const override { return text_on_line; }
  /// As Operator_text_on_point::execute. A geometry without paths keeps the
  /// anchor at its envelope's centre, as a walk that fails does.
  std::shared_ptr<Text_transformation_cursor> execute(const std::shared_ptr<Geometry::Geometry>& geometry,
                                                      const Property_set* properties, double units,
                                                      const Geometry::Envelope_2D& envelope) const;
};

/// Text on an area: at the centre of its envelope, or for the "around"
/// methods at the side or corner the external zone names, "offset" outside.
class Operator_text_on_area final : public Carto_operator {
 public:
  Carto_operator_type get_operator_type() const override { return text_on_area; }
  /// As Operator_text_on_point::execute; the symbol envelope is not used.
  std::shared_ptr<Text_transformation_cursor> execute(const std::shared_ptr<Geometry::Geometry>& geometry,
                                                      const Property_set* properties, double units,
                                                      const Geometry::Envelope_2D& envelope) const;
};

/// One placement computed in advance, handed out by the first next only.
/// The line and area cursors, and the point cursor off multipoints.
class Single_text_placement_cursor : public Text_transformation_cursor {
 public:
  /// No placement: next returns empty at once.
  Single_text_placement_cursor() = default;
  /// The placement at `anchor` with the translation (dx, dy) turned by
  /// `angle` radians after it, and its alignment overrides.
  Single_text_placement_cursor(const Geometry::Point_2D& anchor, double dx, double dy, double angle,
                               int horizontal_alignment, int vertical_alignment);

  std::shared_ptr<Geometry::Transformation_2D> next(Geometry::Point_2D& anchor, int& horizontal_alignment,
                                                    int& vertical_alignment) override;

 protected:
  // Writes the anchor and the overrides that are set.
  void write_(Geometry::Point_2D& anchor, int& horizontal_alignment, int& vertical_alignment) const;

  Geometry::Point_2D anchor_;
  // The base's transformation once set up; empty when there is none left.
  std::shared_ptr<Geometry::Transformation_2D> placement_;
  int horizontal_ = -1;
  int vertical_ = -1;
};

class Operator_text_on_point_cursor final : public Single_text_placement_cursor {
 public:
  using Single_text_placement_cursor::Single_text_placement_cursor;
  /// One placement per point of `points`, each anchored at its point.
  Operator_text_on_point_cursor(std::shared_ptr<Geometry::Multi_point> points, double dx, double dy,
                                int horizontal_alignment, int vertical_alignment);

  std::shared_ptr<Geometry::Transformation_2D> next(Geometry::Point_2D& anchor, int& horizontal_alignment,
                                                    int& vertical_alignment) override;

 private:
  std::shared_ptr<Geometry::Multi_point> points_;
  int index_ = -1;  // the last point handed out
};

class Operator_text_on_line_cursor final : public Single_text_placement_cursor {
 public:
  using Single_text_placement_cursor::Single_text_placement_cursor;
};

class Operator_text_on_area_cursor final : public Single_text_placement_cursor {
 public:
  using Single_text_placement_cursor::Single_text_placement_cursor;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
