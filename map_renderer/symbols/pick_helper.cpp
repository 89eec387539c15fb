#include "map_renderer/symbols/pick_helper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "cim_rasterizer/properties/color_rgba.h"
#include "common/exception.h"
#include "geometry/model/envelope.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_path.h"
#include "geometry/operators/clip/operator_clip.h"
#include "map_renderer/settings/map_utilities.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/symbols/canvas_draw_helper.h"
#include "map_renderer/symbols/line_symbol.h"
#include "map_renderer/symbols/simple_fill_symbol.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "map_renderer/view/display_properties.h"
#include "platform/raster/sk_canvas.h"
#include "platform/raster/sk_paint.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

constexpr const char* k_where_constructor =
    "Kaldo_pelltide::Map_renderer::Pick_helper::Pick_helper(const SkPath&, const "
    "Kaldo_pelltide::Geometry::Envelope_2D&, const "
    "std::shared_ptr<Kaldo_pelltide::Map_renderer::Display_properties>&, double, bool)";

const Cim_rasterizer::Color_RGBA kPick_helper_white(255, 255, 255, 255);

// Whether the path is one axis-aligned rectangle: four corners joined by
// horizontal and vertical edges in turn (closed or not). Such an area needs
// no mask: every pixel of its bounds lies inside it.
bool is_axis_aligned_rectangle(const SkPath& path) {
  constexpr float k_tolerance = 1e-3f;
  const auto& verbs = path.verbs();
  const auto& points = path.points();
  std::size_t lines = 0;
  for (std::size_t i = 0; i < verbs.size(); ++i) {
    const auto verb = SkPath::Verb(verbs[i]);
    if (verb == SkPath::kMove_Verb && i == 0) continue;
    if (verb == SkPath::kLine_Verb) {
      ++lines;
      continue;
    }
    if (verb == SkPath::kClose_Verb && i + 1 == verbs.size()) continue;
    return false;
  }
  if (verbs.empty() || SkPath::Verb(verbs[0]) != SkPath::kMove_Verb) return false;
  std::vector<SkPoint> corners(points.begin(), points.end());
  // A last line back to the start closes it like a close verb.
  if (lines == 4 && corners.size() == 5 && std::fabs(corners[4].fX - corners[0].fX) <= k_tolerance &&
      std::fabs(corners[4].fY - corners[0].fY) <= k_tolerance) {
    corners.pop_back();
  } else if (lines != 3 || corners.size() != 4) {
    return false;
  }
  const auto same = [](float a, float b) { return std::fabs(a - b) <= k_tolerance; };
  // Edges alternate: horizontal, vertical, … or vertical, horizontal, …
  for (int start = 0; start < 2; ++start) {
    bool fits = true;
    for (std::size_t i = 0; i < 4 && fits; ++i) {
      const SkPoint& a = corners[i];
      const SkPoint& b = corners[(i + 1) % 4];
      const bool horizontal = (i + std::size_t(start)) % 2 == 0;
      fits = horizontal ? same(a.fY, b.fY) && !same(a.fX, b.fX) : same(a.fX, b.fX) && !same(a.fY, b.fY);
    }
    if (fits) return true;
  }
  return false;
}

// Whole pixels, at least one; a side beyond any bitmap (or not a number)
// stays too large, so that allocating fails and says so.
int frame_side(double extent) {
  constexpr int k_too_large = 1 << 30;
  if (!(extent < double(k_too_large))) return k_too_large;
  return std::max(1, int(std::ceil(extent - 1e-6)));
}

bool is_area(const Geometry::Geometry& geometry) {
  const int type = int(geometry.get_geometry_type());
  return type == Geometry::Geometry::polygon || type == Geometry::Geometry::envelope;
}

}  // namespace

Pick_helper::Pick_helper(const SkPath& area, const Geometry::Envelope_2D& symbol_envelope,
                         const std::shared_ptr<Display_properties>& display_properties, double ratio,
                         bool antialias)
    : symbol_envelope_(symbol_envelope), display_properties_(display_properties) {
  initialize_(area, ratio, antialias);
}

Pick_helper::~Pick_helper() = default;

