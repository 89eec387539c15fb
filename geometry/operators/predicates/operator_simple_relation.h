// The eight predicate operators (types 2 to 9: equals, disjoint, intersects,
// touches, crosses, within, contains, overlaps) over their shared base
// Operator_simple_relation, which can attach a raster and a quad tree to a
// geometry tested many times. Each operator makes one call of
// Relational_operations::relate. Stateless shared objects of the operator
// factory, called from any number of threads; attaching accelerators writes
// into the geometry and is done while no other thread uses it.
#pragma once

#include <memory>

#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Progress_tracker;

class Operator_simple_relation : public Operator {
 public:
  /// True exactly for a non-empty polyline or polygon.
  bool can_accelerate_geometry(const Geometry& geometry) override;
  /// Attaches a raster of the degree's size (0, 1 or 2: 1024, 16384 or
  /// 262144 cells) to a polyline or polygon and, for a polygon of at least 20
  /// vertices and degree 1 or 2, a quad tree; whether any was built. A degree
  /// outside 0 to 2 throws Geometry_exception reason 0 when a raster is built.
  bool accelerate_geometry(Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr,
                           Geometry_acceleration_degree degree) override;

  /// Whether the relation holds between a and b (a first) within the
  /// working tolerance; an empty operand makes it false, or true for
  /// disjoint.
  virtual bool execute(const Geometry& a, const Geometry& b, const std::shared_ptr<Spatial_reference>& sr,
                       Progress_tracker* tracker) = 0;

 protected:
  using Operator::Operator;
};

/// Whether a and b are equal.
class Operator_equals : public Operator_simple_relation,
                        public Operator_accessors<Operator_equals, Operator::type_equals> {
 public:
  Operator_type get_operator_type() const override { return type_equals; }

 protected:
  using Operator_simple_relation::Operator_simple_relation;
};

class Operator_equals_local final : public Operator_equals {
 public:
  explicit Operator_equals_local(Operator_factory* factory) : Operator_equals(factory) {}
  bool execute(const Geometry& a, const Geometry& b, const std::shared_ptr<Spatial_reference>& sr,
               Progress_tracker* tracker) override;
};

/// Whether a and b have no point in common.
class Operator_disjoint : public Operator_simple_relation,
                          public Operator_accessors<Operator_disjoint, Operator::type_disjoint> {
 public:
  Operator_type get_operator_type() const override { return type_disjoint; }

 protected:
  using Operator_simple_relation::Operator_simple_relation;
};

class Operator_disjoint_local final : public Operator_disjoint {
 public:
  explicit Operator_disjoint_local(Operator_factory* factory) : Operator_disjoint(factory) {}
  bool execute(const Geometry& a, const Geometry& b, const std::shared_ptr<Spatial_reference>& sr,
               Progress_tracker* tracker) override;
};

/// Whether a and b share a point (the negation of disjoint).
class Operator_intersects : public Operator_simple_relation,
                            public Operator_accessors<Operator_intersects, Operator::type_intersects> {
 public:
  Operator_type get_operator_type() const override { return type_intersects; }

 protected:
  using Operator_simple_relation::Operator_simple_relation;
};

class Operator_intersects_local final : public Operator_intersects {
 public:
  explicit Operator_intersects_local(Operator_factory* factory) : Operator_intersects(factory) {}
  bool execute(const Geometry& a, const Geometry& b, const std::shared_ptr<Spatial_reference>& sr,
               Progress_tracker* tracker) override;
};

/// Whether a and b meet only on their boundaries.
class Operator_touches : public Operator_simple_relation,
                         public Operator_accessors<Operator_touches, Operator::type_touches> {
 public:
  Operator_type get_operator_type() const override { return type_touches; }

 protected:
  using Operator_simple_relation::Operator_simple_relation;
};

class Operator_touches_local final : public Operator_touches {
 public:
  explicit Operator_touches_local(Operator_factory* factory) : Operator_touches(factory) {}
  bool execute(const Geometry& a, const Geometry& b, const std::shared_ptr<Spatial_reference>& sr,
               Progress_tracker* tracker) override;
};

/// Whether a and b cross.
class Operator_crosses : public Operator_simple_relation,
                         public Operator_accessors<Operator_crosses, Operator::type_crosses> {
 public:
  Operator_type get_operator_type() const override { return type_crosses; }

 protected:
  using Operator_simple_relation::Operator_simple_relation;
};

class Operator_crosses_local final : public Operator_crosses {
 public:
  explicit Operator_crosses_local(Operator_factory* factory) : Operator_crosses(factory) {}
  bool execute(const Geometry& a, const Geometry& b, const std::shared_ptr<Spatial_reference>& sr,
               Progress_tracker* tracker) override;
};

/// Whether a lies within b.
class Operator_within : public Operator_simple_relation,
                        public Operator_accessors<Operator_within, Operator::type_within> {
 public:
  Operator_type get_operator_type() const override { return type_within; }

 protected:
  using Operator_simple_relation::Operator_simple_relation;
};

class Operator_within_local final : public Operator_within {
 public:
  explicit Operator_within_local(Operator_factory* factory) : Operator_within(factory) {}
  bool execute(const Geometry& a, const Geometry& b, const std::shared_ptr<Spatial_reference>& sr,
               Progress_tracker* tracker) override;
};

/// Whether a contains b.
class Operator_contains : public Operator_simple_relation,
                          public Operator_accessors<Operator_contains, Operator::type_contains> {
 public:
  Operator_type get_operator_type() const override { return type_contains; }

 protected:
  using Operator_simple_relation::Operator_simple_relation;
};

class Operator_contains_local final : public Operator_contains {
 public:
  explicit Operator_contains_local(Operator_factory* factory) : Operator_contains(factory) {}
  bool execute(const Geometry& a, const Geometry& b, const std::shared_ptr<Spatial_reference>& sr,
               Progress_tracker* tracker) override;
};

/// Whether a and b overlap.
class Operator_overlaps : public Operator_simple_relation,
                          public Operator_accessors<Operator_overlaps, Operator::type_overlaps> {
 public:
  Operator_type get_operator_type() const override { return type_overlaps; }

 protected:
  using Operator_simple_relation::Operator_simple_relation;
};

class Operator_overlaps_local final : public Operator_overlaps {
 public:
  explicit Operator_overlaps_local(Operator_factory* factory) : Operator_overlaps(factory) {}
  bool execute(const Geometry& a, const Geometry& b, const std::shared_ptr<Spatial_reference>& sr,
               Progress_tracker* tracker) override;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
