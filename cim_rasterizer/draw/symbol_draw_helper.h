// Symbol_draw_helper: the traversal of one CIM symbol over one geometry, down
// to a few virtual drawing primitives that the renderers implement (fill,
// stroke, clip, text, image, textured fill and stroke). It walks the symbol's
// effects, its layers in order, each layer's effects, the marker and text
// placements and the graphics of vector markers. Paths reach the primitives
// in geometry units, widths in device units (pixels).
//
// A helper is made, configured and used by one thread for any number of
// draws; it holds no lock. Drawing writes into the symbol (overrides while
// one draw lasts, alignment results and caches once), so one symbol object is
// drawn by one helper at a time. A draw that throws leaves the helper's stacks
// and the symbol's overridden values as they were before it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cim_rasterizer/draw/image.h"
#include "cim_rasterizer/model/symbol_layer.h"
#include "cim_rasterizer/model/text_info.h"
#include "cim_rasterizer/properties/color_rgba.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "geometry/core/transformation_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
class Geometry_cursor;
class Multi_path;
}  // namespace Geometry

namespace Cim_rasterizer {

class Alignment;
class Fill_layer;
class Group_layer;
class Hatch_pattern;
class Marker;
class Marker_layer;
class Operator_dash_cursor;
class Overrides;
class Stroke_layer;
class Symbol;
class Text_layer;
class Transformation_cursor;
template <class T>
class Shared_list;

class Symbol_draw_helper {
 public:
  /// One symbol being drawn: the innermost is the last on the context stack.
  struct Context {
    std::shared_ptr<Symbol> symbol;
    std::shared_ptr<Geometry::Geometry> geometry;
    /// Empty when pushed; built on the first query that finds something.
    Geometry::Envelope_2D symbol_envelope;
  };

  /// Where a text or an image goes: position in the coordinates to_dev_transfo
  /// maps from; scale and angle (radians) of the placing transformation (for
  /// images the device rotation is added); offset, the placing translation,
  /// added to the position after scale and rotation.
  struct Placement {
    Geometry::Point_2D position;
    double scale = 1.0;
    double angle = 0.0;
    Geometry::Point_2D offset;
  };

  /// Device scale (1, −1), no rotation, anchors at the origin, one geometry
  /// unit per point, reference scale ratio 1, every stack and cache empty.
  Symbol_draw_helper();
  Symbol_draw_helper(const Symbol_draw_helper&) = delete;
  Symbol_draw_helper& operator=(const Symbol_draw_helper&) = delete;
  virtual ~Symbol_draw_helper();

  // Configuration: set before draw, may change between draws.
  void set_geom_units_per_point(double units) { geom_units_per_point_ = units; }
  void set_world_anchor(const Geometry::Point_2D& anchor) { world_anchor_ = anchor; }
  void set_ref_scale_ratio(double ratio) { ref_scale_ratio_ = ratio; }
  /// Device units per point; the renderers pass (f, −f) to flip the y axis.
  void set_device_scale(double x, double y);
  /// Radians.
  void set_device_rotation(double rotation);
  /// The device position of the world anchor.
  void set_device_anchor(double x, double y);

  double get_device_scale_x() const { return device_scale_x_; }
  double get_ref_scale_ratio() const { return ref_scale_ratio_; }
  /// Set on helpers that draw a marker or symbol into an image: turns the
  /// image fast paths off.
  bool is_rasterizing() const { return rasterizing_; }
  void set_rasterizing(bool rasterizing) { rasterizing_ = rasterizing; }
  /// Degrees; set by each draw with overrides, kept for later draws.
  double get_graphic_rotation() const { return graphic_rotation_; }

  /// From the current local frame to device units: the transformation stack's
  /// top, the marker anchor transformation, minus the world anchor, divided by
  /// the geometry units per point, then the device scale, rotation and anchor.
  Geometry::Transformation_2D to_dev_transfo();
  /// The transformation stack's top (identity when empty), then the marker
  /// anchor transformation.
  Geometry::Transformation_2D to_world_transfo() const;

