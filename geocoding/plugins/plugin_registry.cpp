#include "geocoding/plugins/plugin_registry.h"

#include <utility>
#include <vector>

#include "common/mutex.h"
#include "geocoding/expressions/plugin_method.h"
#include "geocoding/plugins/arithmetic_plugins.h"
#include "geocoding/plugins/boolean_plugins.h"
#include "geocoding/plugins/directed_offset_plugin.h"
#include "geocoding/plugins/house_generation_plugin.h"
#include "geocoding/plugins/house_to_range_plugins.h"
#include "geocoding/plugins/interpolate_plugin.h"
#include "geocoding/plugins/intersection_plugin.h"
#include "geocoding/plugins/lat_long_plugin.h"
#include "geocoding/plugins/mgrs_plugins.h"
#include "geocoding/plugins/point_plugins.h"
#include "geocoding/plugins/reverse_intersection_plugin.h"
#include "geocoding/plugins/score_plugins.h"
#include "geocoding/plugins/text_plugins.h"
#include "geocoding/values/gc_string.h"
#include "geocoding/values/geocode_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

template <class Plugin>
std::shared_ptr<Plugin_method> make_standard_plugin_() {
  return std::make_shared<Plugin>();
}

struct Standard_plugin_ {
  const char* name;
  std::shared_ptr<Plugin_method> (*make)();
};

// In the order the names are tested; the names are distinct without regard
// to case, so the order never changes the outcome.
const Standard_plugin_ standard_plugins_[] = {
    {"MatchHouseToRange", &make_standard_plugin_<Plugin_match_house_to_range>},
    {"CalculateScore", &make_standard_plugin_<Plugin_calculate_score>},
    {"CalculatePermutableScore", &make_standard_plugin_<Plugin_calculate_permutable_score>},
    {"Select", &make_standard_plugin_<Plugin_select>},
    {"Interpolate", &make_standard_plugin_<Plugin_interpolate>},
    {"Intersection", &make_standard_plugin_<Plugin_intersection>},
    {"GenerateHousesFromRange", &make_standard_plugin_<Plugin_generate_houses_from_range>},
    {"ReverseGeocodeIntersections", &make_standard_plugin_<Plugin_reverse_intersection>},
    {"NoOp", &make_standard_plugin_<Plugin_NOP>},
    {"Concatenate", &make_standard_plugin_<Plugin_concatenate>},
    {"CreatePoint", &make_standard_plugin_<Plugin_create_point>},
    {"DirectedOffset", &make_standard_plugin_<Plugin_directed_offset>},
    {"CalculatePolygonCentroid", &make_standard_plugin_<Plugin_calculate_polygon_centroid>},
    {"MatchZipPlus4ToRange", &make_standard_plugin_<Plugin_match_ZIP4_to_range>},
    {"Substring", &make_standard_plugin_<Plugin_substring>},
    {"Translate", &make_standard_plugin_<Plugin_translate>},
    {"Compare", &make_standard_plugin_<Plugin_compare>},
    {"OpAdd", &make_standard_plugin_<Plugin_op_add>},
    {"OpSubtract", &make_standard_plugin_<Plugin_op_sub>},
    {"OpMultiply", &make_standard_plugin_<Plugin_op_mul>},
    {"OpDivide", &make_standard_plugin_<Plugin_op_div>},
    {"OpAnd", &make_standard_plugin_<Plugin_op_and>},
    {"OpOr", &make_standard_plugin_<Plugin_op_or>},
    {"OpXor", &make_standard_plugin_<Plugin_op_xor>},
    {"OpNot", &make_standard_plugin_<Plugin_op_not>},
    {"CreatePointMGRS", &make_standard_plugin_<Plugin_MGRS>},
    {"ReverseMGRS", &make_standard_plugin_<Plugin_MGRS_reverse>},
    {"LatLongPlugin", &make_standard_plugin_<Plugin_lat_long>},
};

// gc_stricmp stops at a NUL: a name with an embedded NUL must not pass for
// its prefix, so the lengths must agree as well.
bool same_plugin_name_(const std::string& a, const std::string& b) {
  return a.size() == b.size() && gc_stricmp(a, b) == 0;
}

struct Registered_plugin_ {
  std::string name;
  Plugin_factory factory;
};

struct Plugin_registry_ {
  Common::Mutex mutex;
  std::vector<Registered_plugin_> entries PELLTIDE_GUARDED_BY(mutex);
};

Plugin_registry_& plugin_registry_() {
  static Plugin_registry_ registry;
  return registry;
}

}  // namespace

void register_plugin(const std::string& name, Plugin_factory factory) {
  Plugin_registry_& registry = plugin_registry_();
  Common::Mutex_lock lock(registry.mutex);
  for (auto& entry : registry.entries) {
    if (same_plugin_name_(entry.name, name)) {
      entry.factory = std::move(factory);
      return;
    }
  }
  registry.entries.push_back({name, std::move(factory)});
}

std::shared_ptr<Plugin_method> create_plugin(const std::string& name) {
  Plugin_factory factory;
  {
    Plugin_registry_& registry = plugin_registry_();
    Common::Mutex_lock lock(registry.mutex);
    for (const auto& entry : registry.entries) {
      if (same_plugin_name_(entry.name, name)) {
        factory = entry.factory;
        break;
      }
    }
  }
  // A registered factory that makes nothing leaves the name to the
  // standard plugin of that name, if any.
  std::shared_ptr<Plugin_method> plugin = factory ? factory() : nullptr;
  if (!plugin) {
    for (const auto& standard : standard_plugins_) {
      if (same_plugin_name_(standard.name, name)) {
        plugin = standard.make();
        break;
      }
    }
  }
  if (!plugin)
    throw Geocode_exception::with_detail(Geocode_error::invalid_configuration, "no plugin " + quoted_name(name));
  return plugin;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
