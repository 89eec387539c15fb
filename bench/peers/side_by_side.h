// Side-by-side timing of the engine against a peer on the same input in one
// process. Every benchmark iteration runs a round of the engine's function and
// a round of the peer's, alternating which goes first so that neither always
// meets a warm or a cold cache, and times each round on its own in the
// thread's CPU time, which on a busy shared machine leaves out the time the
// thread waits for a processor. The counters give the time per call of each
// side and their ratio (engine / peer). Single-threaded; the threaded lock
// benchmark has its own barrier-separated rounds in wall time.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdint>

namespace Kaldo_pelltide {
namespace Bench {

// The calling thread's CPU time in seconds, system time included.
inline double thread_seconds() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// Monotonic wall-clock time in seconds.
inline double wall_seconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

struct Side_by_side_times {
  double engine_seconds = 0;
  double peer_seconds = 0;
};

// Sets engine_ns and peer_ns (per call) and ratio from the accumulated times.
inline void report_side_by_side(benchmark::State& state, const Side_by_side_times& times, double calls) {
  if (calls <= 0 || times.peer_seconds <= 0) return;
  state.counters["engine_ns"] = times.engine_seconds / calls * 1e9;
  state.counters["peer_ns"] = times.peer_seconds / calls * 1e9;
  state.counters["ratio"] = times.engine_seconds / times.peer_seconds;
}

// Runs engine() and peer() calls_per_round times each per iteration.
template <class Engine, class Peer>
void side_by_side(benchmark::State& state, Engine&& engine, Peer&& peer, std::int64_t calls_per_round = 1) {
  Side_by_side_times times;
  auto round = [calls_per_round](auto& function, double& seconds) {
    const double start = thread_seconds();
    for (std::int64_t i = 0; i < calls_per_round; ++i) function();
    seconds += thread_seconds() - start;
  };
  bool engine_first = true;
  for (auto _ : state) {
    if (engine_first) {
      round(engine, times.engine_seconds);
      round(peer, times.peer_seconds);
    } else {
      round(peer, times.peer_seconds);
      round(engine, times.engine_seconds);
    }
    engine_first = !engine_first;
  }
  report_side_by_side(state, times, double(state.iterations()) * double(calls_per_round));
}

// One round of each side per iteration, alternating which goes first, for
// work that must start afresh every time (a new file, refilled tables):
// prepare() runs before the rounds, outside the timing.
template <class Prepare, class Engine, class Peer>
void side_by_side_prepared(benchmark::State& state, Prepare&& prepare, Engine&& engine, Peer&& peer) {
  Side_by_side_times times;
  auto round = [](auto& function, double& seconds) {
    const double start = thread_seconds();
    function();
    seconds += thread_seconds() - start;
  };
  bool engine_first = true;
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    state.ResumeTiming();
    if (engine_first) round(engine, times.engine_seconds);
    round(peer, times.peer_seconds);
    if (!engine_first) round(engine, times.engine_seconds);
    engine_first = !engine_first;
  }
  report_side_by_side(state, times, double(state.iterations()));
}

// Whole frames of GL work, one of each side per iteration (alternating which
// goes first), timed in the thread's CPU time and in wall time. Counters:
// engine_ms and peer_ms per frame in CPU time, ratio = engine / peer, and the
// ratio in wall time (wall_ratio).
template <class Engine, class Peer>
void side_by_side_frames(benchmark::State& state, Engine&& engine, Peer&& peer) {
  double engine_cpu = 0, peer_cpu = 0, engine_wall = 0, peer_wall = 0;
  auto timed = [](auto& frame, double& cpu, double& wall) {
    const double c0 = thread_seconds(), w0 = wall_seconds();
    frame();
    cpu += thread_seconds() - c0;
    wall += wall_seconds() - w0;
  };
  bool engine_first = true;
  for (auto _ : state) {
    if (engine_first) {
      timed(engine, engine_cpu, engine_wall);
      timed(peer, peer_cpu, peer_wall);
    } else {
      timed(peer, peer_cpu, peer_wall);
      timed(engine, engine_cpu, engine_wall);
    }
    engine_first = !engine_first;
  }
  const double frames = double(state.iterations());
  if (frames <= 0 || peer_cpu <= 0 || peer_wall <= 0) return;
  state.counters["engine_ms"] = engine_cpu / frames * 1e3;
  state.counters["peer_ms"] = peer_cpu / frames * 1e3;
  state.counters["ratio"] = engine_cpu / peer_cpu;
  state.counters["wall_ratio"] = engine_wall / peer_wall;
}

}  // namespace Bench
}  // namespace Kaldo_pelltide
