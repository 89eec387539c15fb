#include "cim_rasterizer/model/layer_optimizer.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "cim_rasterizer/carto/dash_pattern.h"
#include "cim_rasterizer/effects/geometric_effect.h"
#include "cim_rasterizer/effects/marker_placement.h"
#include "cim_rasterizer/model/fill_layer.h"
#include "cim_rasterizer/model/hatch_pattern.h"
#include "cim_rasterizer/model/marker.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/marker_pattern.h"
#include "cim_rasterizer/model/stroke.h"
#include "cim_rasterizer/model/stroke_layer.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/model/texture_pattern.h"
#include "cim_rasterizer/model/vector_marker.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

namespace {

// Set types of the effects and placements the optimizer recognises, and the
// property indexes it reads.
constexpr int k_effect_arrow = 11;
constexpr int k_effect_dashes = 14;
constexpr int k_effect_offset = 20;  // Offset and OffsetCurve
constexpr int k_effect_wave = 31;
constexpr int k_placement_along_line = 100;
constexpr int k_placement_inside_polygon = 103;

// "dashTemplate", "lineDashEnding".
constexpr int k_dash_template = 0, k_dash_ending = 1;
enum Dash_ending { dash_no_constraint = 0, dash_half_pattern = 1, dash_full_pattern = 2, dash_half_gap = 3,
                   dash_full_gap = 4, dash_custom = 5 };
// "period", "amplitude", "waveform".
constexpr int k_wave_period = 0, k_wave_amplitude = 1, k_wave_waveform = 2;
constexpr int k_waveform_random = 3;
constexpr int k_offset = 0;       // "offset"
constexpr int k_arrow_width = 1;  // "width"
// "placementTemplate", "endings", "offsetAlongLine".
constexpr int k_along_template = 0, k_along_endings = 1, k_along_offset = 4;
constexpr int k_along_with_half_gap = 2;
// "stepX", "stepY", "gridAngle", "shiftOddRows", "offsetX", "offsetY".
constexpr int k_step_x = 0, k_step_y = 1, k_grid_angle = 2, k_shift_odd_rows = 3, k_offset_x = 4, k_offset_y = 5;

// Cells are given as they are, not normalised.
constexpr auto cell_ = marker_box_;

// Whether a texture of this cell can be repeated: finite, with a length.
bool is_usable_cell_(const Geometry::Envelope_2D& cell) {
  return std::isfinite(cell.xmin) && std::isfinite(cell.ymin) && std::isfinite(cell.xmax) &&
         std::isfinite(cell.ymax) && cell.xmax > cell.xmin;
}

std::shared_ptr<Vector_marker> texture_marker_(const Geometry::Envelope_2D& cell) {
  auto marker = std::make_shared<Vector_marker>();
  marker->set_envelope(cell);
  return marker;
}

std::shared_ptr<Symbol> symbol_of_(std::shared_ptr<Symbol_layer> layer) {
  auto symbol = std::make_shared<Symbol>();
  symbol->add_layer(std::move(layer));
  return symbol;
}

// The inner symbol drawing a marker once at its graphic's point.
std::shared_ptr<Symbol> marker_symbol_(const std::shared_ptr<Marker>& marker) {
  auto layer = std::make_shared<Marker_layer>();
  layer->set_marker(marker);
  return symbol_of_(std::move(layer));
}

std::shared_ptr<Geometry::Polyline> segment_(double x0, double x1) {
  auto line = std::make_shared<Geometry::Polyline>();
  line->start_path(x0, 0.0);
  line->line_to(x1, 0.0);
  return line;
}

std::shared_ptr<Symbol_layer> fill_texture_layer_(std::shared_ptr<Marker> marker, double angle,
                                                  const Symbol_layer& source) {
  auto layer = std::make_shared<Fill_layer>();
  layer->set_pattern(std::make_shared<Texture_pattern>(std::move(marker), angle));
  for (unsigned i = 0; i < source.get_effect_count(); ++i) layer->add_effect(source.get_effect(i));
  return layer;
}

// A stroke-texture layer carrying the source's first `effects` effects.
std::shared_ptr<Symbol_layer> stroke_texture_layer_(std::shared_ptr<Marker> marker, const Symbol_layer& source,
                                                    unsigned effects) {
  auto layer = std::make_shared<Stroke_layer>();
  layer->set_stroke(std::make_shared<Stroke>(std::move(marker)));
  for (unsigned i = 0; i < effects && i < source.get_effect_count(); ++i) layer->add_effect(source.get_effect(i));
  return layer;
}

// The period of a dash template as the dash effect walks it: absolute
// values of at least 1e-7, an odd count used twice.
double dash_period_(const Geometric_effect& dash) {
  Dash_pattern pattern;
  pattern.init(dash.get_as_double_array(k_dash_template), true, true);
  return pattern.is_empty() ? 0.0 : pattern.length();
}

// o brought into [-step/2, step/2] in one step (a huge offset cannot loop).
double normalise_offset_(double o, double step) {
  if (!(std::fabs(o) > step / 2)) return o;
  o = std::fmod(o, step);
  if (o > step / 2) o -= step;
  else if (o < -step / 2) o += step;
  return o;
}

// The stroke-texture layer of one period `length` of `inner` drawn on the
// line (x0, 0)-(x1, 0), in the cell from 0 to length, `band` high; `effects`
// of the source kept. Dashes are drawn on three periods starting one before
// the cell: a dash's start cap, or a marker at its start, reaches back over
// the cell's left edge and must come in at its right edge.
std::shared_ptr<Symbol_layer> line_texture_(double length, double ymin, double ymax, std::shared_ptr<Symbol_layer> inner,
                                            double x0, double x1, const Symbol_layer& source, unsigned effects,
                                            unsigned index) {
  const Geometry::Envelope_2D cell = cell_(0.0, ymin, length, ymax);
  if (!is_usable_cell_(cell)) return nullptr;
  const std::shared_ptr<Vector_marker> marker = texture_marker_(cell);
  set_new_identifier(*marker, index, 0);
  marker->add_graphic(segment_(x0, x1), symbol_of_(std::move(inner)));
  return stroke_texture_layer_(marker, source, effects);
}

}  // namespace

