// Composite_geographic_transformation_impl: the one implementation of
// Composite_geographic_transformation, with the application of the chain
// to coordinate pairs.
#pragma once

#include <memory>
#include <vector>

#include "geometry/spatial_reference/composite_geographic_transformation.h"

namespace Kaldo_pelltide {
namespace KALDO_Tessmar_PE {
class PeGTlistExtendedEntry;
}  // namespace KALDO_Tessmar_PE

namespace Geometry {

class Composite_geographic_transformation_impl final : public Composite_geographic_transformation {
 public:
  Composite_geographic_transformation_impl() { entries_.reserve(3); }

  int count() const override { return static_cast<int>(entries_.size()); }
  std::shared_ptr<Geographic_transformation> get_geog_tran(int i) const override;
  void set_geog_tran(int i, std::shared_ptr<Geographic_transformation> transformation) override;
  void add(std::shared_ptr<Geographic_transformation> transformation) override;
  void clear() override;
  void remove(int i) override;
  std::shared_ptr<Composite_geographic_transformation> get_inverse() const override;
  bool equals(const Composite_geographic_transformation& other) const override;
  int get_hash_code() const override;

  /// Set by the projection transformation that takes the composite; never
  /// cleared.
  void lock() { locked_ = true; }
  bool is_locked() const { return locked_; }

  /// Applies the entries in turn to n (longitude, latitude) pairs in place:
  /// they arrive in the angular unit of input_unit_factor radians and leave
  /// in that of output_unit_factor, rescaled between steps whose systems use
  /// other units. Points the engine cannot transform stay as it leaves them.
  /// Returns n.
  int transform(double* points, int n, double input_unit_factor, double output_unit_factor) const;

  /// A new composite of copies of the entry's steps in order, null for an
  /// entry of 0 steps.
  static std::shared_ptr<Composite_geographic_transformation_impl> create_impl(
      const KALDO_Tessmar_PE::PeGTlistExtendedEntry& entry);
  /// The engine's usable paths of up to two steps between two engine
  /// coordinate systems (geographic or projected; null gives none), best
  /// first, at most max_count (0 for all); area in degrees, empty for none.
  static std::vector<std::shared_ptr<Composite_geographic_transformation>> query_engine_(void* from, void* to,
                                                                                         const Envelope_2D& area,
                                                                                         unsigned max_count);

 private:
  void check_index_(int i) const;
  void check_unlocked_() const;

  std::vector<std::shared_ptr<Geographic_transformation>> entries_;
  bool locked_ = false;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
