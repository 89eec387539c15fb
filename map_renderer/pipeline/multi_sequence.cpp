/*
 * Applies one call on a graphic to the sequences it is drawn with, mostly by walking the
 * name-ordered map and forwarding to each entry. Yes-or-no getters answer true as soon as one
 * entry does, while single values are read from the first entry. Placeholders sit in the same map
 * and take the plain setters like the rest, but the buffer steps pass over them. Replacing or
 * removing touches the map alone, so leaving a buffer has to be settled separately.
 */
#include "map_renderer/pipeline/multi_sequence.h"

#include <iterator>
#include <utility>

#include "common/exception.h"
#include "map_renderer/pipeline/block_pool.h"
#include "map_renderer/pipeline/placeholder_sequence.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

constexpr const char* k_index_out_of_range = "Index out of range";

// Returns an iterator so that callers can take either the name or the sequence. std::next walks
// node by node, so a loop over indices takes quadratic time; sequences() is the cheaper way to
// visit them all.
template <class Map>
auto entry_at(Map& map, int index, const char* where) -> decltype(map.begin()) {
  if (index < 0 || index >= int(map.size())) Common::throw_exception(k_index_out_of_range, where);
  return std::next(map.begin(), index);
}

// Entries are dereferenced unchecked, so the map must hold no null pointers. f must not remove the
// entry it is given, as the loop still stands on it.
template <class F>
void for_each_sequence(Multi_sequence::Sequence_map& sequences, F f) {
  for (auto& entry : sequences) f(*entry.second);
}

// Stops at the first match, so later sequences are not asked; an empty map gives false.
template <class F>
bool any_sequence(const Multi_sequence::Sequence_map& sequences, F f) {
  for (const auto& entry : sequences) {
    if (f(*entry.second)) return true;
  }
  return false;
}

}  // namespace

// One set per graphic built: from the pool.
std::shared_ptr<Multi_sequence> Multi_sequence::create() {
  return std::allocate_shared<Multi_sequence>(Block_pool::Allocator<Multi_sequence>(), Private_key());
}

Multi_sequence::sptr Multi_sequence::operator[](const Sequence_name& name) {
  const auto found = m_sequences.find(name);
  return found == m_sequences.end() ? nullptr : found->second;
}

const Multi_sequence::sptr Multi_sequence::operator[](const Sequence_name& name) const {
  const auto found = m_sequences.find(name);
  return found == m_sequences.end() ? nullptr : found->second;
}

bool Multi_sequence::exists(const Sequence_name& name) const { return m_sequences.count(name) != 0; }

Multi_sequence::sptr Multi_sequence::operator[](int index) {
  return entry_at(m_sequences, index,
                  "Kaldo_pelltide::Map_renderer::Sequence::sptr Kaldo_pelltide::Map_renderer::Multi_sequence::operator["
                  "](int)")
      ->second;
}

const Multi_sequence::sptr Multi_sequence::operator[](int index) const {
  return entry_at(m_sequences, index, "const sptr Kaldo_pelltide::Map_renderer::Multi_sequence::operator[](int) const")
      ->second;
}

const Sequence_name& Multi_sequence::name(int index) const {
  return entry_at(m_sequences, index,
                  "const Kaldo_pelltide::Map_renderer::Sequence_name& "
                  "Kaldo_pelltide::Map_renderer::Multi_sequence::name(int) const")
      ->first;
}

bool Multi_sequence::has_placeholder_for(const std::string& resource_name) const {
  for (const auto& entry : m_sequences) {
    if (entry.second->type() != Sequence_type::placeholder) continue;
    // The type test above is what makes this unchecked downcast valid.
    if (static_cast<const Placeholder_sequence&>(*entry.second).resource_name() == resource_name) return true;
  }
  return false;
}

// An empty set (every graphic's first sequence) has nothing to replace: no
// search before the insertion.
void Multi_sequence::add_or_replace(const Sequence_name& name, const sptr& sequence) {
  if (!m_sequences.empty()) remove(name);
  // Insertion would leave an existing entry as it is, which is why the old one goes first. The end
  // hint makes this cheap when name sorts last; otherwise the map still finds the right place.
  m_sequences.emplace_hint(m_sequences.end(), name, sequence);
}

