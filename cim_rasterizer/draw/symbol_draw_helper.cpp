/*
 * Runs the drawing of a symbol from the entry point down to single layers, and keeps the frames,
 * scales and caches that the fill, stroke, marker, text and group code works with. The draw with
 * overrides changes the symbol, calls the plain draw and puts the symbol back. The plain draw
 * either places one ready image or prepares the symbol, pushes units, scale and a context, and
 * sends each geometry through draw_layers_, which runs the layer effects and dispatches by layer
 * kind. A nested draw finds a context already on the stack and therefore reuses the outer units
 * and scale. Pushes and pops must pair up; when a draw throws, the mark taken at entry brings the
 * stacks back.
 */
#include "cim_rasterizer/draw/symbol_draw_helper.h"

#include <cmath>
#include <mutex>

#include "cim_rasterizer/carto/line_placement_operators.h"
#include "cim_rasterizer/carto/operator_dash.h"
#include "cim_rasterizer/draw/draw_support.h"
#include "cim_rasterizer/draw/env_draw_helper.h"
#include "cim_rasterizer/effects/marker_placement.h"
#include "cim_rasterizer/model/fill_layer.h"
#include "cim_rasterizer/model/group_layer.h"
#include "cim_rasterizer/model/marker.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/overrides.h"
#include "cim_rasterizer/model/pattern.h"
#include "cim_rasterizer/model/stroke.h"
#include "cim_rasterizer/model/stroke_layer.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/model/text_layer.h"
#include "cim_rasterizer/properties/property.h"
#include "geometry/model/geometry.h"
#include "geometry/model/geometry_cursor.h"
#include "geometry/model/multi_path.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

namespace {

// Serialises the first-draw preparation of symbols (see draw). Re-entrant:
// measuring a marker's box may draw its graphic through another helper.
std::recursive_mutex symbol_draw_helper_first_draw_mutex_;

// Every program that links the traversal measures symbols with it: the model
// below cannot name the envelope draw helper, so the helper is installed here
// during static initialisation.
[[maybe_unused]] const bool g_graphic_envelope_measure_installed =
    (Env_draw_helper::install_graphic_envelope_measure(), true);

}  // namespace

Symbol_draw_helper::Symbol_draw_helper() = default;

Symbol_draw_helper::~Symbol_draw_helper() = default;

// The setters only raise the dirty flag; the matrix is rebuilt at the next get_dev_transfo_, so
// several changes in a row cost one rebuild.
void Symbol_draw_helper::set_device_scale(double x, double y) {
  device_scale_x_ = x;
  device_scale_y_ = y;
  device_transformation_dirty_ = true;
}

void Symbol_draw_helper::set_device_rotation(double rotation) {
  device_rotation_ = rotation;
  device_transformation_dirty_ = true;
}

void Symbol_draw_helper::set_device_anchor(double x, double y) {
  device_anchor_x_ = x;
  device_anchor_y_ = y;
  device_transformation_dirty_ = true;
}

// The anchor is added after the rotation, so it is a fixed device position that neither scale nor
// rotation moves. With scale (2, -2), no rotation and anchor (100, 50), the point (3, 4) maps to
// (106, 42). The returned reference is to the cached member, whose value changes with the next
// rebuild.
const Geometry::Transformation_2D& Symbol_draw_helper::get_dev_transfo_() {
  if (device_transformation_dirty_) {
    device_transformation_ = Geometry::Transformation_2D(device_scale_x_, 0, 0, 0, device_scale_y_, 0);
    device_transformation_.rotate(device_rotation_);
    device_transformation_.xd += device_anchor_x_;
    device_transformation_.yd += device_anchor_y_;
    device_transformation_dirty_ = false;
  }
  return device_transformation_;
}

// Works on a copy of the stack's top, so the frame stays as it is for the drawing that follows.
Geometry::Transformation_2D Symbol_draw_helper::to_world_transfo() const {
  Geometry::Transformation_2D result = transformations_.empty() ? Geometry::Transformation_2D() : transformations_.back();
  result.multiply(marker_anchor_transformation_);
  return result;
}

