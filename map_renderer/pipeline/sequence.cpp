/*
 * Keeps the vertices and draw properties of one sequence and tells the owning graphic buffer about
 * changes to them. Vertices are appended relative to a local origin while the sequence is private;
 * add_to_buffer then closes the add_*_relative_ methods. From there on, property setters change
 * state under the buffer's content lock and report property flags, while transforms rewrite the
 * vertex records in place and report vertex flags. The sequence holds its buffer weakly, so a
 * report finds no receiver once the buffer is gone. Scale and rotation already worked into the
 * offsets are also tallied in the vertex list, so that the effective values can be computed later.
 */
#include "map_renderer/pipeline/sequence.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "common/exception.h"
#include "common/read_write_lock.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/polygon.h"
#include "geometry/storage/math_utils.h"
#include "hal/device/gl_utils.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/sequence_visitor.h"
#include "map_renderer/pipeline/texture_mosaic.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Word positions inside a vertex record.
constexpr int k_position = 0;
// Two words, x then y, like the position before them. The transforms here touch words 0 to 3 and
// the colour; words 4 and 5 are left alone.
constexpr int k_offset = 2;
// One packed word with alpha in its top byte, which is the byte set_vertex_alpha_ replaces.
constexpr int k_color = 6;

// Records are arrays of unsigned that also carry floats. Copying the bits with memcpy avoids the
// undefined behaviour of reading them through a float pointer.
float float_at(const unsigned* record, int word) {
  float value;
  std::memcpy(&value, record + word, sizeof value);
  return value;
}
void set_float_at(unsigned* record, int word, float value) { std::memcpy(record + word, &value, sizeof value); }

// Folds an angle in degrees into (-180, 180].
double fold_degrees(double a) {
  // The order of the two tests matters, because the first can produce exactly -180, which the
  // second then lifts to 180. So 540 becomes 540 - 2 · 360 = -180 and then 180, while 270 becomes
  // -90 at once.
  if (a > 180.0) a -= std::floor((a + 180.0) / 360.0) * 360.0;
  if (a <= -180.0) a += std::floor((a - 180.0) / -360.0) * 360.0;
  return a;
}

constexpr const char* k_closed_message = "Sequence is closed for incremental update";
constexpr const char* k_where_vertex =
    "void Kaldo_pelltide::Map_renderer::Sequence::add_vertex_relative_(const Kaldo_pelltide::Geometry::Point_2D&, "
    "const Kaldo_pelltide::Geometry::Point_2D&, float, float, const Kaldo_pelltide::Cim_rasterizer::Color_RGBA&)";
constexpr const char* k_where_triangle =
    "void Kaldo_pelltide::Map_renderer::Sequence::add_triangle_relative_(const Kaldo_pelltide::Geometry::Point_2D&, "
    "const Kaldo_pelltide::Geometry::Point_2D&, float, float, const Kaldo_pelltide::Geometry::Point_2D&, const "
    "Kaldo_pelltide::Geometry::Point_2D&, float, float, const Kaldo_pelltide::Geometry::Point_2D&, const "
    "Kaldo_pelltide::Geometry::Point_2D&, float, float, const Kaldo_pelltide::Cim_rasterizer::Color_RGBA&)";
constexpr const char* k_where_quad =
    "void Kaldo_pelltide::Map_renderer::Sequence::add_quad_relative_(const Kaldo_pelltide::Geometry::Point_2D&, "
    "const Kaldo_pelltide::Geometry::Point_2D&, float, float, const Kaldo_pelltide::Geometry::Point_2D&, const "
    "Kaldo_pelltide::Geometry::Point_2D&, float, float, const Kaldo_pelltide::Geometry::Point_2D&, const "
    "Kaldo_pelltide::Geometry::Point_2D&, float, float, const Kaldo_pelltide::Geometry::Point_2D&, const "
    "Kaldo_pelltide::Geometry::Point_2D&, float, float, const Kaldo_pelltide::Cim_rasterizer::Color_RGBA&)";

}  // namespace

