// HAL::Bind_helper: the skip test by identifier and the end-of-frame unbind.
#include "hal/device/bind_helper.h"

#include "hal/resources/frame_buffer.h"
#include "hal/resources/index_buffer.h"
#include "hal/resources/shader_program.h"
#include "hal/resources/vertex_buffer.h"

namespace Kaldo_pelltide {
namespace HAL {

// Keeps a device from binding again what it already has bound. Each bind compares the object's
// identifier with the cached one and returns when they match; otherwise it runs the object's own
// bind and then stores the object. The un_bind functions clear those entries so that the next bind
// goes through again, and unbind_objects walks the cached program and buffers at the end of a
// frame.
std::shared_ptr<Bind_helper> Bind_helper::create(const std::shared_ptr<Device>& device) {
  return std::make_shared<Bind_helper>(Private_key{}, device);
}

Bind_helper::Bind_helper(Private_key, const std::shared_ptr<Device>& device) : device_weak_(device) {}

void Bind_helper::bind_shader(const std::shared_ptr<Shader_program>& program) {
  // With identifier 7 cached, binding 7 again returns here, while 9 goes on to activate_. The
  // cache is written only after activate_ returns, so if that throws, the old entry stays and a
  // retry isn't skipped.
  if (!program || program->id() == shader_program_id_) return;
  program->activate_(device_());
  shader_program_ = program;
  shader_program_id_ = program->id();
}

void Bind_helper::bind_vertex_buffer(const std::shared_ptr<Vertex_buffer>& buffer, int stride, unsigned stream) {
  if (!buffer) return;
  // The test is made for each stream: a buffer cached on stream 0 is still bound when asked for on
  // stream 1. find, unlike operator[], adds no empty entry for a new stream.
  auto bound = streams_.find(stream);
  if (bound != streams_.end() && bound->second && bound->second->id() == buffer->id()) return;
  buffer->bind_(device_(), stride, stream);
  streams_[stream] = buffer;
}

void Bind_helper::bind_named_vertex_buffer(const std::shared_ptr<Vertex_buffer>& buffer) {
  if (!buffer || buffer->id() == named_vertex_buffer_id_) return;
  buffer->bind_named_buffer_(device_());
  named_vertex_buffer_ = buffer;
  named_vertex_buffer_id_ = buffer->id();
}

void Bind_helper::bind_index_buffer(const std::shared_ptr<Index_buffer>& buffer) {
  if (!buffer || buffer->id() == index_buffer_id_) return;
  buffer->bind_(device_());
  index_buffer_ = buffer;
  index_buffer_id_ = buffer->id();
}

void Bind_helper::bind_frame_buffer(const std::shared_ptr<Frame_buffer>& frame_buffer, unsigned width,
                                    unsigned height) {
  if (!frame_buffer || frame_buffer->id() == frame_buffer_id_) return;
  frame_buffer->bind_(device_(), width, height);
  frame_buffer_ = frame_buffer;
  frame_buffer_id_ = frame_buffer->id();
}

void Bind_helper::un_bind_shader(const std::shared_ptr<Shader_program>& program) {
  if (!program) return;
  // Pointer and identifier are reset together. The bind test reads only the identifier, so a stale
  // one would make the next bind of that program return early.
  shader_program_.reset();
  shader_program_id_ = -1;
}

void Bind_helper::un_bind_vertex_buffer(const std::shared_ptr<Vertex_buffer>& buffer, unsigned stream) {
  // The stream picks the entry and the buffer is only tested for null. Erasing a stream that has
  // no entry does nothing.
  if (buffer) streams_.erase(stream);
}

void Bind_helper::un_bind_named_vertex_buffer(const std::shared_ptr<Vertex_buffer>& buffer) {
  if (!buffer) return;
  buffer->un_bind_named_buffer_(device_());
  named_vertex_buffer_.reset();
  named_vertex_buffer_id_ = -1;
}

void Bind_helper::un_bind_index_buffer(const std::shared_ptr<Index_buffer>& buffer) {
  if (!buffer) return;
  index_buffer_.reset();
  index_buffer_id_ = -1;
}

void Bind_helper::un_bind_frame_buffer(const std::shared_ptr<Frame_buffer>& frame_buffer) {
  if (!frame_buffer) return;
  frame_buffer_.reset();
  frame_buffer_id_ = -1;
}

void Bind_helper::unbind_objects() {
  // Locked once, so the device stays alive through all the unbinds below.
  std::shared_ptr<Device> device = device_();
  // Held here: deactivating drops the cache's own reference.
  if (std::shared_ptr<Shader_program> program = shader_program_) program->deactivate(device);
  if (std::shared_ptr<Index_buffer> buffer = index_buffer_) buffer->unbind(device);
  // A copy: each unbind removes entries from the map.
  Stream_map streams = streams_;
  // The copied pointers also keep each buffer alive during its own unbind, even when the cache
  // held the last reference.
  for (const auto& entry : streams) {
    if (entry.second) entry.second->unbind(device);
  }
}

}  // namespace HAL
}  // namespace Kaldo_pelltide
