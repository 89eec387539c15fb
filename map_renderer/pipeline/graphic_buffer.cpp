/*
 * Packs the vertices of many sequences into one vertex buffer and walks the sequences in draw
 * order for a visitor. Adding, removing or changing a sequence mainly records an entry in
 * m_pending_updates; the next visit applies the entries, giving sequences blocks of the buffer or
 * rebuilding it whole, and then binds it and lets each sequence accept the visitor. Run lists,
 * kept by name, are told of changes or invalidated when the layout moves. Locks nest in one order:
 * visit lock, pending mutex, content lock, runs mutex.
 */
#include "map_renderer/pipeline/graphic_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>

#include "common/exception.h"
#include "common/mutex.h"
#include "common/process_settings.h"
#include "common/scoped_read_write_lock.h"
#include "hal/device/gl_utils.h"
#include "hal/resources/vertex_buffer.h"
#include "map_renderer/animation/timer.h"
#include "map_renderer/pipeline/index_buffer_runs.h"
#include "map_renderer/pipeline/sequence_run_visitor.h"
#include "map_renderer/pipeline/sequence_runs.h"
#include "map_renderer/pipeline/sequence_tessellator.h"
#include "map_renderer/pipeline/vertex_buffer_runs.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

int bytes_of(std::size_t words) { return int(words * sizeof(unsigned)) & ~3; }
int vertex_bytes_of(const Sequence& sequence) { return bytes_of(sequence.vertex_list().m_vertices.size()); }

constexpr const char* k_index_uint_extension = "GL_OES_element_index_uint";
constexpr int k_initial_scratch_bytes = 16384;
// The bytes a rebuild gathers before it uploads them.
constexpr std::size_t k_upload_run_bytes = std::size_t(1) << 20;

using Write_guard = Common::Write_lock_guard;
using Read_guard = Common::Read_lock_guard;

bool opengl_es() { return Common::get_graphics_API() == Common::Graphics_API::OpenGL_ES; }

// The calling thread's own tessellator, and whether a Thread_tessellator
// scope makes its fills use it.
thread_local std::shared_ptr<Sequence_tessellator> t_own_tessellator;
// A plain flag, not a count: when scopes nest on one thread, the first to end switches that thread
// back to the buffer's tessellator.
thread_local bool t_own_tessellator_active = false;

}  // namespace

// Returns a reference, which inside a Thread_tessellator scope names a thread-local pointer. Copy
// the pointer if it has to outlive the thread.
const std::shared_ptr<Sequence_tessellator>& Graphic_buffer::tessellator() const {
  return t_own_tessellator_active ? t_own_tessellator : m_tessellator;
}

// Lets a thread fill sequences without sharing the buffer's tessellator. The thread's object
// outlives the scope and is used again by later ones, possibly for another buffer, so its winding
// rule is matched to this buffer's each time.
Graphic_buffer::Thread_tessellator::Thread_tessellator(const Graphic_buffer& buffer) {
  const auto rule = buffer.m_tessellator->winding_rule();
  if (!t_own_tessellator) {
    t_own_tessellator = std::make_shared<Sequence_tessellator>(rule);
  } else if (t_own_tessellator->winding_rule() != rule) {
    t_own_tessellator->set_winding_rule(rule);
  }
  t_own_tessellator_active = true;
}

Graphic_buffer::Thread_tessellator::~Thread_tessellator() { t_own_tessellator_active = false; }

// The pointer breaks ties, so two sequences of equal z order both fit in the set instead of one
// being taken for a duplicate. std::less is used because a bare < on unrelated pointers has no
// guaranteed order.
bool Graphic_buffer::Draw_order_less::operator()(const Sequence::sptr& a, const Sequence::sptr& b) const {
  if (a->z_order() != b->z_order()) return a->z_order() < b->z_order();
  return std::less<const Sequence*>()(a.get(), b.get());
}

std::shared_ptr<Graphic_buffer> Graphic_buffer::create(const std::shared_ptr<Vector_pipeline>& pipeline,
                                                       HAL::Buffer_type type, Graphic_buffer_update_mode) {
  return std::make_shared<Graphic_buffer>(Private_key(), pipeline, type);
}