const Geometry::Point_2D Sequence::zero_zero(0.0, 0.0);

// Locking the weak reference into m_buffer keeps the buffer, and with it the lock object, alive
// for as long as the read lock is held.
Sequence::Content_shared_lock::Content_shared_lock(const std::weak_ptr<Graphic_buffer>& buffer)
    : m_buffer(buffer.lock()) {
  if (m_buffer) {
    m_lock = &m_buffer->content_lock();
    m_lock->lock_read();
  }
}

Sequence::Content_shared_lock::~Content_shared_lock() {
  // The body runs before the members are destroyed, so the lock is released before m_buffer lets
  // go of a buffer that may have no other owner.
  if (m_lock) m_lock->unlock();
}

// A sequence starts visible and screen oriented, and wraps only for a positive world width. Of the
// colour only alpha is kept, as the constant factor for set_vertex_alpha_; the vertices bring
// their own colours.
Sequence::Sequence(std::shared_ptr<Texture_mosaic> mosaic, const Geometry::Point_2D& origin, double world_width,
                   const Z_order& z, const Cim_rasterizer::Color_RGBA& color, unsigned id,
                   unsigned vertex_capacity_hint)
    : m_texture_mosaic(std::move(mosaic)),
      m_flags(flag_visible | flag_screen_oriented | (world_width > 0.0 ? flag_wraps : 0u)),
      m_z_order(z),
      m_alpha(color.alpha),
      m_id(id),
      m_world_width(world_width),
      m_vertex_list(origin, vertex_capacity_hint, false) {}

Sequence::~Sequence() = default;

// Common path of the property setters. The report goes out while the read lock is still held, so
// the buffer's handler runs under it. For a sequence without a buffer the lock holds nothing and
// the report is dropped.
template <class Change>
void Sequence::change_property_(Property_change_flags flags, Change change) {
  Content_shared_lock lock(m_graphic_buffer);
  change();
  sequence_properties_changed_(flags);
}

void Sequence::set_visible(bool visible) {
  if (((m_flags & flag_visible) != 0) == visible) return;
  // Flipping the bit is right only because the test above has shown that it differs from the
  // wanted value; the same pattern serves the halo and scale-dependence setters.
  change_property_(visibility_changed, [&] { m_flags ^= flag_visible; });
}
bool Sequence::visible() const { return (m_flags & flag_visible) != 0; }

// Any style other than halo switches the halo off.
void Sequence::set_halo_style(HAL::Halo_symbol_style style) { set_halo_active(style == HAL::Halo_symbol_style::halo); }
void Sequence::set_halo_active(bool active) {
  if (((m_flags & flag_halo) != 0) == active) return;
  change_property_(halo_changed, [&] { m_flags ^= flag_halo; });
}
bool Sequence::halo_active() const { return (m_flags & flag_halo) != 0; }
bool Sequence::halo() const { return (m_flags & flag_halo) != 0; }

void Sequence::set_scale_dependent(bool dependent) {
  if (((m_flags & flag_scale_dependent) != 0) == dependent) return;
  change_property_(scale_dependence_changed, [&] { m_flags ^= flag_scale_dependent; });
}
bool Sequence::scale_dependent() const { return (m_flags & flag_scale_dependent) != 0; }

void Sequence::set_screen_scale(float scale) {
  // Compared exactly, so even the smallest change of scale is reported.
  if (m_screen_scale == scale) return;
  change_property_(screen_scale_changed, [&] { m_screen_scale = scale; });
}
float Sequence::screen_scale() const { return m_screen_scale; }

