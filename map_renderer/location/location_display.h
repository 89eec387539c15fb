// Location_display: shows the device position on its map with three graphics
// of the map's location layer (the location symbol, an accuracy circle and a
// ping that grows and fades at each fix), each moved by its own graphic
// animator, and pans or turns the map by its auto-pan mode. Made by the map
// (create) and held by it; it holds the map weakly. Fixes, headings and
// settings come on the host's calling thread, one at a time; pulse comes from
// the map's Pulse thread and touches only the three animators.
#pragma once

#include <atomic>
#include <limits>
#include <memory>

#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Spatial_reference;
}
namespace Map_renderer {

class Fill_symbol;
class Graphic;
class Graphic_animator;
class Graphics_layer;
class Layer_host;
class Marker_symbol;

class Location_display {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  // One fix. x and y are in the locations' spatial reference until the
  // display projects them into map coordinates.
  struct Location {
    double x = std::numeric_limits<double>::quiet_NaN();
    double y = std::numeric_limits<double>::quiet_NaN();
    double accuracy = 0;  // radius of the accuracy circle, metres; ≤ 0: none
    double course = 0;    // direction of travel, degrees
    double speed = 0;     // > 0: travelling along course
  };

  // What a fix and a heading do to the map. Other values are kept: a fix then
  // only places the graphics and pings, and the anchor is left alone.
  enum Auto_pan_mode : int {
    off = 0,         // the map stays
    recenter = 1,    // the map pans back when the fix leaves the wander extent
    navigation = 2,  // the fix held at the navigation point, the map turned to the course
    compass = 3,     // the map turned to the compass heading
  };

  // A display on map, or null without a map or when one of its graphics or
  // animators cannot be made. Makes the map's location layer on first use.
  static std::shared_ptr<Location_display> create(const std::shared_ptr<Layer_host>& map);
  explicit Location_display(Private_key);
  Location_display(const Location_display&) = delete;
  Location_display& operator=(const Location_display&) = delete;

  // --- Fixes and headings (host thread) ----------------------------------------

  // A new fix: projected into the map's spatial reference (dropped when that
  // fails), the graphics placed or animated, the ping started and the map
  // panned or turned by the mode. Failures of the geometry operators and the
  // layer pass through.
  void update_location(const Location& location);
  // A new compass heading in degrees; only mode compass turns the map.
  void update_heading(double degrees);
  // Forgets the position and hides the three graphics; the next fix is a
  // first fix again.
  void stop();
  // Pulse thread: one pulse of the location, accuracy and ping animators.
  void pulse();
  // The pulses received so far.
  int pulse_count() const { return pulse_count_.load(); }

  // --- Settings (host thread) ------------------------------------------------

  void set_auto_pan_mode(const Auto_pan_mode& mode);
  Auto_pan_mode auto_pan_mode() const { return m_auto_pan_mode; }
  // Kept in 0 … 1.
  void set_wander_extent_factor(float factor);
  float wander_extent_factor() const { return m_wander_extent_factor; }
  // Stored as given.
  void set_navigation_point_height_factor(float factor);
  float navigation_point_height_factor() const { return m_navigation_point_height_factor; }
  // The alpha of the location and accuracy graphics and the base of the ping's.
  void set_alpha(unsigned char alpha);
  unsigned char alpha() const { return m_alpha; }
  // The location and the accuracy graphic are shown only while the display
  // has a position; hiding takes effect at once.
  void set_shows_location(bool shows);
  bool shows_location() const { return m_shows_location; }
  void set_shows_accuracy(bool shows);
  bool shows_accuracy() const { return m_shows_accuracy; }
  // false hides the ping at once; true takes effect at the next fix.
  void set_shows_ping(bool shows);
  bool shows_ping() const { return m_shows_ping; }
  // The spatial reference of the fixes to come; null: they are map coordinates.
  void set_locations_spatial_reference(const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference);
  const std::shared_ptr<Geometry::Spatial_reference>& locations_spatial_reference() const {
    return m_locations_spatial_reference;
  }
  // The symbols the host supplies; null clears one (the graphic then shows
  // nothing while that symbol would be shown). The default
  // and heading symbols are turned against the screen, the course symbol
  // against the map; its copy for mode navigation against the screen. A
  // symbol the location graphic shows now is replaced on it at once.
  void set_default_symbol(const std::shared_ptr<Marker_symbol>& symbol);
  const std::shared_ptr<Marker_symbol>& default_symbol() const { return m_default_symbol; }
  void set_heading_symbol(const std::shared_ptr<Marker_symbol>& symbol);
  const std::shared_ptr<Marker_symbol>& heading_symbol() const { return m_heading_symbol; }
  void set_course_symbol(const std::shared_ptr<Marker_symbol>& symbol);
  const std::shared_ptr<Marker_symbol>& course_symbol() const { return m_course_symbol; }
  // The ping and accuracy graphics' own symbols; the getters give null when
  // the graphic's symbol is of another family.
  void set_ping_symbol(const std::shared_ptr<Marker_symbol>& symbol);
  std::shared_ptr<Marker_symbol> ping_symbol() const;
  void set_accuracy_symbol(const std::shared_ptr<Fill_symbol>& symbol);
  std::shared_ptr<Fill_symbol> accuracy_symbol() const;

