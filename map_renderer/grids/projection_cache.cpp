/*
 * Converts points and geometries between one fixed spatial reference and others, in either
 * direction. Both kinds of call first get a Conversion_ from conversion_, which looks it up or
 * makes it; points then go through convert_, geometries through the project operator. A failed
 * point conversion is reported as false, while a geometry that has no transformation is returned
 * as it came, so callers must compare pointers to notice. The mutex is held for work on the cached
 * members but released while references and transformations are made and while coordinates are
 * converted.
 */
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

namespace {

// Null if the factory's operator is not an Operator_project; the geometry overloads then return
// their input.
std::shared_ptr<Geometry::Operator_project> projection_cache_project_operator_() {
  return std::dynamic_pointer_cast<Geometry::Operator_project>(
      Geometry::Operator_factory_local::get_instance()->get_operator(Geometry::Operator::type_project));
}

}  // namespace

std::shared_ptr<Projection_cache> Projection_cache::create(
    const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference) {
  return std::make_shared<Projection_cache>(Private_key(), spatial_reference);
}

// Public so that std::make_shared can reach it, but Private_key can only be named inside the
// class, which leaves create as the way in.
Projection_cache::Projection_cache(Private_key, const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference)
    : spatial_reference_(spatial_reference) {}

Projection_cache::~Projection_cache() = default;

// Creation runs without the lock, so two threads may both create a reference for the same WKID.
// emplace does not overwrite, so both return the one stored first, and later calls get that same
// pointer, which keeps the address lookup in conversion_ effective.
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

// Looks up by address first, then compares by value with every entry of the same direction. A hit
// by value is not stored under the new address, so a caller passing fresh but equal references
// repeats the scan each time while the map does not grow. The result is a copy sharing its
// pointers, usable after the lock is released.
Projection_cache::Conversion_ Projection_cache::conversion_(const std::shared_ptr<Geometry::Spatial_reference>& other,
                                                             bool inverse) {
  const auto key = std::make_pair(other.get(), inverse);
  {
    Common::Mutex_lock lock(mutex_);
    const auto found = transformations_.find(key);
    if (found != transformations_.end()) return found->second;
    // A reference equal to one already seen (a caller making its references
    // anew each time) reuses that entry: the cache holds one per reference.
    for (const auto& entry : transformations_) {
      if (entry.first.second == inverse && entry.second.reference->equals(*other)) return entry.second;
    }
  }
  // Built without the lock; if another thread stores the same key meanwhile, emplace below keeps
  // that entry and this one is dropped.
  Conversion_ conversion;
  conversion.reference = other;
  conversion.same = other == spatial_reference_ || other->equals(*spatial_reference_);
  try {
    // inverse leads out of the own reference, otherwise into it; the two directions are separate
    // entries because inverse is part of the key.
    conversion.transformation =
        inverse ? Geometry::Projection_transformation::create(spatial_reference_, other, Geometry::Envelope_2D())
                : Geometry::Projection_transformation::create(other, spatial_reference_, Geometry::Envelope_2D());
  } catch (const std::exception&) {
    // No transformation between the two: remembered as null.
  }
  Common::Mutex_lock lock(mutex_);
  // The reference is kept with its entry so that its address stays a valid key.
  return transformations_.emplace(key, conversion).first->second;
}

// Returns a transformation even for a reference equal to the own one, where convert_ would not use
// it.
std::shared_ptr<Geometry::Projection_transformation> Projection_cache::get_or_create_transformation_(
    const std::shared_ptr<Geometry::Spatial_reference>& source) {
  if (!source || !spatial_reference_) return nullptr;
  return conversion_(source, false).transformation;
}

// Warms only the direction used by project_from; project_to has its own entry, which
// get_or_create_transformation_ makes.
void Projection_cache::prepare_transformation(const std::shared_ptr<Geometry::Spatial_reference>& to) {
  if (to && spatial_reference_) conversion_(to, true);
}

