// Test support of the symbols' GPU sequences: graphics to build them for, a
// pipeline with a graphic buffer to build them in without GL, and the same
// on real GL, drawing a symbol's sequences of one graphic into the 64 × 64
// frame of one map unit per pixel centred on (0, 0).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "geometry/core/point_2d.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/sequence_draw_visitor.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/symbols/symbol.h"
#include "tests/map_renderer/pipeline/draw_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Symbol_test {

inline std::shared_ptr<Graphic_2D> graphic_of(const std::shared_ptr<Symbol>& symbol,
                                              const std::shared_ptr<Geometry::Geometry>& geometry, int id = 7,
                                              int draw_index = 3) {
  auto graphic = Graphic_2D::create(symbol, geometry);
  graphic->set_id(id);
  graphic->set_draw_index(draw_index);
  return graphic;
}

class Symbol_sequences : public ::testing::Test {
 protected:
  // Registers the symbol, then builds the graphic's sequences as a layer
  // does (an angle and origin the simple symbols do not use).
  std::shared_ptr<Multi_sequence> sequences_of(const std::shared_ptr<Symbol_2D>& symbol,
                                               const std::shared_ptr<Graphic_2D>& graphic) {
    EXPECT_TRUE(symbol->register_symbol(buffer_));
    return symbol->create_sequences(buffer_, -1, 1.0, 30, Geometry::Point_2D(4, 4), graphic);
  }

  std::shared_ptr<Vector_pipeline> pipeline_ = Vector_pipeline::create();
  std::shared_ptr<Graphic_buffer> buffer_ =
      Graphic_buffer::create(pipeline_, HAL::Buffer_type::index_16, Graphic_buffer_update_mode::deferred);
};

class Symbol_GL : public Pipeline_test::Pipeline_GL {
 protected:
  // Draws the symbol's sequences of one graphic of the geometry at that
  // opacity and reads the frame back.
  Test_support::Rgba_image draw(const std::shared_ptr<Symbol_2D>& symbol,
                                const std::shared_ptr<Geometry::Geometry>& geometry, unsigned char alpha = 255) {
    auto graphics = buffer(HAL::Buffer_type::index_16);
    const auto graphic = graphic_of(symbol, geometry, 1, 0);
    graphic->set_alpha(alpha);
    EXPECT_TRUE(symbol->register_symbol(graphics));
    const auto set = symbol->create_sequences(graphics, -1, 1.0, 0, Geometry::Point_2D(0, 0), graphic);
    EXPECT_TRUE(set && set->count() > 0);
    if (set) set->add_to_buffer(graphics);
    device_->clear(4, 0, 0, 0, 0, 1, 0);
    pipeline_->prepare(device_);
    graphics->visit_sequences(device_, Sequence_draw_visitor::create(device_, view_),
                              Graphic_buffer::Allow_throttling::allow);
    EXPECT_EQ(Test_support::gl_error(), 0u);
    return frame_.read_back();
  }
};

}  // namespace Symbol_test
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