// The world origin starts as NaN. Any shift worked out from it is NaN too, so an origin has to be
// set before vertices are uploaded.
Graphic_buffer::Graphic_buffer(Private_key, const std::shared_ptr<Vector_pipeline>& pipeline, HAL::Buffer_type type)
    : m_buffer_type(type),
      m_world_origin(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()),
      m_scratch(k_initial_scratch_bytes, 0),
      m_vector_pipeline(pipeline),
      m_tessellator(std::make_shared<Sequence_tessellator>(Tessellator::Winding_rule::odd)),
      m_last_update_time(Timer::now()) {}

Graphic_buffer::~Graphic_buffer() noexcept = default;

// Settles the index width and, if the vertex buffer was released while sequences were still held,
// fills a new one from them. The forced update keeps the next visit from being throttled after
// such a refill.
bool Graphic_buffer::init_graphics_hardware_resources(const Device_ptr& device) {
  if (opengl_es()) {
    HAL::load_GL_functions();
    if (buffer_type() == HAL::Buffer_type::index_32 && !HAL::check_if_gl_extension_is_supported(k_index_uint_extension)) {
      // A run list takes its index width from the buffer type when it is first asked for, so the
      // fall-back has to come before that.
      m_buffer_type = HAL::Buffer_type::index_16;
      // What was counted before the fall-back must fit 16-bit indices too.
      if (m_vertex_bytes.load() / Sequence_vertex_list::vertex_size_in_bytes > max_16_bit_vertices) {
        m_index_overflow = true;
      }
    }
  }
  if (!m_vbo) {
    Write_guard content(m_content_lock);
    if (!m_sequences.empty()) {
      rebuild_vbo_(device);
      m_force_update = true;
    }
  }
  return true;
}

// Drops only what lives on the device. The sequences and the pending entries stay, which is what
// lets init_graphics_hardware_resources fill a new buffer later.
bool Graphic_buffer::release_renderer_resources() {
  for (const auto& runs : run_lists_()) runs->release_renderer_resources();
  delete_vbo_();
  return true;
}

// --- Recording changes ---

void Graphic_buffer::track_data_sizes_(const Sequence& sequence, int old_vertex_bytes, int old_index_bytes,
                                       bool removing) {
  // Keeps running totals, so that the needed buffer size is known without walking the sequences. A
  // change adds just the difference: vertices going from 400 to 240 bytes add -160. For a new
  // sequence the old sizes are 0.
  const int v = vertex_bytes_of(sequence);
  const int i = bytes_of(sequence.vertex_list().m_indices.size());
  if (removing) {
    m_vertex_bytes -= v;
    m_index_bytes -= i;
  } else {
    m_vertex_bytes += v - old_vertex_bytes;
    m_index_bytes += i - old_index_bytes;
  }
  // Under 16-bit indices the total over all sequences counts, not the size of one. Once set, the
  // flag is not cleared here when sizes shrink again, and visits return at once while it is set.
  if (buffer_type() == HAL::Buffer_type::index_16 &&
      m_vertex_bytes.load() / Sequence_vertex_list::vertex_size_in_bytes > max_16_bit_vertices) {
    m_index_overflow = true;
  }
}

void Graphic_buffer::add_to_buffer(const Sequence::sptr& sequence) { add_range_(&sequence, &sequence + 1); }

void Graphic_buffer::add_to_buffer(const std::vector<Sequence::sptr>& sequences) {
  add_range_(sequences.data(), sequences.data() + sequences.size());
}

