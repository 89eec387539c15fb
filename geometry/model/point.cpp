// Point: one vertex with all attributes inline.
#include "geometry/model/point.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/envelope_3d.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/core/transformation_3d.h"
#include "geometry/core/vertex_description_designer.h"
#include "geometry/model/envelope.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

using Designer = Vertex_description_designer;
// A NaN in x_ or y_ is what marks a point as empty, so constructors, moves and set_empty store
// this value instead of keeping a separate flag.
constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();

// Folds the two 32-bit halves of the bit pattern into the hash with XOR; the final mask clears the
// sign bit so the result is not negative. For v = 1.0 the halves are 0 and 0x3FF00000, so a hash
// of 1 becomes 0x3FF00001.
int hash_halves(int hash, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return (hash ^ int(std::uint32_t(bits)) ^ int(std::uint32_t(bits >> 32))) & 0x7FFFFFFF;
}

void check_ordinate(Vertex_description::Semantics s, int k) {
  if (k < 0 || k >= Vertex_description::get_component_count(s)) throw std::out_of_range("");
}

}  // namespace

Point::Point() : description_(Designer::get_default_description_2D()), x_(nan_value), y_(nan_value) {}

// A null description is rejected before any reference is taken. The point starts empty in x, y,
// with its other attributes at their defaults.
Point::Point(const Vertex_description* d) : description_(nullptr), x_(nan_value), y_(nan_value) {
  if (!d) throw std::invalid_argument("null argument");
  intrusive_ptr_add_ref(d);
  description_ = d;
  ensure_attributes_();
}

Point::Point(double x, double y) : description_(Designer::get_default_description_2D()), x_(x), y_(y) {}

Point::Point(const Point_2D& p) : Point(p.x, p.y) {}

// The default 3D description holds one value beyond x and y, so the buffer has a single slot and
// slot 0 is z.
Point::Point(double x, double y, double z) : description_(Designer::get_default_description_3D()), x_(x), y_(y) {
  ensure_attributes_();
  attributes_[0] = z;
}

Point::Point(const Point& p) : Point() { p.copy_to(*this); }

Point::Point(Point&& p) noexcept : description_(nullptr), x_(nan_value), y_(nan_value) { take_(p); }

Point& Point::operator=(const Point& p) {
  if (&p != this) p.copy_to(*this);
  return *this;
}

// The old description is released first because take_ overwrites the pointer without releasing it.
// The self check matters: without it the point would drop its own description and then take it
// back. Both points change, so both are touched.
Point& Point::operator=(Point&& p) noexcept {
  if (&p != this) {
    Designer::release_vertex_description(description_);
    take_(p);
    touch_();
    p.touch_();
  }
  return *this;
}

Point::~Point() { Designer::release_vertex_description(description_); }

// Moves the counted reference and the attribute buffer without changing the reference count. The
// caller must have released this point's description already, or hold none.
void Point::take_(Point& p) noexcept {
  description_ = p.description_;
  x_ = p.x_;
  y_ = p.y_;
  attributes_ = std::move(p.attributes_);
  // The source stays a valid empty point rather than one without a description.
  p.description_ = Designer::get_default_description_2D();
  p.x_ = p.y_ = nan_value;
}

// One NaN ordinate is enough to make the point empty, so after set_x alone on an empty point it is
// still empty until y is set too.
bool Point::is_empty_impl_() const { return std::isnan(x_) || std::isnan(y_); }

double Point::getZ_impl() const { return description_->has_attribute(Vertex_description::z) ? attributes_[0] : 0.0; }

void Point::touch_() { touch_state_flag_(state_flag_); }

int Point::get_state_flag() const { return read_state_flag_(state_flag_); }

// Allocates room for the values beyond x and y and fills it with the description's defaults. The
// defaults array begins with x and y, hence the + 2. With only x and y there is nothing to store
// and attributes_ stays null.
void Point::ensure_attributes_() {
  const int n = attribute_value_count_();
  if (attributes_ || n == 0) return;
  attributes_.reset(new double[n]);
  std::memcpy(attributes_.get(), description_->get_default_point_attributes_() + 2, sizeof(double) * size_t(n));
}

