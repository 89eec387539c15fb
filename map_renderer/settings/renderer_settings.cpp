#include "map_renderer/settings/renderer_settings.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {
float g_pixels_per_inch = 96.0f;
float g_points_conversion_factor = 72.0f;
Image_color_byte_order g_export_byte_order = Image_color_byte_order::native;
}  // namespace

void set_pixels_per_inch(float value) { g_pixels_per_inch = value; }
float pixels_per_inch() { return g_pixels_per_inch; }

void set_points_conversion_factor(float factor) { g_points_conversion_factor = factor; }
float points_conversion_factor() { return g_points_conversion_factor; }

void set_export_image_color_byte_order(Image_color_byte_order order) { g_export_byte_order = order; }
Image_color_byte_order export_image_color_byte_order() { return g_export_byte_order; }

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
