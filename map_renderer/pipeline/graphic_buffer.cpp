#include "map_renderer/pipeline/graphic_buffer.h"

#include <functional>

#include "common/exception.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {
int bytes_of(std::size_t words) { return int(words * sizeof(unsigned)) & ~3; }
constexpr int k_max_16_bit_vertices = 65535;
}  // namespace

bool Graphic_buffer::Draw_order_less::operator()(const Sequence::sptr& a, const Sequence::sptr& b) const {
  if (a->z_order() != b->z_order()) return a->z_order() < b->z_order();
  return std::less<const Sequence*>()(a.get(), b.get());
}

std::shared_ptr<Graphic_buffer> Graphic_buffer::create(const std::shared_ptr<Vector_pipeline>& pipeline,
                                                       HAL::Buffer_type type, Graphic_buffer_update_mode) {
  return std::make_shared<Graphic_buffer>(Private_key(), pipeline, type);
}

Graphic_buffer::Graphic_buffer(Private_key, const std::shared_ptr<Vector_pipeline>& pipeline, HAL::Buffer_type type)
    : m_buffer_type(type), m_vector_pipeline(pipeline) {}

Graphic_buffer::~Graphic_buffer() noexcept = default;

void Graphic_buffer::track_data_sizes_(const Sequence& sequence, int old_vertex_bytes, int old_index_bytes,
                                       bool removing) {
  const int v = bytes_of(sequence.vertex_list().m_vertices.size());
  const int i = bytes_of(sequence.vertex_list().m_indices.size());
  if (removing) {
    m_vertex_bytes -= v;
    m_index_bytes -= i;
  } else {
    m_vertex_bytes += v - old_vertex_bytes;
    m_index_bytes += i - old_index_bytes;
  }
  if (m_buffer_type == HAL::Buffer_type::index_16 &&
      m_vertex_bytes.load() / Sequence_vertex_list::vertex_size_in_bytes > k_max_16_bit_vertices) {
    m_index_overflow = true;
  }
}

void Graphic_buffer::add_to_buffer(const Sequence::sptr& sequence) {
  if (sequence->uses_index_buffer() != uses_index_buffer()) {
    Common::throw_exception("Tried to add a sequence that is not compatible with index buffers usage",
                            "virtual void Kaldo_pelltide::Map_renderer::Graphic_buffer::add_to_buffer(const "
                            "Kaldo_pelltide::Map_renderer::Sequence::sptr&)");
  }
  bool known;
  {
    std::lock_guard<std::mutex> guard(m_pending_mutex);
    if (!m_pending_updates.emplace(sequence, Pending_update_type::add).second) return;
    m_content_lock.lock_read();
    known = m_sequences.count(sequence) != 0;
    m_content_lock.unlock();
  }
  // A sequence already drawn keeps the entry: applying it uploads it again.
  if (known) return;
  track_data_sizes_(*sequence, 0, 0, false);
  sequence->on_added_to_buffer(shared_from_this(), Sequence::not_set, Sequence::not_set);
}

void Graphic_buffer::remove_from_buffer(const Sequence::sptr& sequence) {
  bool uncount = false;
  {
    std::lock_guard<std::mutex> guard(m_pending_mutex);
    m_content_lock.lock_write();
    const bool erased = m_pending_updates.erase(Pending_update(sequence, Pending_update_type::add)) != 0;
    if (m_sequences.count(sequence) != 0) {
      m_pending_updates.emplace(sequence, Pending_update_type::remove);
      uncount = true;
    } else {
      uncount = erased;
    }
    m_content_lock.unlock();
  }
  if (uncount) track_data_sizes_(*sequence, 0, 0, true);
}

void Graphic_buffer::on_sequence_content_changed(const Sequence::sptr& sequence, Vertex_data_change_flags flags,
                                                 const Sequence_vertex_list* replaced) {
  const bool placed = sequence->vbo_offset() != Sequence::not_set;
  {
    std::lock_guard<std::mutex> guard(m_pending_mutex);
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

void Graphic_buffer::on_sequence_properties_changed(const Sequence::sptr&, Property_change_flags) {
  // Properties reach the run lists of the visitors; there are none yet.
}

void Graphic_buffer::change_sequence_z_order(const Sequence::sptr& sequence, const Sequence::Z_order& z) {
  if (sequence->z_order() == z) return;
  m_content_lock.lock_write();
  const bool drawn = m_sequences.erase(sequence) != 0;
  sequence->set_z_order_(z);
  if (drawn) m_sequences.insert(sequence);
  m_content_lock.unlock();
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
