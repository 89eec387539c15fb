// Sequence: the unit of GPU content of the vector pipeline, the triangles of
// one drawn part of one graphic stored as interleaved vertices relative to a
// local origin, with the properties that decide how it is drawn. Built by one
// thread while private, then owned by one graphic buffer, to which every later
// change is reported. Always held by std::shared_ptr (Sequence::sptr); the
// buffer holds its sequences strongly, a sequence its buffer weakly.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <tuple>

#include "cim_rasterizer/properties/color_rgba.h"
#include "geometry/core/point_2d.h"
#include "hal/state/sequence_enums.h"
#include "map_renderer/pipeline/sequence_vertex_list.h"

namespace Kaldo_pelltide {
namespace Common {
class Read_write_lock;
}
namespace Geometry {
class Geometry;
class Multi_path;
}  // namespace Geometry
namespace Map_renderer {

class Graphic_buffer;
class Multi_sequence;
class Sequence_visitor;
class Texture_mosaic;

enum class Sequence_type : int { point = 1, line = 2, area = 3, text = 4, placeholder = 5 };

// Bits a sequence reports to its buffer when a property changes.
enum Property_change_flags : unsigned {
  visibility_changed = 0x01,
  halo_changed = 0x02,
  screen_scale_changed = 0x04,
  z_order_changed = 0x08,
  scale_dependence_changed = 0x40,
  orientation_changed = 0x80,
};

// Bits a sequence reports to its buffer when its vertex data changes.
enum Vertex_data_change_flags : unsigned {
  vertex_count_changed = 0x01,
  index_count_changed = 0x02,
  vertex_values_changed = 0x04,
  index_values_changed = 0x08,
};

class Sequence : public std::enable_shared_from_this<Sequence> {
 public:
  using sptr = std::shared_ptr<Sequence>;
  // Draw-order key: (graphic draw index, graphic identifier, rank within the
  // graphic), compared component by component, signed ascending.
  using Z_order = std::tuple<int, int, short>;

  static constexpr unsigned default_vertex_count_hint = 6;
  static constexpr unsigned not_pickable = 0;
  static constexpr int not_set = -1;
  static const Geometry::Point_2D zero_zero;

  // m_flags bits.
  static constexpr std::uint32_t flag_visible = 0x01;
  static constexpr std::uint32_t flag_halo = 0x02;
  static constexpr std::uint32_t flag_scale_dependent = 0x04;
  static constexpr std::uint32_t flag_wraps = 0x08;
  static constexpr std::uint32_t flag_screen_oriented = 0x10;
  static constexpr std::uint32_t flag_default_font_text = 0x40;
  static constexpr std::uint32_t flag_graphic_text = 0x80;

  // A scoped read lock on the owning buffer's content lock; holds nothing
  // when the buffer is gone.
  class Content_shared_lock {
   public:
    explicit Content_shared_lock(const std::weak_ptr<Graphic_buffer>& buffer);
    ~Content_shared_lock();
    Content_shared_lock(const Content_shared_lock&) = delete;
    Content_shared_lock& operator=(const Content_shared_lock&) = delete;

   private:
    std::shared_ptr<Graphic_buffer> m_buffer;
    Common::Read_write_lock* m_lock = nullptr;
  };

  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  virtual ~Sequence();

  virtual Sequence_type type() const = 0;
  virtual HAL::Vertex_attributes_format vertex_attributes_format() const = 0;

  // Setters return at once when nothing changes; otherwise they change the
  // state under the buffer's content lock (read) and report it.
  virtual void set_visible(bool visible);
  virtual bool visible() const;
  virtual void set_halo_style(HAL::Halo_symbol_style style);
  virtual void set_halo_active(bool active);
  virtual bool halo_active() const;
  virtual bool halo() const;
  virtual void set_scale_dependent(bool dependent);
  virtual bool scale_dependent() const;
  virtual void set_screen_scale(float scale);
  virtual float screen_scale() const;
  virtual void set_orientation(HAL::Orientation_mode mode, float degrees);
  virtual HAL::Orientation_mode orientation_mode() const;
  virtual float orientation() const;
  virtual void set_vertices_cw_rotation_deg(float degrees);
  virtual void set_vertices_screen_scale(float scale);
  virtual float effective_screen_scale() const;
  // Orientation plus the rotation already in the offsets, in [0, 360).
  virtual float effective_orientation() const;

