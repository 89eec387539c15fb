// Geog_tran_quick_ID_cache: the default geographic transformation path
// (none, one step or two, each with its direction) between two geographic
// coordinate systems given by well-known IDs. Starts with the built-in
// pairs and remembers what the projection transformations chose, at most 64
// pairs, the oldest stored going first. Keeps only IDs; every answer is a
// new composite. Any thread; one process-wide mutex guards it.
#pragma once

#include <memory>

#include "common/mutex.h"
#include "geometry/spatial_reference/composite_geographic_transformation.h"
#include "geometry/spatial_reference/object_cache_table.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Geog_tran_quick_ID_cache {
 public:
  /// The pair of geographic coordinate-system IDs, smaller first.
  class Geog_transform_key {
   public:
    Geog_transform_key(int a, int b);
    int get_hash_code() const { return hash_; }
    bool equal_to(const Geog_transform_key& other) const { return first_ == other.first_ && second_ == other.second_; }
    bool less(const Geog_transform_key& other) const {
      return first_ != other.first_ ? first_ < other.first_ : second_ < other.second_;
    }

   private:
    int first_;
    int second_;
    int hash_;
  };

  /// The path from the key's first system to its second: a first step ID of
  /// 0 needs no transformation, a second step ID of 0 is no second step.
  struct GeogTransformDescriptor {
    GeogTransformDescriptor(int first_id, bool first_inverse, int second_id, bool second_inverse)
        : first_step_id(first_id),
          second_step_id(second_id),
          first_step_inverse(first_inverse),
          second_step_inverse(second_inverse) {}
    int first_step_id;
    int second_step_id;
    bool first_step_inverse;
    bool second_step_inverse;
  };

  using Table = Object_cache_table<std::shared_ptr<Geog_transform_key>, std::shared_ptr<GeogTransformDescriptor>>;

  /// The default path from the geographic system a to b: an empty composite
  /// when none is needed; null when the pair is unknown or a stored ID
  /// cannot be built.
  static std::shared_ptr<Composite_geographic_transformation> Lookup(int a, int b);
  /// Remembers the path of composite (non-null) from a to b unless the pair
  /// is known already; composites of more than two steps are not kept.
  static void Register(int a, int b, const std::shared_ptr<Composite_geographic_transformation>& composite);

  Geog_tran_quick_ID_cache();

 private:
  void add_(int a, int b, int first_id, bool first_inverse, int second_id, bool second_inverse);
  // The one cache, made on first use; its table is read and written only
  // under st_crisec (the engine builds the steps outside it).
  static Geog_tran_quick_ID_cache& instance_() PELLTIDE_REQUIRES(st_crisec);

  std::shared_ptr<Table> table_;

  static Common::Mutex st_crisec;
  static std::shared_ptr<Geog_tran_quick_ID_cache> st_instance PELLTIDE_GUARDED_BY(st_crisec);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
