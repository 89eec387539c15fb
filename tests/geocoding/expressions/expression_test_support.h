// Test doubles of the expressions floor: a record of texts and a geometry,
// and plugins that sum or echo their inputs and count their calls.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geocoding/expressions/database_record.h"
#include "geocoding/expressions/plugin_method.h"
#include "geocoding/expressions/value_buffer.h"
#include "geocoding/values/property_set.h"
#include "geocoding/values/variant.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace Expression_test {

// Fields by number (absent numbers have no value); counts geometry reads.
class Test_record : public Database_record {
 public:
  Test_record(unsigned id, std::vector<std::pair<unsigned, std::wstring>> fields,
              std::shared_ptr<Geometry::Geometry> geometry = nullptr)
      : id_(id), fields_(std::move(fields)), geometry_(std::move(geometry)) {}
  unsigned get_id() const override { return id_; }
  bool get_value(unsigned field_number, std::wstring& text) const override {
    for (const auto& f : fields_)
      if (f.first == field_number) {
        text = f.second;
        return true;
      }
    return false;
  }
  bool get_geometry(std::shared_ptr<Geometry::Geometry>* geometry) const override {
    ++geometry_reads;
    if (!geometry_) return false;
    *geometry = geometry_;
    return true;
  }
  mutable int geometry_reads = 0;

 private:
  unsigned id_;
  std::vector<std::pair<unsigned, std::wstring>> fields_;
  std::shared_ptr<Geometry::Geometry> geometry_;
};

// Echoes input `echo_index` (read through the buffer), or writes `result`
// when echo_index is negative; records the properties it was given.
class Test_plugin : public Plugin_method {
 public:
  void initialize(Property_set& settings, const std::vector<Equivalency_table*>*,
                  const std::unordered_map<std::string, unsigned>& field_indexes) override {
    ++initialize_calls;
    std::vector<std::string> keys;
    settings.get_property_keys(keys);
    last_settings.clear();
    for (const auto& k : keys) {
      Variant v;
      settings.get_property(k, v);
      last_settings[k] = v;
    }
    last_field_indexes = field_indexes;
  }
  void calculate(Value_buffer* inputs, Property_set* properties, Variant& out) override {
    ++calculate_calls;
    last_properties = properties;
    if (echo_index >= 0) {
      inputs->get_value(static_cast<unsigned>(echo_index), out);
    } else {
      out = result;
    }
  }
  int echo_index = 0;
  Variant result;
  int initialize_calls = 0;
  int calculate_calls = 0;
  Property_set* last_properties = nullptr;
  std::unordered_map<std::string, Variant> last_settings;
  std::unordered_map<std::string, unsigned> last_field_indexes;
};

}  // namespace Expression_test
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