void Pick_helper::initialize_(const SkPath& area, double ratio, bool antialias) {
  const Display_properties& display = *display_properties_;
  world_width = display.wrap_around() ? display.world_width() : 0;
  ratio_ = ratio;
  pixels_per_point_ = double(pixels_per_inch()) / double(points_conversion_factor());
  map_units_per_point_ = pixels_per_point_ * display.units_per_pixel() * ratio;
  if (!symbol_envelope_.is_empty()) {
    symbol_envelope_.xmin *= map_units_per_point_;
    symbol_envelope_.ymin *= map_units_per_point_;
    symbol_envelope_.xmax *= map_units_per_point_;
    symbol_envelope_.ymax *= map_units_per_point_;
  }

  // The centre and the corners of the area's bounds on the map (y up).
  const SkRect bounds = area.getBounds();
  const double height = display.window_height();
  const double cx = 0.5 * (double(bounds.fLeft) + double(bounds.fRight));
  const double cy = 0.5 * (double(bounds.fTop) + double(bounds.fBottom));
  const double hw = 0.5 * (double(bounds.fRight) - double(bounds.fLeft));
  const double hh = 0.5 * (double(bounds.fBottom) - double(bounds.fTop));
  Geometry::Point_2D centre(cx, height - cy);
  display.display_to_map(&centre, &world_anchor_, 1);
  Geometry::Point_2D corners[4] = {Geometry::Point_2D(cx - hw, height - (cy - hh)),
                                   Geometry::Point_2D(cx + hw, height - (cy - hh)),
                                   Geometry::Point_2D(cx + hw, height - (cy + hh)),
                                   Geometry::Point_2D(cx - hw, height - (cy + hh))};
  display.display_to_map(corners, corners, 4);
  pick_envelope.set_empty();
  for (const auto& corner : corners) pick_envelope.merge(corner);

  // The area as the test frame sees it: north up about the anchor (the
  // display's own turn of screen offsets into map offsets, in pixels, y
  // down). The frame is symmetric about the anchor so that the mask and the
  // drawing share their centre also for an area that is not symmetric.
  const Geometry::Point_2D units[3] = {Geometry::Point_2D(cx, height - cy), Geometry::Point_2D(cx + 1, height - cy),
                                       Geometry::Point_2D(cx, height - (cy + 1))};
  Geometry::Point_2D mapped[3];
  display.display_to_map(units, mapped, 3);
  const double upp = display.units_per_pixel() > 0 ? display.units_per_pixel() : 1.0;
  const double ax = (mapped[1].x - mapped[0].x) / upp, ay = -(mapped[1].y - mapped[0].y) / upp;
  const double bx = (mapped[2].x - mapped[0].x) / upp, by = -(mapped[2].y - mapped[0].y) / upp;
  SkMatrix turn;
  turn.setAll(SkScalar(ax), SkScalar(bx), SkScalar(-(ax * cx + bx * cy)), SkScalar(ay), SkScalar(by),
              SkScalar(-(ay * cx + by * cy)));
  SkPath turned;
  area.transform(turn, &turned);
  const SkRect reach = turned.getBounds();
  const double half_x = std::max(std::fabs(double(reach.fLeft)), std::fabs(double(reach.fRight)));
  const double half_y = std::max(std::fabs(double(reach.fTop)), std::fabs(double(reach.fBottom)));
  const int w = frame_side(2 * half_x);
  const int h = frame_side(2 * half_y);
  turned.offset(SkScalar(0.5 * w), SkScalar(0.5 * h));

  if (!is_axis_aligned_rectangle(turned)) {
    // The canvas draws into 32-bit bitmaps only: the shape is drawn there
    // and its alpha kept.
    SkBitmap shape;
    shape.setConfig(SkBitmap::kARGB_8888_Config, w, h, 0);
    if (!shape.allocPixels()) {
      throw std::make_shared<Common::Exception>("Unable to allocate mask pixels.", 0, k_where_constructor);
    }
    shape.eraseColor(0);
    {
      SkCanvas canvas(shape);
      SkPaint paint;
      paint.setColor(SK_ColorWHITE);
      paint.setAntiAlias(false);
      paint.setStyle(SkPaint::kFill_Style);
      canvas.drawPath(turned, paint);
    }
    if (!shape.copyTo(&mask_, SkBitmap::kA8_Config)) {
      throw std::make_shared<Common::Exception>("Unable to allocate mask pixels.", 0, k_where_constructor);
    }
    counted_.set_mask(mask_.getAddr8(0, 0), w, h, int(mask_.rowBytes()));
  } else {
    counted_.set_frame(w, h);
  }
  frame_width_ = w;
  frame_height_ = h;

  test_frame_ = std::make_shared<SkBitmap>();
  test_frame_->setConfig(SkBitmap::kARGB_8888_Config, w, h, 0);
  if (!test_frame_->allocPixels()) {
    throw std::make_shared<Common::Exception>("Unable to allocate bitmap pixels.", 0, k_where_constructor);
  }
  antialias_ = antialias;
}

