// Fuzzes the renderer factory over renderer JSON: any text gives a renderer,
// no renderer, one of the readers' "Invalid JSON." exceptions, a rotation
// expression's failure or the parser's JSON errors. A renderer read answers
// for a graphic, copies itself and writes JSON that reads again and settles
// after the second trip. Nesting depth is bounded by the parser.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/exception.h"
#include "common/json_exception.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/renderers/renderer.h"

namespace {

using Kaldo_pelltide::Map_renderer::Renderer;

bool expected_message_(const char* message) {
  return std::strncmp(message, "Invalid JSON.", 13) == 0 ||
         std::strcmp(message,
                     "There is no closing bracket to match the opening bracket of the renderer rotation "
                     "expression.") == 0 ||
         std::strcmp(message, "the renderer rotation expression is missing a closing bracket.") == 0;
}

std::shared_ptr<Renderer> renderer_json_read(const std::string& text) {
  try {
    return Renderer::create(text);
  } catch (const std::shared_ptr<Kaldo_pelltide::Common::Exception>& e) {
    if (!expected_message_(e->what())) std::abort();
  } catch (const std::shared_ptr<Kaldo_pelltide::Common::JSON_exception>&) {
  }
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::shared_ptr<Renderer> renderer = renderer_json_read(text);
  if (!renderer) return 0;

  auto graphic = Kaldo_pelltide::Map_renderer::Graphic_2D::create();
  std::vector<std::string> fields;
  renderer->query_required_fields(fields);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Texts, integers and doubles in turn; texts that are numbers only.
    if (i % 3 == 0) graphic->set_attribute(fields[i], std::string("7"));
    if (i % 3 == 1) graphic->set_attribute(fields[i], 7);
    if (i % 3 == 2) graphic->set_attribute(fields[i], 7.25);
  }
  renderer->get_symbol(graphic);
  renderer->evaluate_rotation_expression(graphic);
  renderer->get_symbol_envelope();

  const std::string first = renderer->to_JSON();
  // A renderer that writes nothing has no round trip: a dictionary renderer
  // (registered where the military library is linked) without its dictionary.
  if (first.empty()) return 0;
  const std::shared_ptr<Renderer> again = Renderer::create(first);
  if (!again) std::abort();
  const std::string second = again->to_JSON();
  const std::shared_ptr<Renderer> third = Renderer::create(second);
  if (!third || third->to_JSON() != second) std::abort();
  if (renderer->clone()->to_JSON() != first) std::abort();
  return 0;
}
