// Envelope: box plus attribute intervals (n minimums, then n maximums).
#include "geometry/model/envelope.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "geometry/core/envelope_3d.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/core/transformation_3d.h"
#include "geometry/core/vertex_description_designer.h"
#include "geometry/model/boundary.h"
#include "geometry/model/point.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

using Designer = Vertex_description_designer;
using Semantics = Vertex_description::Semantics;

// Folds the two 32-bit halves of v's bit pattern into the running hash by exclusive or. The final
// mask clears the sign bit, so the result is never negative.
int hash_halves(int hash, double v) {
  // Copying the bytes reads the bit pattern without breaking the aliasing rules, as a pointer cast
  // to an integer type would.
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return (hash ^ int(std::uint32_t(bits)) ^ int(std::uint32_t(bits >> 32))) & 0x7FFFFFFF;
}

// Valid ordinates run from 0 to the component count less one; a semantics with one component
// accepts k = 0 alone.
void check_ordinate(Semantics s, int k) {
  if (k < 0 || k >= Vertex_description::get_component_count(s)) throw std::out_of_range("");
}

// Fills both halves of an interval array with d's default values.
void fill_defaults(double* values, const Vertex_description* d) {
  // The first two components are x and y, which live in the box and not in the array, so both the
  // count and the source skip them. The caller must supply room for 2 * n doubles.
  const int n = d->get_total_component_count() - 2;
  std::memcpy(values, d->get_default_point_attributes_() + 2, sizeof(double) * size_t(n));
  std::memcpy(values + n, d->get_default_point_attributes_() + 2, sizeof(double) * size_t(n));
}

}  // namespace

int get_end_point_offset(const Vertex_description* description, int end) {
  return end == 0 ? 0 : description->get_total_component_count() - 2;
}

// The designer hands over a counted reference here, which the destructor gives back. A description
// passed in by a caller needs its own intrusive_ptr_add_ref instead.
Envelope::Envelope() : description_(Designer::get_default_description_2D()) {}

Envelope::Envelope(const Envelope_2D& e) : description_(Designer::get_default_description_2D()) {
  envelope_.set_coords(e.xmin, e.ymin, e.xmax, e.ymax);
}

Envelope::Envelope(double xmin, double ymin, double xmax, double ymax)
    : description_(Designer::get_default_description_2D()) {
  envelope_.set_coords(xmin, ymin, xmax, ymax);
}

Envelope::Envelope(const Vertex_description* d) : description_(nullptr) {
  if (!d) throw std::invalid_argument("");
  intrusive_ptr_add_ref(d);
  description_ = d;
  ensure_attributes_();
}

Envelope::Envelope(const Vertex_description* d, const Envelope_2D& e) : Envelope(d) {
  envelope_.set_coords(e.xmin, e.ymin, e.xmax, e.ymax);
}

// Delegating first installs p's description and its default intervals, so every slot that
// set_from_point_ writes already exists. An empty p leaves the envelope in that state.
Envelope::Envelope(const Point& p, double w, double h) : Envelope(p.get_description()) {
  if (!p.is_empty()) set_from_point_(p, w, h);
}

// Starts from a complete empty envelope because copy_to releases the target's old description and
// so needs a valid one there. If copy_to throws, the destructor still runs, since the delegated
// constructor has finished.
Envelope::Envelope(const Envelope& e) : Envelope() { e.copy_to(*this); }

Envelope::Envelope(Envelope&& e) noexcept : description_(nullptr) { take_(e); }

Envelope& Envelope::operator=(const Envelope& e) {
  if (&e != this) e.copy_to(*this);
  return *this;
}

Envelope& Envelope::operator=(Envelope&& e) noexcept {
  if (&e != this) {
    // The old reference has to go before take_, which overwrites the pointer without releasing it.
    // On self-assignment this would drop the description still in use, hence the test above.
    Designer::release_vertex_description(description_);
    take_(e);
    touch_();
  }
  return *this;
}

Envelope::~Envelope() { Designer::release_vertex_description(description_); }

// Hands e's counted reference over without changing the count, so the receiver must not hold a
// reference of its own when this is called. The moved-from array pointer is null, which fits the
// 2D description that e receives.
void Envelope::take_(Envelope& e) noexcept {
  description_ = e.description_;
  envelope_ = e.envelope_;
  attributes_ = std::move(e.attributes_);
  // The source stays a valid empty envelope rather than one without a description.
  e.description_ = Designer::get_default_description_2D();
  e.envelope_.set_empty();
}

