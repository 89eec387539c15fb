// Graphic_buffer: holds the sequences of one graphics layer or grid and
// records, from any thread, their additions, removals and changes as pending
// updates for the GL thread. Here it has the recording side that sequences
// report to; the vertex buffer, its runs and visits come with the buffer's
// GPU side. Always held by std::shared_ptr (made by create).
// Lock order: m_pending_mutex before m_content_lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_set>
#include <utility>

#include "common/read_write_lock.h"
#include "hal/device/graphics_hardware_resource.h"
#include "hal/state/sequence_enums.h"
#include "map_renderer/pipeline/sequence.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Vector_pipeline;

// Every caller passes deferred (0): changes wait for the GL thread.
enum class Graphic_buffer_update_mode : int { deferred = 0 };

class Graphic_buffer : public HAL::Graphics_hardware_resource, public std::enable_shared_from_this<Graphic_buffer> {
 public:
  struct Private_key {
    explicit Private_key() = default;
  };
  enum class Pending_update_type : int { add = 1, remove = 2, vertices_changed = 4 };
  using Pending_update = std::pair<Sequence::sptr, Pending_update_type>;
  // A sequence has at most one pending entry: hash and equality look at it alone.
  struct Pending_update_hash {
    std::size_t operator()(const Pending_update& update) const {
      return std::hash<const Sequence*>()(update.first.get());
    }
  };
  struct Pending_update_equal {
    bool operator()(const Pending_update& a, const Pending_update& b) const { return a.first == b.first; }
  };
  // Z_order keys ascending; equal keys by object address.
  struct Draw_order_less {
    bool operator()(const Sequence::sptr& a, const Sequence::sptr& b) const;
  };

  static std::shared_ptr<Graphic_buffer> create(const std::shared_ptr<Vector_pipeline>& pipeline,
                                                HAL::Buffer_type type, Graphic_buffer_update_mode mode);
  Graphic_buffer(Private_key, const std::shared_ptr<Vector_pipeline>& pipeline, HAL::Buffer_type type);
  // The content lock is free by now: nobody else holds the buffer.
  ~Graphic_buffer() noexcept override;

  // Records the sequence's addition. Throws std::shared_ptr<Common::Exception>
  // when its index usage differs from the buffer's.
  virtual void add_to_buffer(const Sequence::sptr& sequence);
  virtual void remove_from_buffer(const Sequence::sptr& sequence);
  // Vertex data changed; replaced is the list the sequence gave up, or null
  // when only values changed in place.
  virtual void on_sequence_content_changed(const Sequence::sptr& sequence, Vertex_data_change_flags flags,
                                           const Sequence_vertex_list* replaced);
  virtual void on_sequence_properties_changed(const Sequence::sptr& sequence, Property_change_flags flags);
  // Stores the new key in the sequence, re-sorting it when it is drawn.
  void change_sequence_z_order(const Sequence::sptr& sequence, const Sequence::Z_order& z);

  bool uses_index_buffer() const { return m_buffer_type != HAL::Buffer_type::no_index; }
  HAL::Buffer_type buffer_type() const { return m_buffer_type; }
  Common::Read_write_lock& content_lock() { return m_content_lock; }
  // Total vertex and index bytes of the sequences counted in the buffer.
  int vertex_bytes() const { return m_vertex_bytes.load(); }
  int index_bytes() const { return m_index_bytes.load(); }
  // Set once a 16-bit buffer counts more than 65535 vertices.
  bool index_overflow() const { return m_index_overflow.load(); }

 private:
  void track_data_sizes_(const Sequence& sequence, int old_vertex_bytes, int old_index_bytes, bool removing);

  HAL::Buffer_type m_buffer_type;  // set once in the constructor
  std::atomic<bool> m_index_overflow{false};
  std::atomic<int> m_vertex_bytes{0};
  std::atomic<int> m_index_bytes{0};
  std::mutex m_pending_mutex;
  std::unordered_set<Pending_update, Pending_update_hash, Pending_update_equal> m_pending_updates;  // m_pending_mutex
  Common::Read_write_lock m_content_lock;
  std::set<Sequence::sptr, Draw_order_less> m_sequences;  // guarded by m_content_lock
  std::weak_ptr<Vector_pipeline> m_vector_pipeline;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
