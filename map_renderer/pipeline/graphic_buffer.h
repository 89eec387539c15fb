// Graphic_buffer: holds the sequences of one graphics layer or grid and one
// GPU vertex buffer with the vertices of all of them. Additions, removals and
// changes come from any thread and are recorded as pending updates; the GL
// thread applies them at the start of each visit (uploading single blocks or
// rebuilding the whole vertex buffer), throttled by the buffer's update
// interval, and then hands the sequences in draw order to a run visitor.
// Always held by std::shared_ptr (made by create).
// Lock order: m_visit_lock (write) -> m_pending_mutex -> m_content_lock;
// m_runs_mutex is a leaf, taken with none of them required and nothing taken
// under it.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/mutex.h"
#include "common/read_write_lock.h"
#include "geometry/core/point_2d.h"
#include "hal/device/graphics_hardware_resource.h"
#include "hal/state/sequence_enums.h"
#include "map_renderer/pipeline/pick_colour_table.h"
#include "map_renderer/pipeline/sequence.h"
#include "map_renderer/symbols/sequence_name.h"

namespace Kaldo_pelltide {
namespace HAL {
class Device;
class Vertex_buffer;
}  // namespace HAL
namespace Map_renderer {

class Sequence_run_visitor;
class Sequence_runs;
class Sequence_tessellator;
class Vector_pipeline;

// Every caller passes deferred (0): changes wait for the GL thread.
enum class Graphic_buffer_update_mode : int { deferred = 0 };

class Graphic_buffer : public HAL::Graphics_hardware_resource, public std::enable_shared_from_this<Graphic_buffer> {
 public:
  using Device_ptr = std::shared_ptr<HAL::Device>;

  struct Private_key {
    explicit Private_key() = default;
  };
  // Also a mask of these for apply_pending_updates_: 7 everything, 4 only
  // values changed in place.
  enum class Pending_update_type : int { add = 1, remove = 2, vertices_changed = 4 };
  // 0: a visit may postpone adds and removes while the update interval runs;
  // 1: a visit applies everything (picking).
  enum class Allow_throttling : int { allow = 0, force_updates = 1 };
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
  // A byte range of the vertex buffer.
  struct Block {
    int offset;
    int size;
  };
  // Size, then offset, ascending: the free list is searched best fit first.
  struct Block_sort_less {
    bool operator()(const Block& a, const Block& b) const {
      return a.size != b.size ? a.size < b.size : a.offset < b.offset;
    }
  };

  // Sizing of the vertex buffer: calc_vbo_size_ and vbo_compact_required_.
  static constexpr int vbo_min_bytes = 65536;
  static constexpr int vbo_extra_bytes = 65536;
  static constexpr float vbo_extra_pct = 50.0f;
  static constexpr float vbo_frag_pct = 50.0f;
  static constexpr float vbo_shrink_pct = 50.0f;
  // The most vertices 16-bit indices can name.
  static constexpr int max_16_bit_vertices = 65535;

  static std::shared_ptr<Graphic_buffer> create(const std::shared_ptr<Vector_pipeline>& pipeline,
                                                HAL::Buffer_type type, Graphic_buffer_update_mode mode);
  Graphic_buffer(Private_key, const std::shared_ptr<Vector_pipeline>& pipeline, HAL::Buffer_type type);
  // Drops the vertex buffer; the sequences still held are not told.
  ~Graphic_buffer() noexcept override;

  // GL thread. Loads the GL entry points; a 32-bit buffer becomes a 16-bit
  // one when "GL_OES_element_index_uint" is missing. Builds the vertex buffer
  // when sequences wait for one. Throws as rebuild_vbo_ does; else true.
  bool init_graphics_hardware_resources(const Device_ptr& device);
  // GL thread. Releases the run lists' GPU objects and the vertex buffer; the
  // next rebuild starts from the kept capacity and blocks. True.
  bool release_renderer_resources();

