// Test support for the house-number plugins: settings built from name/value
// pairs, the streets of the oracle's table as polylines, and a plugin's
// initialize with no tables.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geocoding/expressions/plugin_method.h"
#include "geocoding/values/property_set.h"
#include "geocoding/values/variant.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace House_plugin_test {

inline Property_set_impl settings_of(std::initializer_list<std::pair<const char*, Variant>> entries) {
  Property_set_impl set;
  for (const auto& e : entries) set.set_property(e.first, e.second);
  return set;
}

inline void initialize_plugin(Plugin_method& plugin, Property_set& settings,
                              const std::unordered_map<std::string, unsigned>& fields = {}) {
  plugin.initialize(settings, nullptr, fields);
}

inline std::shared_ptr<Geometry::Polyline> polyline_of(const std::vector<Geometry::Point_2D>& points) {
  auto line = std::make_shared<Geometry::Polyline>();
  line->start_path(points.front());
  for (std::size_t i = 1; i < points.size(); ++i) line->line_to(points[i]);
  return line;
}

}  // namespace House_plugin_test
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
