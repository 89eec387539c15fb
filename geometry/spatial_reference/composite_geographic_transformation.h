// Composite_geographic_transformation: an ordered list of geographic
// transformations applied in turn, the datum step of a projection
// transformation. Mutable until a projection transformation takes it, then
// locked against add, remove and clear; an unlocked composite belongs to
// the thread that builds it, a locked one may be shared.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "geometry/spatial_reference/geographic_transformation.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Spatial_reference;

class Composite_geographic_transformation {
 public:
  virtual ~Composite_geographic_transformation() = default;

  virtual int count() const = 0;
  /// Entry i, 0 <= i < count() (std::invalid_argument "index" otherwise).
  virtual std::shared_ptr<Geographic_transformation> get_geog_tran(int i) const = 0;
  /// Replaces entry i, locked or not.
  virtual void set_geog_tran(int i, std::shared_ptr<Geographic_transformation> transformation) = 0;
  /// Appends; add, clear and remove throw Geometry_exception reason 2 on a
  /// locked composite and leave it unchanged.
  virtual void add(std::shared_ptr<Geographic_transformation> transformation) = 0;
  virtual void clear() = 0;
  /// Removes entry i; later entries move down by one.
  virtual void remove(int i) = 0;
  /// A new, unlocked composite of the inverted entries in reverse order.
  virtual std::shared_ptr<Composite_geographic_transformation> get_inverse() const = 0;
  /// The same number of entries, equal position by position.
  virtual bool equals(const Composite_geographic_transformation& other) const = 0;
  virtual int get_hash_code() const = 0;

  /// An empty, unlocked composite; one holding the transformation that
  /// Geographic_transformation::create makes of the same arguments.
  static std::shared_ptr<Composite_geographic_transformation> create();
  static std::shared_ptr<Composite_geographic_transformation> create(int ID, bool inverse);
  static std::shared_ptr<Composite_geographic_transformation> create(const std::string& text, bool inverse);

  /// The engine's usable paths of up to two steps between the geographic
  /// systems of input and output, best first, at most max_count of them (0
  /// for all); empty when there is none. area, in degrees of longitude and
  /// latitude, limits the candidates to those touching it (empty: none).
  static std::vector<std::shared_ptr<Composite_geographic_transformation>> query_gt_list(
      const std::shared_ptr<Spatial_reference>& input, const std::shared_ptr<Spatial_reference>& output,
      const Envelope_2D& area, unsigned max_count);

 protected:
  Composite_geographic_transformation() = default;
  Composite_geographic_transformation(const Composite_geographic_transformation&) = default;
  Composite_geographic_transformation& operator=(const Composite_geographic_transformation&) = default;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
