// Projection_transformation: how coordinates go from one spatial reference to
// another, with two flags for the project operator. Immutable, held through
// std::shared_ptr. create() keeps what it built in a small process-wide FIFO
// cache; create_ex() caches nothing.
#pragma once

#include <memory>

#include "geometry/core/envelope_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Composite_geographic_transformation;
class Spatial_reference;
class Spatial_reference_impl;
class Unit;

class Projection_transformation {
 public:
  /// How the project operator treats horizons.
  struct Extended_params {
    /// Clip a projected input to its projected horizon (else snap and fold it
    /// into the input's pannable extent).
    bool use_PCS_horizon = true;
    /// Cut geographic coordinates to the output's geographic horizon before
    /// projecting them.
    bool use_GCS_horizon = true;
  };

  /// Null for a transformation with a local side.
  virtual std::shared_ptr<Spatial_reference> get_input_SR() const = 0;
  virtual std::shared_ptr<Spatial_reference> get_output_SR() const = 0;
  /// The datum steps between the two geographic systems; null for none.
  virtual std::shared_ptr<Composite_geographic_transformation> get_geographic_transformations() const {
    return geographic_transformations_;
  }
  /// A new transformation the other way, with the default flags; not cached.
  virtual std::shared_ptr<Projection_transformation> get_inverse() const = 0;
  /// Both sides hold the same horizontal system (local sides: equal units).
  virtual bool is_identity() const = 0;
  virtual Extended_params get_extended_params() const = 0;

  /// Equal input and output references and equal datum steps (both none or
  /// both equal); transformations with a local side are equal when both are
  /// local with equal units on each side.
  bool equals(const Projection_transformation& other) const;

  /// area: the area of interest (empty for none). Null references throw
  /// std::invalid_argument "!input_SR || !output_SR".
  static std::shared_ptr<Projection_transformation> create(const std::shared_ptr<Spatial_reference>& input,
                                                           const std::shared_ptr<Spatial_reference>& output,
                                                           Envelope_2D area = Envelope_2D());
  /// Through the caller's datum steps (null for none; locked from then on);
  /// params: null for the defaults. Datum steps with a local side throw
  /// std::invalid_argument "geog_tran".
  static std::shared_ptr<Projection_transformation> create_ex(
      const std::shared_ptr<Spatial_reference>& input, const std::shared_ptr<Spatial_reference>& output,
      const std::shared_ptr<Composite_geographic_transformation>& composite, const Extended_params* params);

 protected:
  Projection_transformation() = default;
  ~Projection_transformation() = default;
  Projection_transformation(const Projection_transformation&) = default;
  Projection_transformation& operator=(const Projection_transformation&) = default;

  std::shared_ptr<Composite_geographic_transformation> geographic_transformations_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