// Converts geometry units to points before the device matrix applies. With 10 units per point, a
// world anchor at x = 500 and an identity frame, xx becomes 0.1 and xd becomes -50, so x = 520
// gives 2 points from the anchor.
Geometry::Transformation_2D Symbol_draw_helper::to_dev_transfo() {
  Geometry::Transformation_2D result = to_world_transfo();
  const double g = geom_units_per_point_;
  result.xx /= g;
  result.xy /= g;
  result.yx /= g;
  result.yy /= g;
  result.xd = (result.xd - world_anchor_.x) / g;
  result.yd = (result.yd - world_anchor_.y) / g;
  result.multiply(get_dev_transfo_());
  return result;
}

void Symbol_draw_helper::push_transfo_(const Geometry::Transformation_2D& transformation) {
  push_composed_(transformations_, transformation);
}

// Needs a matching push_transfo_ before it, since pop_back on an empty vector is undefined.
void Symbol_draw_helper::pop_transfo_() { transformations_.pop_back(); }

void Symbol_draw_helper::push_internal_transfo_(const Geometry::Transformation_2D& transformation) {
  push_composed_(internal_transformations_, transformation);
}

void Symbol_draw_helper::pop_internal_transfo_() { internal_transformations_.pop_back(); }

// Leaves the argument unchanged when no enclosing group layer has pushed a placement.
void Symbol_draw_helper::multiply_with_internal_transfo_(Geometry::Transformation_2D& transformation) const {
  if (!internal_transformations_.empty())
    transformation.multiply(internal_transformations_.back());
}

// The count rises only after push_clip_path has returned, so a push that throws is not counted and
// restore_ does not try to close it.
void Symbol_draw_helper::push_clip_(const Geometry::Multi_path& path) {
  push_clip_path(path);
  ++open_clips_;
}

// The count falls before the pop, so a pop that throws is not tried a second time by restore_.
void Symbol_draw_helper::pop_clip_() {
  --open_clips_;
  pop_clip_path();
}

// The envelope starts empty, which query_symbol_env_ reads as "not computed yet".
void Symbol_draw_helper::push_graphic_(const std::shared_ptr<Symbol>& symbol,
                                       const std::shared_ptr<Geometry::Geometry>& geometry) {
  contexts_.push_back(Context{symbol, geometry, Geometry::Envelope_2D()});
}

void Symbol_draw_helper::pop_graphic_() { contexts_.pop_back(); }

// Outside a draw the stack is empty and one unit per point is assumed.
double Symbol_draw_helper::units_() const { return units_stack_.empty() ? 1.0 : units_stack_.back(); }

double Symbol_draw_helper::scale_or_one_() const { return scale_stack_.empty() ? 1.0 : scale_stack_.back(); }

// Sizes are enough for the stacks, because a draw only adds above the entries it found. The marker
// anchor transformation is overwritten in place, so its value is copied.
Symbol_draw_helper::State_mark_ Symbol_draw_helper::mark_() const {
  return State_mark_{transformations_.size(),
                     units_stack_.size(),
                     scale_stack_.size(),
                     contexts_.size(),
                     alignment_offsets_.size(),
                     internal_transformations_.size(),
                     marker_graphics_depth_,
                     open_clips_,
                     marker_anchor_transformation_};
}

// Cuts each stack back to its marked size, dropping what the failed draw had pushed. The followed
// placement is not part of the mark; draw_layers_ puts that back through a destructor.
void Symbol_draw_helper::restore_(const State_mark_& mark) {
  transformations_.resize(mark.transformations);
  units_stack_.resize(mark.units);
  scale_stack_.resize(mark.scales);
  contexts_.resize(mark.contexts);
  alignment_offsets_.resize(mark.alignment_offsets);
  internal_transformations_.resize(mark.internal_transformations);
  marker_graphics_depth_ = mark.marker_graphics_depth;
  marker_anchor_transformation_ = mark.marker_anchor_transformation;
  // The clips the failed draw left open are closed so the implementation's
  // clip stack matches ours again; a failing pop must not hide the first
  // exception.
  while (open_clips_ > mark.open_clips) {
    --open_clips_;
    try {
      pop_clip_path();
    } catch (...) {
    }
  }
}

