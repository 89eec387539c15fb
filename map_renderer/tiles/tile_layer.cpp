// Tile_layer: structure, setters and the tiling scheme's arithmetic (level
// choice, spans, tile extents, wrap-around folding).
#include "map_renderer/tiles/tile_layer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/mutex.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

// Resolutions this close count as equal when choosing a level.
constexpr double level_match_tolerance = 1e-6;
constexpr double double_epsilon = std::numeric_limits<double>::epsilon();
constexpr double largest_double = std::numeric_limits<double>::max();
constexpr double default_dpi = 96;

// Tile numbers stay within this bound, so that spans and counts of them fit
// 32 bits; a number beyond it comes only from a scheme whose values lie.
constexpr double max_tile_number = 1 << 30;
// A span of more tiles than this asks for none, as a view too coarse for the
// tiles does: no screen shows so many, and only a lying scheme (a level far
// finer than its neighbours, tiles of a pixel) makes a view span them.
constexpr double max_span_tiles = 1 << 16;

// Saturates at the bound; NaN gives 0.
std::int32_t floor_to_int(double value) {
  const double floored = std::floor(value);
  // Only NaN differs from itself, so this catches it before the clamp. The clamp in turn must come
  // before the cast, because converting a double outside the 32-bit range is undefined behaviour.
  if (!(floored == floored)) return 0;
  return static_cast<std::int32_t>(std::max(-max_tile_number, std::min(max_tile_number, floored)));
}

// The world a coordinate lies in: 0 the central one.
double world_index(double x, double world_width) {
  // Worlds are centred on x = 0, hence the half-width shift. With a width of 360, x = 100 gives 0,
  // x = 200 gives floor(380 / 360) = 1 and x = -200 gives floor(-20 / 360) = -1. A width of 0 or
  // less means no wrapping, so the answer is 0.
  return world_width > 0 ? std::floor((x + world_width / 2) / world_width) : 0;
}

bool matches_within(double a, double b, double tolerance) { return std::fabs(a - b) < tolerance; }

// Whether the key or, through its children at any depth, a key it stands in
// for lies in the span.
bool key_in_span(const Tile_layer::Tile_render_properties& p, const Tile_key& key) {
  // Bounds are inclusive, so the empty span 0..-1 matches nothing. The view column is compared,
  // not the folded one: the same source tile shown in two worlds counts as two different cells.
  if (key.level == p.level && key.row >= p.row_min && key.row <= p.row_max && key.column >= p.column_min &&
      key.column <= p.column_max) {
    return true;
  }
  for (const auto& child : key.children) {
    if (key_in_span(p, child)) return true;
  }
  return false;
}

}  // namespace

bool Tile_layer::Tile_render_properties::is_tile_key_valid(const Tile_key& key) const { return key_in_span(*this, key); }

std::shared_ptr<Tile_layer::Tile_request_message> Tile_layer::Tile_request_message::create(
    const std::shared_ptr<Layer_2D>& layer, const Tile_key& key) {
  return std::make_shared<Tile_request_message>(layer, key);
}

Tile_layer::Tile_request_message::Tile_request_message(const std::shared_ptr<Layer_2D>& layer, const Tile_key& key_)
    : Layer_2D::Message(layer), key(key_) {}

Tile_layer::Tile_layer(const std::shared_ptr<Spatial_reference_status_callback>& callback)
    : Layer(Type::tile), Drawable_layer_2D(callback, Type::tile) {}

// A virtual call made from a destructor stays in this class, so an override in a derived layer
// does not run from here.
Tile_layer::~Tile_layer() { release_graphics_hardware_resources(); }

void Tile_layer::set_brightness(float value) {
  // The exchange stores the value and returns the old one in one atomic step, so setting the same
  // value again does not mark the layer as changed.
  if (brightness_.exchange(value) != value) set_changed_();
}

void Tile_layer::set_contrast(float value) {
  if (contrast_.exchange(value) != value) set_changed_();
}

void Tile_layer::set_gamma(float value) {
  if (gamma_.exchange(value) != value) set_changed_();
}

