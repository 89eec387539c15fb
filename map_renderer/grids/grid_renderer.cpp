/*
 * Decides frame by frame whether a grid's lines and labels must be rebuilt, and draws them from
 * two graphic buffers, one for each kind. calculate compares the view with the extent, origin and
 * wrap state recorded for the buffers, turns the needed map area into geographic envelopes and
 * passes these to a hook that fills a Grid_sequences. draw moves that content into the buffers and
 * records what they now cover. The dirty flags carry the decision from calculate to draw, so
 * calculate has to run before the draw that takes its sequences. init must precede both, and style
 * or property changes work by emptying the recorded extents.
 */
#include "map_renderer/grids/grid_renderer.h"

#include <cmath>

#include "common/mutex.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/grids/grid_util.h"
#include "map_renderer/grids/projection_cache.h"
#include "map_renderer/grids/ups_grid.h"
#include "map_renderer/layers/layer_host.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/line_sequence.h"
#include "map_renderer/pipeline/sequence_draw_visitor.h"
#include "map_renderer/pipeline/text_sequence.h"
#include "map_renderer/pipeline/texture_font.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/settings/map_utilities.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {
// How often map_to_geographic_ moves a corner that does not project.
constexpr int c_grid_renderer_corner_tries = 100;

// Two unset (NaN) points count as equal; a plain comparison would report them as different each
// time and trigger needless updates.
bool grid_renderer_same_point(const Geometry::Point_2D& a, const Geometry::Point_2D& b) {
  if (a.is_NAN() || b.is_NAN()) return a.is_NAN() == b.is_NAN();
  return a.x == b.x && a.y == b.y;
}

Geometry::Envelope_2D grid_renderer_visible_bounds(const Display_properties& display) {
  Geometry::Point_2D ll;
  Geometry::Point_2D ur;
  display.query_north_aligned_visible_bounds(ll, ur);
  return Geometry::Envelope_2D(ll.x, ll.y, ur.x, ur.y);
}

double grid_renderer_clamp_lon(double x) {
  if (std::isnan(x)) return x;
  if (x < -Grid_util::c_max_lon_degrees) return -Grid_util::c_max_lon_degrees;
  if (x > Grid_util::c_max_lon_degrees) return Grid_util::c_max_lon_degrees;
  return x;
}
}  // namespace

// --- Style and buffers -------------------------------------------------------------

bool Grid_renderer::Style::lines_in_range(double scale) const {
  // A maximum of 0 switches the range test off, minimum included. Otherwise both ends count: a
  // range of 10000..100000 accepts 10000 and 100000.
  return lines_visible && (line_max_scale == 0 || (line_min_scale <= scale && scale <= line_max_scale));
}

bool Grid_renderer::Style::labels_in_range(double scale) const {
  return labels_visible && (label_max_scale == 0 || (label_min_scale <= scale && scale <= label_max_scale));
}

// Leaves dirty false although the content is outdated: the emptied extent no longer contains the
// view, and that makes the next calculate mark the buffer dirty. complete has to be reset too,
// since complete lines are not recomputed whatever their extent.
void Grid_renderer::Bounded_graphics_buffer::invalidate_() {
  extent.set_empty();
  origin = Geometry::Point_2D(0, 0);
  complete = false;
  wrap_around = false;
  dirty = false;
}

void Grid_renderer::Bounded_graphics_buffer::attach(const std::shared_ptr<Graphic_buffer>& graphic_buffer) {
  buffer = graphic_buffer;
  invalidate_();
}

std::shared_ptr<Graphic_buffer> Grid_renderer::Bounded_graphics_buffer::detach() { return std::move(buffer); }

// --- Grid_sequences ----------------------------------------------------------------

Grid_renderer::Grid_sequences::Grid_sequences(const std::shared_ptr<Vector_pipeline>& pipeline,
                                              const Geometry::Point_2D& origin, double width)
    : scratch_path(std::make_shared<Geometry::Polyline>()),
      vector_pipeline(pipeline),
      world_origin(origin),
      world_width(width) {}