  // Changes, any thread.
  // Records the sequence's addition. Throws std::shared_ptr<Common::Exception>
  // when its index usage differs from the buffer's.
  virtual void add_to_buffer(const Sequence::sptr& sequence);
  // The same for each of sequences, under one lock of the changes: the
  // producers on several threads do not contend for it sequence by sequence.
  // Throws before recording any when one's index usage differs.
  void add_to_buffer(const std::vector<Sequence::sptr>& sequences);
  virtual void remove_from_buffer(const Sequence::sptr& sequence);
  // Forgets every sequence, pending or drawn; the vertex buffer stays.
  virtual void clear_buffer();
  // Vertex data changed; replaced is the list the sequence gave up, or null
  // when only values changed in place.
  virtual void on_sequence_content_changed(const Sequence::sptr& sequence, Vertex_data_change_flags flags,
                                           const Sequence_vertex_list* replaced);
  virtual void on_sequence_properties_changed(const Sequence::sptr& sequence, Property_change_flags flags);
  // Vertices are uploaded relative to origin from now on: every sequence is
  // uploaded again at the next visit.
  virtual void on_world_origin_changed(const Geometry::Point_2D& origin);
  // Stores the new key in the sequence, re-sorting it when it is drawn.
  void change_sequence_z_order(const Sequence::sptr& sequence, const Sequence::Z_order& z);

  // Pulse thread: whether a frame should be drawn to apply waiting updates;
  // true at most once per update interval.
  virtual bool vbo_update_required();
  // The run list of that name, made on first request for the buffer's type.
  std::shared_ptr<Sequence_runs> retrieve_sequence_runs(const Sequence_name& name);

  // GL thread. Applies pending updates (all of them, or with allow only the
  // in-place ones while the update interval runs), then walks the sequences
  // in draw order (reverse: top-most first) through the visitor. Nothing at
  // all once a 16-bit buffer has overflowed. Throws what the update step or
  // the visitor throws, with every lock released. The walk holds the content
  // lock for writing, so sequences do not change under the visitor; the
  // visitor must not change them either (that would wait for the lock).
  void visit_sequences(const Device_ptr& device, const std::shared_ptr<Sequence_run_visitor>& visitor,
                       Allow_throttling allow);
  void reverse_visit_sequences(const Device_ptr& device, const std::shared_ptr<Sequence_run_visitor>& visitor,
                               Allow_throttling allow);

  bool uses_index_buffer() const { return buffer_type() != HAL::Buffer_type::no_index; }
  HAL::Buffer_type buffer_type() const { return m_buffer_type.load(); }
  Common::Read_write_lock& content_lock() { return m_content_lock; }
  // Total vertex and index bytes of the sequences counted in the buffer.
  int vertex_bytes() const { return m_vertex_bytes.load(); }
  int index_bytes() const { return m_index_bytes.load(); }
  // Set once a 16-bit buffer counts more than 65535 vertices; never cleared.
  bool index_overflow() const { return m_index_overflow.load(); }
  // Milliseconds during which a throttled visit postpones adds and removes.
  double update_interval_ms() const { return m_update_interval_ms.load(); }
  void set_update_interval_ms(double interval) { m_update_interval_ms = interval; }
  // NaN until set. The owner writes it directly when it rebuilds every
  // sequence anyway; otherwise it calls on_world_origin_changed.
  Geometry::Point_2D world_origin();
  void set_world_origin(const Geometry::Point_2D& origin);
  const std::weak_ptr<Vector_pipeline>& vector_pipeline() const { return m_vector_pipeline; }
  // The tessellator (odd winding rule) that every producer of this buffer's
  // fills passes to Area_sequence::add_fill; one thread at a time. On a
  // thread inside a Thread_tessellator scope, that thread's own instead.
  const std::shared_ptr<Sequence_tessellator>& tessellator() const;

  // While one lives, the fills its thread builds for any buffer tessellate
  // with the thread's own tessellator (made on first use, kept until the
  // thread ends), of the winding rule of the given buffer's: so that threads
  // beside the one that holds the buffer's tessellator build fills too. One
  // at a time per thread.
  class Thread_tessellator {
   public:
    explicit Thread_tessellator(const Graphic_buffer& buffer);
    ~Thread_tessellator();
    Thread_tessellator(const Thread_tessellator&) = delete;
    Thread_tessellator& operator=(const Thread_tessellator&) = delete;
  };

  // GL thread.
  int update_generation() const { return m_update_generation; }
  const std::shared_ptr<HAL::Vertex_buffer>& vbo() const { return m_vbo; }
  // The identifier of the sequences uploaded with that pick colour (the
  // "id" bytes of their vertices in the vertex buffer); 0 for none. Within
  // a visit (content lock held).
  std::uint32_t pick_id_of(std::uint32_t colour) const { return m_pick_colours.id_of(colour); }
  int vbo_size() const { return m_vbo_size; }
  int free_bytes() const { return m_free_bytes; }
  std::vector<Block> free_blocks() const { return {m_free_blocks.begin(), m_free_blocks.end()}; }
  int sequence_count() const { return int(m_sequences.size()); }

