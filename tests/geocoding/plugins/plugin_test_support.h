// Test support: a value buffer over fixed variants that counts how often each
// input is evaluated and can carry extended values (alias flags).
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "geocoding/expressions/plugin_method.h"
#include "geocoding/expressions/value_buffer.h"
#include "geocoding/plugins/plugin_registry.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/values/property_set.h"
#include "geocoding/values/variant.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace Plugin_test {

class Test_inputs : public Value_buffer {
 public:
  Test_inputs() = default;
  explicit Test_inputs(std::vector<Variant> values) : values_(std::move(values)), reads(values_.size(), 0) {}

  unsigned size() const override { return static_cast<unsigned>(values_.size()); }
  bool get_value(unsigned index, Variant& value) override {
    value = Variant();
    if (index >= values_.size()) throw std::out_of_range(field_index_out_of_range);
    ++reads[index];
    value = values_[index];
    return true;
  }
  const Variant& get_value_ex(unsigned index) override {
    if (index >= values_.size()) throw std::out_of_range(field_index_out_of_range);
    return index < extended.size() ? extended[index] : s_null;
  }

  std::vector<Variant> extended;
  std::vector<Variant> values_;
  std::vector<int> reads;
};

inline Variant text(const wchar_t* t) { return Variant(t); }

// The result of the plugin `name`, initialized with `settings`, on `inputs`;
// the result starts as a stale text so that a reset shows.
inline Variant run_plugin(const std::string& name, std::vector<Variant> inputs,
                          Property_set_impl settings = Property_set_impl()) {
  std::shared_ptr<Plugin_method> plugin = create_plugin(name);
  plugin->initialize(settings, nullptr, {});
  Test_inputs buffer(std::move(inputs));
  Variant result(L"stale");
  plugin->calculate(&buffer, nullptr, result);
  return result;
}

// The message of the standard exception `call` throws; empty when none.
template <class Call>
std::string runtime_error_message(Call call) {
  try {
    call();
  } catch (const Geocode_exception&) {
    return std::string();
  } catch (const std::exception& e) {
    return e.what();
  }
  return std::string();
}

}  // namespace Plugin_test
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
