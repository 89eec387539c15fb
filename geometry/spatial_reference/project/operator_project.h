// The project operator (type 10300): geometries and point arrays from the
// input spatial reference of a projection transformation to its output one,
// cut to the horizons of both projections, through the datum steps, folded
// and normalised across the antimeridian; plus folding and normalisation of
// geometries within one spatial reference. The operator is a stateless
// shared object of the operator factory and may run on any number of threads;
// a cursor belongs to one thread at a time. Inputs are never modified.
#pragma once

#include <memory>

#include "geometry/core/point_2d.h"
#include "geometry/core/point_3d.h"
#include "geometry/model/geometry_cursor.h"
#include "geometry/operators/operator.h"
#include "geometry/spatial_reference/geodetic_curve.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Envelope;
class Multi_path;
class Multi_point;
class Point;
class Progress_tracker;
class Projection_transformation;
class Spatial_reference;

class Operator_project : public Operator, public Operator_accessors<Operator_project, Operator::type_project> {
 public:
  Operator_type get_operator_type() const override { return type_project; }

  /// The most vertices one step of a projection may add to a geometry:
  /// 2^20. The steps that add vertices in bulk are the fold into one world
  /// (two at each place a segment crosses a period boundary, within the
  /// Projection_utils::max_fold_turns it keeps), the densification of a
  /// long thin polygon before it is unprojected (to its envelope's shorter
  /// side, about twice its length-to-width ratio) and that of segments
  /// around a pole or of an envelope's outline. No ordinary geometry comes
  /// near it: 2^20 is a strip half a million times longer than wide, or a
  /// path crossing the antimeridian half a million times, and 16 MB of
  /// coordinates, which a phone holds; a ring wound round the world a
  /// million times, once back from Web Mercator, asked for 105 million.
  /// A step beyond it throws Geometry_exception bad_argument with
  /// vertex_budget_message before it allocates anything.
  static constexpr int max_added_vertices = 1 << 20;
  static constexpr const char* vertex_budget_message =
      "Geometry_exception 2 bad_argument: projecting the geometry would add more than 2^20 (1048576) vertices in "
      "one step, the most a projection may add where it folds or densifies";
  /// Throws the refusal above when `added`, a count in doubles, exceeds
  /// max_added_vertices (NaN does not).
  static void check_added_vertices(double added);

  /// A cursor of the projected geometries of `geometries`, or `geometries`
  /// itself for an identity transformation. Null arguments throw
  /// std::invalid_argument (empty message).
  virtual std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& geometries,
                                                   const std::shared_ptr<Projection_transformation>& transformation,
                                                   Progress_tracker* progress) = 0;
  /// One geometry projected: the geometry itself for an identity
  /// transformation or an empty geometry, else a new geometry of the same
  /// kind (null for a null geometry). A kind other than point, multipoint,
  /// polyline, polygon or envelope throws Geometry_exception reason 0; a
  /// step beyond the vertex budget (max_added_vertices) bad_argument.
  virtual std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geometry,
                                            const std::shared_ptr<Projection_transformation>& transformation,
                                            Progress_tracker* progress) = 0;
  /// The count input points projected into output in their input order,
  /// each once; returns how many were written (points cut away by a horizon
  /// are left out, the others keep their order; points the engine cannot
  /// convert are written as NaN). Output may be input.
  virtual int transform(const std::shared_ptr<Projection_transformation>& transformation, const Point_2D* input,
                        unsigned count, Point_2D* output) = 0;
  virtual int transform(const std::shared_ptr<Projection_transformation>& transformation, const Point_3D* input,
                        unsigned count, Point_3D* output) = 0;
  /// The geometry cut at the period boundaries of the pannable reference sr
  /// and moved into its pannable extent. Null arguments or a reference that
  /// is not pannable throw std::invalid_argument (empty message).
  virtual std::shared_ptr<Geometry> fold_into_360_range(const std::shared_ptr<Geometry>& geometry,
                                                        const std::shared_ptr<Spatial_reference>& sr) = 0;
  /// The same for polylines and polygons whose segments stand for curves of
  /// curve_type: vertices are first inserted where the curves cross the
  /// period boundaries.
  virtual std::shared_ptr<Geometry> fold_into_360_range_geodetic(const std::shared_ptr<Geometry>& geometry,
                                                                 const std::shared_ptr<Spatial_reference>& sr,
                                                                 Geodetic_curve::Type curve_type) = 0;
  /// Paths (or the whole geometry) moved by whole periods next to center (an
  /// x in sr's units, NaN for none), each path kept in one piece. The input
  /// itself when sr is not pannable or nothing moves.
  virtual std::shared_ptr<Geometry> normalize_geometry(const std::shared_ptr<Geometry>& geometry,
                                                       const std::shared_ptr<Spatial_reference>& sr, double center) = 0;

 protected:
  using Operator::Operator;
};

