// The CIM layers of the simple symbols: what a simple marker, line, fill,
// text or picture looks like is fixed here (marker shapes, dash templates,
// hatch tiles, text settings), and every drawing path draws these layers.
// Free functions over fresh objects; sizes in points. None reports failure:
// what cannot be drawn adds nothing or gives an empty pointer.
#pragma once

#include <memory>
#include <string>

#include "cim_rasterizer/model/picture_marker.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/model/symbol_layer.h"
#include "cim_rasterizer/model/text_info.h"
#include "map_renderer/symbols/symbol_styles.h"

namespace Kaldo_pelltide {
namespace HAL {
class Image_ARGB_32;
}
namespace Cim_rasterizer {
class Marker;
}
namespace Map_renderer {

// Appends a stroke layer (round joins) with the dash effect of the style;
// nothing for a transparent colour, a width not above 0 or the null style.
void add_stroke_layer(const std::shared_ptr<Cim_rasterizer::Symbol>& target, Cim_rasterizer::Color_RGBA color,
                      double width, Simple_line_symbol_style style, Cim_rasterizer::Cap_type cap);

// Appends a solid fill or a 7.5-point hatch tile of 1-point lines; nothing
// for an empty target, a transparent colour, the null style or a style past 7.
void add_fill_layer(const std::shared_ptr<Cim_rasterizer::Symbol>& target, Cim_rasterizer::Color_RGBA color,
                    Simple_fill_symbol_style style);

// A solid fill under a solid outline; a layer whose colour is transparent
// (or outline width not above 0) is left out.
std::shared_ptr<Cim_rasterizer::Symbol> build_fill_symbol(Cim_rasterizer::Color_RGBA fill_color,
                                                          Cim_rasterizer::Color_RGBA outline_color,
                                                          double outline_width);

// Appends a text layer placed at points, its glyphs filled with the text
// colour and outlined as the text info says; nothing for an empty target.
void add_text_layer(const std::shared_ptr<Cim_rasterizer::Symbol>& target, const std::string& text,
                    const Cim_rasterizer::Font_info& font, const Cim_rasterizer::Text_info& text_info, double angle,
                    double x_offset, double y_offset);

// A symbol of one marker layer drawing the shape at the size: a filled ring
// with an outline at most a third of the size wide. A size not above 0 (or
// NaN) gives a default simple marker instead.
std::shared_ptr<Cim_rasterizer::Symbol> create_symbol_sms(Simple_marker_symbol_style style, double size,
                                                          Cim_rasterizer::Color_RGBA color,
                                                          Simple_line_symbol_style outline_style,
                                                          double outline_width,
                                                          Cim_rasterizer::Color_RGBA outline_color, double angle,
                                                          double x_offset, double y_offset);

// A picture marker that fills width × height points with the image, whatever
// the image's proportions; empty without pixels or for a size not above 0.
// The opacity, the image type and the flag are accepted for the callers' sake:
// the CIM picture marker draws the image as it is.
std::shared_ptr<Cim_rasterizer::Picture_marker> create_picture_marker(
    float width, float height, double angle, double x_offset, double y_offset, int opacity,
    Cim_rasterizer::Image_type image_type, const std::shared_ptr<HAL::Image_ARGB_32>& image, float x_anchor,
    float y_anchor, bool flag);

// A symbol of one marker layer with that picture marker (a layer without a
// marker when none could be made).
std::shared_ptr<Cim_rasterizer::Symbol> create_symbol_pms(float width, float height, double angle, double x_offset,
                                                          double y_offset, int opacity,
                                                          Cim_rasterizer::Image_type image_type,
                                                          const std::shared_ptr<HAL::Image_ARGB_32>& image,
                                                          float x_anchor, float y_anchor);

// Appends a fill layer repeating the marker; nothing for an empty target.
void add_picture_fill_layer(const std::shared_ptr<Cim_rasterizer::Symbol>& target,
                            const std::shared_ptr<Cim_rasterizer::Marker>& marker, double value);

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
