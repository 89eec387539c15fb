// Multi_sequence: the sequences of one graphic under their names, in name
// order, treated as one: shown, hidden, faded, moved, turned, scaled, given a
// new draw index, added to or taken out of a graphic buffer, and given freshly
// built vertices. Made only by create; held by std::shared_ptr and shared with
// the buffer's ownership of the sequences (destroying it leaves them in the
// buffer). No lock: one thread at a time.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "geometry/core/point_2d.h"
#include "hal/state/sequence_enums.h"
#include "map_renderer/pipeline/sequence.h"
#include "map_renderer/symbols/sequence_name.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Graphic_buffer;

class Multi_sequence {
  struct Private_key {
    explicit Private_key() = default;
  };

  // Room for one map node inside the set: most graphics draw one sequence,
  // and a set is made for every graphic built, so its first entry then costs
  // no allocation of its own.
  struct Node_slot_ {
    alignas(std::max_align_t) unsigned char bytes[64];
    bool used = false;
  };
  // Hands out the slot for a single node while it is free, else the heap. A
  // copy of the map (select_on_container_copy_construction) gets no slot, so
  // that it never reaches into this set.
  template <class T>
  class Slot_allocator_ {
   public:
    using value_type = T;
    explicit Slot_allocator_(Node_slot_* slot) noexcept : slot_(slot) {}
    template <class U>
    Slot_allocator_(const Slot_allocator_<U>& other) noexcept : slot_(other.slot_) {}
    T* allocate(std::size_t n) {
      if (fits_(n) && !slot_->used) {
        slot_->used = true;
        return reinterpret_cast<T*>(slot_->bytes);
      }
      return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept {
      if (fits_(n) && reinterpret_cast<unsigned char*>(p) == slot_->bytes) {
        slot_->used = false;
      } else {
        std::allocator<T>().deallocate(p, n);
      }
    }
    Slot_allocator_ select_on_container_copy_construction() const noexcept { return Slot_allocator_(nullptr); }
    template <class U>
    bool operator==(const Slot_allocator_<U>& other) const noexcept {
      return slot_ == other.slot_;
    }
    template <class U>
    bool operator!=(const Slot_allocator_<U>& other) const noexcept {
      return slot_ != other.slot_;
    }

   private:
    template <class U>
    friend class Slot_allocator_;
    bool fits_(std::size_t n) const noexcept {
      return slot_ && n == 1 && sizeof(T) <= sizeof(Node_slot_::bytes) && alignof(T) <= alignof(Node_slot_);
    }
    Node_slot_* slot_;
  };

 public:
  using sptr = std::shared_ptr<Sequence>;
  using Sequence_map =
      std::map<Sequence_name, sptr, std::less<Sequence_name>, Slot_allocator_<std::pair<const Sequence_name, sptr>>>;

  static std::shared_ptr<Multi_sequence> create();
  explicit Multi_sequence(Private_key) : m_sequences(Sequence_map::allocator_type(&first_node_)) {}
  // The map's nodes may live in the set itself.
  Multi_sequence(const Multi_sequence&) = delete;
  Multi_sequence& operator=(const Multi_sequence&) = delete;

  // The sequence of that name, or null.
  sptr operator[](const Sequence_name& name);
  const sptr operator[](const Sequence_name& name) const;
  bool exists(const Sequence_name& name) const;
  // The entry at that index in name order. Throw std::shared_ptr<Common::Exception>
  // "Index out of range" outside 0 .. count() - 1.
  sptr operator[](int index);
  const sptr operator[](int index) const;
  const Sequence_name& name(int index) const;
  int count() const { return int(m_sequences.size()); }
  const Sequence_map& sequences() const { return m_sequences; }

  // Some placeholder awaits that resource (names equal byte for byte).
  bool has_placeholder_for(const std::string& resource_name) const;
  // The replaced sequence is only dropped from the map; taking it out of its
  // buffer is the caller's.
  void add_or_replace(const Sequence_name& name, const sptr& sequence);
  void add_or_replace(const Sequence_name& name, sptr&& sequence);
  void remove(const Sequence_name& name);
  void clear() { m_sequences.clear(); }

  // Over every sequence in name order. The getters answer for an empty set:
  // visible false, halo false, scale dependent false, screen scale 1,
  // orientation mode 0, orientation 0; "the first" is the smallest name.
  void set_visible(bool visible);
  // Only the sequences select accepts; an empty select throws
  // std::bad_function_call at the first sequence.
  void set_visible(bool visible, std::function<bool(const sptr&)> select);
  bool visible() const;  // any
  void set_halo_active(bool active);
  bool halo_active() const;  // any
  void set_scale_dependent(bool dependent);
  bool scale_dependent() const;  // any
  void set_screen_scale(float scale);
  float screen_scale() const;  // the first's
  void set_orientation(HAL::Orientation_mode mode, float degrees);
  HAL::Orientation_mode orientation_mode() const;  // the first's
  float orientation() const;  // the first's
  void apply_alpha(unsigned char alpha);
  void scale(float factor, const Geometry::Point_2D& center);
  void rotate(float degrees, const Geometry::Point_2D& center);
  void move_map_coordinates(const Geometry::Point_2D& delta);
  void move_screen_coordinates(const Geometry::Point_2D& delta);
  // Placeholders stay out of buffers. A failing sequence leaves those before
  // it added and the rest not.
  void add_to_buffer(const std::shared_ptr<Graphic_buffer>& buffer);
  void remove_from_buffer();
  // add_to_buffer for many sets at once: appends the sequences it would add
  // to joining and marks them in a buffer; the caller then adds joining to
  // the buffer in one go (Graphic_buffer::add_to_buffer). False, with
  // nothing appended or marked, when one's index usage differs from
  // use_index_buffer (add_to_buffer then throws).
  bool join_buffer(bool use_index_buffer, std::vector<sptr>& joining);

  // Keys (draw_index, second, third); second = keep_second or third =
  // keep_third keep the sequence's own component.
  static constexpr int keep_second = -2147483647 - 1;
  static constexpr short keep_third = -32768;
  void set_z_order(int draw_index, int second, short third);
  // Several changes in one pass, one report (vertex values changed) per
  // sequence: the origin moves by move; vertex alphas; point sequences turn
  // and, for factor > 0, scale (texts are not scaled here).
  void transform(Geometry::Point_2D& move, float degrees, float factor, unsigned char alpha, bool do_move,
                 bool do_rotate, bool do_scale, bool do_alpha, const Geometry::Point_2D& center);
  // Scale-dependent line sequences freeze their offsets into positions.
  void convert_line_sequences_to_map_coordinates(double map_units_per_pixel);
  // True when some line sequence was not scale dependent yet.
  bool make_line_sequences_scale_dependent();
  // Each sequence here whose name other has too takes over other's vertices.
  void transfer_vertices(const std::shared_ptr<Multi_sequence>& other);
  // Moves the scale-dependent sequences into a new set, then adds or
  // replaces every entry of other here; returns the moved ones (the caller
  // takes them out of their buffer).
  std::shared_ptr<Multi_sequence> replace_scale_dependent(const std::shared_ptr<Multi_sequence>& other);

 private:
  Node_slot_ first_node_;  // before m_sequences: outlives its nodes
  Sequence_map m_sequences;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
