#include "map_renderer/location/location_display.h"

#include <cmath>
#include <mutex>

#include "geometry/core/envelope_2d.h"
#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/point.h"
#include "geometry/operators/buffer/operator_buffer.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/spatial_reference/unit.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/layers/layer_host.h"
#include "map_renderer/location/graphic_animator.h"
#include "map_renderer/symbols/fill_symbol.h"
#include "map_renderer/symbols/marker_symbol.h"
#include "map_renderer/symbols/simple_fill_symbol.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "map_renderer/symbols/simple_marker_symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

using Curve = Animation::Curve;

// A move larger than this beyond one pixel restarts the move animations; an
// accuracy change larger than it rebuilds the circle.
constexpr double position_tolerance = 2e-13;
// Metres per degree of arc on the sphere the geographic maps are measured on.
constexpr double metres_per_degree = 111194.87222222223;

constexpr float move_seconds = 1.0f;             // the graphics to a new fix, linear
constexpr float symbol_rotation_seconds = 0.25f;  // the location symbol to the course, ease out
constexpr float ping_seconds = 2.1f;
constexpr float ping_start_scale = 0.1f;
constexpr float ping_end_scale = 0.75f;
constexpr float ping_start_alpha = 225.0f;  // of 255, at the display's full alpha
constexpr float recenter_seconds = 0.5f;    // mode recenter, ease out
constexpr float map_rotation_seconds = 1.0f;  // mode navigation, to the course, linear
constexpr float heading_rotation_seconds = 0.75f;  // mode compass, ease in and out (sine)

const Cim_rasterizer::Color_RGBA circle_fill(255, 255, 255, 51);
const Cim_rasterizer::Color_RGBA circle_outline(0, 127, 255, 230);
constexpr float accuracy_outline_points = 1;
constexpr float ping_outline_points = 2;
constexpr float ping_size_points = 125;

std::shared_ptr<Fill_symbol> make_accuracy_symbol() {
  auto fill = std::dynamic_pointer_cast<Simple_fill_symbol>(Symbol_2D::create(Symbol_type::simple_fill_symbol));
  if (!fill) return nullptr;
  fill->set_style(Simple_fill_symbol_style::solid);
  fill->set_color(circle_fill);
  fill->set_outline(Simple_line_symbol::create(circle_outline, accuracy_outline_points, Simple_line_symbol_style::solid));
  return fill;
}

std::shared_ptr<Marker_symbol> make_ping_symbol() {
  auto marker =
      std::dynamic_pointer_cast<Simple_marker_symbol>(Symbol_2D::create(Symbol_type::simple_marker_symbol));
  if (!marker) return nullptr;
  marker->set_style(Simple_marker_symbol_style::circle);
  marker->set_color(circle_fill);
  marker->set_width(ping_size_points);
  marker->set_height(ping_size_points);
  marker->set_outline(Simple_line_symbol::create(circle_outline, ping_outline_points, Simple_line_symbol_style::solid));
  return marker;
}

Geometry::Point_2D envelope_center(const Geometry::Envelope_2D& envelope) {
  return Geometry::Point_2D((envelope.xmin + envelope.xmax) / 2, (envelope.ymin + envelope.ymax) / 2);
}

}  // namespace

std::shared_ptr<Location_display> Location_display::create(const std::shared_ptr<Layer_host>& map) {
  auto display = std::make_shared<Location_display>(Private_key());
  if (!display->initialize_(map)) return nullptr;
  return display;
}

Location_display::Location_display(Private_key) {}

