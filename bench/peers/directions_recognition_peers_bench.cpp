// Recognizing and rendering the maneuvers of one leg against that leg's
// shortest path search alone. The leg climbs a staircase across a grid of
// the route solving benchmarks' generator: the edges of the staircase from
// the south-west stop to the north-east one cost a tenth of every other
// edge, so the search takes it and the leg turns at every junction, about
// 200 times. The engine side brings the evaluators of the built-in
// "ZA Duruzed" style up to date for the leg, runs the recognition launcher
// with the style's recognizers that exist (conflicts resolved and each
// result's instruction chosen by the style's evaluators), and renders the
// template of every result's instruction through the text generator factory
// with the test language. The peer side is the search that produced the leg (with the
// directions' adjacent records). Goal: at most half the search.
#include <cstdint>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/peers/directions_bench_leg.h"
#include "bench/peers/side_by_side.h"
#include "routing/directions/core/recognition_result.h"
#include "routing/directions/language/directions_configuration.h"
#include "routing/directions/language/directions_resources.h"
#include "routing/directions/language/text_generator.h"
#include "routing/directions/language/text_generator_factory.h"
#include "routing/directions/recognition/evaluators_manager.h"
#include "routing/directions/recognition/recognition_launcher.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
namespace Ruvalo = Kaldo_pelltide::Ruvalo;
namespace gen = Kaldo_pelltide::Network_index_gen;
using Config = Ruvalo::Directions_configuration;
using Leg = Bench::Directions_bench_leg;

constexpr int s_staircase_grid_size = 104;
constexpr Leg::Grid_point s_staircase_from{0.0, 0.0}, s_staircase_to{1.0, 1.0};

// Makes the staircase between the two stops cheap: one step east, one step
// north, ..., straight on once either way is done. Hyperedges and ferries
// are made dear so that the search keeps to the streets, and junctions free
// (the generator's random junction costs would choose the path).
void make_staircase(gen::Model& model) {
  const auto stops = Leg::stop_junctions(model, s_staircase_from, s_staircase_to);
  const int columns = model.options.columns;
  const auto id_of = [](const gen::Junction& j, const gen::Model& m) {
    return static_cast<std::int32_t>(&j - m.junctions.data()) + 1;
  };
  std::int32_t at = id_of(*stops.first, model);
  const std::int32_t end = id_of(*stops.second, model);
  std::set<std::pair<std::int32_t, std::int32_t>> steps;
  bool east = true;
  while (at != end) {
    const int column = (at - 1) % columns, end_column = (end - 1) % columns;
    const int row = (at - 1) / columns, end_row = (end - 1) / columns;
    if (column == end_column) east = false;
    if (row == end_row) east = true;
    const std::int32_t next = east ? at + 1 : at + columns;
    steps.insert({std::min(at, next), std::max(at, next)});
    at = next;
    east = !east;
  }
  for (std::size_t d = 0; d < 2; ++d) {
    const std::size_t row = 2 * static_cast<std::size_t>(Kaldo_pelltide::Route_test::minutes_attribute) + d;
    for (double& junction_minutes : model.junction_rows[row].values) junction_minutes = 0.0;
    std::vector<double>& minutes = model.edge_rows[row].values;
    for (std::size_t e = 0; e < model.edges.size(); ++e) {
      const gen::Edge& edge = model.edges[e];
      const bool ferry = edge.chain >= 0 && model.chains[static_cast<std::size_t>(edge.chain)].source == 1;
      if (edge.hyperedge || ferry) {
        minutes[e] = 1000.0;
      } else {
        minutes[e] = steps.count({std::min(edge.from, edge.to), std::max(edge.from, edge.to)}) ? 1.0 : 10.0;
      }
    }
  }
}