// Description offsets count x and y as the first two values, but attributes_ begins after them. An
// offset of 3 with k = 0 gives slot 1. Returns -1 for an absent attribute; position must be
// handled by the caller, since x and y have no slot.
int Point::attribute_slot_(Vertex_description::Semantics s, int k) const {
  const int index = description_->get_attribute_index(s);
  return index < 0 ? -1 : description_->get_point_attribute_offset_(index) + k - 2;
}

Point_2D Point::get_xy() const {
  if (is_empty_impl_()) throw_geometry_exception(Geometry_exception::empty_geometry);
  return Point_2D(x_, y_);
}

Point_3D Point::get_xyz() const {
  if (is_empty_impl_()) throw_geometry_exception(Geometry_exception::empty_geometry);
  return Point_3D(x_, y_, getZ_impl());
}

double Point::get_z() const {
  if (is_empty_impl_()) throw_geometry_exception(Geometry_exception::empty_geometry);
  return getZ_impl();
}

double Point::get_m() const { return get_attribute_as_dbl(Vertex_description::m, 0); }

int Point::get_ID() const { return get_attribute_as_int(Vertex_description::id, 0); }

void Point::set_xy(double x, double y) {
  touch_();
  x_ = x;
  y_ = y;
}

void Point::set_x(double x) {
  touch_();
  x_ = x;
}

void Point::set_y(double y) {
  touch_();
  y_ = y;
}

// Adding z comes first because it may replace the buffer; only afterwards is slot 0 sure to exist
// and to mean z.
void Point::set_xyz(const Point_3D& p) {
  add_attribute(Vertex_description::z);
  touch_();
  x_ = p.x;
  y_ = p.y;
  attributes_[0] = p.z;
}

// Emptiness is tested before the ordinate, so an empty point throws Geometry_exception even for a
// bad k. An absent attribute is no error and yields its default value.
double Point::get_attribute_as_dbl(Vertex_description::Semantics s, int k) const {
  if (is_empty_impl_()) throw_geometry_exception(Geometry_exception::empty_geometry);
  if (s == Vertex_description::position) {
    if (k == 0) return x_;
    if (k == 1) return y_;
    throw std::out_of_range("");
  }
  check_ordinate(s, k);
  const int slot = attribute_slot_(s, k);
  return slot < 0 ? Vertex_description::get_default_value(s) : attributes_[slot];
}

// Truncates toward zero: 2147483647.9 gives 2147483647, while 2147483648.0 gives INT_MIN. The
// range test is written negated so that NaN, which fails both comparisons, also ends as INT_MIN.
int Point::get_attribute_as_int(Vertex_description::Semantics s, int k) const {
  const double v = get_attribute_as_dbl(s, k);
  // Also guards the conversion, which is undefined outside the int range.
  if (!(v > double(INT_MIN) - 1.0 && v < double(INT_MAX) + 1.0)) return INT_MIN;
  return int(v);
}

void Point::set_attribute(Vertex_description::Semantics s, int k, double v) {
  if (s == Vertex_description::position) {
    if (k != 0 && k != 1) throw std::out_of_range("");
    touch_();
    (k == 0 ? x_ : y_) = v;
    return;
  }
  check_ordinate(s, k);
  // The slot is looked up only after this call, since a new attribute can shift the positions of
  // the others and replace the buffer.
  add_attribute(s);
  touch_();
  attributes_[attribute_slot_(s, k)] = v;
}

// Tests each axis on its own, so with tol = 1 the points (0, 0) and (1, 1) match although they lie
// about 1.41 apart. An empty point matches nothing, because comparisons with NaN are false.
bool Point::is_equal_xy(double x, double y, double tol) const {
  return std::fabs(x - x_) <= tol && std::fabs(y - y_) <= tol;
}

