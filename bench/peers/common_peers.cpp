// The common foundation against its peers, side by side on the same inputs:
// the JSON pull parser touching every value against RapidJSON's SAX reader
// and simdjson On-Demand, the document model against RapidJSON's DOM, the
// read-write lock under mixed readers and writers against std::shared_mutex,
// and small stream calls against the same bytes moved in large blocks.
#include <rapidjson/document.h>
#include <rapidjson/reader.h>
#include <simdjson.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/inputs/json_inputs.h"
#include "bench/peers/side_by_side.h"
#include "bench/support/json_reading.h"
#include "common/file_stream.h"
#include "common/json_parser.h"
#include "common/json_value.h"
#include "common/memory_stream.h"
#include "common/read_write_lock.h"

namespace {

using namespace Kaldo_pelltide::Common;
namespace Bench = Kaldo_pelltide::Bench;

// --- JSON ------------------------------------------------------------------

// Every token read and every value taken, as a feature reader does: strings
// and names decoded, numbers converted.
double engine_read_all(const std::shared_ptr<const std::string>& text) {
  JSON_parser parser(text);
  return Bench::read_all(parser);
}

struct Rapidjson_handler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Rapidjson_handler> {
  double sum = 0;
  size_t characters = 0;
  bool Int(int v) { return add(v); }
  bool Uint(unsigned v) { return add(v); }
  bool Int64(int64_t v) { return add(double(v)); }
  bool Uint64(uint64_t v) { return add(double(v)); }
  bool Double(double v) { return add(v); }
  bool String(const char*, rapidjson::SizeType length, bool) { return count(length); }
  bool Key(const char*, rapidjson::SizeType length, bool) { return count(length); }
  bool add(double v) {
    sum += v;
    return true;
  }
  bool count(size_t length) {
    characters += length;
    return true;
  }
};

// With full-precision numbers, as the engine converts them (correctly
// rounded); the default flags trade the last bits for speed.
template <unsigned flags>
double rapidjson_read_all(const std::string& text) {
  Rapidjson_handler handler;
  rapidjson::Reader reader;
  rapidjson::StringStream stream(text.c_str());
  reader.Parse<flags>(stream, handler);
  return handler.sum + double(handler.characters);
}

struct Simdjson_walk {
  double sum = 0;
  size_t characters = 0;
  void value(simdjson::ondemand::value v) {
    switch (v.type()) {
      case simdjson::ondemand::json_type::object:
        for (auto field : v.get_object()) {
          characters += field.unescaped_key().value().size();
          value(field.value());
        }
        break;
      case simdjson::ondemand::json_type::array:
        for (auto element : v.get_array()) value(element.value());
        break;
      case simdjson::ondemand::json_type::string:
        characters += v.get_string().value().size();
        break;
      case simdjson::ondemand::json_type::number:
        sum += v.get_double().value();
        break;
      default:
        break;
    }
  }
};

double simdjson_read_all(simdjson::ondemand::parser& parser, const simdjson::padded_string& text) {
  simdjson::ondemand::document document = parser.iterate(text);
  Simdjson_walk walk;
  for (auto element : document.get_array()) walk.value(element.value());
  return walk.sum + double(walk.characters);
}

void set_bytes(benchmark::State& state, const std::string& text) {
  state.counters["MiB"] = double(text.size()) / (1 << 20);
}

void json_pull_parser_vs_rapidjson_sax(benchmark::State& state) {
  const auto text = std::make_shared<const std::string>(Bench::features_text());
  Bench::side_by_side(
      state, [&] { benchmark::DoNotOptimize(engine_read_all(text)); },
      [&] { benchmark::DoNotOptimize(rapidjson_read_all<rapidjson::kParseFullPrecisionFlag>(*text)); });
  set_bytes(state, *text);
}
BENCHMARK(json_pull_parser_vs_rapidjson_sax)->Unit(benchmark::kMillisecond);

void json_pull_parser_vs_rapidjson_sax_default_precision(benchmark::State& state) {
  const auto text = std::make_shared<const std::string>(Bench::features_text());
  Bench::side_by_side(
      state, [&] { benchmark::DoNotOptimize(engine_read_all(text)); },
      [&] { benchmark::DoNotOptimize(rapidjson_read_all<rapidjson::kParseDefaultFlags>(*text)); });
  set_bytes(state, *text);
}
BENCHMARK(json_pull_parser_vs_rapidjson_sax_default_precision)->Unit(benchmark::kMillisecond);

void json_pull_parser_vs_simdjson_on_demand(benchmark::State& state) {
  const auto text = std::make_shared<const std::string>(Bench::features_text());
  const simdjson::padded_string padded(*text);
  simdjson::ondemand::parser parser;
  Bench::side_by_side(
      state, [&] { benchmark::DoNotOptimize(engine_read_all(text)); },
      [&] { benchmark::DoNotOptimize(simdjson_read_all(parser, padded)); });
  set_bytes(state, *text);
}
BENCHMARK(json_pull_parser_vs_simdjson_on_demand)->Unit(benchmark::kMillisecond);

void json_document_model_vs_rapidjson_dom(benchmark::State& state) {
  const std::string& text = Bench::features_text();
  Bench::side_by_side(
      state,
      [&] {
        JSON_array document(text);
        benchmark::DoNotOptimize(document.size());
      },
      [&] {
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        benchmark::DoNotOptimize(document.Size());
      });
  set_bytes(state, text);
}
BENCHMARK(json_document_model_vs_rapidjson_dom)->Unit(benchmark::kMillisecond);

// The sum of the numbers and of the string and name lengths of a document,
// every value visited through its handle.
double engine_visit(const JSON_value& root) {
  double sum = 0;
  std::vector<const JSON_value*> open = {&root};
  while (!open.empty()) {
    const JSON_value* const value = open.back();
    open.pop_back();
    switch (value->get_value_type()) {
      case JSON_value::value_array:
        for (auto it = static_cast<const JSON_array*>(value)->get_iterator(); it.next();)
          open.push_back(it.get_current_value().get());
        break;
      case JSON_value::value_object:
        for (auto it = static_cast<const JSON_object*>(value)->get_iterator(); it.next();) {
          sum += double(it.get_current_key().size());
          open.push_back(it.get_current_value().get());
        }
        break;
      case JSON_value::value_string:
        sum += double(static_cast<const JSON_string*>(value)->get_string().size());
        break;
      case JSON_value::value_int32:
      case JSON_value::value_int64:
      case JSON_value::value_double:
        sum += static_cast<const JSON_number*>(value)->get_double();
        break;
      default:
        break;
    }
  }
  return sum;
}

double rapidjson_visit(const rapidjson::Value& root) {
  double sum = 0;
  std::vector<const rapidjson::Value*> open = {&root};
  while (!open.empty()) {
    const rapidjson::Value* const value = open.back();
    open.pop_back();
    if (value->IsArray()) {
      for (const auto& element : value->GetArray()) open.push_back(&element);
    } else if (value->IsObject()) {
      for (const auto& member : value->GetObject()) {
        sum += double(member.name.GetStringLength());
        open.push_back(&member.value);
      }
    } else if (value->IsString()) {
      sum += double(value->GetStringLength());
    } else if (value->IsNumber()) {
      sum += value->GetDouble();
    }
  }
  return sum;
}

// The document model built, every value read through its handle, and dropped:
// a document built from text makes its handles when they are first asked for.
void json_document_model_read_through_handles_vs_rapidjson_dom(benchmark::State& state) {
  const std::string& text = Bench::features_text();
  Bench::side_by_side(
      state,
      [&] {
        const JSON_array document(text);
        benchmark::DoNotOptimize(engine_visit(document));
      },
      [&] {
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        benchmark::DoNotOptimize(rapidjson_visit(document));
      });
  set_bytes(state, text);
}
BENCHMARK(json_document_model_read_through_handles_vs_rapidjson_dom)->Unit(benchmark::kMillisecond);

// --- read-write lock -------------------------------------------------------

// A spinning barrier for the benchmark's threads; reset by thread 0 before the
// timed loop, whose start already lines all threads up.
class Spin_barrier {
 public:
  void reset(int threads) {
    threads_ = threads;
    waiting_.store(0);
  }
  void wait() {
    const int generation = generation_.load();
    if (waiting_.fetch_add(1) + 1 == threads_) {
      waiting_.store(0);
      generation_.fetch_add(1);
    } else {
      while (generation_.load() == generation) std::this_thread::yield();
    }
  }