void Envelope::touch_() { touch_state_flag_(state_flag_); }

int Envelope::get_state_flag() const { return read_state_flag_(state_flag_); }

// With nothing beyond x and y the array stays null, so code that indexes attributes_ must first
// know that the slot exists.
void Envelope::ensure_attributes_() {
  const int n = attribute_value_count_();
  if (attributes_ || n == 0) return;
  attributes_.reset(new double[2 * n]);
  fill_defaults(attributes_.get(), description_);
}

// Point offsets count x and y, the array does not, hence the - 2. An attribute at point offset 3
// has its minimum for k = 0 in slot 1; with n = 2 its maximum is in slot 1 + 2 = 3.
int Envelope::attribute_slot_(Semantics s, int k) const {
  const int index = description_->get_attribute_index(s);
  return index < 0 ? -1 : description_->get_point_attribute_offset_(index) + k - 2;
}

// Requires that this description already has all of p's attributes, because a slot of -1 is not
// tested for. Attributes that p lacks keep their present intervals.
void Envelope::set_from_point_(const Point& p, double w, double h) {
  envelope_.set_coords(p.get_xy(), w, h);
  const Vertex_description* d = p.get_description();
  const int n = attribute_value_count_();
  for (int i = 1; i < d->get_attribute_count(); ++i) {
    const Semantics s = d->get_semantics(i);
    for (int k = 0; k < Vertex_description::get_component_count(s); ++k) {
      const int slot = attribute_slot_(s, k);
      attributes_[slot] = attributes_[slot + n] = p.get_attribute_as_dbl(s, k);
    }
  }
}

// Box operations.

void Envelope::set_coords(double xmin, double ymin, double xmax, double ymax) {
  touch_();
  envelope_.set_coords(xmin, ymin, xmax, ymax);
}

void Envelope::set_envelope(const Envelope_2D& e) { set_coords(e.xmin, e.ymin, e.xmax, e.ymax); }

void Envelope::inflate(double dx, double dy) {
  touch_();
  envelope_.inflate(dx, dy);
}

void Envelope::reaspect(double w, double h) {
  touch_();
  envelope_.reaspect(w, h);
}

void Envelope::merge(const Point_2D& p) {
  touch_();
  envelope_.merge(p);
}

void Envelope::move(double dx, double dy) {
  touch_();
  // An empty box has no position to shift, but the call has already been recorded as a change.
  if (envelope_.is_empty()) return;
  envelope_.xmin += dx;
  envelope_.xmax += dx;
  envelope_.ymin += dy;
  envelope_.ymax += dy;
}

void Envelope::center_at(double cx, double cy) {
  if (envelope_.is_empty()) {
    touch_();
    return;
  }
  // Shifts by the distance from the present centre, which keeps width and height. For xmin = 0,
  // xmax = 10 and cx = 8 the shift is 8 - 5 = 3, giving 3 to 13.
  move(cx - (envelope_.xmin + envelope_.xmax) * 0.5, cy - (envelope_.ymin + envelope_.ymax) * 0.5);
}

void Envelope::apply_transformation(const Transformation_2D& t) {
  touch_();
  t.transform(envelope_);
}

// Queries.

bool Envelope::contains(const Point& p) const {
  if (p.is_empty()) return false;
  const Point_2D xy = p.get_xy();
  return contains(xy.x, xy.y);
}

bool Envelope::contains(double x, double y) const {
  // Edges count as inside: a box from 0 to 10 contains x = 10.
  return envelope_.xmin <= x && x <= envelope_.xmax && envelope_.ymin <= y && y <= envelope_.ymax;
}

bool Envelope::contains(const Envelope& e) const {
  return e.envelope_.xmin >= envelope_.xmin && e.envelope_.xmax <= envelope_.xmax &&
         e.envelope_.ymin >= envelope_.ymin && e.envelope_.ymax <= envelope_.ymax;
}

void Envelope::query_coordinates(Point_2D out[4]) const {
  if (envelope_.is_empty()) throw std::invalid_argument("");
  envelope_.query_corners(out);
}

