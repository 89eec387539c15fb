// Graphic_2D: the concrete graphic. On the GPU path it owns the sequences its
// symbol builds for it in the holding layer's graphic buffer, and pushes every
// change of opacity, visibility, text visibility, draw index, selection halo
// and time filtering into them at once, so those changes need no rebuild.
// Graphics_draw_order: the time-and-identifier sort key of the temporal
// renderer. Made only by the factories (held by std::shared_ptr). No lock:
// the holding layer calls under its own mutex.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "geometry/core/point_2d.h"
#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/view/time_extent.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Graphic_buffer;
class Multi_sequence;

// One combined change of a drawn graphic; a field whose flag is clear is
// ignored. translation is carried for the animator and read by nothing here.
struct Transform_info {
  enum Change_flags : std::int32_t { move = 1, rotate = 2, scale = 4, fade = 8 };

  float rotation = 0;        // new orientation, degrees
  float scale_factor = 1;    // new scale factor
  Geometry::Point_2D translation;
  unsigned char alpha = 255; // new alpha
  Geometry::Point_2D location;  // new map position of the geometry's centre
  std::int32_t change_flags = 0;
};

class Graphic_2D : public Graphic, public std::enable_shared_from_this<Graphic_2D> {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  static std::shared_ptr<Graphic_2D> create();
  // The symbol goes through set_symbol, the geometry pointer is stored.
  static std::shared_ptr<Graphic_2D> create(const std::shared_ptr<Symbol>& symbol,
                                            const std::shared_ptr<Geometry::Geometry>& geometry);
  explicit Graphic_2D(const Private_key&);
  Graphic_2D(const std::shared_ptr<Symbol>& symbol, const std::shared_ptr<Geometry::Geometry>& geometry,
             const Private_key&);
  // Default base state and no sequences, the selection draw mode and the
  // time-extent result copied, then the deep copy of operator=.
  Graphic_2D(const Graphic_2D& other);

  // Each setter does nothing when the value does not change.
  void set_alpha(unsigned char alpha) override;
  void set_visible(bool visible) override;
  void set_text_visible(bool visible) override;
  // Stores the pointer only: the layer rebuilds the sequences.
  void set_symbol(std::shared_ptr<Symbol> symbol) override;
  // The attributes as one JSON object, names in byte-wise order: text and
  // uuids as strings, 8- to 32-bit integers as 32-bit integers (unsigned
  // ones beyond the signed range as the negative number of the same bits),
  // 64-bit integers likewise as 64-bit integers, floating values and dates
  // as doubles of 17 digits, bools, and "" for unknown and empty values.
  // NaN and infinite values are left out.
  std::string to_JSON() const override;
  // A copy owned by a new shared pointer, without sequences.
  std::shared_ptr<Graphic> clone() const override;
  void set_draw_index(int draw_index) override;
  const Graphic_2D* as_graphic_2d() const override { return this; }

  // The deep copy of Graphic and the selection draw mode; sequences and the
  // time-extent result stay. Throws std::shared_ptr<Common::Exception>
  // "Invalid assignment between different class instances." when other is
  // not a Graphic_2D (the target is unchanged).
  virtual Graphic_2D& operator=(const Graphic& other);
  Graphic_2D& operator=(const Graphic_2D& other);
  virtual ~Graphic_2D();

  Selection_draw_mode selection_draw_mode() const { return m_selection_draw_mode; }
  void set_selection_draw_mode(Selection_draw_mode mode);
  // Shows or hides the halo of the sequences; no member changes.
  void select_with_halo(bool active);
  bool in_time_extent() const { return m_in_time_extent; }
  const std::shared_ptr<Multi_sequence>& sequences() const { return m_sequences; }

