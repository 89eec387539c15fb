// 64 loaded tiles of a tile layer (8 x 8 tiles of 64 pixels) drawn by the
// map into a 512 x 512 frame buffer, against a hand-written GL loop that
// clears the same frame buffer and draws the same 64 textures as quads with
// a one-texture program.
//   steady_frame: the map's draw of the layer whose tiles are all loaded
//     and faded in (as a host redraws a frame), glFinish, against the hand
//     loop and glFinish; the calling thread's CPU time (llvmpipe draws on
//     it, LP_NUM_THREADS=0).
// Counters: engine and peer per frame, ratio = engine / peer.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "hal/device/device.h"
#include "map_renderer/core/map.h"
#include "platform/raster/sk_bitmap.h"
#include "tests/map_renderer/tiles/tile_layer_test_support.h"
#include "tests/support/gl_harness.h"

namespace {

using namespace Kaldo_pelltide;

constexpr int frame_size = 512;
constexpr int tile_size = 64;
constexpr int tiles_per_side = frame_size / tile_size;  // 8 x 8 = 64 tiles

// A distinct opaque colour per tile.
Map_renderer::Tile_test::Argb colour_of(int row, int column) {
  return 0xFF000000u | unsigned(20 + 25 * row) << 16 | unsigned(20 + 25 * column) << 8 | 0x80u;
}

// The hand-written loop: the same images as textures of their own, one quad
// per tile through a program that only samples.
class Hand_loop {
 public:
  Hand_loop() {
    program_ = Test_support::build_program(
        "attribute vec2 position; attribute vec2 uv; uniform vec4 box; varying vec2 v_uv;"
        "void main() { v_uv = uv; gl_Position = vec4(box.xy + position * box.zw, 0.0, 1.0); }",
        "precision mediump float; uniform sampler2D image; varying vec2 v_uv;"
        "void main() { gl_FragColor = texture2D(image, v_uv); }",
        {"position", "uv"});
    box_ = glGetUniformLocation(program_, "box");
    const float quad[] = {0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 0};
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    for (int row = 0; row < tiles_per_side; ++row) {
      for (int column = 0; column < tiles_per_side; ++column) {
        std::vector<std::uint32_t> pixels(tile_size * tile_size);
        const auto c = colour_of(row, column);
        // RGBA bytes in memory, as the tile images hold them.
        const std::uint32_t rgba = (c >> 16 & 255) | (c >> 8 & 255) << 8 | (c & 255) << 16 | 0xFF000000u;
        for (auto& p : pixels) p = rgba;
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tile_size, tile_size, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        textures_.push_back(texture);
      }
    }
  }
  ~Hand_loop() {
    glDeleteTextures(GLsizei(textures_.size()), textures_.data());
    glDeleteBuffers(1, &vbo_);
    glDeleteProgram(program_);
  }

  void draw() const {
    glViewport(0, 0, frame_size, frame_size);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glActiveTexture(GL_TEXTURE0);
    const float step = 2.0f / tiles_per_side;
    for (int row = 0; row < tiles_per_side; ++row) {
      for (int column = 0; column < tiles_per_side; ++column) {
        glBindTexture(GL_TEXTURE_2D, textures_[std::size_t(row * tiles_per_side + column)]);
        glUniform4f(box_, -1.0f + column * step, 1.0f - (row + 1) * step, step, step);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      }
    }
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    glFinish();
  }

 private:
  GLuint program_ = 0;
  GLint box_ = -1;
  GLuint vbo_ = 0;
  std::vector<GLuint> textures_;
};

struct Scene {
  Test_support::Gl_context context;
  Test_support::Gl_frame frame{frame_size, frame_size};
  std::shared_ptr<HAL::Device> device = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  std::shared_ptr<Map_renderer::Map> map =
      Map_renderer::Map::create(nullptr, nullptr, 96, 72, false, false, HAL::Frame_buffer::Color_byte_order::rgba,
                                nullptr, Cim_rasterizer::Color_RGBA());
  std::shared_ptr<Map_renderer::Tile_test::Memory_tile_layer> layer;
  Hand_loop hand;

  Scene() {
    frame.bind();
    {
      std::lock_guard<std::mutex> lock(map->map_lock());
      map->set_spatial_reference_(Geometry::Spatial_reference::create(3857));
      map->set_extent_(Geometry::Envelope_2D(0, 0, frame_size, frame_size));
    }
    map->set_size(frame_size, frame_size);
    map->set_background(Cim_rasterizer::Color_RGBA(255, 255, 255, 255), Cim_rasterizer::Color_RGBA(0, 0, 0, 0), 0,
                        0, true);
    layer = std::make_shared<Map_renderer::Tile_test::Memory_tile_layer>(
        tile_size, std::vector<double>{1}, Geometry::Point_2D(0, frame_size),
        Geometry::Envelope_2D(0, 0, frame_size, frame_size));
    layer->set_max_textures_per_frame(0);
    layer->set_source([](const Map_renderer::Tile_key& key) { return colour_of(key.row, key.column); });
    map->add_layer(layer);
    // Every tile loaded, textured and faded in before any timing.
    for (int i = 0; i < 1000000 && layer->loaded().size() < std::size_t(tiles_per_side * tiles_per_side); ++i) {
      if (map->on_pulse_()) map->draw(device);
      std::this_thread::yield();
    }
    for (int i = 0; i < 1000; ++i) {
      const bool published = map->on_pulse_();
      if (published) map->draw(device);
      if (!published && !layer->processing_()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    glFinish();
  }
  bool complete() const { return layer->loaded().size() == std::size_t(tiles_per_side * tiles_per_side); }

  void engine_frame() {
    frame.bind();
    map->draw(device);
    glFinish();
  }
};

void BM_tile_layer_steady_frame_64_tiles(benchmark::State& state) {
  setenv("LP_NUM_THREADS", "0", 0);  // before the context exists
  Scene scene;
  if (!scene.complete()) {
    state.SkipWithError("the tiles did not load");
    return;
  }
  Bench::side_by_side_frames(state, [&] { scene.engine_frame(); }, [&] { scene.hand.draw(); });
}
BENCHMARK(BM_tile_layer_steady_frame_64_tiles)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
