// The legend swatches of every 2D symbol, drawn on the CPU path.
#include <cmath>
#include <memory>

#include "cim_rasterizer/model/symbol.h"
#include "common/exception.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/symbols/canvas_draw_helper.h"
#include "map_renderer/symbols/symbol.h"
#include "platform/raster/sk_bitmap.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Pixels per point at dpi, the process-wide pixels per inch standing in for
// a dpi not above 0.
double pixels_per_point_at(float dpi) {
  // A NaN dpi fails the comparison too and takes the fallback. With a conversion factor of 72, 96
  // dpi would give 96 / 72 = 1.33 pixels per point.
  const double resolution = dpi > 0 ? double(dpi) : double(pixels_per_inch());
  return resolution / double(points_conversion_factor());
}

}  // namespace

// Draws the symbol's (symbol, overrides) pairs onto a fresh bitmap. Point-like geometry is shifted
// so that the drawn extent, not the point itself, sits in the middle; other geometry has its
// origin placed at the bitmap's centre.
std::shared_ptr<SkBitmap> Symbol_2D::get_legend_swatch(const std::shared_ptr<Geometry::Geometry>& geometry, int width,
                                                       int height, const Cim_rasterizer::Color_RGBA& background,
                                                       float dpi) {
  auto bitmap = std::make_shared<SkBitmap>();
  bitmap->setConfig(SkBitmap::kARGB_8888_Config, width, height, 0);
  // The size tests come first, so allocPixels is never reached with a zero or negative side.
  if (width <= 0 || height <= 0 || !bitmap->allocPixels()) {
    throw std::make_shared<Common::Exception>(
        "Unable to allocate bitmap pixels.", 0,
        "virtual std::shared_ptr<SkBitmap> Kaldo_pelltide::Map_renderer::Symbol_2D::get_legend_swatch(const "
        "std::shared_ptr<Kaldo_pelltide::Geometry::Geometry>&, int, int, const "
        "Kaldo_pelltide::Cim_rasterizer::Color_RGBA&, float)");
  }
  bitmap->eraseARGB(background.alpha, background.red, background.green, background.blue);
  Symbol_overrides symbols;
  push_symbols(symbols, 0);

  const double k = pixels_per_point_at(dpi);
  Canvas_draw_helper helper(true);
  // The negative y scale turns the geometry's upward y axis into the bitmap's downward rows.
  helper.set_device_scale(k, -k);
  helper.set_geom_units_per_point(k);
  helper.set_world_anchor(Geometry::Point_2D(0, 0));
  if (type() == Symbol_type::cim_symbol) helper.set_simple_symbols(false);
  helper.set_bitmap(bitmap);

  Geometry::Envelope_2D extent;
  // extent stays empty for null or other geometry, and when no symbol reports an envelope; the
  // plain centre is then used.
  if (geometry && Geometry::Geometry::is_point_like(geometry->get_geometry_type())) {
    for (const auto& entry : symbols) {
      if (!entry.first) continue;
      const Geometry::Envelope_2D envelope = entry.first->get_graphic_envelope(geometry);
      if (!envelope.is_empty()) extent.merge(envelope);
    }
  }
  if (extent.is_empty()) {
    helper.set_device_anchor(width * 0.5, height * 0.5);
  } else {
    // With k = 1, a 40 by 40 swatch and an extent of -3 to 7 on both axes, the anchor is x = (40 -
    // 4) / 2 = 18 and y = (40 + 4) / 2 = 22, so the drawing covers 15 to 25 each way. The signs
    // differ because y is flipped. Rounding down keeps the anchor on whole pixels.
    helper.set_device_anchor(std::floor(0.5 * (width - (extent.xmin + extent.xmax) * k)),
                             std::floor(0.5 * (height + (extent.ymin + extent.ymax) * k)));
  }
  for (const auto& entry : symbols) helper.draw(entry.first, geometry, entry.second);
  // Detached before the byte reordering below, which must follow the last draw.
  helper.set_bitmap(nullptr);
  if (export_image_color_byte_order() != Image_color_byte_order::native) HAL::Image_ARGB_32::convert_to_BGRA(bitmap);
  return bitmap;
}

// Builds a sample geometry for the type and passes it to the overload above. An unsupported type
// throws before any bitmap is allocated.
std::shared_ptr<SkBitmap> Symbol_2D::get_legend_swatch(Geometry::Geometry::Geometry_type type, int width, int height,
                                                       const Cim_rasterizer::Color_RGBA& background, float dpi) {
  const double k = pixels_per_point_at(dpi);
  const Geometry::Envelope_2D inflate = get_inflate_envelope();
  const double ex0 = inflate.xmin * k, ey0 = inflate.ymin * k, ex1 = inflate.xmax * k, ey1 = inflate.ymax * k;
  // Half the swatch less one pixel, the reach allowed on each side of the centre.
  const double hw = 0.5 * width - 1, hh = 0.5 * height - 1;
  std::shared_ptr<Geometry::Geometry> geometry;
  switch (int(type)) {
    case Geometry::Geometry::point:
    case Geometry::Geometry::multi_point:
      geometry = std::make_shared<Geometry::Point>(0.0, 0.0);
      break;
    case Geometry::Geometry::envelope:
    case Geometry::Geometry::polygon: {
      auto polygon = std::make_shared<Geometry::Polygon>();
      // Each side is pulled in by how far the symbol spreads beyond its geometry. With k = 1,
      // width 40 and a spread of -2 to 2, hw is 19 and x runs from 2 - 19 = -17 to 19 - 2 = 17.
      polygon->start_path(-ex0 - hw, -ey0 - hh);
      polygon->line_to(-ex0 - hw, hh - ey1);
      polygon->line_to(hw - ex1, hh - ey1);
      polygon->line_to(hw - ex1, -ey0 - hh);
      geometry = polygon;
      break;
    }
    case Geometry::Geometry::line:
    case 0x1403:
    case 0x1404:
    case Geometry::Geometry::polyline: {
      auto polyline = std::make_shared<Geometry::Polyline>();
      // Uses two opposite corners of the same inset box, so the sample line rises from lower left
      // to upper right.
      polyline->start_path(-ex0 - hw, -ey0 - hh);
      polyline->line_to(hw - ex1, hh - ey1);
      geometry = polyline;
      break;
    }
    default:
      throw std::make_shared<Common::Exception>(
          "Invalid geometry type.", 0,
          "virtual std::shared_ptr<SkBitmap> Kaldo_pelltide::Map_renderer::Symbol_2D::get_legend_swatch("
          "Kaldo_pelltide::Geometry::Geometry::Geometry_type, int, int, const "
          "Kaldo_pelltide::Cim_rasterizer::Color_RGBA&, float)");
  }
  return get_legend_swatch(geometry, width, height, background, dpi);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
