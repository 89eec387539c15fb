// The cost of the route task natives: a ten-stop route with its true shape
// solved from Java through LocalRouteTask.solve (in a Java VM embedded here,
// calling libpelltide_java.so; the result's total read back and the result
// disposed), against the same solve through Ruvalo::Route_task in this
// process. Both sides hold the same settings (the task's defaults, minutes
// as impedance, no hierarchy or restrictions, the same stops) and solve them
// again each time, stops relocated. ratio = Java / C++ (goal: at most 1.05).
#include <jni.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/jni/embedded_java_vm.h"
#include "bench/peers/route_bench_grid.h"
#include "bench/peers/side_by_side.h"
#include "geodatabase/network/transportation_network.h"
#include "geodatabase/storage/database.h"
#include "geometry/model/point.h"
#include "routing/solve/route_result.h"
#include "routing/solve/route_task.h"
#include "tests/routing/route_test_network.h"

namespace {

using namespace Kaldo_pelltide;

struct Route_java_side {
  JNIEnv* env = nullptr;
  jclass bench_class = nullptr;
  jmethodID open = nullptr;
  jmethodID prepare = nullptr;
  jmethodID solve = nullptr;
};

Route_java_side& route_java_side() {
  static Route_java_side side = [] {
    Route_java_side s;
    s.env = Bench::create_java_vm(PELLTIDE_BENCH_CLASS_PATH, PELLTIDE_BENCH_LIBRARY_PATH);
    s.bench_class =
        static_cast<jclass>(s.env->NewGlobalRef(s.env->FindClass("com/kaldo/core/tasks/rv/RouteSolveBench")));
    if (s.bench_class != nullptr) {
      s.open = s.env->GetStaticMethodID(s.bench_class, "open", "(Ljava/lang/String;)J");
      s.prepare = s.env->GetStaticMethodID(s.bench_class, "prepare", "(J[D[D)J");
      s.solve = s.env->GetStaticMethodID(s.bench_class, "solve", "(JJ)D");
    }
    if (s.open == nullptr || s.prepare == nullptr || s.solve == nullptr) {
      s.env->ExceptionDescribe();
      std::exit(1);
    }
    return s;
  }();
  return side;
}

void route_java_check(JNIEnv* env) {
  if (env->ExceptionCheck()) {
    env->ExceptionDescribe();
    std::exit(1);
  }
}

void BM_route_solve_java_vs_cpp(benchmark::State& state) {
  // Built per run and released inside it, on the thread that opened it.
  const auto net = std::make_unique<Route_test::Test_network>(Bench::route_bench_grid_options(150, 150));
  const std::string path = net->db->get_file();
  // Ten stops beside streets, away from the crossings.
  std::mt19937 rng(41);
  std::vector<double> xs, ys;
  for (int k = 0; k < 10; ++k) {
    xs.push_back(100.0 * static_cast<double>(rng() % 149) + 50.0);
    ys.push_back(100.0 * static_cast<double>(rng() % 150) + 3.0);
  }

  Route_java_side& java = route_java_side();
  JNIEnv* env = java.env;
  jstring java_path = env->NewStringUTF(path.c_str());
  const jlong task = env->CallStaticLongMethod(java.bench_class, java.open, java_path);
  env->DeleteLocalRef(java_path);
  jdoubleArray java_xs = env->NewDoubleArray(10);
  jdoubleArray java_ys = env->NewDoubleArray(10);
  env->SetDoubleArrayRegion(java_xs, 0, 10, xs.data());
  env->SetDoubleArrayRegion(java_ys, 0, 10, ys.data());
  const jlong parameters = env->CallStaticLongMethod(java.bench_class, java.prepare, task, java_xs, java_ys);
  route_java_check(env);
  if (task == 0 || parameters == 0) std::exit(1);

  // The C++ caller's road over its own opening of the same file.
  std::shared_ptr<Geodatabase::Database> database = Geodatabase::Database::open_database(path)->shared_from_this();
  Ruvalo::Route_task cpp_task(Geodatabase::Details::Transportation_network_schema::open(database, "Streets_ND"));
  Ruvalo::Route_settings settings = cpp_task.get_default_settings();
  settings.impedance_attribute_name = "Minutes";
  settings.use_hierarchy = false;
  settings.restriction_attribute_names.clear();
  for (int k = 0; k < 10; ++k) settings.stops.emplace_back("stop", std::make_shared<Geometry::Point>(xs[k], ys[k]));
  const Ruvalo::Route_cancel never;

  double java_total = 0.0, cpp_total = 0.0;
  Bench::side_by_side(
      state,
      [&] {
        java_total = env->CallStaticDoubleMethod(java.bench_class, java.solve, task, parameters);
        route_java_check(env);
      },
      [&] { cpp_total = cpp_task.solve(settings, never).get_total_cost("Minutes"); });
  if (java_total != cpp_total || java_total <= 0.0) state.SkipWithError("the two roads gave different totals");
  state.counters["minutes"] = cpp_total;
  env->DeleteLocalRef(java_xs);
  env->DeleteLocalRef(java_ys);
}
BENCHMARK(BM_route_solve_java_vs_cpp)->Unit(benchmark::kMillisecond);

}  // namespace
