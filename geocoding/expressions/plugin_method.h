// Plugin_method: a computation a locator definition names by its plugin name
// (arithmetic, text clean-up, scores, house-number matching, ...). The
// registry that makes one from its name is plugins/plugin_registry.h.
// A plugin object is shared by every evaluation of its method and is used by
// one query at a time.
#pragma once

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
  // (Re)configures the plugin from its merged settings (the plugin's own
  // overlaid with the locator's); called again, replacing the configuration,
  // whenever the locator's spatial reference is set. `settings` lives only
  // for the call.
  virtual void initialize(Property_set& settings, const std::vector<Equivalency_table*>* tables,
                          const std::unordered_map<std::string, unsigned>& field_indexes) = 0;
  // Computes one result from the inputs (each evaluated when it is asked
  // for) and the current candidate's properties (may be null).
  virtual void calculate(Value_buffer* inputs, Property_set* properties, Variant& result) = 0;
  // Reverse geocoding runs start_session, calculate once per record found
  // and finish_session on a plugin that answers true here.
  virtual bool requires_session() { return false; }
  virtual void start_session(Value_buffer*) {}
  virtual void finish_session(Property_set*, Variant&) {}
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
