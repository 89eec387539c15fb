// Fuzzes the graphic attribute JSON reader and writer: any text read without
// types and with types gives an attribute map or one of the reader's
// exceptions (the parser's JSON errors, std::runtime_error "invalid uuid
// string"). Every value read converts to numbers and text without fault;
// what is read is written, the text reads again with the same types and
// writes the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/json_exception.h"
#include "map_renderer/graphic_model/graphic_2d.h"

namespace {

using namespace Kaldo_pelltide;
using Map_renderer::Attribute_type;
using Map_renderer::Graphic;
using Map_renderer::Graphic_2D;
using Map_renderer::Variant;

// "a" .. "o" take the type codes 0 .. 14, "p" a code outside the table.
const Graphic::Attribute_types& all_types() {
  static const Graphic::Attribute_types types = [] {
    Graphic::Attribute_types t;
    for (int code = 0; code <= 14; ++code) t[std::string(1, char('a' + code))] = Attribute_type(code);
    t["p"] = Attribute_type(99);
    return t;
  }();
  return types;
}

void graphic_attributes_json_convert(const Variant& value) {
  value.value_as_string();
  try {
    value.value_as_bool();
    value.value_as_number<int>();
    value.value_as_number<unsigned int>();
    value.value_as_number<long long>();
    value.value_as_number<unsigned long long>();
    value.value_as_number<double>();
  } catch (const std::runtime_error& e) {
    // Only text that starts with no number fails, and it carries the text
    // (what() ends at the text's first zero byte).
    if (value.value_type() != Map_renderer::type_string ||
        std::strcmp(value.value_as_const_string_ref().c_str(), e.what()) != 0)
      std::abort();
  }
}

void graphic_attributes_json_round_trip(const std::string& text, const Graphic::Attribute_types& types) {
  Graphic::Attributes attributes;
  try {
    attributes = Graphic::attributes_from_JSON(text, types);
  } catch (const std::shared_ptr<Common::JSON_exception>&) {
    return;
  } catch (const std::runtime_error& e) {
    if (std::strcmp(e.what(), "invalid uuid string") != 0) std::abort();
    return;
  }
  for (const auto& attribute : attributes) graphic_attributes_json_convert(attribute.second);
  auto graphic = Graphic_2D::create();
  graphic->set_attributes(attributes);
  const std::string first = graphic->to_JSON();
  // The writer's text reads without failing and settles after one trip.
  graphic->from_JSON(first, types);
  const std::string second = graphic->to_JSON();
  graphic->from_JSON(second, types);
  if (graphic->to_JSON() != second) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  graphic_attributes_json_round_trip(text, {});
  graphic_attributes_json_round_trip(text, all_types());
  return 0;
}
