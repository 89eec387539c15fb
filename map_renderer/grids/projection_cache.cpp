#include "map_renderer/grids/projection_cache.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/geometry.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/projection_utils.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

std::shared_ptr<Projection_cache> Projection_cache::create(
    const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference) {
  return std::make_shared<Projection_cache>(Private_key(), spatial_reference);
}

Projection_cache::Projection_cache(Private_key, const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference)
    : spatial_reference_(spatial_reference) {}

Projection_cache::~Projection_cache() = default;

std::shared_ptr<Geometry::Spatial_reference> Projection_cache::reference_of_(int wkid) {
  {
    Common::Mutex_lock lock(mutex_);
    const auto found = references_.find(wkid);
    if (found != references_.end()) return found->second;
  }
  std::shared_ptr<Geometry::Spatial_reference> reference;
  try {
    reference = Geometry::Spatial_reference::create(wkid);
  } catch (const std::exception&) {
    // An unknown WKID stays null and is remembered as such.
  }
  Common::Mutex_lock lock(mutex_);
  return references_.emplace(wkid, reference).first->second;
}

std::shared_ptr<Geometry::Projection_transformation> Projection_cache::get_or_create_transformation_(
    const std::shared_ptr<Geometry::Spatial_reference>& other, bool inverse) {
  const auto key = std::make_pair(other.get(), inverse);
  {
    Common::Mutex_lock lock(mutex_);
    const auto found = transformations_.find(key);
    if (found != transformations_.end()) return found->second.second;
  }
  std::shared_ptr<Geometry::Projection_transformation> transformation;
  try {
    transformation = inverse ? Geometry::Projection_transformation::create(spatial_reference_, other,
                                                                           Geometry::Envelope_2D())
                             : Geometry::Projection_transformation::create(other, spatial_reference_,
                                                                           Geometry::Envelope_2D());
  } catch (const std::exception&) {
    // No transformation between the two: remembered as null.
  }
  Common::Mutex_lock lock(mutex_);
  // The reference is kept with its entry so that its address stays a valid key.
  return transformations_.emplace(key, std::make_pair(other, transformation)).first->second.second;
}

bool Projection_cache::project_to(int wkid, const Geometry::Point_2D& in, Geometry::Point_2D& out) {
  const auto from = reference_of_(wkid);
  if (!from) return false;
  return project_to(from, in, out);
}

bool Projection_cache::project_to(int wkid, Geometry::Point_2D* points, int n) {
  const auto from = reference_of_(wkid);
  if (!from || !spatial_reference_ || n < 0) return false;
  if (n == 0 || from == spatial_reference_ || from->equals(*spatial_reference_)) return true;
  const auto transformation = get_or_create_transformation_(from, false);
  if (!transformation) return false;
  try {
    std::vector<Geometry::Point_2D> result(points, points + n);
    Geometry::Projection_utils::transform_points_in_place(transformation, points, static_cast<unsigned>(n),
                                                          result.data());
    std::copy(result.begin(), result.end(), points);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool Projection_cache::project_to(const std::shared_ptr<Geometry::Spatial_reference>& from,
                                  const Geometry::Point_2D& in, Geometry::Point_2D& out) {
  if (!from || !spatial_reference_) return false;
  if (from == spatial_reference_ || from->equals(*spatial_reference_)) {
    out = in;
    return true;
  }
  const auto transformation = get_or_create_transformation_(from, false);
  if (!transformation) return false;
  try {
    Geometry::Point_2D result = in;
    Geometry::Projection_utils::transform_points_in_place(transformation, &in, 1, &result);
    out = result;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::shared_ptr<Geometry::Geometry> Projection_cache::project_from(
    const std::shared_ptr<Geometry::Spatial_reference>& to, const std::shared_ptr<Geometry::Geometry>& geometry) {
  if (!geometry || !to || !spatial_reference_ || to->equals(*spatial_reference_)) return geometry;
  const auto transformation = get_or_create_transformation_(to, true);
  if (!transformation) return geometry;
  const auto& factory = Geometry::Operator_factory_local::get_instance();
  const auto project =
      std::dynamic_pointer_cast<Geometry::Operator_project>(factory->get_operator(Geometry::Operator::type_project));
  if (!project) return geometry;
  try {
    return project->execute(geometry, transformation, nullptr);
  } catch (const std::exception&) {
    return geometry;
  }
}

bool Projection_cache::project_from(const std::shared_ptr<Geometry::Spatial_reference>& to,
                                    const Geometry::Point_2D& in, Geometry::Point_2D& out) {
  if (!to || !spatial_reference_) return false;
  if (to == spatial_reference_ || to->equals(*spatial_reference_)) {
    out = in;
    return true;
  }
  const auto transformation = get_or_create_transformation_(to, true);
  if (!transformation) return false;
  try {
    Geometry::Point_2D result = in;
    Geometry::Projection_utils::transform_points_in_place(transformation, &in, 1, &result);
    out = result;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool Projection_cache::is_pannable() {
  {
    Common::Mutex_lock lock(mutex_);
    if (pannable_known_) return pannable_;
  }
  const bool pannable = spatial_reference_ && spatial_reference_->is_pannable();
  Common::Mutex_lock lock(mutex_);
  pannable_known_ = true;
  pannable_ = pannable;
  return pannable_;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