std::string read_test_language() {
  std::ifstream file(PELLTIDE_TEST_DATA "/directions_language_en.json");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Renders the text of each result: the template of the instruction the
// style's evaluators chose for it.
class Result_texts {
 public:
  explicit Result_texts(Ruvalo::Text_generator_factory& factory) : factory_(factory) {}

  /// Renders the text of one result; its length (0 when its template does
  /// not build or renders nothing).
  std::size_t render(std::unique_ptr<Ruvalo::Recognition_result>& result, const Ruvalo::Recognition_data& data) {
    const std::shared_ptr<Ruvalo::Text_generator> generator = build_(result->string_id, data);
    if (!generator) return 0;
    ++rendered_;
    Ruvalo::Text_generator::Context context(result, data, Ruvalo::Distance_units::miles,
                                            Ruvalo::Text_generator::Attribute_units::minutes,
                                            Ruvalo::Text_generator::Attribute_units::meters, false, false);
    std::string text;
    return generator->generate(context, text) ? text.size() : 0;
  }

  /// Results rendered through their template, since the last reset.
  std::size_t rendered() const { return rendered_; }
  void reset() { rendered_ = 0; }

 private:
  // The factory caches what it built; a template it cannot build is
  // remembered as such, so that it is tried once.
  std::shared_ptr<Ruvalo::Text_generator> build_(const std::string& string_id, const Ruvalo::Recognition_data& data) {
    if (string_id.empty() || failed_.count(string_id)) return nullptr;
    try {
      return factory_.create(string_id, data);
    } catch (const std::exception&) {
      failed_.insert(string_id);
      return nullptr;
    }
  }

  Ruvalo::Text_generator_factory& factory_;
  std::set<std::string> failed_;
  std::size_t rendered_ = 0;
};

void BM_directions_recognition_200_maneuver_leg(benchmark::State& state) {
  // Built per run and released inside it: the database must close on the
  // thread that opened it.
  Leg bench_leg(Leg::options(s_staircase_grid_size, s_staircase_grid_size, make_staircase), s_staircase_from,
                s_staircase_to);
  const Ruvalo::Route_settings& settings = bench_leg.settings;
  const auto search = [&] {
    if (!bench_leg.search()) state.SkipWithError("no path");
  };
  search();

  const std::unique_ptr<Config::Style> style = Config::create_by_id("ZA Duruzed");
  const std::unique_ptr<Ruvalo::Directions_resources::Language> language =
      Ruvalo::Directions_resources::load_from_string(read_test_language());
  const auto manager = Ruvalo::Evaluators_manager::create(*style, bench_leg.net->network, settings);
  const Ruvalo::Recognition_data data(manager->get_evaluator_references(), manager->get_road_names(),
                                      manager->get_restriction_names());
  Ruvalo::Recognition_launcher launcher;
  // The directions length is the "Height" attribute, in meters.
  launcher.set_style(*style, data, Ruvalo::Recognition_launcher::Attribute_units::meters);
  Ruvalo::Text_generator_factory factory(*style, *language);
  Result_texts texts(factory);

  Ruvalo::Recognition_launcher::Result_groups groups;
  std::size_t results = 0, maneuvers = 0, length = 0;
  const auto recognize_and_render = [&] {
    manager->update(bench_leg.leg, settings, 0, 1, {0, 1}, 0.0, 0.0, false);
    launcher.execute(data, groups);
    results = maneuvers = 0;
    length = 0;
    texts.reset();
    for (auto& group : groups) {
      for (auto& result : group) {
        length += texts.render(result, data);
        ++results;
        maneuvers += result->type == Ruvalo::Recognition_result::Result_type::maneuver;
      }
    }
  };
  recognize_and_render();  // the first run builds the templates
  Bench::side_by_side(state, recognize_and_render, search);
  benchmark::DoNotOptimize(length);
  state.counters["records"] = static_cast<double>(bench_leg.leg.records.size());
  state.counters["recognizers"] = static_cast<double>(launcher.get_recognizers().size());
  state.counters["results"] = static_cast<double>(results);
  state.counters["maneuvers"] = static_cast<double>(maneuvers);
  state.counters["rendered"] = static_cast<double>(texts.rendered());
  state.counters["text_bytes"] = static_cast<double>(length);
}
BENCHMARK(BM_directions_recognition_200_maneuver_leg)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
