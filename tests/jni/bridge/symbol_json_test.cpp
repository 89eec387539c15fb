// Symbol JSON with the composite form, below the natives: which texts make a
// composite and which the symbol tree's factory reads, and one reader used
// for many texts (as a bulk call does) reading each as a fresh one would,
// failures in between included.
#include "jni/bridge/symbol_json.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/exception.h"
#include "common/json_exception.h"
#include "map_renderer/symbols/symbol.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {
namespace {

const std::string red_fill = R"({"type":"kaldoSFS","style":"kaldoSFSSolid","color":[255,0,0,255]})";

// What a read gives: the symbol's JSON, "null", or which failure.
template <class Read>
std::string outcome_(Read&& read) {
  try {
    const auto symbol = read();
    return symbol ? symbol_to_json(symbol) : "null";
  } catch (const std::shared_ptr<Common::JSON_exception>&) {
    return "JSON error";
  } catch (const std::shared_ptr<Common::Exception>&) {
    return "symbol error";
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
}

std::string factory_json_(const std::string& text) { return Map_renderer::Symbol_2D::create(text)->to_JSON(); }

TEST(Symbol_json, composites_and_the_factorys_symbols) {
  std::string deep;
  for (int i = 0; i <= max_composite_symbol_depth + 1; ++i) deep += R"({"type":"kaldoCS","symbols":[)";
  for (int i = 0; i <= max_composite_symbol_depth + 1; ++i) deep += "]}";
  struct Case {
    std::string text, read;
  };
  const Case cases[] = {
      {red_fill, factory_json_(red_fill)},
      {R"({"type":"kaldoCS","symbols":[)" + red_fill + R"(,{"type":"kaldoCS","symbols":[]}]})",
       R"({"type":"kaldoCS","symbols":[)" + factory_json_(red_fill) + R"(,{"type":"kaldoCS","symbols":[]}]})"},
      // The type word spelt with an escape.
      {R"({"type":"\u006baldoCS","symbols":[)" + red_fill + "]}",
       R"({"type":"kaldoCS","symbols":[)" + factory_json_(red_fill) + "]}"},
      // The first "type" decides, null or not; the factory passes over nulls.
      {R"({"type":null,"type":"kaldoCS","symbols":[]})", "null"},
      {R"({"type":null,"type":"kaldoSFS","style":"kaldoSFSSolid"})",
       factory_json_(R"({"type":null,"type":"kaldoSFS","style":"kaldoSFSSolid"})")},
      {R"({"type":"kaldoSFS","type":"kaldoCS"})", factory_json_(R"({"type":"kaldoSFS","type":"kaldoCS"})")},
      // A nested object's type neither decides nor ends the search.
      {R"({"extra":{"type":"kaldoCS"},"type":"kaldoCS","symbols":[]})", R"({"type":"kaldoCS","symbols":[]})"},
      // The symbol class's failure passes through.
      {R"({"type":"kaldoSFS","outline":{"type":"kaldoCS"}})", "symbol error"},
      {R"({"type":"unknown"})", "null"},
      {"{}", "null"},
      {"[" + red_fill + "]", "null"},
      {"", "null"},
      // A composite fails at a fault after its type word, saying where.
      {R"({"type":"kaldoCS","symbols":[)" + red_fill + R"(],"x":[})",
       "The symbol is not valid JSON: invalid character : } : 101"},
      {"42", "The symbol must be a JSON object with \"type\", not a number."},
      {deep, "Composite symbols nest too deeply."},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome_([&] { return symbol_from_json(c.text); }), c.read) << c.text;

  // One reader through the texts twice, taking them and viewing them in
  // turn (its buffers reused by longer and shorter texts): each read as by
  // a fresh reader.
  Symbol_json_reader reader;
  for (int pass = 0; pass < 2; ++pass)
    for (const Case& c : cases) {
      EXPECT_EQ(outcome_([&] { return reader(c.text); }), c.read) << c.text;
      EXPECT_EQ(outcome_([&] { return reader(std::string_view(c.text)); }), c.read) << c.text;
    }
}

}  // namespace
}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
