// Fuzzes the plugins that read address input as coordinates or text: the
// UTF-8 bytes, split at line feeds, are the inputs of LatLongPlugin (a
// longitude and a latitude text), of CreatePointMGRS under every completion
// option (up to four parsed parts), of CreatePoint, and of the text plugins
// Substring, Translate and Compare. Only the geocoding exception and the
// documented standard exceptions may leave them; a point must lie within its
// range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/string_utils.h"
#include "geocoding/expressions/candidate.h"
#include "geocoding/expressions/value_buffer.h"
#include "geocoding/plugins/lat_long_plugin.h"
#include "geocoding/plugins/mgrs_plugins.h"
#include "geocoding/plugins/plugin_registry.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/values/property_set.h"
#include "geometry/model/point.h"

namespace {

namespace gc = Kaldo_pelltide::Geocoding;

class Fuzz_coordinate_inputs : public gc::Value_buffer {
 public:
  explicit Fuzz_coordinate_inputs(std::vector<gc::Variant> values) : values_(std::move(values)) {}
  unsigned size() const override { return static_cast<unsigned>(values_.size()); }
  bool get_value(unsigned index, gc::Variant& value) override {
    if (index >= values_.size()) throw std::out_of_range(gc::field_index_out_of_range);
    value = values_[index];
    return true;
  }
  const gc::Variant& get_value_ex(unsigned) override { return gc::s_null; }

 private:
  std::vector<gc::Variant> values_;
};

template <class Call>
void fuzz_coordinate_guarded(Call call) {
  try {
    call();
  } catch (const gc::Geocode_exception&) {
  } catch (const std::out_of_range&) {
  }
}

void fuzz_coordinate_run(gc::Plugin_method& plugin, const std::vector<gc::Variant>& inputs, gc::Variant& result) {
  Fuzz_coordinate_inputs buffer(inputs);
  fuzz_coordinate_guarded([&] { plugin.calculate(&buffer, nullptr, result); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::wstring all;
  Kaldo_pelltide::Common::String_utils::string_to_wstring(std::string(reinterpret_cast<const char*>(data), size), all);
  std::vector<gc::Variant> parts;
  std::size_t start = 0;
  while (parts.size() < 5) {
    const std::size_t end = all.find(L'\n', start);
    parts.emplace_back(all.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  while (parts.size() < 3) parts.emplace_back(L"");

  gc::Variant result;
  gc::Plugin_lat_long lat_long;
  fuzz_coordinate_run(lat_long, {parts[0], gc::Variant(), parts[1]}, result);
  if (result.type == gc::Variant::Variant_type::candidate) {
    const std::shared_ptr<Kaldo_pelltide::Geometry::Geometry> g = result.candidate->get_geometry();
    const auto& point = static_cast<const Kaldo_pelltide::Geometry::Point&>(*g);
    // NaN passes the range test by design (a point with a NaN coordinate is
    // empty); anything else must lie within it.
    if (!point.is_empty()) {
      const auto xy = point.get_xy();
      if (std::fabs(xy.x) > 180.0 || std::fabs(xy.y) > 90.0) std::abort();
    }
  }

  for (int option : {1, 2, 3}) {
    gc::Property_set_impl settings;
    settings.set_property("GZDand100kmIDOption", gc::Variant(option));
    settings.set_property("GZDDefaultValue", parts[0]);
    settings.set_property("100kmIDDefaultValue", parts[1]);
    gc::Plugin_MGRS mgrs;
    mgrs.initialize(settings, nullptr, {});
    for (std::size_t n = 0; n <= parts.size() && n <= 4; ++n) {
      fuzz_coordinate_run(mgrs, std::vector<gc::Variant>(parts.begin(), parts.begin() + static_cast<long>(n)), result);
      if (result.type == gc::Variant::Variant_type::candidate && result.candidate->get_text().empty()) std::abort();
    }
  }

  for (const char* name : {"CreatePoint", "Substring", "Translate", "Compare", "Concatenate", "Select"}) {
    const std::shared_ptr<gc::Plugin_method> plugin = gc::create_plugin(name);
    gc::Property_set_impl settings;
    settings.set_property("Translate::From", parts[0]);
    settings.set_property("Translate::To", parts[1]);
    plugin->initialize(settings, nullptr, {});
    std::vector<gc::Variant> inputs = parts;
    if (std::string(name) == "CreatePoint") inputs.resize(4);
    if (std::string(name) == "Substring" || std::string(name) == "Compare") inputs.resize(3);
    fuzz_coordinate_run(*plugin, inputs, result);
    if (std::string(name) == "Translate") fuzz_coordinate_run(*plugin, {parts[2]}, result);
  }
  return 0;
}