void Grid_renderer::Grid_sequences::add_to_buffer(const Geometry::Multi_path& path, const Style& style) {
  if (!vector_pipeline || !vector_pipeline->textures_manager()) return;
  // Lines of equal style and width share one sequence. The key holds the style from bit 16 upwards
  // and the width below it: a style value of 3 with width 2 gives 3 * 65536 + 2 = 196610.
  const std::uint32_t key = (static_cast<std::uint32_t>(style.line_style) << 16) |
                            (static_cast<std::uint32_t>(style.line_width) & 0xFFFFu);
  const auto glyph = vector_pipeline->textures_manager()->get_line_glyph(style.line_style,
                                                                         static_cast<float>(style.line_width));
  if (!glyph) return;
  auto& sequence = line_sequences[key];
  if (!sequence) {
    sequence = Line_sequence::create(glyph->mosaic.lock(), world_origin, world_width,
                                     Sequence::Z_order(0, ++next_z_order, 0), style.line_color,
                                     Sequence::not_pickable, 1);
  }
  sequence->add_lines_without_connectors(glyph, path, style.line_color, 1.0);
  ++line_count;
  if (record) {
    for (int i = 0; i < path.get_point_count(); ++i) recorded_vertices.push_back(path.get_xy(i));
  }
}

void Grid_renderer::Grid_sequences::add_to_buffer(const Geometry::Point_2D& p, const Geometry::Point_2D& q,
                                                  const Style& style) {
  scratch_path->set_empty();
  scratch_path->start_path(p);
  scratch_path->line_to(q);
  add_to_buffer(*scratch_path, style);
}

void Grid_renderer::Grid_sequences::add_to_buffer(const Geometry::Point_2D* points, int n, const Style& style) {
  if (n < 2) return;
  scratch_path->set_empty();
  scratch_path->start_path(points[0]);
  for (int i = 1; i < n; ++i) scratch_path->line_to(points[i]);
  add_to_buffer(*scratch_path, style);
}

void Grid_renderer::Grid_sequences::add_to_buffer(const Geometry::Point_2D& at, const std::string& text,
                                                  Horizontal_alignment h, Vertical_alignment v, bool screen_aligned,
                                                  float angle, const Style& style) {
  if (!vector_pipeline || !vector_pipeline->textures_manager()) return;
  const auto& font = vector_pipeline->textures_manager()->default_font();
  if (!font) return;
  // One text sequence holds the labels of a Grid_sequences. Its orientation is fixed by the label
  // that creates it, so screen_aligned has no effect on later calls, while colour, alignment and
  // angle are passed for each label.
  if (!text_sequence) {
    text_sequence = Text_sequence::create(font, world_origin, world_width, Sequence::Z_order(0, ++next_z_order, 0),
                                          style.label_color, Sequence::not_pickable, 1);
    text_sequence->set_orientation(screen_aligned ? HAL::Orientation_mode::screen : HAL::Orientation_mode::map, 0);
  }
  text_sequence->add_single_line_text_string(font, at, Geometry::Point_2D(0, 0), text, style.label_color, h, v,
                                             angle);
  ++label_count;
  if (record) recorded_labels.emplace_back(at, text);
}

Geometry::Point_2D Grid_renderer::Grid_sequences::measure_label(const std::string& text, Horizontal_alignment h,
                                                                Vertical_alignment v) const {
  if (!vector_pipeline || !vector_pipeline->textures_manager()) return Geometry::Point_2D(0, 0);
  const auto& font = vector_pipeline->textures_manager()->default_font();
  if (!font) return Geometry::Point_2D(0, 0);
  const Geometry::Envelope_2D box = font->measure_single_line_text_box(text, h, v);
  if (box.is_empty()) return Geometry::Point_2D(0, 0);
  // Multiplied by the scale that draw later applies to the text sequence, so that sizes measured
  // while placing labels match the drawn text. calculate sets label_scale before the hooks run for
  // this reason.
  return Geometry::Point_2D((box.xmax - box.xmin) * label_scale, (box.ymax - box.ymin) * label_scale);
}

// --- Grid_renderer -----------------------------------------------------------------

Grid_renderer::Grid_renderer(const std::string& name, const Style& style) : name_(name), grid_style_(style) {
  // Labels are scaled relative to 96 pixels per inch: 192 gives 2. A density of 0 or less falls
  // back to 1, so labels do not shrink to nothing.
  const float ppi = pixels_per_inch();
  label_scale_ = ppi > 0 ? ppi / 96.0f : 1.0f;
}

Grid_renderer::~Grid_renderer() = default;