bool Location_display::initialize_(const std::shared_ptr<Layer_host>& map) {
  if (!map) return false;
  m_alpha = 255;
  m_map = map;
  m_default_symbol = m_course_symbol = m_heading_symbol = nullptr;

  auto location = Graphic_2D::create(nullptr, std::make_shared<Geometry::Point>(0.0, 0.0));
  if (!location) return false;
  location->set_visible(false);
  m_location_graphic = location;

  m_layer = map->GPS_layer();
  if (!m_layer) return false;
  // A few graphics only: their sequences are built at once by whoever changes them.
  m_layer->set_asynchronous_updates_(0);

  m_location_animator = Graphic_animator::create(m_location_graphic, m_layer);
  if (!m_location_animator) return false;

  auto accuracy = Graphic_2D::create(make_accuracy_symbol(), nullptr);
  if (!accuracy) return false;
  accuracy->set_visible(false);
  m_accuracy_graphic = accuracy;
  m_accuracy_animator = Graphic_animator::create(m_accuracy_graphic, m_layer);
  if (!m_accuracy_animator) return false;

  auto ping = Graphic_2D::create(make_ping_symbol(), std::make_shared<Geometry::Point>(0.0, 0.0));
  if (!ping) return false;
  ping->set_visible(false);
  m_ping_graphic = ping;
  m_ping_animator = Graphic_animator::create(m_ping_graphic, m_layer);
  if (!m_ping_animator) return false;

  m_layer->add_graphic(m_accuracy_graphic);
  m_layer->add_graphic(m_ping_graphic);
  m_layer->add_graphic(m_location_graphic);

  m_locations_spatial_reference = map->spatial_reference();
  return true;
}

// --- Fixes and headings ---------------------------------------------------------

void Location_display::update_location(const Location& fix) {
  const Location old = m_location;
  m_location = fix;
  if (!project_location_()) {
    m_location = old;
    return;
  }
  update_symbol_();
  const std::shared_ptr<Layer_host> map = m_map.lock();
  if (!map) return;
  Geometry::Envelope_2D extent;
  map->query_extent(extent);

  const double x = m_location.x, y = m_location.y;
  const Geometry::Point_2D position(x, y);
  const bool first = std::isnan(old.x) || std::isnan(old.y);
  if (first) {
    m_layer->move_graphic(m_accuracy_graphic->id(), x, y);
    m_layer->move_graphic(m_location_graphic->id(), x, y);
    m_layer->move_graphic(m_ping_graphic->id(), x, y);
    if (m_shows_location) show_(m_location_graphic, true);
    if (m_shows_accuracy) show_(m_accuracy_graphic, true);
    update_anchor_();
  }
  if (m_shows_location) show_(m_location_graphic, true);
  if (m_shows_accuracy) show_(m_accuracy_graphic, true);

  if (std::fabs(old.accuracy - m_location.accuracy) > position_tolerance) update_accuracy_graphic_();

  const double tolerance = map->units_per_pixel() + position_tolerance;
  const bool moved = first || std::fabs(m_last_moved_location.x - x) > tolerance ||
                     std::fabs(m_last_moved_location.y - y) > tolerance;
  if (moved) m_last_moved_location = m_location;

  const bool course_shown = m_current_symbol && m_current_symbol == m_course_symbol;
  bool animate = true;
  if (m_auto_pan_mode == off || m_auto_pan_mode == recenter) {
    if (!extent.contains(position) && !extent.contains(Geometry::Point_2D(old.x, old.y))) {
      // Both ends out of view: nothing worth watching on the way.
      m_layer->move_graphic(m_accuracy_graphic->id(), x, y);
      m_layer->move_graphic(m_location_graphic->id(), x, y);
      m_layer->move_graphic(m_ping_graphic->id(), x, y);
      if (course_shown) m_layer->rotate_graphic(m_location_graphic->id(), static_cast<float>(m_location.course));
      animate = false;
    }
  }

  if (animate && m_shows_ping && !m_ping_animator->is_scaling() && !m_ping_animator->is_changing_alpha()) {
    const int ping_id = m_ping_graphic->id();
    const float alpha = static_cast<float>(m_alpha) / 255.0f * ping_start_alpha;
    m_layer->set_graphic_alpha(ping_id, static_cast<unsigned char>(alpha));
    m_layer->scale_graphic(ping_id, ping_start_scale);
    if (!m_layer->is_graphic_visible(ping_id)) show_(m_ping_graphic, true);
    m_ping_animator->scale_to(ping_end_scale, ping_seconds, Curve::ease_in_out_quad);
    m_ping_animator->alpha_to(0, ping_seconds, Curve::linear);
  }

  switch (m_auto_pan_mode) {
    case off:
    case recenter: {
      if (moved && !first && animate) {
        for (const auto* animator : {&m_location_animator, &m_accuracy_animator, &m_ping_animator}) {
          (*animator)->move_to(position, move_seconds, Curve::linear);
        }
      }
      if (animate && course_shown) {
        m_location_animator->rotate_to(static_cast<float>(m_location.course), symbol_rotation_seconds,
                                       Curve::ease_out_quad);
      }
      if (!moved || m_auto_pan_mode != recenter) break;
      Geometry::Envelope_2D wander = extent;
      if (m_wander_extent_factor > 0) {
        wander.zoom(m_wander_extent_factor, m_wander_extent_factor);
        if (wander.contains(position)) break;
      }
      map->animate_pan_to(position, recenter_seconds, Curve::ease_out_quad);
      break;
    }
    case navigation:
      if (moved) pan_animated_to_current_location_();
      map->animate_rotate_to(static_cast<float>(m_location.course), map_rotation_seconds, Curve::linear);
      break;
    case compass:
      if (moved) pan_animated_to_current_location_();
      break;
    default:
      break;
  }
}