  /// Draws symbol on geometry; nothing when either is empty. Exceptions of
  /// effects, placements, operators and primitives reach the caller.
  void draw(const std::shared_ptr<Symbol>& symbol, const std::shared_ptr<Geometry::Geometry>& geometry);
  /// Applies overrides to symbol (an empty pointer: none), draws, and writes
  /// the symbol's own values back, also when the draw throws. The first record
  /// with the empty identifier and code 2 sets the graphic rotation (degrees);
  /// without one it becomes 0.
  void draw(const std::shared_ptr<Symbol>& symbol, const std::shared_ptr<Geometry::Geometry>& geometry,
            const std::shared_ptr<Overrides>& overrides);
  /// The virtual draw_marker with the point (0, 0) and the identity.
  void draw_marker(const std::shared_ptr<Marker>& marker);

  /// rasterize_marker's image, kept by the marker's address from the first
  /// non-empty result on (an empty result is asked for again next time).
  std::shared_ptr<Image> get_marker_image(const std::shared_ptr<Marker>& marker);
  /// The same for point symbols and rasterize_symbol.
  std::shared_ptr<Image> get_symbol_image(const std::shared_ptr<Symbol>& symbol);

  // The drawing primitives. Paths are in geometry units.
  /// Fills path with color.
  virtual void draw_solid_fill(const Geometry::Multi_path& path, Color_RGBA color) = 0;
  /// Strokes path; width in device units at the top level (already multiplied
  /// by the current scale).
  virtual void draw_stroke(const Geometry::Multi_path& path, double width, Cap_type cap, Join_type join,
                           Color_RGBA color) = 0;
  /// Restricts later primitives to the polygon until the matching pop. The
  /// defaults do nothing.
  virtual void push_clip_path(const Geometry::Multi_path& path);
  virtual void pop_clip_path();
  /// Whether optimized texture fills and textured strokes are wanted; false.
  virtual bool supports_fill_textures();
  virtual bool supports_stroke_textures();
  /// Fills path with marker repeated; angle in degrees. The default ignores
  /// the angle and tiles the marker from the lower left corner of the path's
  /// device envelope, one marker envelope apart, inside a clip of the path.
  virtual void draw_textured_fill(const Geometry::Multi_path& path, const std::shared_ptr<Marker>& marker,
                                  double angle);
  /// Strokes path with marker. The default lays markers end to end along the
  /// path, turned with it.
  virtual void draw_textured_stroke(const Geometry::Multi_path& path, const std::shared_ptr<Marker>& marker);
  /// The box of the text in points around its anchor for the given
  /// alignments; the default is the empty box.
  virtual Geometry::Envelope_2D get_text_box(const std::string& text, const Font_info& font, const Text_info& info);
  virtual void draw_text(const std::string& text, const Font_info& font, const Text_info& info,
                         const Placement& placement) = 0;
  virtual void draw_image(const std::shared_ptr<Image>& image, const Placement& placement) = 0;
  /// Draws one marker: transformation maps the marker's own frame (points,
  /// placement point at the origin) to points relative to point, the
  /// placement point in the coordinates of the geometry being drawn. The
  /// default turns the marker into the other primitives.
  virtual void draw_marker(const std::shared_ptr<Marker>& marker, const Geometry::Point_2D& point,
                           const Geometry::Transformation_2D& transformation);
  /// An image of the marker or point symbol; empty (the default) when the
  /// implementation does not rasterize.
  virtual std::shared_ptr<Image> rasterize_marker(const std::shared_ptr<Marker>& marker);
  virtual std::shared_ptr<Image> rasterize_symbol(const std::shared_ptr<Symbol>& symbol);

 private:
  // The sizes of the stacks and the depths at the entry of a draw, restored
  // when the draw throws.
  struct State_mark_ {
    std::size_t transformations, units, scales, contexts, alignment_offsets, internal_transformations;
    int marker_graphics_depth, open_clips;
    Geometry::Transformation_2D marker_anchor_transformation;
  };
  State_mark_ mark_() const;
  void restore_(const State_mark_& mark);