bool Tile_layer::render_properties_required() const {
  return group_visible() && visible() && group_opacity() * opacity() > 0;
}

bool Tile_layer::check_spatial_reference(const std::shared_ptr<Geometry::Spatial_reference>& map_spatial_reference) {
  return verify_spatial_reference(map_spatial_reference);
}

const Geometry::Envelope_2D* Tile_layer::full_extent() const {
  Common::Mutex_lock lock(scheme_mutex_);
  return &scheme_.full_extent;
}

Geometry::Envelope_2D Tile_layer::copy_full_extent_() const {
  Common::Mutex_lock lock(scheme_mutex_);
  return scheme_.full_extent;
}

void Tile_layer::lock_drawable_to_map_binding_() { lock_map_binding_(); }

void Tile_layer::unlock_drawable_to_map_binding_() { unlock_map_binding_(); }

void Tile_layer::on_cancel_requests_(const std::vector<Tile_key>&, bool) {}

void Tile_layer::clear_tiles() {
  Common::Mutex_lock lock(tile_mutex_);
  clear_requested_ = true;
}

void Tile_layer::set_max_textures_per_frame(std::int32_t count) {
  Common::Mutex_lock lock(tile_mutex_);
  max_textures_per_frame_ = count;
}

void Tile_layer::set_world_(bool wrap_around, double world_width) {
  wrap_around_value_ = wrap_around;
  world_width_value_ = world_width;
}

// Picks the level whose resolution is nearest the view's, then moves that choice to respect the
// layer's scale limits. Levels must run from coarse to fine, since the searches below rely on
// resolution falling as the index grows.
int Tile_layer::lod_compute(const Display_properties& display) const {
  const auto& levels = scheme_.levels;
  if (levels.empty()) return -1;
  double dpi = render_pixels_per_inch();
  // Fallback order: the rendering density, the density the tiles were rendered at, then 96. The
  // negated test also sends NaN to the fallback.
  if (!(dpi > 0)) dpi = scheme_.dpi > 0 ? scheme_.dpi : default_dpi;
  double r = display.units_per_pixel();
  const float ppi = pixels_per_inch();
  // Restates the view's resolution at the density used for level choice. With 192 pixels per inch
  // against a dpi of 96, 10 units per pixel become 20, which favours a coarser level.
  if (ppi != dpi) r *= static_cast<float>(ppi / dpi);

  const int n = static_cast<int>(levels.size()) - 1;
  const auto res = [&](int i) { return levels[static_cast<std::size_t>(i)].resolution_x; };
  int choice = 0;
  if (n == 0) {
    choice = 0;
  } else if (res(n) > r || matches_within(res(n), r, level_match_tolerance)) {
    // Even the finest level is no finer than the view, so there is nothing better to choose. Past
    // this branch, level n is known to be finer than r.
    choice = n;
  } else {
    // Finds the finest level that is still at least as coarse as the view; level 0 is taken when
    // none is, even if the view is coarser than it.
    int i = n - 1;
    for (; i >= 1; --i) {
      if (res(i) > r || matches_within(res(i), r, level_match_tolerance)) break;
    }
    if (i < 1) i = 0;
    // Position of r between level i (0) and the next finer one (1). With resolutions 100 and 50, r
    // = 60 gives 0.8 and picks the finer level; r = 80 gives 0.4 and keeps the coarser. Exactly
    // halfway stays coarse, and a view coarser than level 0 gives a negative ratio, which also
    // stays at 0.
    const double ratio = (res(i) - r) / (res(i) - res(i + 1));
    choice = ratio > 0.5 ? i + 1 : i;
  }

  // The layer's own scale limits (not the group's).
  const double f = dpi * display.inches_per_unit();
  // Scale denominator of the chosen level: 10 metres per pixel at 96 dpi, with 39.37 inches per
  // metre, is about 1:37,795. A larger number means a coarser level.
  const double s = res(choice) * f;
  const double maximum = maximum_scale();
  const double minimum = minimum_scale();
  // The level is too detailed for the maximum scale, so step back to the finest level whose
  // resolution is not below the limit. If every level is finer than that, level 0 is used. The
  // tolerance is relative to the resolution because the limit comes from a division and may be off
  // in the last bit.
  if (maximum > 0 && s < maximum) {
    const double limit = maximum / f;
    int k = n;
    for (; k >= 0; --k) {
      if (res(k) > limit || matches_within(res(k), limit, res(k) * double_epsilon)) break;
    }
    choice = k >= 0 ? k : 0;
  }
  // The level is too coarse for the minimum scale: take the first level, from the coarse end, that
  // is not coarser than the limit. When no level is fine enough, the earlier choice stands. Zero
  // or negative limits are ignored here and above.
  if (minimum > 0 && s > minimum) {
    const double limit = minimum / f;
    for (int k = 0; k <= n; ++k) {
      if (res(k) < limit || matches_within(res(k), limit, res(k) * double_epsilon)) {
        choice = k;
        break;
      }
    }
  }
  return choice;
}