void Envelope::query_corner_by_val(int i, Point& p) const {
  if (i < 0 || i > 3) throw std::out_of_range("");
  p.assign_vertex_description(description_);
  const int end = i & 1;  // corners 1 and 3 take the maximums
  // The maximums start n places after the minimums. With n = 2, corner 3 reads slot + 2 and corner
  // 2 reads the slot itself.
  const int n = attribute_value_count_();
  for (int a = 1; a < description_->get_attribute_count(); ++a) {
    const Semantics s = description_->get_semantics(a);
    for (int k = 0; k < Vertex_description::get_component_count(s); ++k)
      p.set_attribute(s, k, attributes_[attribute_slot_(s, k) + end * n]);
  }
  p.set_xy(envelope_.query_corner(i));
}

void Envelope::get_center(Point& p) const {
  p.assign_vertex_description(description_);
  // The test follows the description change, so p takes this description even when it ends up
  // empty.
  if (envelope_.is_empty()) {
    p.set_empty();
    return;
  }
  const int n = attribute_value_count_();
  for (int a = 1; a < description_->get_attribute_count(); ++a) {
    const Semantics s = description_->get_semantics(a);
    for (int k = 0; k < Vertex_description::get_component_count(s); ++k) {
      const int slot = attribute_slot_(s, k);
      // An interval from 4 to 10 gives (4 + 10) * 0.5 = 7.
      p.set_attribute(s, k, (attributes_[slot] + attributes_[slot + n]) * 0.5);
    }
  }
  p.set_xy((envelope_.xmin + envelope_.xmax) * 0.5, (envelope_.ymin + envelope_.ymax) * 0.5);
}

double Envelope::calculate_area_2D() const {
  if (envelope_.is_empty()) return 0.0;
  const double width = envelope_.xmax - envelope_.xmin, height = envelope_.ymax - envelope_.ymin;
  // A side of no length gives 0 even where the other overflowed to inf.
  return width == 0 || height == 0 ? 0.0 : width * height;
}

double Envelope::calculate_length_2D() const {
  if (envelope_.is_empty()) return 0.0;
  return 2.0 * ((envelope_.xmax - envelope_.xmin) + (envelope_.ymax - envelope_.ymin));
}

std::unique_ptr<Geometry> Envelope::get_boundary() const { return Boundary::calculate(*this, nullptr); }

int Envelope::estimate_memory_size() const {
  // Each ordinate takes two doubles of 8 bytes, so three ordinates add 48 bytes. The description
  // is shared by reference and is not counted.
  return int(sizeof(Envelope)) + (attributes_ ? 16 * attribute_value_count_() : 0);
}

// Attributes.

double Envelope::get_attribute_as_dbl_impl_(int end, Semantics s, int k) const {
  if (envelope_.is_empty()) throw_geometry_exception(Geometry_exception::empty_geometry);
  if (s == Vertex_description::position) {
    if (k == 0) return end == 0 ? envelope_.xmin : envelope_.xmax;
    return end == 0 ? envelope_.ymin : envelope_.ymax;
  }
  // Checked before the lookup, so a bad k throws even for an absent attribute instead of yielding
  // its default value.
  check_ordinate(s, k);
  const int slot = attribute_slot_(s, k);
  if (slot < 0) return Vertex_description::get_default_value(s);
  return attributes_[slot + get_end_point_offset(description_, end)];
}

// Writes one end only and neither orders the interval nor records the change; set_interval does
// the recording before it calls this for each end.
void Envelope::set_attribute_as_dbl_impl_(int end, Semantics s, int k, double v) {
  if (s == Vertex_description::position) {
    if (k == 0)
      (end == 0 ? envelope_.xmin : envelope_.xmax) = v;
    else
      (end == 0 ? envelope_.ymin : envelope_.ymax) = v;
    return;
  }
  check_ordinate(s, k);
  add_attribute(s);
  // The slot is looked up after add_attribute, which may replace both the description and the
  // array and so move every offset.
  attributes_[attribute_slot_(s, k) + get_end_point_offset(description_, end)] = v;
}

Envelope_1D Envelope::query_interval(Semantics s, int k) const {
  return Envelope_1D(get_attribute_as_dbl_impl_(0, s, k), get_attribute_as_dbl_impl_(1, s, k));
}

