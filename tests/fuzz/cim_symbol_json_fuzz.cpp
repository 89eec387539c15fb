// Fuzzes the CIM symbol JSON reader and writer: any text read as a symbol and
// as a text placement gives a model, an empty result or one of the reader's
// exceptions (std::invalid_argument, the parser's JSON errors). The model read
// must be no larger than the text allows (every object costs a few bytes of
// text), and the data-URI images of its picture markers decode within the
// image cap. Whatever reads is written, and the writer's text must read again
// without failing. The pair changes some values on a trip (members it leaves
// out read back as their initial values), and settles after the second: the
// symbols read from the second and the third text are equal, as their texts
// show.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "cim_rasterizer/json/json_cim_exporter.h"
#include "cim_rasterizer/json/json_cim_importer.h"
#include "cim_rasterizer/model/character_marker.h"
#include "cim_rasterizer/model/fill_layer.h"
#include "cim_rasterizer/model/group_layer.h"
#include "cim_rasterizer/model/hatch_pattern.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/marker_pattern.h"
#include "cim_rasterizer/model/picture_marker.h"
#include "cim_rasterizer/model/stroke.h"
#include "cim_rasterizer/model/stroke_layer.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/model/text_layer.h"
#include "cim_rasterizer/model/vector_marker.h"
#include "common/json_exception.h"
#include "hal/image/image_argb_32.h"
#include "platform/raster/image_limits.h"

namespace {

using namespace Kaldo_pelltide::Cim_rasterizer;

// Counts the objects of the model; aborts past the nesting bound.
class Model_walk {
 public:
  std::size_t objects = 0;

  void symbol(const Symbol& s, int depth) {
    if (depth > JSON_CIM_importer::k_max_nesting_depth) std::abort();
    objects += 1 + s.get_effect_count();
    for (unsigned i = 0; i < s.get_layer_count(); ++i) layer(*s.get_layer(i), depth + 1);
  }

 private:
  void layer(const Symbol_layer& l, int depth) {
    objects += 1 + l.get_effect_count();
    if (auto* fill = dynamic_cast<const Fill_layer*>(&l)) pattern(fill->get_pattern().get(), depth);
    if (auto* stroke = dynamic_cast<const Stroke_layer*>(&l)) pattern(stroke->get_stroke()->get_pattern().get(), depth);
    if (auto* markers = dynamic_cast<const Marker_layer*>(&l)) marker(markers->get_marker().get(), depth);
    if (auto* text = dynamic_cast<const Text_layer*>(&l)) optional_symbol(text->get_fill_symbol().get(), depth);
    if (auto* group = dynamic_cast<const Group_layer*>(&l)) {
      if (depth > JSON_CIM_importer::k_max_nesting_depth) std::abort();
      for (unsigned i = 0; i < group->get_layer_count(); ++i) layer(*group->get_layer(i), depth + 1);
    }
  }
  void pattern(const Pattern* p, int depth) {
    if (p == nullptr) return;
    ++objects;
    if (auto* hatch = dynamic_cast<const Hatch_pattern*>(p)) optional_symbol(hatch->get_line_symbol().get(), depth);
    if (auto* markers = dynamic_cast<const Marker_pattern*>(p)) optional_symbol(markers->get_symbol().get(), depth);
  }
  void marker(const Marker* m, int depth) {
    if (m == nullptr) return;
    ++objects;
    if (auto* character = dynamic_cast<const Character_marker*>(m)) optional_symbol(character->get_symbol().get(), depth);
    if (auto* vector = dynamic_cast<const Vector_marker*>(m)) {
      for (unsigned i = 0; i < vector->get_graphic_count(); ++i) {
        ++objects;
        optional_symbol(vector->get_graphic_symbol(i).get(), depth);
      }
    }
    if (auto* picture = dynamic_cast<const Picture_marker*>(m)) {
      objects += picture->get_color_substitutions().size();
      const std::shared_ptr<Kaldo_pelltide::HAL::Image_ARGB_32>& image = picture->get_image_data();
      if (image && image->has_data() &&
          !Kaldo_pelltide::Platform::image_size_allowed(image->width(), image->height()))
        std::abort();
    }
  }
  void optional_symbol(const Symbol* s, int depth) {
    if (s != nullptr) symbol(*s, depth + 1);
  }
};

// The symbol's text; the symbol the text reads as, which must exist (no
// exception reaches the fuzzer: it would stop it).
std::string write(const std::shared_ptr<Symbol>& symbol) {
  std::string text;
  export_symbol_to_JSON(symbol, text);
  return text;
}

std::shared_ptr<Symbol> read_written(const std::string& text) {
  std::shared_ptr<Symbol> symbol = import_symbol_from_JSON(text);
  if (!symbol) std::abort();
  return symbol;
}

void cim_symbol_json_round_trip(const std::shared_ptr<Symbol>& symbol) {
  const std::string first = write(symbol);
  if (first.empty()) return;  // a symbol of no kind
  const std::string second = write(read_written(first));
  if (second.empty()) std::abort();
  if (write(read_written(second)) != second) std::abort();
}

void cim_symbol_json_round_trip(const std::shared_ptr<Text_placement>& placement) {
  std::string first;
  if (!export_text_placement_to_JSON(placement, first)) return;
  std::string second;
  // Tokens and 15-digit numbers read back as they were written.
  if (!export_text_placement_to_JSON(import_text_placement_from_JSON(first), second) || second != first)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::shared_ptr<Symbol> symbol;
  try {
    symbol = import_symbol_from_JSON(text);
  } catch (const std::invalid_argument&) {
  } catch (const std::shared_ptr<Kaldo_pelltide::Common::JSON_exception>&) {
  }
  if (symbol) {
    Model_walk walk;
    walk.symbol(*symbol, 1);
    // The smallest object, {"type":"CIMFill"}, takes 17 bytes.
    if (walk.objects * 8 > size) std::abort();
    cim_symbol_json_round_trip(symbol);
  }
  // The text form of the text placement catches every failure itself.
  cim_symbol_json_round_trip(import_text_placement_from_JSON(text));
  return 0;
}