bool Tile_layer::create_render_properties_(std::shared_ptr<Tile_render_properties>& out,
                                           const Geometry::Envelope_2D& extent, int level, bool coarse) const {
  if (level < 0 || level >= static_cast<int>(scheme_.levels.size())) return false;
  auto properties = std::make_shared<Tile_render_properties>();
  properties->extent = extent;
  properties->level = level;
  properties->coarse = coarse;
  properties->incomplete = false;
  properties->wrap_around = wrap_around_();
  properties->world_width = world_width_();
  // The world columns have to be filled in before the span is queried below, because that query
  // reads them to place the extent's edges.
  if (properties->wrap_around) {
    std::int32_t first = 0;
    std::int32_t last = 0;
    get_world_span_(&first, &last, level);
    properties->world_first_column = first;
    properties->world_last_column = last;
    const double ratio = (copy_full_extent_().xmax - scheme_.origin.x) / properties->world_width;
    // When the full extent does not end one world width from the origin, a world takes one more
    // column. With columns 0 to 3, a ratio of 1 gives 4 and a ratio of 1.2 gives 5.
    // query_tile_extent_ repeats this rule, and the two must agree or folded columns and tile
    // positions drift apart.
    properties->world_column_count = ratio > 1.0001 || ratio < 0.9999 ? last - first + 2 : last - first + 1;
  }
  query_tile_span_within_(properties->column_min, properties->row_min, properties->column_max, properties->row_max,
                          extent, level, *properties);
  out = std::move(properties);
  return true;
}