void Pick_helper::prepare_drawing_() {
  if (draw_helper_) return;
  // Most picks decide every candidate without drawing: the frame is cleared
  // and the draw helper made for the first one drawn.
  test_frame_->eraseColor(0);
  draw_helper_ = std::make_shared<Canvas_draw_helper>(antialias_);
  draw_helper_->set_device_scale(pixels_per_point_, -pixels_per_point_);
  draw_helper_->set_ref_scale_ratio(ratio_);
  draw_helper_->set_geom_units_per_point(map_units_per_point_);
  draw_helper_->set_device_anchor(0.5 * frame_width_, 0.5 * frame_height_);
  draw_helper_->set_override_colour(kPick_helper_white);
  draw_helper_->set_bitmap(test_frame_);
}

bool Pick_helper::test(const std::shared_ptr<Geometry::Geometry>& geometry, const std::shared_ptr<Symbol>& symbol,
                       float rotation) {
  if (!geometry) return false;
  Geometry::Envelope_2D bounds;
  geometry->query_envelope(bounds);
  return test(geometry, bounds, symbol, rotation);
}

bool Pick_helper::test(const std::shared_ptr<Geometry::Geometry>& geometry, const Geometry::Envelope_2D& bounds,
                       const std::shared_ptr<Symbol>& symbol, float rotation) {
  if (!geometry || !symbol) return false;
  // Most candidates lie far off: their drawn envelope meets no world copy of
  // the pick envelope, which is told without splitting or drawing.
  if (!may_touch_(bounds, reach_of_(symbol))) return false;
  if (!(world_width > 0)) {
    // One world, so the candidate is its only piece: what can be told
    // without drawing is told at once.
    const bool area = is_area(*geometry);
    const int answer =
        test_geometrically_(*geometry, area, area ? stroke_reach_(outline_of_(symbol)) : stroke_reach_(symbol), 0);
    if (answer >= 0) return answer == 1;
  }
  int first = 0, last = 0;
  if (world_width > 0) {
    first = int(std::floor((pick_envelope.xmin + 0.5 * world_width) / world_width));
    last = int(std::floor((pick_envelope.xmax + 0.5 * world_width) / world_width));
  }
  for (int k = first; k <= last; ++k) {
    std::shared_ptr<Symbol> copy = symbol;
    if (test_frame(geometry, copy, rotation, k)) return true;
  }
  return false;
}

bool Pick_helper::test_frame(const std::shared_ptr<Geometry::Geometry>& geometry, std::shared_ptr<Symbol>& symbol,
                             float rotation, int k) {
  if (!geometry || !symbol) return false;
  const Geometry::Envelope_2D reach = reach_of_(symbol);
  const double shift = k * world_width;
  Geometry::Envelope_2D copy_envelope = pick_envelope;
  copy_envelope.xmin -= shift;
  copy_envelope.xmax -= shift;

  std::vector<std::shared_ptr<Geometry::Geometry>>& pieces = pieces_;
  pieces.clear();
  if (!normalize_geometry(pieces, geometry, world_width, copy_envelope, reach)) return false;
  const Geometry::Envelope_2D clip_envelope(copy_envelope.xmin - reach.xmax, copy_envelope.ymin - reach.ymax,
                                            copy_envelope.xmax - reach.xmin, copy_envelope.ymax - reach.ymin);
  for (const auto& piece : pieces) {
    const bool area = is_area(*piece);
    if (area) {
      if (symbol != fill_symbol_) {
        // Areas are tested filled; their outline stays as drawn.
        if (!fill_symbol_) {
          fill_symbol_ = Simple_fill_symbol::create();
          fill_symbol_->set_color(kPick_helper_white);
          fill_symbol_->set_style(Simple_fill_symbol_style::solid);
        }
        const std::shared_ptr<Line_symbol>& outline = outline_of_(symbol);
        if (fill_symbol_->outline() != outline) fill_symbol_->set_outline(outline);
        symbol = fill_symbol_;
      }
      const int answer = test_geometrically_(*piece, true, stroke_reach_(fill_symbol_->outline()), shift);
      if (answer == 1) return true;
      if (answer == 0) continue;
    } else {
      const int answer = test_geometrically_(*piece, false, stroke_reach_(symbol), shift);
      if (answer == 1) return true;
      if (answer == 0) continue;
    }
    std::shared_ptr<Geometry::Geometry> drawn = piece;
    if (int(piece->get_geometry_type()) != Geometry::Geometry::point) {
      drawn = Geometry::Operator_clip::local()->execute(piece, clip_envelope, nullptr, nullptr);
      if (is_null_or_empty(drawn)) continue;
    }
    Symbol_2D* symbol_2D = symbol->as_symbol_2d();
    if (symbol_2D == nullptr) continue;
    prepare_drawing_();
    draw_helper_->set_world_anchor(Geometry::Point_2D(world_anchor_.x - shift, world_anchor_.y));
    Symbol::Symbol_overrides instructions;
    symbol_2D->push_symbols(instructions, rotation);
    for (const auto& instruction : instructions) draw_helper_->draw(instruction.first, drawn, instruction.second);
    if (scan_frame_()) return true;
  }
  return false;
}

