// Test support of drawing through the vector pipeline on real GL: a prepared
// pipeline, a 64 × 64 view of one map unit per pixel with the map's (0, 0) in
// the middle of the frame, graphic buffers relative to its world origin,
// glyph atlases of the pipeline's textures manager, markers, and images and
// paths to build them from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry/core/point_2d.h"
#include "geometry/model/polyline.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/point_sequence.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "map_renderer/pipeline/texture_mosaic.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/view/display_properties.h"
#include "tests/hal/hal_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Pipeline_test {

using Image_ptr = std::shared_ptr<HAL::Image_ARGB_32>;

// A white image whose pixels outside the inner box (right and bottom
// exclusive, y down) are transparent.
inline Image_ptr white_image(int w, int h, int inner_left = 0, int inner_top = 0, int inner_right = -1,
                             int inner_bottom = -1) {
  if (inner_right < 0) inner_right = w;
  if (inner_bottom < 0) inner_bottom = h;
  std::vector<std::uint8_t> bytes(std::size_t(w) * std::size_t(h) * 4, 0);
  for (int y = inner_top; y < inner_bottom; ++y)
    for (int x = inner_left; x < inner_right; ++x)
      for (int k = 0; k < 4; ++k) bytes[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4 + std::size_t(k)] = 255;
  auto image = HAL::Image_ARGB_32::create(w, h);
  image->set_pixel_data(bytes.data(), bytes.size());
  return image;
}

// A w × h marker glyph anchored at its centre.
inline std::shared_ptr<Texture_glyph> marker_glyph(const std::string& name, int w, int h) {
  return Texture_glyph::create(name, Geometry::Point_2D(0, 0), Geometry::Point_2D(w, h),
                               Geometry::Point_2D(w / 2.0, h / 2.0), w, h);
}

inline Geometry::Polyline polyline(const std::vector<Geometry::Point_2D>& points) {
  Geometry::Polyline line;
  line.start_path(points[0]);
  for (std::size_t i = 1; i < points.size(); ++i) line.line_to(points[i]);
  return line;
}

class Pipeline_GL : public Test_support::Hal_test {
 protected:
  using Color = Cim_rasterizer::Color_RGBA;

  Pipeline_GL() {
    // As a map's frame: blending over the cleared frame, then the pipeline.
    device_->set_enable_blending(true);
    device_->set_blend_function(Graphics_abstraction::Blend_factor(4), Graphics_abstraction::Blend_factor(5),
                                Graphics_abstraction::Blend_factor(1), Graphics_abstraction::Blend_factor(5));
    EXPECT_TRUE(pipeline_->prepare(device_));
    view_ = Display_properties::create(1, Geometry::Point_2D(0, 0), 100, 0, 64, 64, 100);
    Vector_pipeline::set_selection_color(Color(0, 255, 255, 255));
  }

  std::shared_ptr<Graphic_buffer> buffer(HAL::Buffer_type type = HAL::Buffer_type::no_index) {
    auto made = Graphic_buffer::create(pipeline_, type, Graphic_buffer_update_mode::deferred);
    // As a layer does: vertices relative to the view's world origin.
    made->set_world_origin(view_->world_origin());
    return made;
  }
  // An atlas of the manager holding the glyph (and its halo copy).
  std::shared_ptr<Texture_mosaic> mosaic_with(const std::shared_ptr<Texture_glyph>& glyph, const Image_ptr& image,
                                              const Image_ptr& halo = nullptr) {
    auto mosaic = Texture_mosaic::create(256, 256, true);
    // The first row of a bare atlas starts at its top edge, where the
    // glyph's sampling border would reach outside; shared atlases begin
    // below their font image instead. A wide spacer moves the glyph down.
    EXPECT_TRUE(
        mosaic->try_add_glyph(Texture_glyph::create("spacer", 240, 1), white_image(240, 1, 0, 0, 0, 0), nullptr));
    EXPECT_TRUE(mosaic->try_add_glyph(glyph, image, halo));
    pipeline_->textures_manager()->adopt_mosaic(mosaic);
    return mosaic;
  }
  // A point sequence of one glyph at a map point, drawn at rank in its graphic.
  std::shared_ptr<Point_sequence> marker(const std::shared_ptr<Texture_mosaic>& mosaic,
                                         const std::shared_ptr<Texture_glyph>& glyph, const Geometry::Point_2D& at,
                                         const Color& color, int rank = 0, double world_width = 0,
                                         bool indexed = false, unsigned id = 1) {
    auto sequence =
        Point_sequence::create(mosaic, at, world_width, Sequence::Z_order(0, 0, short(rank)), color, id, 1);
    sequence->set_use_index_buffer(indexed);
    sequence->add_glyph(glyph, at, Geometry::Point_2D(0, 0), color, 0, Geometry::Point_2D(0, 0));
    return sequence;
  }

  std::shared_ptr<Vector_pipeline> pipeline_ = Vector_pipeline::create();
  std::shared_ptr<Display_properties> view_;
};

}  // namespace Pipeline_test
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