// Requires a valid level and, with wrap-around, world width and world columns already set in the
// properties. An extent that shows no tiles comes back with its maximum below its minimum.
void Tile_layer::query_tile_span_within_(std::int32_t& column_min, std::int32_t& row_min, std::int32_t& column_max,
                                         std::int32_t& row_max, const Geometry::Envelope_2D& extent, int level,
                                         const Tile_render_properties& properties) const {
  const Geometry::Envelope_2D full = copy_full_extent_();
  const double w = properties.world_width;
  Geometry::Envelope_2D e = extent;
  if (!properties.wrap_around) {
    e.intersect(full);
  } else {
    // Only north and south are clipped here; x stays unbounded so that the view can run on into
    // neighbouring worlds.
    e.intersect(Geometry::Envelope_2D(-largest_double, full.ymin, largest_double, full.ymax));
  }
  if (e.is_empty()) {
    column_min = 0;
    row_min = 0;
    column_max = -1;
    row_max = -1;
    return;
  }
  const Geometry::Point_2D& origin = scheme_.origin;
  if (properties.wrap_around) {
    // Shift the edges for the worlds they lie in, so that a scheme whose
    // columns do not span exactly one world keeps its column numbering.
    Geometry::Envelope_2D t1;
    Geometry::Envelope_2D t2;
    query_tile_extent_(&t1, level, 0, properties.world_first_column, properties.world_first_column, properties);
    query_tile_extent_(&t2, level, 0, properties.world_last_column, properties.world_last_column, properties);
    // How far the central world's columns overrun the world itself. Take a width of 360, origin
    // -180 and four columns of 100 units: they end at 220, so d = 40. An eastern edge at 190 lies
    // in world 1 and moves to 230, which is column 4, the first of that world; unshifted it would
    // fall in column 3.
    const double d = (t1.xmin - origin.x) + t2.xmax - w / 2;
    if (e.xmin < w / 2) e.xmin += world_index(e.xmin, w) * d;
    if (e.xmax > w / 2) {
      e.xmax += world_index(e.xmax, w) * d;
    } else if (e.xmax < -w / 2) {
      e.xmax -= world_index(e.xmax, w) * (t2.xmax - w / 2 + 1);
    }
  }
  const Slod& s = scheme_.levels[static_cast<std::size_t>(level)];
  const double per_width = 1.0 / s.tile_width_units;
  const double per_height = 1.0 / s.tile_height_units;
  // The half pixel pulls each edge inwards, so an extent that merely touches a tile border does
  // not bring in the neighbour. With 256-unit tiles at resolution 1, offsets 256 to 512 give
  // floor(256.5 / 256) = 1 and floor(511.5 / 256) = 1: one column, not three.
  double first_column = std::floor((e.xmin - origin.x + s.resolution_x / 2) * per_width);
  // Rows count downwards from the origin, so the extent's top edge yields the first row and its
  // bottom edge the last.
  double first_row = std::floor((origin.y - e.ymax + s.resolution_y / 2) * per_height);
  const double last_column = std::floor((e.xmax - origin.x - s.resolution_x / 2) * per_width);
  const double last_row = std::floor((origin.y - e.ymin - s.resolution_y / 2) * per_height);
  if (first_row < 0) first_row = 0;
  // With wrap-around the columns of the western worlds stay negative.
  if (!properties.wrap_around && first_column < 0) first_column = 0;
  // False for NaN as well as for numbers out of bounds, so whatever passes can be cast to 32 bits.
  const auto numbered = [](double n) { return std::fabs(n) <= max_tile_number; };
  // Counts are held at 0 or above; otherwise two negative counts would multiply into a positive
  // tile total.
  const double columns = std::max(0.0, last_column - first_column + 1);
  const double rows = std::max(0.0, last_row - first_row + 1);
  // Checked while the numbers are still doubles, before any narrowing. A span of 256 by 256 tiles
  // is exactly at the limit and passes.
  if (!numbered(first_column) || !numbered(first_row) || !numbered(last_column) || !numbered(last_row) ||
      columns * rows > max_span_tiles) {
    column_min = 0;
    row_min = 0;
    column_max = -1;
    row_max = -1;
    return;
  }
  column_min = static_cast<std::int32_t>(first_column);
  row_min = static_cast<std::int32_t>(first_row);
  column_max = static_cast<std::int32_t>(last_column);
  row_max = static_cast<std::int32_t>(last_row);
}

void Tile_layer::query_tile_extent_(Geometry::Envelope_2D* envelope, int level, std::int32_t row,
                                    std::int32_t column, std::int32_t wrap_column,
                                    const Tile_render_properties& properties) const {
  if (envelope == nullptr) return;
  const Slod& s = scheme_.levels[static_cast<std::size_t>(level)];
  const double tile_width = scheme_.tile_width;
  const double tile_height = scheme_.tile_height;
  // The folded column gives the position inside the central world. The product is taken in 64
  // bits, since column 16,777,216 times 256 pixels already exceeds 32.
  double x0 = scheme_.origin.x + static_cast<double>(static_cast<std::int64_t>(wrap_column) * scheme_.tile_width) *
                                     s.resolution_x;
  if (properties.wrap_around) {
    const double w = properties.world_width;
    const double ratio = (copy_full_extent_().xmax - scheme_.origin.x) / w;
    const std::int32_t span = properties.world_last_column - properties.world_first_column;
    const std::int32_t n = ratio > 1.0001 || ratio < 0.9999 ? span + 2 : span + 1;
    // The view column then decides which world the tile is drawn in. With first column 0 and n =
    // 4, column 5 gives floor(1.25) = 1, one world east, and column -1 gives floor(-0.25) = -1,
    // one world west.
    x0 += std::floor(static_cast<double>(column - properties.world_first_column) / n) * w;
  }
  const double y1 = scheme_.origin.y - static_cast<double>(row) * tile_height * s.resolution_y;
  envelope->set_coords(x0, y1 - tile_height * s.resolution_y, x0 + tile_width * s.resolution_x, y1);
}