void Sequence::set_orientation(HAL::Orientation_mode mode, float degrees) {
  const bool screen = mode == HAL::Orientation_mode::screen;
  const float difference = m_orientation - degrees;
  // Mode and angle must both match for an early return. Angles are not folded first, so going from
  // 0 to 360 counts as a change. From 16 degrees up, neighbouring floats lie more than 1e-6 apart,
  // so there the tolerance amounts to equality.
  if (screen == ((m_flags & flag_screen_oriented) != 0) && std::fabs(double(difference)) <= 1e-6) return;
  // Mode and angle change together and lead to one report.
  change_property_(orientation_changed, [&] {
    m_flags = screen ? (m_flags | flag_screen_oriented) : (m_flags & ~flag_screen_oriented);
    m_orientation = degrees;
  });
}
HAL::Orientation_mode Sequence::orientation_mode() const {
  return (m_flags & flag_screen_oriented) != 0 ? HAL::Orientation_mode::screen : HAL::Orientation_mode::map;
}
float Sequence::orientation() const { return m_orientation; }

// Records a rotation without turning any offset, and neither locks nor reports. Meant for offsets
// that already contain the turn: effective_orientation adds this value to the orientation. The
// scale setter below works the same way for effective_screen_scale.
void Sequence::set_vertices_cw_rotation_deg(float degrees) { m_vertex_list.m_vertices_cw_rotation_deg = degrees; }
void Sequence::set_vertices_screen_scale(float scale) { m_vertex_list.m_vertices_screen_scale = scale; }
// The property scale times the scale already in the offsets: 2 with offsets enlarged by 1.5 gives
// 3.
float Sequence::effective_screen_scale() const { return m_screen_scale * m_vertex_list.m_vertices_screen_scale; }

float Sequence::effective_orientation() const {
  // Folding both parts first keeps their sum within one turn of zero. Orientation 200 and offset
  // rotation 190 fold to -160 and -170; their sum -330 folds to 30, which is 390 less one turn. A
  // negative result is then lifted by 360.
  double sum = fold_degrees(fold_degrees(m_orientation) + fold_degrees(m_vertex_list.m_vertices_cw_rotation_deg));
  if (sum < 0.0) sum += 360.0;
  return float(sum);
}

// The new alpha replaces the one from an earlier call and does not multiply with it, since m_alpha
// stays as constructed. No list was swapped, hence the null second argument in this and the other
// transforms' reports.
void Sequence::apply_alpha(unsigned char alpha) {
  set_vertex_alpha_(alpha);
  sequence_content_changed_(vertex_values_changed, nullptr);
}

void Sequence::scale(float factor, const Geometry::Point_2D& center) {
  if (type() != Sequence_type::point && type() != Sequence_type::text) return;
  // Upholds the precondition of scale_offsets_. For a factor of zero or less the vertices stay as
  // they are, yet the report still goes out.
  if (factor > 0.0f) scale_offsets_(factor, center);
  sequence_content_changed_(vertex_values_changed, nullptr);
}

void Sequence::rotate(float degrees, const Geometry::Point_2D& center) {
  // Texts are scaled by scale() but not turned here; for types other than point nothing is changed
  // or reported.
  if (type() != Sequence_type::point) return;
  rotate_offsets_(degrees, center);
  sequence_content_changed_(vertex_values_changed, nullptr);
}

// Vertices are stored relative to the origin, so moving the origin moves them all without
// rewriting a record. The moved origin is not folded into the central world.
void Sequence::move_map_coordinates(const Geometry::Point_2D& delta) {
  move_origin_(delta);
  sequence_content_changed_(vertex_values_changed, nullptr);
}

void Sequence::set_vertex_alpha_(unsigned char alpha) {
  // Integer division rounds down: 128 with construction alpha 200 gives 25600 / 255 = 100. The
  // result cannot exceed 255, so it fits the top byte after the shift.
  const unsigned combined = (unsigned(alpha) * m_alpha) / 255u;
  if (m_vertex_list.m_vertices.size() >= std::size_t(k_color + 1)) {
    for_each_vertex_([&](unsigned* record) { record[k_color] = (record[k_color] & 0x00FFFFFFu) | (combined << 24); });
  }
}