void set_new_identifier(Marker& marker, unsigned layer_index, int sub_index) {
  marker.set_identifier(std::to_string(layer_index) + "_" + std::to_string(sub_index));
}

std::shared_ptr<Symbol_layer> convert_fill_layer(const Fill_layer* layer, unsigned index) {
  if (!layer || !layer->get_pattern()) return nullptr;
  const std::shared_ptr<Pattern>& pattern = layer->get_pattern();
  std::shared_ptr<Marker> texture;
  double angle = 0.0;
  if (pattern->get_pattern_type() == Pattern_type::hatch) {
    auto& hatch = static_cast<Hatch_pattern&>(*pattern);
    const double s = std::fabs(hatch.get_separation());
    const Geometry::Envelope_2D cell = cell_(0.0, -s / 2, s, s / 2);
    if (!is_usable_cell_(cell)) return nullptr;
    // The hatch line runs through the middle of the cell along its x axis.
    const std::shared_ptr<Vector_marker> marker = texture_marker_(cell);
    marker->add_graphic(segment_(0.0, s), hatch.line_symbol());
    texture = marker;
    angle = hatch.get_rotation();
  } else if (pattern->get_pattern_type() == Pattern_type::marker) {
    const auto& marker_pattern = static_cast<const Marker_pattern&>(*pattern);
    const std::shared_ptr<Marker_placement>& placement = marker_pattern.get_marker_placement();
    if (!placement || placement->get_type() != k_placement_inside_polygon) return nullptr;
    auto symbol_marker = std::make_shared<Vector_marker>();
    symbol_marker->add_graphic(std::make_shared<Geometry::Point>(0.0, 0.0), marker_pattern.get_symbol());
    texture = create_marker_inside_polygon_texture(placement, symbol_marker);
    if (!texture) return nullptr;
    angle = placement->get_as_double(k_grid_angle);
  } else {
    return nullptr;
  }
  set_new_identifier(*texture, index, 0);
  return fill_texture_layer_(texture, angle, *layer);
}

