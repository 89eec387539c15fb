// The layer optimizer for GPU renderers: rewrites hatch and marker fills,
// dashed and waved strokes and marker layers along lines or inside polygons
// into layers that draw only with a repeated texture (a fill with a
// Texture_pattern, or a stroke with a texture marker). The texture marker is
// a Vector_marker whose envelope is one period of the source's appearance and
// whose graphics draw that period. Free functions, pure with respect to their
// inputs: results share the source's effect, stroke, marker and line-symbol
// objects and are owned by the caller. No locks; any thread for its own inputs.
#pragma once

#include <memory>

namespace Kaldo_pelltide {
namespace Geometry {
struct Envelope_2D;
}
namespace Cim_rasterizer {

class Fill_layer;
class Geometric_effect;
class Marker;
class Marker_layer;
class Marker_placement;
class Stroke_layer;
class Symbol_layer;

// Each converter returns the converted layer, or empty when the layer is not
// converted (it is then drawn as it is). `index` is the layer's position in
// its symbol and names the texture marker ("<index>_0").

/// A hatch fill or a marker fill on an inside-polygon grid as a fill-texture
/// layer carrying all the source's effects.
std::shared_ptr<Symbol_layer> convert_fill_layer(const Fill_layer* layer, unsigned index);
/// A stroke whose last effect is a dash (endings other than FullPattern and
/// FullGap) or a sine, square or triangle wave, as a stroke-texture layer
/// carrying the effects before that one.
std::shared_ptr<Symbol_layer> convert_stroke_layer(const Stroke_layer* layer, unsigned index);
/// A marker layer placed along the line or inside polygons.
std::shared_ptr<Symbol_layer> convert_marker_layer(const Marker_layer* layer, unsigned index);
/// The marker layer's grid as a fill-texture layer turned by "gridAngle".
std::shared_ptr<Symbol_layer> convert_inside_polygon(const std::shared_ptr<Marker_placement>& placement,
                                                     const Marker_layer& layer, unsigned index);
/// The marker layer's template as a stroke-texture layer; a dash among the
/// layer's effects goes to convert_dash instead.
std::shared_ptr<Symbol_layer> convert_along_line(const std::shared_ptr<Marker_placement>& placement,
                                                 const Marker_layer& layer, unsigned index);
/// The layer, from its dash effect at `position` on, drawn into the texture
/// of one dash period; the result keeps the effects before the dash.
std::shared_ptr<Symbol_layer> convert_dash(unsigned position, const Symbol_layer& layer, unsigned index);
std::shared_ptr<Symbol_layer> convert_stroke_dash(const std::shared_ptr<Geometric_effect>& dash,
                                                  const Stroke_layer& layer, unsigned index);
std::shared_ptr<Symbol_layer> convert_stroke_wave(const std::shared_ptr<Geometric_effect>& wave,
                                                  const Stroke_layer& layer, unsigned index);

/// One cell of the inside-polygon grid (steps and offsets in points, without
/// a scale factor) holding the marker once, or three times with shifted odd
/// rows; no identifier. Empty without a marker or when a step is not above 0.
std::shared_ptr<Marker> create_marker_inside_polygon_texture(const std::shared_ptr<Marker_placement>& placement,
                                                            const std::shared_ptr<Marker>& marker);
/// The band across the line that the layer covers: xmin and xmax 0, ymin and
/// ymax moved by the offset, wave, arrow effects and the stroke width or the
/// marker's envelope; all zero without a layer.
void get_layer_width(const Symbol_layer* layer, Geometry::Envelope_2D& envelope);
/// The marker's identifier becomes "<layer_index>_<sub_index>".
void set_new_identifier(Marker& marker, unsigned layer_index, int sub_index);

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
