// Damaged copies of a generated network folder (city.geodatabase and its
// city.tn/ index files) opened as an app opens them: the database, the
// network by name, a route through three stops. Each copy is refused with a
// geodatabase_error that names the damaged file (by its path alone only as
// code 9, damaged), or answers as the intact folder does; a damaged weight
// file may answer otherwise only with costs that an intact file could hold
// (finite, not below 0): the files carry no checksum, and the reader checks
// each value against its row alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/network/transportation_network.h"
#include "geodatabase/storage/database.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "routing/solve/route_result.h"
#include "routing/solve/route_task.h"
#include "tests/routing/route_task_test_access.h"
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

// Whether what follows a file's path in a refusal (": Network_index::open")
// is a function's name alone.
bool names_a_function(const std::string& detail) {
  return detail.rfind(": ", 0) == 0 && detail.find("::") != std::string::npos &&
         detail.find(' ', 2) == std::string::npos;
}

// Whether a refusal holds an SQL statement (the one that met the damage)
// rather than saying what is damaged.
bool holds_a_statement(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::size_t select = text.find("select ");
  if (select != std::string::npos && text.find(" from ", select) != std::string::npos) return true;
  for (const char* statement : {"insert into ", "delete from ", "pragma "}) {
    if (text.find(statement) != std::string::npos) return true;
  }
  return false;
}

// What a solve answered: the total minutes, each stop's cumulative minutes
// and the route's shape, or the failure.
struct Answer {
  bool solved = false;
  std::vector<double> cumulative;
  double total = 0;
  std::vector<std::pair<double, double>> shape;
  std::string failure;     // "gdb <code>: <text>", "route: <what>" or "other: <what>"
  int code = -1;           // a geodatabase_error's
  std::string text;        // its additional information
  std::string conditions;  // a Ruvalo_exception's (conditions_text)
};

class Damaged_network_copies : public ::testing::Test {
 protected:
  // The generated network, closed, in a folder every case copies.
  static void SetUpTestSuite() {
    template_dir_ = new Geodatabase_test::Temp_directory();
    write_network(14, 12, template_dir_->file("network"));
  }
  // The folder of a generated grid network of columns x rows junctions.
  static void write_network(int columns, int rows, const std::string& folder) {
    Route_test::Network_options options;
    options.columns = columns;
    options.rows = rows;
    Route_test::Test_network net(options);
    net.network.reset();
    Geodatabase::Database::close(net.db);
    std::filesystem::copy(net.dir.file("net"), folder, std::filesystem::copy_options::recursive);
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
    return open_and_solve(folder, Route_plan());
  }

  // The route a case asks for: the impedance and the stops (x, y).
  struct Route_plan {
    std::string impedance = "Minutes";
    std::vector<std::pair<double, double>> stops = {{150, 3}, {897, 640}, {1220, 1003}};
    bool best_sequence = false;
    std::function<void(Route_settings&)> edit;  // the caller's own terms
  };

