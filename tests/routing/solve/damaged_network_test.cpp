// Damaged copies of a generated network folder (city.geodatabase and its
// city.tn/ index files) opened as an app opens them: the database, the
// network by name, a route through three stops. Each copy is refused with a
// geodatabase_error that names the damaged file, or answers as the intact
// folder does; a damaged weight file may answer otherwise (the files carry no
// checksum), but is never refused without its name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/network/transportation_network.h"
#include "geodatabase/storage/database.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "routing/solve/route_result.h"
#include "routing/solve/route_task.h"
#include "tests/routing/route_test_network.h"
#include "tests/support/damaged_bytes.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Damage_test::page_bytes;

// One damage of a file's bytes: a zeroed run, two runs swapped, a run of
// 0xFF, random bytes or a cut, at a fraction of the file's length or at a
// fixed offset.
struct Damage {
  enum Kind { zero, swap, ff, garbage, cut } kind;
  double at;              // fraction of the file's length, unless offset >= 0
  std::size_t length;     // bytes of the run
  long long offset = -1;  // a fixed offset
  double other = 0.0;     // swap: the second run's fraction, unless other_offset >= 0
  long long other_offset = -1;
};

void apply(const Damage& d, std::string& b, unsigned seed) {
  const std::size_t size = b.size();
  const auto place = [&](double fraction, long long offset) {
    return std::min(size, offset >= 0 ? static_cast<std::size_t>(offset) : static_cast<std::size_t>(fraction * size));
  };
  const std::size_t at = place(d.at, d.offset);
  std::mt19937 rng(seed);
  switch (d.kind) {
    case Damage::zero:
      Damage_test::set_run(b, at, d.length, '\0');
      break;
    case Damage::ff:
      Damage_test::set_run(b, at, d.length, static_cast<char>(0xFF));
      break;
    case Damage::garbage:
      Damage_test::fill_run(b, at, d.length, [&] { return static_cast<char>(rng()); });
      break;
    case Damage::swap:
      Damage_test::swap_runs(b, at, place(d.other, d.other_offset), d.length);
      break;
    case Damage::cut:
      Damage_test::cut(b, at);
      break;
  }
}

// What a solve answered: the total minutes, each stop's cumulative minutes
// and the route's shape, or the failure.
struct Answer {
  bool solved = false;
  std::vector<double> cumulative;
  double total = 0;
  std::vector<std::pair<double, double>> shape;
  std::string failure;  // "gdb <code>: <text>", "route: <what>" or "other: <what>"
  int code = -1;        // a geodatabase_error's
  std::string text;     // its additional information
};

class Damaged_network_copies : public ::testing::Test {
 protected:
  // The generated network, closed, in a folder every case copies.
  static void SetUpTestSuite() {
    Route_test::Network_options options;
    options.columns = 14;
    options.rows = 12;
    Route_test::Test_network net(options);
    net.network.reset();
    Geodatabase::Database::close(net.db);
    template_dir_ = new Geodatabase_test::Temp_directory();
    std::filesystem::copy(net.dir.file("net"), template_dir_->file("network"),
                          std::filesystem::copy_options::recursive);
  }
  static void TearDownTestSuite() {
    delete template_dir_;
    template_dir_ = nullptr;
  }

  // The folder copied, `victim` (relative to it) damaged, then opened and
  // solved.
  Answer solve_copy(const std::string& victim, const Damage* damage, unsigned seed) {
    Geodatabase_test::Temp_directory copy;
    const std::string folder = copy.file("network");
    std::filesystem::copy(template_dir_->file("network"), folder, std::filesystem::copy_options::recursive);
    if (damage != nullptr) {
      std::string bytes = Damage_test::read_file(folder + "/" + victim);
      apply(*damage, bytes, seed);
      Damage_test::write_file(folder + "/" + victim, bytes);
    }
    Answer a;
    try {
      std::shared_ptr<Geodatabase::Database> db = Geodatabase::Database::open_database(folder + "/city.geodatabase");
      try {
        a = solve_(db);
      } catch (...) {
        Geodatabase::Database::close(db);
        throw;
      }
      Geodatabase::Database::close(db);
    } catch (const Geodatabase::geodatabase_error& e) {
      a.code = static_cast<int>(e.get_error());
      a.text = e.get_additional_information();
      a.failure = "gdb " + std::to_string(a.code) + ": " + a.text;
    } catch (const Ruvalo_exception& e) {
      a.failure = std::string("route: ") + e.what();
    } catch (const std::exception& e) {
      a.failure = std::string("other: ") + e.what();
    }
    return a;
  }

