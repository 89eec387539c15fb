// The one implementation of Projection_transformation, its cache key and the
// process-wide projection cache.
#pragma once

#include <memory>
#include <mutex>

#include "geometry/spatial_reference/projection_transformation.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Projection_transformation_impl final : public Projection_transformation {
 public:
  Projection_transformation_impl() = default;

  std::shared_ptr<Spatial_reference> get_input_SR() const override;
  std::shared_ptr<Spatial_reference> get_output_SR() const override;
  std::shared_ptr<Projection_transformation> get_inverse() const override;
  bool is_identity() const override { return identity_; }
  Extended_params get_extended_params() const override { return params_; }

  const std::shared_ptr<Spatial_reference_impl>& input_impl() const { return input_; }
  const std::shared_ptr<Spatial_reference_impl>& output_impl() const { return output_; }
  /// The units of the two sides; a transformation between local references
  /// keeps them, since it holds no references, for its scaling.
  const std::shared_ptr<Unit>& get_input_unit() const { return input_unit_; }
  const std::shared_ptr<Unit>& get_output_unit() const { return output_unit_; }

  /// Cache key: both references (held strongly) and the area as passed.
  class Proj_transform_key {
   public:
    Proj_transform_key(const std::shared_ptr<Spatial_reference_impl>& input,
                       const std::shared_ptr<Spatial_reference_impl>& output, const Envelope_2D& area);
    int get_hash_code() const { return hash_; }
    /// The same input IDs and output IDs; area and hash take no part.
    bool equal_to(const Proj_transform_key& other) const;
    /// By input ID, then output ID.
    bool less(const Proj_transform_key& other) const;
    const Envelope_2D& area() const { return area_; }

   private:
    std::shared_ptr<Spatial_reference_impl> input_;
    std::shared_ptr<Spatial_reference_impl> output_;
    Envelope_2D area_;
    int hash_;
  };

  static std::shared_ptr<Projection_transformation> create_impl(const std::shared_ptr<Spatial_reference>& input,
                                                                const std::shared_ptr<Spatial_reference>& output,
                                                                const Envelope_2D& area);
  static std::shared_ptr<Projection_transformation_impl> create_impl(
      const std::shared_ptr<Spatial_reference>& input, const std::shared_ptr<Spatial_reference>& output,
      const std::shared_ptr<Composite_geographic_transformation>& composite, const Extended_params* params);
  static void initialize_caches();
  /// The default datum path between two geographic systems by ID.
  static std::shared_ptr<Composite_geographic_transformation> quick_lookup_(int input_gcs_id, int output_gcs_id);

 private:
  void init_(const std::shared_ptr<Spatial_reference>& input, const std::shared_ptr<Spatial_reference>& output,
             const std::shared_ptr<Composite_geographic_transformation>& composite, const Extended_params* params);

  std::shared_ptr<Spatial_reference_impl> input_;
  std::shared_ptr<Spatial_reference_impl> output_;
  std::shared_ptr<Unit> input_unit_;
  std::shared_ptr<Unit> output_unit_;
  Extended_params params_;
  bool identity_ = true;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