// The graphic rotation is cleared first, so one left by an earlier draw with overrides does not
// leak into this one, even when the overrides pointer is empty.
void Symbol_draw_helper::draw(const std::shared_ptr<Symbol>& symbol,
                              const std::shared_ptr<Geometry::Geometry>& geometry,
                              const std::shared_ptr<Overrides>& overrides) {
  graphic_rotation_ = 0.0;
  if (!overrides) {
    draw(symbol, geometry);
    return;
  }
  // Must run before the overrides are applied: installing them changes the rotations, and the
  // markers' own values could no longer be read.
  const std::vector<std::pair<std::shared_ptr<Marker>, double>> rotated = rotated_markers_(*overrides);
  const std::shared_ptr<Overrides> undo = std::make_shared<Overrides>();
  // Writes the symbol's own values back: the undo list puts back texts and
  // markers, the installed markers get their own rotations again.
  auto restore = [&]() {
    // The undo records are applied without an undo list of their own, since nothing has to be
    // reversed after this.
    apply_overrides_(symbol, undo, nullptr);
    // Walking backwards writes the earliest entry last, so if a marker is listed twice its first
    // recorded rotation is the one that stays.
    for (auto it = rotated.rbegin(); it != rotated.rend(); ++it)
      it->first->set_rotation(it->second);
  };
  try {
    // Applying happens inside the try, so a throw halfway through still runs restore with the undo
    // records gathered so far.
    apply_overrides_(symbol, overrides, undo);
    for (const Overrides::Override& record : overrides->get_overrides()) {
      // The first matching record ends the search even when its value is not a double; the
      // rotation then stays 0 and later matches are not looked at.
      if (record.identifier.empty() && record.property_code == 2) {
        if (const auto* value = dynamic_cast<const Property_val<double>*>(record.value.get()))
          graphic_rotation_ = value->get();
        break;
      }
    }
    draw(symbol, geometry);
  } catch (...) {
    restore();
    // Rethrows the original exception once the symbol has its own values back.
    throw;
  }
  restore();
}

