/*
 * Turns a graphic's geometry, symbol and display state into sequences in a graphic buffer and
 * keeps the two in step. A build has two steps, making and then installing, while a refresh
 * reworks the installed sequences in place. The setters for opacity, visibility, draw index and
 * halo mode store the value first and push it into the sequences if there are some, so a later
 * build can start from the stored state. The move, turn and scale calls work out the difference
 * between old and new state and apply just that to the existing vertices. Attributes leave by a
 * separate path, as JSON.
 */
#include "map_renderer/graphic_model/graphic_2d.h"

#include <cmath>
#include <limits>

#include "common/exception.h"
#include "common/json_writer.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/model/geometry.h"
#include "geometry/model/point.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/sequence.h"
#include "map_renderer/settings/map_utilities.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/symbols/marker_symbol.h"
#include "map_renderer/symbols/symbol.h"
#include "map_renderer/view/angle_deg.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// v into (-180, 180] by whole turns.
float half_turn_range_(float v) { return float(fold_angle_deg(v)); }

// Points (anchors, offsets) to pixels.
Geometry::Point_2D to_pixels_(const Geometry::Point_2D& points) {
  // The casts keep the division in double. With 96 pixels per inch and a conversion factor of 72,
  // the factor is 1.333, so 12 points become 16 pixels.
  const double factor = double(pixels_per_inch()) / double(points_conversion_factor());
  return Geometry::Point_2D(points.x * factor, points.y * factor);
}

// The text drawn as part of a symbol: only it follows the text visibility.
bool is_symbol_text(const std::shared_ptr<Sequence>& sequence) {
  // Both tests must hold: a text sequence without the flag is not matched and so stays shown when
  // the graphic's text is switched off.
  return sequence->type() == Sequence_type::text && (sequence->flags() & Sequence::flag_graphic_text) != 0;
}

// Each case writes the field name itself, because a non-finite number must leave neither name nor
// value; a name written ahead of the switch would be left without a value.
void write_value(Common::JSON_writer& writer, const std::string& name, const Variant& value) {
  switch (value.value_type()) {
    case type_string:
    case type_uuid:
      writer.add_field_name(name);
      writer.add_string(value.value_as_string());
      return;
    case type_short:
    case type_unsigned_short:
    case type_int:
    case type_unsigned_int:
      // Read as long long first so that the whole unsigned 32-bit range fits: 4294967295 arrives
      // intact and the cast turns it into -1.
      writer.add_field_name(name);
      // An unsigned int beyond the signed range keeps its bits.
      writer.add_int32(static_cast<int>(value.value_as_number<long long>()));
      return;
    case type_long_long:
    case type_unsigned_long_long:
      writer.add_field_name(name);
      writer.add_int64(value.value_as_number<long long>());
      return;
    case type_double:
    case type_float:
    case type_date: {
      // JSON has no NaN or infinities: such members are left out.
      const double number = value.value_as_number<double>();
      if (!std::isfinite(number)) return;
      writer.add_field_name(name);
      writer.add_double(number);
      return;
    }
    case type_bool:
      writer.add_field_name(name);
      writer.add_bool(value.value_as_bool());
      return;
    // The name is still written, so a reader can tell an attribute without a value from one that
    // is absent.
    default:  // unknown, empty
      writer.add_field_name(name);
      writer.add_string(std::string());
      return;
  }
}

}  // namespace

// The constructors are public because std::make_shared must reach them, but the key type is
// private, so outside code cannot name it and has to come through the factories.
std::shared_ptr<Graphic_2D> Graphic_2D::create() { return std::make_shared<Graphic_2D>(Private_key()); }

std::shared_ptr<Graphic_2D> Graphic_2D::create(const std::shared_ptr<Symbol>& symbol,
                                               const std::shared_ptr<Geometry::Geometry>& geometry) {
  return std::make_shared<Graphic_2D>(symbol, geometry, Private_key());
}

Graphic_2D::Graphic_2D(const Private_key&) {}

