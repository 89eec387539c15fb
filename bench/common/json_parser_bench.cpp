// Throughput of reading a large features document: the pull parser over text in
// memory and over a stream, against building the whole document model.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "bench/inputs/json_inputs.h"
#include "bench/support/json_reading.h"
#include "common/json_parser.h"
#include "common/json_value.h"

namespace {

using Kaldo_pelltide::Common::JSON_array;
using Kaldo_pelltide::Common::JSON_iterator;
using Kaldo_pelltide::Common::JSON_parser;

// Four benchmarks parse the one text that features_text returns and report bytes per second over
// its size, so their rates compare directly. Two read it from a shared string and one from a
// string stream, with a new parser in each iteration; the last constructs a JSON_array from the
// text.
const std::string& features_text() { return Kaldo_pelltide::Bench::features_text(); }

using Kaldo_pelltide::Bench::read_all;

void BM_pull_parser_string(benchmark::State& state) {
  // The text is copied once, before the timed loop.
  const auto text = std::make_shared<const std::string>(features_text());
  for (auto _ : state) {
    JSON_parser parser(text);
    benchmark::DoNotOptimize(read_all(parser));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
}
BENCHMARK(BM_pull_parser_string)->Unit(benchmark::kMillisecond);

void BM_pull_parser_tokens_only(benchmark::State& state) {
  const auto text = std::make_shared<const std::string>(features_text());
  for (auto _ : state) {
    JSON_parser parser(text);
    // The count gives the bare token walk a result to keep; the closing end_of_data is not
    // counted.
    size_t tokens = 0;
    while (parser.next_token() != JSON_iterator::end_of_data) ++tokens;
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
}
BENCHMARK(BM_pull_parser_tokens_only)->Unit(benchmark::kMillisecond);

void BM_pull_parser_stream(benchmark::State& state) {
  const std::string& text = features_text();
  for (auto _ : state) {
    // Reading uses a stream up, so each iteration needs a new one. Its constructor copies the
    // whole text, which the pause keeps out of the measured time.
    state.PauseTiming();
    auto stream = std::make_shared<std::istringstream>(text);
    state.ResumeTiming();
    JSON_parser parser(std::shared_ptr<std::istream>(std::move(stream)));
    benchmark::DoNotOptimize(read_all(parser));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_pull_parser_stream)->Unit(benchmark::kMillisecond);

void BM_document_model(benchmark::State& state) {
  const std::string& text = features_text();
  for (auto _ : state) {
    // The document dies at the end of each iteration, so destroying it is timed along with
    // building it.
    JSON_array document(text);
    benchmark::DoNotOptimize(document.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_document_model)->Unit(benchmark::kMillisecond);

}  // namespace