void Sequence::scale_offsets_(float factor, const Geometry::Point_2D& center) {
  // Factors accumulate by multiplication: scaling by 2 and then by 1.5 leaves three times the
  // starting value.
  m_vertex_list.m_vertices_screen_scale *= factor;
  const float cx = float(center.x), cy = float(center.y);
  for_each_vertex_([&](unsigned* record) {
    // The centre stays fixed: offset 10 about centre 4 with factor 2 becomes 6 · 2 + 4 = 16.
    set_float_at(record, k_offset, (float_at(record, k_offset) - cx) * factor + cx);
    set_float_at(record, k_offset + 1, (float_at(record, k_offset + 1) - cy) * factor + cy);
  });
}

void Sequence::rotate_offsets_(float degrees, const Geometry::Point_2D& center) {
  // Keeps the tally in step with the offsets; without it effective_orientation would miss this
  // turn.
  m_vertex_list.m_vertices_cw_rotation_deg += degrees;
  const double r = double(degrees) * Geometry::Angle_utils::degree_to_radian_factor;
  const double c = std::cos(r), s = std::sin(r);
  const float cx = float(center.x), cy = float(center.y);
  for_each_vertex_([&](unsigned* record) {
    // Both differences are taken before either word is written, because the new y needs the old x.
    const float dx = float_at(record, k_offset) - cx, dy = float_at(record, k_offset + 1) - cy;
    // Clockwise with y pointing up: at 90 degrees the cosine is 0 and the sine 1, so (1, 0) about
    // the zero centre goes to (0, -1).
    set_float_at(record, k_offset, float(dx * c + dy * s + cx));
    set_float_at(record, k_offset + 1, float(-dx * s + dy * c + cy));
  });
}

void Sequence::move_origin_(const Geometry::Point_2D& delta) {
  m_vertex_list.m_origin.x += delta.x;
  m_vertex_list.m_origin.y += delta.y;
}

// Shifts the offsets of any sequence type by a distance in screen units; the map positions stay.
void Sequence::move_screen_coordinates(const Geometry::Point_2D& delta) {
  const float dx = float(delta.x), dy = float(delta.y);
  for_each_vertex_([&](unsigned* record) {
    set_float_at(record, k_offset, float_at(record, k_offset) + dx);
    set_float_at(record, k_offset + 1, float_at(record, k_offset + 1) + dy);
  });
  sequence_content_changed_(vertex_values_changed, nullptr);
}

void Sequence::convert_to_map_coordinates(double map_units_per_pixel) {
  for_each_vertex_([&](unsigned* record) {
    for (int axis = 0; axis < 2; ++axis) {
      const double moved =
          double(float_at(record, k_position + axis)) + double(float_at(record, k_offset + axis)) * map_units_per_pixel;
      // The offset is added to the position and then cleared, or it would count twice when drawn.
      // Position 100 with offset 8 at 0.5 map units per pixel becomes position 104 with offset 0.
      // From then on the shape grows and shrinks with the map.
      set_float_at(record, k_position + axis, float(moved));
      set_float_at(record, k_offset + axis, 0.0f);
    }
  });
  sequence_content_changed_(vertex_values_changed, nullptr);
}

double Sequence::fold_x_(double x, double w) {
  // Written as a negated test so that a NaN width is caught along with zero and negative ones,
  // before the divisions by w.
  if (!(w > 0.0)) return x;
  const double h = 0.5 * w;
  // With w = 360, x = 190 gives floor(370 / 360) = 1 and so -170; x = -190 gives 170 through the
  // next line. Both edges, -180 and 180, come back unchanged.
  if (x > h) return x - std::floor((x + h) / w) * w;
  if (x < -h) return x + std::floor((x - h) / -w) * w;
  return x;
}

Geometry::Point_2D Sequence::normalize_(const Geometry::Point_2D& point) const {
  // The flag decides here, not the width, and the flag is set once in the constructor.
  if ((m_flags & flag_wraps) == 0) return point;
  return Geometry::Point_2D(fold_x_(point.x, m_world_width), point.y);
}