 protected:
  // GL thread. mask 7 applies every pending entry, 4 only in-place changes
  // (when a vertex buffer exists). True when the buffer changed so that runs
  // may be built again. Throws std::shared_ptr<Common::Exception> for any
  // other mask and when the vertex buffer cannot be made.
  virtual bool apply_pending_updates_(const Device_ptr& device, Pending_update_type mask);
  // GL thread, with m_content_lock held for writing. Sizes the vertex buffer
  // anew and uploads every sequence back to back in draw order.
  virtual void rebuild_vbo_(const Device_ptr& device);

 private:
  void visit_sequences_(const Device_ptr& device, const std::shared_ptr<Sequence_run_visitor>& visitor,
                        Allow_throttling allow, bool reverse);
  void track_data_sizes_(const Sequence& sequence, int old_vertex_bytes, int old_index_bytes, bool removing);
  void add_range_(const Sequence::sptr* first, const Sequence::sptr* last);
  int calc_vbo_size_() const;
  bool vbo_compact_required_() const;
  bool allocate_vbo_block_(const Sequence& sequence, Block& out);
  void release_vbo_block_(Block block);
  void reset_vbo_blocks_(Block block);
  // The list's records in m_scratch, positions relative to the world origin
  // and identifiers replaced by the pick colour.
  const unsigned char* to_world_origin_(const Sequence_vertex_list& list, std::uint32_t pick_colour);
  // The same records written at out (room for the list's bytes).
  void write_at_world_origin_(const Sequence_vertex_list& list, std::uint32_t pick_colour, unsigned char* out) const;
  void invalidate_runs_();
  std::vector<std::shared_ptr<Sequence_runs>> run_lists_();
  bool bind_vbo_(const Device_ptr& device);
  bool unbind_vbo_(const Device_ptr& device);
  void delete_vbo_();
  void clear_previous_graphics_hardware_error_();
  bool graphics_hardware_status_ok_(const char* label);

  // Falls from 2 to 1 once, on the GL thread, when 32-bit indices are missing.
  std::atomic<HAL::Buffer_type> m_buffer_type;
  std::atomic<bool> m_index_overflow{false};
  std::atomic<int> m_vertex_bytes{0};
  std::atomic<int> m_index_bytes{0};

  Common::Mutex m_pending_mutex;
  std::unordered_set<Pending_update, Pending_update_hash, Pending_update_equal> m_pending_updates
      PELLTIDE_GUARDED_BY(m_pending_mutex);  // m_pending_mutex
  std::atomic<bool> m_update_pending{false};

  Common::Read_write_lock m_content_lock;
  // Guarded by m_content_lock. The free blocks never overlap each other nor
  // a placed sequence's block; m_free_bytes is the sum of their sizes.
  std::set<Sequence::sptr, Draw_order_less> m_sequences;
  std::set<Block, Block_sort_less> m_free_blocks;
  int m_vbo_size = 0;  // written on the GL thread only
  int m_free_bytes = 0;

 public:
  // The origin the uploaded vertex positions are relative to; NaN until set.
  // Guarded by m_content_lock: an owner that rebuilds every sequence anyway
  // writes it directly, holding content_lock() for writing.
  Geometry::Point_2D m_world_origin;

 private:
  // Written while uploading, cleared by each rebuild (GL thread).
  Pick_colour_table m_pick_colours;

  Common::Mutex m_runs_mutex;
  std::map<Sequence_name, std::shared_ptr<Sequence_runs>> m_runs PELLTIDE_GUARDED_BY(m_runs_mutex);  // m_runs_mutex

  // GL thread only.
  std::vector<unsigned char> m_scratch;
  std::shared_ptr<HAL::Vertex_buffer> m_vbo;
  int m_update_generation = 0;

  Common::Read_write_lock m_visit_lock;
  std::weak_ptr<Vector_pipeline> m_vector_pipeline;  // set once in the constructor

 public:
  // Made in the constructor (odd winding rule); the producers of this
  // buffer's fills take it, one thread at a time, and may replace it.
  std::shared_ptr<Sequence_tessellator> m_tessellator;

 private:
  // Clock readings (Timer::now) in seconds; the interval in milliseconds.
  std::atomic<double> m_last_update_time;
  std::atomic<double> m_update_interval_ms{0.0};
  std::atomic<bool> m_force_update{false};
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