void Location_display::update_heading(double degrees) {
  m_heading = static_cast<float>(degrees);
  if (m_auto_pan_mode != compass) return;
  const std::shared_ptr<Layer_host> map = m_map.lock();
  if (!map) return;
  update_symbol_();
  Animation::Animation_properties properties;
  properties.delay = 0;
  properties.duration = heading_rotation_seconds;
  properties.curve = Curve::ease_in_out_sine;
  properties.add_mode = Animation::replace_queued;
  map->animate_rotate_to(m_heading, properties);
  const double tolerance = map->units_per_pixel() + position_tolerance;
  Geometry::Envelope_2D extent;
  map->query_extent(extent);
  const Geometry::Point_2D center = envelope_center(extent);
  if ((std::fabs(center.x - m_location.x) > tolerance || std::fabs(center.y - m_location.y) > tolerance) &&
      !map->is_pan_animating()) {
    pan_animated_to_current_location_();
  }
}

void Location_display::update_anchor_() {
  const std::shared_ptr<Layer_host> map = m_map.lock();
  if (!map || !m_layer->is_graphic_visible(m_location_graphic->id())) return;
  const float w = static_cast<float>(map->width()), h = static_cast<float>(map->height());
  switch (m_auto_pan_mode) {
    case off:
      map->set_display_anchor(w * 0.5f, h * 0.5f);
      map->stop_pan_animations();
      map->stop_rotation_animations();
      return;
    case recenter:
    case compass:
      map->set_display_anchor(w * 0.5f, h * 0.5f);
      break;
    case navigation:
      map->set_display_anchor(w * 0.5f, h - h * m_navigation_point_height_factor);
      break;
    default:
      break;
  }
  pan_animated_to_current_location_();
}

void Location_display::pan_animated_to_current_location_() {
  const std::shared_ptr<Layer_host> map = m_map.lock();
  if (!map) return;
  const Geometry::Point_2D position(m_location.x, m_location.y);
  map->animate_pan_to(position, move_seconds, Curve::linear);
  for (const auto* animator : {&m_location_animator, &m_accuracy_animator, &m_ping_animator}) {
    (*animator)->move_to(position, move_seconds, Curve::linear);
  }
}

void Location_display::stop() {
  m_location.x = m_location.y = std::numeric_limits<double>::quiet_NaN();
  for (const auto* graphic : {&m_location_graphic, &m_accuracy_graphic, &m_ping_graphic}) show_(*graphic, false);
}

void Location_display::pulse() {
  ++pulse_count_;
  if (!m_location_animator || !m_accuracy_animator || !m_ping_animator) return;
  m_location_animator->pulse();
  m_accuracy_animator->pulse();
  m_ping_animator->pulse();
}

// --- Projection, symbol and circle -------------------------------------------------