void Graphic_buffer::add_range_(const Sequence::sptr* first, const Sequence::sptr* last) {
  // The whole range is checked before anything is recorded, so an exception leaves the buffer as
  // it was, with no half-added range.
  for (const Sequence::sptr* sequence = first; sequence != last; ++sequence) {
    if ((*sequence)->uses_index_buffer() != uses_index_buffer()) {
      Common::throw_exception("Tried to add a sequence that is not compatible with index buffers usage",
                              "virtual void Kaldo_pelltide::Map_renderer::Graphic_buffer::add_to_buffer(const "
                              "std::shared_ptr<Kaldo_pelltide::Map_renderer::Sequence>&)");
    }
  }
  if (first == last) return;
  const std::shared_ptr<Graphic_buffer> self = shared_from_this();
  Common::Mutex_lock guard(m_pending_mutex);
  Read_guard content(m_content_lock);
  for (const Sequence::sptr* sequence = first; sequence != last; ++sequence) {
    // When the set refuses the entry as already present, the sequence is skipped, so its bytes are
    // not counted twice.
    if (!m_pending_updates.emplace(*sequence, Pending_update_type::add).second) continue;
    // A sequence already drawn keeps the entry: applying it uploads it again.
    if (m_sequences.count(*sequence) != 0) continue;
    // Told before the mutex is released: once the GL thread can see the
    // entry it may place the sequence, and that placement must not be
    // overwritten.
    track_data_sizes_(**sequence, 0, 0, false);
    (*sequence)->on_added_to_buffer(self, Sequence::not_set, Sequence::not_set);
  }
}

// A sequence still waiting to be added just loses its entry, as the vertex buffer holds nothing of
// it. One already drawn gets a remove entry, and its block is freed when that is applied. In both
// cases its bytes leave the totals now; a sequence that is neither drawn nor waiting changes
// nothing.
void Graphic_buffer::remove_from_buffer(const Sequence::sptr& sequence) {
  bool uncount = false;
  {
    Common::Mutex_lock guard(m_pending_mutex);
    Write_guard content(m_content_lock);
    const bool erased = m_pending_updates.erase(Pending_update(sequence, Pending_update_type::add)) != 0;
    if (m_sequences.count(sequence) != 0) {
      m_pending_updates.emplace(sequence, Pending_update_type::remove);
      uncount = true;
    } else {
      uncount = erased;
    }
  }
  if (uncount) track_data_sizes_(*sequence, 0, 0, true);
}

// Works at once instead of recording entries. The vertex buffer keeps its size and becomes one
// free block, so new sequences can be placed without a resize. A sequence that is drawn and also
// has an entry gets on_removed_from_buffer twice.
void Graphic_buffer::clear_buffer() {
  {
    Common::Mutex_lock guard(m_pending_mutex);
    for (const auto& update : m_pending_updates) update.first->on_removed_from_buffer();
    m_pending_updates.clear();
  }
  Write_guard content(m_content_lock);
  for (const auto& sequence : m_sequences) sequence->on_removed_from_buffer();
  m_sequences.clear();
  invalidate_runs_();
  reset_vbo_blocks_(Block{0, m_vbo_size});
  m_vertex_bytes = 0;
  m_index_bytes = 0;
}

// Called after the sequence holds its new data. When only vertex values changed and it has a
// place, the entry is of the kind that even a throttled visit applies; other changes are recorded
// as an add, which may have to wait. The replaced list is needed only to correct the byte totals,
// and null means that the sizes stay as they were.
void Graphic_buffer::on_sequence_content_changed(const Sequence::sptr& sequence, Vertex_data_change_flags flags,
                                                 const Sequence_vertex_list* replaced) {
  bool placed;
  {
    // The GL thread places sequences under the write lock.
    Read_guard content(m_content_lock);
    placed = sequence->vbo_offset() != Sequence::not_set;
  }
  if (placed) {
    for (const auto& runs : run_lists_()) runs->on_sequence_vertices_changed(sequence, flags);
  }
  {
    Common::Mutex_lock guard(m_pending_mutex);
    if (flags == vertex_values_changed) {
      m_pending_updates.emplace(sequence, placed ? Pending_update_type::vertices_changed : Pending_update_type::add);
    } else {
      m_pending_updates.erase(Pending_update(sequence, Pending_update_type::add));
      m_pending_updates.emplace(sequence, Pending_update_type::add);
    }
  }
  if (replaced) {
    track_data_sizes_(*sequence, bytes_of(replaced->m_vertices.size()), bytes_of(replaced->m_indices.size()), false);
  }
}

void Graphic_buffer::on_sequence_properties_changed(const Sequence::sptr& sequence, Property_change_flags flags) {
  {
    Read_guard content(m_content_lock);
    if (sequence->vbo_offset() == Sequence::not_set) return;
  }
  for (const auto& runs : run_lists_()) runs->on_sequence_properties_changed(sequence, flags);
}

