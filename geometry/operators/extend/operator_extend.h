// The extend operator (type 10007): the free ends of a polyline's paths
// lengthened along their end segments up to the nearest crossing with
// another polyline, the extender. Path ends that meet another path end of the
// same polyline (junctions, closed paths) stay as they are. Extender does the
// work by brute force, every end segment against every extender segment.
// The operator is a stateless shared object of the operator factory; calls
// may run on any number of threads.
#pragma once

#include <memory>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/point_2d.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Polyline;
class Progress_tracker;

class Operator_extend : public Operator, public Operator_accessors<Operator_extend, Operator::type_extend> {
 public:
  /// The flags, to be or-ed.
  enum Extend_flags : int {
    /// The end vertex moves to the new position instead of a segment being added.
    relocate_end_points = 1,
    /// The new end vertex takes the attributes of the end vertex it extends.
    copy_end_attributes = 2,
    /// The new end vertex takes the description's default attributes.
    default_end_attributes = 4,
    keep_path_starts = 8,
    keep_path_ends = 16,
  };

  Operator_type get_operator_type() const override { return type_extend; }

  /// The polyline with its ends extended to the extender, or null when no
  /// end was extended. Without flag 2 or 4 a new vertex takes the attributes
  /// interpolated along its end segment. Flags 2 and 4 together throw
  /// std::invalid_argument (empty message); 8 and 16 together give null.
  virtual std::shared_ptr<Geometry> execute(const Polyline& polyline, const Polyline& extender,
                                            const std::shared_ptr<Spatial_reference>& spatial_reference, int flags,
                                            Progress_tracker* tracker) = 0;

 protected:
  using Operator::Operator;
};

class Operator_extend_local final : public Operator_extend {
 public:
  explicit Operator_extend_local(Operator_factory* factory) : Operator_extend(factory) {}

  std::shared_ptr<Geometry> execute(const Polyline& polyline, const Polyline& extender,
                                    const std::shared_ptr<Spatial_reference>& spatial_reference, int flags,
                                    Progress_tracker* tracker) override;
};

class Extender {
 public:
  /// One path end: its path and its vertex.
  struct End_point_indices {
    int path;
    int vertex;
  };

  /// Orders end points by y, then x.
  class End_points_comparer {
   public:
    explicit End_points_comparer(const Dynamic_array<Point_2D, 10>& points) : points_(&points) {}
    bool operator()(int i, int j) const {
      const Point_2D& a = (*points_)[i];
      const Point_2D& b = (*points_)[j];
      return a.y < b.y || (a.y == b.y && a.x < b.x);
    }

   private:
    const Dynamic_array<Point_2D, 10>* points_;
  };

  /// The helper of Bucket_sort over end point positions: keyed by y, each
  /// bucket finished by End_points_comparer.
  class End_points_sorter {
   public:
    explicit End_points_sorter(const Dynamic_array<Point_2D, 10>& points) : points_(&points) {}
    double get_value(int i) const { return (*points_)[i].y; }
    void user_sort(int begin, int end, Dynamic_array<int, 10>& indices) const;

   private:
    const Dynamic_array<Point_2D, 10>* points_;
  };

  /// Orders end records by path, then vertex.
  class End_point_indices_comparer {
   public:
    explicit End_point_indices_comparer(const Dynamic_array<End_point_indices, 10>& ends) : ends_(&ends) {}
    bool operator()(int i, int j) const {
      const End_point_indices& a = (*ends_)[i];
      const End_point_indices& b = (*ends_)[j];
      return a.path < b.path || (a.path == b.path && a.vertex < b.vertex);
    }

   private:
    const Dynamic_array<End_point_indices, 10>* ends_;
  };

  /// What the operator's execute does. The tracker is not used.
  static std::shared_ptr<Geometry> extend(const Polyline& polyline, const Polyline& extender,
                                          const std::shared_ptr<Spatial_reference>& spatial_reference, int flags,
                                          Progress_tracker* tracker);
  /// The extension within the tolerance; null when no end was extended.
  /// Paths of fewer than two vertices are neither extended nor searched.
  /// A non-linear end segment or extender segment throws Geometry_exception
  /// reason 9.
  static std::shared_ptr<Polyline> extend_brute_force_(const Polyline& polyline, const Polyline& extender,
                                                       double tolerance, int flags);
  /// shared_ends: the path ends that coincide exactly with another path end
  /// (both ends of a closed path among them); order: their positions sorted
  /// by path, then vertex.
  static void set_shared_path_end_point_indices_(const Polyline& polyline, Dynamic_array<int, 10>& order,
                                                 Dynamic_array<End_point_indices, 10>& shared_ends);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