Graphic_2D::Graphic_2D(const std::shared_ptr<Symbol>& symbol, const std::shared_ptr<Geometry::Geometry>& geometry,
                       const Private_key&) {
  // Qualified because a virtual call during construction would not reach an override in a derived
  // class anyway.
  Graphic_2D::set_symbol(symbol);
  m_geometry = geometry;
}

// The base and the shared-from-this part start fresh, so the copy is not tied to the owner of
// other. m_in_time_extent has to be set here because the assignment below leaves it alone.
// m_sequences stays null: the copy draws nothing until it is built.
Graphic_2D::Graphic_2D(const Graphic_2D& other)
    : Graphic(),
      std::enable_shared_from_this<Graphic_2D>(),
      m_selection_draw_mode(other.m_selection_draw_mode),
      m_in_time_extent(other.m_in_time_extent) {
  *this = other;
}

Graphic_2D::~Graphic_2D() = default;

// The target keeps its own sequences, which still show the state from before the assignment until
// the layer rebuilds them.
Graphic_2D& Graphic_2D::operator=(const Graphic_2D& other) {
  if (this == &other) return *this;
  Graphic::operator=(other);
  m_selection_draw_mode = other.m_selection_draw_mode;
  return *this;
}

Graphic_2D& Graphic_2D::operator=(const Graphic& other) {
  const auto* source = dynamic_cast<const Graphic_2D*>(&other);
  if (source == nullptr)
    Common::throw_exception("Invalid assignment between different class instances.",
                            "virtual Kaldo_pelltide::Map_renderer::Graphic_2D& "
                            "Kaldo_pelltide::Map_renderer::Graphic_2D::operator=(const "
                            "Kaldo_pelltide::Map_renderer::Graphic&)");
  // source has the static type Graphic_2D, so this picks the other overload and does not call
  // itself again.
  return *this = *source;
}

std::shared_ptr<Graphic> Graphic_2D::clone() const { return std::make_shared<Graphic_2D>(*this); }

// Unlike set_graphic_alpha, this skips an unchanged value and needs no geometry to reach the
// sequences.
void Graphic_2D::set_alpha(unsigned char alpha) {
  if (alpha == m_alpha) return;
  m_alpha = alpha;
  if (m_sequences) m_sequences->apply_alpha(alpha);
}

void Graphic_2D::set_visible(bool visible) {
  if (visible == m_visible) return;
  m_visible = visible;
  push_visibility_();
}

void Graphic_2D::set_text_visible(bool visible) {
  if (visible == m_text_visible) return;
  m_text_visible = visible;
  push_text_visibility_();
}

// The order matters. The first call sets every sequence, symbol text included, so the text has to
// be set again afterwards; without the second call, hidden text would reappear whenever the
// graphic is shown.
void Graphic_2D::push_visibility_() {
  if (!m_sequences) return;
  m_sequences->set_visible(m_visible && m_in_time_extent);
  push_text_visibility_();
}

// Text shows only when all three conditions hold, so switching text on cannot reveal it on a
// hidden graphic or one outside the time extent.
void Graphic_2D::push_text_visibility_() {
  if (m_sequences) m_sequences->set_visible(m_visible && m_in_time_extent && m_text_visible, is_symbol_text);
}

void Graphic_2D::set_draw_index(int draw_index) {
  if (draw_index == m_draw_index) return;
  m_draw_index = draw_index;
  if (m_sequences) m_sequences->set_z_order(draw_index, Multi_sequence::keep_second, Multi_sequence::keep_third);
}

void Graphic_2D::set_symbol(std::shared_ptr<Symbol> symbol) { m_symbol = std::move(symbol); }

// The mode is stored before halo_wanted_ reads it. On a selected graphic, leaving halo mode
// therefore switches the halo off and returning to it switches it on.
void Graphic_2D::set_selection_draw_mode(Selection_draw_mode mode) {
  if (mode == m_selection_draw_mode) return;
  m_selection_draw_mode = mode;
  if (m_sequences) m_sequences->set_halo_active(halo_wanted_());
}

