/*
 * Keeps geographic transformations in an ordered list and runs coordinates through them one after
 * another, converting the angular unit wherever neighbouring steps differ. Entries are shared
 * pointers and never null, as both ways of storing one from outside refuse null; the other methods
 * rely on this. A query asks the projection engine for candidate paths and turns each into a
 * composite with its own copies, so the results outlive the engine's list. Locking stops changes
 * to the length of the list, but not the replacement of an entry.
 */
#include "geometry/spatial_reference/composite_geographic_transformation_impl.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>

#include "common/numeric_constants.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/spatial_reference/geographic_transformation_impl.h"
#include "geometry/spatial_reference/pe_coord_sys_value.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "projection/wrappers/pe_gtlist.h"
#include "projection/wrappers/pe_objects.h"
#include "projection/wrappers/pe_records.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

namespace pe = KALDO_Tessmar_PE;

// Paths of up to two steps; usable transformations only (1), kept when they
// cover the area only in part (2), ranked as without an area (8).
constexpr int kList_steps_ = 2;
constexpr int kList_flags_ = 1 | 2 | 8;

// The cast requires the library's own implementation class. A system without a horizontal value
// gives null, which the query answers with an empty result.
void* composite_geographic_transformation_impl_engine_coordsys_(const Spatial_reference& sr) {
  const auto& value = static_cast<const Spatial_reference_impl&>(sr).get_horizontal_value();
  return value ? value->get_coordsys() : nullptr;
}

// Scales both coordinates of n pairs, hence 2 * n values. A factor within the negligible distance
// of 1 is skipped, so points already in the right unit keep their exact values.
void rescale_(double* points, int n, double scale) {
  if (n <= 0 || !(std::fabs(scale - 1.0) > Common::negligible)) return;
  for (int i = 0; i < 2 * n; ++i) points[i] *= scale;
}

}  // namespace

void Composite_geographic_transformation_impl::check_index_(int i) const {
  if (i < 0 || i >= count()) throw std::invalid_argument("index");
}

void Composite_geographic_transformation_impl::check_unlocked_() const {
  if (locked_) throw_geometry_exception(Geometry_exception::bad_argument);
}

std::shared_ptr<Geographic_transformation> Composite_geographic_transformation_impl::get_geog_tran(int i) const {
  check_index_(i);
  return entries_[static_cast<size_t>(i)];
}

// The length and the order stay the same, so no lock check is made here; the index is checked
// before the pointer.
void Composite_geographic_transformation_impl::set_geog_tran(
    int i, std::shared_ptr<Geographic_transformation> transformation) {
  check_index_(i);
  if (!transformation) throw std::invalid_argument("transformation");
  entries_[static_cast<size_t>(i)] = std::move(transformation);
}

// The lock is tested first, so a locked composite reports that even when the argument is null.
void Composite_geographic_transformation_impl::add(std::shared_ptr<Geographic_transformation> transformation) {
  check_unlocked_();
  if (!transformation) throw std::invalid_argument("transformation");
  entries_.push_back(std::move(transformation));
}

void Composite_geographic_transformation_impl::clear() {
  check_unlocked_();
  entries_.clear();
}

void Composite_geographic_transformation_impl::remove(int i) {
  check_unlocked_();
  check_index_(i);
  entries_.erase(entries_.begin() + i);
}

// Undoing A then B means undoing B first, so the result is B inverted followed by A inverted. The
// new list starts unlocked even if this one is locked.
std::shared_ptr<Composite_geographic_transformation> Composite_geographic_transformation_impl::get_inverse() const {
  auto inverse = std::make_shared<Composite_geographic_transformation_impl>();
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) inverse->entries_.push_back((*it)->get_inverse());
  return inverse;
}

bool Composite_geographic_transformation_impl::equals(const Composite_geographic_transformation& other) const {
  if (count() != other.count()) return false;
  for (int i = 0; i < count(); ++i) {
    if (!entries_[static_cast<size_t>(i)]->equals(*other.get_geog_tran(i))) return false;
  }
  return true;
}

// The multiplier makes the order count, as it does in equals: entry hashes 2 and 3 give 2 * 37 + 3
// = 77, the other order 113. Unsigned arithmetic lets long lists wrap around without undefined
// behaviour; an empty list gives 0.
int Composite_geographic_transformation_impl::get_hash_code() const {
  uint32_t hash = 0;
  for (const auto& entry : entries_) hash = hash * 37u + static_cast<uint32_t>(entry->get_hash_code());
  return static_cast<int>(hash);
}