// Serves top-level and nested draws alike; an empty context stack is what tells them apart
// throughout.
void Symbol_draw_helper::draw(const std::shared_ptr<Symbol>& symbol,
                              const std::shared_ptr<Geometry::Geometry>& geometry) {
  if (!symbol || !geometry)
    return;
  // Shortcut for point symbols: one image instead of the traversal. It is off while rasterizing,
  // where the helper is itself producing such an image, and for a reference scale ratio other than
  // 1, as the image is cached by symbol address alone. Nothing has been pushed yet, so returning
  // from here needs no clean-up.
  if (!rasterizing_ && ref_scale_ratio_ == 1.0 && geometry->get_geometry_type() == Geometry::Geometry::point &&
      can_rasterize_symbol_(*symbol)) {
    Geometry::Point_2D point;
    if (point_of_(*geometry, point)) {
      const std::shared_ptr<Image> image = get_symbol_image(symbol);
      // Without an image, as with the default rasterize_symbol, control falls through to the full
      // traversal.
      if (image) {
        // The graphic rotation is in degrees and the device rotation in radians, so only the first
        // is converted: 90 degrees with a device rotation of pi/2 gives an angle of pi.
        draw_image(image, Placement{point, 1.0, graphic_rotation_ * k_radians_per_degree + device_rotation_,
                                    Geometry::Point_2D(0, 0)});
        return;
      }
    }
  }
  // Taken before the first push. Each nested draw takes its own mark, so an exception passing
  // through several levels unwinds them one by one.
  const State_mark_ mark = mark_();
  try {
    if (!symbol->get_draw_prepared()) {
      // A symbol's first draw fills its caches and resolves its layers'
      // alignments in place; helpers on several threads (the canvas
      // workers) draw one symbol at once, so that step is serialised. Once
      // a top-level draw has done both, later draws pass the lock by.
      std::lock_guard<std::recursive_mutex> first_draw(symbol_draw_helper_first_draw_mutex_);
      // Only a top-level draw asks for optimized layers, because draw_layers_ uses them only at
      // depth 1. The calls are made for the caches they fill; their results are dropped.
      if (contexts_.empty()) {
        unsigned position = 0;
        for (const std::shared_ptr<Symbol_layer>& layer : symbol->layers()) {
          if (layer)
            static_cast<void>(layer->get_optimized_layer(position));
          // Empty layers are counted too, so the positions agree with the indexes that
          // draw_layers_ passes later.
          ++position;
        }
      }
      resolve_alignments_(symbol);
      // A nested draw leaves the flag alone, because it has skipped the optimized layers. The flag
      // is not tested again under the lock, so a thread that waited repeats the preparation, which
      // must therefore tolerate being run twice.
      if (contexts_.empty())
        symbol->set_draw_prepared(true);
    }
    // With 10 geometry units per point, ratio 2, device scale 1.5 and an empty scale stack, this
    // pushes 20 units per point and a scale of 3, so a width of 2 points becomes 6 device units.
    if (contexts_.empty()) {
      const double s = scale_or_one_();
      units_stack_.push_back(geom_units_per_point_ * ref_scale_ratio_);
      scale_stack_.push_back(s * ref_scale_ratio_ * device_scale_x_);
    }
    // Comes after the top-level test above and before the layers are drawn, so that depth_() is 1
    // for the outermost symbol.
    push_graphic_(symbol, geometry);
    // No cursor means the symbol has no effect to run and the geometry is drawn as given; a cursor
    // that yields nothing draws nothing.
    if (const std::shared_ptr<Geometry::Geometry_cursor> cursor = symbol->execute_effects(geometry, units_())) {
      while (const std::shared_ptr<Geometry::Geometry> result = cursor->next())
        draw_layers_(symbol, result);
    } else {
      draw_layers_(symbol, geometry);
    }
    pop_graphic_();
    // The stack is empty again exactly when it was empty on entry, so this matches the two pushes
    // above.
    if (contexts_.empty()) {
      units_stack_.pop_back();
      scale_stack_.pop_back();
    }
  } catch (...) {
    restore_(mark);
    throw;
  }
}

void Symbol_draw_helper::draw_layers_(const std::shared_ptr<Symbol>& symbol,
                                      const std::shared_ptr<Geometry::Geometry>& geometry) {
  if (!symbol || !geometry)
    return;
  // A nested draw (a marker's own graphics) leaves the outer draw's
  // followed placement as it was.
  struct Outer_placement {
    Followed_placement_& slot;
    Followed_placement_ outer;
    // Runs on every way out, including an exception, which is why restore_ need not handle the
    // slot.
    ~Outer_placement() { slot = std::move(outer); }
  } outer_placement{followed_placement_, std::move(followed_placement_)};
  // Moving from the slot empties the cursor but leaves the two raw pointers set, so the whole slot
  // is reset.
  followed_placement_ = Followed_placement_();
  const Shared_list<Symbol_layer>& layers = symbol->layers();
  unsigned position = 0;
  for (const std::shared_ptr<Symbol_layer>& original : layers) {
    // Advances before the test for an empty layer, keeping the same numbering as the preparation
    // in draw.
    const unsigned index = position++;
    if (!original)
      continue;
    std::shared_ptr<Symbol_layer> layer = original;
    if (depth_() == 1) {
      // The optimized layer replaces the original only if the renderer supports textures of that
      // kind and the layer really carries one, a stroke marker or a texture pattern. Otherwise the
      // original is drawn.
      if (std::shared_ptr<Symbol_layer> optimized = original->get_optimized_layer(index)) {
        const Symbol_layer_type type = optimized->get_symbol_layer_type();
        if (type == Symbol_layer_type::stroke && supports_stroke_textures()) {
          const std::shared_ptr<Stroke>& stroke = static_cast<const Stroke_layer&>(*optimized).get_stroke();
          if (stroke && stroke->get_marker())
            layer = optimized;
        } else if (type == Symbol_layer_type::fill && supports_fill_textures()) {
          const std::shared_ptr<Pattern>& pattern = static_cast<const Fill_layer&>(*optimized).get_pattern();
          if (pattern && pattern->get_pattern_type() == Pattern_type::texture)
            layer = optimized;
        }
      }
    }
    if (const std::shared_ptr<Geometry::Geometry_cursor> cursor = layer->execute_effects(geometry, units_())) {
      // The follower must be attached before the first dash is pulled, since it learns the line
      // from that same walk.
      Operator_dash_cursor* const followed = layer->get_symbol_layer_type() == Symbol_layer_type::stroke
                                                 ? follow_dash_walk_(layers, index, geometry, *cursor)
                                                 : nullptr;
      draw_layer_each_(layer, [&cursor] { return cursor->next(); });
      // The listener is a raw pointer into the placement held in followed_placement_, which the
      // marker layer may take and release, so it is detached as soon as the dashes are done.
      if (followed)
        followed->set_window_listener(nullptr);
    } else {
      draw_layer_(layer, geometry);
    }
  }
}

