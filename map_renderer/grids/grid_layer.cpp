/*
 * Builds a coordinate grid as an ordered list of renderers and drives them frame by frame. The
 * factories turn a grid type, a level count and host styles into that list. prepare binds to the
 * map, initialises the renderers once a spatial reference exists and collects their new geometry
 * under each renderer's name; draw looks it up by that name and hands it back. The renderers keep
 * their own buffers, so a frame without new geometry can still be drawn.
 */
#include "map_renderer/grids/grid_layer.h"

#include <new>

#include "common/exception.h"
#include "hal/renderers/offscreen_buffer.h"
#include "hal/device/device.h"
#include "map_renderer/grids/lat_lon_circle_renderer.h"
#include "map_renderer/grids/lat_lon_grid_renderer.h"
#include "map_renderer/grids/map_grid_renderer.h"
#include "map_renderer/grids/mgrs_grid_renderer.h"
#include "map_renderer/grids/projection_cache.h"
#include "map_renderer/grids/ups_grid.h"
#include "map_renderer/grids/usn_grid.h"
#include "map_renderer/grids/utm_grid.h"
#include "map_renderer/grids/utm_grid_renderer.h"
#include "map_renderer/layers/layer_host.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {
using Style = Grid_renderer::Style;
using Color = Cim_rasterizer::Color_RGBA;

struct Grid_layer_default {
  const char* name;
  Color line_color;
  Simple_line_symbol_style line_style;
  int line_width;
  Color label_color;
  double line_min, line_max, label_min, label_max;
};

// A maximum of 0 means no scale limit, as lines_in_range and labels_in_range read it: UTM lines
// pass at any scale, their labels up to 15000000. The MGRS ranges adjoin and include both ends, so
// at 1000000 both 100KM and 10KM pass, and at 999999 just 10KM.
const Grid_layer_default c_grid_layer_defaults[] = {
    {"Map", {255, 255, 255, 192}, Simple_line_symbol_style::dot, 2, {255, 255, 255, 192}, 0, 0, 0, 0},
    {"UTM", {255, 0, 56, 192}, Simple_line_symbol_style::solid, 2, {255, 0, 56, 192}, 0, 0, 0, 15000000},
    {"100KM", {175, 238, 238, 192}, Simple_line_symbol_style::solid, 2, {175, 238, 238, 255}, 1000000, 5000000,
     1000000, 5000000},
    {"10KM", {63, 255, 0, 192}, Simple_line_symbol_style::solid, 2, {63, 255, 0, 255}, 100000, 1000000, 100000,
     1000000},
    {"1KM", {0, 132, 243, 192}, Simple_line_symbol_style::solid, 2, {0, 132, 243, 255}, 10000, 100000, 10000, 100000},
    {"100M", {255, 160, 0, 192}, Simple_line_symbol_style::solid, 2, {255, 160, 0, 255}, 0, 10000, 0, 10000},
    {"Circles", {255, 255, 0, 192}, Simple_line_symbol_style::dash, 1, {255, 255, 0, 192}, 0, 0, 0, 0},
    {"Grid", {255, 0, 0, 192}, Simple_line_symbol_style::solid, 1, {255, 0, 0, 192}, 0, 0, 0, 100000000},
};

// Names and spacings run in parallel, coarse to fine: index i is level i + 2 of a UTM-family
// layer, whose level 1 is the zones. A name must also occur in c_grid_layer_defaults, or
// default_style falls back to a plain Style.
const char* const c_grid_layer_mgrs_levels[] = {"100KM", "10KM", "1KM", "100M"};
const int c_grid_layer_mgrs_spacings[] = {100000, 10000, 1000, 100};
constexpr int c_grid_layer_max_utm_levels = 5;
constexpr int c_grid_layer_lat_lon_levels = 2;

// The six fields a host style overrides; the scale ranges keep the defaults.
void grid_layer_override(Style& style, const Style& from) {
  style.line_color = from.line_color;
  style.line_style = from.line_style;
  style.line_width = from.line_width;
  style.label_color = from.label_color;
  style.labels_visible = from.labels_visible;
  style.lines_visible = from.lines_visible;
}

Style grid_layer_style(const std::string& name, const std::vector<Style>& styles, std::size_t index) {
  Style style = Grid_layer::default_style(name);
  if (index < styles.size()) grid_layer_override(style, styles[index]);
  return style;
}
}  // namespace

Grid_layer::Grid_render_properties::~Grid_render_properties() = default;

Style Grid_layer::default_style(const std::string& name) {
  for (const auto& d : c_grid_layer_defaults) {
    if (name != d.name) continue;
    Style style;
    style.line_color = d.line_color;
    style.line_style = d.line_style;
    style.line_width = d.line_width;
    style.label_color = d.label_color;
    style.line_min_scale = d.line_min;
    style.line_max_scale = d.line_max;
    style.label_min_scale = d.label_min;
    style.label_max_scale = d.label_max;
    return style;
  }
  return Style();
}

std::shared_ptr<Grid_layer> Grid_layer::create(int type, int levels) { return create(type, {}, levels); }

