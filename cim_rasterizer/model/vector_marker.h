// Vector_marker: a small drawing inside a frame, graphics each a geometry
// drawn with its own symbol. Graphic i is (geometry i, symbol i); the two
// lists keep one length when changed through the graphic operations.
#pragma once

#include <memory>
#include <vector>

#include "cim_rasterizer/model/marker.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
}  // namespace Geometry

namespace Cim_rasterizer {

class Symbol;

class Vector_marker : public Marker {
 public:
  Vector_marker();
  ~Vector_marker() override;

  Marker* create_instance() const override { return new Vector_marker(); }
  /// Appends clones of the graphics (geometries and symbols) to target's and
  /// copies the frame. Throws std::invalid_argument "not a vector marker" for
  /// another kind.
  void copy_to(Marker& target) const override;
  Marker_type get_marker_type() const override { return Marker_type::vector; }
  /// The stored anchor point; when it is NaN and the frame is not empty, minus
  /// the frame's centre.
  Geometry::Point_2D anchor_point() const override;
  /// The graphics' drawn envelopes, taken about the frame's centre, scaled by
  /// the resize factor, less the anchor point, rotated and moved by the
  /// offset. Empty when the lists differ in length or nothing is drawn.
  Geometry::Envelope_2D get_envelope() const override;
  /// size / frame height when the frame is not empty and neither is 0; else 1.
  double get_resize_factor() const override;
  /// The one outline colour of the graphics' symbols: false (color kept) when
  /// two differ, false and 0 when none has one.
  bool get_border_color(Color_RGBA& color) const override;

  unsigned get_graphic_count() const { return static_cast<unsigned>(geometries_.size()); }
  /// Throws std::out_of_range "geometry index out of range" past the end.
  const std::shared_ptr<Geometry::Geometry>& get_graphic_geometry(unsigned index) const;
  /// Throws std::out_of_range "symbol index out of range" past the end.
  const std::shared_ptr<Symbol>& get_graphic_symbol(unsigned index) const;
  void add_graphic(std::shared_ptr<Geometry::Geometry> geometry, std::shared_ptr<Symbol> symbol);
  /// At index when it is below the graphic count, else appended.
  void insert_graphic(unsigned index, std::shared_ptr<Geometry::Geometry> geometry, std::shared_ptr<Symbol> symbol);
  /// Throws std::out_of_range "graphic index out of range" unless index is
  /// below both lengths.
  void remove_graphic(unsigned index);
  void remove_graphics();

  const Geometry::Envelope_2D& get_frame() const { return frame_; }
  void set_frame(const Geometry::Envelope_2D& frame) { frame_ = frame; }

 private:
  std::vector<std::shared_ptr<Geometry::Geometry>> geometries_;
  std::vector<std::shared_ptr<Symbol>> symbols_;
  Geometry::Envelope_2D frame_;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
