#include "geometry/model/segment.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "geometry/core/envelope_1d.h"
#include "geometry/core/vertex_description_designer.h"
#include "geometry/model/boundary.h"
#include "geometry/model/line.h"
#include "geometry/model/point.h"
#include "geometry/model/segment_buffer.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

using Semantics = Vertex_description::Semantics;

constexpr int line_type_ = 0x1402;

int type_code_(const Geometry& g) { return static_cast<int>(g.get_geometry_type()); }

std::uint64_t bits_(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Both 32-bit halves of a double folded into the hash, low 31 bits kept.
int fold_halves_(int h, double v) {
  std::uint64_t const b = bits_(v);
  return (h ^ static_cast<int>(static_cast<std::uint32_t>(b)) ^ static_cast<int>(static_cast<std::uint32_t>(b >> 32))) &
         0x7FFFFFFF;
}

bool within_(double a, double b, double tolerance) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::fabs(a - b) <= tolerance;
}

}  // namespace

Segment::Segment() : description_(Vertex_description_designer::get_default_description_2D()) {}

Segment::Segment(const Vertex_description* d) {
  if (d == nullptr) throw std::invalid_argument("");
  intrusive_ptr_add_ref(d);
  description_ = d;
  const int n = attribute_values_per_end_();
  if (n > 0) {
    attributes_.reset(new double[2 * static_cast<size_t>(n)]);
    const double* defaults = d->get_default_point_attributes_();
    for (int e = 0; e < 2; ++e) std::memcpy(attributes_.get() + e * n, defaults + 2, sizeof(double) * n);
  }
}

Segment::~Segment() { Vertex_description_designer::release_vertex_description(description_); }

int Segment::attribute_values_per_end_() const { return description_->get_total_component_count() - 2; }

int Segment::attribute_slot_(int end, int attribute_position, int k) const {
  return end * attribute_values_per_end_() + description_->get_point_attribute_offset_(attribute_position) - 2 + k;
}

void Segment::touch_() {
  if (state_flag_ < 0) return;
  state_flag_ = static_cast<int>(static_cast<std::uint32_t>(state_flag_) - 0x7FFFFFFFu);
}

int Segment::get_state_flag() const {
  state_flag_ &= 0x7FFFFFFF;
  return state_flag_;
}

void Segment::assign_vertex_description_impl_(const Vertex_description* d) {
  std::array<int, 8> map;
  Vertex_description_designer::map_attributes(d, description_, map);
  const int n_new = d->get_total_component_count() - 2;
  std::unique_ptr<double[]> fresh;
  if (n_new > 0) {
    fresh.reset(new double[2 * static_cast<size_t>(n_new)]);
    const double* defaults = d->get_default_point_attributes_();
    for (int e = 0; e < 2; ++e) std::memcpy(fresh.get() + e * n_new, defaults + 2, sizeof(double) * n_new);
    const int n_old = attribute_values_per_end_();
    for (int i = 1; i < d->get_attribute_count(); ++i) {
      const int old_i = map[static_cast<size_t>(i)];
      if (old_i < 0) continue;
      const int comps = Vertex_description::get_component_count(d->get_semantics(i));
      const int to = d->get_point_attribute_offset_(i) - 2;
      const int from = description_->get_point_attribute_offset_(old_i) - 2;
      for (int e = 0; e < 2; ++e)
        for (int k = 0; k < comps; ++k) fresh[e * n_new + to + k] = attributes_[e * n_old + from + k];
    }
  }
  intrusive_ptr_add_ref(d);
  Vertex_description_designer::release_vertex_description(description_);
  description_ = d;
  attributes_ = std::move(fresh);
}

void Segment::merge_vertex_description(const Vertex_description* d) {
  if (d == description_ || description_->has_attributes_from(d)) return;
  merge_vertex_description_impl_(d);
}

bool Segment::has_attribute(Semantics semantics) const { return description_->has_attribute(semantics); }