// Either every condition holds and the placement is attached, or nothing changes and the marker
// layer runs its own placement later.
Operator_dash_cursor* Symbol_draw_helper::follow_dash_walk_(const Shared_list<Symbol_layer>& layers, unsigned index,
                                                            const std::shared_ptr<Geometry::Geometry>& geometry,
                                                            Geometry::Geometry_cursor& cursor) {
  auto* const dashes = dynamic_cast<Operator_dash_cursor*>(&cursor);
  // The slot holds one placement, so a second dashed stroke gets no follower while one is still
  // waiting.
  if (!dashes || followed_placement_.cursor)
    return nullptr;
  // Both accepted types are multi-paths, which the static cast further down relies on.
  const int type = geometry->get_geometry_type();
  if (type != Geometry::Geometry::polyline && type != Geometry::Geometry::polygon)
    return nullptr;
  // The first marker layer after the stroke decides alone. For a dashed stroke, a fill, marker A
  // and marker B, the fill is skipped and A is examined; if A has an effect the result is empty,
  // even if B would qualify.
  for (auto it = layers.begin() + index + 1; it != layers.end(); ++it) {
    const std::shared_ptr<Symbol_layer>& later = *it;
    if (!later || later->get_symbol_layer_type() != Symbol_layer_type::marker)
      continue;
    // Only the next marker layer, drawn on the geometry itself.
    const auto& markers = static_cast<const Marker_layer&>(*later);
    const std::shared_ptr<Marker_placement>& placement = markers.get_marker_placement();
    if (later->get_effect_count() != 0 || !markers.get_marker() || markers.get_text_placement() || !placement ||
        placement->get_type() != k_along_line_placement)
      return nullptr;
    std::shared_ptr<Transformation_cursor> placed = placement->execute(geometry, units_());
    auto* const along = dynamic_cast<Operator_along_line_cursor*>(placed.get());
    // A placement of another kind, or one that declines to follow, is dropped here before any
    // listener is set.
    if (!along || !along->follow(std::static_pointer_cast<Geometry::Multi_path>(geometry)))
      return nullptr;
    dashes->set_window_listener(along);
    // Layer and geometry addresses are stored to identify whom the placement belongs to; only the
    // cursor is owned.
    followed_placement_ = Followed_placement_{later.get(), geometry.get(), std::move(placed)};
    return dashes;
  }
  return nullptr;
}

