/*
 * Routes the simplify operators to OperatorSimplifyLocalHelper, which does the geometric work. The
 * simplicity tests check the coordinate range first and turn the helper's number into a bool.
 * Repair is lazy: the cursor form of execute only builds a cursor, and each next() pulls one
 * geometry, checks it and hands it to simplify(), where the feature and OGC versions part. The
 * single-geometry form takes the same path through a one-geometry cursor, so both forms apply the
 * same checks.
 */
#include "geometry/operators/simplify/operator_simplify.h"

#include <stdexcept>

#include "geometry/index/internal_utils.h"
#include "geometry/topology/operator_simplify_local_helper.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// The single-geometry form of both operators: the cursor form over a
// one-geometry cursor, first result. The wrapper lives on the heap like any
// cursor, so whatever the cursor form keeps of it stays valid.
template <class Op>
std::shared_ptr<Geometry> execute_one_(Op& op, const std::shared_ptr<Geometry>& geometry,
                                       const std::shared_ptr<Spatial_reference>& sr, bool force,
                                       Progress_tracker* tracker) {
  // Typed as the base cursor pointer, so the call below picks the cursor overload of execute by
  // exact match.
  const std::shared_ptr<Geometry_cursor> input = std::make_shared<Simple_geometry_cursor>(geometry);
  // The repair runs inside this next(), so whatever it throws reaches the caller from here.
  return op.execute(input, sr, force, tracker)->next();
}

}  // namespace

bool Operator_simplify::is_simple_as_feature(const Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr,
                                             Progress_tracker* tracker) {
  // Goes through the five-argument virtual, so a derived operator supplies one test and serves
  // both forms.
  return is_simple_as_feature(geometry, sr, false, nullptr, tracker);
}

std::shared_ptr<Geometry> Operator_simplify::execute(const std::shared_ptr<Geometry>& geometry,
                                                     const std::shared_ptr<Spatial_reference>& sr, bool force,
                                                     Progress_tracker* tracker) {
  return execute_one_(*this, geometry, sr, force, tracker);
}

bool Operator_simplify_local::is_simple_as_feature(const Geometry& geometry,
                                                   const std::shared_ptr<Spatial_reference>& sr, bool force,
                                                   Non_simple_result* result, Progress_tracker* tracker) {
  Internal_utils::check_xy_range(geometry);
  // Only a positive helper result counts as simple; zero and negative ones alike give false.
  return OperatorSimplifyLocalHelper::is_simple_as_feature(geometry, sr, force, result, tracker) > 0;
}

bool Operator_simplify_local::is_simple_planar_DO_NOT_USE(const Geometry& geometry,
                                                          const std::shared_ptr<Spatial_reference>& sr, bool force,
                                                          Non_simple_result* result, Progress_tracker* tracker) {
  Internal_utils::check_xy_range(geometry);
  return OperatorSimplifyLocalHelper::is_simple_planar(geometry, sr, force, result, tracker) > 0;
}

std::shared_ptr<Geometry_cursor> Operator_simplify_local::execute(const std::shared_ptr<Geometry_cursor>& input,
                                                                  const std::shared_ptr<Spatial_reference>& sr,
                                                                  bool force, Progress_tracker* tracker) {
  // next() uses its input without a null test, so a missing cursor has to be stopped here, at the
  // call that passed it, and not at the first pull.
  if (!input) throw std::invalid_argument("");
  return std::make_shared<OperatorSimplifyCursor>(input, sr, force, tracker);
}

std::shared_ptr<Geometry> Operator_simplify_OGC::execute(const std::shared_ptr<Geometry>& geometry,
                                                         const std::shared_ptr<Spatial_reference>& sr, bool force,
                                                         Progress_tracker* tracker) {
  return execute_one_(*this, geometry, sr, force, tracker);
}

bool Operator_simplify_OGC_local::is_simple(const Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr,
                                            bool force, Non_simple_result* result, Progress_tracker* tracker) {
  Internal_utils::check_xy_range(geometry);
  return OperatorSimplifyLocalHelper::is_simple_OGC(geometry, sr, force, result, tracker) > 0;
}

std::shared_ptr<Geometry_cursor> Operator_simplify_OGC_local::execute(const std::shared_ptr<Geometry_cursor>& input,
                                                                      const std::shared_ptr<Spatial_reference>& sr,
                                                                      bool force, Progress_tracker* tracker) {
  if (!input) throw std::invalid_argument("");
  return std::make_shared<OperatorSimplifyOGCCursor>(input, sr, force, tracker);
}

// Takes the pointers by value and moves them in, so the cursor shares ownership of its input. The
// repairs later get the address of the tracker member, not the caller's pointer.
Simplify_cursor_base::Simplify_cursor_base(std::shared_ptr<Geometry_cursor> input,
                                           std::shared_ptr<Spatial_reference> sr, bool force, Progress_tracker* tracker)
    : input_(std::move(input)), spatial_reference_(std::move(sr)), progress_tracker_(tracker), force_(force) {}

std::shared_ptr<Geometry> Simplify_cursor_base::next() {
  std::shared_ptr<Geometry> geometry = input_->next();
  if (!geometry) return nullptr;
  // Recorded before the check and the repair, so if either throws, get_geometry_ID() already names
  // the geometry at fault. The input has moved past it by then, and a further next() goes on with
  // the one after. At exhaustion the early return above leaves the last id in place.
  geometry_id_ = input_->get_geometry_ID();
  geometry_progress(progress_tracker_);
  Internal_utils::check_xy_range(*geometry);
  return simplify(geometry);
}

std::shared_ptr<Geometry> OperatorSimplifyCursor::simplify(const std::shared_ptr<Geometry>& geometry) {
  // next() never passes null; this guards direct calls, which also bypass the range check and the
  // progress report and leave the id unchanged.
  if (!geometry) throw std::invalid_argument("");
  return OperatorSimplifyLocalHelper::SimplifyAsFeature(geometry, spatial_reference_, force_, &progress_tracker_);
}

std::shared_ptr<Geometry> OperatorSimplifyOGCCursor::simplify(const std::shared_ptr<Geometry>& geometry) {
  if (!geometry) throw std::invalid_argument("");
  return OperatorSimplifyLocalHelper::simplify_OGC(geometry, spatial_reference_, force_, &progress_tracker_);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