void Segment::add_attribute(Semantics semantics) {
  if (has_attribute(semantics)) return;
  const Vertex_description* d = Vertex_description_designer::get_merged_vertex_description(description_, semantics);
  assign_vertex_description(d);
  Vertex_description_designer::release_vertex_description(d);
}

void Segment::drop_attribute(Semantics semantics) {
  if (!has_attribute(semantics)) return;
  const Vertex_description* d =
      Vertex_description_designer::remove_semantics_from_vertex_description(description_, semantics);
  assign_vertex_description(d);
  Vertex_description_designer::release_vertex_description(d);
}

void Segment::drop_all_attributes() {
  const Vertex_description* d = Vertex_description_designer::get_default_description_2D();
  assign_vertex_description(d);
  Vertex_description_designer::release_vertex_description(d);
}

Envelope_1D Segment::query_interval(Semantics semantics, int component) const {
  Envelope_1D interval;
  interval.set_empty();
  interval.merge(get_attribute_as_dbl_(0, semantics, component));
  interval.merge(get_attribute_as_dbl_(1, semantics, component));
  return interval;
}

double Segment::get_attribute_as_dbl_(int end, Semantics semantics, int component) const {
  if (semantics == Semantics::position) {
    if (component == 0) return get_xy_(end).x;
    if (component == 1) return get_xy_(end).y;
    throw std::out_of_range("");
  }
  if (component < 0 || component >= Vertex_description::get_component_count(semantics)) throw std::out_of_range("");
  const int i = description_->get_attribute_index(semantics);
  if (i < 0) return Vertex_description::get_default_value(semantics);
  return attributes_[static_cast<size_t>(attribute_slot_(end, i, component))];
}

int Segment::get_attribute_as_int_(int end, Semantics semantics, int component) const {
  return static_cast<int>(get_attribute_as_dbl_(end, semantics, component));
}

void Segment::set_attribute_(int end, Semantics semantics, int component, double value) {
  if (semantics == Semantics::position) {
    Point_2D& p = end == 0 ? start_ : end_;
    if (component == 0)
      p.x = value;
    else if (component == 1)
      p.y = value;
    else
      throw std::out_of_range("");
    return;
  }
  if (component < 0 || component >= Vertex_description::get_component_count(semantics)) throw std::out_of_range("");
  add_attribute(semantics);
  const int i = description_->get_attribute_index(semantics);
  attributes_[static_cast<size_t>(attribute_slot_(end, i, component))] = value;
}

void Segment::set_attribute_(int end, Semantics semantics, int component, int value) {
  set_attribute_(end, semantics, component, static_cast<double>(value));
}

Point_3D Segment::get_xyz_(int end) const {
  const Point_2D& p = get_xy_(end);
  return Point_3D(p.x, p.y, get_attribute_as_dbl_(end, Semantics::z, 0));
}

void Segment::set_xyz_(int end, const Point_3D& p) {
  add_attribute(Semantics::z);
  set_xy_(end, Point_2D(p.x, p.y));
  set_attribute_(end, Semantics::z, 0, p.z);
}

void Segment::get_(int end, Point& out) const {
  out.assign_vertex_description(description_);
  out.set_xy(get_xy_(end));
  for (int i = 1; i < description_->get_attribute_count(); ++i) {
    const Semantics s = description_->get_semantics(i);
    for (int k = 0, n = Vertex_description::get_component_count(s); k < n; ++k)
      out.set_attribute(s, k, attributes_[static_cast<size_t>(attribute_slot_(end, i, k))]);
  }
}

void Segment::set_(int end, const Point& p) {
  if (p.is_empty()) throw_geometry_exception(Geometry_exception::Reason::empty_geometry);
  set_xy_(end, p.get_xy());
  const Vertex_description* d = p.get_description();
  for (int i = 1; i < d->get_attribute_count(); ++i) {
    const Semantics s = d->get_semantics(i);
    for (int k = 0, n = Vertex_description::get_component_count(s); k < n; ++k)
      set_attribute_(end, s, k, p.get_attribute_as_dbl(s, k));
  }
}

