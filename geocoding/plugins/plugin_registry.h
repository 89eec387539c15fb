// The plugin registry: the standard plugin names of locator definitions and
// the class each one makes, plus names registered at run time (which take
// precedence, so a test can stand in for a standard plugin). Both calls are
// guarded and may be used from any thread; a created plugin belongs to the
// caller (shared).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Kaldo_pelltide {
namespace Geocoding {

class Plugin_method;

using Plugin_factory = std::function<std::shared_ptr<Plugin_method>()>;

// Registers `factory` under `name`; a name registered again (compared as
// create_plugin compares) replaces the earlier factory. A factory that makes
// nothing hands the name back to the standard plugin of that name.
void register_plugin(const std::string& name, Plugin_factory factory);

// A new plugin, in its default state, of the class registered under `name`
// or, failing that, of the standard plugin of that name. Names compare with
// gc_stricmp (ASCII letters without regard to case, every other byte exactly,
// whole length). An unknown name (the empty name, surrounding blanks and
// misspellings included) throws Geocode_exception code 7.
std::shared_ptr<Plugin_method> create_plugin(const std::string& name);

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