// The selection itself is not recorded, so the next build or change of draw mode decides again
// from halo_wanted_.
void Graphic_2D::select_with_halo(bool active) {
  if (m_sequences) m_sequences->set_halo_active(active);
}

void Graphic_2D::create_or_update_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                            const std::shared_ptr<Symbol>& symbol, double world_width,
                                            double units_per_pixel, float angle, const Geometry::Point_2D& anchor) {
  install_sequences(buffer, make_sequences(buffer, symbol, world_width, units_per_pixel, angle, anchor));
}

std::shared_ptr<Multi_sequence> Graphic_2D::make_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                                           const std::shared_ptr<Symbol>& symbol, double world_width,
                                                           double units_per_pixel, float angle,
                                                           const Geometry::Point_2D& anchor) {
  // The self pointer first: a graphic no shared pointer owns fails unchanged.
  // Every drawing symbol is a Symbol_2D; any other draws nothing.
  auto* drawing = symbol ? symbol->as_symbol_2d() : nullptr;
  std::shared_ptr<Graphic> self;
  if (buffer && drawing && !is_null_or_empty(m_geometry)) self = shared_from_this();
  m_scale_dependent = false;
  if (!buffer) return nullptr;
  // A null self means that there is no drawing symbol or no geometry, so the old sequences no
  // longer match the graphic and are dropped. With a null buffer the method has already returned
  // and they stay.
  if (!self) {
    delete_sequences();
    return nullptr;
  }
  // Nothing is installed yet, so an exception from registering or building leaves the previous
  // sequences in place.
  drawing->register_symbol(buffer);
  return drawing->create_sequences(buffer, world_width, units_per_pixel, angle, anchor, self);
}

void Graphic_2D::install_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                   std::shared_ptr<Multi_sequence> built) {
  // Null covers both outcomes of make_sequences without a result: the old sequences were dropped
  // there, or the symbol built none and they remain.
  if (!built) return;
  const std::shared_ptr<Multi_sequence> previous = adopt_sequences(std::move(built));
  m_sequences->add_to_buffer(buffer);
  // The old sequences leave the buffer only after the new ones have joined it, so for a moment
  // both are in it.
  if (previous) previous->remove_from_buffer();
}

// built is used without a check, so it must not be null. Scale dependence and halo are settled
// before the caller adds the sequences to a buffer.
std::shared_ptr<Multi_sequence> Graphic_2D::adopt_sequences(std::shared_ptr<Multi_sequence> built) {
  std::shared_ptr<Multi_sequence> previous = std::move(m_sequences);
  m_sequences = std::move(built);
  m_scale_dependent = m_sequences->scale_dependent();
  if (halo_wanted_()) m_sequences->set_halo_active(true);
  return previous;
}

void Graphic_2D::refresh_scale_dependent_sequences(std::shared_ptr<Graphic_buffer> buffer,
                                                   const std::shared_ptr<Symbol>& symbol, double world_width,
                                                   double units_per_pixel, float angle,
                                                   const Geometry::Point_2D& anchor) {
  const auto* drawing = symbol ? symbol->as_symbol_2d() : nullptr;
  // Unlike a build, a refresh that lacks geometry, symbol or buffer drops nothing.
  if (is_null_or_empty(m_geometry) || !drawing || !buffer) return;
  if (!m_sequences) {
    create_or_update_sequences(buffer, symbol, world_width, units_per_pixel, angle, anchor);
    return;
  }
  const std::shared_ptr<Graphic> self = shared_from_this();
  drawing->refresh_scale_dependent_sequences(buffer, m_sequences, world_width, units_per_pixel, angle, anchor, self);
  m_scale_dependent = m_sequences->scale_dependent();
  // Set again after the rebuild, so that a selected graphic ends with its halo on whichever parts
  // the symbol replaced.
  if (halo_wanted_()) m_sequences->set_halo_active(true);
}

