// Process-wide settings of the renderer: display density, the points-to-pixels
// factor and the colour byte order of exported images. Written at start-up
// and by Map::create (also while other maps run), read from every thread:
// each value is read and written whole, atomically, and orders nothing else.
#pragma once

namespace Kaldo_pelltide {
namespace Map_renderer {

// 0 leaves exported images (legend swatches, symbol images) in their own byte
// order; any other value makes their producers convert them to BGRA.
enum class Image_color_byte_order : int { native = 0, bgra = 1 };

// Pixels per inch of the display, 96 until set.
void set_pixels_per_inch(float pixels_per_inch);
float pixels_per_inch();

// Points per inch that symbol sizes are given in, 72 until set: a size in
// points becomes pixels as size × pixels_per_inch() ÷ points_conversion_factor().
void set_points_conversion_factor(float factor);
float points_conversion_factor();

void set_export_image_color_byte_order(Image_color_byte_order order);
Image_color_byte_order export_image_color_byte_order();

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