  // Transformations and frames.
  const Geometry::Transformation_2D& get_dev_transfo_();
  void push_transfo_(const Geometry::Transformation_2D& transformation);
  void pop_transfo_();
  void push_internal_transfo_(const Geometry::Transformation_2D& transformation);
  void pop_internal_transfo_();
  void multiply_with_internal_transfo_(Geometry::Transformation_2D& transformation) const;
  // The traversal's own clips go through these, which count the open ones.
  void push_clip_(const Geometry::Multi_path& path);
  void pop_clip_();
  void push_graphic_(const std::shared_ptr<Symbol>& symbol, const std::shared_ptr<Geometry::Geometry>& geometry);
  void pop_graphic_();
  Geometry::Envelope_2D query_symbol_env_();
  double units_() const;
  double scale_or_one_() const;
  int depth_() const { return static_cast<int>(contexts_.size()); }

  // The traversal down to one layer.
  void draw_layers_(const std::shared_ptr<Symbol>& symbol, const std::shared_ptr<Geometry::Geometry>& geometry);
  // Before the dashes of layer `index` are pulled from `cursor`: when the
  // next marker layer of `layers` places along the line on the same
  // geometry, its placement follows the dash walk (one walk for both) and is
  // kept in followed_placement_ for draw_marker_layer_. Returns the dash
  // cursor it told of the follower, else empty.
  Operator_dash_cursor* follow_dash_walk_(const Shared_list<Symbol_layer>& layers, unsigned index,
                                          const std::shared_ptr<Geometry::Geometry>& geometry,
                                          Geometry::Geometry_cursor& cursor);
  void draw_layer_(const std::shared_ptr<Symbol_layer>& layer, const std::shared_ptr<Geometry::Geometry>& geometry);
  // draw_layer_ of every geometry next() gives until it gives none, with the
  // layer's kind looked up once (an effect gives a geometry per dash).
  template <class Next>
  void draw_layer_each_(const std::shared_ptr<Symbol_layer>& layer, Next next);
  bool can_rasterize_symbol_(const Symbol& symbol) const;

  // Stroke and fill layers (symbol_draw_helper_areas.cpp).
  // What a stroke layer draws every geometry with (the stroke's marker, or
  // its colour and width in device units), taken once for all the
  // geometries of the layer (a dash effect gives one per dash).
  struct Stroke_look_ {
    bool drawn = false;  // a stroke, with a marker or a visible colour and width
    std::shared_ptr<Marker> marker;
    Color_RGBA color;
    double width = 0.0;
    Cap_type cap = Cap_type::butt;
    Join_type join = Join_type::miter;
  };
  Stroke_look_ stroke_look_(const Stroke_layer& layer) const;
  void draw_stroke_layer_(const Stroke_look_& look, const std::shared_ptr<Geometry::Geometry>& geometry);
  void draw_fill_layer_(const std::shared_ptr<Fill_layer>& layer, const std::shared_ptr<Geometry::Geometry>& geometry);
  std::shared_ptr<Geometry::Multi_path> build_hatch_polyline_(const std::shared_ptr<Hatch_pattern>& pattern,
                                                              const Geometry::Multi_path* path);

  // Marker layers and markers (symbol_draw_helper_markers.cpp).
  void draw_marker_layer_(const std::shared_ptr<Marker_layer>& layer,
                          const std::shared_ptr<Geometry::Geometry>& geometry);
  void draw_vector_marker_(const Marker& marker, double rotation);
  void draw_character_marker_(const Marker& marker);
  void draw_picture_marker_(const Marker& marker, const Geometry::Point_2D& point,
                            const Geometry::Transformation_2D& transformation, double rotation);
  void draw_simple_marker_(const Marker& marker, double rotation);

  // Text and group layers (symbol_draw_helper_texts.cpp).
  void draw_text_layer_(const std::shared_ptr<Text_layer>& layer, const std::shared_ptr<Geometry::Geometry>& geometry);
  void draw_group_layer_(const std::shared_ptr<Group_layer>& layer,
                         const std::shared_ptr<Geometry::Geometry>& geometry);