void Segment::query_coord(double t, Point& out) const {
  out.set_xy(get_coord_2D(t));
  for (int i = 1; i < description_->get_attribute_count(); ++i) {
    const Semantics s = description_->get_semantics(i);
    for (int k = 0, n = Vertex_description::get_component_count(s); k < n; ++k)
      out.set_attribute(s, k, get_attribute_as_dbl(t, s, k));
  }
}

void Segment::copy_to(Geometry& target) const {
  if (type_code_(target) != type_code_(*this)) throw std::invalid_argument("");
  Segment& dst = static_cast<Segment&>(target);
  if (&dst == this) return;
  dst.assign_vertex_description(description_);
  const int n = attribute_values_per_end_();
  if (n > 0) std::memcpy(dst.attributes_.get(), attributes_.get(), sizeof(double) * 2 * static_cast<size_t>(n));
  dst.start_ = start_;
  dst.end_ = end_;
  copy_to_impl_(dst);
}

std::unique_ptr<Geometry> Segment::get_boundary() const { return Boundary::calculate(*this, nullptr); }

bool Segment::equals(const Geometry& other) const { return equals_(other, nullptr); }

bool Segment::equals(const Geometry& other, double tolerance) const { return equals_(other, &tolerance); }

bool Segment::equals_(const Geometry& other, const double* tolerance) const {
  if (type_code_(other) != type_code_(*this)) return false;
  const Segment& s = static_cast<const Segment&>(other);
  if (s.description_ != description_) return false;
  const int n = 2 * attribute_values_per_end_();
  if (tolerance == nullptr) {
    if (!(start_.x == s.start_.x && start_.y == s.start_.y && end_.x == s.end_.x && end_.y == s.end_.y)) return false;
    if (n > 0 && std::memcmp(attributes_.get(), s.attributes_.get(), sizeof(double) * static_cast<size_t>(n)) != 0)
      return false;
    return equals_impl_(s);
  }
  const double tol = *tolerance;
  if (!within_(start_.x, s.start_.x, tol) || !within_(start_.y, s.start_.y, tol) || !within_(end_.x, s.end_.x, tol) ||
      !within_(end_.y, s.end_.y, tol))
    return false;
  for (int i = 0; i < n; ++i)
    if (!within_(attributes_[static_cast<size_t>(i)], s.attributes_[static_cast<size_t>(i)], tol)) return false;
  return equals_impl_(s, tol);
}

void Segment::swap(Geometry& other) {
  touch_();
  if (&other == this) return;
  if (type_code_(other) != type_code_(*this)) throw std::invalid_argument("wrong geometry type");
  Segment& s = static_cast<Segment&>(other);
  s.touch_();
  std::swap(description_, s.description_);
  std::swap(start_, s.start_);
  std::swap(end_, s.end_);
  std::swap(attributes_, s.attributes_);
  swap_impl_(s);
}

void Segment::swap_ends_() {
  std::swap(start_, end_);
  const int n = attribute_values_per_end_();
  for (int k = 0; k < n; ++k) std::swap(attributes_[static_cast<size_t>(k)], attributes_[static_cast<size_t>(n + k)]);
}

void Segment::reverse() {
  reverse_impl_();
  swap_ends_();
}

int Segment::estimate_memory_size() const {
  return 48 + 16 * attribute_values_per_end_() + estimate_memory_size_impl_();
}