std::shared_ptr<Marker> create_marker_inside_polygon_texture(const std::shared_ptr<Marker_placement>& placement,
                                                            const std::shared_ptr<Marker>& marker) {
  if (!placement || !marker) return nullptr;
  // A marker without a measurable extent is centred on its point.
  Geometry::Envelope_2D e = marker->get_envelope();
  if (e.is_empty()) e = cell_(0.0, 0.0, 0.0, 0.0);
  const double w = e.xmax - e.xmin, h = e.ymax - e.ymin;
  const double sx = std::fabs(placement->get_as_double(k_step_x));
  const double sy = std::fabs(placement->get_as_double(k_step_y));
  // A grid without a step has no cell to repeat; the general path draws it.
  if (!(sx > 0.0) || !(sy > 0.0)) return nullptr;
  const double ox = normalise_offset_(placement->get_as_double(k_offset_x), sx);
  const double oy = normalise_offset_(placement->get_as_double(k_offset_y), sy);
  const bool shift = placement->get_as_boolean(k_shift_odd_rows);
  // The cell is centred on the marker's envelope, a step wide and high (two
  // steps high with shifted rows), then moved by the offsets.
  const double dx = (sx - w) / 2, dy = (sy - h) / 2;
  Geometry::Envelope_2D cell = cell_(e.xmin - dx, e.ymin - dy, e.xmax + dx, e.ymax + dy);
  if (shift) cell.ymax += sy;
  cell = cell_(cell.xmin + ox, cell.ymin + oy, cell.xmax + ox, cell.ymax + oy);
  if (!is_usable_cell_(cell)) return nullptr;
  const std::shared_ptr<Vector_marker> texture = texture_marker_(cell);
  const std::shared_ptr<Symbol> inner = marker_symbol_(marker);
  texture->add_graphic(std::make_shared<Geometry::Point>(ox, oy), inner);
  if (shift) {
    texture->add_graphic(std::make_shared<Geometry::Point>(ox - sx / 2, oy + sy), inner);
    texture->add_graphic(std::make_shared<Geometry::Point>(ox + sx / 2, oy + sy), inner);
  }
  return texture;
}

std::shared_ptr<Symbol_layer> convert_marker_layer(const Marker_layer* layer, unsigned index) {
  if (!layer || !layer->get_marker_placement()) return nullptr;
  const std::shared_ptr<Marker_placement>& placement = layer->get_marker_placement();
  switch (placement->get_type()) {
    case k_placement_along_line:
      return convert_along_line(placement, *layer, index);
    case k_placement_inside_polygon:
      return convert_inside_polygon(placement, *layer, index);
    default:
      return nullptr;
  }
}

std::shared_ptr<Symbol_layer> convert_inside_polygon(const std::shared_ptr<Marker_placement>& placement,
                                                     const Marker_layer& layer, unsigned index) {
  if (!layer.get_marker()) return nullptr;
  const std::shared_ptr<Marker> texture = create_marker_inside_polygon_texture(placement, layer.get_marker());
  if (!texture) return nullptr;
  set_new_identifier(*texture, index, 0);
  return fill_texture_layer_(texture, placement->get_as_double(k_grid_angle), layer);
}

std::shared_ptr<Symbol_layer> convert_along_line(const std::shared_ptr<Marker_placement>& placement,
                                                 const Marker_layer& layer, unsigned index) {
  for (unsigned k = 0; k < layer.get_effect_count(); ++k) {
    const std::shared_ptr<Geometric_effect>& effect = layer.get_effect(k);
    if (!effect) return nullptr;
    if (effect->get_type() == k_effect_dashes) return convert_dash(k, layer, index);
  }
  if (!layer.get_marker()) return nullptr;
  // The template as the along-line placement walks it: absolute values of at least 1e-7.
  Dash_pattern pattern;
  pattern.init(placement->get_as_double_array(k_along_template), false, true);
  if (pattern.is_empty()) return nullptr;
  std::vector<double> values;
  for (int i = 0; i < pattern.size(); ++i) values.push_back(pattern.next_value());
  const double length = pattern.length();
  const Geometry::Envelope_2D e = layer.get_marker()->get_envelope();
  const Geometry::Envelope_2D cell = cell_(0.0, e.ymin, length, e.ymax);
  if (!is_usable_cell_(cell)) return nullptr;
  const std::shared_ptr<Vector_marker> texture = texture_marker_(cell);
  set_new_identifier(*texture, index, 0);
  const std::shared_ptr<Symbol> inner = marker_symbol_(layer.get_marker());
  const bool half_gap = placement->get_as_integer(k_along_endings) == k_along_with_half_gap;
  const double x0 = half_gap ? values.back() / 2 : std::fmod(placement->get_as_double(k_along_offset), length);
  double x = x0;
  for (size_t i = 0; i < values.size(); ++i) {
    texture->add_graphic(std::make_shared<Geometry::Point>(x, 0.0), inner);
    x += values[i];
  }
  // The first marker once more, a template away, for the marker cut by the
  // cell's edge.
  if (!half_gap)
    texture->add_graphic(std::make_shared<Geometry::Point>(x0 + length > length ? x0 - length : x0 + length, 0.0),
                         inner);
  return stroke_texture_layer_(texture, layer, layer.get_effect_count());
}

std::shared_ptr<Symbol_layer> convert_dash(unsigned position, const Symbol_layer& layer, unsigned index) {
  if (position >= layer.get_effect_count() || !layer.get_effect(position)) return nullptr;
  const double length = dash_period_(*layer.get_effect(position));
  if (!(length > 0.0)) return nullptr;
  // The layer from its dash on draws into the texture.
  std::shared_ptr<Symbol_layer> inner(layer.clone());
  for (unsigned i = 0; i < position; ++i) inner->remove_effect(0);
  Geometry::Envelope_2D band;
  get_layer_width(inner.get(), band);
  return line_texture_(length, band.ymin, band.ymax, inner, -length, 2 * length, layer, position, index);
}