void Envelope::set_interval(Semantics s, int k, const Envelope_1D& i) {
  if (s == Vertex_description::position) {
    // The setter below treats any k other than 0 as y, so a bad position ordinate has to be
    // stopped here.
    if (k != 0 && k != 1) throw std::out_of_range("");
  } else {
    check_ordinate(s, k);
    // Adding the attribute can throw, so it comes before either end is written; the setter's own
    // add_attribute call then finds it present and does nothing.
    add_attribute(s);
  }
  touch_();
  set_attribute_as_dbl_impl_(0, s, k, i.vmin);
  set_attribute_as_dbl_impl_(1, s, k, i.vmax);
}

void Envelope::set_interval(Semantics s, int k, double a, double b) {
  Envelope_1D interval;
  interval.vmin = a;
  interval.vmax = b;
  // Puts the bounds in order: a = 9 and b = 2 are stored as [2, 9].
  interval.normalize();
  set_interval(s, k, interval);
}

void Envelope::query_envelope(Envelope_3D& e) const {
  if (envelope_.is_empty()) throw_geometry_exception(Geometry_exception::empty_geometry);
  const int slot = attribute_slot_(Vertex_description::z, 0);
  const double zmin = slot < 0 ? 0.0 : attributes_[slot];
  const double zmax = slot < 0 ? 0.0 : attributes_[slot + attribute_value_count_()];
  e.set_coords(envelope_.xmin, envelope_.ymin, zmin, envelope_.xmax, envelope_.ymax, zmax);
}

void Envelope::set_envelope(const Envelope_3D& e) {
  // Comes first because it may allocate and throw while the box is still untouched, and because it
  // may move the slots used below.
  add_attribute(Vertex_description::z);
  touch_();
  envelope_.set_coords(e.xmin, e.ymin, e.xmax, e.ymax);
  Envelope_1D z;
  z.vmin = e.zmin;
  z.vmax = e.zmax;
  z.normalize();
  const int slot = attribute_slot_(Vertex_description::z, 0);
  attributes_[slot] = z.vmin;
  attributes_[slot + attribute_value_count_()] = z.vmax;
}

void Envelope::apply_transformation(const Transformation_3D& t) {
  // query_envelope throws for an empty envelope, so that case leaves early, without gaining a z
  // attribute.
  if (envelope_.is_empty()) {
    touch_();
    return;
  }
  Envelope_3D box;
  // Without z this yields the interval [0, 0], which takes part in the transformation;
  // set_envelope then stores the result as a real z interval.
  query_envelope(box);
  if (box.is_empty_z())
    box.set_empty();
  else
    t.transform(box);
  set_envelope(box);
}

void Envelope::merge(const Envelope& e) {
  // An empty e contributes nothing, not even its attributes, since this returns before the
  // descriptions are merged.
  if (e.is_empty()) {
    touch_();
    return;
  }
  merge_vertex_description(e.description_);
  touch_();
  // Has to be read before the box changes, as the attribute loop below still depends on it.
  const bool was_empty = envelope_.is_empty();
  if (was_empty)
    envelope_ = e.envelope_;
  else
    envelope_.merge(e.envelope_);
  const Vertex_description* d = e.description_;
  const int n = attribute_value_count_();
  // The two arrays can differ in layout, so each has its own slot and its own distance to the
  // maximums. If this envelope has two ordinates and e has one, the maximums lie at slot + 2 and
  // other + 1.
  const int other_n = e.attribute_value_count_();
  for (int a = 1; a < d->get_attribute_count(); ++a) {
    const Semantics s = d->get_semantics(a);
    for (int k = 0; k < Vertex_description::get_component_count(s); ++k) {
      const int slot = attribute_slot_(s, k), other = e.attribute_slot_(s, k);
      // An empty envelope's intervals do not describe any contents, so they are replaced, not
      // widened. Merging a stored [0, 0] with [5, 7] would give [0, 7] where [5, 7] is right.
      if (was_empty) {
        attributes_[slot] = e.attributes_[other];
        attributes_[slot + n] = e.attributes_[other + other_n];
        continue;
      }
      Envelope_1D interval(attributes_[slot], attributes_[slot + n]);
      interval.merge(Envelope_1D(e.attributes_[other], e.attributes_[other + other_n]));
      attributes_[slot] = interval.vmin;
      attributes_[slot + n] = interval.vmax;
    }
  }
}

