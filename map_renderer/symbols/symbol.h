// Symbol and Symbol_2D: the root of the symbol tree with the state every
// symbol shares (kind, colour, identity, dirty flag), and the type codes other
// subsystems test directly. Symbols are shared objects; one builder thread at
// a time changes a symbol, the identity counter is process-wide and atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "cim_rasterizer/properties/color_rgba.h"
#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Graphic_2D;
class Graphic_buffer;
class Multi_sequence;

// The kind of a symbol: a category bit in the high byte (marker 0x01000000,
// line 0x02000000, fill 0x04000000, CIM 0x20000000, composite 0x40000000)
// and the kind within it. The values are fixed: layers test them directly.
enum class Symbol_type : std::int32_t {
  simple_marker_symbol = 0x01000001,
  picture_marker_symbol = 0x01000002,
  texture_font_symbol = 0x01000004,
  text_symbol = 0x01000008,
  simple_line_symbol = 0x02000010,
  simple_fill_symbol = 0x04000100,
  picture_fill_symbol = 0x04000200,
  cim_symbol = 0x21000000,
  composite_symbol = 0x40000000
};

class Symbol {
 public:
  virtual ~Symbol();

  // A deep copy: members that are symbols are copied too.
  virtual std::shared_ptr<Symbol> clone() const = 0;

  // A graphic's GPU sequences. The symbol prepares what it keeps in a graphic
  // buffer before it builds there, and drops it again; it builds the
  // graphic's sequences (null when it draws nothing), reading the graphic's
  // geometry and state, and rebuilds in place the parts that depend on the
  // map scale. world_width is -1 without wrap-around. The base keeps
  // nothing and draws nothing.
  virtual void register_symbol(const std::shared_ptr<Graphic_buffer>& buffer);
  virtual void unregister_symbol(const std::shared_ptr<Graphic_buffer>& buffer);
  virtual std::shared_ptr<Multi_sequence> create_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                                           double world_width, double units_per_pixel, float angle,
                                                           const Geometry::Point_2D& anchor,
                                                           const std::shared_ptr<Graphic_2D>& graphic);
  virtual void refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                                 const std::shared_ptr<Multi_sequence>& sequences, double world_width,
                                                 double units_per_pixel, float angle, const Geometry::Point_2D& anchor,
                                                 const std::shared_ptr<Graphic_2D>& graphic);

  Symbol_type type() const { return type_; }
  const Cim_rasterizer::Color_RGBA& color() const { return color_; }
  // Stores a colour that differs from the current one and marks the symbol
  // dirty; an equal colour changes nothing.
  void set_color(const Cim_rasterizer::Color_RGBA& color);
  // The symbol's identity number, unique among the symbols made in the process.
  std::int32_t index() const { return index_; }
  bool is_dirty() const { return dirty_; }
  // Marks the symbol for rebuilding.
  virtual void set_dirty();

  // pixels ↔ points with the process-wide pixels per inch and points factor,
  // in single precision, multiplication first.
  static float pixels_to_device_points(float pixels);
  static float device_points_to_pixels(float points);

  // Advanced by one for every symbol made from a type.
  static std::atomic<std::int32_t> s_symbol_index;

 protected:
  Symbol() = default;
  Symbol(const Symbol&) = default;
  // Copies colour, type and dirty flag; the index stays.
  Symbol& operator=(const Symbol& other);

  Cim_rasterizer::Color_RGBA color_;
  Symbol_type type_ = Symbol_type::simple_marker_symbol;
  std::int32_t index_ = -1;
  bool dirty_ = true;
};

// The GPU-side symbol: made from a type and a colour, with a fresh index.
class Symbol_2D : public Symbol {
 public:
  ~Symbol_2D() override;

 protected:
  Symbol_2D(Symbol_type type, const Cim_rasterizer::Color_RGBA& color);
  // A copy keeps the index of its source.
  Symbol_2D(const Symbol_2D&) = default;
  Symbol_2D& operator=(const Symbol_2D& other);
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