  // The layer's calls, with its graphic buffer and the symbol chosen for the
  // graphic; world_width is -1 without wrap-around. Building replaces the
  // sequences by those the symbol builds (keeping the old ones when it
  // builds none), and drops them when the geometry is null or empty or the
  // symbol null or no Symbol_2D (which is what draws). Refreshing rebuilds
  // the scale-dependent parts in place (builds when there are no sequences
  // yet). Both throw std::bad_weak_ptr
  // for a graphic no shared pointer owns, and let the symbol's exceptions
  // through with the previous sequences in place.
  void create_or_update_sequences(const std::shared_ptr<Graphic_buffer>& buffer, const std::shared_ptr<Symbol>& symbol,
                                  double world_width, double units_per_pixel, float angle,
                                  const Geometry::Point_2D& anchor);
  // Building in two steps, so that the sequences may be made on another
  // thread than the one that installs them: making registers the symbol and
  // returns the fresh sequences (null when there is nothing to install:
  // none built, or the old ones dropped as above); installing puts them in
  // the buffer in place of the old ones.
  std::shared_ptr<Multi_sequence> make_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                                 const std::shared_ptr<Symbol>& symbol, double world_width,
                                                 double units_per_pixel, float angle,
                                                 const Geometry::Point_2D& anchor);
  void install_sequences(const std::shared_ptr<Graphic_buffer>& buffer, std::shared_ptr<Multi_sequence> built);
  // Installing for many graphics at once: the graphic takes built (not null)
  // as its sequences and returns its old ones; the caller adds the new ones
  // to the buffer (Multi_sequence::join_buffer) and then takes the old ones
  // out, as install_sequences does.
  std::shared_ptr<Multi_sequence> adopt_sequences(std::shared_ptr<Multi_sequence> built);
  void refresh_scale_dependent_sequences(std::shared_ptr<Graphic_buffer> buffer, const std::shared_ptr<Symbol>& symbol,
                                         double world_width, double units_per_pixel, float angle,
                                         const Geometry::Point_2D& anchor);
  // Takes the sequences out of their buffer and drops them.
  void delete_sequences();
  bool has_placeholder_sequence_for(const std::string& name) const;
  void convert_line_sequences_to_map_coordinates(double units_per_pixel);
  // Whether showing a halo needs the line sequences refreshed: some line
  // sequence just became scale dependent, or the graphic is drawn as one
  // area sequence.
  bool need_line_sequence_refresh_for_halo();
  // Stores whether the graphic's time interval meets the extent (the rule
  // of intersects_time_extent), shows or hides the sequences to match and
  // returns it.
  bool update_for_time_extent(const Time_extent& extent, const std::string& start_field,
                              const std::string& end_field, std::int64_t time_offset);

  // Changes of a drawn graphic applied to the vertices of its sequences
  // instead of a rebuild; anchors and offsets in points, about which the
  // sequences turn and scale. Each returns whether the drawn graphic
  // changed: false without geometry (or an empty one) or without sequences.
  // rotate, scale and set_graphic_alpha store the new value even then, so
  // that the next build uses it; move_to and transform store nothing then.
  // Angles are stored in (-180, 180].
  bool rotate(float degrees, const Geometry::Point_2D& anchor);
  bool scale(float factor, const Geometry::Point_2D& anchor);
  bool set_graphic_alpha(unsigned char alpha);
  // The offset of the graphic's own marker symbol (false for any other
  // symbol, or an offset within 1e-6 of the current one).
  bool set_symbol_offset(const Geometry::Point_2D& offset);
  // Moves the geometry so that its centre (a point itself, else the centre
  // of its loose envelope) lies on location; points, multipoints, polylines
  // and polygons only.
  bool move_to(const Geometry::Point_2D& location);
  // The changes info's flags name, in one pass over the vertices; with the
  // move flag on a geometry that cannot move, nothing at all.
  bool transform(const Transform_info& info, const Geometry::Point_2D& anchor);
  // A point graphic within tolerance (map units) of point; false for any
  // other geometry.
  bool is_near(const Geometry::Point_2D& point, double tolerance) const;

 private:
  void push_visibility_();
  void push_text_visibility_();
  bool halo_wanted_() const { return m_selected && m_selection_draw_mode == halo; }
  // Translates the geometry in place so that its centre lies on location and
  // gives the move made; false (nothing moved) for other geometry types.
  bool get_relative_location_(const Geometry::Point_2D& location, Geometry::Point_2D& offset);
  bool drawn_() const;

  std::shared_ptr<Multi_sequence> m_sequences;  // null until built and after deletion
  Selection_draw_mode m_selection_draw_mode = halo;
  bool m_in_time_extent = true;
};

// Sort key: by time, then by graphic identifier, both signed ascending.
class Graphics_draw_order {
 public:
  Graphics_draw_order(std::int64_t time, int id) : time_(time), id_(id) {}
  Graphics_draw_order(const Graphics_draw_order& other) = default;
  Graphics_draw_order& operator=(const Graphics_draw_order& other) = default;

  std::int64_t time() const { return time_; }
  int id() const { return id_; }
  bool operator<(const Graphics_draw_order& other) const {
    return time_ < other.time_ || (time_ == other.time_ && id_ < other.id_);
  }
  bool operator==(const Graphics_draw_order& other) const { return time_ == other.time_ && id_ == other.id_; }

 private:
  std::int64_t time_;
  int id_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
