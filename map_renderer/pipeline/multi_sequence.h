// Multi_sequence: the sequences of one graphic under their names, in name
// order, treated as one: shown, hidden, faded, moved, turned, scaled, given a
// new draw index, added to or taken out of a graphic buffer, and given freshly
// built vertices. Made only by create; held by std::shared_ptr and shared with
// the buffer's ownership of the sequences (destroying it leaves them in the
// buffer). No lock: one thread at a time.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "geometry/core/point_2d.h"
#include "hal/state/sequence_enums.h"
#include "map_renderer/pipeline/sequence.h"
#include "map_renderer/pipeline/sequence_name.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Graphic_buffer;

class Multi_sequence {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  using sptr = std::shared_ptr<Sequence>;
  using Sequence_map = std::map<Sequence_name, sptr>;

  static std::shared_ptr<Multi_sequence> create();
  explicit Multi_sequence(Private_key) {}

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
  Sequence_map m_sequences;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
