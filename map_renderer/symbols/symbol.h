// Symbol and Symbol_2D: the root of the symbol tree with the state every
// symbol shares (kind, colour, identity, reference scale, scale dependence,
// the lazily built CIM drawing form, the dirty flag and the cached glyph
// name) and the type codes other subsystems test directly; Symbol_2D adds
// the GPU-side interface the graphics layers and the pipeline call. Symbols
// are shared objects: one builder thread at a time changes a symbol, while
// any number of readers (canvas loaders, pickers, swatches) may draw it at
// once and so build its internal symbol on first use, which a leaf mutex of
// the symbol's own guards; the identity counter is process-wide and atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cim_rasterizer/properties/color_rgba.h"
#include "common/mutex.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/geometry.h"

class SkBitmap;

namespace Kaldo_pelltide {
namespace Common {
class JSON_parser;
class JSON_writer;
}  // namespace Common
namespace Cim_rasterizer {
class Overrides;
class Symbol;
}  // namespace Cim_rasterizer
namespace Map_renderer {

class Graphic;
class Graphic_buffer;
class Multi_sequence;
class Symbol_2D;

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
  // The CIM symbols that draw a symbol on the CPU path, each with optional
  // overrides (empty: none).
  using Symbol_overrides =
      std::vector<std::pair<std::shared_ptr<Cim_rasterizer::Symbol>, std::shared_ptr<Cim_rasterizer::Overrides>>>;

  // The id get_symbol_data starts from: no index.
  static constexpr std::int32_t undefined_index = -1;

  virtual ~Symbol();

  // Copies colour, type, reference scale, scale dependence and the dirty
  // flag from another object; index, internal symbol and glyph name stay.
  // Classes extend it for a source of their own class.
  virtual Symbol& operator=(const Symbol& other);

  // Symbol JSON. from_JSON(text) reads the text with a parser of its own and
  // calls from_JSON(parser), which reads one object at the parser's position.
  // Failures throw shared Common::Exception objects whose messages begin
  // "Invalid JSON."; a class that reads no JSON yet throws a shared
  // Common::Not_implemented_exception, as does to_JSON.
  virtual void from_JSON(const std::string& json);
  virtual void from_JSON(Common::JSON_parser& parser);
  virtual std::string to_JSON() const;
  // A deep copy: a new symbol of the same class with equal properties and
  // its own copies of owned sub-symbols.
  virtual std::shared_ptr<Symbol> clone() const = 0;

  virtual void set_reference_scale(double scale) { reference_scale_ = scale; }
  virtual double reference_scale() const { return reference_scale_; }
  virtual bool is_scale_dependent() const { return scale_dependent_; }
  // Stores the flag; the look does not change.
  virtual void set_scale_dependent(bool scale_dependent) { scale_dependent_ = scale_dependent; }

  // The extent of the drawn symbol around its anchor, in points: that of the
  // internal symbol.
  virtual Geometry::Envelope_2D get_inflate_envelope();

  // Marks the symbol for rebuilding and drops its internal symbol; every
  // setter that changes the look calls it.
  virtual void set_dirty();

  // The key of the symbol's glyph in the textures manager: equal for symbols
  // that look the same. The symbols and layers pass 0 as variant.
  virtual bool get_unique_name_(std::string& name, int variant) const;

  // Builds the internal symbol from the current properties and stores it
  // with set_internal_symbol_ (may leave it empty: a class that draws
  // through others builds nothing). Readers drawing at once may each build
  // one; the last stored is kept.
  virtual void build_internal_symbol();

  // The symbol as the GPU-side symbol it is, null for any other: the
  // graphics ask every symbol they build with, a cast would cost more.
  virtual Symbol_2D* as_symbol_2d() { return nullptr; }
  virtual const Symbol_2D* as_symbol_2d() const { return nullptr; }

  Symbol_type type() const { return type_; }
  const Cim_rasterizer::Color_RGBA& color() const { return color_; }
  // Stores a colour that differs from the current one and marks the symbol
  // dirty; an equal colour changes nothing.
  void set_color(const Cim_rasterizer::Color_RGBA& color);
  // The symbol's identity number, unique among the symbols made in the process.
  std::int32_t index() const { return index_; }
  bool is_dirty() const { return dirty_; }