// Pulls geometries one at a time and draws each before asking for the next. An empty layer returns
// without pulling any.
template <class Next>
void Symbol_draw_helper::draw_layer_each_(const std::shared_ptr<Symbol_layer>& layer, Next next) {
  if (!layer)
    return;
  // Each geometry in turn, with the layer cast to its kind once for all.
  auto each = [&next](const auto& typed, auto draw) {
    while (const std::shared_ptr<Geometry::Geometry> geometry = next())
      draw(typed, geometry);
  };
  switch (layer->get_symbol_layer_type()) {
    case Symbol_layer_type::fill:
      each(std::static_pointer_cast<Fill_layer>(layer),
           [this](const auto& l, const auto& g) { draw_fill_layer_(l, g); });
      break;
    case Symbol_layer_type::stroke: {
      // Worked out once before the first geometry, so a line cut into 500 dashes still resolves
      // colour, width and marker a single time.
      const Stroke_look_ look = stroke_look_(static_cast<const Stroke_layer&>(*layer));
      each(look, [this](const Stroke_look_& l, const auto& g) { draw_stroke_layer_(l, g); });
      break;
    }
    case Symbol_layer_type::marker:
      each(std::static_pointer_cast<Marker_layer>(layer),
           [this](const auto& l, const auto& g) { draw_marker_layer_(l, g); });
      break;
    case Symbol_layer_type::text:
      each(std::static_pointer_cast<Text_layer>(layer),
           [this](const auto& l, const auto& g) { draw_text_layer_(l, g); });
      break;
    case Symbol_layer_type::group:
      each(std::static_pointer_cast<Group_layer>(layer),
           [this](const auto& l, const auto& g) { draw_group_layer_(l, g); });
      break;
  }
}

void Symbol_draw_helper::draw_layer_(const std::shared_ptr<Symbol_layer>& layer,
                                     const std::shared_ptr<Geometry::Geometry>& geometry) {
  // The one geometry, then none.
  const Geometry::Geometry* given = geometry.get();
  // The raw pointer doubles as a "not yet given" flag: the first call clears it and returns the
  // geometry, the second returns none. An empty geometry ends the loop at once.
  draw_layer_each_(layer, [&geometry, &given]() -> std::shared_ptr<Geometry::Geometry> {
    if (!given)
      return nullptr;
    given = nullptr;
    return geometry;
  });
}

// True only if each layer present is a marker layer without alignment; a marker plus a text layer
// gives false. A symbol without layers passes as well.
bool Symbol_draw_helper::can_rasterize_symbol_(const Symbol& symbol) const {
  for (const std::shared_ptr<Symbol_layer>& layer : symbol.layers()) {
    if (!layer)
      continue;
    if (layer->get_symbol_layer_type() != Symbol_layer_type::marker ||
        static_cast<const Marker_layer&>(*layer).get_alignment())
      return false;
  }
  return true;
}

namespace {

// The cache lookup behind both image getters: an empty result is not kept.
template <typename T, typename Rasterize>
std::shared_ptr<Image> cached_image_(std::unordered_map<const void*, std::shared_ptr<Image>>& cache,
                                     const std::shared_ptr<T>& object, Rasterize rasterize) {
  // The key is the object's address, not its content, so later changes to the object do not
  // produce a new image.
  const auto found = cache.find(object.get());
  if (found != cache.end())
    return found->second;
  std::shared_ptr<Image> image = rasterize(object);
  if (image)
    cache.emplace(object.get(), image);
  return image;
}

}  // namespace

std::shared_ptr<Image> Symbol_draw_helper::get_marker_image(const std::shared_ptr<Marker>& marker) {
  return cached_image_(marker_images_, marker, [this](const std::shared_ptr<Marker>& m) { return rasterize_marker(m); });
}

std::shared_ptr<Image> Symbol_draw_helper::get_symbol_image(const std::shared_ptr<Symbol>& symbol) {
  return cached_image_(symbol_images_, symbol, [this](const std::shared_ptr<Symbol>& s) { return rasterize_symbol(s); });
}

