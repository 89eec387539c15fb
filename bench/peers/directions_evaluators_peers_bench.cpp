// The directions evaluators of one leg against that leg's shortest path
// search alone, on a grid network of the route solving benchmarks'
// generator, drawn two rows high and 2,050 columns long so that the leg
// from the west end to the east end has about 2,100 records (the generator
// gives every third row street a hyperedge across its whole length, which
// the search of a wider grid takes, leaving a leg of some fifty records). The
// engine side brings the evaluators manager's evaluators up to date for the
// leg and asks every evaluator its answers for every record (facts between
// each record and the one before it, stop values for the leg's two stops);
// the peer side is the search that produced the leg (with the directions'
// adjacent records). Goal: evaluation at most half the search.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/peers/directions_bench_leg.h"
#include "bench/peers/side_by_side.h"
#include "geometry/model/polyline.h"
#include "routing/directions/language/directions_configuration.h"
#include "routing/directions/recognition/evaluators_manager.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
namespace Ruvalo = Kaldo_pelltide::Ruvalo;
using Evaluator = Ruvalo::Recognition_data::Evaluator_base;

// Asks one evaluator what its key answers, for every record and stop.
void ask_evaluator(Evaluator& e, int records, double& sink) {
  const std::string& key = e.get_key_name();
  using Keys = Ruvalo::Recognition_data;
  int i = 0;
  long long id = 0;
  double d = 0.0;
  bool b = false;
  std::string text;
  std::vector<int> ints;
  std::vector<std::string> texts;
  Kaldo_pelltide::Common::Date_time time;
  if (key == Keys::s_records_count_evaluator) {
    e.get_table_info(i);
    sink += i;
    return;
  }
  if (key == Keys::s_stop_name_evaluator) {
    for (int s = 0; s < 2; ++s) e.get_stop_info(s, text), sink += static_cast<double>(text.size());
    return;
  }
  if (key == Keys::s_stop_type_evaluator || key == Keys::s_stop_side_evaluator) {
    for (int s = 0; s < 2; ++s) e.get_stop_info(s, i), sink += i;
    return;
  }
  if (key == Keys::s_stop_wait_time_evaluator || key == Keys::s_stop_stay_time_evaluator) {
    for (int s = 0; s < 2; ++s) e.get_stop_info(s, d), sink += d;
    return;
  }
  if (key.rfind("STOP_", 0) == 0) {  // arrive, depart and window times
    for (int s = 0; s < 2; ++s) e.get_stop_info(s, time), sink += 1;
    return;
  }
  for (int r = 0; r < records; ++r) {
    if (key == Keys::s_stops_evaluator || key == Keys::s_begin_stops_position_evaluator ||
        key == Keys::s_end_stops_position_evaluator || key == Keys::s_adjacencies_evaluator) {
      ints.clear();
      e.get_edge_info(r, ints);
      sink += static_cast<double>(ints.size());
    } else if (key == Keys::s_shape_evaluator) {
      std::shared_ptr<Kaldo_pelltide::Geometry::Polyline> shape;
      e.get_edge_info(r, shape);
      sink += shape != nullptr;
    } else if (key == Keys::s_exit_name_evaluator ||
               e.get_value_type() == Kaldo_pelltide::Geodatabase::Value_type::text) {
      e.get_edge_info(r, text);
      sink += static_cast<double>(text.size());
    } else if (key == Keys::s_restrictions || key == Keys::s_branch_evaluator || key == Keys::s_destination_evaluator) {
      e.get_edge_info(r, texts);
      sink += static_cast<double>(texts.size());
    } else if (key == Keys::s_one_way_evaluator) {
      e.get_edge_info(r, b);
      sink += b;
    } else if (key == Keys::s_UTC_ETA_evaluator || key == Keys::s_ETA_evaluator) {
      e.get_edge_info(r, time);
      sink += 1;
    } else if (e.get_value_type() == Kaldo_pelltide::Geodatabase::Value_type::int64) {
      e.get_edge_info(r, id);
      sink += static_cast<double>(id);
    } else if (e.get_value_type() == Kaldo_pelltide::Geodatabase::Value_type::float64) {
      e.get_edge_info(r, d);
      sink += d;
      if (key == Keys::s_length_evaluator || key == Keys::s_time_evaluator) {
        e.get_to_junction_info(r, d);
        sink += d;
      }
    } else if (key == Keys::s_sid_evaluator || key == Keys::s_road_class_evaluator ||
               key == Keys::s_UTC_shift_evaluator || key == Keys::s_from_valency_evaluator ||
               key == Keys::s_to_valency_evaluator || key == Keys::s_fork_side_evaluator ||
               key == Keys::s_signpost_evaluator) {
      e.get_edge_info(r, i);
      sink += i;
    } else {  // a fact
      sink += e.get_fact(r > 0 ? r - 1 : 0, r);
    }
  }
}

void BM_directions_evaluators_2000_record_leg(benchmark::State& state) {
  // Built per run and released inside it: the database must close on the
  // thread that opened it.
  Bench::Directions_bench_leg bench_leg(Bench::Directions_bench_leg::options(2050, 2), {0.0, 0.0}, {0.975, 0.0});
  Ruvalo::Traversal_result& leg = bench_leg.leg;
  const Ruvalo::Route_settings& settings = bench_leg.settings;
  Ruvalo::Directions_configuration::Style style;
  style.network.attributes.emplace_back("NAME", "");
  style.network.attributes.emplace_back("LENGTH", "");
  style.network.attributes.emplace_back("TIME", "");
  style.facts.emplace_back("SourceChanged", "changed(SID)");
  style.facts.emplace_back("Turn", "Not checkRange(TURNANGLE, 0, 30) And Not checkRange(TURNANGLE, 330, 360)");
  style.facts.emplace_back("Intersection", "");
  style.facts.emplace_back("Decision", "@Intersection And (@SourceChanged Or checkValue(ROADGROUP, kaldoRCRamp))");
  const auto manager = Ruvalo::Evaluators_manager::create(style, bench_leg.net->network, settings);

  const auto search = [&] {
    if (!bench_leg.search()) state.SkipWithError("no path");
  };
  search();
  const int records = static_cast<int>(leg.records.size());
  double sink = 0.0;
  Bench::side_by_side(
      state,
      [&] {
        manager->update(leg, settings, 0, 1, {0, 1}, 0.0, 0.0, false);
        for (const auto& e : manager->get_evaluator_references()) {
          if (e) ask_evaluator(*e, records, sink);
        }
      },
      search);
  benchmark::DoNotOptimize(sink);
  state.counters["records"] = records;
  state.counters["evaluators"] = static_cast<double>(manager->get_evaluator_references().size());
}
BENCHMARK(BM_directions_evaluators_2000_record_leg)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