bool Location_display::project_location_() {
  if (!m_locations_spatial_reference) return true;
  const std::shared_ptr<Layer_host> map = m_map.lock();
  if (!map) return false;
  const std::shared_ptr<Geometry::Spatial_reference> map_reference = map->spatial_reference();
  // No map reference yet: nothing to project into, so the fix cannot be placed.
  if (!map_reference) return false;
  if (m_locations_spatial_reference->equals(*map_reference)) return true;
  const auto transformation =
      Geometry::Projection_transformation::create(m_locations_spatial_reference, map_reference, Geometry::Envelope_2D());
  if (!transformation) return false;
  const auto& factory = Geometry::Operator_factory_local::get_instance();
  if (!factory) return false;
  const auto project =
      std::dynamic_pointer_cast<Geometry::Operator_project>(factory->get_operator(Geometry::Operator::type_project));
  if (!project) return false;
  const auto projected =
      project->execute(std::make_shared<Geometry::Point>(m_location.x, m_location.y), transformation, nullptr);
  if (!projected || projected->is_empty()) return false;
  const Geometry::Point_2D xy = static_cast<const Geometry::Point&>(*projected).get_xy();
  m_location.x = xy.x;
  m_location.y = xy.y;
  return true;
}

void Location_display::update_symbol_() {
  m_current_symbol = m_default_symbol;
  if (m_auto_pan_mode == compass) {
    m_current_symbol = m_heading_symbol;
  } else if (m_location.speed > 0) {
    m_current_symbol = m_auto_pan_mode == navigation ? m_navigation_course_symbol : m_course_symbol;
  }
  if (m_location_graphic->query_symbol() == m_current_symbol) return;
  m_location_animator->stop_rotation_animations();
  m_location_animator->stop_scale_animations();
  m_layer->set_symbol(m_location_graphic->id(), m_current_symbol);
  if (!m_current_symbol) return;
  if (m_current_symbol == m_navigation_course_symbol || m_current_symbol == m_heading_symbol) {
    m_location_animator->rotate_to(0, symbol_rotation_seconds, Curve::ease_out_quad);
  } else if (m_current_symbol == m_course_symbol) {
    m_location_animator->rotate_to(static_cast<float>(m_location.course), symbol_rotation_seconds,
                                   Curve::ease_out_quad);
  }
}

void Location_display::update_accuracy_graphic_() {
  const int accuracy_id = m_accuracy_graphic->id();
  if (m_location.accuracy <= 0) {
    m_layer->set_geometry(accuracy_id, nullptr);
    return;
  }
  const std::shared_ptr<Layer_host> map = m_map.lock();
  if (!map) return;
  const std::shared_ptr<Geometry::Spatial_reference> map_reference = map->spatial_reference();
  if (!map_reference) return;
  double radius = m_location.accuracy;
  if (const std::shared_ptr<Geometry::Unit> unit = map_reference->get_unit()) {
    if (unit->get_unit_type() == Geometry::Unit::linear) {
      radius = m_location.accuracy / unit->get_unit_factor();
    } else if (unit->get_unit_type() == Geometry::Unit::angular) {
      radius = m_location.accuracy / metres_per_degree;
    }
  }
  // A copy taken under the layer's lock: the Pulse thread moves the live point.
  const std::shared_ptr<Geometry::Geometry> center = m_layer->graphic(m_location_graphic->id())->geometry();
  const auto buffer =
      std::dynamic_pointer_cast<Geometry::Operator_buffer>(Geometry::Operator_factory_local::get_instance()->get_operator(
          Geometry::Operator::type_buffer));
  if (!buffer) return;
  m_layer->set_geometry(accuracy_id, buffer->execute(center, map_reference, radius, nullptr));
}

// --- Settings -------------------------------------------------------------------------

void Location_display::set_auto_pan_mode(const Auto_pan_mode& mode) {
  if (mode == m_auto_pan_mode) return;
  m_auto_pan_mode = mode;
  update_anchor_();
  update_symbol_();
}

void Location_display::set_wander_extent_factor(float factor) {
  m_wander_extent_factor = factor < 0 ? 0.0f : factor > 1 ? 1.0f : factor;
}

void Location_display::set_navigation_point_height_factor(float factor) {
  m_navigation_point_height_factor = factor;
  update_anchor_();
}

