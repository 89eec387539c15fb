// A frame of 10^4 marker graphics (point sequences with one 8 × 8 glyph each,
// one shared atlas) in one graphic buffer, drawn as a graphics layer draws
// them: clear, the pipeline's preparation, a draw visitor made for the frame
// and passed to Graphic_buffer::visit_sequences (steady state: the runs are
// built), then glFinish; against a hand-written GL loop drawing the same
// vertex records from one vertex buffer with the same program and texture,
// then glFinish. llvmpipe draws on the calling thread (LP_NUM_THREADS=0), so
// the thread's CPU time is the whole work of a frame. Counters: engine_ms and
// peer_ms per frame, ratio = engine / peer, and the ratio in wall time.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "hal/device/device.h"
#include "hal/image/image_argb_32.h"
#include "hal/resources/shader_program_ogl.h"
#include "hal/resources/texture_ogl.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/point_sequence.h"
#include "map_renderer/pipeline/seq_shaders_point.h"
#include "map_renderer/pipeline/sequence_draw_visitor.h"
#include "map_renderer/pipeline/sequence_vertex_list.h"
#include "map_renderer/pipeline/shaders_manager.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "map_renderer/pipeline/texture_mosaic.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/view/display_properties.h"
#include "tests/support/gl_harness.h"

namespace {

using namespace Kaldo_pelltide;
using namespace Kaldo_pelltide::Map_renderer;

constexpr int frame_size = 512;
constexpr int marker_count = 10000;

// Members initialise in declaration order, so the order matters: the context comes first because
// the frame and the device need a current one, and the pipeline comes before the buffer created
// from it. Destruction runs in reverse, so the context outlives everything that may still hold GL
// objects.
struct Scene {
  Test_support::Gl_context context;
  Test_support::Gl_frame frame{frame_size, frame_size};
  std::shared_ptr<HAL::Device> device = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  std::shared_ptr<Vector_pipeline> pipeline = Vector_pipeline::create();
  // One map unit per pixel, the map's (0, 0) in the middle.
  std::shared_ptr<Display_properties> view =
      Display_properties::create(1, Geometry::Point_2D(0, 0), 100, 0, frame_size, frame_size, 100);
  std::shared_ptr<Graphic_buffer> buffer =
      Graphic_buffer::create(pipeline, HAL::Buffer_type::no_index, Graphic_buffer_update_mode::deferred);
  std::shared_ptr<Texture_mosaic> mosaic = Texture_mosaic::create(256, 256, true);

  // The hand-written side.
  GLuint peer_vbo = 0;
  GLsizei peer_vertices = 0;
  GLuint program = 0, texture = 0;
  // Locations stay -1 until the constructor looks them up, which can happen only after a first
  // engine frame has built the program.
  GLint world_matrix = -1, offset_matrix = -1, opacity = -1, sampler = -1;
  GLint mapcoor = -1, vertex = -1, tex_coord = -1, color = -1;
  float world[16], anti_scale_rotate[16];

