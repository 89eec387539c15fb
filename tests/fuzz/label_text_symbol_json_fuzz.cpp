// Fuzzes the label text symbol as a label class reads it from "labelingInfo"
// JSON (the root object and every object of a root array). Whatever the
// symbol value is, the class must read the members around it exactly as it
// does with a symbol that skips the value whole; malformed symbol JSON gives
// the symbol readers' "Invalid JSON." exceptions, their CIM errors or the
// parser's. A kept text symbol answers its size and font.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/exception.h"
#include "common/json_exception.h"
#include "common/json_parser.h"
#include "labeling/classes/label_class.h"
#include "map_renderer/graphics/label_text_symbol.h"
#include "map_renderer/symbols/text_symbol.h"

namespace {

using namespace Kaldo_pelltide;

class Skipping_symbol : public Labeling::Label_symbol_interface {
 public:
  void init_from_JSON(Common::JSON_parser& parser) override { parser.skip_children(); }
  Geometry::Envelope_2D measure_text(const std::string&) const override { return Geometry::Envelope_2D(0, 0, 0, 0); }
  float get_text_size() const override { return 0; }
  const std::string& get_font_name() const override { return font_; }

 private:
  std::string font_;
};

std::shared_ptr<Labeling::Label_class> read_with_text_symbol(const std::string& json,
                                                             const std::shared_ptr<Map_renderer::Label_text_symbol>& symbol,
                                                             bool& failed) {
  failed = true;
  try {
    auto label_class = Labeling::Label_class::create(json, symbol);
    failed = false;
    return label_class;
  } catch (const std::shared_ptr<Common::Exception>& e) {
    if (std::strncmp(e->what(), "Invalid JSON.", 13) != 0) std::abort();
  } catch (const std::shared_ptr<Common::JSON_exception>&) {
  } catch (const std::invalid_argument&) {
    // The CIM symbol reader's own failures.
  }
  return nullptr;
}

void label_text_symbol_json_read_entry(const std::string& json) {
  std::shared_ptr<Labeling::Label_class> skipped;
  try {
    skipped = Labeling::Label_class::create(json, std::make_shared<Skipping_symbol>());
  } catch (const std::shared_ptr<Common::JSON_exception>&) {
    return;
  }
  const auto symbol = std::make_shared<Map_renderer::Label_text_symbol>();
  bool failed = false;
  const auto read = read_with_text_symbol(json, symbol, failed);
  if (failed) return;
  if (!read != !skipped) std::abort();
  if (!read) return;
  const auto& a = static_cast<const Labeling::Label_class_&>(*read);
  const auto& b = static_cast<const Labeling::Label_class_&>(*skipped);
  const auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
  if (a.get_where_clause() != b.get_where_clause() || a.placement_position() != b.placement_position() ||
      a.use_coded_values() != b.use_coded_values() || !same(a.get_largest_scale(), b.get_largest_scale()) ||
      !same(a.get_smallest_scale(), b.get_smallest_scale()) ||
      a.get_label_expression().attributes_used() != b.get_label_expression().attributes_used()) {
    std::abort();
  }
  if (const auto& text_symbol = symbol->get_text_symbol()) {
    if (symbol->get_text_size() != text_symbol->font_info().size) std::abort();
    if (&symbol->get_font_name() != &text_symbol->font_info().family) std::abort();
  } else if (symbol->get_text_size() != 0 || !symbol->get_font_name().empty()) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  label_text_symbol_json_read_entry(text);
  try {
    Common::JSON_parser parser(text);
    if (parser.next_token() != Common::JSON_parser::start_array) return 0;
    for (auto token = parser.next_token(); token != Common::JSON_parser::end_array; token = parser.next_token()) {
      if (token == Common::JSON_parser::start_object) {
        label_text_symbol_json_read_entry(parser.children_as_string());
      } else {
        parser.skip_children();
      }
    }
  } catch (const std::shared_ptr<Common::JSON_exception>&) {
  }
  return 0;
}