class Operator_project_local final : public Operator_project {
 public:
  explicit Operator_project_local(Operator_factory* factory) : Operator_project(factory) {}

  std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& geometries,
                                           const std::shared_ptr<Projection_transformation>& transformation,
                                           Progress_tracker* progress) override;
  std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geometry,
                                    const std::shared_ptr<Projection_transformation>& transformation,
                                    Progress_tracker* progress) override;
  int transform(const std::shared_ptr<Projection_transformation>& transformation, const Point_2D* input, unsigned count,
                Point_2D* output) override;
  int transform(const std::shared_ptr<Projection_transformation>& transformation, const Point_3D* input, unsigned count,
                Point_3D* output) override;
  std::shared_ptr<Geometry> fold_into_360_range(const std::shared_ptr<Geometry>& geometry,
                                                const std::shared_ptr<Spatial_reference>& sr) override;
  std::shared_ptr<Geometry> fold_into_360_range_geodetic(const std::shared_ptr<Geometry>& geometry,
                                                         const std::shared_ptr<Spatial_reference>& sr,
                                                         Geodetic_curve::Type curve_type) override;
  std::shared_ptr<Geometry> normalize_geometry(const std::shared_ptr<Geometry>& geometry,
                                               const std::shared_ptr<Spatial_reference>& sr, double center) override;
};

/// Projects each geometry of its input when pulled, keeping its geometry ID.
class OperatorProjectCursor final : public Geometry_cursor {
 public:
  /// Requires: transformation not null. progress may be null. scratch: the
  /// input geometries are the caller's own copies, which may be projected in
  /// place (the point transform's multipoint).
  OperatorProjectCursor(std::shared_ptr<Geometry_cursor> geometries,
                        std::shared_ptr<Projection_transformation> transformation, Progress_tracker* progress,
                        bool scratch = false);

  std::shared_ptr<Geometry> next() override;
  int get_geometry_ID() override { return geometry_ID_; }

 private:
  std::shared_ptr<Geometry> project(const std::shared_ptr<Geometry>& geometry);
  std::shared_ptr<Geometry> ProjectPoint(const Point& point);
  std::shared_ptr<Geometry> ProjectMultiPoint(const Multi_point& multipoint);
  std::shared_ptr<Geometry> ProjectPolyPath(const Multi_path& multipath);
  std::shared_ptr<Geometry> ProjectEnvelope(const Envelope& envelope);
  // w densified by length, within the vertex budget.
  std::shared_ptr<Geometry> densified_(const std::shared_ptr<Geometry>& w, double length);
  // A copy of a point or multipoint (or the scratch geometry itself) cut to
  // the input's horizon (or folded into its world), unprojected and through
  // the datum steps.
  template <class Vertices>
  std::shared_ptr<Geometry> to_geographic_(const Vertices& geometry);

  // Set once by the constructor.
  std::shared_ptr<Geometry_cursor> input_;
  std::shared_ptr<Projection_transformation> transformation_;
  int geometry_ID_ = -1;
  Progress_tracker* progress_;
  bool use_PCS_horizon_;
  bool use_GCS_horizon_;
  bool scratch_;
  // The geometry project() works on, while it does.
  std::shared_ptr<Geometry> current_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