int Segment::get_hash_code() const {
  int h = description_->get_attribute_mask();
  for (double v : {start_.x, start_.y, end_.x, end_.y}) {
    std::uint64_t const b = bits_(v);
    h ^= static_cast<int>(static_cast<std::uint32_t>(b));
    h ^= static_cast<int>(static_cast<std::uint32_t>(b >> 32));
  }
  h &= 0x7FFFFFFF;
  for (int i = 0, n = 2 * attribute_values_per_end_(); i < n; ++i)
    h = fold_halves_(h, attributes_[static_cast<size_t>(i)]);
  return h ^ get_hash_code_impl_();
}

int Segment::is_intersecting_(const Segment& other, double tolerance, bool exclude_touch) const {
  if (type_code_(*this) != line_type_ || type_code_(other) != line_type_)
    throw_geometry_exception(Geometry_exception::Reason::internal_error);
  return Line::is_intersecting_line_line_(static_cast<const Line&>(*this), static_cast<const Line&>(other), tolerance,
                                          exclude_touch);
}

int Segment::intersect_(const Segment& other, std::vector<Point_2D>* points, std::vector<double>* params_this,
                        std::vector<double>* params_other, double tolerance) const {
  if (type_code_(*this) != line_type_ || type_code_(other) != line_type_)
    throw_geometry_exception(Geometry_exception::Reason::internal_error);
  return Line::intersect_line_line_(static_cast<const Line&>(*this), static_cast<const Line&>(other), points,
                                    params_this, params_other, tolerance);
}

int Segment::intersection_with_axis_2D(bool horizontal, double value, std::vector<double>* coords,
                                       std::vector<double>* params) const {
  if (coords) coords->resize(9);
  if (params) params->resize(9);
  return intersection_with_axis_2D_impl_(horizontal, value, coords ? coords->data() : nullptr,
                                         params ? params->data() : nullptr);
}

double Segment::distance(const Segment& other, bool skip_intersection_test, double* t_this, double* t_other) const {
  bool touching = false;
  if (!skip_intersection_test && is_intersecting_(other, 0.0, false) != 0) {
    if (t_this == nullptr && t_other == nullptr) return 0.0;
    std::vector<double> params_this(9), params_other(9);
    if (intersect_(other, nullptr, &params_this, &params_other, 0.0) != 0) {
      if (t_this) *t_this = params_this[0];
      if (t_other) *t_other = params_other[0];
      return 0.0;
    }
    // The exact test sees contact where the rounded intersection at zero
    // tolerance finds no common point (the two computed crossing points
    // differ by a rounding error): the distance is 0 at the crossing of the
    // two lines, or, for parallel lines, at the nearest ends.
    double ta, tb;
    if (Line::intersect_infinite_lines(static_cast<const Line&>(*this), static_cast<const Line&>(other), &ta, &tb)) {
      if (t_this) *t_this = std::min(std::max(ta, 0.0), 1.0);
      if (t_other) *t_other = std::min(std::max(tb, 0.0), 1.0);
      return 0.0;
    }
    touching = true;
  }

  double best = std::numeric_limits<double>::max();
  double best_this = 0.0, best_other = 0.0;
  bool found = false;
  // Each end projected onto the other segment; earlier candidates win ties.
  auto consider = [&](const Segment& onto, const Point_2D& p, double end_param, bool p_on_this) {
    double const t = onto.get_closest_coordinate(p, false);
    double const d = Point_2D::distance(p, onto.get_coord_2D(t));
    if (d < best) {
      best = d;
      found = true;
      best_this = p_on_this ? end_param : t;
      best_other = p_on_this ? t : end_param;
    }
  };
  consider(other, start_, 0.0, true);
  consider(other, end_, 1.0, true);
  consider(*this, other.start_, 0.0, false);
  consider(*this, other.end_, 1.0, false);
  if (found) {
    if (t_this) *t_this = best_this;
    if (t_other) *t_other = best_other;
  }
  return touching ? 0.0 : best;
}

int Segment::get_y_monotonic_parts(std::vector<Segment_buffer>& parts) const {
  parts.resize(3);
  return get_y_monotonic_parts_impl_(parts.data(), 3);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