int Composite_geographic_transformation_impl::transform(double* points, int n, double input_unit_factor,
                                                        double output_unit_factor) const {
  // Radians per unit of the points as they stand now; it changes after each applied step.
  double factor = input_unit_factor;
  for (const auto& entry : entries_) {
    const auto* step = dynamic_cast<const Geographic_transformation_impl*>(entry.get());
    pe::PeGeogtran* geogtran = step != nullptr ? step->get_geogtran() : nullptr;
    // An entry without an engine object is passed over, and the points keep their current unit for
    // the next one.
    if (geogtran == nullptr) continue;
    const bool inverse = step->is_inverse();
    // A step used in reverse starts from its second system and ends in its first, so the units
    // have to be taken from the swapped systems too.
    pe::PeGeogcs* start = inverse ? geogtran->getGeogcs2() : geogtran->getGeogcs1();
    pe::PeGeogcs* end = inverse ? geogtran->getGeogcs1() : geogtran->getGeogcs2();
    // Points in degrees (about 0.01745 radians) going into a system in grads (about 0.01571) are
    // scaled by about 1.111, so 90 becomes 100.
    rescale_(points, n, factor / start->getUnit()->getUnitFactor());
    pe::PeGTTransformations::geogToGeog(geogtran, n, points, nullptr, inverse ? 1 : 0);
    factor = end->getUnit()->getUnitFactor();
  }
  // Also runs when no step was applied, in which case the call is a plain unit conversion.
  rescale_(points, n, factor / output_unit_factor);
  return n;
}

std::shared_ptr<Composite_geographic_transformation_impl> Composite_geographic_transformation_impl::create_impl(
    const pe::PeGTlistExtendedEntry& entry) {
  const int steps = entry.getSteps();
  if (steps <= 0) return nullptr;
  auto composite = std::make_shared<Composite_geographic_transformation_impl>();
  const pe::PeGTlistExtendedGTs* gts = entry.getEntries();
  for (int i = 0; i < steps; ++i) {
    // The list owns its transformations; each step gets a copy of its own.
    pe::PeGeogtran* copy = gts[i].getGeogtran()->clone();
    // A failed copy must not get into a composite, where transform would silently pass over the
    // step.
    if (copy == nullptr) throw std::bad_alloc();
    // The new object takes the copy together with its direction; any nonzero direction means the
    // step is applied in reverse.
    composite->add(std::make_shared<Geographic_transformation_impl>(copy, gts[i].getDirection() != 0));
  }
  return composite;
}

std::vector<std::shared_ptr<Composite_geographic_transformation>>
Composite_geographic_transformation_impl::query_engine_(void* from, void* to, const Envelope_2D& area,
                                                        unsigned max_count) {
  std::vector<std::shared_ptr<Composite_geographic_transformation>> result;
  if (from == nullptr || to == nullptr) return result;
  pe::PeGCSExtent extent;
  // The corners are in degrees, so the extent is given the radians per degree as its unit. For an
  // empty area a null pointer goes to the engine instead.
  if (!area.is_empty()) extent = pe::PeGCSExtent(area.xmin, area.ymin, area.xmax, area.ymax, 0.0, Common::radians_per_degree);
  // A limit beyond the engine's count type means all of them.
  pe::PeInteger count(
      max_count > static_cast<unsigned>(std::numeric_limits<int32_t>::max()) ? 0 : static_cast<int32_t>(max_count));
  // count goes in as the limit and is read afterwards as the number of entries delivered, so it
  // has to be an object the engine can write to.
  pe::PeGTlistExtendedEntry* list =
      pe::PeGTlistExtended::getGTlist(static_cast<pe::PeCoordsys*>(from), static_cast<pe::PeCoordsys*>(to),
                                      kList_steps_, kList_flags_, area.is_empty() ? nullptr : &extent, &count);
  if (list == nullptr) return result;
  try {
    // An entry without steps also ends the list, even if count is larger.
    for (int i = 0; i < count.getValue() && list[i].getSteps() > 0; ++i) {
      if (auto composite = create_impl(list[i])) result.push_back(std::move(composite));
    }
  } catch (...) {
    // The list is a bare pointer, so it has to be released by hand when building a composite
    // throws; the composites already made hold copies and do not depend on it.
    pe::PeGTlistExtendedEntry::Delete(list);
    throw;
  }
  pe::PeGTlistExtendedEntry::Delete(list);
  return result;
}

std::vector<std::shared_ptr<Composite_geographic_transformation>> Composite_geographic_transformation::query_gt_list(
    const std::shared_ptr<Spatial_reference>& input, const std::shared_ptr<Spatial_reference>& output,
    const Envelope_2D& area, unsigned max_count) {
  if (!input || !output) throw std::invalid_argument("!input_SR || !output_SR");
  // Both geographic systems stay in local variables until the query returns, since the engine
  // receives bare pointers taken from them.
  const auto input_gcs = input->get_GCS();
  const auto output_gcs = output->get_GCS();
  return Composite_geographic_transformation_impl::query_engine_(composite_geographic_transformation_impl_engine_coordsys_(*input_gcs),
                                                                 composite_geographic_transformation_impl_engine_coordsys_(*output_gcs), area, max_count);
}

std::shared_ptr<Composite_geographic_transformation> Composite_geographic_transformation::create() {
  return std::make_shared<Composite_geographic_transformation_impl>();
}

std::shared_ptr<Composite_geographic_transformation> Composite_geographic_transformation::create(int ID, bool inverse) {
  auto composite = std::make_shared<Composite_geographic_transformation_impl>();
  // Going through add means a null transformation is refused here as well, and no composite is
  // returned.
  composite->add(Geographic_transformation::create(ID, inverse));
  return composite;
}

std::shared_ptr<Composite_geographic_transformation> Composite_geographic_transformation::create(
    const std::string& text, bool inverse) {
  auto composite = std::make_shared<Composite_geographic_transformation_impl>();
  composite->add(Geographic_transformation::create(text, inverse));
  return composite;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
