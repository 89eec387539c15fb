/*
 * Tests the renderer that gives every graphic the same symbol: its JSON in both directions, its
 * behaviour after failed reads, and who owns the symbol. set_symbol and the getters share one
 * symbol object, so a later change to it shows in the renderer. Copies behave differently: clone
 * makes a symbol of its own, while assignment writes into the target's symbol if the kinds agree
 * and replaces it if they do not. Symbols are therefore compared by pointer where identity matters
 * and by width or JSON where only the content does.
 */
#include "map_renderer/renderers/simple_renderer.h"
#include "map_renderer/symbols/composite_symbol.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "map_renderer/symbols/symbol.h"
#include "tests/map_renderer/renderers/renderer_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Renderer_test::graphic;
using Renderer_test::line;
using Renderer_test::message_of;
using Renderer_test::width_of;

// Spelled exactly as the writer puts it out, so the same text serves as input and as part of the
// expected output.
const char* const k_simple_line = R"({"type":"kaldoSLS","style":"kaldoSLSDash","color":[1,2,3,4],"width":2.5})";

// The JSON of the default symbol of a new renderer, in its "symbol" member.
std::string default_symbol_member() {
  // The default is asked from the symbol factory at run time, so the expected text follows
  // whatever marker it makes. If it makes none, the member is left out altogether.
  const auto symbol = Symbol_2D::create(Symbol_type::simple_marker_symbol);
  return symbol ? ",\"symbol\":" + symbol->to_JSON() : "";
}

TEST(Simple_renderer, reads_and_writes_its_json) {
  struct Case {
    std::string json;
    std::string written;
  };
  // The writer has a fixed order whatever the input had: type, symbol, then label and description.
  // A null symbol in the input leaves the default one in place.
  const Case cases[] = {
      {R"({"type": "simple"})", "{\"type\":\"simple\"" + default_symbol_member() + "}"},
      {R"({"description": "d", "symbol": )" + std::string(k_simple_line) + R"(, "type": "simple", "label": "l"})",
       std::string(R"({"type":"simple","symbol":)") + k_simple_line + R"(,"label":"l","description":"d"})"},
      // Empty texts, nulls and unknown members are not written back.
      {R"({"type": "simple", "label": "", "description": null, "symbol": null, "extra": {"label": "x"},)"
       R"( "rotationType": "arithmetic", "rotationExpression": "[angle]"})",
       "{\"type\":\"simple\"" + default_symbol_member() +
           R"(,"rotationType":"arithmetic","rotationExpression":"[angle]"})"},
      // Texts of another kind are passed over whole.
      {R"({"type": "simple", "symbol": )" + std::string(k_simple_line) +
           R"(, "label": {"label": "x"}, "description": 5})",
       std::string(R"({"type":"simple","symbol":)") + k_simple_line + "}"},
  };
  for (const Case& c : cases) {
    const auto renderer = Simple_renderer::create();
    renderer->from_JSON(c.json);
    EXPECT_EQ(renderer->to_JSON(), c.written) << c.json;
    // Reading the output through the base class also proves that the written type member is enough
    // to find the right kind again.
    const auto again = Renderer::create(renderer->to_JSON());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->to_JSON(), c.written);
  }
}

TEST(Simple_renderer, fails_on_what_it_cannot_read) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Members are applied as they are read, with no rollback: the label ahead of the faulty member
  // is kept. The last message comes from the rotation expression's own parser, not from the JSON
  // reader.
  const Case cases[] = {
      {R"([1])", "Invalid JSON. Current token is not a start object"},
      {R"({"label": "kept", "symbol": {"type": "unknownSymbol"}})",
       "Invalid JSON. simpleRenderer failed to create symbol"},
      {R"({"label": "kept", "symbol": "kaldoSLS"})", "Invalid JSON. simpleRenderer failed to create symbol"},
      {R"({"label": "kept", "rotationExpression": "[a"})",
       "There is no closing bracket to match the opening bracket of the renderer rotation expression."},
  };
  for (const Case& c : cases) {
    const auto renderer = Simple_renderer::create();
    const auto symbol = line(3);
    renderer->set_symbol(symbol);
    EXPECT_EQ(message_of([&] { renderer->from_JSON(std::string(c.json)); }), c.message) << c.json;
    // The symbol is replaced only once a new one has been made, so a failed read leaves the same
    // object in place.
    EXPECT_EQ(renderer->symbol(), symbol);
    // The array input fails before any member is read, so there is no label to look for.
    if (c.json[0] == '{') {
      EXPECT_EQ(renderer->label(), "kept");
    }
  }
}

TEST(Simple_renderer, hands_out_its_one_symbol) {
  const auto renderer = Simple_renderer::create();
  const auto symbol = line(4);
  renderer->set_symbol(symbol);
  // Setting null is ignored, so the renderer keeps the symbol it had.
  renderer->set_symbol(nullptr);
  EXPECT_EQ(renderer->symbol(), symbol);
  EXPECT_EQ(renderer->get_symbol(graphic({})), symbol);
  // The choice does not depend on the graphic, so a null one is accepted.
  EXPECT_EQ(renderer->get_symbol(nullptr), symbol);
  EXPECT_EQ(renderer->query_symbol(graphic({{"a", Variant(1)}})), symbol);
  // Shared, not copied: a later change shows.
  symbol->set_width_points(6);
  EXPECT_EQ(width_of(renderer->get_symbol(nullptr)), 6);
  Renderer::Symbols symbols;
  // Both calls append to the same collection, which is why the one symbol is expected twice.
  renderer->get_symbols_(symbols);
  renderer->query_symbols_(symbols);
  EXPECT_EQ(symbols, (Renderer::Symbols{symbol, symbol}));
  // The renderer adds no margin of its own: the envelope is the one its symbol reports.
  const auto envelope = renderer->get_symbol_envelope();
  const auto expected = symbol->get_inflate_envelope();
  EXPECT_EQ(envelope.xmin, expected.xmin);
  EXPECT_EQ(envelope.xmax, expected.xmax);
  EXPECT_FALSE(envelope.is_empty());
}

TEST(Simple_renderer, copies_and_assigns_its_symbol) {
  const auto source = Simple_renderer::create();
  source->set_symbol(line(2));
  source->set_label("l");
  source->set_description("d");
  const auto copy = std::static_pointer_cast<Simple_renderer>(source->clone());
  // The clone holds a different symbol object with equal content, so changing one renderer's
  // symbol leaves the other alone.
  EXPECT_NE(copy->symbol(), source->symbol());
  EXPECT_EQ(copy->to_JSON(), source->to_JSON());

  // A symbol of the same kind is assigned in place, so whoever shares it
  // sees the change.
  const auto target = Simple_renderer::create();
  const auto held = line(9);
  target->set_symbol(held);
  *target = *source;
  EXPECT_EQ(target->symbol(), held);
  // The line made with width 9 now reads 2, although only the renderer was assigned to; anyone
  // else holding it sees the same.
  EXPECT_EQ(width_of(held), 2);
  EXPECT_EQ(target->to_JSON(), source->to_JSON());
  // A symbol of another kind is cloned; the held one is left alone.
  const auto composite = Composite_symbol::create();
  source->set_symbol(composite);
  *target = *source;
  ASSERT_TRUE(target->symbol());
  EXPECT_EQ(target->symbol()->type(), Symbol_type::composite_symbol);
  EXPECT_NE(target->symbol(), composite);
  // Still 2 from the first assignment: the change of kind gave the target a new symbol and did not
  // touch this one.
  EXPECT_EQ(width_of(held), 2);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