std::shared_ptr<Grid_layer> Grid_layer::create(int type, const std::vector<Style>& styles, int levels) {
  // With -1 the number of styles decides: three styles for MGRS give UTM, 100KM and 10KM. A single
  // style for a latitude/longitude grid gives level 1, hence circles without the Grid renderer.
  if (levels == -1 && !styles.empty()) levels = static_cast<int>(styles.size());
  switch (type) {
    case grid_map_units:
      return create_({Map_grid_renderer::create("Map", grid_layer_style("Map", styles, 0))});
    case grid_utm:
      return create_(1, UTM_grid::create(), styles);
    case grid_mgrs:
      return create_(levels, UTM_grid::create(), styles);
    case grid_usng:
      return create_(levels, USN_grid::create(), styles);
    case grid_lat_lon:
    case grid_lat_lon_dms:
    case grid_lat_lon_other: {
      if (levels == -1) levels = c_grid_layer_lat_lon_levels;
      Grid_renderer_list list;
      list.push_back(Lat_lon_circle_renderer::create("Circles", grid_layer_style("Circles", styles, 0)));
      if (levels >= c_grid_layer_lat_lon_levels) {
        auto grid = Lat_lon_grid_renderer::create("Grid", grid_layer_style("Grid", styles, 1));
        if (type == grid_lat_lon_dms) {
          grid->apply_properties({{grid_property_lat_lon_label_notation, Variant(1)}});
        }
        list.push_back(grid);
      }
      return create_(list);
    }
    default:
      return nullptr;
  }
}

std::shared_ptr<Grid_layer> Grid_layer::create_(int levels, const std::shared_ptr<UTM_grid>& zone_grid,
                                                const std::vector<Style>& styles) {
  if (levels == -1 || levels > c_grid_layer_max_utm_levels) levels = c_grid_layer_max_utm_levels;
  if (levels < 1 || !zone_grid) return nullptr;
  Style level_styles[c_grid_layer_max_utm_levels];
  level_styles[0] = grid_layer_style("UTM", styles, 0);
  for (int i = 0; i < 4; ++i) level_styles[i + 1] = grid_layer_style(c_grid_layer_mgrs_levels[i], styles, i + 1);
  // The finest level has nothing below it to take over when zooming in, so its lower scale limit
  // is dropped: with 3 levels, 10KM changes from 100000..1000000 to 0..1000000. The defaults of
  // UTM (1 level) and 100M (5 levels) already start at 0.
  if (levels >= 2 && levels <= 4) {
    level_styles[levels - 1].line_min_scale = 0;
    level_styles[levels - 1].label_min_scale = 0;
  }
  const bool usng = std::dynamic_pointer_cast<USN_grid>(zone_grid) != nullptr;
  const std::shared_ptr<UPS_grid> polar = usng ? nullptr : UPS_grid::create();
  Grid_renderer_list list;
  list.push_back(UTM_grid_renderer::create("UTM", zone_grid, polar, level_styles[0]));
  std::shared_ptr<MGRS_grid_renderer> parent;
  // Each square renderer receives the next coarser one as its parent, the 100KM one null. After
  // the loop parent is the finest renderer, or null when levels is 1 and there are no squares.
  for (int i = 0; i < levels - 1; ++i) {
    parent = MGRS_grid_renderer::create(c_grid_layer_mgrs_levels[i], zone_grid, polar, level_styles[i + 1],
                                        c_grid_layer_mgrs_spacings[i], parent);
    list.push_back(parent);
  }
  if (parent) parent->set_finest_level(true);
  return create_(list);
}

std::shared_ptr<Grid_layer> Grid_layer::create_(const Grid_renderer_list& renderers) {
  std::shared_ptr<Grid_layer> layer;
  try {
    layer = std::make_shared<Grid_layer>(Private_key(), renderers);
  } catch (const std::bad_alloc&) {
    throw std::make_shared<Common::Exception>("Out of memory.", 0, "Grid_layer::create_");
  }
  layer->set_spatial_reference_(nullptr, nullptr);
  return layer;
}

std::shared_ptr<Grid_layer> create(int type, const Grid_property_map& properties, const std::vector<Style>& styles,
                                   int levels) {
  auto layer = Grid_layer::create(type, styles, levels);
  if (layer) layer->apply_grid_properties(properties);
  return layer;
}

Grid_layer::Grid_layer(Private_key, const Grid_renderer_list& renderers)
    : Layer(Type::grid), Drawable_layer_2D(nullptr, Type::grid), renderers_(renderers) {}

// Unbinding happens here rather than in a base destructor because a virtual call made during this
// body still reaches this class's overrides, and renderers_ is still alive.
Grid_layer::~Grid_layer() {
  unbind_from_map_(true);
}

void Grid_layer::apply_grid_properties(const Grid_property_map& properties) const {
  Common::Mutex_lock lock(content_mutex_);
  for (const auto& renderer : renderers_) {
    if (renderer) renderer->apply_properties(properties);
  }
}

bool Grid_layer::render_properties_required() const {
  return effective_visibility() && effective_opacity() > 0;
}

