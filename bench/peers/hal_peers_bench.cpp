// 10^4 textured quads per frame through Tex_quad_shader_program against a
// hand-written GL loop with the same shader text, state, textures and frame
// buffer, on Mesa's llvmpipe (headless EGL, the GL test harness's context).
// Each frame clears, draws every quad and waits for GL to finish. llvmpipe
// draws on the calling thread (LP_NUM_THREADS=0 unless the caller sets it):
// its drawing threads, scheduled on a busy shared machine, made the two
// sides' times differ by up to 3x either way on identical GL calls. The
// thread's CPU time is then the whole work of a frame. Counters: engine_ms
// and peer_ms per frame in that time, ratio = engine / peer, and the ratio
// in wall time (wall_ratio).
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "hal/device/device.h"
#include "hal/renderers/tex_quad_shader_program_ogl.h"
#include "hal/resources/texture.h"
#include "hal/resources/texture_ogl.h"
#include "platform/raster/sk_bitmap.h"
#include "tests/support/gl_harness.h"

namespace {

using namespace Kaldo_pelltide;
namespace GA = Graphics_abstraction;

constexpr int quads_per_frame = 10000;
constexpr int frame_size = 512;
constexpr int tile_count = 16;  // textures cycled through, as tiles are

struct Scene {
  Test_support::Gl_context context;
  Test_support::Gl_frame frame{frame_size, frame_size};
  std::shared_ptr<HAL::Device> device = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  std::shared_ptr<HAL::Tex_quad_shader_program> quads = HAL::Tex_quad_shader_program::create();
  std::vector<std::shared_ptr<HAL::Texture>> tiles;
  std::vector<double> corners;  // 8 per quad: a 100 x 100 grid of 5 x 5 pixel quads
  float matrix[16] = {2.0f / frame_size, 0, 0, 0, 0, 2.0f / frame_size, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
  // The hand-written side.
  GLuint program = 0, vertex_buffer = 0;
  GLint matrix_location = -1, position_location = -1, alpha_location = -1, sampler_location = -1;

  Scene() {
    frame.bind();
    quads->init(device);
    for (int t = 0; t < tile_count; ++t) {
      auto bitmap = std::make_shared<SkBitmap>();
      bitmap->setConfig(SkBitmap::kARGB_8888_Config, 32, 32);
      bitmap->allocPixels();
      const unsigned char texel[4] = {std::uint8_t(16 * t), 128, std::uint8_t(255 - 16 * t), 255};
      for (int i = 0; i < 32 * 32; ++i) std::memcpy(static_cast<unsigned char*>(bitmap->getPixels()) + 4 * i, texel, 4);
      HAL::Texture_desc desc;
      desc.width = desc.height = 32;
      tiles.push_back(HAL::Texture::create(device, bitmap, desc));
    }
    for (int i = 0; i < quads_per_frame; ++i) {
      const double x = 6 + 5 * (i % 100), y = 6 + 5 * (i / 100);
      const double quad[8] = {x, y, x, y + 4, x + 4, y, x + 4, y + 4};
      corners.insert(corners.end(), quad, quad + 8);
    }
    program = Test_support::build_program(HAL::Tex_quad_shader_program_ogl::vertex_source(),
                                          HAL::Tex_quad_shader_program_ogl::simple_fragment_source(),
                                          {"map_coord", "tex_coord"});
    matrix_location = glGetUniformLocation(program, "model_view_matrix");
    position_location = glGetUniformLocation(program, "position_info");
    alpha_location = glGetUniformLocation(program, "alpha");
    sampler_location = glGetUniformLocation(program, "sampler2d");
    const float unit_quad[16] = {-0.5f, -0.5f, 0, 1, 0.5f, -0.5f, 1, 1, -0.5f, 0.5f, 0, 0, 0.5f, 0.5f, 1, 0};
    glGenBuffers(1, &vertex_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof unit_quad, unit_quad, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  ~Scene() {
    device->unbind_objects();
    glDeleteBuffers(1, &vertex_buffer);
    glDeleteProgram(program);
  }

  void engine_frame() {
    device->clear(4, 0, 0, 0, 1, 1, 0);
    device->set_enable_blending(true);
    device->set_blend_function(GA::Blend_factor(4), GA::Blend_factor(5), GA::Blend_factor(1), GA::Blend_factor(5));
    quads->begin_draw(device, matrix, 1);
    for (int i = 0; i < quads_per_frame; ++i) {
      quads->draw_quad(device, tiles[std::size_t(i % tile_count)], 0.9f, GA::Texture_sampling_mode::linear,
                       &corners[std::size_t(i) * 8]);
    }
    quads->finish_draw(device);
    device->unbind_objects();  // the end of a map frame
    glFinish();
  }

  void peer_frame() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program);
    glUniformMatrix4fv(matrix_location, 1, GL_FALSE, matrix);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(std::uintptr_t(8)));
    glActiveTexture(GL_TEXTURE0);
    for (int i = 0; i < quads_per_frame; ++i) {
      const double* c = &corners[std::size_t(i) * 8];
      const float w = float(c[6] - c[0]), h = float(c[7] - c[1]);
      glBindTexture(GL_TEXTURE_2D, static_cast<HAL::Texture_ogl&>(*tiles[std::size_t(i % tile_count)]).texture_gl());
      glUniform4f(position_location, float(c[0]) + 0.5f * w, float(c[1]) + 0.5f * h, w, h);
      glUniform1f(alpha_location, 0.9f);
      glUniform1i(sampler_location, 0);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    glFinish();
  }
};

void BM_tex_quads_10k_per_frame(benchmark::State& state) {
  setenv("LP_NUM_THREADS", "0", 0);  // before the context exists
  Scene scene;
  Bench::side_by_side_frames(state, [&] { scene.engine_frame(); }, [&] { scene.peer_frame(); });
}
BENCHMARK(BM_tex_quads_10k_per_frame)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