  // --- Queries ------------------------------------------------------------------

  // The location graphic (held by the location layer).
  const std::shared_ptr<Graphic>& graphic() const { return m_location_graphic; }
  // The last accepted fix, in map coordinates once projected.
  Location currentLocation() const { return m_location; }
  // Where the location graphic's point is drawn now (between fixes, on its
  // way); NaN without a point.
  Geometry::Point_2D current_map_location() const;
  double heading() const { return static_cast<double>(m_heading); }

 private:
  bool initialize_(const std::shared_ptr<Layer_host>& map);
  // Brings m_location's x and y into the map's spatial reference; false when
  // it cannot (the map gone or without a spatial reference, no
  // transformation, an empty result).
  bool project_location_();
  // Chooses the location symbol for the mode and the speed and puts it on
  // the location graphic with its rotation.
  void update_symbol_();
  // The accuracy circle around where the location graphic is drawn now.
  void update_accuracy_graphic_();
  // The display anchor for the mode; pans to the fix or stops the map.
  void update_anchor_();
  // The map and the three graphics on their way to the fix.
  void pan_animated_to_current_location_();
  // Shows or hides a graphic of the layer.
  void show_(const std::shared_ptr<Graphic>& graphic, bool visible);
  bool has_position_() const;

  // Host thread only, except the animator pointers, set once by initialize_
  // and then read by pulse.
  float m_heading = 0;
  float m_wander_extent_factor = 0.5f;
  float m_navigation_point_height_factor = 0.125f;
  bool m_shows_ping = true;
  bool m_shows_accuracy = true;
  bool m_shows_location = true;
  unsigned char m_alpha = 255;
  Auto_pan_mode m_auto_pan_mode = off;
  Location m_location;
  Location m_last_moved_location;
  std::weak_ptr<Layer_host> m_map;
  std::shared_ptr<Marker_symbol> m_current_symbol;
  std::shared_ptr<Graphic> m_location_graphic;
  std::shared_ptr<Graphics_layer> m_layer;
  std::shared_ptr<Graphic_animator> m_location_animator;
  std::shared_ptr<Marker_symbol> m_default_symbol;
  std::shared_ptr<Marker_symbol> m_course_symbol;
  std::shared_ptr<Marker_symbol> m_heading_symbol;
  std::shared_ptr<Marker_symbol> m_navigation_course_symbol;
  std::shared_ptr<Graphic> m_accuracy_graphic;
  std::shared_ptr<Graphic_animator> m_accuracy_animator;
  std::shared_ptr<Graphic> m_ping_graphic;
  std::shared_ptr<Graphic_animator> m_ping_animator;
  std::shared_ptr<Geometry::Spatial_reference> m_locations_spatial_reference;

  std::atomic<int> pulse_count_{0};  // written by the Pulse thread
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