void Envelope::merge(const Point& p) {
  if (p.is_empty()) {
    touch_();
    return;
  }
  merge_vertex_description(p.get_description());
  touch_();
  // The first point sets the intervals outright, for the same reason as in the envelope merge, and
  // yields a box of no width or height.
  if (envelope_.is_empty()) {
    set_from_point_(p, 0.0, 0.0);
    return;
  }
  envelope_.merge(p.get_xy());
  const Vertex_description* d = p.get_description();
  const int n = attribute_value_count_();
  for (int a = 1; a < d->get_attribute_count(); ++a) {
    const Semantics s = d->get_semantics(a);
    for (int k = 0; k < Vertex_description::get_component_count(s); ++k) {
      const int slot = attribute_slot_(s, k);
      Envelope_1D interval(attributes_[slot], attributes_[slot + n]);
      // Widens the interval just enough to take in p's value: [2, 5] with 8 becomes [2, 8].
      interval.merge(p.get_attribute_as_dbl(s, k));
      attributes_[slot] = interval.vmin;
      attributes_[slot + n] = interval.vmax;
    }
  }
}

void Envelope::merge(const Envelope_2D& e) {
  // Written as a negated >= so that a NaN bound in a non-empty box is rejected too. The test
  // precedes touch_, so a refused box leaves no trace.
  if (!e.is_empty() && !(e.xmax >= e.xmin && e.ymax >= e.ymin)) throw std::invalid_argument("");
  touch_();
  envelope_.merge(e);
}

void Envelope::set_empty() {
  touch_();
  envelope_.set_empty();
  if (attributes_) fill_defaults(attributes_.get(), description_);
}

// Description.

void Envelope::assign_vertex_description(const Vertex_description* d) {
  // Descriptions are compared by address; the same pointer means the same layout, so the array can
  // stay as it is. A null d differs from description_ and is refused in the next method.
  if (d == description_) return;
  assign_vertex_description_impl_(d);
}

// Builds the new array beside the old one, carries over the intervals of attributes found in both
// descriptions, and only then replaces the members. Intervals of attributes that d lacks are lost.
void Envelope::assign_vertex_description_impl_(const Vertex_description* d) {
  if (!d) throw std::invalid_argument("");
  std::array<int, Vertex_description::semantics_count> map;
  Designer::map_attributes(d, description_, map);
  const int n = d->get_total_component_count() - 2;
  const int old_n = attribute_value_count_();
  std::unique_ptr<double[]> values;
  if (n > 0) {
    values.reset(new double[2 * n]);
    // Every slot starts at its default, so attributes that are new in d need no further work when
    // the loop skips them.
    fill_defaults(values.get(), d);
    for (int i = 1; i < d->get_attribute_count(); ++i) {
      if (map[i] < 0) continue;
      const int count = Vertex_description::get_component_count(d->get_semantics(i));
      const int to = d->get_point_attribute_offset_(i) - 2;
      const int from = description_->get_point_attribute_offset_(map[i]) - 2;
      std::memcpy(values.get() + to, attributes_.get() + from, sizeof(double) * size_t(count));
      // The maximums use each array's own half size. Going from one ordinate to two, an attribute
      // in slot 0 of both has its maximum copied from index 0 + 1 to index 0 + 2.
      std::memcpy(values.get() + to + n, attributes_.get() + from + old_n, sizeof(double) * size_t(count));
    }
  }
  // Nothing can fail from here on.
  touch_();
  intrusive_ptr_add_ref(d);
  Designer::release_vertex_description(description_);
  description_ = d;
  attributes_ = std::move(values);
}

void Envelope::merge_vertex_description(const Vertex_description* d) {
  // When every attribute of d is already present the description and array are left alone, and no
  // change is recorded.
  if (d == description_ || description_->has_attributes_from(d)) return;
  merge_vertex_description_impl_(d);
}

// Takes over the caller's counted reference to d. The assignment adds its own reference if it
// keeps d, and the guard gives this one back at the end, whether the assignment succeeds, returns
// early or throws.
void Envelope::assign_owned_(const Vertex_description* d) {
  const std::unique_ptr<const Vertex_description, void (*)(const Vertex_description*)> owned(
      d, &Designer::release_vertex_description);
  assign_vertex_description(d);
}

void Envelope::add_attribute(Semantics s) {
  if (description_->has_attribute(s)) return;
  assign_owned_(Designer::get_merged_vertex_description(description_, s));
}

void Envelope::drop_attribute(Semantics s) {
  if (!description_->has_attribute(s)) return;
  assign_owned_(Designer::remove_semantics_from_vertex_description(description_, s));
}

