#include "map_renderer/settings/renderer_settings.h"

#include <atomic>

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {
// Atomic because Map::create writes them while the threads of maps made
// before read them. Relaxed: each value stands alone, and on the targets a
// relaxed load or store is the plain one.
std::atomic<float> g_pixels_per_inch{96.0f};
std::atomic<float> g_points_conversion_factor{72.0f};
std::atomic<Image_color_byte_order> g_export_byte_order{Image_color_byte_order::native};
}  // namespace

void set_pixels_per_inch(float value) { g_pixels_per_inch.store(value, std::memory_order_relaxed); }
float pixels_per_inch() { return g_pixels_per_inch.load(std::memory_order_relaxed); }

void set_points_conversion_factor(float factor) {
  g_points_conversion_factor.store(factor, std::memory_order_relaxed);
}
float points_conversion_factor() { return g_points_conversion_factor.load(std::memory_order_relaxed); }

void set_export_image_color_byte_order(Image_color_byte_order order) {
  g_export_byte_order.store(order, std::memory_order_relaxed);
}
Image_color_byte_order export_image_color_byte_order() {
  return g_export_byte_order.load(std::memory_order_relaxed);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
