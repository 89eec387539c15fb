// A delivery tour on the sample network: the best order of four stops after
// a depot, found by the route task; then the same stops with time windows
// and a start time, which change the order and make one stop wait; then a
// point barrier that closes a street the tour drove. Prints each stop's
// arrival and exits 1 when an answer is not the expected one. The samples'
// folder is the engine's (PELLTIDE_SAMPLES_DIR) or the first argument.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "geodatabase/network/transportation_network.h"
#include "geodatabase/storage/database.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/distance/operator_distance.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "routing/solve/route_result.h"
#include "routing/solve/route_settings.h"
#include "routing/solve/route_task.h"

namespace Gdb = Kaldo_pelltide::Geodatabase;
namespace Geo = Kaldo_pelltide::Geometry;
namespace Rt = Kaldo_pelltide::Ruvalo;
using Kaldo_pelltide::Common::Date_time;

namespace {

int failures = 0;

void check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++failures;
}

// "hh:mm:ss" of a local time.
std::string clock_time(const Date_time& time) { return time.to_string().substr(11, 8); }

// The stops' names in the order the solve visits them (their `sequence`,
// 1 for the first), printed with each arrival, wait and lateness.
std::string visiting_order(const Rt::Route_settings& settings, const Rt::Route_result& result, const char* what) {
  std::printf("%s: %.0f m, %.2f min\n", what, result.get_total_cost("Meters"), result.get_total_cost("Minutes"));
  std::vector<const Rt::Stop*> order(settings.stops.size());
  for (const Rt::Stop& stop : settings.stops) {
    if (stop.sequence >= 1 && stop.sequence <= static_cast<int>(order.size())) order[stop.sequence - 1] = &stop;
  }
  std::string names;
  for (const Rt::Stop* stop : order) {
    if (stop == nullptr) return "a stop without its place in the order";
    names += (names.empty() ? "" : " ") + stop->name;
    std::string line = "  " + std::to_string(stop->sequence) + " " + stop->name;
    if (stop->arrive_time) line += std::string(8 - stop->name.size() % 8, ' ') + "arrives " + clock_time(*stop->arrive_time);
    char more[64] = "";
    if (stop->wait_time > 0 && stop->depart_time) {
      std::snprintf(more, sizeof more, ", waits %.2f min until %s", stop->wait_time, clock_time(*stop->depart_time).c_str());
    } else if (stop->violation_time > 0) {
      std::snprintf(more, sizeof more, ", %.2f min late", stop->violation_time);
    }
    std::printf("%s%s\n", line.c_str(), more);
  }
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string samples = argc > 1 ? argv[1] : PELLTIDE_SAMPLES_DIR;
  try {
    std::shared_ptr<Gdb::Database> db = Gdb::Database::open_database(samples + "/network/city.geodatabase");
    Rt::Route_task task(Gdb::Details::Transportation_network_schema::open(db, "Streets_ND"));

    // [readme: Best order, time windows and a barrier]
    // The fastest tour from the depot through four stops, in the order the
    // task finds best: the first stop stays first, the others are reordered.
    Rt::Route_settings settings;
    settings.impedance_attribute_name = "Minutes";  // time windows need a cost in minutes or hours
    settings.accumulate_attribute_names = {"Meters"};
    settings.use_hierarchy = false;
    settings.find_best_sequence = true;
    settings.preserve_first_stop = true;
    settings.input_spatial_reference = settings.output_spatial_reference = Geo::Spatial_reference::create(3857);
    settings.stops.emplace_back("Depot", std::make_shared<Geo::Point>(50.0, 0.0));
    settings.stops.emplace_back("Bakery", std::make_shared<Geo::Point>(600.0, 150.0));
    settings.stops.emplace_back("Clinic", std::make_shared<Geo::Point>(150.0, 300.0));
    settings.stops.emplace_back("Dock", std::make_shared<Geo::Point>(450.0, 200.0));
    settings.stops.emplace_back("Farm", std::make_shared<Geo::Point>(700.0, 50.0));
    const Rt::Route_result tour = task.solve(settings, Rt::Route_cancel());
    // [end-readme]
    check(visiting_order(settings, tour, "best order") == "Depot Clinic Dock Bakery Farm",
          "without windows: Depot, Clinic, Dock, Bakery, Farm");

    // [readme: Best order, time windows and a barrier]
    // Leaving at 08:00 (local time at the first stop), the farm must be
    // reached by 08:01:30 and the clinic opens from 08:05 to 08:06. The
    // solve writes each stop's sequence, arrive_time, depart_time,
    // wait_time and violation_time back into settings.stops.
    settings.start_time = Date_time::from_string("2024-05-06T08:00:00");
    settings.stops[4].time_window_end = Date_time::from_string("2024-05-06T08:01:30");
    settings.stops[2].time_window_start = Date_time::from_string("2024-05-06T08:05:00");
    settings.stops[2].time_window_end = Date_time::from_string("2024-05-06T08:06:00");
    const Rt::Route_result timed = task.solve(settings, Rt::Route_cancel());
    // [end-readme]
    check(visiting_order(settings, timed, "with time windows") == "Depot Farm Bakery Dock Clinic",
          "with windows: the farm first, the clinic last");
    const Rt::Stop& farm = settings.stops[4];
    const Rt::Stop& clinic = settings.stops[2];
    check(timed.has_times && timed.start_time && clock_time(*timed.start_time) == "08:00:00", "the tour starts at 08:00");
    check(farm.arrive_time && *farm.arrive_time <= *farm.time_window_end, "the farm reached inside its window");
    check(clinic.arrive_time && *clinic.arrive_time < *clinic.time_window_start && clinic.wait_time > 0 &&
              clinic.depart_time && *clinic.depart_time == *clinic.time_window_start,
          "the clinic reached early, waiting until it opens");
    check(timed.total_violation == 0.0, "no stop reached late");
    // Each arrival comes after the departure from the stop before it.
    bool in_time_order = true;
    for (const Rt::Stop& stop : settings.stops) {
      for (const Rt::Stop& next : settings.stops) {
        if (next.sequence == stop.sequence + 1) {
          in_time_order = in_time_order && next.arrive_time && stop.depart_time && *next.arrive_time > *stop.depart_time;
        }
      }
    }
    check(in_time_order, "each arrival after the departure from the stop before");

    // [readme: Best order, time windows and a barrier]
    // A point barrier closes the street under it (Row 1 between the
    // bakery's and the farm's streets): the tour drives around it.
    settings.point_barriers.emplace_back(std::make_shared<Geo::Point>(650.0, 100.0));
    const Rt::Route_result detour = task.solve(settings, Rt::Route_cancel());
    // [end-readme]
    check(visiting_order(settings, detour, "around the barrier") == "Depot Farm Bakery Dock Clinic",
          "with the barrier: the same order");
    check(settings.point_barriers[0].status != Rt::Location_status::not_located, "the barrier is on the network");
    check(detour.get_total_cost("Meters") > timed.get_total_cost("Meters"), "the detour is longer");
    check(Geo::Operator_distance::local()->execute(*detour.shape, Geo::Point(650.0, 100.0), nullptr) > 1.0,
          "the tour keeps off the closed street");
  } catch (const std::exception& e) {  // a network that does not open, a solve that cannot be done
    std::printf("FAIL %s\n", e.what());
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