  Scene() {
    frame.bind();
    // Blending is set once for the engine side, and engine_frame does not repeat it. peer_frame
    // sets its own blend state in every call.
    device->set_enable_blending(true);
    device->set_blend_function(Graphics_abstraction::Blend_factor(4), Graphics_abstraction::Blend_factor(5),
                               Graphics_abstraction::Blend_factor(1), Graphics_abstraction::Blend_factor(5));
    auto glyph = Texture_glyph::create("marker", Geometry::Point_2D(0, 0), Geometry::Point_2D(8, 8),
                                       Geometry::Point_2D(4, 4), 8, 8);
    auto image = HAL::Image_ARGB_32::create(8, 8);
    image->fill(255, 255, 255, 255);
    mosaic->try_add_glyph(glyph, image, nullptr);
    pipeline->textures_manager()->adopt_mosaic(mosaic);
    buffer->set_world_origin(view->world_origin());

    // A grid of markers over the frame, each its own graphic.
    std::vector<unsigned char> bytes;
    // i % 100 is the column and i / 100 the row, at a pitch of 5 units. Marker 1234 is in column
    // 34, row 12, so it lies at (-80, -190). Both coordinates run from -250 to 245, which at one
    // unit per pixel stays within the 512-pixel frame. Changing marker_count changes the number of
    // rows, not the columns.
    for (int i = 0; i < marker_count; ++i) {
      const Geometry::Point_2D at(-250 + 5 * (i % 100), -250 + 5 * (i / 100));
      auto sequence = Point_sequence::create(mosaic, Geometry::Point_2D(0, 0), 0,
                                             Sequence::Z_order(0, i, 0), Cim_rasterizer::Color_RGBA(200, 40, 40, 255),
                                             unsigned(i), 1);
      // Without indices the vertices must form a plain triangle list, which is what the buffer's
      // no_index type and the peer's glDrawArrays with GL_TRIANGLES both expect.
      sequence->set_use_index_buffer(false);
      sequence->add_glyph(glyph, at, Geometry::Point_2D(0, 0), Cim_rasterizer::Color_RGBA(200, 40, 40, 255), 0,
                          Geometry::Point_2D(0, 0));
      // The vertex records are copied byte for byte before the sequence goes to the buffer, so the
      // peer draws the engine's own vertices in the order the markers were made.
      const auto& words = sequence->vertex_list().m_vertices;
      const auto* first = reinterpret_cast<const unsigned char*>(words.data());
      bytes.insert(bytes.end(), first, first + words.size() * sizeof(words[0]));
      sequence->add_to_buffer(buffer);
    }
    engine_frame();  // builds the runs and every GPU object

    // The count follows from the byte total, so it holds whatever number of vertices a glyph
    // produces.
    peer_vertices = GLsizei(bytes.size() / Sequence_vertex_list::vertex_size_in_bytes);
    glGenBuffers(1, &peer_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, peer_vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes.size()), bytes.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The casts to the OGL classes rely on the device having been created for OpenGL_ES. The
    // program and texture names are borrowed from the pipeline and the mosaic, so the peer must
    // not delete them.
    const auto shaders = pipeline->shaders_manager()->get_shaders_for(HAL::Vertex_attributes_format::point);
    program = static_cast<HAL::Shader_program_OGL&>(*shaders->program(HAL::Shader_type::normal)).program_gl();
    texture = static_cast<HAL::Texture_ogl&>(*mosaic->texture()).texture_gl();
    world_matrix = glGetUniformLocation(program, "world_matrix");
    offset_matrix = glGetUniformLocation(program, "matrix_anti_sr");
    opacity = glGetUniformLocation(program, "opacity");
    sampler = glGetUniformLocation(program, "sampler2d");
    mapcoor = glGetAttribLocation(program, "mapcoor");
    vertex = glGetAttribLocation(program, "vertex");
    tex_coord = glGetAttribLocation(program, "tex_coord");
    color = glGetAttribLocation(program, "color");
    // The view does not change after this point, so the peer can reuse both matrices in every
    // frame.
    view->query_model_view_proj_mat(world);
    view->query_anti_scale_rotate_mat(anti_scale_rotate, 0, false, 1);
    // Both sides draw into the same frame buffer, so the engine's pixels are read back before
    // peer_frame clears them. The comparison is exact: one differing byte makes the benchmark
    // skip.
    engine_frame();
    const auto engine_pixels = frame.read_back();
    peer_frame();
    same_pixels = engine_pixels.bytes() == frame.read_back().bytes();
  }

  // This initialiser runs before the constructor body although it is declared after it, so the
  // comparison result assigned there stands.
  bool same_pixels = false;

  void engine_frame() {
    device->clear(4, 0, 0, 0, 0, 1, 0);
    pipeline->prepare(device);
    auto visitor = Sequence_draw_visitor::create(device, view);
    visitor->m_map_at_rest = 1;
    buffer->visit_sequences(device, visitor, Graphic_buffer::Allow_throttling::allow);
    device->unbind_objects();
    // Waiting here keeps the engine's queued GL work out of the peer's time.
    glFinish();
  }

  void peer_frame() {
    glViewport(0, 0, frame_size, frame_size);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program);
    glUniformMatrix4fv(world_matrix, 1, GL_FALSE, world);
    glUniformMatrix4fv(offset_matrix, 1, GL_FALSE, anti_scale_rotate);
    glUniform1f(opacity, 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(sampler, 0);
    glBindBuffer(GL_ARRAY_BUFFER, peer_vbo);
    const GLsizei stride = Sequence_vertex_list::vertex_size_in_bytes;
    // With a vertex buffer bound, GL reads the pointer argument as a byte offset into that buffer.
    auto at = [](int offset) { return reinterpret_cast<const void*>(std::intptr_t(offset)); };
    glVertexAttribPointer(GLuint(mapcoor), 2, GL_FLOAT, GL_FALSE, stride, at(0));
    glVertexAttribPointer(GLuint(vertex), 2, GL_FLOAT, GL_FALSE, stride, at(8));
    glVertexAttribPointer(GLuint(tex_coord), 2, GL_FLOAT, GL_FALSE, stride, at(16));
    // The colour is four bytes after three pairs of floats (3 * 8 = 24). GL_TRUE scales each byte
    // to 0..1, so 200 arrives as about 0.784.
    glVertexAttribPointer(GLuint(color), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(24));
    for (GLint a : {mapcoor, vertex, tex_coord, color}) glEnableVertexAttribArray(GLuint(a));
    glDrawArrays(GL_TRIANGLES, 0, peer_vertices);
    // Arrays, buffer and program are reset so that the next engine frame does not inherit the
    // peer's bindings.
    for (GLint a : {mapcoor, vertex, tex_coord, color}) glDisableVertexAttribArray(GLuint(a));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    glFinish();
  }
};

void BM_ten_thousand_markers_frame(benchmark::State& state) {
  // The last argument 0 keeps a value already set in the environment.
  setenv("LP_NUM_THREADS", "0", 0);  // before the context exists
  Scene scene;
  if (!scene.same_pixels) {
    state.SkipWithError("the two sides drew different frames");
    return;
  }
  Bench::side_by_side_frames(state, [&] { scene.engine_frame(); }, [&] { scene.peer_frame(); });
}
BENCHMARK(BM_ten_thousand_markers_frame)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
