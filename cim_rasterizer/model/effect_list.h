// Effect_list: the ordered geometric effects of a symbol or a layer, applied
// in list order to the geometry. Elements are shared, never copied, and may be
// empty pointers (skipped by the measures; copied as empty entries).
#pragma once

#include <memory>

#include "cim_rasterizer/model/shared_list.h"
#include "geometry/core/envelope_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
class Geometry_cursor;
}  // namespace Geometry
namespace Cim_rasterizer {

class Geometric_effect;

class Effect_list {
 public:
  unsigned get_effect_count() const { return effects_.size(); }
  /// Throws std::out_of_range "geometric effect index out of range" when
  /// index ≥ count.
  const std::shared_ptr<Geometric_effect>& get_effect(unsigned index) const;
  void add_effect(std::shared_ptr<Geometric_effect> effect) { effects_.append(std::move(effect)); }
  /// Before the element at index; an index ≥ count appends.
  void insert_effect(unsigned index, std::shared_ptr<Geometric_effect> effect) {
    effects_.insert(index, std::move(effect));
  }
  /// Throws std::out_of_range "geometric effect index out of range" when
  /// index ≥ count, the list unchanged.
  void remove_effect(unsigned index);
  void remove_effects() { effects_.clear(); }

  /// Inflates envelope on every side by each effect's inflate size in turn
  /// (a negative size may empty it); empty entries are skipped.
  void inflate_by_effects(Geometry::Envelope_2D& envelope) const;

  /// The effects chained over geometry in list order (the first on the
  /// geometry, each later one on the previous cursor; empty entries skipped),
  /// with units geometry units per point; they run as the caller pulls. An
  /// empty pointer when the list holds no effect.
  std::shared_ptr<Geometry::Geometry_cursor> execute_effects(const std::shared_ptr<Geometry::Geometry>& geometry,
                                                             double units) const;

 protected:
  /// Appends a clone of each effect of source (an empty entry stays empty).
  void append_effect_clones_(const Effect_list& source);
  Shared_list<Geometric_effect> effects_;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
