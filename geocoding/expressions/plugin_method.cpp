/*
 * Keeps one mutex-guarded list of plugin names, compared without regard to case, and their
 * factories, and makes plugin objects from it. Registering a known name replaces its factory,
 * while an unknown name or a factory that returns null ends in an invalid_configuration exception.
 */
#include "geocoding/expressions/plugin_method.h"

#include <mutex>
#include <utility>

#include "geocoding/values/gc_string.h"
#include "geocoding/values/geocode_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

struct Plugin_registry_entry {
  std::string name;
  Plugin_factory factory;
};

struct Plugin_registry {
  std::mutex mutex;
  std::vector<Plugin_registry_entry> entries;
};

Plugin_registry& plugin_registry() {
  // Constructed on the first call, so static initialisers elsewhere can register plugins whatever
  // order they run in.
  static Plugin_registry registry;
  return registry;
}

}  // namespace

void register_plugin(const std::string& name, Plugin_factory factory) {
  Plugin_registry& registry = plugin_registry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  for (auto& entry : registry.entries) {
    if (gc_stricmp(entry.name, name) == 0) {
      entry.factory = std::move(factory);
      return;
    }
  }
  registry.entries.push_back({name, std::move(factory)});
}

std::shared_ptr<Plugin_method> create_plugin(const std::string& name) {
  Plugin_factory factory;
  {
    Plugin_registry& registry = plugin_registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (const auto& entry : registry.entries) {
      // gc_stricmp stops at a NUL: a name with an embedded NUL must not pass
      // for its prefix.
      if (entry.name.size() == name.size() && gc_stricmp(entry.name, name) == 0) {
        // Copied so that the factory runs after the lock is released; a factory that itself
        // registers or creates plugins would otherwise lock the same non-recursive mutex twice.
        factory = entry.factory;
        break;
      }
    }
  }
  if (!factory) throw Geocode_exception(Geocode_error::invalid_configuration);
  std::shared_ptr<Plugin_method> plugin = factory();
  if (!plugin) throw Geocode_exception(Geocode_error::invalid_configuration);
  return plugin;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
