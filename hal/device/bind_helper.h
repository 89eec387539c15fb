// HAL::Bind_helper: the bind cache of one device. It remembers by identifier
// which program, index buffer, frame buffer and vertex buffers are bound, so
// binding what is bound costs one comparison and no GL call, and it unbinds
// them at the end of a frame. Holds shared references to what is bound. GL
// thread only, no lock.
#pragma once

#include <map>
#include <memory>

namespace Kaldo_pelltide {
namespace HAL {

class Device;
class Frame_buffer;
class Index_buffer;
class Shader_program;
class Vertex_buffer;

class Bind_helper {
  struct Private_key {};

 public:
  using Stream_map = std::map<unsigned, std::shared_ptr<Vertex_buffer>>;

  static std::shared_ptr<Bind_helper> create(const std::shared_ptr<Device>& device);
  Bind_helper(Private_key, const std::shared_ptr<Device>& device);

  // Each bind: null does nothing; the cached object of its kind does
  // nothing; otherwise the object's own bind runs and the object is cached.
  void bind_shader(const std::shared_ptr<Shader_program>& program);
  void bind_vertex_buffer(const std::shared_ptr<Vertex_buffer>& buffer, int stride, unsigned stream);
  void bind_named_vertex_buffer(const std::shared_ptr<Vertex_buffer>& buffer);
  void bind_index_buffer(const std::shared_ptr<Index_buffer>& buffer);
  void bind_frame_buffer(const std::shared_ptr<Frame_buffer>& frame_buffer, unsigned width, unsigned height);

  // Forget the cached object of the kind (no GL call, whichever object is
  // given, as long as it is not null); the caller restores GL itself.
  void un_bind_shader(const std::shared_ptr<Shader_program>& program);
  void un_bind_vertex_buffer(const std::shared_ptr<Vertex_buffer>& buffer, unsigned stream);
  // Unbinds the array-buffer target through the buffer, always.
  void un_bind_named_vertex_buffer(const std::shared_ptr<Vertex_buffer>& buffer);
  void un_bind_index_buffer(const std::shared_ptr<Index_buffer>& buffer);
  void un_bind_frame_buffer(const std::shared_ptr<Frame_buffer>& frame_buffer);

  // Records the unit the caller has made active (all bits set: none yet).
  void set_active_texture_unit(unsigned unit) { active_texture_unit_ = unit; }
  unsigned active_texture_unit() const { return active_texture_unit_; }
  const std::shared_ptr<Shader_program>& current_shader_program() const { return shader_program_; }
  const std::shared_ptr<Index_buffer>& index_buffer() const { return index_buffer_; }
  const std::shared_ptr<Frame_buffer>& frame_buffer() const { return frame_buffer_; }
  const Stream_map& stream_map() const { return streams_; }
  // The buffer on the array-buffer target, which data operations use.
  const std::shared_ptr<Vertex_buffer>& named_vertex_buffer() const { return named_vertex_buffer_; }

  // Deactivates the program, unbinds the index buffer and every vertex
  // buffer; the frame buffer and the active texture unit stay.
  void unbind_objects();

 private:
  std::shared_ptr<Device> device_() const { return device_weak_.lock(); }

  // Identifiers are those of HAL::Id_generator; -1: nothing cached.
  int shader_program_id_ = -1;
  int index_buffer_id_ = -1;
  int frame_buffer_id_ = -1;
  unsigned active_texture_unit_ = ~0u;
  Stream_map streams_;
  std::shared_ptr<Index_buffer> index_buffer_;
  std::shared_ptr<Frame_buffer> frame_buffer_;
  std::shared_ptr<Shader_program> shader_program_;
  // The buffer bound to the array-buffer target for data operations.
  std::shared_ptr<Vertex_buffer> named_vertex_buffer_;
  int named_vertex_buffer_id_ = -1;
  // Weak: the device owns the cache.
  std::weak_ptr<Device> device_weak_;
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
