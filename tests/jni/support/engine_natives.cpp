// The test library's natives (com.kaldo.test.Engine): the engine called
// directly, as a user of the C++ engine calls it, for comparison with the
// bridge's natives; WKT to and from shapes; callbacks driven from an engine
// thread through the bridge's callback holder; the engine's own view of a
// layer behind a handle. Test-only: never part of the
// deliverable.
#include <jni.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/exception.h"
#include "common/thread.h"
#include "geometry/formats/shape/operator_export_to_kaldo_shape.h"
#include "geometry/formats/shape/operator_import_from_kaldo_shape.h"
#include "geometry/formats/wkt/operator_export_to_wkt.h"
#include "geometry/formats/wkt/operator_import_from_wkt.h"
#include "geometry/model/geometry_cursor.h"
#include "geometry/operators/buffer/operator_buffer.h"
#include "geometry/operators/offset/operator_offset.h"
#include "geometry/operators/overlay/operator_union.h"
#include "geometry/spatial_reference/geodetic_utils.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/storage/byte_buffer.h"
#include "common/date_time.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/bridge/java_vm.h"
#include "jni/bridge/jni_callback.h"
#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/table.h"
#include "jni/geodatabase/geodatabase_handle.h"
#include "jni/map/layer_handle.h"
#include "jni/routing/route_parameters_handle.h"
#include "jni/routing/route_result_handle.h"
#include "tests/routing/route_test_network.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "map_renderer/features/feature_cache.h"
#include "map_renderer/canvas/graphics_canvas_layer.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/layers/layer.h"
#include "tests/military/data_gen/dictionary_writer.h"

namespace {

using namespace Kaldo_pelltide;
using Geometry_ptr = std::shared_ptr<Geometry::Geometry>;

Geometry_ptr import_(JNIEnv* env, jbyteArray bytes, int flags) {
  if (bytes == nullptr) return nullptr;
  std::vector<char> copy(static_cast<std::size_t>(env->GetArrayLength(bytes)));
  env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(copy.size()), reinterpret_cast<jbyte*>(copy.data()));
  Geometry::Byte_buffer buffer(static_cast<int>(copy.size()), copy.data());
  return Geometry::Operator_import_from_kaldo_shape::local()->execute(
      flags, static_cast<Geometry::Geometry::Geometry_type>(0), buffer, nullptr);
}

jbyteArray export_(JNIEnv* env, const Geometry_ptr& geometry) {
  if (!geometry) return nullptr;
  const auto buffer = Geometry::Operator_export_to_kaldo_shape::local()->execute(0, geometry.get(), nullptr);
  jbyteArray array = env->NewByteArray(buffer->size());
  env->SetByteArrayRegion(array, 0, buffer->size(), reinterpret_cast<const jbyte*>(buffer->data()));
  return array;
}

// Any failure of the reference is the test's own fault: raised plainly.
template <class Result, class Body>
Result reference_(JNIEnv* env, Body body) {
  try {
    return body();
  } catch (const std::exception& e) {
    env->ThrowNew(env->FindClass("java/lang/AssertionError"), e.what());
  } catch (...) {
    env->ThrowNew(env->FindClass("java/lang/AssertionError"), "reference call failed");
  }
  return Result();
}

class Int_callback final : public Pelltide_java::JNI_callback {
 public:
  void call(int value) const { call_void_method_(static_cast<jint>(value)); }
};

// One batch of work on an engine thread, which ends (and runs the exit
// routine) when the object is destroyed.
class Engine_thread final : public Common::Thread {
 public:
  explicit Engine_thread(std::function<void()> work) : Thread("Bridge test"), work_(std::move(work)) {}
  ~Engine_thread() override { join_(); }
  void run_once() {
    run_();
    wait_idle_();
  }

 private:
  void execute_() override {
    work_();
    signal_idle_();
  }
  std::function<void()> work_;
};

std::string utf_(JNIEnv* env, jstring s) {
  const char* chars = env->GetStringUTFChars(s, nullptr);
  std::string result(chars);
  env->ReleaseStringUTFChars(s, chars);
  return result;
}

}  // namespace