// Returns false until the map has a spatial reference, so prepare tries again on a later frame.
// One Projection_cache serves the whole list, and initialized_ is set last because draw tests it
// before using the renderers.
bool Grid_layer::try_initialize_(Layer_host* map) {
  if (initialized_) return true;
  const auto spatial_reference = map->spatial_reference();
  if (!spatial_reference) return false;
  const auto cache = Projection_cache::create(spatial_reference);
  for (const auto& renderer : renderers_) {
    if (renderer) renderer->init(map, cache);
  }
  initialized_ = true;
  return true;
}

bool Grid_layer::prepare(std::shared_ptr<Render_properties>& render_properties, Common::Queued_thread*,
                         const std::shared_ptr<Display_properties>& display) {
  Map_binding_locker binding(shared_from_this());
  if (!binding.locked() || !display) return false;
  if (!try_initialize_(binding.map())) return false;
  bool changed = take_changed_();
  if (!render_properties_required()) return changed;
  auto properties = std::make_shared<Grid_render_properties>();
  const double world_width = display->wrap_around() ? display->world_width() : -1;
  for (const auto& renderer : renderers_) {
    if (!renderer) continue;
    auto sequences = std::make_unique<Grid_renderer::Grid_sequences>(binding.map()->vector_pipeline(),
                                                                     display->world_origin(), world_width);
    // calculate has to stand left of ||: the other way round, one changed renderer would
    // short-circuit the call for those after it, and their content would not be brought up to
    // date.
    changed = renderer->calculate(display, sequences.get()) || changed;
    properties->sequences[renderer->name()] = std::move(sequences);
  }
  const bool moving = display->animation_count() > 0 || display->interacting();
  // The frame on which motion ends is published even without new geometry. With in_motion_ true
  // and the map now still, the first branch runs once; the next still frame goes through the
  // changed test again.
  if (!moving && in_motion_) {
    in_motion_ = false;
  } else {
    in_motion_ = moving;
    if (!changed) return false;
  }
  render_properties = std::move(properties);
  return true;
}

void Grid_layer::draw(const std::shared_ptr<HAL::Device>& device,
                      const std::shared_ptr<Render_properties>& render_properties,
                      const std::shared_ptr<Display_properties>& display) {
  Map_binding_locker binding(shared_from_this());
  if (!binding.locked() || !render_properties_required() || !display) return;
  Common::Mutex_lock lock(content_mutex_);
  if (!initialized_) return;
  using Graphics_abstraction::Blend_factor;
  const float alpha = effective_opacity();
  HAL::Offscreen_buffer* offscreen = nullptr;
  // At full opacity the grid is drawn straight to the current target. Otherwise it goes into the
  // map's offscreen buffer first, and alpha is applied once to the finished image instead of to
  // each line and label.
  if (alpha >= 1) {
    device->set_blend_function(Blend_factor::one, Blend_factor::one_minus_source_alpha, Blend_factor::one,
                               Blend_factor::one_minus_source_alpha);
  } else {
    offscreen = binding.map()->offscreen_buffer().get();
    if (offscreen == nullptr) return;
    offscreen->bind(device, display->window_width(), display->window_height(), true);
    device->set_blend_function(Blend_factor::one, Blend_factor::one_minus_source_alpha, Blend_factor::one,
                               Blend_factor::one);
  }
  const auto* grid_properties = dynamic_cast<const Grid_render_properties*>(render_properties.get());
  // Runs backwards through the list so that the first renderer ends up on top: UTM zone lines are
  // drawn after the 100KM lines, and those after the 10KM lines.
  for (auto it = renderers_.rbegin(); it != renderers_.rend(); ++it) {
    if (!*it) continue;
    // Stays null when the frame carries no content for this renderer, which then redraws what its
    // buffers already hold.
    const Grid_renderer::Grid_sequences* sequences = nullptr;
    if (grid_properties) {
      const auto found = grid_properties->sequences.find((*it)->name());
      if (found != grid_properties->sequences.end()) sequences = found->second.get();
    }
    (*it)->draw(device, display, sequences);
  }
  if (offscreen != nullptr) {
    offscreen->un_bind(device);
    device->set_blend_function(Blend_factor::source_alpha, Blend_factor::one_minus_source_alpha, Blend_factor::one,
                               Blend_factor::one_minus_source_alpha);
    offscreen->draw(device, Graphics_abstraction::Texture_sampling_mode::nearest, alpha);
  }
}

// initialized_ stays true: the renderers empty the extents recorded for their buffers, which makes
// a later calculate compute again, and the next draw sets up the hardware resources anew.
void Grid_layer::release_graphics_hardware_resources() {
  for (const auto& renderer : renderers_) {
    if (renderer) renderer->release_hardware_resources();
  }
}

// Clearing initialized_ makes the next prepare run init on the renderers again, with a projection
// cache for the spatial reference the map then has.
void Grid_layer::on_unbind_from_map_() {
  if (!initialized_) return;
  Layer_host* map = bound_map();
  for (const auto& renderer : renderers_) {
    if (renderer) renderer->uninitialize(map);
  }
  initialized_ = false;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