// Removal from the buffer comes before the reset, which may release the last reference. Calling it
// again does nothing.
void Graphic_2D::delete_sequences() {
  if (!m_sequences) return;
  m_sequences->remove_from_buffer();
  m_sequences.reset();
}

bool Graphic_2D::has_placeholder_sequence_for(const std::string& name) const {
  return m_sequences && m_sequences->has_placeholder_for(name);
}

void Graphic_2D::convert_line_sequences_to_map_coordinates(double units_per_pixel) {
  if (m_sequences) m_sequences->convert_line_sequences_to_map_coordinates(units_per_pixel);
}

// Not a plain query: the first test may turn line sequences scale dependent. It runs before the
// area test so that this happens for every graphic with sequences.
bool Graphic_2D::need_line_sequence_refresh_for_halo() {
  if (!m_sequences) return false;
  if (m_sequences->make_line_sequences_scale_dependent()) return true;
  return m_sequences->count() == 1 && (*m_sequences)[0]->type() == Sequence_type::area;
}

// The result is kept apart from m_visible, so a graphic hidden by the user stays hidden and may
// still return true here.
bool Graphic_2D::update_for_time_extent(const Time_extent& extent, const std::string& start_field,
                                        const std::string& end_field, std::int64_t time_offset) {
  m_in_time_extent = intersects_time_extent(extent, start_field, end_field, time_offset);
  push_visibility_();
  return m_in_time_extent;
}

std::string Graphic_2D::to_JSON() const {
  Common::JSON_writer writer;
  writer.start_object();
  for (const auto& attribute : m_attributes) write_value(writer, attribute.first, attribute.second);
  writer.end_object();
  return writer.get_JSON_string();
}

// The geometry is checked as well as the sequences, since it can be missing or emptied while
// earlier sequences still exist.
bool Graphic_2D::drawn_() const { return !is_null_or_empty(m_geometry) && m_sequences; }

bool Graphic_2D::rotate(float degrees, const Geometry::Point_2D& anchor) {
  const float old_angle = half_turn_range_(m_orientation_angle);
  const float new_angle = half_turn_range_(degrees);
  m_orientation_angle = new_angle;
  if (!drawn_()) return false;
  // The difference is folded again to take the short way round: from 170 to -170 degrees it is
  // -340, which becomes a turn of 20.
  m_sequences->rotate(half_turn_range_(new_angle - old_angle), to_pixels_(anchor));
  return true;
}

bool Graphic_2D::scale(float factor, const Geometry::Point_2D& anchor) {
  const float old_factor = m_scale_factor;
  m_scale_factor = factor;
  if (!drawn_()) return false;
  // The vertices already carry the old factor, so only the ratio is applied: going from 2 to 3
  // scales them by 1.5.
  m_sequences->scale(factor / old_factor, to_pixels_(anchor));
  return true;
}

bool Graphic_2D::set_graphic_alpha(unsigned char alpha) {
  m_alpha = alpha;
  if (!drawn_()) return false;
  m_sequences->apply_alpha(alpha);
  return true;
}

// Changes the symbol object in place, so other holders of the same symbol read the new offset too,
// while only this graphic's sequences move.
bool Graphic_2D::set_symbol_offset(const Geometry::Point_2D& offset) {
  auto* marker = dynamic_cast<Marker_symbol*>(m_symbol.get());
  if (!marker) return false;
  const Geometry::Point_2D old_offset(marker->xoffset(), marker->yoffset());
  // The tolerance absorbs float rounding: 0.1 stored as a float differs from the double by about
  // 1.5e-9 and must not count as a change.
  if (std::fabs(old_offset.x - offset.x) <= 1e-6 && std::fabs(old_offset.y - offset.y) <= 1e-6) return false;
  marker->set_offset(float(offset.x), float(offset.y));
  if (!m_sequences) return true;
  // Only the difference is applied: from (0, 4) to (0, 10) points the sequences move by 6 points,
  // converted to pixels.
  m_sequences->move_screen_coordinates(to_pixels_(Geometry::Point_2D(offset.x - old_offset.x, offset.y - old_offset.y)));
  return true;
}