template <class Line>
double Pick_helper::stroke_reach_(const std::shared_ptr<Line>& line) {
  if (!line) return 0;
  if (line.get() == stroke_symbol_.get()) return stroke_reach_value_;
  // The stroke's half width in frame pixels: only a solid simple line is
  // one round-capped, round-joined stroke of its width (an invisible or
  // empty one draws nothing).
  double reach = -1;
  if (const auto* simple = dynamic_cast<const Simple_line_symbol*>(line.get())) {
    const Simple_line_symbol_style style = simple->style();
    if (style == Simple_line_symbol_style::null) reach = 0;
    if (style == Simple_line_symbol_style::solid) {
      reach = simple->color().is_visible() && simple->width_points() > 0
                  ? 0.5 * double(simple->width_points()) * pixels_per_point_ * ratio_
                  : 0.0;
    }
  }
  stroke_symbol_ = line;
  stroke_reach_value_ = reach;
  return reach;
}

const std::shared_ptr<Line_symbol>& Pick_helper::outline_of_(const std::shared_ptr<Symbol>& symbol) {
  // Graphics mostly share their symbols: the last one's outline is kept.
  if (symbol != outlined_symbol_) {
    outlined_symbol_ = symbol;
    if (const auto* fill = dynamic_cast<const Fill_symbol*>(symbol.get())) {
      outline_ = fill->outline();
    } else {
      outline_ = std::dynamic_pointer_cast<Line_symbol>(symbol);
    }
  }
  return outline_;
}

int Pick_helper::test_geometrically_(const Geometry::Geometry& piece, bool area, double reach, double shift) {
  if (reach < 0 || (!area && !(reach > 0))) return -1;
  const int type = int(piece.get_geometry_type());
  points_.clear();
  begins_.clear();
  if (type == Geometry::Geometry::envelope) {
    Geometry::Envelope_2D box;
    piece.query_envelope(box);
    if (box.is_empty()) return 0;
    points_ = {Geometry::Point_2D(box.xmin, box.ymin), Geometry::Point_2D(box.xmax, box.ymin),
               Geometry::Point_2D(box.xmax, box.ymax), Geometry::Point_2D(box.xmin, box.ymax)};
    begins_ = {0, 4};
  } else if (type == Geometry::Geometry::polygon || type == Geometry::Geometry::polyline) {
    const auto& path = static_cast<const Geometry::Multi_path&>(piece);
    if (path.has_non_linear_segments()) return -1;
    const int count = path.get_point_count();
    if (count == 0) return 0;
    points_.resize(std::size_t(count));
    path.query_coordinates(points_.data(), count, 0, count);
    const int paths = path.get_path_count();
    for (int i = 0; i < paths; ++i) {
      // What a lone point of a line draws is the stroker's own affair.
      if (!area && path.get_path_end(i) - path.get_path_start(i) < 2) return -1;
      begins_.push_back(path.get_path_start(i));
    }
    begins_.push_back(count);
  } else {
    return -1;
  }
  // Into frame pixels as the draw helper maps them: about the anchor, y down.
  const double upp = map_units_per_point_ / pixels_per_point_;
  const double ax = world_anchor_.x - shift, ay = world_anchor_.y;
  const double cx = 0.5 * frame_width_, cy = 0.5 * frame_height_;
  for (Geometry::Point_2D& point : points_) {
    point.x = cx + (point.x - ax) / upp;
    point.y = cy - (point.y - ay) / upp;
  }
  // Rings of no area fill nothing: without an outline nothing is drawn.
  if (area && !(reach > 0) && !has_area_(points_, begins_)) return 0;
  return counted_.reaches(points_, begins_, area, reach) ? 1 : 0;
}