// Describes the innermost symbol, in a form that depends on its geometry: whole marker boxes for
// points, only the extent across the line for polylines and polygons. Text and group layers add
// nothing.
Geometry::Envelope_2D Symbol_draw_helper::query_symbol_env_() {
  if (contexts_.empty())
    return Geometry::Envelope_2D();
  Context& context = contexts_.back();
  // An empty result looks the same as "not computed", so it is worked out again on each query.
  if (!context.symbol_envelope.is_empty() || !context.symbol || !context.geometry)
    return context.symbol_envelope;
  const int type = context.geometry->get_geometry_type();
  Geometry::Envelope_2D envelope;
  for (const std::shared_ptr<Symbol_layer>& layer : context.symbol->layers()) {
    if (!layer)
      continue;
    const Symbol_layer_type kind = layer->get_symbol_layer_type();
    if (type == Geometry::Geometry::point || type == Geometry::Geometry::multi_point) {
      if (kind == Symbol_layer_type::marker) {
        if (const std::shared_ptr<Marker>& marker = static_cast<const Marker_layer&>(*layer).get_marker())
          envelope.merge(marker->get_envelope());
      }
    } else if (type == Geometry::Geometry::polyline || type == Geometry::Geometry::polygon) {
      if (kind == Symbol_layer_type::stroke) {
        if (const std::shared_ptr<Stroke>& stroke = static_cast<const Stroke_layer&>(*layer).get_stroke()) {
          // The stroke lies centred on the line: a width of 4 gives a box from -2 to 2 in y and no
          // extent in x.
          const double half = stroke->get_width() / 2;
          envelope.merge(marker_box_(0, -half, 0, half));
        }
      } else if (kind == Symbol_layer_type::marker) {
        if (const std::shared_ptr<Marker>& marker = static_cast<const Marker_layer&>(*layer).get_marker()) {
          Geometry::Envelope_2D box = marker->get_envelope();
          box.scale(marker->get_resize_factor());
          // The extent along the line is collapsed to 0, because a marker may sit anywhere on it.
          // An empty box is left untouched so that it does not turn into a partly set one.
          if (!box.is_empty()) {
            box.xmin = 0;
            box.xmax = 0;
          }
          envelope.merge(box);
        }
      } else if (kind == Symbol_layer_type::fill) {
        // A fill contributes just the origin.
        envelope.merge(marker_box_(0, 0, 0, 0));
      }
    }
  }
  // Kept in the context, so it lasts until this graphic is popped.
  context.symbol_envelope = envelope;
  return envelope;
}

// Callable outside any draw, so it takes its own mark and unwinds whatever the virtual draw_marker
// pushed before throwing.
void Symbol_draw_helper::draw_marker(const std::shared_ptr<Marker>& marker) {
  const State_mark_ mark = mark_();
  try {
    draw_marker(marker, Geometry::Point_2D(0, 0), Geometry::Transformation_2D());
  } catch (...) {
    restore_(mark);
    throw;
  }
}

// Defaults of the primitives that have one.
void Symbol_draw_helper::push_clip_path(const Geometry::Multi_path&) {}

// Counterpart of push_clip_path: a renderer that overrides one needs to override the other, as the
// traversal calls them in pairs.
void Symbol_draw_helper::pop_clip_path() {}

// With false, draw_layers_ keeps the original fill layer in place of its optimized texture form.
bool Symbol_draw_helper::supports_fill_textures() { return false; }

bool Symbol_draw_helper::supports_stroke_textures() { return false; }

Geometry::Envelope_2D Symbol_draw_helper::get_text_box(const std::string&, const Font_info&, const Text_info&) {
  return Geometry::Envelope_2D();
}

// An empty image is not cached, so get_marker_image calls this again each time.
std::shared_ptr<Image> Symbol_draw_helper::rasterize_marker(const std::shared_ptr<Marker>&) { return nullptr; }

// Empty here means that draw falls back to the traversal for point symbols.
std::shared_ptr<Image> Symbol_draw_helper::rasterize_symbol(const std::shared_ptr<Symbol>&) { return nullptr; }

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