// The origin is baked into the uploaded positions, so every drawn sequence must be uploaded again.
// Those still waiting to be added need no entry here: they are shifted by the new origin when they
// go up.
void Graphic_buffer::on_world_origin_changed(const Geometry::Point_2D& origin) {
  std::vector<Sequence::sptr> sequences;
  {
    Write_guard content(m_content_lock);
    m_world_origin = origin;
    sequences.assign(m_sequences.begin(), m_sequences.end());
  }
  // Recorded with the content lock released: recording takes the pending
  // mutex, which comes before the content lock.
  for (const auto& sequence : sequences) on_sequence_content_changed(sequence, vertex_values_changed, nullptr);
  m_force_update = true;
}

Geometry::Point_2D Graphic_buffer::world_origin() {
  Read_guard content(m_content_lock);
  return m_world_origin;
}

// Stores the origin and nothing more. Vertices already uploaded keep their old shift;
// on_world_origin_changed is the call that moves them.
void Graphic_buffer::set_world_origin(const Geometry::Point_2D& origin) {
  Write_guard content(m_content_lock);
  m_world_origin = origin;
}

// The set is sorted by z order, so the sequence must leave it before the value changes and go back
// in afterwards. Changed in place, it would sit at the wrong position and later lookups could miss
// it.
void Graphic_buffer::change_sequence_z_order(const Sequence::sptr& sequence, const Sequence::Z_order& z) {
  if (sequence->z_order() == z) return;
  Write_guard content(m_content_lock);
  const bool drawn = m_sequences.erase(sequence) != 0;
  sequence->set_z_order_(z);
  if (drawn) m_sequences.insert(sequence);
}

// Timer values are in seconds and the interval in milliseconds. With an interval of 200, a call
// 0.15 s after the last update compares 150 with 200 and returns false but keeps m_update_pending
// set; a call at 0.25 s returns true and clears it.
bool Graphic_buffer::vbo_update_required() {
  Common::Mutex_lock guard(m_pending_mutex);
  if (!m_pending_updates.empty()) m_update_pending.exchange(true);
  if (m_update_pending.load() && (Timer::now() - m_last_update_time.load()) * 1000.0 > m_update_interval_ms.load()) {
    m_update_pending.exchange(false);
    return true;
  }
  return false;
}

// --- Run lists ---

std::shared_ptr<Sequence_runs> Graphic_buffer::retrieve_sequence_runs(const Sequence_name& name) {
  Common::Mutex_lock guard(m_runs_mutex);
  // The first request for a name inserts an empty entry and fills it; later requests for that name
  // share the same list.
  auto& runs = m_runs[name];
  if (!runs) {
    switch (buffer_type()) {
      case HAL::Buffer_type::index_16:
        runs = std::make_shared<Index_buffer_runs<unsigned short>>();
        break;
      case HAL::Buffer_type::index_32:
        runs = std::make_shared<Index_buffer_runs<unsigned int>>();
        break;
      case HAL::Buffer_type::no_index:
        runs = Vertex_buffer_runs::create();
        break;
    }
  }
  return runs;
}

// Hands out a copy, so callers can work on the lists with the runs mutex released.
std::vector<std::shared_ptr<Sequence_runs>> Graphic_buffer::run_lists_() {
  Common::Mutex_lock guard(m_runs_mutex);
  std::vector<std::shared_ptr<Sequence_runs>> all;
  for (const auto& entry : m_runs) all.push_back(entry.second);
  return all;
}

void Graphic_buffer::invalidate_runs_() {
  for (const auto& runs : run_lists_()) runs->invalidate();
}

// --- Visits ---

void Graphic_buffer::visit_sequences(const Device_ptr& device, const std::shared_ptr<Sequence_run_visitor>& visitor,
                                     Allow_throttling allow) {
  visit_sequences_(device, visitor, allow, false);
}

void Graphic_buffer::reverse_visit_sequences(const Device_ptr& device,
                                             const std::shared_ptr<Sequence_run_visitor>& visitor,
                                             Allow_throttling allow) {
  visit_sequences_(device, visitor, allow, true);
}

