// Label texts from a label expression against a hand-written function of the
// same feature attributes: 10^6 evaluations of
//   [NAME] CONCAT " " CONCAT ROUND([POP] / 1000, 1)
// over 1,000 features (a name and an integer population each). Both sides
// look the two attributes up in the same map and give the same text; the
// hand-written side concatenates the name, a space and the population in
// thousands with one decimal.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "labeling/expressions/label_expression.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
using Kaldo_pelltide::Labeling::Attribute_map;
using Kaldo_pelltide::Labeling::Label_expression_;
using Kaldo_pelltide::Map_renderer::Variant;

const char* const k_expression = "[NAME] CONCAT \" \" CONCAT ROUND([POP] / 1000, 1)";
constexpr int k_features = 1000;
constexpr std::int64_t k_evaluations = 1000000;

const std::vector<Attribute_map>& features() {
  static const std::vector<Attribute_map> all = [] {
    static const char* const names[] = {"Springfield", "Lake Saint Louis", "Oak Ridge", "North Fork Junction",
                                        "Ashby", "Port Maren"};
    std::vector<Attribute_map> made;
    for (int i = 0; i < k_features; ++i) {
      made.push_back({{"NAME", Variant(std::string(names[i % 6]) + " " + std::to_string(i))},
                      {"POP", Variant(int(i * 7919 % 2000000))},
                      {"STATE", Variant("XX")}});
    }
    return made;
  }();
  return all;
}

std::string hand_written(const Attribute_map& attributes) {
  const auto name = attributes.find("NAME");
  const auto population = attributes.find("POP");
  char thousands[64];
  std::snprintf(thousands, sizeof thousands, "%.1f", population->second.value_as_number<int>() / 1000.0);
  std::string text = name->second.value_as_string();
  text += ' ';
  text += thousands;
  return text;
}

void BM_label_expression(benchmark::State& state) {
  const Label_expression_ expression(k_expression);
  const auto& all = features();
  for (int i = 0; i < k_features; ++i) {
    if (expression.eval(all[i]).value_as_string() != hand_written(all[i])) std::abort();
  }
  int engine_next = 0, peer_next = 0;
  Bench::side_by_side(
      state,
      [&] {
        Variant text = expression.eval(all[engine_next]);
        benchmark::DoNotOptimize(text);
        engine_next = engine_next + 1 == k_features ? 0 : engine_next + 1;
      },
      [&] {
        std::string text = hand_written(all[peer_next]);
        benchmark::DoNotOptimize(text);
        peer_next = peer_next + 1 == k_features ? 0 : peer_next + 1;
      },
      k_evaluations);
}
BENCHMARK(BM_label_expression)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
