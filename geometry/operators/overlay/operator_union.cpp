/*
 * Unites geometries by repeated partial dissolves instead of one large one. Each input is filed
 * into a level of similar vertex count; whenever a level grows heavy enough, its geometries are
 * dissolved together and the result is filed again like an input. When the input ends, the
 * leftovers are merged from the smallest levels up until one geometry remains, which is simplified
 * if anything was dissolved. An exception on the way is stored and turned into null, and a
 * wrapping cursor can bring it back by asking for the stored failure after next().
 */
#include "geometry/operators/overlay/operator_union.h"

#include <cmath>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/model/point.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "geometry/topology/topological_operations.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// A batch goes to the topology engine once it holds this many vertices.
constexpr std::int64_t batch_vertices = 10000;

using Pair = OperatorUnionCursor::Geom_pair;
using Level = std::vector<Pair>;

// The geometries collected so far, grouped by level of vertex count.
class Levels {
 public:
  Levels() {
    levels_.reserve(128);
    levels_.resize(16);
    totals_.resize(16, 0);
  }

  void add(Pair pair) {
    const int level = OperatorUnionCursor::get_level_(pair.vertex_count);
    if (level >= int(levels_.size())) {
      levels_.resize(size_t(level) + 1);
      totals_.resize(size_t(level) + 1, 0);
    }
    totals_[size_t(level)] += pair.vertex_count;
    levels_[size_t(level)].push_back(std::move(pair));
  }
  // Empties the levels but keeps their number, so both vectors stay the same length.
  void clear() {
    for (Level& level : levels_) level.clear();
    for (std::int64_t& total : totals_) total = 0;
  }
  int count() const { return int(levels_.size()); }
  Level& level(int i) { return levels_[size_t(i)]; }
  std::int64_t& total(int i) { return totals_[size_t(i)]; }

  // Moves the last pair of level i to the end of batch.
  void take_last(int i, Level& batch) {
    Level& level = levels_[size_t(i)];
    totals_[size_t(i)] -= level.back().vertex_count;
    batch.push_back(std::move(level.back()));
    level.pop_back();
  }

 private:
  // The two vectors run in parallel: totals_[i] is the sum of the vertex counts in levels_[i], so
  // whatever adds or takes a pair must change both.
  std::vector<Level> levels_;
  std::vector<std::int64_t> totals_;
};

Pair make_pair_of(std::shared_ptr<Geometry> geometry) {
  Pair pair;
  // The count and the dimension are read first because the last assignment moves the geometry out
  // of the argument.
  pair.vertex_count = OperatorUnionCursor::get_vertex_count_(*geometry);
  pair.dimension = geometry->get_dimension();
  pair.geometry = std::move(geometry);
  return pair;
}

// The union of a cursor that reports a failing input (or a failing
// dissolve) instead of the null the union makes of it.
class Rethrowing_union_cursor final : public Geometry_cursor {
 public:
  explicit Rethrowing_union_cursor(std::shared_ptr<Geometry_cursor> united) : united_(std::move(united)) {}
  std::shared_ptr<Geometry> next() override {
    std::shared_ptr<Geometry> g = united_->next();
    // The failure is looked up after next() has run, since that call is what stores it. It stays
    // stored, so a further next() throws the same exception again.
    if (const auto* u = dynamic_cast<const OperatorUnionCursor*>(united_.get()))
      if (const std::exception_ptr failure = u->get_failure_()) std::rethrow_exception(failure);
    return g;
  }
  int get_geometry_ID() override { return united_->get_geometry_ID(); }

 private:
  std::shared_ptr<Geometry_cursor> united_;
};

}  // namespace

std::shared_ptr<Geometry> Operator_union::execute(const std::shared_ptr<Geometry>& geometry1,
                                                  const std::shared_ptr<Geometry>& geometry2,
                                                  const std::shared_ptr<Spatial_reference>& sr,
                                                  Progress_tracker* tracker) {
  auto both = std::make_shared<Simple_geometry_cursor::Geometry_vector>();
  both->push_back(geometry1);
  both->push_back(geometry2);
  return execute(std::make_shared<Simple_geometry_cursor>(both), sr, tracker)->next();
}

std::shared_ptr<Geometry_cursor> Operator_union_local::execute(const std::shared_ptr<Geometry_cursor>& geoms,
                                                               const std::shared_ptr<Spatial_reference>& sr,
                                                               Progress_tracker* tracker) {
  if (!geoms) throw std::invalid_argument("");
  return std::make_shared<OperatorUnionCursor>(geoms, sr, tracker);
}

std::shared_ptr<Geometry_cursor> OperatorUnionCursor::rethrowing_failures(std::shared_ptr<Geometry_cursor> united) {
  return std::make_shared<Rethrowing_union_cursor>(std::move(united));
}

OperatorUnionCursor::OperatorUnionCursor(std::shared_ptr<Geometry_cursor> inputs, std::shared_ptr<Spatial_reference> sr,
                                         Progress_tracker* tracker)
    : inputs_(std::move(inputs)), progress_tracker_(tracker), spatial_reference_(std::move(sr)) {}

std::shared_ptr<Geometry> OperatorUnionCursor::next() { return dissolve_(); }

int OperatorUnionCursor::get_vertex_count_(const Geometry& geometry) {
  const int type = geometry.get_geometry_type();
  if (Geometry::is_multi_vertex(type)) return static_cast<const Multi_vertex_geometry&>(geometry).get_point_count();
  if (type == Geometry::point) return 1;
  if (type == Geometry::envelope) return 4;
  if (Geometry::is_segment(type)) return 2;
  throw_geometry_exception(Geometry_exception::internal_error);
}