void Graphic_buffer::visit_sequences_(const Device_ptr& device, const std::shared_ptr<Sequence_run_visitor>& visitor,
                                      Allow_throttling allow, bool reverse) {
  // 16-bit indices cannot name every vertex: the layer shows nothing until
  // it makes a buffer without indices.
  if (m_index_overflow.load()) return;
  Write_guard visit(m_visit_lock);
  const auto runs = visitor->runs(shared_from_this());
  const double now = Timer::now();
  // A visit is held back only if the visitor's run list matches the current generation, nothing
  // forces an update, the caller allows it and the interval has not passed. With an interval of
  // 200 ms and an update 50 ms ago, just changed vertex values go up, while additions and removals
  // wait.
  const bool throttled = runs->generation() == m_update_generation && !m_force_update.load() &&
                         allow == Allow_throttling::allow &&
                         m_update_interval_ms.load() > (now - m_last_update_time.load()) * 1000.0;
  const bool updated = apply_pending_updates_(
      device, throttled ? Pending_update_type::vertices_changed : Pending_update_type(7));
  if (updated) m_last_update_time = now;
  m_force_update = false;
  visitor->set_buffer_updated(updated);
  bind_vbo_(device);

  // Held for writing: setters and vertex transfers change sequences under the
  // lock for reading, and the visitor reads those sequences. The visitor must
  // not change the buffer's sequences.
  Write_guard content(m_content_lock);
  try {
    if (visitor->begin(shared_from_this())) {
      if (reverse) {
        for (auto it = m_sequences.rbegin(); it != m_sequences.rend(); ++it) {
          if (!(*it)->accept(visitor)) break;
        }
      } else {
        for (const auto& sequence : m_sequences) {
          if (!sequence->accept(visitor)) break;
        }
      }
    }
    // Reached even when begin returns false or a sequence stops the walk, so a visitor sees end
    // for each begin that does not throw.
    visitor->end();
  } catch (...) {
    unbind_vbo_(device);
    throw;
  }
  unbind_vbo_(device);
}

// --- Applying updates ---

bool Graphic_buffer::apply_pending_updates_(const Device_ptr& device, Pending_update_type mask) {
  // Mask 7 takes every entry, mask 4 just those whose type has that bit. With no entries at all
  // the result is true and the generation does not move.
  const int mask_bits = int(mask);
  if (mask_bits != 4 && mask_bits != 7) {
    Common::throw_exception("Invalid pending updates_to_apply parameter",
                            "virtual bool Kaldo_pelltide::Map_renderer::Graphic_buffer::apply_pending_updates_(const "
                            "std::shared_ptr<Kaldo_pelltide::HAL::Device>&, "
                            "Kaldo_pelltide::Map_renderer::Graphic_buffer::Pending_update_type)");
  }
  std::vector<Pending_update> work;
  Common::Mutex_unique_lock pending(m_pending_mutex);
  Write_guard content(m_content_lock);
  if (m_pending_updates.empty()) return true;
  // Taken under the content lock: clear_buffer may change the sequences and
  // blocks from another thread.
  bool rebuild = !m_vbo || m_vbo_size < m_vertex_bytes.load();
  bool compact = vbo_compact_required_();
  // Without a buffer everything is taken even in a throttled visit, since the rebuild that follows
  // places every sequence anyway.
  if (mask_bits == 7 || !m_vbo) {
    work.assign(m_pending_updates.begin(), m_pending_updates.end());
    m_pending_updates.clear();
  } else {
    for (auto it = m_pending_updates.begin(); it != m_pending_updates.end();) {
      if ((int(it->second) & 4) != 0) {
        work.push_back(*it);
        it = m_pending_updates.erase(it);
      } else {
        ++it;
      }
    }
    // A throttled pass leaves growth and compaction to the next full one. It can still end in a
    // rebuild if a block cannot be found or an upload fails.
    compact = false;
    rebuild = false;
  }
  // The taken entries are private from here on, so the pending mutex can go. The content lock
  // stays until the end, because the loop changes the set, the blocks and the places of sequences.
  pending.unlock();

  bool inserted = false, removed = false, upload_failed = false;
  const auto self = shared_from_this();
  for (const auto& update : work) {
    const Sequence::sptr& sequence = update.first;
    if (update.second == Pending_update_type::remove) {
      m_sequences.erase(sequence);
      release_vbo_block_(Block{sequence->vbo_offset(), sequence->vbo_size()});
      sequence->on_removed_from_buffer();
      removed = true;
      continue;
    }
    if (sequence->vbo_size() == Sequence::not_set) {
      m_sequences.insert(sequence);
      inserted = true;
    }
    // Once a rebuild is certain, the loop only keeps the set of sequences right; blocks and
    // uploads would be thrown away.
    if (rebuild || compact || upload_failed) continue;
    const int n = vertex_bytes_of(*sequence);
    const int s = sequence->vbo_size();
    Block block{sequence->vbo_offset(), s};
    // Every pick colour taken: a rebuild gives them out afresh.
    std::uint32_t colour = 0;
    if (!m_pick_colours.colour_for(sequence->id(), colour)) {
      rebuild = true;
      continue;
    }
    if (s == Sequence::not_set) {
      if (!allocate_vbo_block_(*sequence, block)) {
        rebuild = true;
        continue;
      }
    } else if (n < s) {
      // The sequence keeps the front of its block and gives back the tail. With a block of 400
      // bytes at 1000 and 240 bytes now needed, it keeps 1000 to 1239 and frees 160 bytes at 1240.
      block.size = n;
      release_vbo_block_(Block{block.offset + n, s - n});
    } else if (n > s) {
      Block grown;
      if (!allocate_vbo_block_(*sequence, grown)) {
        rebuild = true;
        continue;
      }
      release_vbo_block_(block);
      block = grown;
    }
    if (block.size != 0 &&
        !m_vbo->set_data(device, to_world_origin_(sequence->vertex_list(), colour), block.offset, n, false, false)) {
      // The rest of this application becomes a rebuild.
      upload_failed = true;
      continue;
    }
    sequence->on_added_to_buffer(self, block.offset, block.size);
  }

  if (rebuild || compact || upload_failed) {
    rebuild_vbo_(device);
    ++m_update_generation;
    invalidate_runs_();
    return true;
  }
  // A pass that only refreshed vertex values reports false. The visit then leaves its update time
  // alone, so the entries held back do not wait a further interval.
  bool result = false;
  if (mask_bits == 7) {
    ++m_update_generation;
    result = true;
  }
  if (inserted || removed) invalidate_runs_();
  return result;
}