// A null map just drops the projection objects, after which calculate returns false. Otherwise the
// cache and the WGS84 reference are in place before get_xydomain_ runs, so it can rely on them.
// xy_domain_ is emptied first because an empty domain means no limit in map_to_geographic_.
void Grid_renderer::init(Layer_host* map, const std::shared_ptr<Projection_cache>& cache) {
  if (map == nullptr) {
    projection_cache_.reset();
    wgs84_reference_.reset();
    return;
  }
  projection_cache_ = cache;
  wgs84_reference_ = Geometry::Spatial_reference::create(Grid_util::c_wgs84_wkid);
  if (projection_cache_) projection_cache_->prepare_transformation(wgs84_reference_);
  line_graphic_buffer_ = Graphic_buffer::create(map->vector_pipeline(), HAL::Buffer_type::no_index,
                                                Graphic_buffer_update_mode::deferred);
  label_graphic_buffer_ = Graphic_buffer::create(map->vector_pipeline(), HAL::Buffer_type::no_index,
                                                 Graphic_buffer_update_mode::deferred);
  line_buffer_.attach(line_graphic_buffer_);
  label_buffer_.attach(label_graphic_buffer_);
  xy_domain_.set_empty();
  get_xydomain_(xy_domain_);
}

void Grid_renderer::uninitialize(Layer_host* map) {
  for (auto* pair : {&line_buffer_, &label_buffer_}) {
    std::shared_ptr<Graphic_buffer> buffer = pair->detach();
    if (buffer && map != nullptr) map->queue_for_release(buffer);
  }
  line_graphic_buffer_.reset();
  label_graphic_buffer_.reset();
}

// The buffer objects survive and draw can set them up again. Their contents are gone, so the
// recorded extents must be emptied as well, or calculate would take the old view as still covered.
void Grid_renderer::release_hardware_resources() {
  if (!hardware_ready_) return;
  for (const auto& buffer : {line_graphic_buffer_, label_graphic_buffer_}) {
    if (!buffer) continue;
    buffer->clear_buffer();
    buffer->release_renderer_resources();
  }
  line_buffer_.invalidate_();
  label_buffer_.invalidate_();
  hardware_ready_ = false;
}

Grid_renderer::Style Grid_renderer::style() const { return grid_style_; }

void Grid_renderer::set_style(const Style& style) {
  grid_style_ = style;
  ++style_version_;
  invalidate_(true, true);
}

