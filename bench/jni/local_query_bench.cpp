// The cost of the local query natives: 10^5 rows of a geodatabase queried
// from Java through LocalGDBUtil.nativeQueryAggregate (in a Java VM embedded
// here, calling libpelltide_java.so) into feature set JSON, against the same
// query made through the C++ API in this process and its rows written with
// a JSON writer (RapidJSON's). ratio = Java / C++ (goal: at most 1.15). A
// second benchmark runs the bridge's query JSON and writer from C++ alone.
#include <jni.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "bench/jni/bench_cities_geodatabase.h"
#include "bench/jni/embedded_java_vm.h"
#include "bench/peers/side_by_side.h"
#include "common/json_value.h"
#include "geodatabase/core/value_types.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/tables/query_filter.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/features/data_source.h"
#include "map_renderer/features/feature_cache.h"
#include "map_renderer/features/feature_cache_transaction.h"
#include "map_renderer/features/feature_source.h"
#include "jni/geodatabase/query_filter_json.h"
#include "jni/geodatabase/query_result_json.h"

namespace {

using namespace Kaldo_pelltide;

constexpr int row_count = 100000;
const char query_json[] = R"({"where":"POP >= 0","outFields":"NAME,STATE,POP,VALUE"})";


// The C++ caller's road: the query through the data source, every row
// written by a JSON writer.
std::size_t query_in_cpp(Map_renderer::Feature_cache::Data_source& source, std::size_t& rows) {
  Geodatabase::Query_filter filter;
  filter.set_where_clause("POP >= 0");
  filter.set_subfields("NAME,STATE,POP,VALUE,OBJECTID");
  Geodatabase::Cursor cursor = source.query(filter);
  const std::vector<Geodatabase::Field_definition> fields = cursor.describe();
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.StartObject();
  writer.Key("displayFieldName");
  writer.String("");
  writer.Key("fields");
  writer.StartArray();
  for (const auto& field : fields) {
    writer.StartObject();
    writer.Key("name");
    writer.String(field.get_name().c_str());
    writer.Key("type");
    writer.String(field.get_type() == Geodatabase::Value_type::text ? "kaldoFieldTypeString" : "kaldoFieldTypeInteger");
    writer.EndObject();
  }
  writer.EndArray();
  writer.Key("features");
  writer.StartArray();
  rows = 0;
  while (cursor.next()) {
    ++rows;
    writer.StartObject();
    writer.Key("attributes");
    writer.StartObject();
    for (std::size_t i = 0; i < fields.size(); ++i) {
      writer.Key(fields[i].get_name().c_str());
      const Geodatabase::Bound_row_value value = cursor[static_cast<int>(i)];
      // Every field is nullable: the same null forms as the bridge's text.
      if (value.is_null()) {
        writer.String(fields[i].get_type() == Geodatabase::Value_type::text ? "null" : "NaN");
        continue;
      }
      switch (fields[i].get_type()) {
        case Geodatabase::Value_type::text:
          writer.String(static_cast<std::string>(value).c_str());
          break;
        case Geodatabase::Value_type::float64:
          writer.Double(static_cast<double>(value));
          break;
        default:
          writer.Int64(static_cast<long long>(value));
          break;
      }
    }
    writer.EndObject();
    writer.EndObject();
  }
  writer.EndArray();
  writer.EndObject();
  return buffer.GetSize();
}

struct Java_side {
  JNIEnv* env = nullptr;
  jclass bench_class = nullptr;
  jmethodID open = nullptr;
  jmethodID query = nullptr;
};

Java_side& java_side() {
  static Java_side side = [] {
    Java_side s;
    s.env = Bench::create_java_vm(PELLTIDE_BENCH_CLASS_PATH, PELLTIDE_BENCH_LIBRARY_PATH);
    s.bench_class = static_cast<jclass>(
        s.env->NewGlobalRef(s.env->FindClass("com/kaldo/core/internal/util/LocalQueryBench")));
    s.open = s.bench_class ? s.env->GetStaticMethodID(s.bench_class, "open", "(Ljava/lang/String;)J") : nullptr;
    s.query = s.bench_class
                  ? s.env->GetStaticMethodID(s.bench_class, "query", "(JLjava/lang/String;)Ljava/lang/String;")
                  : nullptr;
    if (s.open == nullptr || s.query == nullptr) {
      s.env->ExceptionDescribe();
      std::exit(1);
    }
    return s;
  }();
  return side;
}

std::size_t count_features(const std::string& text) {
  std::size_t n = 0;
  for (std::size_t at = text.find("{\"attributes\""); at != std::string::npos; at = text.find("{\"attributes\"", at + 1)) ++n;
  return n;
}

void BM_local_query_java_vs_cpp(benchmark::State& state) {
  static const std::string path = Bench::make_bench_cities_geodatabase(row_count);
  Java_side& java = java_side();
  jstring java_path = java.env->NewStringUTF(path.c_str());
  const jlong handle = java.env->CallStaticLongMethod(java.bench_class, java.open, java_path);
  java.env->DeleteLocalRef(java_path);
  jstring java_query = static_cast<jstring>(java.env->NewGlobalRef(java.env->NewStringUTF(query_json)));
  if (java.env->ExceptionCheck() || handle == -1) {
    java.env->ExceptionDescribe();
    std::exit(1);
  }
  const auto cache = Map_renderer::Feature_cache::open(path, false);
  auto& source = *cache->get_feature_sources().front();

  std::string last;
  std::size_t cpp_rows = 0;
  Bench::side_by_side(
      state,
      [&] {
        jstring result =
            static_cast<jstring>(java.env->CallStaticObjectMethod(java.bench_class, java.query, handle, java_query));
        if (result == nullptr) {
          java.env->ExceptionDescribe();
          std::exit(1);
        }
        benchmark::DoNotOptimize(java.env->GetStringLength(result));
        java.env->DeleteLocalRef(result);
      },
      [&] { benchmark::DoNotOptimize(query_in_cpp(source, cpp_rows)); });

  // Outside the timing: both roads gave every row.
  jstring result =
      static_cast<jstring>(java.env->CallStaticObjectMethod(java.bench_class, java.query, handle, java_query));
  const char* chars = java.env->GetStringUTFChars(result, nullptr);
  last = chars;
  java.env->ReleaseStringUTFChars(result, chars);
  java.env->DeleteLocalRef(result);
  java.env->DeleteGlobalRef(java_query);
  if (count_features(last) != static_cast<std::size_t>(row_count) || cpp_rows != static_cast<std::size_t>(row_count)) {
    state.SkipWithError("the two roads gave different row counts");
  }
}
// The bridge's writer alone, called from C++ (no Java VM, no Java string):
// the part of the Java road's cost that is the query JSON and its text.
void BM_local_query_writer_vs_cpp(benchmark::State& state) {
  static const std::string path = Bench::make_bench_cities_geodatabase(row_count);
  const auto cache = Map_renderer::Feature_cache::open(path, false);
  auto& source = *cache->get_feature_sources().front();
  std::size_t rows = 0;
  Bench::side_by_side(
      state,
      [&] {
        const Pelltide_java::Json_query query = Pelltide_java::query_filter_from_json(source, query_json);
        Geodatabase::Cursor cursor = source.query(*query.filter);
        std::size_t size = 0;
        for (const std::string& piece : Pelltide_java::feature_set_to_json_pieces(cursor)) size += piece.size();
        benchmark::DoNotOptimize(size);
      },
      [&] { benchmark::DoNotOptimize(query_in_cpp(source, rows)); });
}
BENCHMARK(BM_local_query_writer_vs_cpp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_local_query_java_vs_cpp)->Unit(benchmark::kMillisecond);

}  // namespace