int OperatorUnionCursor::get_level_(int count) {
  // Zero must not reach the logarithm: minus infinity has no int value.
  if (count <= 0) return 0;
  // Adding 0.5 before the fraction is cut off rounds to the nearest level, so a level spans about
  // a fourfold range: 9 vertices give 1.58 + 0.5 = 2.08 and 31 give 2.48 + 0.5 = 2.98, both level
  // 2, while 33 give level 3.
  return int(std::log(double(count)) / std::log(4.0) + 0.5);
}

std::shared_ptr<Geometry> OperatorUnionCursor::dissolve_() {
  if (done_) return nullptr;
  // Set before any work, so a call that throws is not retried: the next one returns null.
  done_ = true;
  geometry_id_ = inputs_->get_geometry_ID();

  Levels levels;
  Level batch;
  batch.reserve(32);
  // Number of geometries held in the levels. The loop ends on it, so it has to follow each add,
  // clear and batch.
  int collected = 0;
  int highest_dimension = -1;
  bool exhausted = false, dissolved = false, failed = false;
  // An input beyond the coordinate limit ends the reading; it is refused
  // below, past the catch that makes the union's own failures a null.
  std::shared_ptr<Geometry> beyond;
  try {
    bool read = true;
    for (;;) {
      if (read && !exhausted) {
        std::shared_ptr<Geometry> g = inputs_->next();
        geometry_progress(progress_tracker_);
        if (g && !Internal_utils::is_within_xy_range(*g)) {
          beyond = std::move(g);
          break;
        }
        if (!g) {
          exhausted = true;
        } else {
          const int d = g->get_dimension();
          // A higher dimension throws away what was collected so far. Emptiness is not looked at
          // here, so an empty polygon after some points replaces them; only further geometries of
          // the same dimension are dropped when empty.
          if (d > highest_dimension) {
            levels.clear();
            levels.add(make_pair_of(std::move(g)));
            collected = 1;
            highest_dimension = d;
          } else if (!g->is_empty() && d == highest_dimension) {
            levels.add(make_pair_of(std::move(g)));
            ++collected;
          }
        }
      }

      if (!exhausted) {
        // While input remains, the heaviest level above the limit is dissolved whole. Three
        // geometries of 4000 vertices share level 6 and total 12000, so the third one triggers it.
        // A single large geometry has nothing in its level to be united with and waits.
        int chosen = -1;
        for (int i = 0; i < levels.count(); ++i)
          if (levels.level(i).size() >= 2 && levels.total(i) > batch_vertices &&
              (chosen == -1 || levels.total(i) > levels.total(chosen)))
            chosen = i;
        if (chosen != -1)
          while (!levels.level(chosen).empty()) levels.take_last(chosen, batch);
      } else if (collected >= 2) {
        // Leftovers are taken from the smallest level up until there are two or more with enough
        // vertices. With 100, 500, 12000 and 90000 vertices the batch stops at 100 + 500 + 12000 =
        // 12600, and the largest waits for the next round.
        std::int64_t sum = 0;
        for (int i = 0; i < levels.count() && !(batch.size() >= 2 && sum >= batch_vertices); ++i)
          while (!levels.level(i).empty() && !(batch.size() >= 2 && sum >= batch_vertices)) {
            sum += levels.level(i).back().vertex_count;
            levels.take_last(i, batch);
          }
        if (batch.size() == 1) {
          levels.add(std::move(batch.back()));
          batch.clear();
        }
      }

      if (!batch.empty()) {
        Dynamic_array<std::shared_ptr<Geometry>, 10> geometries;
        geometries.reserve(int(batch.size()));
        for (const Pair& pair : batch) geometries.add(pair.geometry);
        // The result is counted afresh, as a dissolve can change the number of vertices and with
        // it the level.
        levels.add(
            make_pair_of(Topological_operations::dissolve_dirty(geometries, spatial_reference_, progress_tracker_)));
        // The batch leaves and its one result comes back: four collected and a batch of three
        // leave 4 - 3 + 1 = 2.
        collected = collected - int(batch.size()) + 1;
        batch.clear();
        dissolved = true;
        read = false;  // choose again before reading on
        continue;
      }
      read = true;
      if (exhausted && collected <= 1) break;
    }
  } catch (...) {
    // Kept because the null returned below does not tell a failure from an input that had nothing
    // to unite.
    failure_ = std::current_exception();
    failed = true;
  }
  batch.clear();
  if (beyond) Internal_utils::check_xy_range(*beyond);
  if (failed) return nullptr;

  std::shared_ptr<Geometry> result;
  // A normal end of the loop leaves at most one geometry, so this finds it in whichever level it
  // landed.
  for (int i = levels.count() - 1; i >= 0 && !result; --i)
    if (!levels.level(i).empty()) result = levels.level(i).front().geometry;
  if (!result) return nullptr;

  // Needed only after a dissolve; a lone input skips it and, unless it is a point, is returned as
  // the same object. This runs outside the try, so an exception here reaches the caller.
  if (dissolved) result = Operator_simplify::local()->execute(result, spatial_reference_, false, progress_tracker_);
  // A point leaves as a multipoint with the same vertex description, holding one vertex, or none
  // if the point is empty.
  if (result->get_geometry_type() == Geometry::point) {
    const auto& point = static_cast<const Point&>(*result);
    auto multi_point = std::make_shared<Multi_point>(point.get_description());
    if (!point.is_empty()) multi_point->add(point);
    return multi_point;
  }
  return result;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