bool Projection_cache::convert_(const std::shared_ptr<Geometry::Spatial_reference>& other, bool inverse,
                                Geometry::Point_2D* points, int n) {
  // A negative n must be refused before it reaches the pointer arithmetic and the unsigned cast
  // below.
  if (!other || !spatial_reference_ || n < 0) return false;
  const Conversion_ conversion = conversion_(other, inverse);
  // Tested before the null check, so equal references succeed even if no transformation could be
  // made between them.
  if (conversion.same || n == 0) return true;
  if (!conversion.transformation) return false;
  try {
    // The output goes to a separate vector and is copied back only after the whole run succeeds,
    // so an exception part way leaves points as they were.
    std::vector<Geometry::Point_2D> result(points, points + n);
    Geometry::Projection_utils::transform_points_in_place(conversion.transformation, points, static_cast<unsigned>(n),
                                                          result.data());
    std::copy(result.begin(), result.end(), points);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// For an unknown WKID reference_of_ gives null, which convert_ turns into false.
bool Projection_cache::project_to(int wkid, const Geometry::Point_2D& in, Geometry::Point_2D& out) {
  return project_to(reference_of_(wkid), in, out);
}

bool Projection_cache::project_to(int wkid, Geometry::Point_2D* points, int n) {
  return convert_(reference_of_(wkid), false, points, n);
}

bool Projection_cache::project_to(const std::shared_ptr<Geometry::Spatial_reference>& from,
                                  const Geometry::Point_2D& in, Geometry::Point_2D& out) {
  // Working on a local copy lets in and out be the same object and leaves out alone on failure.
  Geometry::Point_2D point = in;
  if (!convert_(from, false, &point, 1)) return false;
  out = point;
  return true;
}

bool Projection_cache::project_from(const std::shared_ptr<Geometry::Spatial_reference>& to,
                                    const Geometry::Point_2D& in, Geometry::Point_2D& out) {
  Geometry::Point_2D point = in;
  if (!convert_(to, true, &point, 1)) return false;
  out = point;
  return true;
}

std::shared_ptr<Geometry::Geometry> Projection_cache::project_to(const std::shared_ptr<Geometry::Spatial_reference>& from,
                                                             const std::shared_ptr<Geometry::Geometry>& geometry) {
  if (!geometry || !from || !spatial_reference_) return geometry;
  const Conversion_ conversion = conversion_(from, false);
  if (conversion.same || !conversion.transformation) return geometry;
  const auto project = projection_cache_project_operator_();
  if (!project) return geometry;
  // Runs outside any try block, unlike the call in project_from, so callers must be ready for
  // exceptions.
  return project->execute(geometry, conversion.transformation, nullptr);
}

std::shared_ptr<Geometry::Geometry> Projection_cache::project_to(int wkid,
                                                             const std::shared_ptr<Geometry::Geometry>& geometry) {
  // Comparing IDs first means that asking for the own WKID neither creates a reference nor adds
  // one to references_.
  if (!geometry || !spatial_reference_ || spatial_reference_->get_ID() == wkid) return geometry;
  return project_to(reference_of_(wkid), geometry);
}

std::shared_ptr<Geometry::Geometry> Projection_cache::project_from(
    const std::shared_ptr<Geometry::Spatial_reference>& to, const std::shared_ptr<Geometry::Geometry>& geometry) {
  if (!geometry || !to || !spatial_reference_) return geometry;
  const Conversion_ conversion = conversion_(to, true);
  if (conversion.same || !conversion.transformation) return geometry;
  const auto project = projection_cache_project_operator_();
  if (!project) return geometry;
  try {
    return project->execute(geometry, conversion.transformation, nullptr);
  } catch (const std::exception&) {
    // Makes a throwing operator look the same as a missing transformation: the caller gets its own
    // pointer back, which is what calc_polar_grid_ tests for.
    return geometry;
  }
}

bool Projection_cache::is_pannable() {
  {
    Common::Mutex_lock lock(mutex_);
    if (pannable_known_) return pannable_;
  }
  // Asked without the lock, so two threads may both ask on first use and store their answers in
  // turn. A null reference counts as not pannable, and that is remembered too.
  const bool pannable = spatial_reference_ && spatial_reference_->is_pannable();
  Common::Mutex_lock lock(mutex_);
  // The flag and the value are written under one lock, so a reader that sees pannable_known_ set
  // also sees the answer.
  pannable_known_ = true;
  pannable_ = pannable;
  return pannable_;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
