// Cost of the engine's text form primitives, each on fixed stack areas
// without heap use: writing and reading numbers, tokenizing a projected
// system's text and looking synonyms up by halving.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "projection/core/object_types.h"
#include "projection/support/numbers.h"
#include "projection/text/synonyms.h"
#include "projection/text/wkt.h"

namespace {

using namespace Kaldo_pelltide::Projection;

const std::vector<double>& values_() {
  // Built on the first call and returned by reference afterwards, so the calls inside the timed
  // loops copy nothing.
  static const std::vector<double> v = {6378137.0, 298.257223563, 0.0174532925199433, 0.1,   -45.0,
                                        500000.0,  0.9996,        1.0 / 3.0,          1e-12, 1e21};
  return v;
}

void pe_dtoa_16_digits(benchmark::State& state) {
  char buf[32];
  size_t i = 0;
  for (auto _ : state) {
    // The index wraps over the ten values, so the reported time is a mean over short, long,
    // negative, tiny and huge numbers.
    benchmark::DoNotOptimize(pe_dtoa(values_()[i++ % values_().size()], buf, 16));
    // Makes the compiler treat the characters in buf as read, so that the writes are not dropped.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(pe_dtoa_16_digits);

void pe_atod_engine_text(benchmark::State& state) {
  // The texts are prepared by pe_dtoa before timing starts, so pe_atod reads what the engine
  // itself writes. Each is copied into a string because buf lasts for one pass only.
  std::vector<std::string> texts;
  for (double v : values_()) {
    char buf[32];
    texts.push_back(pe_dtoa(v, buf, 16));
  }
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(pe_atod(texts[i++ % texts.size()].c_str()));
}
BENCHMARK(pe_atod_engine_text);

const char* projcs_text_ =
    "PROJCS[\"WGS_1984_UTM_Zone_11N\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\","
    "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
    "PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",-117.0],PARAMETER[\"Scale_Factor\",0.9996],"
    "PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0],AUTHORITY[\"EPSG\",32611]]";

void pe_objstring_to_tokens_projcs(benchmark::State& state) {
  // One record serves all passes, so the cost of setting it up stays outside the timing.
  pe_wkt_token_rec rec;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pe_objstring_to_tokens(&rec, projcs_text_, "PROJCS"));
    benchmark::ClobberMemory();
  }
  // Total bytes are passes times text length, from which the library derives a throughput that can
  // be compared between texts of different length.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::char_traits<char>::length(projcs_text_)));
}
BENCHMARK(pe_objstring_to_tokens_projcs);

void pe_synonym_lookup_by_syn_projcs(benchmark::State& state) {
  // The names are looked up in turn, so the result is the mean cost of the three and not that of a
  // single name.
  const char* names[] = {"Abidjan 1987 / TM 5 NW", "WGS_1984_UTM_Zone_11N", "unknown name"};
  char buffer[80], synonym[80];
  size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(pe_synonym_lookup_by_syn(PE_TYPE_PROJCS, names[i++ % 3], "EPSG", buffer, synonym));
}
BENCHMARK(pe_synonym_lookup_by_syn_projcs);

}  // namespace