  // Overrides and alignment (symbol_draw_helper_alignment.cpp).
  void apply_overrides_(const std::shared_ptr<Symbol>& symbol, const std::shared_ptr<Overrides>& overrides,
                        const std::shared_ptr<Overrides>& undo);
  void apply_overrides_(const std::shared_ptr<Symbol_layer>& layer, const std::shared_ptr<Overrides>& overrides,
                        const std::shared_ptr<Overrides>& undo);
  // The markers that code-3 records rotate when installed, with their own
  // rotations, for draw to put back.
  static std::vector<std::pair<std::shared_ptr<Marker>, double>> rotated_markers_(const Overrides& overrides);
  void resolve_alignments_(const std::shared_ptr<Symbol>& symbol);
  void resolve_alignment_(const Geometry::Envelope_2D& source, Geometry::Envelope_2D& target,
                          const std::shared_ptr<Alignment>& alignment);
  Geometry::Point_2D get_align_offset_(const std::shared_ptr<Alignment>& alignment) const;
  std::shared_ptr<Alignment> get_layer_alignment_(const std::shared_ptr<Symbol_layer>& layer) const;
  bool get_layer_box_(const std::shared_ptr<Symbol_layer>& layer, Geometry::Envelope_2D& box);
  void get_marker_layer_box_(const std::shared_ptr<Marker_layer>& layer, Geometry::Envelope_2D& box);
  void get_text_layer_box_(const std::shared_ptr<Text_layer>& layer, Geometry::Envelope_2D& box);
  void get_group_layer_box_(const std::shared_ptr<Group_layer>& layer, Geometry::Envelope_2D& box);

  // Configuration, set by the caller.
  bool rasterizing_ = false;
  double device_scale_x_ = 1.0;
  double device_scale_y_ = -1.0;
  double device_rotation_ = 0.0;
  double device_anchor_x_ = 0.0;
  double device_anchor_y_ = 0.0;
  double geom_units_per_point_ = 1.0;
  double ref_scale_ratio_ = 1.0;
  Geometry::Point_2D world_anchor_;

  // The points-to-device transformation, rebuilt when dirty.
  bool device_transformation_dirty_ = true;
  Geometry::Transformation_2D device_transformation_;

  // Traversal state: each draw leaves the stacks as it found them and the
  // marker anchor transformation at the identity (also when it throws).
  // Top of transformations_: the current marker-graphics frame, outward.
  std::vector<Geometry::Transformation_2D> transformations_;
  // Geometry units per point of the current frame.
  std::vector<double> units_stack_;
  // Points to device units for stroke widths and texts.
  std::vector<double> scale_stack_;
  // Maps the frame of a top-level marker into geometry units.
  Geometry::Transformation_2D marker_anchor_transformation_;
  std::vector<Context> contexts_;
  // Accumulated alignment offsets of enclosing group layers.
  std::vector<Geometry::Point_2D> alignment_offsets_;
  // Anchor of the enclosing group layer's text placement; never reset.
  Geometry::Point_2D placement_anchor_;
  // Placement transformations of enclosing group layers.
  std::vector<Geometry::Transformation_2D> internal_transformations_;
  // Degrees, from the last draw with overrides.
  double graphic_rotation_ = 0.0;
  // Vector markers whose graphics are being drawn.
  int marker_graphics_depth_ = 0;
  // Clips pushed by the traversal and not yet popped.
  int open_clips_ = 0;
  // A marker layer's placement that followed an earlier layer's walk of the
  // geometry in the current draw_layers_, for draw_marker_layer_ to take.
  struct Followed_placement_ {
    const Symbol_layer* layer = nullptr;
    const Geometry::Geometry* geometry = nullptr;
    std::shared_ptr<Transformation_cursor> cursor;
  };
  Followed_placement_ followed_placement_;

  // Keyed by object address (not kept alive); only grow.
  std::unordered_map<const void*, std::shared_ptr<Image>> marker_images_;
  std::unordered_map<const void*, std::shared_ptr<Image>> symbol_images_;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
