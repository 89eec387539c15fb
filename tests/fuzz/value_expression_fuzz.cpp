// Fuzzes value-expression records: the bytes are one record (constants,
// fields, nested methods, input, components, searches) read by a loaded
// configuration, then hosted on a record with properties and an input,
// evaluated as a variant and as text, cloned and evaluated again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "geocoding/definition/data_reader.h"
#include "geocoding/definition/orbisk_configuration.h"
#include "geocoding/expressions/database_record.h"
#include "geocoding/expressions/plugin_method.h"
#include "geocoding/plugins/plugin_registry.h"
#include "geocoding/expressions/value_buffer.h"
#include "geocoding/expressions/virtual_value.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/values/property_set.h"

namespace {

namespace gc = Kaldo_pelltide::Geocoding;

// Reads its inputs once each, in reverse, and answers the first. (Reading an
// input twice at every level would make nested methods exponential.)
class Fuzz_expression_plugin : public gc::Plugin_method {
 public:
  void initialize(gc::Property_set&, const std::vector<gc::Equivalency_table*>*,
                  const std::unordered_map<std::string, unsigned>&) override {}
  void calculate(gc::Value_buffer* inputs, gc::Property_set*, gc::Variant& result) override {
    for (unsigned i = inputs->size(); i-- > 0;) {
      inputs->get_value_ex(i);
      inputs->get_value(i, result);
    }
  }
};

class Fuzz_expression_record : public gc::Database_record {
 public:
  unsigned get_id() const override { return 7; }
  bool get_value(unsigned field_number, std::wstring& text) const override {
    if (field_number > 4) return false;
    text = L"value " + std::to_wstring(field_number);
    return true;
  }
  bool get_geometry(std::shared_ptr<Kaldo_pelltide::Geometry::Geometry>*) const override { return false; }
};

class Fuzz_expression_host : public gc::Virtual_record_base {};

// A fresh configuration per input: every method it reads registers a plugin.
std::unique_ptr<gc::Orbisk_configuration> fuzz_expression_configuration() {
  static const bool registered = [] {
    gc::register_plugin("NoOp", [] { return std::make_shared<Fuzz_expression_plugin>(); });
    return true;
  }();
  (void)registered;
  std::vector<unsigned char> bytes = {'O', 'L', 'B', 'S', 1, 0, 0, 0, 1, 0, 3, 19, 0, 0, 0, 0, 0, 0, 0, 1};
  bytes.resize(64, 0);
  return std::unique_ptr<gc::Orbisk_configuration>(new gc::Orbisk_configuration(bytes, nullptr));
}

void fuzz_expression_evaluate(gc::Virtual_value& value) {
  gc::Variant v;
  std::wstring text;
  try {
    value.get_value(v);
  } catch (const std::runtime_error&) {
  }
  try {
    value.get_value(text);
  } catch (const std::runtime_error&) {
  }
  value.get_value_ex();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::unique_ptr<gc::Orbisk_configuration> configuration = fuzz_expression_configuration();
  gc::Orbisk_configuration& c = *configuration;
  gc::Data_reader in(std::vector<unsigned char>(data, data + size));
  std::unique_ptr<gc::Virtual_value> value;
  try {
    value.reset(size && data[0] == 0xFF ? (in.read_uint8(), c.load_method(in)) : c.load_virtual_value(in));
  } catch (const gc::Geocode_exception&) {
    return 0;
  } catch (const std::runtime_error&) {
    return 0;
  }
  if (!value) return 0;
  Fuzz_expression_host host;
  gc::Property_set_impl properties;
  properties.set_property("City", gc::Variant(L"Springfield"));
  properties.set_property(".City", gc::Variant(3));
  host.set_data(std::make_shared<Fuzz_expression_record>(), &properties);
  const std::wstring input = L"12 Main St";
  host.do_set_input_value(input.c_str(), gc::Variant(L"extended"));
  value->set_host(&host);
  fuzz_expression_evaluate(*value);
  std::unique_ptr<gc::Virtual_value> copy(value->clone());
  copy->set_host(&host);
  host.do_set_reverse_geometry_value(nullptr);
  fuzz_expression_evaluate(*copy);
  return 0;
}