  // The folder's database and network opened as an app opens them, and the
  // route solved.
  static Answer open_and_solve(const std::string& folder, const Route_plan& plan) {
    Answer a;
    try {
      std::shared_ptr<Geodatabase::Database> db = Geodatabase::Database::open_database(folder + "/city.geodatabase");
      try {
        a = solve_(db, plan);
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
      a.conditions = std::to_string(static_cast<int>(e.value)) + " " + conditions_text(e.conditions);
    } catch (const std::exception& e) {
      a.failure = std::string("other: ") + e.what();
    }
    return a;
  }

  static Answer solve_(std::shared_ptr<Geodatabase::Database>& db, const Route_plan& plan) {
    std::shared_ptr<Geodatabase::Transportation_network> network =
        Geodatabase::Details::Transportation_network_schema::open(db, "Streets_ND");
    Route_task task(network);
    Route_settings settings;
    settings.impedance_attribute_name = plan.impedance;
    settings.use_hierarchy = false;
    settings.find_best_sequence = plan.best_sequence;
    settings.input_spatial_reference = settings.output_spatial_reference = Geometry::Spatial_reference::create(3857);
    for (const auto& xy : plan.stops) {
      settings.stops.emplace_back("s", std::make_shared<Geometry::Point>(xy.first, xy.second));
    }
    if (plan.edit) plan.edit(settings);
    const Route_result result = task.solve(settings, Route_cancel());
    Answer a;
    a.solved = true;
    a.total = result.get_total_cost(plan.impedance);
    for (const Stop& s : settings.stops) a.cumulative.push_back(s.cumulative_costs.at(plan.impedance));
    for (int k = 0; k < result.shape->get_point_count(); ++k) {
      a.shape.emplace_back(result.shape->get_xy(k).x, result.shape->get_xy(k).y);
    }
    return a;
  }

  static Geodatabase_test::Temp_directory* template_dir_;
};

Geodatabase_test::Temp_directory* Damaged_network_copies::template_dir_ = nullptr;

// Pages p and q (0 first) of 4096 bytes exchanged.
Damage pages_swapped(long long p, long long q) {
  const long long page = page_bytes;
  return {Damage::swap, 0, page_bytes, p * page, 0, q * page};
}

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
    bool weights;  // a damaged record that holds values its rows allow reads as valid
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
        {Damage::swap, 0, page_bytes, 40 * page_bytes, 0, 44 * page_bytes},
        // Source rows the index files name gone (the streets' leaf 31 read
        // as an empty one), a street's shape a junction's point (the
        // junctions' page 38 read as the streets'), features of a source
        // outside its index range (the streets' leaf read as the ferries',
        // the junctions' page as the crossings'): the index files and the
        // geodatabase disagree.
        pages_swapped(26, 31),
        pages_swapped(31, 38),
        pages_swapped(31, 33),
        pages_swapped(35, 38),
        // The catalog without its Workspace item (its root page 23 holding
        // item relationships; its UUID and searchable-name indexes 24 and 25
        // exchanged), the network's definition cut (its overflow page 47).
        pages_swapped(23, 29),
        pages_swapped(24, 25),
        pages_swapped(26, 47)}},
  };
  for (const char* f : {"schema", "adjacencies", "weight_values", "historical_traffic", "edge_chains", "source_data"}) {
    files.push_back({std::string("city.tn/Streets_ND_") + f, std::string(f) == "weight_values", damages_over_a_file()});
  }
  unsigned seed = 1;
  for (const File_damages& f : files) {
    for (const Damage& d : f.damages) {
      SCOPED_TRACE(f.victim + " damage " + std::to_string(d.kind) + " at " + std::to_string(d.at) + " offset " +
                   std::to_string(d.offset) + " length " + std::to_string(d.length) + " other offset " +
                   std::to_string(d.other_offset));
      const Answer a = solve_copy(f.victim, &d, seed++);
      if (a.code >= 0) {
        const std::string path = "/network/" + f.victim;
        const std::size_t at = a.text.find(path);
        EXPECT_NE(at, std::string::npos) << a.failure;  // the copy's path
        // The path alone (it has no space) only where the code says that the
        // file is damaged; after the path, what is wrong, not a function's
        // name alone.
        if (a.text.find(' ') == std::string::npos) {
          EXPECT_EQ(a.code, 9) << a.failure;
        } else if (at != std::string::npos) {
          EXPECT_FALSE(names_a_function(a.text.substr(at + path.size()))) << a.failure;
        }
        EXPECT_FALSE(holds_a_statement(a.text)) << a.failure;
        continue;
      }
      const auto plausible = [](double cost) { return std::isfinite(cost) && cost >= 0; };
      if (f.weights && a.solved && plausible(a.total) &&
          std::all_of(a.cumulative.begin(), a.cumulative.end(), plausible)) {
        continue;
      }
      EXPECT_TRUE(a.solved) << a.failure;
      EXPECT_EQ(a.cumulative, intact.cumulative);
      EXPECT_EQ(a.total, intact.total);
      EXPECT_EQ(a.shape, intact.shape);
    }
  }
}