void Multi_sequence::add_or_replace(const Sequence_name& name, sptr&& sequence) {
  if (!m_sequences.empty()) remove(name);
  m_sequences.emplace_hint(m_sequences.end(), name, std::move(sequence));
}

void Multi_sequence::remove(const Sequence_name& name) { m_sequences.erase(name); }

void Multi_sequence::set_visible(bool visible) {
  for_each_sequence(m_sequences, [&](Sequence& s) { s.set_visible(visible); });
}

void Multi_sequence::set_visible(bool visible, std::function<bool(const sptr&)> select) {
  for (auto& entry : m_sequences) {
    if (select(entry.second)) entry.second->set_visible(visible);
  }
}

bool Multi_sequence::visible() const {
  return any_sequence(m_sequences, [](const Sequence& s) { return s.visible(); });
}

void Multi_sequence::set_halo_active(bool active) {
  for_each_sequence(m_sequences, [&](Sequence& s) { s.set_halo_active(active); });
}

bool Multi_sequence::halo_active() const {
  return any_sequence(m_sequences, [](const Sequence& s) { return s.halo_active(); });
}

void Multi_sequence::set_scale_dependent(bool dependent) {
  for_each_sequence(m_sequences, [&](Sequence& s) { s.set_scale_dependent(dependent); });
}

bool Multi_sequence::scale_dependent() const {
  return any_sequence(m_sequences, [](const Sequence& s) { return s.scale_dependent(); });
}

void Multi_sequence::set_screen_scale(float scale) {
  for_each_sequence(m_sequences, [&](Sequence& s) { s.set_screen_scale(scale); });
}

// One entry answers for the whole set, which holds for the others only while all were set
// together; a sequence added later brings its own value.
float Multi_sequence::screen_scale() const {
  return m_sequences.empty() ? 1.0f : m_sequences.begin()->second->screen_scale();
}

void Multi_sequence::set_orientation(HAL::Orientation_mode mode, float degrees) {
  for_each_sequence(m_sequences, [&](Sequence& s) { s.set_orientation(mode, degrees); });
}

HAL::Orientation_mode Multi_sequence::orientation_mode() const {
  return m_sequences.empty() ? HAL::Orientation_mode(0) : m_sequences.begin()->second->orientation_mode();
}

float Multi_sequence::orientation() const {
  return m_sequences.empty() ? 0.0f : m_sequences.begin()->second->orientation();
}

void Multi_sequence::apply_alpha(unsigned char alpha) {
  for_each_sequence(m_sequences, [&](Sequence& s) { s.apply_alpha(alpha); });
}

void Multi_sequence::scale(float factor, const Geometry::Point_2D& center) {
  for_each_sequence(m_sequences, [&](Sequence& s) { s.scale(factor, center); });
}

void Multi_sequence::rotate(float degrees, const Geometry::Point_2D& center) {
  for_each_sequence(m_sequences, [&](Sequence& s) { s.rotate(degrees, center); });
}

void Multi_sequence::move_map_coordinates(const Geometry::Point_2D& delta) {
  for_each_sequence(m_sequences, [&](Sequence& s) { s.move_map_coordinates(delta); });
}

void Multi_sequence::move_screen_coordinates(const Geometry::Point_2D& delta) {
  for_each_sequence(m_sequences, [&](Sequence& s) { s.move_screen_coordinates(delta); });
}

void Multi_sequence::add_to_buffer(const std::shared_ptr<Graphic_buffer>& buffer) {
  for (auto& entry : m_sequences) {
    if (entry.second->type() != Sequence_type::placeholder) entry.second->add_to_buffer(buffer);
  }
}