bool Pick_helper::has_area_(const std::vector<Geometry::Point_2D>& points, const std::vector<int>& begins) {
  for (std::size_t path = 0; path + 1 < begins.size(); ++path) {
    // Twice the signed area, against the rounding of its terms.
    double twice = 0, terms = 0;
    for (int i = begins[path], j = begins[path + 1] - 1; i < begins[path + 1]; j = i++) {
      const Geometry::Point_2D& a = points[std::size_t(j)];
      const Geometry::Point_2D& b = points[std::size_t(i)];
      const double term = a.x * b.y - b.x * a.y;
      twice += term;
      terms += std::fabs(term);
    }
    if (std::fabs(twice) > 1e-12 * terms) return true;
  }
  return false;
}

bool Pick_helper::may_touch_(const Geometry::Envelope_2D& bounds, const Geometry::Envelope_2D& reach) const {
  if (bounds.is_empty()) return false;
  const double xmin = bounds.xmin + reach.xmin, xmax = bounds.xmax + reach.xmax;
  const double ymin = bounds.ymin + reach.ymin, ymax = bounds.ymax + reach.ymax;
  if (ymax < pick_envelope.ymin || ymin > pick_envelope.ymax) return false;
  if (world_width <= 0) return xmax >= pick_envelope.xmin && xmin <= pick_envelope.xmax;
  // Some shift by whole worlds m brings [xmin, xmax] onto the pick envelope.
  return std::floor((xmax - pick_envelope.xmin) / world_width) >=
         std::ceil((xmin - pick_envelope.xmax) / world_width);
}

const Geometry::Envelope_2D& Pick_helper::reach_of_(const std::shared_ptr<Symbol>& symbol) {
  // Graphics mostly share their symbols: the last one's reach is kept (and
  // the symbol with it, so that its address names no other).
  if (symbol == reach_symbol_) return reach_;
  Geometry::Envelope_2D reach = symbol->get_inflate_envelope();
  if (reach.is_empty()) reach = Geometry::Envelope_2D(0, 0, 0, 0);
  reach.xmin *= map_units_per_point_;
  reach.ymin *= map_units_per_point_;
  reach.xmax *= map_units_per_point_;
  reach.ymax *= map_units_per_point_;
  // A symbol's reach already holds its offsets (a marker's is its drawn
  // box): it is not moved again here. Half a pixel more each way: what
  // antialiasing may touch, and a reach of no size still counts as one when
  // the geometry is sorted into world copies.
  const double slack = 0.5 * display_properties_->units_per_pixel();
  reach_symbol_ = symbol;
  reach_ = Geometry::Envelope_2D(reach.xmin - slack, reach.ymin - slack, reach.xmax + slack, reach.ymax + slack);
  return reach_;
}

bool Pick_helper::scan_frame_() {
  const int w = test_frame_->width(), h = test_frame_->height();
  bool hit = false;
  for (int y = 0; y < h && !hit; ++y) {
    // Whole rows folded together, which the compiler vectorises.
    const std::uint32_t* row = test_frame_->getAddr32(0, y);
    std::uint32_t touched = 0;
    if (mask_.isNull()) {
      for (int x = 0; x < w; ++x) touched |= row[x];
    } else {
      const std::uint8_t* inside = mask_.getAddr8(0, y);
      for (int x = 0; x < w; ++x) touched |= inside[x] != 0 ? row[x] : 0u;
    }
    hit = touched != 0;
  }
  // Left-overs outside the mask never count, so only a hit clears the frame.
  if (hit) test_frame_->eraseColor(0);
  return hit;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