// The caller must hold the content lock for writing. Every place is given out anew in draw order,
// which also closes the gaps between blocks.
void Graphic_buffer::rebuild_vbo_(const Device_ptr& device) {
  static constexpr const char* where =
      "virtual void Kaldo_pelltide::Map_renderer::Graphic_buffer::rebuild_vbo_(const "
      "std::shared_ptr<Kaldo_pelltide::HAL::Device>&)";
  clear_previous_graphics_hardware_error_();
  const int size = calc_vbo_size_();
  m_free_blocks.clear();
  m_free_bytes = 0;
  // Zero until the rebuild is complete: if the resize throws, the next application finds the
  // buffer too small for its bytes and tries again.
  m_vbo_size = 0;
  if (m_vbo) {
    const bool resized = m_vbo->resize(device, size);
    if (!graphics_hardware_status_ok_("glBufferData_Whole") || !resized) {
      Common::throw_exception("Failed to resize VBO", where);
    }
  } else {
    m_vbo = HAL::Vertex_buffer::create(device, size, HAL::Buffer_usage::dynamic_draw);
    if (!m_vbo) Common::throw_exception("Failed to create VBO", where);
  }
  const auto self = shared_from_this();
  m_pick_colours.clear();
  // The sequences lie end to end: they go up in runs of about
  // k_upload_run_bytes, one upload each (one per sequence cost more than
  // the copies).
  int offset = 0, run_start = 0;
  std::size_t run_bytes = 0;
  // Relies on offset still being the end of the gathered bytes. With a limit of 1048576, sequences
  // of 600000 and 500000 bytes do not fit together: the first goes up at 0 and the next run starts
  // at 600000. A sequence larger than the limit forms a run of its own.
  const auto upload_run = [&] {
    if (run_bytes > 0) m_vbo->set_data(device, m_scratch.data(), run_start, int(run_bytes), false, false);
    run_start = offset;
    run_bytes = 0;
  };
  for (const auto& sequence : m_sequences) {
    const int n = vertex_bytes_of(*sequence);
    if (n == 0) {
      // An empty sequence still counts as placed, at offset 0 with size 0, so it is not taken for
      // a new one later.
      sequence->on_added_to_buffer(self, 0, 0);
      continue;
    }
    // Only when the counts went wrong; later sequences keep their places.
    if (offset + n > size) break;
    // More identifiers than colours: the rest cannot be picked.
    std::uint32_t colour = 0;
    if (!m_pick_colours.colour_for(sequence->id(), colour)) colour = 0;
    if (run_bytes > 0 && run_bytes + std::size_t(n) > k_upload_run_bytes) upload_run();
    if (m_scratch.size() < run_bytes + std::size_t(n)) m_scratch.resize(run_bytes + std::size_t(n));
    write_at_world_origin_(sequence->vertex_list(), colour, m_scratch.data() + run_bytes);
    run_bytes += std::size_t(n);
    sequence->on_added_to_buffer(self, offset, n);
    offset += n;
  }
  upload_run();
  reset_vbo_blocks_(Block{offset, size - offset});
  m_vbo_size = size;
}

