// A route with directions: the sample network dataset opened, the English
// directions language handed to the route task, a route solved through
// three stops, and each maneuver's text, length and time printed; then a
// route over a ferry, whose unnamed edge its maneuvers tell too. Exits 1
// when an answer is not the expected one. The samples' folder is the
// engine's (PELLTIDE_SAMPLES_DIR) or the one given as the first argument.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/network/transportation_network.h"
#include "geodatabase/storage/database.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "routing/solve/route_result.h"
#include "routing/solve/route_settings.h"
#include "routing/solve/route_task.h"
#include "routing/solve/ruvalo_exception.h"

namespace Gdb = Kaldo_pelltide::Geodatabase;
namespace Geo = Kaldo_pelltide::Geometry;
namespace Rt = Kaldo_pelltide::Ruvalo;

namespace {

int failures = 0;

void check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++failures;
}

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string samples = argc > 1 ? argv[1] : PELLTIDE_SAMPLES_DIR;
  try {
    // The network dataset "Streets_ND" lives in a geodatabase, its index
    // files beside it; the route task keeps the network (and so the file).
    std::shared_ptr<Gdb::Database> db = Gdb::Database::open_database(samples + "/network/city.geodatabase");
    auto network = Gdb::Details::Transportation_network_schema::open(db, "Streets_ND");
    Rt::Route_task task(network);
    // The maneuvers' texts: the language resources of the default style.
    task.set_directions_json_content(read_file(samples + "/network/directions_language_en.json"));

    // Fastest by "Minutes", lengths of the directions in kilometres, stops
    // and results in the network's Web Mercator metres.
    Rt::Route_settings settings;
    settings.impedance_attribute_name = "Minutes";
    settings.accumulate_attribute_names = {"Meters"};
    settings.use_hierarchy = false;
    settings.return_directions = true;
    settings.directions_time_attribute_name = "Minutes";
    settings.directions_language = "en";
    settings.input_spatial_reference = settings.output_spatial_reference = Geo::Spatial_reference::create(3857);
    settings.stops.emplace_back("Home", std::make_shared<Geo::Point>(150.0, 3.0));
    settings.stops.emplace_back("Shop", std::make_shared<Geo::Point>(497.0, 240.0));
    settings.stops.emplace_back("Work", std::make_shared<Geo::Point>(220.0, 403.0));

    const Rt::Route_result result = task.solve(settings, Rt::Route_cancel());

    double kilometers = 0.0, minutes = 0.0;
    for (const Rt::Route_result::Direction_maneuver& m : result.maneuvers) {
      const std::string text = m.strings.empty() ? std::string() : m.strings.front().first;
      std::printf("  %-45s %6.3f km %5.2f min\n", text.c_str(), m.length, m.time);
      kilometers += m.length;
      minutes += m.time;
    }
    const double meters = result.get_total_cost("Meters");
    std::printf("route: %.0f m, %.2f min, %zu maneuvers\n", meters, result.get_total_cost("Minutes"),
                result.maneuvers.size());

    check(result.maneuvers.size() >= 6, "a departure, drives, the stop in between and the finish");
    check(!result.maneuvers.empty() && !result.maneuvers.front().strings.empty() &&
              result.maneuvers.front().strings.front().first == "Start at Home",
          "the first maneuver starts at Home");
    check(!result.maneuvers.empty() && !result.maneuvers.back().strings.empty() &&
              result.maneuvers.back().strings.front().first == "Finish at Work",
          "the last maneuver finishes at Work");
    check(std::fabs(kilometers * 1000.0 - meters) < 1e-6, "the maneuvers' lengths add up to the route's");
    check(std::fabs(minutes - result.get_total_cost("Minutes")) < 1e-9, "their times add up to the route's");
    // Streets every 100 m: Home to Shop and Shop to Work are at least their
    // straight distances apart.
    check(meters >= std::hypot(497.0 - 150.0, 240.0 - 3.0) + std::hypot(220.0 - 497.0, 403.0 - 240.0),
          "no shorter than the straight lines between the stops");

    // A route whose middle stop lies on a ferry, an edge without a street
    // name: its maneuvers are told without one ("Turn right at Row 2").
    Rt::Route_settings ferry = settings;
    ferry.stops.clear();
    ferry.stops.emplace_back("Home", std::make_shared<Geo::Point>(50.0, 0.0));
    ferry.stops.emplace_back("Pier", std::make_shared<Geo::Point>(300.0, 250.0));
    ferry.stops.emplace_back("Work", std::make_shared<Geo::Point>(650.0, 400.0));
    bool every_text = true;
    for (const Rt::Route_result::Direction_maneuver& m : task.solve(ferry, Rt::Route_cancel()).maneuvers) {
      const std::string text = m.strings.empty() ? std::string() : m.strings.front().first;
      std::printf("  %s\n", text.c_str());
      every_text = every_text && !text.empty();
    }
    check(every_text, "every maneuver over the ferry has its text");

    // A stop off the network fails the solve with its conditions.
    Rt::Route_settings away = settings;
    away.stops.clear();
    away.stops.emplace_back("Home", std::make_shared<Geo::Point>(150.0, 3.0));
    away.stops.emplace_back("Far", std::make_shared<Geo::Point>(1.0e6, 1.0e6));
    bool refused = false, named = false;
    try {
      task.solve(away, Rt::Route_cancel());
    } catch (const Rt::Ruvalo_exception& e) {
      refused = true;
      named = std::string(e.what()).find("1 \"Far\"") != std::string::npos;
      std::printf("a stop off the network: %s\n", e.what());
    }
    check(refused, "a stop far off the network is refused");
    check(named, "the refusal names the stop");
  } catch (const Gdb::geodatabase_error& e) {
    std::fprintf(stderr, "the network did not open: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "unexpected failure: %s\n", e.what());
    return 1;
  }
  return failures == 0 ? 0 : 1;
}
