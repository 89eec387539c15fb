/*
 * Changes the point list of a multipoint whose values lie in one stream per attribute. A call that
 * adds points checks its arguments, raises the count through resize_impl_, and then writes or
 * shifts values stream by stream. The resize comes before any stream is fetched, because it can
 * create or enlarge streams. Each change ends in notify_modified, directly or through a setter of
 * the base class, so that cached state is rebuilt on the next query.
 */
#include "geometry/model/multi_point_impl.h"

#include <stdexcept>

#include "geometry/core/transformation_2d.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/model/point.h"
#include "geometry/storage/attribute_stream_base.h"
#include "geometry/storage/attribute_stream_of_dbl.h"

namespace Kaldo_pelltide {
namespace Geometry {

// A negative count is rejected by check_range_; a count of 0 leaves the multipoint empty.
Multi_point_impl::Multi_point_impl(const Point_2D* points, int count) { add_points(points, count, 0, count); }

std::unique_ptr<Geometry> Multi_point_impl::create_instance() const {
  return std::make_unique<Multi_point_impl>(get_description());
}

std::unique_ptr<Geometry> Multi_point_impl::clone() const {
  throw_geometry_exception(Geometry_exception::Reason::internal_error);
}

void Multi_point_impl::swap(Geometry&) { throw_geometry_exception(Geometry_exception::Reason::internal_error); }

void Multi_point_impl::apply_transformation(const Transformation_2D& t) {
  // An empty multipoint may hold no streams yet, so xy_stream_ must not be reached.
  if (is_empty()) return;
  xy_stream_().apply_transformation(t, 0, get_point_count());
  notify_modified(dirty_coordinates);
}

void Multi_point_impl::insert_point(int index, const Point_2D& p) {
  const int old = get_point_count();
  if (index > old) throw std::out_of_range("");
  if (index < 0) index = old;
  resize_impl_(old + 1);
  const Vertex_description* d = get_description();
  // The offset and the last argument, the length in use before the insertion, count doubles: with
  // 3 points and index 1 this is insert(2, p, 6). The loop below starts at 1 because attribute 0
  // is the position.
  xy_stream_().insert(2 * index, p, 2 * old);
  for (int a = 1; a < d->get_attribute_count(); ++a) {
    const Semantics s = d->get_semantics(a);
    const int n = components_(s);
    stream_(a).insert_range(index * n, Vertex_description::get_default_value(s), n, old * n);
  }
  notify_modified(dirty_coordinates);
}

void Multi_point_impl::insert_point(int index, const Point& p) {
  const int old = get_point_count();
  // Both checks come before the merge, so a rejected call leaves description and count as they
  // were.
  if (index > old) throw std::out_of_range("");
  if (p.is_empty()) throw std::invalid_argument("");
  if (index < 0) index = old;
  // The merge can replace the description and shift attribute indices, so d is fetched after it.
  merge_vertex_description(p.get_description());
  resize_impl_(old + 1);
  const Vertex_description* d = get_description();
  for (int a = 0; a < d->get_attribute_count(); ++a) {
    const Semantics s = d->get_semantics(a);
    const int n = components_(s);
    if (p.has_attribute(s))
      stream_(a).insert_attributes(index * n, p, s, old * n);
    else
      stream_(a).insert_range(index * n, Vertex_description::get_default_value(s), n, old * n);
  }
  notify_modified(dirty_coordinates);
}

void Multi_point_impl::remove_point(int index) {
  const int old = get_point_count();
  if (index < 0 || index >= old) throw std::out_of_range("");
  const Vertex_description* d = get_description();
  for (int a = 0; a < d->get_attribute_count(); ++a) {
    const int n = components_(d->get_semantics(a));
    stream_(a).erase_range(index * n, n, old * n);
  }
  // Count and recorded capacity fall together, matching the one vertex taken out of each stream:
  // count 4 with capacity 6 becomes 3 with 5.
  set_point_count_(old - 1);
  set_capacity_(capacity_() - 1);
  notify_modified(dirty_coordinates);
}

void Multi_point_impl::add(const Point& p) {
  // Checked before the resize, otherwise the exception would leave an extra, unwritten vertex
  // behind.
  if (p.is_empty()) throw std::invalid_argument("");
  const int old = get_point_count();
  resize_impl_(old + 1);
  set_point_by_val(old, p);
}

void Multi_point_impl::add(double x, double y) {
  const int old = get_point_count();
  resize_impl_(old + 1);
  set_xy(old, x, y);
}

void Multi_point_impl::add(double x, double y, double z) {
  const int old = get_point_count();
  resize_impl_(old + 1);
  set_xyz(old, Point_3D(x, y, z));
}

int Multi_point_impl::check_range_(int size, int begin, int end) {
  // With size 5 and begin 2, an end of -1 becomes 5. begin equal to end passes as an empty range.
  if (end < 0) end = size;
  if (size < 0 || begin < 0 || begin > size || end < begin || end > size) throw std::invalid_argument("");
  return end;
}

void Multi_point_impl::add(const Multi_vertex_geometry& source, int begin, int end) {
  end = check_range_(source.get_point_count(), begin, end);
  // An empty range returns before the merge, so it does not add the source's attributes.
  if (begin == end) return;
  const auto& from = static_cast<const Multi_vertex_geometry_impl&>(*source.get_impl_());
  merge_vertex_description(from.get_description());
  const int old = get_point_count(), count = end - begin;
  resize_impl_(old + count);
  const Vertex_description* sd = from.get_description();
  for (int a = 0; a < sd->get_attribute_count(); ++a) {
    const Semantics s = sd->get_semantics(a);
    const int n = components_(s);
    // The same attribute can have different indices in the two descriptions, so it is looked up by
    // semantics. With 4 points here and source range [1, 3), the xy call copies 4 doubles from
    // offset 2 to offset 8.
    stream_(get_description()->get_attribute_index(s))
        .insert_range(old * n, *from.get_attribute_stream_ref(s), begin * n, count * n, true, n, old * n);
  }
  notify_modified(dirty_coordinates);
}

void Multi_point_impl::add_points(const Point_2D* points, int size, int begin, int end) {
  end = check_range_(size, begin, end);
  if (begin == end) return;
  const int old = get_point_count();
  resize_impl_(old + end - begin);
  // The offsets into the stream count doubles, while begin and the length count points.
  xy_stream_().insert_range(2 * old, points, begin, end - begin, true, 2 * old);
  notify_modified(dirty_coordinates);
}

void Multi_point_impl::add_points(const Point_3D* points, int size, int begin, int end) {
  end = check_range_(size, begin, end);
  // Tested before the empty-range return, so a missing z throws even when there is nothing to
  // append.
  if (!has_attribute(Semantics::z)) throw std::logic_error("AttributeStream : Geometry does not have the attribute");
  if (begin == end) return;
  const int old = get_point_count();
  resize_impl_(old + end - begin);
  Attribute_stream_of_dbl& xy = xy_stream_();
  Attribute_stream_base& z = stream_(get_description()->get_attribute_index(Semantics::z));
  for (int i = begin; i < end; ++i) {
    // With old 4 and begin 2, points[3] becomes vertex 5: xy at offset 10, z at offset 5.
    xy.write(2 * (old + i - begin), Point_2D(points[i].x, points[i].y));
    z.write_as_dbl(old + i - begin, points[i].z);
  }
  notify_modified(dirty_coordinates);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
