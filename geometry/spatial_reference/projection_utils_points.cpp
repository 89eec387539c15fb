// Projection_utils: bare point arrays and the vertices of paths converted
// through the project operator on a multipoint made for the purpose.
#include <cmath>
#include <limits>
#include <stdexcept>

#include "geometry/core/envelope_2d.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation_impl.h"
#include "geometry/spatial_reference/projection_utils.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geometry {

// Points between two engine systems travel as the vertices of a multipoint whose id attribute
// holds their index in input. Results are put back by that id and not by their position in the
// result. The return value counts the points placed in output.
int Projection_utils::transform_points_in_place(const std::shared_ptr<Projection_transformation>& transformation,
                                                const Point_2D* input, unsigned count, Point_2D* output) {
  const auto& t = static_cast<const Projection_transformation_impl&>(*transformation);
  if (transformation->is_identity()) {
    if (output != input) std::copy(input, input + count, output);
    return static_cast<int>(count);
  }
  if (!t.input_impl() || !t.output_impl()) {
    // Between local references the unit factors are kept by the transformation.
    return Operator_project::local()->transform(transformation, input, count, output);
  }
  // A count of 2^31 or more has its top bit set and would turn negative in the casts to int that
  // give the size and the ids.
  if ((count & 0x80000000u) != 0) throw std::invalid_argument("transform_point_in_place");
  auto points = std::make_shared<Multi_point>();
  points->add_attribute(Vertex_description::id);
  points->reserve(static_cast<int>(count));
  for (unsigned i = 0; i < count; ++i) {
    // A point with a NaN coordinate goes in as (0, 0) with id -1, so vertex i still stands for
    // input i. The loop over the results skips negative ids, which leaves that output NaN. Inputs
    // (1, 2), (NaN, 5), (3, 4) get ids 0, -1, 2.
    const bool nan = std::isnan(input[i].x) || std::isnan(input[i].y);
    points->add(nan ? 0.0 : input[i].x, nan ? 0.0 : input[i].y);
    points->set_attribute(Vertex_description::id, static_cast<int>(i), 0, nan ? -1 : static_cast<int>(i));
  }
  const auto result = Operator_project::local()->execute(std::shared_ptr<Geometry>(points), transformation, nullptr);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Filling with NaN has to wait until the points are copied and projected, because output may be
  // the same array as input.
  for (unsigned i = 0; i < count; ++i) output[i] = Point_2D(nan, nan);
  if (!result || result->is_empty()) return 0;
  const auto& projected = static_cast<const Multi_point&>(*result);
  int written = 0;
  for (int i = 0, n = projected.get_point_count(); i < n; ++i) {
    const int id = projected.get_attribute_as_int(Vertex_description::id, i, 0);
    if (id < 0 || static_cast<unsigned>(id) >= count) continue;
    output[id] = projected.get_xy(i);
    ++written;
  }
  return written;
}

// A false return leaves output empty. It is emptied before input is read again, so the two must be
// different objects.
bool Projection_utils::project_multi_path_vertices_PCS_to_GCS(
    const std::shared_ptr<Projection_transformation>& transformation, const Multi_path& input, Multi_path& output,
    Progress_tracker* progress) {
  auto points = std::make_shared<Multi_point>(input.get_description());
  points->add(input, 0, input.get_point_count());
  const auto result = Operator_project::local()->execute(std::shared_ptr<Geometry>(points), transformation, progress);
  output.set_empty();
  const auto in_sr = transformation->get_input_SR();
  const auto out_sr = transformation->get_output_SR();
  if (!in_sr || !out_sr || !in_sr->is_pannable() || !out_sr->is_pannable() || !result) return false;
  const auto& projected = static_cast<const Multi_point&>(*result);
  if (projected.get_point_count() != input.get_point_count()) return false;
  Envelope_2D source_env, result_env;
  input.query_envelope(source_env);
  projected.query_envelope(result_env);
  const double w_src = source_env.is_empty() ? 0.0 : source_env.xmax - source_env.xmin;
  const double w_res = result_env.is_empty() ? 0.0 : result_env.xmax - result_env.xmin;
  // A zero width on one side only cannot be a plain scaling. Two zero widths, as for a vertical
  // line, skip the ratio test.
  if ((w_src == 0.0) != (w_res == 0.0)) return false;
  if (w_src != 0.0) {
    const Envelope_2D in_extent = in_sr->get_pannable_extent(), out_extent = out_sr->get_pannable_extent();
    const double worlds = (out_extent.xmax - out_extent.xmin) / (in_extent.xmax - in_extent.xmin);
    // With worlds 200 and 360 wide, a source 50 wide must come out 90 wide. The negated comparison
    // also rejects a NaN ratio.
    if (!(std::fabs((w_res / w_src) / worlds - 1.0) <= 1e-10)) return false;
  }
  input.copy_to(output);
  for (int i = 0, n = input.get_point_count(); i < n; ++i) output.set_xy(i, projected.get_xy(i));
  return true;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