std::shared_ptr<Symbol_layer> convert_stroke_layer(const Stroke_layer* layer, unsigned index) {
  if (!layer || layer->get_effect_count() == 0) return nullptr;
  const std::shared_ptr<Geometric_effect>& last = layer->get_effect(layer->get_effect_count() - 1);
  if (!last) return nullptr;
  switch (last->get_type()) {
    case k_effect_dashes: {
      const int ending = last->get_as_integer(k_dash_ending);
      if (ending == dash_full_pattern || ending == dash_full_gap) return nullptr;
      return convert_stroke_dash(last, *layer, index);
    }
    case k_effect_wave:
      if (last->get_as_integer(k_wave_waveform) == k_waveform_random) return nullptr;
      return convert_stroke_wave(last, *layer, index);
    default:
      return nullptr;
  }
}

std::shared_ptr<Symbol_layer> convert_stroke_dash(const std::shared_ptr<Geometric_effect>& dash,
                                                  const Stroke_layer& layer, unsigned index) {
  if (!dash || !layer.get_stroke()) return nullptr;
  const double w = layer.get_stroke()->get_width();
  const double length = dash_period_(*dash);
  if (!(length > 0.0)) return nullptr;
  auto inner = std::make_shared<Stroke_layer>();
  inner->set_stroke(layer.get_stroke());
  inner->add_effect(dash);
  return line_texture_(length, -w / 2, w / 2, std::move(inner), -length, 2 * length, layer,
                       layer.get_effect_count() - 1, index);
}

std::shared_ptr<Symbol_layer> convert_stroke_wave(const std::shared_ptr<Geometric_effect>& wave,
                                                  const Stroke_layer& layer, unsigned index) {
  if (!wave || !layer.get_stroke()) return nullptr;
  const double w = layer.get_stroke()->get_width();
  const double margin = layer.get_stroke()->get_join_type() == Join_type::miter ? w : w / 2;
  // The wave effect takes both values as absolute; a wave without a period
  // draws the plain line, which needs no texture.
  const double a = std::fabs(wave->get_as_double(k_wave_amplitude));
  const double p = std::fabs(wave->get_as_double(k_wave_period));
  if (!(p > 0.0)) return nullptr;
  auto inner = std::make_shared<Stroke_layer>();
  inner->set_stroke(layer.get_stroke());
  inner->add_effect(wave);
  // Two periods, cut from six that start two periods before the cell, so
  // the fitted wave is whole across the cell.
  return line_texture_(2 * p, -a / 2 - margin, a / 2 + margin, std::move(inner), -2 * p, 4 * p, layer,
                       layer.get_effect_count() - 1, index);
}

void get_layer_width(const Symbol_layer* layer, Geometry::Envelope_2D& envelope) {
  envelope = cell_(0.0, 0.0, 0.0, 0.0);
  if (!layer) return;
  for (unsigned i = 0; i < layer->get_effect_count(); ++i) {
    const std::shared_ptr<Geometric_effect>& effect = layer->get_effect(i);
    if (!effect) continue;
    switch (effect->get_type()) {
      case k_effect_offset: {
        const double d = effect->get_as_double(k_offset);
        envelope.ymin += d;
        envelope.ymax += d;
        break;
      }
      case k_effect_wave: {
        const double a = std::fabs(effect->get_as_double(k_wave_amplitude)) / 2;
        envelope.ymin -= a;
        envelope.ymax += a;
        break;
      }
      case k_effect_arrow: {
        const double w = effect->get_as_double(k_arrow_width);
        envelope.ymin -= w;
        envelope.ymax += w;
        break;
      }
      default:
        break;
    }
  }
  if (layer->get_symbol_layer_type() == Symbol_layer_type::stroke) {
    if (const std::shared_ptr<Stroke>& stroke = static_cast<const Stroke_layer&>(*layer).get_stroke()) {
      envelope.ymin -= stroke->get_width() / 2;
      envelope.ymax += stroke->get_width() / 2;
    }
  } else if (layer->get_symbol_layer_type() == Symbol_layer_type::marker) {
    if (const std::shared_ptr<Marker>& marker = static_cast<const Marker_layer&>(*layer).get_marker()) {
      const Geometry::Envelope_2D e = marker->get_envelope();
      envelope.ymin += e.ymin;
      envelope.ymax += e.ymax;
    }
  }
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