  // Transforms: change the vertices in place and report vertex values
  // changed (4); they take no lock.
  // Alpha (a · construction alpha) / 255 into every vertex colour.
  virtual void apply_alpha(unsigned char alpha);
  // Points and texts only: offsets scaled about center (pixels).
  virtual void scale(float factor, const Geometry::Point_2D& center);
  // Points only: offsets turned clockwise about center (pixels).
  virtual void rotate(float degrees, const Geometry::Point_2D& center);
  virtual void move_map_coordinates(const Geometry::Point_2D& delta);
  virtual void move_screen_coordinates(const Geometry::Point_2D& delta);
  // Freezes screen offsets into positions at that many map units per pixel.
  virtual void convert_to_map_coordinates(double map_units_per_pixel);

  // Folds x into the central world when the sequence wraps.
  virtual Geometry::Point_2D normalize_(const Geometry::Point_2D& point) const;
  // normalize_ minus the local origin.
  virtual Geometry::Point_2D normalize_relative_(const Geometry::Point_2D& point) const;
  virtual void sequence_properties_changed_(Property_change_flags flags);
  virtual void sequence_content_changed_(Vertex_data_change_flags flags, const Sequence_vertex_list* replaced);
  // Calls the visitor's visit with this sequence.
  virtual bool accept(const std::shared_ptr<Sequence_visitor>& visitor);

  // Membership. Throws std::shared_ptr<Common::Exception> when the index
  // usage differs from the buffer's.
  void add_to_buffer(const std::shared_ptr<Graphic_buffer>& buffer);
  void remove_from_buffer();
  // Called only by graphic buffers.
  void on_added_to_buffer(std::shared_ptr<Graphic_buffer> buffer, int vbo_offset, int vbo_size);
  void on_removed_from_buffer();
  void change_z_order(const Z_order& z);
  // Takes other's vertex list (other keeps an empty one) and reports what changed.
  void transfer_vertices(const std::shared_ptr<Sequence>& other);
  // Throws std::shared_ptr<Common::Exception> once the list holds a vertex.
  void set_use_index_buffer(bool use);

  int append_unique_vertex(float x, float y, float offset_x, float offset_y, float u, float v, unsigned color);
  int append_shared_vertex(int index);
  // Appends a block of vertices built apart (Sequence_vertex_list::append_list).
  void append_vertices(const Sequence_vertex_list& block) { m_vertex_list.append_list(block); }

  // The loose envelope's centre, x folded when world_width > 0; NaN for null.
  static Geometry::Point_2D calc_local_origin(const std::shared_ptr<Geometry::Geometry>& geometry,
                                              double world_width);
  // Polylines and polygons as they are, an envelope as a polygon, else null.
  static std::shared_ptr<Geometry::Multi_path> to_multi_path_(std::shared_ptr<Geometry::Geometry> geometry);
  // The wrap-around fold: x into [-w/2, w/2] for world width w > 0, else x.
  static double fold_x_(double x, double world_width);

  // Read by buffers and visitors.
  const std::shared_ptr<Texture_mosaic>& texture_mosaic() const { return m_texture_mosaic; }
  std::uint32_t flags() const { return m_flags; }
  const Z_order& z_order() const { return m_z_order; }
  void set_z_order_(const Z_order& z) { m_z_order = z; }  // by the owning buffer only
  unsigned id() const { return m_id; }
  double world_width() const { return m_world_width; }
  const Sequence_vertex_list& vertex_list() const { return m_vertex_list; }
  const Geometry::Point_2D& origin() const { return m_vertex_list.m_origin; }
  bool uses_index_buffer() const { return m_vertex_list.m_use_index_buffer; }
  std::weak_ptr<Graphic_buffer> graphic_buffer() const { return m_graphic_buffer; }
  int vbo_offset() const { return m_vbo_offset; }
  int vbo_size() const { return m_vbo_size; }
  bool in_buffer() const { return m_in_buffer.load(); }