void Point::assign_vertex_description(const Vertex_description* d) {
  if (d == description_) return;
  assign_vertex_description_impl_(d);
}

// Rebuilds the buffer for the new layout: defaults first, then the values of attributes both
// descriptions share. Attributes missing from d are lost. The new buffer is complete before any
// member changes, so a failed allocation leaves the point as it was.
void Point::assign_vertex_description_impl_(const Vertex_description* d) {
  if (!d) throw std::invalid_argument("");
  std::array<int, Vertex_description::semantics_count> map;
  Designer::map_attributes(d, description_, map);
  const int n = d->get_total_component_count() - 2;
  std::unique_ptr<double[]> values;
  if (n > 0) {
    values.reset(new double[n]);
    std::memcpy(values.get(), d->get_default_point_attributes_() + 2, sizeof(double) * size_t(n));
    // Starts at 1 because attribute 0 is the position, kept in x_ and y_. map[i] is the index in
    // the old description of the new attribute i, negative when the old one lacks it, in which
    // case the default stays.
    for (int i = 1; i < d->get_attribute_count(); ++i) {
      if (map[i] < 0) continue;
      const int count = Vertex_description::get_component_count(d->get_semantics(i));
      std::memcpy(values.get() + d->get_point_attribute_offset_(i) - 2,
                  attributes_.get() + description_->get_point_attribute_offset_(map[i]) - 2,
                  sizeof(double) * size_t(count));
    }
  }
  // Nothing can fail from here on.
  touch_();
  // The new reference is taken before the old one is dropped, so d stays alive even if it were the
  // same object.
  intrusive_ptr_add_ref(d);
  Designer::release_vertex_description(description_);
  description_ = d;
  attributes_ = std::move(values);
}

void Point::merge_vertex_description(const Vertex_description* d) {
  if (d == description_ || description_->has_attributes_from(d)) return;
  merge_vertex_description_impl_(d);
}

void Point::add_attribute(Vertex_description::Semantics s) {
  if (description_->has_attribute(s)) return;
  assign_owned_(Designer::get_merged_vertex_description(description_, s));
}

void Point::drop_attribute(Vertex_description::Semantics s) {
  if (!description_->has_attribute(s)) return;
  assign_owned_(Designer::remove_semantics_from_vertex_description(description_, s));
}

void Point::drop_all_attributes() { assign_owned_(Designer::get_default_description_2D()); }

// Consumes one counted reference to d, as handed out by the Designer calls above. The assignment
// takes its own reference when it installs d, and the wrapper gives back the caller's on exit,
// also when the assignment returns early or throws.
void Point::assign_owned_(const Vertex_description* d) {
  const std::unique_ptr<const Vertex_description, void (*)(const Vertex_description*)> owned(
      d, &Designer::release_vertex_description);
  assign_vertex_description(d);
}

Envelope_1D Point::query_interval(Vertex_description::Semantics s, int k) const {
  if (is_empty_impl_()) return Envelope_1D();
  const double v = get_attribute_as_dbl(s, k);
  Envelope_1D interval;
  interval.vmin = interval.vmax = v;
  return interval;
}

void Point::query_envelope(Envelope& e) const {
  e.set_empty();
  e.assign_vertex_description(description_);
  e.merge(*this);
}

void Point::query_envelope(Envelope_2D& e) const {
  if (is_empty_impl_()) {
    e.set_empty();
    return;
  }
  e.xmin = e.xmax = x_;
  e.ymin = e.ymax = y_;
}

void Point::query_envelope(Envelope_3D& e) const {
  if (is_empty_impl_()) {
    e.set_empty();
    return;
  }
  e.set_coords(x_, y_, getZ_impl());
}

// Keeps the description and the buffer; only the values go back to their defaults.
void Point::set_empty() {
  touch_();
  x_ = y_ = nan_value;
  if (attributes_)
    std::memcpy(attributes_.get(), description_->get_default_point_attributes_() + 2,
                sizeof(double) * size_t(attribute_value_count_()));
}