// Checks the whole set before touching anything, since a mismatch found halfway would leave some
// sequences marked as in a buffer but never added. An empty set, or one of placeholders alone,
// returns true with nothing appended.
bool Multi_sequence::join_buffer(bool use_index_buffer, std::vector<sptr>& joining) {
  for (const auto& entry : m_sequences) {
    const Sequence& sequence = *entry.second;
    if (sequence.type() != Sequence_type::placeholder && sequence.uses_index_buffer() != use_index_buffer) return false;
  }
  for (const auto& entry : m_sequences) {
    if (entry.second->type() == Sequence_type::placeholder) continue;
    entry.second->m_in_buffer.store(true);
    joining.push_back(entry.second);
  }
  return true;
}

void Multi_sequence::remove_from_buffer() {
  for (auto& entry : m_sequences) {
    if (entry.second->type() != Sequence_type::placeholder) entry.second->remove_from_buffer();
  }
}

// With draw_index 5, keep_second and third 4, a sequence keyed (3, 7, 2) becomes (5, 7, 4). Kept
// components are read per sequence, so sequences that differ there go on differing.
void Multi_sequence::set_z_order(int draw_index, int second, short third) {
  for (auto& entry : m_sequences) {
    const Sequence::Z_order& own = entry.second->z_order();
    entry.second->change_z_order(Sequence::Z_order(draw_index, second == keep_second ? std::get<1>(own) : second,
                                                   third == keep_third ? std::get<2>(own) : third));
  }
}

void Multi_sequence::transform(Geometry::Point_2D& move, float degrees, float factor, unsigned char alpha,
                               bool do_move, bool do_rotate, bool do_scale, bool do_alpha,
                               const Geometry::Point_2D& center) {
  for (auto& entry : m_sequences) {
    Sequence& sequence = *entry.second;
    const bool point = sequence.type() == Sequence_type::point;
    if (do_move) sequence.move_origin_(move);
    if (do_alpha) sequence.set_vertex_alpha_(alpha);
    if (do_rotate && point) sequence.rotate_offsets_(degrees, center);
    if (do_scale && point && factor > 0.0f) sequence.scale_offsets_(factor, center);
    // Comes after the changes so that one report covers them together; it is sent even when no
    // flag is set.
    sequence.sequence_content_changed_(vertex_values_changed, nullptr);
  }
}

void Multi_sequence::convert_line_sequences_to_map_coordinates(double map_units_per_pixel) {
  for (auto& entry : m_sequences) {
    if (entry.second->type() == Sequence_type::line && entry.second->scale_dependent()) {
      entry.second->convert_to_map_coordinates(map_units_per_pixel);
    }
  }
}

bool Multi_sequence::make_line_sequences_scale_dependent() {
  bool changed = false;
  for (auto& entry : m_sequences) {
    if (entry.second->type() == Sequence_type::line && !entry.second->scale_dependent()) {
      entry.second->set_scale_dependent(true);
      changed = true;
    }
  }
  return changed;
}

// Matches by name, not by position: names found in just one of the sets are left alone, and
// neither map gains or loses an entry.
void Multi_sequence::transfer_vertices(const std::shared_ptr<Multi_sequence>& other) {
  for (const auto& entry : other->m_sequences) {
    const auto mine = m_sequences.find(entry.first);
    if (mine != m_sequences.end()) mine->second->transfer_vertices(entry.second);
  }
}

// Say a is scale dependent, b is not, and other holds b and c: the result holds a, and this set
// ends with other's b and c. The b replaced here is dropped without being returned, so a caller
// that must take it out of a buffer has to get hold of it beforehand.
std::shared_ptr<Multi_sequence> Multi_sequence::replace_scale_dependent(const std::shared_ptr<Multi_sequence>& other) {
  auto replaced = create();
  for (auto entry = m_sequences.begin(); entry != m_sequences.end();) {
    if (entry->second->scale_dependent()) {
      // The name is const in the map and gets copied, while the pointer is moved. That leaves a
      // null entry, which must be erased at once; erase also supplies the next valid iterator.
      replaced->m_sequences.emplace(entry->first, std::move(entry->second));
      entry = m_sequences.erase(entry);
    } else {
      ++entry;
    }
  }
  // Runs after the loop, so scale-dependent sequences coming from other are not moved out again.
  // The pointers are copied, and both sets then share these sequences.
  for (const auto& entry : other->m_sequences) add_or_replace(entry.first, entry.second);
  return replaced;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