 protected:
  friend class Multi_sequence;

  // The mosaic is taken by value: a builder hands over the one it locked.
  Sequence(std::shared_ptr<Texture_mosaic> mosaic, const Geometry::Point_2D& origin, double world_width,
           const Z_order& z, const Cim_rasterizer::Color_RGBA& color, unsigned id, unsigned vertex_capacity_hint);

  // Incremental building while private; positions relative to the origin.
  // Throw std::shared_ptr<Common::Exception> once the sequence is in a buffer.
  void add_vertex_relative_(const Geometry::Point_2D& position, const Geometry::Point_2D& offset, float u, float v,
                            const Cim_rasterizer::Color_RGBA& color);
  void add_triangle_relative_(const Geometry::Point_2D& p0, const Geometry::Point_2D& o0, float u0, float v0,
                              const Geometry::Point_2D& p1, const Geometry::Point_2D& o1, float u1, float v1,
                              const Geometry::Point_2D& p2, const Geometry::Point_2D& o2, float u2, float v2,
                              const Cim_rasterizer::Color_RGBA& color);
  // Triangles (q0, q1, q3) and (q3, q1, q2).
  void add_quad_relative_(const Geometry::Point_2D& p0, const Geometry::Point_2D& o0, float u0, float v0,
                          const Geometry::Point_2D& p1, const Geometry::Point_2D& o1, float u1, float v1,
                          const Geometry::Point_2D& p2, const Geometry::Point_2D& o2, float u2, float v2,
                          const Geometry::Point_2D& p3, const Geometry::Point_2D& o3, float u3, float v3,
                          const Cim_rasterizer::Color_RGBA& color);

  // The transforms' changes without their report (a multi-sequence
  // transform reports once per sequence).
  // Alpha (a · construction alpha) / 255 into every vertex colour.
  void set_vertex_alpha_(unsigned char alpha);
  // Requires: factor > 0.
  void scale_offsets_(float factor, const Geometry::Point_2D& center);
  void rotate_offsets_(float degrees, const Geometry::Point_2D& center);
  void move_origin_(const Geometry::Point_2D& delta);

  // Runs f on every vertex's record (8 words).
  template <class F>
  void for_each_vertex_(F f) {
    auto& words = m_vertex_list.m_vertices;
    for (std::size_t i = 0; i + Sequence_vertex_list::vertex_size_in_uints <= words.size();
         i += Sequence_vertex_list::vertex_size_in_uints) {
      f(&words[i]);
    }
  }

  // Set in the constructor; the mosaic may be empty.
  std::shared_ptr<Texture_mosaic> m_texture_mosaic;
  // Property state: written under the buffer's content lock (read) once in a buffer.
  std::uint32_t m_flags;
  Z_order m_z_order;
  std::uint8_t m_alpha;
  unsigned m_id;
  float m_orientation = 0.0f;
  float m_screen_scale = 1.0f;
  double m_world_width;
  Sequence_vertex_list m_vertex_list;
  // Membership, set by the buffer.
  std::weak_ptr<Graphic_buffer> m_graphic_buffer;
  int m_vbo_offset = not_set;
  int m_vbo_size = not_set;
  std::atomic<bool> m_in_buffer{false};

 private:
  void append_relative_(const Geometry::Point_2D& position, const Geometry::Point_2D& offset, float u, float v,
                        const Cim_rasterizer::Color_RGBA& color);
  void throw_if_closed_(const char* where) const;
  template <class Change>
  void change_property_(Property_change_flags flags, Change change);
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
