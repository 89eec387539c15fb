// Fuzzes the label-class JSON reader over "labelingInfo" arrays: every object
// of the array, and a root object itself, gives a label class, no class, or
// the JSON parser's exception. A class's text expression then evaluates
// against an empty feature to a text or Variant's std::runtime_error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/json_exception.h"
#include "common/json_parser.h"
#include "labeling/classes/label_class.h"

namespace {

using namespace Kaldo_pelltide;

// Reads the symbol value whole, as the label text symbol does.
class Fuzz_symbol : public Labeling::Label_symbol_interface {
 public:
  void init_from_JSON(Common::JSON_parser& parser) override { parser.skip_children(); }
  Geometry::Envelope_2D measure_text(const std::string&) const override { return Geometry::Envelope_2D(0, 0, 1, 1); }
  float get_text_size() const override { return 10; }
  const std::string& get_font_name() const override { return font_; }

 private:
  std::string font_;
};

void label_class_json_read_entry(const std::string& json) {
  try {
    const auto label_class = Labeling::Label_class::create(json, std::make_shared<Fuzz_symbol>());
    if (!label_class) return;
    if (label_class->get_label_expression().empty() || !label_class->get_label_symbol()) std::abort();
    try {
      static_cast<const Labeling::Label_class_&>(*label_class).evaluate_text_expression({});
    } catch (const std::runtime_error&) {
    }
  } catch (const std::shared_ptr<Common::JSON_exception>&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  label_class_json_read_entry(text);
  try {
    Common::JSON_parser parser(text);
    if (parser.next_token() != Common::JSON_parser::start_array) return 0;
    for (auto token = parser.next_token(); token != Common::JSON_parser::end_array; token = parser.next_token()) {
      if (token == Common::JSON_parser::start_object) {
        label_class_json_read_entry(parser.children_as_string());
      } else {
        parser.skip_children();
      }
    }
  } catch (const std::shared_ptr<Common::JSON_exception>&) {
  }
  return 0;
}