// out keeps its value when the tag is missing or the conversion throws a std::exception.
// apply_properties relies on this: it ignores the results and passes its members directly, so a
// map holding one of its tags changes one setting.
bool grid_property_as_int(const Grid_property_map& properties, Grid_property_tag tag, int& out) {
  const auto it = properties.find(tag);
  if (it == properties.end()) return false;
  try {
    out = it->second.value_as_number<int>();
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool grid_property_as_float(const Grid_property_map& properties, Grid_property_tag tag, float& out) {
  const auto it = properties.find(tag);
  if (it == properties.end()) return false;
  try {
    out = static_cast<float>(it->second.value_as_number<double>());
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void Grid_renderer::apply_properties(const Grid_property_map& properties) {
  grid_property_as_int(properties, grid_property_update_flags, update_flags_);
  grid_property_as_float(properties, grid_property_label_scale, label_scale_);
  invalidate_(true, true);
}

void Grid_renderer::invalidate_(bool lines, bool labels) {
  if (lines) line_buffer_.invalidate_();
  if (labels) label_buffer_.invalidate_();
}

int Grid_renderer::pole_type_() {
  if (pole_type_value_ == 0) {
    pole_type_value_ = projection_cache_ ? UPS_grid::pole_type_from_sr(projection_cache_->spatial_reference())
                                         : UPS_grid::c_pole_none;
  }
  return pole_type_value_;
}

bool Grid_renderer::calculate(const std::shared_ptr<Display_properties>& display, Grid_sequences* sequences) {
  if (!line_graphic_buffer_ || !label_graphic_buffer_ || !display || !sequences || !projection_cache_) return false;
  for (const auto& buffer : {line_graphic_buffer_, label_graphic_buffer_}) {
    if (buffer->world_origin().is_NAN()) buffer->set_world_origin(display->world_origin());
  }
  const bool animating = display->animation_count() > 0;
  if (animating && !(update_flags_ & c_update_recalculate_while_animating)) return false;
  sequences->label_scale = label_scale_;

  Geometry::Envelope_2D V = grid_renderer_visible_bounds(*display);
  Geometry::Envelope_2D W = V;
  Geometry::Envelope_2D E;
  const bool wrap = display->wrap_around();
  bool crosses = false;
  if (wrap) {
    const auto& sr = projection_cache_->spatial_reference();
    if (sr) E = sr->get_pannable_extent();
    const double width = E.is_empty() ? 0 : E.xmax - E.xmin;
    if (width > 0 && !W.is_empty()) {
      // Shifts the view by whole world widths until its left edge lies in [-width/2, width/2),
      // taking the world as centred on x = 0. With a width of 360 and a view of 500..560,
      // floor(680 / 360) = 1, the shift is -360 and W becomes 140..200.
      const double shift = -std::floor((W.xmin + width / 2) / width) * width;
      W.xmin += shift;
      W.xmax += shift;
    }
    // A view at least one world wide needs the whole world once, and W = E then rules out a
    // crossing. In the example of 140..200, the right edge exceeds E.xmax = 180, so that view does
    // cross.
    if (width > 0 && W.xmax - W.xmin >= width) W = E;
    crosses = !E.is_empty() && W.xmax > E.xmax;
  } else {
    W.intersect(display->maximum_extent());
  }

  const double scale = display->scale();
  const bool lines_range = grid_style_.lines_in_range(scale);
  const bool labels_range = grid_style_.labels_in_range(scale);
  // lines_shown_ and labels_shown_ hold what the last draw used, so entering or leaving the scale
  // range, or the end of an animation that hid the content, triggers an update.
  if (lines_range != lines_shown_) line_buffer_.dirty = true;
  if (labels_range != labels_shown_) label_buffer_.dirty = true;
  const Geometry::Point_2D& origin = display->world_origin();
  // The test uses V, the view in display coordinates, because the recorded extent is in those too;
  // W may have been shifted by world widths.
  const auto stale = [&](const Bounded_graphics_buffer& buffer) {
    return !buffer.extent.contains(V) || buffer.wrap_around != wrap || !grid_renderer_same_point(buffer.origin, origin);
  };
  if (!line_buffer_.dirty && lines_range && stale(line_buffer_)) line_buffer_.dirty = true;
  if (!label_buffer_.dirty && labels_range && stale(label_buffer_)) label_buffer_.dirty = true;
  if (!line_buffer_.dirty && !label_buffer_.dirty) return false;

  // From here dirty no longer means "needs attention" but "will be refilled". Lines whose extent
  // still fits but whose origin moved end up not dirty, and draw shifts them instead of rebuilding
  // them. Labels lose this shortcut when the display wraps: they are then rebuilt whenever they
  // were marked.
  const bool do_lines =
      lines_range && !(line_buffer_.complete || (line_buffer_.extent.contains(V) && line_buffer_.wrap_around == wrap));
  bool do_labels = labels_range && !label_buffer_.complete &&
                   (!label_buffer_.extent.contains(V) || label_buffer_.wrap_around != wrap);
  if (wrap) do_labels = label_buffer_.dirty;
  line_buffer_.dirty = do_lines;
  label_buffer_.dirty = do_labels;
  // Returns true although nothing was computed, because the frame must still be drawn, for example
  // to hide lines that left their scale range or to move a buffer to a new origin.
  if (!do_lines && !do_labels) return true;

  if (crosses) {
    sequences->extent = V;
    sequences->crosses_world_edge = true;
    // Splits the view at the world's right edge. For W = 140..200 and E = -180..180, a is 140..180
    // and b is -180..-160: the 20 units past the edge reappear on the left side.
    const Geometry::Envelope_2D a(W.xmin, W.ymin, E.xmax, W.ymax);
    const Geometry::Envelope_2D b(E.xmin, W.ymin, E.xmin + (W.xmax - E.xmax), W.ymax);
    ++computations_;
    calc_intersecting_map_(a, b, do_lines, do_labels, display, sequences);
    return true;
  }
  if (wrap) {
    // The margin lets small pans reuse the buffers. It is taken when the zoomed area stays inside
    // the world, since past the edge the split above would be needed. V is zoomed along with W so
    // that the recorded extent matches the computed area.
    Geometry::Envelope_2D Z = W;
    Z.zoom(c_extent_margin, c_extent_margin);
    if (!E.is_empty() && E.contains(Z)) {
      W = Z;
      V.zoom(c_extent_margin, c_extent_margin);
    }
  } else {
    V.zoom(c_extent_margin, c_extent_margin);
    // The recorded extent is V before clipping. A view reaching past the map's maximum extent
    // would not be contained in a clipped one and would count as stale on each frame.
    W = V;
    W.intersect(display->maximum_extent());
  }
  sequences->extent = V;
  sequences->crosses_world_edge = false;
  ++computations_;
  calc_intersecting_map_(W, Geometry::Envelope_2D(), do_lines, do_labels, display, sequences);
  return true;
}

void Grid_renderer::calc_intersecting_map_(const Geometry::Envelope_2D& a, const Geometry::Envelope_2D& b, bool lines,
                                           bool labels, const std::shared_ptr<Display_properties>& display,
                                           Grid_sequences* sequences) {
  std::vector<Geometry::Envelope_2D> envelopes;
  for (const auto* envelope : {&a, &b}) {
    // Skips parts without area; b is empty when the view does not cross the world edge.
    if (!envelope->is_empty() && envelope->xmax - envelope->xmin != 0 && envelope->ymax - envelope->ymin != 0) {
      map_to_geographic_(*envelope, envelopes);
    }
  }
  calc_intersecting_geographic_(envelopes, lines, labels, display, sequences);
}

void Grid_renderer::calc_intersecting_geographic_(const std::vector<Geometry::Envelope_2D>& envelopes, bool lines,
                                                  bool labels, const std::shared_ptr<Display_properties>& display,
                                                  Grid_sequences* sequences) {
  for (const auto& envelope : envelopes) calc_intersecting_geographic_(envelope, lines, labels, display, sequences);
}

// Adds nothing by itself. It is called once for each envelope, so a split view can reach it
// several times with the same sequences, and a version that does the work must add to them rather
// than start over.
void Grid_renderer::calc_intersecting_geographic_(const Geometry::Envelope_2D&, bool, bool,
                                                  const std::shared_ptr<Display_properties>&, Grid_sequences*) {}

void Grid_renderer::get_xydomain_(Geometry::Envelope_2D&) {}

void Grid_renderer::map_to_geographic_(const Geometry::Envelope_2D& envelope, std::vector<Geometry::Envelope_2D>& out) {
  if (!projection_cache_) return;
  Geometry::Envelope_2D env = envelope;
  if (!xy_domain_.is_empty() && !env.intersect(xy_domain_)) return;
  const auto& sr = projection_cache_->spatial_reference();
  if (!sr) return;
  if (projection_cache_->is_pannable()) {
    if (!env.intersect(sr->get_pannable_extent()) || env.is_empty()) return;
    Geometry::Point_2D L(env.xmin, env.ymin);
    Geometry::Point_2D U(env.xmax, env.ymax);
    // A corner that does not project moves one map unit inwards on both axes, while one that does
    // stays put. If L fails at (0, 0), (1, 1) and (2, 2) but projects at (3, 3), the fourth try
    // supplies the envelope. The search ends without output after 100 tries or once the corners
    // meet.
    for (int i = 0; i < c_grid_renderer_corner_tries; ++i) {
      Geometry::Point_2D Lg;
      Geometry::Point_2D Ug;
      Lg.set_NAN();
      Ug.set_NAN();
      projection_cache_->project_from(wgs84_reference_, L, Lg);
      projection_cache_->project_from(wgs84_reference_, U, Ug);
      const bool l_ok = !Lg.is_NAN();
      const bool u_ok = !Ug.is_NAN();
      if (l_ok && u_ok) {
        out.emplace_back(grid_renderer_clamp_lon(Lg.x), Lg.y, grid_renderer_clamp_lon(Ug.x), Ug.y);
        return;
      }
      if (!l_ok) L = Geometry::Point_2D(L.x + 1, L.y + 1);
      if (!u_ok) U = Geometry::Point_2D(U.x - 1, U.y - 1);
      if (L.x >= U.x || L.y >= U.y) return;
    }
    return;
  }
  const auto polygon = Grid_util::envelope_outline(env);
  const auto projected = projection_cache_->project_from(wgs84_reference_, polygon);
  const auto* path = dynamic_cast<const Geometry::Multi_path*>(projected.get());
  if (path == nullptr) return;
  // Each path of the projected outline gives its own envelope, so separate parts are not joined
  // into one box spanning the gap between them.
  for (int p = 0; p < path->get_path_count(); ++p) {
    Geometry::Envelope_2D e;
    for (int i = path->get_path_start(p); i < path->get_path_end(p); ++i) {
      const Geometry::Point_2D q = path->get_xy(i);
      if (!q.is_NAN()) e.merge(q);
    }
    const double lim = Grid_util::c_max_lon_degrees;
    // A NaN side opens to the full limit instead of dropping the area, and other sides are cut to
    // the valid range: latitudes -95..40 become -90..40.
    const double xmin = std::isnan(e.xmin) ? -lim : std::max(e.xmin, -lim);
    const double ymin = std::isnan(e.ymin) ? -90.0 : std::max(e.ymin, -90.0);
    const double xmax = std::isnan(e.xmax) ? lim : std::min(e.xmax, lim);
    const double ymax = std::isnan(e.ymax) ? 90.0 : std::min(e.ymax, 90.0);
    out.emplace_back(xmin, ymin, xmax, ymax);
  }
}

void Grid_renderer::draw(const std::shared_ptr<HAL::Device>& device, const std::shared_ptr<Display_properties>& display,
                         const Grid_sequences* sequences) {
  if (!line_graphic_buffer_ || !label_graphic_buffer_ || !display) return;
  if (!hardware_ready_) {
    line_graphic_buffer_->init_graphics_hardware_resources(device);
    label_graphic_buffer_->init_graphics_hardware_resources(device);
    hardware_ready_ = true;
  }
  double scale = display->scale();
  const bool animating = display->animation_count() > 0;
  // While animating, the largest scale seen so far is used, which keeps levels from switching
  // during a zoom in. Going from 4000000 to 900000 keeps 4000000 until the animation ends, so
  // 100KM lines stay and 10KM lines wait. Zooming out follows the rising scale at once.
  if (!animating) {
    sticky_scale_ = scale;
  } else if (sticky_scale_ != -1 && scale < sticky_scale_) {
    scale = sticky_scale_;
  } else {
    sticky_scale_ = scale;
  }
  lines_shown_ = grid_style_.lines_in_range(scale) && !(animating && !(update_flags_ & c_update_lines_while_animating));
  labels_shown_ =
      grid_style_.labels_in_range(scale) && !(animating && !(update_flags_ & c_update_labels_while_animating));

  const Geometry::Point_2D& origin = display->world_origin();
  // dirty with sequences present means calculate produced new content. complete and extent are
  // taken over together with the geometry so that they describe what the buffer holds. Without a
  // refill, a moved origin is applied to the existing content.
  if (sequences && line_buffer_.dirty) {
    line_buffer_.complete = sequences->lines_complete;
    line_buffer_.extent = sequences->extent;
    line_graphic_buffer_->clear_buffer();
    for (const auto& entry : sequences->line_sequences) entry.second->add_to_buffer(line_graphic_buffer_);
  } else if (!grid_renderer_same_point(line_buffer_.origin, origin)) {
    line_graphic_buffer_->on_world_origin_changed(origin);
  }
  line_buffer_.origin = origin;
  line_buffer_.wrap_around = display->wrap_around();

  if (sequences && label_buffer_.dirty) {
    label_buffer_.complete = sequences->labels_complete;
    label_buffer_.extent = sequences->extent;
    label_graphic_buffer_->clear_buffer();
    // The buffer has been cleared by now even if no label was made, so the labels of the previous
    // view disappear.
    if (sequences->text_sequence) {
      sequences->text_sequence->scale(label_scale_, Geometry::Point_2D(0, 0));
      sequences->text_sequence->add_to_buffer(label_graphic_buffer_);
    }
  } else if (!grid_renderer_same_point(label_buffer_.origin, origin)) {
    label_graphic_buffer_->on_world_origin_changed(origin);
  }
  label_buffer_.origin = origin;
  label_buffer_.wrap_around = display->wrap_around();

  const auto visitor = Sequence_draw_visitor::create(device, display);
  visitor->m_map_at_rest = !animating && !display->interacting() ? 1 : 0;
  if (lines_shown_) line_graphic_buffer_->visit_sequences(device, visitor, Graphic_buffer::Allow_throttling::allow);
  if (labels_shown_) label_graphic_buffer_->visit_sequences(device, visitor, Graphic_buffer::Allow_throttling::allow);
  // Cleared after drawing, so a later draw without a new calculate shows the buffers as they are
  // instead of refilling them.
  line_buffer_.dirty = false;
  label_buffer_.dirty = false;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
