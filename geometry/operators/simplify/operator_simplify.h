// The simplify operators: Operator_simplify (type 10103) repairs geometries
// into valid features, Operator_simplify_OGC (type 10104) to the OGC validity
// rules; both also answer the matching simplicity test. The operators are
// stateless shared objects of the operator factory; their cursors pull and
// repair one input geometry per next() and belong to one thread.
#pragma once

#include <memory>
#include <utility>

#include "geometry/model/geometry_cursor.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

struct Non_simple_result;

class Operator_simplify : public Operator, public Operator_accessors<Operator_simplify, Operator::type_simplify> {
 public:
  Operator_type get_operator_type() const override { return type_simplify; }

  /// Whether the geometry is weakly or strongly simple as a feature; `force`
  /// ignores its cached simplicity. `result` (may be null) receives why not.
  /// A vertex that is not finite, or a line or area beyond the coordinate
  /// limit, is refused as simplify refuses it (Internal_utils::check_xy_range),
  /// by every simplicity test here.
  virtual bool is_simple_as_feature(const Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr, bool force,
                                    Non_simple_result* result, Progress_tracker* tracker) = 0;
  /// The same without forcing and without a result record.
  virtual bool is_simple_as_feature(const Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr,
                                    Progress_tracker* tracker);
  /// Whether the geometry is planar-simple (no crossings, no points within
  /// the tolerance); not the test callers should use for features.
  virtual bool is_simple_planar_DO_NOT_USE(const Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr,
                                           bool force, Non_simple_result* result, Progress_tracker* tracker) = 0;
  /// A cursor that repairs each geometry of `input` as a feature when pulled.
  /// An empty `input` throws std::invalid_argument (empty message).
  virtual std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& input,
                                                   const std::shared_ptr<Spatial_reference>& sr, bool force,
                                                   Progress_tracker* tracker) = 0;
  /// The repaired geometry (possibly `geometry` itself when it needs no work).
  virtual std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geometry,
                                            const std::shared_ptr<Spatial_reference>& sr, bool force,
                                            Progress_tracker* tracker);

 protected:
  using Operator::Operator;
};

class Operator_simplify_local final : public Operator_simplify {
 public:
  explicit Operator_simplify_local(Operator_factory* factory) : Operator_simplify(factory) {}
  using Operator_simplify::execute;
  using Operator_simplify::is_simple_as_feature;

  bool is_simple_as_feature(const Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr, bool force,
                            Non_simple_result* result, Progress_tracker* tracker) override;
  bool is_simple_planar_DO_NOT_USE(const Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr, bool force,
                                   Non_simple_result* result, Progress_tracker* tracker) override;
  std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& input,
                                           const std::shared_ptr<Spatial_reference>& sr, bool force,
                                           Progress_tracker* tracker) override;
};

class Operator_simplify_OGC : public Operator,
                              public Operator_accessors<Operator_simplify_OGC, Operator::type_simplify_OGC> {
 public:
  Operator_type get_operator_type() const override { return type_simplify_OGC; }

  /// Whether the geometry is simple by the OGC rules; `result` (may be null)
  /// receives why not. The cached simplicity is neither read nor written.
  virtual bool is_simple(const Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr, bool force,
                         Non_simple_result* result, Progress_tracker* tracker) = 0;
  /// A cursor that repairs each geometry of `input` to the OGC rules when
  /// pulled. An empty `input` throws std::invalid_argument (empty message).
  virtual std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& input,
                                                   const std::shared_ptr<Spatial_reference>& sr, bool force,
                                                   Progress_tracker* tracker) = 0;
  /// The repaired geometry (possibly `geometry` itself when it needs no work).
  virtual std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geometry,
                                            const std::shared_ptr<Spatial_reference>& sr, bool force,
                                            Progress_tracker* tracker);

 protected:
  using Operator::Operator;
};

class Operator_simplify_OGC_local final : public Operator_simplify_OGC {
 public:
  explicit Operator_simplify_OGC_local(Operator_factory* factory) : Operator_simplify_OGC(factory) {}
  using Operator_simplify_OGC::execute;

  bool is_simple(const Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr, bool force,
                 Non_simple_result* result, Progress_tracker* tracker) override;
  std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& input,
                                           const std::shared_ptr<Spatial_reference>& sr, bool force,
                                           Progress_tracker* tracker) override;
};

/// The pull loop both simplify cursors share: each next() takes the next
/// input geometry, records its id, reports progress and returns simplify()
/// of it. Keeps its input cursor and spatial reference alive; the caller's
/// tracker is copied.
class Simplify_cursor_base : public Geometry_cursor {
 public:
  /// The next input geometry repaired; null once the input is exhausted.
  std::shared_ptr<Geometry> next() override;
  /// The input's id of the geometry returned last; -1 before the first.
  int get_geometry_ID() override { return geometry_id_; }
  /// The repair of one geometry. An empty `geometry` throws
  /// std::invalid_argument (empty message).
  virtual std::shared_ptr<Geometry> simplify(const std::shared_ptr<Geometry>& geometry) = 0;

 protected:
  Simplify_cursor_base(std::shared_ptr<Geometry_cursor> input, std::shared_ptr<Spatial_reference> sr, bool force,
                       Progress_tracker* tracker);

  // Set once in the constructor, except the id, which each next() updates.
  std::shared_ptr<Geometry_cursor> input_;
  std::shared_ptr<Spatial_reference> spatial_reference_;
  Progress_tracker progress_tracker_;
  int geometry_id_ = -1;
  bool force_;
};

/// Repairs each geometry of its input as a feature.
class OperatorSimplifyCursor final : public Simplify_cursor_base {
 public:
  OperatorSimplifyCursor(std::shared_ptr<Geometry_cursor> input, std::shared_ptr<Spatial_reference> sr, bool force,
                         Progress_tracker* tracker)
      : Simplify_cursor_base(std::move(input), std::move(sr), force, tracker) {}
  std::shared_ptr<Geometry> simplify(const std::shared_ptr<Geometry>& geometry) override;
};

/// Repairs each geometry of its input to the OGC rules.
class OperatorSimplifyOGCCursor final : public Simplify_cursor_base {
 public:
  OperatorSimplifyOGCCursor(std::shared_ptr<Geometry_cursor> input, std::shared_ptr<Spatial_reference> sr, bool force,
                            Progress_tracker* tracker)
      : Simplify_cursor_base(std::move(input), std::move(sr), force, tracker) {}
  std::shared_ptr<Geometry> simplify(const std::shared_ptr<Geometry>& geometry) override;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