Geometry::Point_2D Sequence::normalize_relative_(const Geometry::Point_2D& point) const {
  const Geometry::Point_2D folded = normalize_(point);
  // The fold comes first, since it is defined around map x = 0 and not around the origin.
  // Subtracting in double before the later narrowing to float saves precision: above 16,777,216
  // floats are at least 2 apart, while the distance to a nearby origin is small enough to keep
  // fractions.
  return Geometry::Point_2D(folded.x - m_vertex_list.m_origin.x, folded.y - m_vertex_list.m_origin.y);
}

void Sequence::sequence_properties_changed_(Property_change_flags flags) {
  // A sequence still being built has nobody to tell, so its changes pass silently. The weak
  // reference is locked for the length of the call, which keeps the buffer alive while it handles
  // the report.
  if (!m_in_buffer.load()) return;
  auto buffer = m_graphic_buffer.lock();
  if (buffer) buffer->on_sequence_properties_changed(shared_from_this(), flags);
}

// replaced points to the former vertex list when a whole list was swapped, and is null when
// records changed in place. The pointer is good only during the call, because transfer_vertices
// passes a local object.
void Sequence::sequence_content_changed_(Vertex_data_change_flags flags, const Sequence_vertex_list* replaced) {
  if (!m_in_buffer.load()) return;
  auto buffer = m_graphic_buffer.lock();
  if (buffer) buffer->on_sequence_content_changed(shared_from_this(), flags, replaced);
}

bool Sequence::accept(const std::shared_ptr<Sequence_visitor>& visitor) { return visitor->visit(shared_from_this()); }

void Sequence::add_to_buffer(const std::shared_ptr<Graphic_buffer>& buffer) {
  // Raised before the buffer sees the sequence, so the add_*_relative_ methods already refuse at
  // that point. m_graphic_buffer is filled in later, by on_added_to_buffer.
  m_in_buffer.exchange(true);
  if (m_vertex_list.m_use_index_buffer != buffer->uses_index_buffer()) {
    Common::throw_exception("Sequence index buffer usage does not match Graphic buffer usage",
                            "void Kaldo_pelltide::Map_renderer::Sequence::add_to_buffer(const "
                            "std::shared_ptr<Kaldo_pelltide::Map_renderer::Graphic_buffer>&)");
  }
  buffer->add_to_buffer(shared_from_this());
}

void Sequence::remove_from_buffer() {
  // The exchange lets one caller through: of repeated or simultaneous calls, the one that finds
  // true goes on and the others return.
  if (!m_in_buffer.exchange(false)) return;
  auto buffer = m_graphic_buffer.lock();
  if (buffer) buffer->remove_from_buffer(shared_from_this());
}

void Sequence::on_added_to_buffer(std::shared_ptr<Graphic_buffer> buffer, int vbo_offset, int vbo_size) {
  // The buffer places its sequences again on the GL thread while other
  // threads read the reference: it is written only when it changes.
  if (m_graphic_buffer.owner_before(buffer) || buffer.owner_before(m_graphic_buffer)) m_graphic_buffer = buffer;
  m_vbo_offset = vbo_offset;
  m_vbo_size = vbo_size;
  m_in_buffer.store(true);
}

// Counterpart of on_added_to_buffer: the buffer reference and the range are cleared before the
// flag drops. After that the add_*_relative_ methods accept vertices again.
void Sequence::on_removed_from_buffer() {
  m_graphic_buffer.reset();
  m_vbo_offset = not_set;
  m_vbo_size = not_set;
  m_in_buffer.store(false);
}

void Sequence::change_z_order(const Z_order& z) {
  if (z == m_z_order) return;
  auto buffer = m_graphic_buffer.lock();
  if (buffer) {
    // The buffer is called while m_z_order still holds the old key, and this method does not write
    // the new one itself; set_z_order_ is there for the buffer to do so.
    buffer->change_sequence_z_order(shared_from_this(), z);
  } else {
    m_z_order = z;
  }
  sequence_properties_changed_(z_order_changed);
}