  // The internal symbol, built on first use; never empty: a class that builds
  // nothing gets (and keeps until the next change) an empty CIM symbol.
  std::shared_ptr<Cim_rasterizer::Symbol> get_internal_symbol();
  // Whether an internal symbol is held now (none after a change).
  bool has_internal_symbol() const;

  // pixels ↔ points with the process-wide pixels per inch and points factor,
  // in single precision, multiplication first.
  static float pixels_to_device_points(float pixels);
  static float device_points_to_pixels(float points);
  // The settings read once, for code that converts several values per item:
  // the same bits as device_points_to_pixels without its two calls each.
  struct Points_to_pixels {
    float pixels_per_inch;
    float conversion_factor;
    float operator()(float points) const { return pixels_per_inch * points / conversion_factor; }
  };
  static Points_to_pixels points_to_pixels();

  // Advanced by one for every symbol made from a type.
  static std::atomic<std::int32_t> s_symbol_index;

 protected:
  Symbol() = default;
  // Copies every member, the internal symbol shared (Symbol_2D's copies
  // build their own).
  Symbol(const Symbol& other);

  // The cached glyph name, computed through get_unique_name_ (variant 0) when
  // still empty; renewed only by a set_dirty that clears it (the simple
  // marker's). A cache: the const builders fill it too.
  const std::string& unique_name_cached_() const;

  // Stores a newly built internal symbol in place of the one held, which is
  // released after the guard; what build_internal_symbol calls.
  void set_internal_symbol_(std::shared_ptr<Cim_rasterizer::Symbol> symbol);
  // The internal symbol held, else the one build_internal_symbol stores
  // (null when it builds none).
  std::shared_ptr<Cim_rasterizer::Symbol> built_internal_symbol_();

  Cim_rasterizer::Color_RGBA color_;
  Symbol_type type_ = Symbol_type::simple_marker_symbol;
  std::int32_t index_ = -1;
  double reference_scale_ = 0;
  bool scale_dependent_ = false;
  bool dirty_ = true;
  mutable std::string unique_name_;

 private:
  // Taken alone, for the pointer only: nothing is built or released under it.
  mutable Common::Mutex internal_symbol_mutex_;
  std::shared_ptr<Cim_rasterizer::Symbol> internal_symbol_ PELLTIDE_GUARDED_BY(internal_symbol_mutex_);
};

// The GPU-side symbol: made from a type and a colour, with a fresh index.
class Symbol_2D : public Symbol {
 public:
  ~Symbol_2D() override;

  Symbol_2D& operator=(const Symbol& other) override;
  virtual Symbol_2D& operator=(const Symbol_2D& other);

  Symbol_2D* as_symbol_2d() override { return this; }
  const Symbol_2D* as_symbol_2d() const override { return this; }

