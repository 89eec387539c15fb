// The symbol factory over symbol JSON against RapidJSON's DOM parse of the
// same text: one array of 10,000 simple symbols, lines and markers (with
// their outlines) in turn, of varied styles, colours and sizes. The engine makes every symbol of the array through the
// factory, as a caller reads them one by one from its parser; RapidJSON only builds its tree of values.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/peers/rapidjson_dom_peer.h"
#include "common/json_parser.h"
#include "map_renderer/symbols/symbol.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
using Kaldo_pelltide::Common::JSON_parser;
using Kaldo_pelltide::Map_renderer::Symbol;
using Kaldo_pelltide::Map_renderer::Symbol_2D;

std::string color(int i) {
  return "[" + std::to_string(i % 256) + "," + std::to_string(i * 7 % 256) + "," + std::to_string(i * 13 % 256) + "," +
         std::to_string(255 - i % 100) + "]";
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", value);
  return text;
}

const char* const k_line_styles[] = {"kaldoSLSSolid",   "kaldoSLSDash",       "kaldoSLSDot",
                                     "kaldoSLSDashDot", "kaldoSLSDashDotDot", "kaldoSLSNull"};

std::string line_symbol(int i) {
  return std::string("{\"type\":\"kaldoSLS\",\"style\":\"") + k_line_styles[i % 6] + "\",\"color\":" + color(i) +
         ",\"width\":" + number(0.5 + (i % 40) * 0.25) + "}";
}

const char* const k_marker_styles[] = {"kaldoSMSCircle", "kaldoSMSCross", "kaldoSMSDiamond",
                                       "kaldoSMSSquare", "kaldoSMSX",     "kaldoSMSTriangle"};

std::string marker_symbol(int i) {
  return std::string("{\"type\":\"kaldoSMS\",\"style\":\"") + k_marker_styles[i % 6] + "\",\"color\":" + color(i) +
         ",\"size\":" + number(4 + i % 20) + ",\"angle\":" + number(i % 360) + ",\"xoffset\":" + number(i % 3) +
         ",\"yoffset\":" + number(-(i % 4)) + ",\"outline\":" + line_symbol(i + 1) + "}";
}

// The kinds in turn; a kind whose class lands joins the list.
std::string (*const k_makers[])(int) = {&line_symbol, &marker_symbol};

std::string document(int count) {
  std::string text = "[";
  for (int i = 0; i < count; ++i) {
    if (i) text += ",";
    text += k_makers[i % (sizeof k_makers / sizeof k_makers[0])](i);
  }
  return text + "]";
}

// Every symbol of the array through the factory; the parser reads the
// caller's shared text without a copy, as RapidJSON does.
std::size_t read_all(const std::shared_ptr<const std::string>& text) {
  JSON_parser parser(text);
  std::size_t count = 0;
  parser.next_token();  // the array
  while (parser.next_token() == JSON_parser::start_object) {
    const std::shared_ptr<Symbol> symbol = Symbol_2D::create(parser);
    if (!symbol) std::abort();
    ++count;
  }
  return count;
}

void BM_symbol_json_10000_simple_symbols(benchmark::State& state) {
  const auto shared_text = std::make_shared<const std::string>(document(10000));
  const std::string& text = *shared_text;
  if (read_all(shared_text) != 10000) std::abort();
  Bench::side_by_side_with_rapidjson_dom(state, text, 10000, [&] { return read_all(shared_text); });
}
BENCHMARK(BM_symbol_json_10000_simple_symbols)->Unit(benchmark::kMillisecond);

}  // namespace
