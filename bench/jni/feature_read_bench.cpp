// The cost of the feature table read natives: the attributes of 10^5 rows
// read one by one by object id from Java through
// GeodatabaseFeatureTable.nativeGetAttributes (in a Java VM embedded here,
// calling libpelltide_java.so; each row's attribute JSON handed to Java as
// a String), against the same rows read through the C++ API in this
// process (the row found by id, every field's value copied out).
// ratio = Java / C++ (goal: at most 1.15).
#include <jni.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/jni/bench_cities_geodatabase.h"
#include "bench/jni/embedded_java_vm.h"
#include "bench/peers/side_by_side.h"
#include "common/json_value.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "jni/bridge/attribute_json.h"
#include "jni/geodatabase/feature_table_rows.h"
#include "map_renderer/features/data_source.h"
#include "map_renderer/features/feature_cache.h"
#include "map_renderer/features/feature_cache_transaction.h"
#include "map_renderer/features/feature_source.h"
#include "map_renderer/values/variant.h"

namespace {

using namespace Kaldo_pelltide;

constexpr int feature_read_rows = 100000;


// The C++ caller's road: each row found by id and its fields copied into
// values by type.
std::size_t feature_read_in_cpp(Map_renderer::Feature_cache::Data_source& source, const std::vector<long long>& ids) {
  const std::vector<Geodatabase::Field_definition> fields = source.table->describe().get_fields();
  std::size_t read = 0;
  for (const long long id : ids) {
    Geodatabase::Query_filter filter;
    filter.set_where_clause(Map_renderer::Feature_cache::quote_identifier(source.object_id_field) + " = " +
                            std::to_string(id));
    Geodatabase::Cursor cursor = source.query(filter);
    if (!cursor.next()) continue;
    std::map<std::string, Map_renderer::Variant> values;
    for (const auto& field : fields) {
      // Shapes and blobs are not attributes, on either road.
      if (field.get_type() == Geodatabase::Value_type::geometry || field.get_type() == Geodatabase::Value_type::blob)
        continue;
      const Geodatabase::Bound_row_value& value = cursor[field.get_name()];
      if (value.is_null()) {
        values[field.get_name()] = Map_renderer::Variant();
        continue;
      }
      switch (field.get_type()) {
        case Geodatabase::Value_type::text:
          values[field.get_name()] = Map_renderer::Variant(static_cast<std::string>(value));
          break;
        case Geodatabase::Value_type::float64:
          values[field.get_name()] = Map_renderer::Variant(static_cast<double>(value));
          break;
        case Geodatabase::Value_type::int32:
          values[field.get_name()] = Map_renderer::Variant(static_cast<int>(value));
          break;
        default:
          values[field.get_name()] = Map_renderer::Variant(static_cast<long long>(value));
          break;
      }
    }
    read += values.size();
  }
  return read;
}

// The VM is made once per process (a second JNI_CreateJavaVM fails), the
// first time the benchmark runs; the runner may call it more than once.
struct Java_side {
  JNIEnv* env = nullptr;
  jclass bench_class = nullptr;
  jmethodID open = nullptr;
  jmethodID read_all = nullptr;
};

Java_side& java_side() {
  static Java_side side = [] {
    Java_side s;
    s.env = Bench::create_java_vm(PELLTIDE_BENCH_CLASS_PATH, PELLTIDE_BENCH_LIBRARY_PATH);
    s.bench_class =
        static_cast<jclass>(s.env->NewGlobalRef(s.env->FindClass("com/kaldo/core/geodatabase/FeatureReadBench")));
    s.open = s.bench_class ? s.env->GetStaticMethodID(s.bench_class, "open", "(Ljava/lang/String;)J") : nullptr;
    s.read_all = s.bench_class ? s.env->GetStaticMethodID(s.bench_class, "readAll", "(J[J)J") : nullptr;
    if (s.open == nullptr || s.read_all == nullptr) {
      s.env->ExceptionDescribe();
      std::exit(1);
    }
    return s;
  }();
  return side;
}

void BM_feature_read_java_vs_cpp(benchmark::State& state) {
  static std::vector<long long> ids;
  static const std::string path = Bench::make_bench_cities_geodatabase(feature_read_rows, &ids);
  Java_side& java = java_side();
  JNIEnv* env = java.env;
  const jclass bench = java.bench_class;
  const jmethodID open = java.open;
  const jmethodID read_all = java.read_all;
  jstring java_path = env->NewStringUTF(path.c_str());
  const jlong handle = env->CallStaticLongMethod(bench, open, java_path);
  env->DeleteLocalRef(java_path);
  jlongArray java_ids = env->NewLongArray(static_cast<jsize>(ids.size()));
  env->SetLongArrayRegion(java_ids, 0, static_cast<jsize>(ids.size()), reinterpret_cast<const jlong*>(ids.data()));
  if (env->ExceptionCheck() || handle == -1) {
    env->ExceptionDescribe();
    std::exit(1);
  }
  const auto cache = Map_renderer::Feature_cache::open(path, false);
  auto& source = *cache->get_feature_sources().front();
  jlong java_total = 0;
  std::size_t cpp_values = 0;
  Bench::side_by_side(
      state, [&] { java_total = env->CallStaticLongMethod(bench, read_all, handle, java_ids); },
      [&] { cpp_values = feature_read_in_cpp(source, ids); });
  env->DeleteLocalRef(java_ids);
  if (java_total <= 0) state.SkipWithError("the Java road missed rows");
  if (cpp_values != ids.size() * 5) state.SkipWithError("the C++ road missed rows");
}

// The bridge's own row lookup and attribute JSON called from C++ (no Java
// VM, no Java string): the part of the Java road's cost that is the bridge's.
void BM_feature_read_bridge_vs_cpp(benchmark::State& state) {
  static std::vector<long long> ids;
  static const std::string path = Bench::make_bench_cities_geodatabase(feature_read_rows, &ids);
  const auto cache = Map_renderer::Feature_cache::open(path, false);
  auto& source = *cache->get_feature_sources().front();
  Bench::side_by_side(
      state,
      [&] {
        std::size_t total = 0;
        for (const long long id : ids) {
          bool found = false;
          Geodatabase::Cursor row = Pelltide_java::find_row_by_object_id(source, id, found);
          if (!found) continue;
          total += Pelltide_java::attributes_to_json(
                       Pelltide_java::row_to_attributes(source.table->describe().get_fields_(), row))
                       .size();
        }
        benchmark::DoNotOptimize(total);
      },
      [&] { benchmark::DoNotOptimize(feature_read_in_cpp(source, ids)); });
}
BENCHMARK(BM_feature_read_bridge_vs_cpp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_feature_read_java_vs_cpp)->Unit(benchmark::kMillisecond);

}  // namespace