void Point::apply_transformation(const Transformation_2D& t) {
  touch_();
  if (is_empty_impl_()) return;
  const Point_2D p = t.transform(Point_2D(x_, y_));
  x_ = p.x;
  y_ = p.y;
}

void Point::apply_transformation(const Transformation_3D& t) {
  // An empty point is not given z, so its description is left unchanged. For others, z must exist
  // before slot 0 is read below.
  if (!is_empty_impl_()) add_attribute(Vertex_description::z);
  touch_();
  if (is_empty_impl_()) return;
  const Point_3D p = t.transform(Point_3D(x_, y_, attributes_[0]));
  x_ = p.x;
  y_ = p.y;
  attributes_[0] = p.z;
}

std::unique_ptr<Geometry> Point::create_instance() const { return std::make_unique<Point>(description_); }

void Point::copy_to(Geometry& g) const {
  if (&g == this) return;
  if (g.get_geometry_type() != point) throw std::invalid_argument("");
  Point& target = static_cast<Point&>(g);
  // Gives the target the same layout, so both buffers have the same size for the copy, or are both
  // null.
  target.assign_vertex_description(description_);
  target.x_ = x_;
  target.y_ = y_;
  if (attributes_)
    std::memcpy(target.attributes_.get(), attributes_.get(), sizeof(double) * size_t(attribute_value_count_()));
}

std::unique_ptr<Geometry> Point::clone() const {
  auto copy = std::make_unique<Point>(description_);
  copy_to(*copy);
  return copy;
}

bool Point::equals(const Geometry& g) const { return equals_(g, nullptr); }

bool Point::equals(const Geometry& g, double tol) const { return equals_(g, &tol); }

// Exact when tol is null; otherwise the tolerance applies to x, y and each further value
// separately. Descriptions are compared by address. Two empty points with the same description are
// equal whatever their other attributes hold.
bool Point::equals_(const Geometry& g, const double* tol) const {
  if (&g == this) return true;
  if (g.get_geometry_type() != point) return false;
  const Point& other = static_cast<const Point&>(g);
  if (other.description_ != description_) return false;
  const bool empty = is_empty_impl_();
  if (empty != other.is_empty_impl_()) return false;
  if (empty) return true;
  const auto same = [tol](double a, double b) { return tol != nullptr ? std::fabs(a - b) <= *tol : a == b; };
  if (!same(x_, other.x_) || !same(y_, other.y_)) return false;
  for (int i = 0, n = attribute_value_count_(); i < n; ++i) {
    const double a = attributes_[i], b = other.attributes_[i];
    // Two NaN attributes count as equal, which == alone would deny. x and y need no such case, as
    // empty points have returned by now.
    if (!same(a, b) && !(std::isnan(a) && std::isnan(b))) return false;
  }
  return true;
}

// Exchanges the description pointers together with the buffers laid out by them, so each reference
// moves with its pointer and no count changes.
void Point::swap(Geometry& g) {
  if (&g == this) {
    touch_();
    return;
  }
  if (g.get_geometry_type() != point) throw std::invalid_argument("wrong geometry type");
  Point& other = static_cast<Point&>(g);
  touch_();
  other.touch_();
  std::swap(description_, other.description_);
  std::swap(x_, other.x_);
  std::swap(y_, other.y_);
  std::swap(attributes_, other.attributes_);
}

int Point::estimate_memory_size() const {
  return int(sizeof(Point)) + (attributes_ ? 8 * attribute_value_count_() : 0);
}

// Seeded with the attribute mask, so the set of attributes takes part. An empty point returns the
// mask alone, in line with equals_, which ignores the other values of empty points.
int Point::get_hash_code() const {
  int hash = description_->get_attribute_mask();
  if (is_empty_impl_()) return hash;
  hash = hash_halves(hash_halves(hash, x_), y_);
  for (int i = 0, n = attribute_value_count_(); i < n; ++i) hash = hash_halves(hash, attributes_[i]);
  return hash;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