void Location_display::set_alpha(unsigned char alpha) {
  m_alpha = alpha;
  m_layer->set_graphic_alpha(m_location_graphic->id(), alpha);
  m_layer->set_graphic_alpha(m_accuracy_graphic->id(), alpha);
}

void Location_display::set_shows_location(bool shows) {
  m_shows_location = shows;
  show_(m_location_graphic, shows && has_position_());
}

void Location_display::set_shows_accuracy(bool shows) {
  m_shows_accuracy = shows;
  show_(m_accuracy_graphic, shows && has_position_());
}

void Location_display::set_shows_ping(bool shows) {
  m_shows_ping = shows;
  if (!shows) show_(m_ping_graphic, false);
}

void Location_display::set_locations_spatial_reference(
    const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference) {
  m_locations_spatial_reference = spatial_reference;
}

void Location_display::set_default_symbol(const std::shared_ptr<Marker_symbol>& symbol) {
  if (symbol) symbol->set_alignment(Marker_angle_alignment::screen);
  if (m_default_symbol && m_location_graphic->query_symbol() == m_default_symbol) {
    m_layer->set_symbol(m_location_graphic->id(), symbol);
  }
  m_default_symbol = symbol;
}

void Location_display::set_heading_symbol(const std::shared_ptr<Marker_symbol>& symbol) {
  if (symbol) symbol->set_alignment(Marker_angle_alignment::screen);
  if (m_heading_symbol && m_location_graphic->query_symbol() == m_heading_symbol) {
    m_layer->set_symbol(m_location_graphic->id(), symbol);
  }
  m_heading_symbol = symbol;
}

void Location_display::set_course_symbol(const std::shared_ptr<Marker_symbol>& symbol) {
  if (symbol) symbol->set_alignment(Marker_angle_alignment::map);
  const auto copy = symbol ? std::dynamic_pointer_cast<Marker_symbol>(symbol->clone()) : nullptr;
  if (copy) copy->set_alignment(Marker_angle_alignment::screen);
  const std::shared_ptr<Symbol>& shown = m_location_graphic->query_symbol();
  if (m_course_symbol && shown == m_course_symbol) {
    m_layer->set_symbol(m_location_graphic->id(), symbol);
  } else if (m_navigation_course_symbol && shown == m_navigation_course_symbol) {
    m_layer->set_symbol(m_location_graphic->id(), copy);
  }
  m_course_symbol = symbol;
  m_navigation_course_symbol = copy;
}

void Location_display::set_ping_symbol(const std::shared_ptr<Marker_symbol>& symbol) {
  m_layer->set_symbol(m_ping_graphic->id(), symbol);
}

std::shared_ptr<Marker_symbol> Location_display::ping_symbol() const {
  return std::dynamic_pointer_cast<Marker_symbol>(m_ping_graphic->query_symbol());
}

void Location_display::set_accuracy_symbol(const std::shared_ptr<Fill_symbol>& symbol) {
  m_layer->set_symbol(m_accuracy_graphic->id(), symbol);
}

std::shared_ptr<Fill_symbol> Location_display::accuracy_symbol() const {
  return std::dynamic_pointer_cast<Fill_symbol>(m_accuracy_graphic->query_symbol());
}

// --- Queries and helpers -----------------------------------------------------------------

Geometry::Point_2D Location_display::current_map_location() const {
  // A copy taken under the layer's lock: the Pulse thread moves the live point.
  const std::shared_ptr<Geometry::Geometry> geometry = m_layer->graphic(m_location_graphic->id())->geometry();
  if (!geometry || geometry->is_empty() || geometry->get_geometry_type() != Geometry::Geometry::Geometry_type::point) {
    return Geometry::Point_2D(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN());
  }
  return static_cast<const Geometry::Point&>(*geometry).get_xy();
}

void Location_display::show_(const std::shared_ptr<Graphic>& graphic, bool visible) {
  m_layer->set_graphic_visibility(graphic->id(), visible);
}

bool Location_display::has_position_() const { return !std::isnan(m_location.x) && !std::isnan(m_location.y); }

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