void Tile_layer::get_world_span_(std::int32_t* first, std::int32_t* last, int level) const {
  if (first == nullptr || last == nullptr) return;
  const Slod& s = scheme_.levels[static_cast<std::size_t>(level)];
  const double w = world_width_();
  const double per_width = 1.0 / s.tile_width_units;
  // The half-pixel inset keeps a column that only touches the world's edge out of the span: width
  // 360, origin -180 and 90-unit tiles give 0 to 3, not 4. Negative results are raised to 0 below.
  const std::int32_t a = floor_to_int((-w / 2 - scheme_.origin.x + s.resolution_x / 2) * per_width);
  const std::int32_t b = floor_to_int((w / 2 - scheme_.origin.x - s.resolution_x / 2) * per_width);
  *first = a > 0 ? a : 0;
  *last = b > 0 ? b : 0;
}

std::int32_t Tile_layer::get_wrap_column_(std::int32_t column, const Tile_render_properties& properties) const {
  if (!properties.wrap_around) return column;
  const std::int32_t count = properties.world_column_count;
  // Guards the division and remainder below; -1 stands for no column.
  if (count <= 0) return -1;
  std::int64_t a = static_cast<std::int64_t>(column) - properties.world_first_column;
  // The remainder of a negative number is negative in C++, so the offset is first raised by whole
  // worlds. With first column 0 and count 4, column -1 becomes 3 and folds to 3, while column -4
  // becomes 4 and folds to 0.
  if (a < 0) a += (-a / count + 1) * count;
  const std::int64_t folded = properties.world_first_column + a % count;
  return folded < 0 ? -1 : static_cast<std::int32_t>(folded);
}

void Tile_layer::find_intersecting_tiles_(std::vector<Cell>& cells, const Geometry::Envelope_2D& extent,
                                          const Tile_render_properties& properties) const {
  const Slod& s = scheme_.levels[static_cast<std::size_t>(properties.level)];
  const Geometry::Point_2D& origin = scheme_.origin;
  // Corners are moved inwards by a ten-thousandth of a tile, so that an extent matching a tile's
  // edges does not land in its neighbours through rounding.
  const double dx = s.tile_width_units / 10000;
  const double dy = s.tile_height_units / 10000;
  const double per_width = 1.0 / s.tile_width_units;
  const double per_height = 1.0 / s.tile_height_units;
  const std::int32_t c0 = floor_to_int((extent.xmin + dx - origin.x) * per_width);
  const std::int32_t c1 = floor_to_int((extent.xmax - dx - origin.x) * per_width);
  const std::int32_t r0 = floor_to_int((origin.y - (extent.ymax - dy)) * per_height);
  const std::int32_t r1 = floor_to_int((origin.y - (extent.ymin + dy)) * per_height);
  // Starts outside the span so that a first corner within it is not taken for a repeat.
  Cell previous{properties.column_min - 1, properties.row_min - 1};
  // Walks the corners in a ring and drops consecutive repeats: an extent inside one cell yields
  // that cell once, while two columns in one row yield the left, right and left cell. Cells are
  // appended without clipping to the span.
  for (const Cell cell : {Cell{c0, r0}, Cell{c1, r0}, Cell{c1, r1}, Cell{c0, r1}}) {
    if (cell.x == previous.x && cell.y == previous.y) continue;
    cells.push_back(cell);
    previous = cell;
  }
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