// The result points into m_scratch and is valid only until the scratch is next written or resized.
const unsigned char* Graphic_buffer::to_world_origin_(const Sequence_vertex_list& list, std::uint32_t pick_colour) {
  const std::size_t n = std::size_t(bytes_of(list.m_vertices.size()));
  if (m_scratch.size() < n) m_scratch.resize(n);
  write_at_world_origin_(list, pick_colour, m_scratch.data());
  return m_scratch.data();
}

void Graphic_buffer::write_at_world_origin_(const Sequence_vertex_list& list, std::uint32_t pick_colour,
                                            unsigned char* out) const {
  const std::size_t n = std::size_t(bytes_of(list.m_vertices.size()));
  std::memcpy(out, list.m_vertices.data(), n);
  // The difference is taken in double before anything is narrowed to float, so large coordinates
  // do not eat up the precision. A list origin of 5000000.5 and a world origin of 5000000 give a
  // shift of 0.5, and a stored x of 3.25 becomes 3.75. Only the copy is shifted; the list keeps
  // its own values.
  const double dx = list.m_origin.x - m_world_origin.x;
  const double dy = list.m_origin.y - m_world_origin.y;
  const bool moved = dx != 0.0 || dy != 0.0;
  constexpr std::size_t stride = std::size_t(Sequence_vertex_list::vertex_size_in_bytes);
  constexpr std::size_t id_at = std::size_t(Sequence_vertex_list::id_offset_in_bytes);
  for (std::size_t at = 0; at + stride <= n; at += stride) {
    if (moved) {
      float position[2];
      std::memcpy(position, out + at, sizeof position);
      position[0] = float(double(position[0]) + dx);
      position[1] = float(double(position[1]) + dy);
      std::memcpy(out + at, position, sizeof position);
    }
    // Least significant byte first, as the record keeps the identifier.
    for (std::size_t k = 0; k < 4; ++k) out[at + id_at + k] = std::uint8_t(pick_colour >> (8 * k));
  }
}

// --- Vertex buffer blocks ---

int Graphic_buffer::calc_vbo_size_() const {
  // The slack lets sequences be added or grow without a rebuild each time. The percentage is taken
  // of the size with the fixed extra already in it: were it 20, an s of 1000 would give 1200.
  const int s = std::max(m_vertex_bytes.load(), vbo_min_bytes) + vbo_extra_bytes;
  return s + int(float(s) * vbo_extra_pct / 100.0f);
}

bool Graphic_buffer::vbo_compact_required_() const {
  if (m_sequences.empty() || m_vbo_size == 0) return false;
  // One free block is normal, the unused tail, hence the 1 taken off. Six free blocks among ten
  // sequences give 50. Compaction also requires that the size needed now is a small enough share
  // of the present one, as a rebuild uploads everything again.
  const double fragments = (double(m_free_blocks.size()) - 1.0) * 100.0 / double(m_sequences.size());
  if (fragments < double(vbo_frag_pct)) return false;
  return double(calc_vbo_size_()) * 100.0 / double(m_vbo_size) < double(vbo_shrink_pct);
}

