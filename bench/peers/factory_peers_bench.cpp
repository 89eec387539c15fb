// Creating coordinate systems from the database, the engine's factory
// (pe_factory_projcs / pe_factory_geogcs by code, by name through
// pe_factory_object_from_string_by_type) against the peer library's
// (proj_create_from_database by code, proj_create_from_name by name) on the
// same 10^5 random codes of the built-in content, each object made and freed.
// The peer keeps a per-context cache of objects it has made; the codes
// repeat, as an application's do.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "projection/core/object_types.h"
#include "projection/factory/database.h"
#include "projection/factory/factory.h"
#include "projection/objects/object.h"

namespace {

using namespace Kaldo_pelltide::Projection;
using Kaldo_pelltide::Bench::side_by_side;

constexpr int kCodes = 100000;

struct Sample {
  int type;
  int code;
  std::string code_text;
  std::string name;       // the engine's
  std::string peer_name;  // the dataset's
};

// Every EPSG projected and geographic system both sides know, drawn at
// random.
const std::vector<Sample>& samples_() {
  static const std::vector<Sample> samples = [] {
    pe_factory_init(nullptr, 0);
    PJ_CONTEXT* ctx = proj_context_create();
    std::vector<Sample> all;
    const int id = pe_database_id(0);
    for (int type : {PE_TYPE_PROJCS, PE_TYPE_GEOGCS}) {
      const int n = pe_database_count(id, nullptr, type, PE_DBREC_OBJ);
      pe_dbrec_t rec;
      for (int i = 0; i < n; ++i) {
        if (pe_database_index(id, type, PE_DBREC_OBJ, i, &rec) != 0 || std::string(rec.authname) != "EPSG") continue;
        int code;
        std::memcpy(&code, rec.data, sizeof code);
        const std::string text = std::to_string(code);
        PJ* obj = proj_create_from_database(ctx, "EPSG", text.c_str(), PJ_CATEGORY_CRS, 0, nullptr);
        if (obj == nullptr) continue;
        all.push_back({type, code, text, rec.name, proj_get_name(obj)});
        proj_destroy(obj);
      }
    }
    proj_context_destroy(ctx);
    std::mt19937 random(24);
    std::uniform_int_distribution<size_t> pick(0, all.size() - 1);
    std::vector<Sample> drawn;
    for (int i = 0; i < kCodes; ++i) drawn.push_back(all[pick(random)]);
    return drawn;
  }();
  return samples;
}

void by_code(benchmark::State& state) {
  const std::vector<Sample>& samples = samples_();
  PJ_CONTEXT* ctx = proj_context_create();
  size_t e = 0, p = 0;
  side_by_side(
      state,
      [&] {
        const Sample& s = samples[e++ % samples.size()];
        void* obj = s.type == PE_TYPE_PROJCS ? static_cast<void*>(pe_factory_projcs(s.code))
                                             : static_cast<void*>(pe_factory_geogcs(s.code));
        benchmark::DoNotOptimize(obj);
        pe_object_del(obj);
      },
      [&] {
        const Sample& s = samples[p++ % samples.size()];
        PJ* obj = proj_create_from_database(ctx, "EPSG", s.code_text.c_str(), PJ_CATEGORY_CRS, 0, nullptr);
        benchmark::DoNotOptimize(obj);
        proj_destroy(obj);
      },
      1000);
  proj_context_destroy(ctx);
}
BENCHMARK(by_code)->Unit(benchmark::kMillisecond);

void by_name(benchmark::State& state) {
  const std::vector<Sample>& samples = samples_();
  PJ_CONTEXT* ctx = proj_context_create();
  size_t e = 0, p = 0;
  side_by_side(
      state,
      [&] {
        const Sample& s = samples[e++ % samples.size()];
        void* obj = pe_factory_object_from_string_by_type(s.type, s.name.c_str());
        benchmark::DoNotOptimize(obj);
        pe_object_del(obj);
      },
      [&] {
        const Sample& s = samples[p++ % samples.size()];
        const PJ_TYPE types[] = {s.type == PE_TYPE_PROJCS ? PJ_TYPE_PROJECTED_CRS : PJ_TYPE_GEOGRAPHIC_2D_CRS};
        PJ_OBJ_LIST* list = proj_create_from_name(ctx, "EPSG", s.peer_name.c_str(), types, 1, 0, 1, nullptr);
        PJ* obj = list != nullptr ? proj_list_get(ctx, list, 0) : nullptr;
        benchmark::DoNotOptimize(obj);
        proj_destroy(obj);
        proj_list_destroy(list);
      },
      100);
  proj_context_destroy(ctx);
}
BENCHMARK(by_name)->Unit(benchmark::kMillisecond);

}  // namespace
