// Pick_helper: tells whether symbolised geometries touch an area of the
// screen by drawing them. Each candidate is drawn in opaque white into a
// small bitmap the size of the area (the test frame), north up around the
// map position of the area's centre; any touched pixel inside the area (an
// 8-bit mask of its shape when it is no axis-aligned rectangle) is a hit.
// Areas are tested filled, whatever their symbol, so a tap inside a polygon
// drawn with a line symbol hits it. What a solid round stroke or a fill
// draws is decided geometrically instead (Pick_area): the filled area grown
// by the stroke's half width meets a counted pixel exactly when drawing it
// touches one.
//
// Made for one pick and used by one thread; it holds no lock.
#pragma once

#include <memory>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "map_renderer/symbols/pick_area.h"
#include "platform/raster/sk_bitmap.h"
#include "platform/raster/sk_path.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
}  // namespace Geometry
namespace Map_renderer {

class Canvas_draw_helper;
class Display_properties;
class Line_symbol;
class Simple_fill_symbol;
class Symbol;

class Pick_helper {
 public:
  // area: screen pixels, origin top left. symbol_envelope: points, the
  // largest reach of the symbols to be tested beyond their geometries.
  // ratio: the symbol scale ratio (1 for the graphics layers). Throws
  // std::shared_ptr<Common::Exception> "Unable to allocate mask pixels." or
  // "Unable to allocate bitmap pixels." when a bitmap cannot be had.
  Pick_helper(const SkPath& area, const Geometry::Envelope_2D& symbol_envelope,
              const std::shared_ptr<Display_properties>& display_properties, double ratio, bool antialias);
  ~Pick_helper();
  Pick_helper(const Pick_helper&) = delete;
  Pick_helper& operator=(const Pick_helper&) = delete;

  // Whether the geometry drawn with the symbol, turned by rotation
  // (degrees), touches the area in some world copy the pick area covers.
  bool test(const std::shared_ptr<Geometry::Geometry>& geometry, const std::shared_ptr<Symbol>& symbol,
            float rotation);
  // The same, with the geometry's envelope as the caller already holds it.
  bool test(const std::shared_ptr<Geometry::Geometry>& geometry, const Geometry::Envelope_2D& bounds,
            const std::shared_ptr<Symbol>& symbol, float rotation);
  // The same for world copy k alone. For an area geometry symbol comes back
  // as the helper's white fill that replaced it.
  bool test_frame(const std::shared_ptr<Geometry::Geometry>& geometry, std::shared_ptr<Symbol>& symbol,
                  float rotation, int k);

  // For the caller's spatial query: one world's width in map units with
  // wrap-around (else 0), the map envelope of the area's bounds, and the
  // symbol envelope in map units.
  double world_width = 0;
  Geometry::Envelope_2D pick_envelope;
  const Geometry::Envelope_2D& symbol_envelope() const { return symbol_envelope_; }

 private:
  void initialize_(const SkPath& area, double ratio, bool antialias);
  // Clears the test frame and makes the draw helper, once.
  void prepare_drawing_();
  // The answer for a piece drawn as an area or as a line with a stroke of
  // that reach (stroke_reach_), in world copy shift: 1 hit, 0 miss, -1 when
  // only drawing can tell (other symbols, curves).
  int test_geometrically_(const Geometry::Geometry& piece, bool area, double reach, double shift);
  // The half width in frame pixels of what a line symbol strokes, when it
  // is one solid round stroke (0: none, or it draws nothing); -1 for any
  // other. Line is Symbol or Line_symbol.
  template <class Line>
  double stroke_reach_(const std::shared_ptr<Line>& line);
  // The outline an area drawn with the symbol keeps (null: none).
  const std::shared_ptr<Line_symbol>& outline_of_(const std::shared_ptr<Symbol>& symbol);
  // Whether some ring of the paths encloses any area.
  static bool has_area_(const std::vector<Geometry::Point_2D>& points, const std::vector<int>& begins);
  // Whether a drawn pixel lies inside the area; clears the frame then.
  bool scan_frame_();
  // Whether a geometry's envelope (bounds) grown by reach meets the pick
  // envelope in some world copy (false for an empty one).
  bool may_touch_(const Geometry::Envelope_2D& bounds, const Geometry::Envelope_2D& reach) const;
  // How far the symbol's drawing reaches beyond a geometry, map units (its
  // inflate envelope, moved by a marker's offset).
  const Geometry::Envelope_2D& reach_of_(const std::shared_ptr<Symbol>& symbol);

  double pixels_per_point_ = 0;
  double ratio_ = 1;
  bool antialias_ = true;
  int frame_width_ = 0;
  int frame_height_ = 0;
  Pick_area counted_;
  // Scratch of test_geometrically_: a piece's points in frame pixels.
  std::vector<Geometry::Point_2D> points_;
  std::vector<int> begins_;
  std::vector<std::shared_ptr<Geometry::Geometry>> pieces_;
  double map_units_per_point_ = 0;
  Geometry::Point_2D world_anchor_;
  Geometry::Envelope_2D symbol_envelope_;
  std::shared_ptr<Display_properties> display_properties_;
  std::shared_ptr<Canvas_draw_helper> draw_helper_;
  std::shared_ptr<Simple_fill_symbol> fill_symbol_;  // made on first use
  SkBitmap mask_;                                    // empty for a rectangle
  std::shared_ptr<SkBitmap> test_frame_;
  // The outline of the area symbol tested last, and the stroke reach of the
  // line symbol tested last (one pick: symbols do not change).
  std::shared_ptr<Symbol> outlined_symbol_;
  std::shared_ptr<Line_symbol> outline_;
  std::shared_ptr<const Symbol> stroke_symbol_;
  double stroke_reach_value_ = -1;
  // The reach of the symbol tested last (one pick: symbols do not change).
  std::shared_ptr<Symbol> reach_symbol_;
  Geometry::Envelope_2D reach_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
