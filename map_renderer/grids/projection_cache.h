// Projection_cache: converts points into one spatial reference (the map's)
// from others named by WKID or reference, keeping each transformation once
// made. Shared by the grid renderers of one layer through std::shared_ptr;
// every operation may run on any thread (guarded by mutex_).
#pragma once

#include <map>
#include <memory>

#include "common/mutex.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
class Projection_transformation;
class Spatial_reference;
struct Point_2D;
}  // namespace Geometry
namespace Map_renderer {

class Projection_cache {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  /// A cache whose own reference is spatial_reference (may be null: every
  /// conversion then fails).
  static std::shared_ptr<Projection_cache> create(const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference);
  Projection_cache(Private_key, const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference);
  ~Projection_cache();

  const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference() const { return spatial_reference_; }

  /// in, given in the reference with wkid, converted into the cache's own
  /// reference (a copy when they are the same). A point that cannot be
  /// converted comes out NaN. False, out unchanged, when no transformation
  /// can be made or the conversion throws.
  bool project_to(int wkid, const Geometry::Point_2D& in, Geometry::Point_2D& out);
  bool project_to(const std::shared_ptr<Geometry::Spatial_reference>& from, const Geometry::Point_2D& in,
                  Geometry::Point_2D& out);
  /// n points in place, given in the reference with wkid, converted into the
  /// cache's own reference; points that cannot be converted come out NaN.
  /// False, points unchanged, as above.
  bool project_to(int wkid, Geometry::Point_2D* points, int n);
  /// geometry, given in from, converted into the cache's own reference: the same geometry when the two agree or no
  /// transformation can be made; null for null. Exceptions of the project
  /// operator pass to the caller.
  std::shared_ptr<Geometry::Geometry> project_to(const std::shared_ptr<Geometry::Spatial_reference>& from,
                                                 const std::shared_ptr<Geometry::Geometry>& geometry);
  /// The same for a geometry given in the reference with wkid: the same
  /// geometry when wkid is the cache's own reference's ID (only the IDs are
  /// compared) or names no reference.
  std::shared_ptr<Geometry::Geometry> project_to(int wkid, const std::shared_ptr<Geometry::Geometry>& geometry);
  /// geometry, in the cache's own reference, converted into to: the same
  /// geometry when the two agree or no transformation can be made; null for
  /// null.
  std::shared_ptr<Geometry::Geometry> project_from(const std::shared_ptr<Geometry::Spatial_reference>& to,
                                                   const std::shared_ptr<Geometry::Geometry>& geometry);

  /// in, given in the cache's own reference, converted into to (a copy when
  /// they are the same); NaN where it cannot be converted. False, out
  /// unchanged, when no transformation can be made or the conversion throws.
  bool project_from(const std::shared_ptr<Geometry::Spatial_reference>& to, const Geometry::Point_2D& in,
                    Geometry::Point_2D& out);
  /// Makes the transformation into to now, so that the first frame finds it.
  void prepare_transformation(const std::shared_ptr<Geometry::Spatial_reference>& to);
  /// The transformation from source into the cache's own reference, made on
  /// the first call for source and kept; null when none can be made (or
  /// either reference is null). Callers use it to warm the cache.
  std::shared_ptr<Geometry::Projection_transformation> get_or_create_transformation_(
      const std::shared_ptr<Geometry::Spatial_reference>& source);
  /// Whether the own reference is pannable, asked once and remembered.
  bool is_pannable();

 private:
  std::shared_ptr<Geometry::Spatial_reference> reference_of_(int wkid);
  // How points go between the own reference and another: not at all (same),
  // through transformation, or not (null). Made once per other reference;
  // the transformation is made for a reference equal to the own one too.
  struct Conversion_ {
    std::shared_ptr<Geometry::Spatial_reference> reference;
    std::shared_ptr<Geometry::Projection_transformation> transformation;
    bool same = false;
  };
  // Requires: other and the own reference not null.
  Conversion_ conversion_(const std::shared_ptr<Geometry::Spatial_reference>& other, bool inverse);
  // n points in place, from other (or into it when inverse).
  bool convert_(const std::shared_ptr<Geometry::Spatial_reference>& other, bool inverse, Geometry::Point_2D* points,
                int n);

  // Set once in the constructor.
  const std::shared_ptr<Geometry::Spatial_reference> spatial_reference_;

  Common::Mutex mutex_;
  // Guarded by mutex_: references by WKID and transformations by source
  // reference, one per distinct (not equal) reference (a null entry
  // remembers that none can be made).
  std::map<int, std::shared_ptr<Geometry::Spatial_reference>> references_ PELLTIDE_GUARDED_BY(mutex_);
  std::map<std::pair<const Geometry::Spatial_reference*, bool>, Conversion_> transformations_
      PELLTIDE_GUARDED_BY(mutex_);
  bool pannable_known_ PELLTIDE_GUARDED_BY(mutex_) = false;
  bool pannable_ PELLTIDE_GUARDED_BY(mutex_) = false;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