bool Graphic_buffer::allocate_vbo_block_(const Sequence& sequence, Block& out) {
  const int n = vertex_bytes_of(sequence);
  if (n == 0) {
    out = Block{0, 0};
    return true;
  }
  // A quick refusal. Enough bytes in total do not mean that one block is large enough, so the
  // search below can fail as well.
  if (m_free_bytes < n) return false;
  // The smallest block of at least n bytes, the lowest offset among equals.
  const auto it = m_free_blocks.lower_bound(Block{std::numeric_limits<int>::min(), n});
  if (it == m_free_blocks.end()) return false;
  const Block found = *it;
  m_free_blocks.erase(it);
  m_free_bytes -= found.size;
  // The whole block has just left m_free_bytes, and releasing the rest adds its part back. Taking
  // 200 bytes from a block of 500 at offset 100 subtracts 500, adds 300 and leaves a free block of
  // 300 at offset 300.
  if (found.size > n) release_vbo_block_(Block{found.offset + n, found.size - n});
  out = Block{found.offset, n};
  return true;
}

// Blocks that were never given out, or are empty, are ignored, so callers can pass a sequence's
// place unchecked. Only the block's own size is added to m_free_bytes at the end, because a merged
// neighbour was counted when it was freed.
void Graphic_buffer::release_vbo_block_(Block block) {
  if (block.offset == Sequence::not_set || block.size == Sequence::not_set || block.size == 0) return;
  const int released = block.size;
  auto it = m_free_blocks.insert(block).first;
  const auto adjacent = [](const Block& a, const Block& b) {
    return a.offset + a.size == b.offset || b.offset + b.size == a.offset;
  };
  const auto merge = [&](std::set<Block, Block_sort_less>::iterator neighbour) {
    // Both blocks are copied before the erasures make their iterators invalid. The joined block
    // has a new size, so it is inserted afresh and takes its own position in the order.
    const Block n = *neighbour;
    const Block b = *it;
    m_free_blocks.erase(neighbour);
    m_free_blocks.erase(it);
    it = m_free_blocks.insert(Block{std::min(n.offset, b.offset), n.size + b.size}).first;
  };
  // Only the neighbours in size order are looked at.
  if (it != m_free_blocks.begin()) {
    const auto before = std::prev(it);
    if (adjacent(*before, *it)) merge(before);
  }
  // Looked up after the first merge, which may have moved the block to another position with other
  // neighbours. Touching blocks with a third size between them in the order stay separate until a
  // rebuild: 100 bytes at 0 and 300 at 100 are not joined while a block of 200 lies elsewhere.
  const auto after = std::next(it);
  if (after != m_free_blocks.end() && adjacent(*after, *it)) merge(after);
  m_free_bytes += released;
}

void Graphic_buffer::reset_vbo_blocks_(Block block) {
  m_free_blocks.clear();
  // A zero-sized block is left out, so a full or absent buffer has an empty free list.
  if (block.size != 0) m_free_blocks.insert(block);
  m_free_bytes = block.size;
}

// --- GL ---

bool Graphic_buffer::bind_vbo_(const Device_ptr& device) {
  if (!m_vbo) return false;
  m_vbo->bind(device, Sequence_vertex_list::vertex_size_in_uints * 4, 0);
  return graphics_hardware_status_ok_("glBindBuffer");
}

bool Graphic_buffer::unbind_vbo_(const Device_ptr& device) {
  if (!m_vbo) return false;
  m_vbo->unbind(device);
  return graphics_hardware_status_ok_("glBindBuffer0_unbindVbo");
}

// m_vbo_size keeps its old value here; it is the null m_vbo that makes the next application of
// entries, or the next initialisation, build a new buffer.
void Graphic_buffer::delete_vbo_() {
  clear_previous_graphics_hardware_error_();
  m_vbo.reset();
}

void Graphic_buffer::clear_previous_graphics_hardware_error_() {
  if (opengl_es()) HAL::clear_gl_errors();
}

// Under other graphics APIs this reports success without a check, so there a failure shows only in
// what the device calls themselves return. Errors left from earlier calls must be cleared first,
// or they would be blamed on the call just made.
bool Graphic_buffer::graphics_hardware_status_ok_(const char*) {
  if (!opengl_es()) return true;
  return HAL::get_gl_error() == 0;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