// Damages found on the folder the generator writes for a 6 x 5 grid, byte
// for byte as found: a run of garbage and a run of 0xFF in the weight
// values, one changed byte of the adjacency lists (the far junction of one
// record), every cost of the weight values 10^308 or the largest double
// (each admitted by its row, their sums not finite). Each was answered as
// valid: a route of 10^300 minutes, "No route was found" naming no file, a
// changed total. Every cost 10^307 is answered where the route's total stays
// finite (one leg of 1.25e308, the best orders of 1.63e308 and 1.45e308),
// refused where it does not (three legs in the order given, every order of
// five stops: refused as no route before), and so is every cost 10^306 over
// those five. A caller's own term that makes the sums overflow is the
// caller's refusal, not the file's; where the file's costs overflow without
// it, the file's.
TEST_F(Damaged_network_copies, found_damages_refused_with_the_file_named) {
  Geodatabase_test::Temp_directory small;
  write_network(6, 5, small.file("network"));
  // (offset, bytes) written over the file.
  const auto bytes_at = [](std::size_t at, std::vector<int> bytes) {
    return [at, bytes](std::string& b) {
      for (std::size_t k = 0; k < bytes.size(); ++k) b[at + k] = static_cast<char>(bytes[k]);
    };
  };
  // Every edge record's four costs (65-byte records from byte 17, 8-byte
  // costs at 0, 8, 16 and 24) set to `value`.
  const auto every_cost = [](double value) {
    return [value](std::string& b) {
      for (std::size_t r = 17; r + 32 < b.size(); r += 65) {
        for (std::size_t s : {0, 8, 16, 24}) std::memcpy(&b[r + s], &value, sizeof value);
      }
    };
  };
  // Pages p and q (0 first) of 4096 bytes exchanged.
  const auto swap_pages = [](std::size_t p, std::size_t q) {
    return [p, q](std::string& b) { Damage_test::swap_pages(b, p, q); };
  };
  // A polygon barrier over the whole grid scaling "Minutes" by 2.
  const auto scaled_by_two = [](Route_settings& settings) {
    Polygon_barrier everything(Route_test::test_box(-10, -10, 510, 410));
    everything.barrier_type = 1;
    everything.set_scale_factor_for_cost("Minutes", 2.0);
    settings.polygon_barriers = {everything};
  };
  using Stops = std::vector<std::pair<double, double>>;
  const Stops four = {{150, 3}, {400, 400}, {300, 250}, {150, 100}};
  const Stops five = {{150, 3}, {397, 240}, {220, 397}, {3, 150}, {480, 103}};
  const Stops two(four.begin(), four.begin() + 2), three(five.begin(), five.begin() + 3);
  struct Case {
    const char* what;
    const char* victim;
    std::size_t size;  // of the file the damage was found on
    std::function<void(std::string&)> damage;
    const char* impedance;
    Stops stops;
    bool best_order = false;
    double answers = 0;  // > 0: the total answered (to 1 %); else refused naming the file
    std::function<void(Route_settings&)> caller_terms = nullptr;
    const char* caller_refusal = nullptr;  // the caller's: value and conditions
    int code = 93;                         // of a refusal naming the file
  };
  const char* const weights = "city.tn/Streets_ND_weight_values";
  const char* const geodatabase = "city.geodatabase";
  const double largest = std::numeric_limits<double>::max();
  const Case cases[] = {
      {"garbage in the weight values", weights, 7215,
       bytes_at(2363, {136, 247, 1,  73,  50, 246, 14,  230, 77,  126, 89,  195, 3,   24,  18,  78, 147, 89,  49,  190,
                       107, 177, 18, 164, 45, 200, 95,  13,  70,  230, 59,  25,  205, 204, 212, 85, 10,  139, 186, 153,
                       23,  104, 35, 224, 93, 165, 226, 122, 131, 178, 111, 108, 130, 115, 33,  71, 173, 51}),
       "Minutes", four},
      {"0xFF in the weight values", weights, 7215, bytes_at(164, {255, 255, 255, 255, 255, 255, 255, 255}), "Height",
       four},
      {"a far junction in the adjacency lists", "city.tn/Streets_ND_adjacencies", 598, bytes_at(448, {1}), "Minutes",
       four},
      {"every cost 1e308", weights, 7215, every_cost(1e308), "Minutes", four},
      {"every cost 1e308, the best order", weights, 7215, every_cost(1e308), "Minutes", four, true},
      {"every cost the largest double, the best order", weights, 7215, every_cost(largest), "Minutes", five, true},
      {"every cost 1e307, three legs", weights, 7215, every_cost(1e307), "Minutes", four},
      {"every cost 1e307, one leg", weights, 7215, every_cost(1e307), "Minutes", two, false, 1.25e308},
      {"every cost 1e307, the best order of four", weights, 7215, every_cost(1e307), "Minutes", four, true, 1.45e308},
      {"every cost 1e307, the best order of three", weights, 7215, every_cost(1e307), "Minutes", three, true, 1.63e308},
      {"every cost 1e307, the best order of five", weights, 7215, every_cost(1e307), "Minutes", five, true},
      {"every cost 1e306, the best order of five", weights, 7215, every_cost(1e306), "Minutes", five, true, 2.60e307},
      {"every cost 1e307, three legs scaled by 2", weights, 7215, every_cost(1e307), "Minutes", four, false, 0,
       scaled_by_two},
      {"every cost 1e307, one leg scaled by 2", weights, 7215, every_cost(1e307), "Minutes", two, false, 0,
       scaled_by_two, "0 8:0"},
      // Damages SQLite meets as it reads the catalog, told by the statement
      // that met them rather than by what is damaged: a run of garbage over
      // the head of page 44 (GDB_Items'), that page swapped with page 36
      // (the recipe's pages 46 and 36 of a file one page longer), pages 13
      // and 24 swapped.
      {"garbage in the catalog's pages", geodatabase, 188416,
       bytes_at(180220, {47,  43,  185, 76,  221, 22, 233, 87,  10,  123, 147, 122, 148, 152, 211, 113,
                         52,  232, 173, 131, 251, 80, 17,  140, 170, 175, 30,  42,  83,  133, 223, 223,
                         192, 213, 146, 179, 108, 51, 177, 76,  44,  23,  244, 29,  52,  188, 55}),
       "Minutes", four, false, 0, nullptr, nullptr, 9},
      {"pages 44 and 36 swapped", geodatabase, 188416, swap_pages(44, 36), "Minutes", four, false, 0, nullptr, nullptr,
       9},
      {"pages 13 and 24 swapped", geodatabase, 188416, swap_pages(13, 24), "Minutes", four, false, 0, nullptr, nullptr,
       9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Route_plan plan;
    plan.impedance = c.impedance;
    plan.stops = c.stops;
    plan.best_sequence = c.best_order;
    plan.edit = c.caller_terms;
    const Answer intact = open_and_solve(small.file("network"), plan);
    ASSERT_TRUE(intact.solved) << intact.failure;
    Geodatabase_test::Temp_directory copy;
    const std::string folder = copy.file("network");
    std::filesystem::copy(small.file("network"), folder, std::filesystem::copy_options::recursive);
    std::string bytes = Damage_test::read_file(folder + "/" + c.victim);
    ASSERT_EQ(bytes.size(), c.size);
    c.damage(bytes);
    Damage_test::write_file(folder + "/" + c.victim, bytes);
    const Answer a = open_and_solve(folder, plan);
    if (c.answers > 0) {
      ASSERT_TRUE(a.solved) << a.failure;
      EXPECT_NEAR(a.total, c.answers, 0.01 * c.answers);  // finite, the sum of its huge costs
      continue;
    }
    if (c.caller_refusal != nullptr) {
      EXPECT_EQ(a.conditions, c.caller_refusal) << a.failure;
      EXPECT_EQ(a.failure.find("weight_values"), std::string::npos) << a.failure;
      continue;
    }
    if (a.code >= 0) {
      EXPECT_EQ(a.code, c.code) << a.failure;
      const std::string file = folder + "/" + c.victim;
      const std::size_t at = a.text.find(file);
      ASSERT_NE(at, std::string::npos) << a.failure;
      EXPECT_FALSE(names_a_function(a.text.substr(at + file.size()))) << a.failure;
      EXPECT_FALSE(holds_a_statement(a.text)) << a.failure;
      continue;
    }
    EXPECT_TRUE(a.solved) << a.failure;
    EXPECT_EQ(a.cumulative, intact.cumulative);
    EXPECT_EQ(a.total, intact.total);
    EXPECT_EQ(a.shape, intact.shape);
  }
}

// The recipes that set 8 bytes of 0xFF after "Standard_P" in the stored
// spatial reference texts of city.geodatabase that hold a
// "Standard_Parallel_1": the fourth of them (the Ferries class's, read by a
// solve with a stop by a ferry), or every one. A solve failed with
// std::invalid_argument "unknown wkt", naming neither the file nor the item.
TEST_F(Damaged_network_copies, spatial_reference_texts_refused_naming_the_item) {
  const auto damage = [](std::string& b, int which) {
    const std::string key = "Standard_Parallel_1";
    int k = 0;
    for (std::size_t at = b.find(key); at != std::string::npos; at = b.find(key, at + 1), ++k) {
      if (which < 0 || k == which) Damage_test::set_run(b, at + 10, 8, static_cast<char>(0xFF));
    }
    return k;
  };
  struct Case {
    const char* what;
    int which;  // the text damaged (0 first), -1 for all
    std::vector<std::pair<double, double>> stops;
    const char* item;  // named in the refusal
  };
  const Case cases[] = {
      {"net_wkt_one, a stop by a ferry", 3, {{150, 3}, {250, 255}}, "Table: Ferries, field: SHAPE"},
      {"net_wkt_all", -1, {{150, 3}, {897, 640}, {1220, 1003}}, "Table: Streets, field: SHAPE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Route_plan plan;
    plan.stops = c.stops;
    ASSERT_TRUE(open_and_solve(template_dir_->file("network"), plan).solved);
    Geodatabase_test::Temp_directory copy;
    const std::string folder = copy.file("network");
    std::filesystem::copy(template_dir_->file("network"), folder, std::filesystem::copy_options::recursive);
    std::string bytes = Damage_test::read_file(folder + "/city.geodatabase");
    ASSERT_GE(damage(bytes, c.which), 4);
    Damage_test::write_file(folder + "/city.geodatabase", bytes);
    const Answer a = open_and_solve(folder, plan);
    EXPECT_EQ(a.code, 9) << a.failure;
    EXPECT_NE(a.text.find(folder + "/city.geodatabase"), std::string::npos) << a.failure;
    EXPECT_NE(a.text.find(c.item), std::string::npos) << a.failure;
    EXPECT_NE(a.text.find("The spatial reference does not read (unknown wkt)."), std::string::npos) << a.failure;
    EXPECT_FALSE(holds_a_statement(a.text)) << a.failure;
  }
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
