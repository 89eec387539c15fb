// Plugin_method: a computation a locator definition names by its plugin name
// (arithmetic, text clean-up, scores, house-number matching, ...), and the
// registry that makes one from its name. The plugins register themselves with
// register_plugin; create_plugin finds a name among the registered ones.
// A plugin object is shared by every evaluation of its method and is used by
// one query at a time; the registry itself is guarded and may be used from
// any thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kaldo_pelltide {
namespace Geocoding {

struct Equivalency_table;
class Property_set;
class Value_buffer;
class Variant;

class Plugin_method {
 public:
  virtual ~Plugin_method() = default;
  // (Re)configures the plugin from its merged settings; may be called again
  // when the locator's spatial reference is set.
  virtual void initialize(Property_set& settings, const std::vector<Equivalency_table*>* tables,
                          const std::unordered_map<std::string, unsigned>& field_indexes) = 0;
  // Computes one result from the inputs (read on demand) and the current
  // candidate's properties (may be null).
  virtual void calculate(Value_buffer* inputs, Property_set* properties, Variant& result) = 0;
  virtual bool requires_session() { return false; }
  virtual void start_session(Value_buffer*) {}
  virtual void finish_session(Property_set*, Variant&) {}
};

using Plugin_factory = std::function<std::shared_ptr<Plugin_method>()>;

// Registers `factory` under `name`; a name registered again (compared as
// create_plugin compares) replaces the earlier factory.
void register_plugin(const std::string& name, Plugin_factory factory);

// A new plugin of the class registered under `name`, compared with gc_stricmp
// (ASCII letters without regard to case, every other byte exactly). An
// unknown name, the empty name included, throws Geocode_exception code 7.
std::shared_ptr<Plugin_method> create_plugin(const std::string& name);

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