  // A graphic's GPU sequences, as the graphics layers call them. The symbol
  // makes what it draws with (glyphs, texture fonts) available to the
  // buffer's textures manager before it builds there, and says whether that
  // succeeded; it releases it again; it builds the graphic's sequences (null
  // when it draws nothing: the graphic keeps its previous ones), reading the
  // graphic's geometry and state; and it rebuilds in place the parts that
  // depend on the map scale. world_width is -1 without wrap-around; angle is
  // the renderer's rotation in degrees; markers turn and scale about origin.
  virtual bool register_symbol(const std::shared_ptr<Graphic_buffer>& buffer) = 0;
  virtual bool unregister_symbol(const std::shared_ptr<Graphic_buffer>& buffer) = 0;
  virtual std::shared_ptr<Multi_sequence> create_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                                           double world_width, double units_per_pixel, float angle,
                                                           const Geometry::Point_2D& origin,
                                                           const std::shared_ptr<Graphic>& graphic) const = 0;
  virtual void refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                                 std::shared_ptr<Multi_sequence> current, double world_width,
                                                 double units_per_pixel, float angle,
                                                 const Geometry::Point_2D& origin,
                                                 const std::shared_ptr<Graphic>& graphic) const = 0;
  // Whether register_symbol and create_sequences may run on several threads
  // at once for different graphics of one buffer: they change nothing in the
  // symbol and use only what guards itself (the textures manager, the
  // pipeline's default outlines, the buffer's changes). A class says so.
  virtual bool builds_concurrently() const { return false; }

  // Appends the internal symbol (built on demand; nothing when the class
  // builds none), with the angle as an override of the whole symbol's
  // rotation in [0, 360) unless it is exactly 0.
  virtual void push_symbols(Symbol_overrides& out, float angle);

  // Legend swatches: a width × height bitmap on the background colour with
  // the symbol drawn on geometry, its drawn extent centred for points; and
  // the same on a geometry made for a type (a point at the centre, a
  // rectangle 1 pixel inside the bitmap, a diagonal line), inset by the
  // symbol's reach beyond its geometry. dpi not above 0 is the process-wide
  // pixels per inch. The caller owns the bitmap.
  virtual std::shared_ptr<SkBitmap> get_legend_swatch(const std::shared_ptr<Geometry::Geometry>& geometry, int width,
                                                      int height, const Cim_rasterizer::Color_RGBA& background,
                                                      float dpi);
  virtual std::shared_ptr<SkBitmap> get_legend_swatch(Geometry::Geometry::Geometry_type type, int width, int height,
                                                      const Cim_rasterizer::Color_RGBA& background, float dpi);

  // The factories: an empty symbol of a kind with its class defaults; the
  // symbol a JSON object's "type" names, read by its class (the parser then
  // stands at the object's end); the same from text. Empty for a kind the
  // factory does not make, for JSON that is no object, has no usable "type"
  // or names no known class.
  static std::shared_ptr<Symbol> create(Symbol_type type);
  static std::shared_ptr<Symbol> create(Common::JSON_parser& parser);
  static std::shared_ptr<Symbol> create(const std::string& json);

 protected:
  Symbol_2D(Symbol_type type, const Cim_rasterizer::Color_RGBA& color);
  // A copy keeps the index of its source, builds its own internal symbol and
  // glyph name.
  Symbol_2D(const Symbol_2D& other);

  // An angle in degrees folded into [0, 360) for finite input; NaN stays NaN.
  static double normalized_angle_(double a);

  // The general assignment of a family T: T's own from a source of class T,
  // else the root assignment.
  template <typename T>
  T& assign_as_(const Symbol& other) {
    auto& self = static_cast<T&>(*this);
    if (const auto* same = dynamic_cast<const T*>(&other)) return self.T::operator=(*same);
    Symbol_2D::operator=(other);
    return self;
  }
};

// The symbol classes' shared JSON and builder helpers.
namespace Symbol_JSON {

// Symbols write their display numbers with three significant digits.
constexpr int k_display_precision = 3;

// Advances a parser without a current token once; throws "Invalid JSON.
// Current token is not a start object" unless it then stands at an object.
void begin_object(Common::JSON_parser& parser, const char* where);

// Whether a token is a number (double, 32-bit or 64-bit integer); members
// that want a number skip any other value whole.
bool is_number(std::int32_t token);

// Reads the [red, green, blue, alpha] array at the parser's position (each
// truncated to its low 8 bits) and leaves the parser at the array's end;
// an array ending early keeps 0 for the missing colour channels and an
// opaque alpha; fallback when the array does not begin with an integer.
// Every colour member of the symbol and renderer JSON reads through here.
Cim_rasterizer::Color_RGBA read_color(Common::JSON_parser& parser, const Cim_rasterizer::Color_RGBA& fallback);
// Writes the member "color" as [red, green, blue, alpha].
void write_color(Common::JSON_writer& writer, const Cim_rasterizer::Color_RGBA& color);

// The style value whose token (tokens[value], value < count) the string at
// the parser's position is, compared exactly; throws the message (code 0,
// where) for any other string or value.
int read_style(Common::JSON_parser& parser, const char* const* tokens, int count, const char* message,
               const char* where);
// Starts the symbol's object with "type" and "style" (the style's token);
// throws "Invalid JSON. style unknown" (code 0, where) for a style outside
// the tokens.
void begin_symbol(Common::JSON_writer& writer, const char* type, const char* const* tokens, int count, int style,
                  const char* where);

}  // namespace Symbol_JSON

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
