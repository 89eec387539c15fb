// The directions language resources reader against RapidJSON's DOM parse of
// the same text: a language of 2,000 strings (templates of 30 to 90
// characters with constants, references and functions) and 20 lookups of 8
// values, about 190 KB. The engine reads the whole document into its
// language (every string id and template copied out); RapidJSON only builds
// its tree of values. Likewise the style document reader against RapidJSON
// on each built-in style document (30 to 39 KB): the engine reads the style
// model with every enumeration converted. Goal: at most twice RapidJSON.
#include <rapidjson/document.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "bench/peers/side_by_side.h"
#include "routing/directions/language/built_in_style_documents.h"
#include "routing/directions/language/json_directions_parser.h"
#include "routing/directions/language/json_resources_parser.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
using Kaldo_pelltide::Ruvalo::JSON_resources_parser;

// A template in the template language: a constant, a reference, a function
// with an argument and an attribute, in a few shapes.
std::string language_template(int i) {
  switch (i % 4) {
    case 0:
      return "{Turn left onto } @@DirectionStreet {, then continue for } #Distance(" + std::to_string(i % 3) + ")";
    case 1:
      return "#LocalRoadAction {onto the road number " + std::to_string(i) + "} @CrossNames";
    case 2:
      return "{At the roundabout, take the exit onto } NAME { toward } #Sign";
    default:
      return "#FirstTurn(#FirstActionBearing) { and immediately } #SecondTurn(#SecondActionBearing)";
  }
}

std::string language_document(int strings, int lookups) {
  std::string text =
      "{\"directions\":{\"settings\":{\"style\":[{\"id\":\"ZA Duruzed\",\"language\":{\"id\":\"en\","
      "\"description\":\"English\",\"strings\":[";
  for (int i = 0; i < strings; ++i) {
    if (i) text += ",";
    text += "{\"id\":\"String" + std::to_string(i) + "\",\"rule\":\"" + language_template(i) + "\"}";
  }
  text += "],\"lookupMapping\":[";
  for (int i = 0; i < lookups; ++i) {
    if (i) text += ",";
    text += "{\"id\":\"Lookup" + std::to_string(i) + "\",\"value\":[";
    for (int k = 0; k < 8; ++k) {
      if (k) text += ",";
      text += "{\"key\":\"Key" + std::to_string(k) + "\",\"value\":\"{value " + std::to_string(k) + "}\"";
      if (k == 0) text += ",\"defaultValue\":\"{}\"";
      text += "}";
    }
    text += "]}";
  }
  return text + "]}}]}}}";
}

void BM_directions_language_2000_strings(benchmark::State& state) {
  const std::string text = language_document(2000, 20);
  const auto read = [&] {
    const auto language = JSON_resources_parser().parse_resources(text);
    if (!language || language->strings.size() != 2000 || language->lookups.size() != 20) std::abort();
    return language->strings.size();
  };
  read();
  rapidjson::Document check;
  check.Parse(text.c_str(), text.size());
  if (check.HasParseError()) std::abort();
  std::size_t total = 0;
  Bench::side_by_side(
      state, [&] { total += read(); },
      [&] {
        rapidjson::Document dom;
        dom.Parse(text.c_str(), text.size());
        total += dom.MemberCount();
      });
  state.counters["bytes"] = double(text.size());
  benchmark::DoNotOptimize(total);
}

// state.range(0): the built-in document, 0 "ZA Duruzed", 1 "DE Revidavozo",
// 2 "ZE Videdi".
void BM_directions_built_in_style(benchmark::State& state) {
  std::string_view (*const documents[])() = {&Kaldo_pelltide::Ruvalo::desktop_style_document,
                                             &Kaldo_pelltide::Ruvalo::navigation_style_document,
                                             &Kaldo_pelltide::Ruvalo::campus_style_document};
  const std::string text(documents[state.range(0)]());
  const auto read = [&] {
    const auto styles = Kaldo_pelltide::Ruvalo::JSON_directions_parser().parse_directions(text);
    if (styles.size() != 1 || styles[0]->evaluators.empty()) std::abort();
    return styles[0]->evaluators.size();
  };
  read();
  std::size_t total = 0;
  Bench::side_by_side(
      state, [&] { total += read(); },
      [&] {
        rapidjson::Document dom;
        dom.Parse(text.c_str(), text.size());
        if (dom.HasParseError()) std::abort();
        total += dom.MemberCount();
      });
  state.counters["bytes"] = double(text.size());
  benchmark::DoNotOptimize(total);
}

}  // namespace

BENCHMARK(BM_directions_language_2000_strings)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_directions_built_in_style)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