// Despite its name it moves the geometry. m_geometry must not be null, which both callers check
// first.
bool Graphic_2D::get_relative_location_(const Geometry::Point_2D& location, Geometry::Point_2D& offset) {
  Geometry::Point_2D centre;
  switch (m_geometry->get_geometry_type()) {
    case Geometry::Geometry::point:
      centre = static_cast<const Geometry::Point&>(*m_geometry).get_xy();
      break;
    case Geometry::Geometry::multi_point:
    case Geometry::Geometry::polyline:
    case Geometry::Geometry::polygon: {
      // An envelope from (0, 0) to (10, 20) has its centre at (5, 10); a location of (8, 10) then
      // gives an offset of (3, 0).
      Geometry::Envelope_2D envelope;
      m_geometry->query_loose_envelope(envelope);
      centre = Geometry::Point_2D((envelope.xmin + envelope.xmax) * 0.5, (envelope.ymin + envelope.ymax) * 0.5);
      break;
    }
    default:
      return false;
  }
  offset = Geometry::Point_2D(location.x - centre.x, location.y - centre.y);
  m_geometry->apply_transformation(Geometry::Transformation_2D(1, 0, offset.x, 0, 1, offset.y));
  return true;
}

bool Graphic_2D::move_to(const Geometry::Point_2D& location) {
  if (is_null_or_empty(m_geometry)) return false;
  Geometry::Point_2D offset;
  if (!get_relative_location_(location, offset)) return false;
  const double epsilon = std::numeric_limits<double>::epsilon();
  // The geometry has been translated by now; this test only decides whether the vertices need to
  // follow.
  if (std::fabs(offset.x) <= epsilon && std::fabs(offset.y) <= epsilon) return false;
  if (!m_sequences) return true;
  m_sequences->move_map_coordinates(offset);
  return true;
}

bool Graphic_2D::transform(const Transform_info& info, const Geometry::Point_2D& anchor) {
  if (!drawn_()) return false;
  const bool move = (info.change_flags & Transform_info::move) != 0;
  const bool turn = (info.change_flags & Transform_info::rotate) != 0;
  const bool grow = (info.change_flags & Transform_info::scale) != 0;
  const bool fade = (info.change_flags & Transform_info::fade) != 0;
  Geometry::Point_2D offset(0, 0);
  // The move goes first because it is the one step that can fail: returning here leaves angle,
  // factor and alpha as they were.
  if (move && !get_relative_location_(info.location, offset)) return false;
  float delta = 0;
  if (turn) {
    const float old_angle = half_turn_range_(m_orientation_angle);
    const float new_angle = half_turn_range_(info.rotation);
    m_orientation_angle = new_angle;
    delta = half_turn_range_(new_angle - old_angle);
  }
  // A change that was not asked for keeps a neutral value, here 1, and its flag goes along as
  // false.
  float ratio = 1;
  if (grow) {
    ratio = info.scale_factor / m_scale_factor;
    m_scale_factor = info.scale_factor;
  }
  unsigned char alpha = 255;
  if (fade) alpha = m_alpha = info.alpha;
  m_sequences->transform(offset, delta, ratio, alpha, move, turn, grow, fade, to_pixels_(anchor));
  return true;
}

// Plain planar distance with the limit included: a point 3 by 4 units away is 5 away and is near
// at a tolerance of 5.
bool Graphic_2D::is_near(const Geometry::Point_2D& point, double tolerance) const {
  if (!m_geometry || m_geometry->get_geometry_type() != Geometry::Geometry::point || m_geometry->is_empty())
    return false;
  const Geometry::Point_2D at = static_cast<const Geometry::Point&>(*m_geometry).get_xy();
  return std::hypot(at.x - point.x, at.y - point.y) <= tolerance;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