// The lock covers this sequence's buffer only. other is read and emptied without a lock of its
// own, so no other thread may be using it.
void Sequence::transfer_vertices(const std::shared_ptr<Sequence>& other) {
  Sequence_vertex_list replaced;
  unsigned flags;
  {
    Content_shared_lock lock(m_graphic_buffer);
    const auto& mine = m_vertex_list;
    const auto& theirs = other->m_vertex_list;
    if (mine.m_vertices.size() != theirs.m_vertices.size()) {
      // Sum of the vertex change bits 1, 2, 4 and 8: with another vertex count everything is
      // reported as changed, without comparing the indices.
      flags = 15;
    } else if (mine.m_indices.size() != theirs.m_indices.size()) {
      // Index count (2) and vertex values (4), as when 4 vertices stay but 6 indices become 12.
      flags = 6;
    } else if (mine.m_indices == theirs.m_indices) {
      // Vertex values (4) alone. They are not compared, so the bit is reported even for identical
      // vertices.
      flags = 4;
    } else {
      // Vertex values (4) and index values (8): as many indices as before, but different ones.
      flags = 12;
    }
    // The old list is moved out, not dropped, because the report below hands it to the buffer.
    replaced = std::move(m_vertex_list);
    m_vertex_list = std::move(other->m_vertex_list);
    other->m_vertex_list = Sequence_vertex_list();
    m_world_width = other->m_world_width;
    // Scale dependence is the one flag taken over; visibility, halo, orientation mode and wrapping
    // stay this sequence's own.
    m_flags = (m_flags & ~flag_scale_dependent) | (other->m_flags & flag_scale_dependent);
  }
  // Reported after the content lock is released: the buffer takes its
  // pending-update mutex for the report, and that mutex comes before the
  // content lock (a buffer removing a sequence holds it while it waits for
  // the content lock).
  sequence_content_changed_(Vertex_data_change_flags(flags), &replaced);
}

void Sequence::set_use_index_buffer(bool use) {
  // Vertices already appended would not fit the other mode, so the choice has to come before the
  // first one.
  if (!m_vertex_list.m_vertices.empty()) {
    Common::throw_exception("Index buffer usage cannot be changed on non-empty sequence",
                            "void Kaldo_pelltide::Map_renderer::Sequence::set_use_index_buffer(bool)");
  }
  m_vertex_list.m_use_index_buffer = use;
  // As a list made indexed from the start: room for the hinted count.
  if (use) m_vertex_list.m_indices.reserve(m_vertex_list.m_vertices.capacity() / Sequence_vertex_list::vertex_size_in_uints);
}

int Sequence::append_unique_vertex(float x, float y, float offset_x, float offset_y, float u, float v,
                                   unsigned color) {
  // The sequence's own identifier goes along with the vertex, so callers cannot give it a
  // different one.
  return m_vertex_list.append_unique_vertex(x, y, offset_x, offset_y, u, v, color, m_id);
}

int Sequence::append_shared_vertex(int index) { return m_vertex_list.append_shared_vertex(index); }

// Callers check before they append anything, so a refused triangle or quad leaves no part of
// itself in the list.
void Sequence::throw_if_closed_(const char* where) const {
  if (m_in_buffer.load()) Common::throw_exception(k_closed_message, where);
}

// Positions must already be relative to the origin, because they are narrowed to float here.
void Sequence::append_relative_(const Geometry::Point_2D& position, const Geometry::Point_2D& offset, float u, float v,
                                const Cim_rasterizer::Color_RGBA& color) {
  m_vertex_list.append_shared_vertex(float(position.x), float(position.y), float(offset.x), float(offset.y), u, v,
                                     color.to_uint32(), m_id, 1e-6f);
}

void Sequence::add_vertex_relative_(const Geometry::Point_2D& position, const Geometry::Point_2D& offset, float u,
                                    float v, const Cim_rasterizer::Color_RGBA& color) {
  throw_if_closed_(k_where_vertex);
  append_relative_(position, offset, u, v, color);
}

