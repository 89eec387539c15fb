// Reshaper: the work of one reshape. The first crossing is the first contact
// with the shape met walking the reshaper forwards, the last crossing the
// last one met walking it backwards (for a polygon on the first crossing's
// ring). Between them the reshaper is spliced into the shape: into a
// polyline in place of the stretch between the crossings, into a polygon
// ring as the larger of the two rings it closes, after which the polygon is
// simplified. Made on the stack for one call.
#pragma once

#include <memory>

#include "geometry/model/progress_tracker.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Multi_path;
class Polyline;
class Spatial_reference;

class Reshaper {
 public:
  explicit Reshaper(Progress_tracker* tracker);

  /// See Operator_reshape::execute.
  static std::shared_ptr<Multi_path> reshape(const Multi_path& shape, const Polyline& reshaper,
                                             const std::shared_ptr<Spatial_reference>& spatial_reference,
                                             Progress_tracker* tracker);

 private:
  void clear_indices_and_scalars_();
  bool set_indices_and_scalars_(const Multi_path& shape, const Polyline& reshaper, double tolerance);
  std::shared_ptr<Polyline> get_trimmed_polyline_(const Multi_path& shape, const Polyline& reshaper) const;
  std::shared_ptr<Multi_path> get_reshaped_multi_path_(const Multi_path& shape, const Polyline& trimmed,
                                                       const std::shared_ptr<Spatial_reference>& spatial_reference);
  std::shared_ptr<Multi_path> get_reshaped_polyline_(const Multi_path& shape, const Polyline& trimmed) const;
  std::shared_ptr<Multi_path> get_reshaped_polygon_(const Multi_path& shape, const Polyline& trimmed,
                                                    const std::shared_ptr<Spatial_reference>& spatial_reference);

  int first_shape_path_;
  int last_shape_path_;
  int first_shape_segment_;  // start vertex, numbered over the whole shape
  int last_shape_segment_;
  int first_reshaper_segment_;
  int last_reshaper_segment_;
  double first_shape_parameter_;
  double last_shape_parameter_;
  double first_reshaper_parameter_;
  double last_reshaper_parameter_;
  Progress_tracker progress_tracker_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