// Intervals are discarded with the array, since the 2D description has no ordinates beyond x and
// y; the box is kept.
void Envelope::drop_all_attributes() { assign_owned_(Designer::get_default_description_2D()); }

// Copies, comparison, hashing.

std::unique_ptr<Geometry> Envelope::create_instance() const { return std::make_unique<Envelope>(description_); }

void Envelope::copy_to(Geometry& g) const {
  if (&g == this) return;
  if (g.get_geometry_type() != envelope) throw std::invalid_argument("");
  Envelope& target = static_cast<Envelope&>(g);
  const int n = attribute_value_count_();
  // With a shared description the target's array already has the right size and is reused.
  // Otherwise its array is replaced, and the allocation comes before the reference counts change,
  // so a failure leaves the target as it was.
  if (target.description_ != description_) {
    std::unique_ptr<double[]> values(n > 0 ? new double[2 * n] : nullptr);
    intrusive_ptr_add_ref(description_);
    Designer::release_vertex_description(target.description_);
    target.description_ = description_;
    target.attributes_ = std::move(values);
  }
  // Both arrays are null when n is 0, hence the test. Copying 2 * n doubles covers minimums and
  // maximums together.
  if (n > 0) std::memcpy(target.attributes_.get(), attributes_.get(), sizeof(double) * size_t(2 * n));
  target.envelope_ = envelope_;
}

std::unique_ptr<Geometry> Envelope::clone() const {
  // The copy is created with this description, so copy_to takes its short path and allocates
  // nothing more.
  auto copy = std::make_unique<Envelope>(description_);
  copy_to(*copy);
  return copy;
}

bool Envelope::equals(const Geometry& g) const { return equals_(g, nullptr); }

bool Envelope::equals(const Geometry& g, double tol) const { return equals_(g, &tol); }

bool Envelope::equals_(const Geometry& g, const double* tol) const {
  if (&g == this) return true;
  if (g.get_geometry_type() != envelope) return false;
  const Envelope& other = static_cast<const Envelope&>(g);
  // Compares addresses, not contents. It also guarantees that both arrays have the same length and
  // layout for the comparisons below.
  if (other.description_ != description_) return false;
  if (is_empty() != other.is_empty()) return false;
  // Two empty envelopes are equal whatever their stored intervals hold.
  if (is_empty()) return true;
  const Envelope_2D& a = envelope_;
  const Envelope_2D& b = other.envelope_;
  const int n = 2 * attribute_value_count_();
  if (tol == nullptr) {
    // The bitwise test treats NaNs with identical bits as equal and tells 0.0 from -0.0, while the
    // box is compared by value.
    return a.xmin == b.xmin && a.ymin == b.ymin && a.xmax == b.xmax && a.ymax == b.ymax &&
           (n == 0 || std::memcmp(attributes_.get(), other.attributes_.get(), sizeof(double) * size_t(n)) == 0);
  }
  if (!a.equals(b, *tol)) return false;
  for (int i = 0; i < n; ++i) {
    const double u = attributes_[i], v = other.attributes_[i];
    // A NaN on one side only makes the difference NaN, which fails the <= test, so the envelopes
    // differ.
    if (!(std::fabs(u - v) <= *tol || (std::isnan(u) && std::isnan(v)))) return false;
  }
  return true;
}

void Envelope::swap(Geometry& g) {
  if (&g == this) {
    touch_();
    return;
  }
  if (g.get_geometry_type() != envelope) throw std::invalid_argument("wrong geometry type");
  Envelope& other = static_cast<Envelope&>(g);
  touch_();
  other.touch_();
  // Each counted reference moves with its pointer, so no count changes. The state flags are not
  // exchanged; both were advanced above.
  std::swap(description_, other.description_);
  std::swap(envelope_, other.envelope_);
  std::swap(attributes_, other.attributes_);
}

int Envelope::get_hash_code() const {
  int hash = description_->get_attribute_mask();
  // Stops here so that empty envelopes with the same description hash alike even if their
  // intervals differ, in step with equals_.
  if (is_empty()) return hash;
  for (double v : {envelope_.xmin, envelope_.ymin, envelope_.xmax, envelope_.ymax}) hash = hash_halves(hash, v);
  for (int i = 0, n = 2 * attribute_value_count_(); i < n; ++i) hash = hash_halves(hash, attributes_[i]);
  return hash;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