extern "C" {

JNIEXPORT jbyteArray JNICALL Java_com_kaldo_test_Engine_shape(JNIEnv* env, jclass, jstring wkt) {
  return reference_<jbyteArray>(env, [&] {
    return export_(env, Geometry::Operator_import_from_WKT::local()->execute(
                            0, static_cast<Geometry::Geometry::Geometry_type>(0), utf_(env, wkt), nullptr));
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_test_Engine_wkt(JNIEnv* env, jclass, jbyteArray shape) {
  return reference_<jstring>(env, [&]() -> jstring {
    const auto geometry = import_(env, shape, 0);
    if (!geometry) return nullptr;
    return env->NewStringUTF(Geometry::Operator_export_to_WKT::local()->execute(0, *geometry, nullptr).c_str());
  });
}

JNIEXPORT jbyteArray JNICALL Java_com_kaldo_test_Engine_buffer(JNIEnv* env, jclass, jbyteArray shape, jint wkid,
                                                               jdouble distance) {
  return reference_<jbyteArray>(env, [&] {
    return export_(env, Geometry::Operator_buffer::local()->execute(
                            import_(env, shape, 2), Geometry::Spatial_reference::create(wkid), distance, nullptr));
  });
}

JNIEXPORT jbyteArray JNICALL Java_com_kaldo_test_Engine_offset(JNIEnv* env, jclass, jbyteArray shape, jint wkid,
                                                               jdouble distance, jint join, jdouble bevel_ratio,
                                                               jdouble flatten_error) {
  return reference_<jbyteArray>(env, [&] {
    return export_(env, Geometry::Operator_offset::local()->execute(
                            import_(env, shape, 2), Geometry::Spatial_reference::create(wkid), distance,
                            static_cast<Geometry::Operator_offset::Join_type>(join), bevel_ratio, flatten_error,
                            nullptr));
  });
}

JNIEXPORT jbyteArray JNICALL Java_com_kaldo_test_Engine_union(JNIEnv* env, jclass, jobjectArray shapes, jint wkid) {
  return reference_<jbyteArray>(env, [&] {
    Geometry::Simple_geometry_cursor::Geometry_vector inputs;
    for (jsize i = 0; i < env->GetArrayLength(shapes); ++i)
      inputs.push_back(import_(env, static_cast<jbyteArray>(env->GetObjectArrayElement(shapes, i)), 2));
    const auto cursor = Geometry::Operator_union::local()->execute(
        std::make_shared<Geometry::Simple_geometry_cursor>(std::move(inputs)),
        wkid > 0 ? Geometry::Spatial_reference::create(wkid) : nullptr, nullptr);
    return export_(env, cursor->next());
  });
}

JNIEXPORT jbyteArray JNICALL Java_com_kaldo_test_Engine_project(JNIEnv* env, jclass, jbyteArray shape, jint from,
                                                                jint to) {
  return reference_<jbyteArray>(env, [&] {
    const auto transformation = Geometry::Projection_transformation::create(
        Geometry::Spatial_reference::create(from), Geometry::Spatial_reference::create(to), Geometry::Envelope_2D());
    return export_(env, Geometry::Operator_project::local()->execute(import_(env, shape, 0), transformation, nullptr));
  });
}

JNIEXPORT jbyteArray JNICALL Java_com_kaldo_test_Engine_geodesicEllipse(JNIEnv* env, jclass, jdouble x, jdouble y,
                                                                        jdouble a, jdouble b, jdouble direction,
                                                                        jint wkid, jint count, jint type) {
  return reference_<jbyteArray>(env, [&] {
    return export_(env, Geometry::Geodetic_utils::construct_geodesic_ellipse(
                            static_cast<Geometry::Geometry::Geometry_type>(type),
                            Geometry::Spatial_reference::create(wkid), Geometry::Point_2D(x, y), a, b, direction,
                            static_cast<unsigned>(count), nullptr));
  });
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_test_Engine_callFromEngineThread(JNIEnv* env, jclass, jobject target,
                                                                           jstring method, jstring signature,
                                                                           jint value) {
  const std::string name = utf_(env, method), sig = utf_(env, signature);
  // The engine thread sees the object only through a global reference.
  jobject shared = env->NewGlobalRef(target);
  bool bound = false;
  {
    Engine_thread thread([&] {
      auto callback = std::make_shared<Int_callback>();
      bound = callback->initialize(shared, name.c_str(), sig.c_str());
      if (bound) callback->call(value);
    });
    thread.run_once();
  }  // the thread ends here and detaches itself
  env->DeleteGlobalRef(shared);
  return bound ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_test_Engine_bindOnCallerThread(JNIEnv* env, jclass, jobject target,
                                                                         jstring method, jstring signature) {
  Int_callback callback;
  return callback.initialize(target, utf_(env, method).c_str(), utf_(env, signature).c_str()) ? JNI_TRUE : JNI_FALSE;
}

// The layer behind a live handle of libpelltide_java, read directly: the
// record is the handle's address.
const Map_renderer::Layer& layer_(jlong handle) {
  return *reinterpret_cast<const Pelltide_java::Layer_handle*>(static_cast<std::intptr_t>(handle))->layer;
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_test_Engine_layerVisible(JNIEnv*, jclass, jlong handle) {
  return layer_(handle).visible() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jfloat JNICALL Java_com_kaldo_test_Engine_layerOpacity(JNIEnv*, jclass, jlong handle) {
  return layer_(handle).opacity();
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_test_Engine_layerTakeChanged(JNIEnv*, jclass, jlong handle) {
  return const_cast<Map_renderer::Layer&>(layer_(handle)).take_changed_() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_com_kaldo_test_Engine_layerName(JNIEnv* env, jclass, jlong handle) {
  return env->NewStringUTF(layer_(handle).name().c_str());
}

JNIEXPORT jint JNICALL Java_com_kaldo_test_Engine_graphicsLayerKind(JNIEnv*, jclass, jlong handle) {
  const Map_renderer::Layer& layer = layer_(handle);
  if (dynamic_cast<const Map_renderer::Graphics_layer*>(&layer) != nullptr) return 1;
  return dynamic_cast<const Map_renderer::Graphics_canvas_layer*>(&layer) != nullptr ? 0 : -1;
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_test_Engine_exitRoutineDetaches(JNIEnv*, jclass) {
  return Common::Thread::m_exit_proc == &Pelltide_java::detach_current_thread ? JNI_TRUE : JNI_FALSE;
}

// A row of NAME, STATE, POP (and DAY, Unix milliseconds, when not 0) added
// to a layer of a geodatabase handle, as the engine's own edit; its id.
JNIEXPORT jlong JNICALL Java_com_kaldo_test_Engine_addRow(JNIEnv* env, jclass, jlong geodatabase, jint layer_id,
                                                          jstring name, jstring state, jint pop, jlong day) {
  return Pelltide_java::guarded(env, jlong(-1), [&]() -> jlong {
  const auto cache = Pelltide_java::feature_cache_from_handle(geodatabase);
  const auto source = Pelltide_java::find_data_source_by_id(cache, layer_id);
  Map_renderer::Feature_cache::Data_source::Field_values values;
  if (name != nullptr) values["NAME"] = Geodatabase::Row_value(Pelltide_java::jstring_to_string(env, name));
  if (state != nullptr) values["STATE"] = Geodatabase::Row_value(Pelltide_java::jstring_to_string(env, state));
  values["POP"] = Geodatabase::Row_value(static_cast<int>(pop));
  if (day != 0) values["DAY"] = Geodatabase::Row_value(Common::Date_time::from_unix_milliseconds(day));
  return source->insert_row_(values, true);
  });
}

// Moves a row to another object id straight in SQL (ids past 32 bits
// cannot be made through edits in a test's time).
JNIEXPORT void JNICALL Java_com_kaldo_test_Engine_renumberRow(JNIEnv* env, jclass, jlong geodatabase, jint layer_id,
                                                              jlong from, jlong to) {
  Pelltide_java::guarded_void(env, [&] {
  const auto cache = Pelltide_java::feature_cache_from_handle(geodatabase);
  const auto source = Pelltide_java::find_data_source_by_id(cache, layer_id);
  cache->get_database()->execute_sql_("UPDATE " + Map_renderer::Feature_cache::quote_identifier(source->table_name) +
                                      " SET " + source->object_id_field + " = " + std::to_string(to) + " WHERE " +
                                      source->object_id_field + " = " + std::to_string(from));
  });
}

// Deletes a layer's table through the engine while the handle's feature
// cache still holds it open, as another part of an app may.
JNIEXPORT void JNICALL Java_com_kaldo_test_Engine_deleteTable(JNIEnv* env, jclass, jlong geodatabase, jint layer_id) {
  Pelltide_java::guarded_void(env, [&] {
    const auto cache = Pelltide_java::feature_cache_from_handle(geodatabase);
    const auto source = Pelltide_java::find_data_source_by_id(cache, layer_id);
    cache->get_database()->delete_item<Geodatabase::Table>(source->table_name);
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_test_Engine_asciiText(JNIEnv* env, jclass, jobjectArray pieces) {
  return Pelltide_java::guarded(env, jstring(nullptr), [&] {
    return Pelltide_java::ascii_to_jstring(env, Pelltide_java::java_array_to_strings(env, pieces));
  });
}

// Route parameters of default settings, in the bridge's own registry (this
// library carries the whole bridge).
JNIEXPORT void JNICALL Java_com_kaldo_test_Engine_failWithoutReason(JNIEnv* env, jclass, jint kind) {
  Pelltide_java::guarded_void(env, [&] {
    switch (kind) {
      case 0: throw std::invalid_argument("");
      case 1: throw std::out_of_range("");
      case 2: throw std::runtime_error("");
      case 3: throw std::make_shared<Common::Exception>("", 0, "");
      case 4: throw 4;
      default: Pelltide_java::throw_java_runtime_exception(env, "");
    }
  });
}

JNIEXPORT jlong JNICALL Java_com_kaldo_test_Engine_newRouteParameters(JNIEnv* env, jclass) {
  return Pelltide_java::guarded(env, jlong(0), [] {
    return Pelltide_java::route_parameters_handles().add(std::make_unique<Pelltide_java::Route_parameters_handle>());
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_test_Engine_routeState(JNIEnv* env, jclass, jlong p) {
  return Pelltide_java::guarded(env, jstring(nullptr), [&] {
    const std::string state = Pelltide_java::route_parameters_handles().read(
        p, std::string(), [](Pelltide_java::Route_parameters_handle& record) {
          std::string text = std::string("changed=") + (record.changed ? "true" : "false") +
                             " uturns=" + std::to_string(record.settings.backtrack_policy) + " values=";
          for (const auto& value : record.settings.attribute_parameter_values) {
            text += std::get<0>(value) + "/" + std::get<1>(value) + "=" +
                    std::to_string(std::get<2>(value).value.float64) + ",";
          }
          return text;
        });
    return Pelltide_java::string_to_jstring(env, state);
  });
}

// A route result as a solve makes one, in the bridge's own registry: with
// `lines`, a two-segment shape (0,0)-(3,4)-(3,10), totals of "Minutes" 7.5
// and "Meters" 1200, start and end times, a wait, a violation, two
// conditions and three maneuvers: a depart with strings, an event without
// geometry and one with; a type-40 maneuver without strings or geometry; an
// arrive. Without `lines`: only the default (empty) shape and nothing else.
JNIEXPORT jlong JNICALL Java_com_kaldo_test_Engine_newRouteResult(JNIEnv* env, jclass, jboolean lines) {
  return Pelltide_java::guarded(env, jlong(0), [&] {
    using Ruvalo::Route_result;
    Route_result result;
    if (!lines) return Pelltide_java::add_route_result(result);
    result.shape->start_path(0.0, 0.0);
    result.shape->line_to(3.0, 4.0);
    result.shape->line_to(3.0, 10.0);
    result.total_costs = {{"Minutes", 7.5}, {"Meters", 1200.0}};
    result.start_time = Common::Date_time::from_unix_milliseconds(1700000000000);
    result.end_time = Common::Date_time::from_unix_milliseconds(1700000450000);
    result.total_wait = 2.5;
    result.total_violation = 1.25;
    result.conditions = {{Ruvalo::Solve_code::stops_soft_restricted, {1, 2}}, {Ruvalo::Solve_code::too_few_stops}};
    Route_result::Direction_maneuver depart;
    depart.maneuver_type = Route_result::Direction_maneuver_type::depart;
    depart.time = 1.5;
    depart.length = 0.25;
    depart.eta = Common::Date_time::from_unix_milliseconds(1700000000000);
    depart.strings = {{"Start at Stop 1", Route_result::Direction_string_type::depart},
                      {"1.5 min", Route_result::Direction_string_type::time}};
    depart.geometry = std::make_shared<Geometry::Point>(0.0, 0.0);
    Route_result::Direction_event bare;
    bare.eta = Common::Date_time::from_unix_milliseconds(1700000060000);
    bare.strings = {{"Pass the gate", Route_result::Direction_string_type::general}};
    Route_result::Direction_event placed;
    placed.geometry = std::make_shared<Geometry::Point>(3.0, 4.0);
    placed.eta = Common::Date_time::from_unix_milliseconds(1700000090000);
    depart.events = {bare, placed};
    Route_result::Direction_maneuver odd;
    odd.maneuver_type = static_cast<Route_result::Direction_maneuver_type>(40);
    Route_result::Direction_maneuver arrive;
    arrive.maneuver_type = Route_result::Direction_maneuver_type::stop;
    arrive.strings = {{"Finish at Stop 2", Route_result::Direction_string_type::arrive}};
    result.maneuvers = {depart, odd, arrive};
    return Pelltide_java::add_route_result(result);
  });
}

// The routing tests' grid network ("Streets_ND", 8 x 6 junctions, its
// costs and one-way restriction used by default, "Height" the directions
// length) in a geodatabase file kept until the process ends; its path.
JNIEXPORT jstring JNICALL Java_com_kaldo_test_Engine_routeNetworkPath(JNIEnv* env, jclass) {
  return Pelltide_java::guarded(env, jstring(nullptr), [&] {
    static Route_test::Test_network network([] {
      using Definition = Geodatabase::Transportation_network_definition;
      Route_test::Network_options options;
      options.default_attributes = true;
      options.edit_definition = [](Definition& definition) {
        Definition::Directions directions = definition.get_directions();
        directions.length_attribute_name = "Height";
        definition.set_directions(directions);
      };
      return options;
    }());  // its folder removed at exit
    return Pelltide_java::string_to_jstring(env, network.db->get_file());
  });
}

// Throws what a failed solve throws: RuvaloException with the conditions
// [stops not located 0 3] [invalid impedance] and the caller's parameters.
JNIEXPORT void JNICALL Java_com_kaldo_test_Engine_throwRouteException(JNIEnv* env, jclass, jobject parameters) {
  Pelltide_java::guarded_void(env, [&] {
    const Ruvalo::Ruvalo_exception e(Ruvalo::Exception_value::set_up_errors,
                                     {{Ruvalo::Solve_code::stops_not_located, {0, 3}},
                                      {Ruvalo::Solve_code::invalid_impedance_attribute}},
                                     "set-up errors");
    env->Throw(Pelltide_java::route_exception_to_java(env, parameters, e));
  });
}

}  // extern "C"

extern "C" {

// The test's "service" side, on geodatabase files by path (never through a
// handle, so it does not depend on which library's handles Java holds):
// gives a replica dataset the layer id a service's replica carries.
JNIEXPORT void JNICALL Java_com_kaldo_test_Engine_setReplicaLayerId(JNIEnv* env, jclass, jstring path, jstring table,
                                                                    jlong layer_id) {
  Pelltide_java::guarded_void(env, [&] {
    auto database = Geodatabase::Database::open_database(Pelltide_java::jstring_to_string(env, path));
    Geodatabase::Sync_replica_definition replica;
    database->get_sync_replica_definition_(replica);
    Geodatabase::Sync_dataset_definition* dataset =
        Geodatabase::find_sync_dataset(replica, Pelltide_java::jstring_to_string(env, table));
    if (dataset == nullptr) throw std::invalid_argument("no such dataset");
    dataset->layer_id = layer_id;
    database->update_replica_definition_(replica);
    Geodatabase::Database::close(database);
  });
}

// Runs the test's own SQL on a geodatabase file (a service stamping the
// delta it hands back).
JNIEXPORT void JNICALL Java_com_kaldo_test_Engine_sql(JNIEnv* env, jclass, jstring path, jstring sql) {
  Pelltide_java::guarded_void(env, [&] {
    auto database = Geodatabase::Database::open_database(Pelltide_java::jstring_to_string(env, path));
    database->execute_sql_(Pelltide_java::jstring_to_string(env, sql));
    Geodatabase::Database::close(database);
  });
}

}  // extern "C"

extern "C" {

// A symbol set folder of the test dictionary (coloured squares) with one
// message type, "spotrep", drawn into layers named "Spot Reports"; its path.
JNIEXPORT jstring JNICALL Java_com_kaldo_test_Engine_writeDictionary(JNIEnv* env, jclass, jstring file_name,
                                                                    jint symbols) {
  return Pelltide_java::guarded(env, jstring(nullptr), [&] {
    Military_test::Dictionary_content content = Military_test::coloured_dictionary();
    if (symbols > 0 && static_cast<std::size_t>(symbols) < content.symbols.size())
      content.symbols.resize(static_cast<std::size_t>(symbols));
    const std::string path =
        Military_test::write_temporary_dictionary(Pelltide_java::jstring_to_string(env, file_name), content);
    return Pelltide_java::string_to_jstring(env, path.substr(0, path.rfind('/')));
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_test_Engine_writeSymbolSet(JNIEnv* env, jclass) {
  return Pelltide_java::guarded(env, jstring(nullptr), [&] {
    const std::string dictionary =
        Military_test::write_temporary_dictionary("mil2525c.dat", Military_test::coloured_dictionary());
    const std::string folder = dictionary.substr(0, dictionary.rfind('/'));
    const std::string types = folder + "/messagetypes";
    mkdir(types.c_str(), 0700);
    std::ofstream(types + "/spotrep.json", std::ios::binary)
        << R"({"type":"spotrep","layerName":"Spot Reports","renderer":)"
        << R"({"type":"dictionary","dictionaryType":"2525C","field":"SIC"}})";
    return Pelltide_java::string_to_jstring(env, folder);
  });
}

}  // extern "C"