void Sequence::add_triangle_relative_(const Geometry::Point_2D& p0, const Geometry::Point_2D& o0, float u0, float v0,
                                      const Geometry::Point_2D& p1, const Geometry::Point_2D& o1, float u1, float v1,
                                      const Geometry::Point_2D& p2, const Geometry::Point_2D& o2, float u2, float v2,
                                      const Cim_rasterizer::Color_RGBA& color) {
  throw_if_closed_(k_where_triangle);
  append_relative_(p0, o0, u0, v0, color);
  append_relative_(p1, o1, u1, v1, color);
  append_relative_(p2, o2, u2, v2, color);
}

void Sequence::add_quad_relative_(const Geometry::Point_2D& p0, const Geometry::Point_2D& o0, float u0, float v0,
                                  const Geometry::Point_2D& p1, const Geometry::Point_2D& o1, float u1, float v1,
                                  const Geometry::Point_2D& p2, const Geometry::Point_2D& o2, float u2, float v2,
                                  const Geometry::Point_2D& p3, const Geometry::Point_2D& o3, float u3, float v3,
                                  const Cim_rasterizer::Color_RGBA& color) {
  throw_if_closed_(k_where_quad);
  // One colour for the four corners: converted once.
  const unsigned word = HAL::color_to_platform_color(color.to_uint32());
  auto record = [&](Sequence_vertex_list::Record& r, const Geometry::Point_2D& p, const Geometry::Point_2D& o, float u,
                    float v) {
    Sequence_vertex_list::make_platform_record(r, float(p.x), float(p.y), float(o.x), float(o.y), u, v, word, m_id);
  };
  Sequence_vertex_list::Record q0, q1, q2, q3;
  record(q0, p0, o0, u0, v0);
  record(q1, p1, o1, u1, v1);
  record(q2, p2, o2, u2, v2);
  record(q3, p3, o3, u3, v3);
  // The corners must run around the outline, because the two triangles share the edge from q1 to
  // q3; swapping two corners would fold the quad over itself.
  m_vertex_list.append_quad(q0, q1, q2, q3);
}

Geometry::Point_2D Sequence::calc_local_origin(const std::shared_ptr<Geometry::Geometry>& geometry,
                                               double world_width) {
  Geometry::Point_2D origin;
  if (!geometry) {
    // NaN marks the missing geometry. It compares unequal to everything, itself included, so
    // callers need a NaN test and not an equality test.
    origin.set_NAN();
    return origin;
  }
  Geometry::Envelope_2D envelope;
  geometry->query_loose_envelope(envelope);
  origin = Geometry::Point_2D((envelope.xmin + envelope.xmax) * 0.5, (envelope.ymin + envelope.ymax) * 0.5);
  // An envelope from 170 to 200 in a world 360 wide has its centre at 185, which folds to -175.
  // That puts the origin in the same central world as points folded by normalize_.
  if (world_width > 0.0) origin.x = fold_x_(origin.x, world_width);
  return origin;
}

std::shared_ptr<Geometry::Multi_path> Sequence::to_multi_path_(std::shared_ptr<Geometry::Geometry> geometry) {
  if (!geometry) return nullptr;
  const int type = geometry->get_geometry_type();
  // Returns the same object, not a copy, so changes made through the result reach the caller's
  // geometry. The cast is unchecked and relies on the type test before it.
  if (Geometry::Geometry::is_multi_path(type)) return std::static_pointer_cast<Geometry::Multi_path>(geometry);
  if (type != Geometry::Geometry::envelope) return nullptr;
  Geometry::Envelope_2D e;
  geometry->query_envelope(e);
  auto polygon = std::make_shared<Geometry::Polygon>();
  // With y pointing up the corners run counter-clockwise from the lower left.
  polygon->start_path(e.xmin, e.ymin);
  polygon->line_to(e.xmax, e.ymin);
  polygon->line_to(e.xmax, e.ymax);
  polygon->line_to(e.xmin, e.ymax);
  return polygon;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