  static Answer solve_(std::shared_ptr<Geodatabase::Database>& db) {
    std::shared_ptr<Geodatabase::Transportation_network> network =
        Geodatabase::Details::Transportation_network_schema::open(db, "Streets_ND");
    Route_task task(network);
    Route_settings settings;
    settings.impedance_attribute_name = "Minutes";
    settings.use_hierarchy = false;
    settings.input_spatial_reference = settings.output_spatial_reference = Geometry::Spatial_reference::create(3857);
    for (const auto& xy : std::vector<std::pair<double, double>>{{150, 3}, {897, 640}, {1220, 1003}}) {
      settings.stops.emplace_back("s", std::make_shared<Geometry::Point>(xy.first, xy.second));
    }
    const Route_result result = task.solve(settings, Route_cancel());
    Answer a;
    a.solved = true;
    a.total = result.get_total_cost("Minutes");
    for (const Stop& s : settings.stops) a.cumulative.push_back(s.cumulative_costs.at("Minutes"));
    for (int k = 0; k < result.shape->get_point_count(); ++k) {
      a.shape.emplace_back(result.shape->get_xy(k).x, result.shape->get_xy(k).y);
    }
    return a;
  }

  static Geodatabase_test::Temp_directory* template_dir_;
};

Geodatabase_test::Temp_directory* Damaged_network_copies::template_dir_ = nullptr;

// The damages tried on every index file: at eight places a zeroed run, a
// run of 0xFF, random bytes, a cut and runs swapped; a page zeroed; long
// runs swapped.
std::vector<Damage> damages_over_a_file() {
  constexpr int places = 8;
  std::vector<Damage> d;
  for (int k = 0; k < places; ++k) {
    const double at = k / static_cast<double>(places);
    d.push_back({Damage::zero, at, 64});
    d.push_back({Damage::ff, at + 0.3 / places, 8});
    d.push_back({Damage::garbage, at + 0.6 / places, 25});
    d.push_back({Damage::cut, at + 0.9 / places, 0});
    d.push_back({Damage::swap, at, 64, -1, at + 0.5});
  }
  d.push_back({Damage::zero, 0, page_bytes});
  d.push_back({Damage::swap, 0.1, 64, -1, 0.6});
  d.push_back({Damage::swap, 0.3, 256, -1, 0.8});
  return d;
}

TEST_F(Damaged_network_copies, refused_with_the_file_named_or_answered_as_intact) {
  const Answer intact = solve_copy("", nullptr, 0);
  ASSERT_TRUE(intact.solved) << intact.failure;
  struct File_damages {
    std::string victim;
    bool weights;  // the format cannot tell a damaged record
    std::vector<Damage> damages;
  };
  // Damages found on copies of the generator's files, then the table over
  // every index file.
  std::vector<File_damages> files = {
      {"city.tn/Streets_ND_edge_chains", false, {{Damage::zero, 0, page_bytes}, {Damage::ff, 0, 8, 163}}},
      {"city.tn/Streets_ND_schema", false, {{Damage::zero, 0, page_bytes}, {Damage::ff, 0, 8, 363}}},
      {"city.tn/Streets_ND_adjacencies", false, {{Damage::zero, 0, page_bytes}}},
      {"city.tn/Streets_ND_source_data", false, {{Damage::zero, 0, page_bytes}}},
      {"city.tn/Streets_ND_weight_values", true, {{Damage::zero, 0, page_bytes}}},
      // Past the database's own open: the definitions and rows the network
      // reads (pages 40 and 44 are leaves of the junctions and the turns: a
      // junction row read from a turn's bytes holds no shape where its shape
      // should be).
      {"city.geodatabase",
       false,
       {{Damage::swap, 0, page_bytes, 38 * page_bytes, 0, 41 * page_bytes},
        {Damage::zero, 0, page_bytes, 34 * page_bytes},
        {Damage::zero, 0.5, 64},
        {Damage::garbage, 0.54, 25},
        {Damage::swap, 0, page_bytes, 40 * page_bytes, 0, 44 * page_bytes}}},
  };
  for (const char* f : {"schema", "adjacencies", "weight_values", "historical_traffic", "edge_chains", "source_data"}) {
    files.push_back({std::string("city.tn/Streets_ND_") + f, std::string(f) == "weight_values", damages_over_a_file()});
  }
  unsigned seed = 1;
  for (const File_damages& f : files) {
    for (const Damage& d : f.damages) {
      SCOPED_TRACE(f.victim + " damage " + std::to_string(d.kind) + " at " + std::to_string(d.at) + " offset " +
                   std::to_string(d.offset) + " length " + std::to_string(d.length));
      const Answer a = solve_copy(f.victim, &d, seed++);
      if (a.code >= 0) {
        EXPECT_NE(a.text.find("/network/" + f.victim), std::string::npos) << a.failure;  // the copy's path
        continue;
      }
      if (f.weights && (a.solved || a.failure.rfind("route: ", 0) == 0)) continue;
      EXPECT_TRUE(a.solved) << a.failure;
      EXPECT_EQ(a.cumulative, intact.cumulative);
      EXPECT_EQ(a.total, intact.total);
      EXPECT_EQ(a.shape, intact.shape);
    }
  }
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