 private:
  int threads_ = 1;
  std::atomic<int> waiting_{0};
  std::atomic<int> generation_{0};
};

Read_write_lock engine_lock;
std::shared_mutex peer_lock;
Spin_barrier barrier;

constexpr int lock_cycles_per_round = 4096;

// Every thread runs a round of lock cycles (every 16th a write) on the
// engine's lock, then, after a barrier, the same round on std::shared_mutex;
// thread 0 times the rounds between barriers, so each covers the slowest thread.
void read_write_lock_vs_shared_mutex(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  if (state.thread_index() == 0) barrier.reset(state.threads());
  Bench::Side_by_side_times times;
  bool engine_first = true;
  auto engine_round = [] {
    for (int i = 1; i <= lock_cycles_per_round; ++i) {
      if (i % 16 == 0) {
        engine_lock.lock_write();
        engine_lock.unlock();
      } else {
        engine_lock.lock_read();
        engine_lock.unlock();
      }
    }
  };
  auto peer_round = [] {
    for (int i = 1; i <= lock_cycles_per_round; ++i) {
      if (i % 16 == 0) {
        std::unique_lock<std::shared_mutex> guard(peer_lock);
      } else {
        std::shared_lock<std::shared_mutex> guard(peer_lock);
      }
    }
  };
  for (auto _ : state) {
    barrier.wait();
    Clock::time_point start = Clock::now();
    for (int side = 0; side < 2; ++side) {
      const bool engine = (side == 0) == engine_first;
      if (engine)
        engine_round();
      else
        peer_round();
      barrier.wait();
      const Clock::time_point end = Clock::now();
      (engine ? times.engine_seconds : times.peer_seconds) += std::chrono::duration<double>(end - start).count();
      start = end;
    }
    engine_first = !engine_first;
  }
  if (state.thread_index() == 0)
    Bench::report_side_by_side(state, times, double(state.iterations()) * lock_cycles_per_round);
}
BENCHMARK(read_write_lock_vs_shared_mutex)->Threads(1)->Threads(2)->Threads(4)->UseRealTime();

// --- streams ---------------------------------------------------------------

constexpr int stream_bytes = 1 << 20;

// Appends 1 MiB to a growing memory stream in writes of range(0) bytes,
// against the same 1 MiB appended in one write.
void memory_stream_small_appends_vs_one_block(benchmark::State& state) {
  const int piece = int(state.range(0));
  const std::vector<char> bytes(stream_bytes, 'x');
  Bench::side_by_side(
      state,
      [&] {
        Memory_stream stream(0, 4096);
        for (int at = 0; at < stream_bytes; at += piece) stream.write_data(bytes.data() + at, piece);
        benchmark::DoNotOptimize(stream.length());
      },
      [&] {
        Memory_stream stream(0, 4096);
        stream.write_data(bytes.data(), stream_bytes);
        benchmark::DoNotOptimize(stream.length());
      });
}
BENCHMARK(memory_stream_small_appends_vs_one_block)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// Reads a 4 MiB file in pieces of range(0) bytes against pieces of 64 KiB.
void file_stream_small_reads_vs_64_kib_reads(benchmark::State& state) {
  const std::string path = "/tmp/pelltide_peers_stream_" + std::to_string(getpid());
  {
    File_stream out(path, File_stream::mode_create);
    const std::vector<char> block(1 << 20, 'x');
    for (int i = 0; i < 4; ++i) out.write_data(block.data(), 1 << 20);
  }
  const int piece = int(state.range(0));
  std::vector<char> buffer(1 << 16);
  File_stream in(path, File_stream::mode_read);
  auto read_all = [&](int size) {
    in.seek(0, Stream::seek_begin);
    while (in.read_data(buffer.data(), size) > 0) {
    }
  };
  Bench::side_by_side(
      state, [&] { read_all(piece); }, [&] { read_all(1 << 16); });
  std::remove(path.c_str());
}
BENCHMARK(file_stream_small_reads_vs_64_kib_reads)->Arg(512)->Arg(4096)->Unit(benchmark::kMicrosecond);

}  // namespace
