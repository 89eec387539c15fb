// Multi_path_impl: editing whole paths and runs of vertices. Every check runs
// before anything changes; each edit moves the tails of the attribute
// streams once and touches only the path entries after the edited path.
#include <stdexcept>

#include "geometry/model/multi_path_impl.h"
#include "geometry/model/point.h"
#include "geometry/storage/attribute_stream_base.h"
#include "geometry/storage/attribute_stream_of_dbl.h"
#include "geometry/storage/attribute_stream_of_int32.h"
#include "geometry/storage/attribute_stream_of_int_8.h"

namespace Kaldo_pelltide {
namespace Geometry {

// Inserts, removes, reverses and opens paths while keeping the attribute streams, path starts,
// path flags and point count in step. An inserting edit saves the old point count, grows the
// streams, shifts their tails, then corrects the path starts behind the edit and reports the
// change. The starts end with the point count, and the flags carry a matching spare entry that
// becomes the flags of an appended path. Flags taken from a source path lose the exterior bit,
// which is derived from the rings, and gain the closed bit in a polygon.
signed char Multi_path_impl::new_path_flags_(int source_flags) const {
  int flags = source_flags & ~path_exterior;
  if (polygon_) flags |= path_closed;
  return static_cast<signed char>(flags);
}

// Goes through insert_path for each path, so adding a non-empty geometry to itself throws at the
// first path, before any change.
void Multi_path_impl::add(const Multi_path_impl& source, bool reverse) {
  for (int p = 0, n = source.get_path_count(); p < n; ++p) add_path(source, p, !reverse);
}

void Multi_path_impl::add_path(const Multi_path_impl& source, int source_path, bool forward) {
  insert_path(-1, source, source_path, forward);
}

void Multi_path_impl::add_path(const Point_2D* points, int count, bool forward) {
  insert_path(-1, points, 0, count, forward);
}

// Copies one path with its attributes in front of before_path; a negative index, or one equal to
// the path count, appends it. A negative source_path takes the source's last path, and a source
// without paths fails the range check because the index stays at -1.
void Multi_path_impl::insert_path(int before_path, const Multi_path_impl& source, int source_path, bool forward) {
  const int paths = get_path_count();
  // The copy below reads the source streams while the target streams are resized and shifted, so
  // the two must be different objects.
  if (&source == this) throw std::invalid_argument("");
  if (source_path < 0) source_path = source.get_path_count() - 1;
  if (source_path < 0 || source_path >= source.get_path_count() || before_path > paths) throw std::invalid_argument("");
  if (before_path < 0) before_path = paths;
  if (source.get_point_count() == 0) throw_geometry_exception(Geometry_exception::Reason::empty_geometry);
  // Only vertices are copied here, not segment parameters, so a path with non-linear segments
  // cannot be carried over.
  if (source.has_non_linear_segments(source_path)) throw_geometry_exception(Geometry_exception::Reason::internal_error);

  start_pending_ = false;
  // After the merge the target has the source's attributes too. Attributes that only the target
  // has are filled with their default value in the loop below.
  merge_vertex_description(source.get_description());
  ensure_path_streams_();
  const int n = source.get_path_size(source_path);
  const int source_start = source.get_path_start(source_path);
  const bool keep_first = source.is_closed_path(source_path) && !forward && n > 0;
  const int old = get_point_count();
  // The vertex index where the path goes in. It is read before the path table changes, when the
  // entry still holds the start of the path being pushed back.
  const int p = before_path < paths ? get_path_start(before_path) : old;
  resize_impl_(old + n);

  const Vertex_description* d = get_description();
  for (int a = 0; a < d->get_attribute_count(); ++a) {
    const Semantics s = d->get_semantics(a);
    // Stream positions count single values, not vertices, so vertex indices and counts are
    // multiplied by the component count: with two components, vertex 5 begins at value 10.
    const int c = components_(s);
    Attribute_stream_base& stream = stream_(a);
    if (!source.has_attribute(s)) {
      stream.insert_range(p * c, Vertex_description::get_default_value(s), n * c, old * c);
      continue;
    }
    const Attribute_stream_base& from = *source.get_attribute_stream_ref(s);
    if (keep_first) {
      // A reversed ring keeps its start vertex first.
      stream.insert_range(p * c, from, source_start * c, c, true, c, old * c);
      // Source ring 0 1 2 3 becomes 0 3 2 1: the first call placed vertex 0, and this one adds 3 2
      // 1 behind it. The stream's used length is therefore already one vertex longer, hence old +
      // 1.
      if (n > 1) stream.insert_range((p + 1) * c, from, (source_start + 1) * c, (n - 1) * c, false, c, (old + 1) * c);
    } else if (n > 0) {
      stream.insert_range(p * c, from, source_start * c, n * c, forward, c, old * c);
    }
  }

  paths_->add(old + n);
  path_flags_->add(0);
  // Runs downwards because each entry is taken from the one below it before that one is
  // overwritten. Starts 0 4 7 with a path of 5 vertices inserted before path 1 first become 0 4 7
  // 12, then 0 4 9 12. The entry at before_path keeps its value, since the new path begins where
  // the old one did.
  for (int u = paths; u > before_path; --u) {
    paths_->write(u, paths_->read(u - 1) + n);
    path_flags_->write(u, static_cast<signed char>(path_flags_->read(u - 1) & ~path_exterior));
  }
  path_flags_->write(before_path, new_path_flags_(source.path_flags_->read(source_path)));
  notify_modified(dirty_coordinates);
}

// Builds a path from bare coordinates; null points give default positions, and the other
// attributes get default values. A count of 0 still adds a path, an empty one whose start equals
// the entry after it.
void Multi_path_impl::insert_path(int before_path, const Point_2D* points, int start, int count, bool forward) {
  const int paths = get_path_count();
  if (before_path > paths || start < 0 || count < 0) throw std::invalid_argument("");
  if (before_path < 0) before_path = paths;

  start_pending_ = false;
  const int old = get_point_count();
  const int p = before_path < paths ? get_path_start(before_path) : old;
  if (count == 0)
    notify_modified(dirty_verified_streams);  // the stream check creates missing path streams
  else
    resize_impl_(old + count);
  ensure_path_streams_();

  const Vertex_description* d = get_description();
  if (count > 0) {
    if (points)
      xy_stream_().insert_range(2 * p, points, start, count, forward, 2 * old);
    else
      xy_stream_().insert_range(2 * p, Vertex_description::get_default_value(Semantics::position), 2 * count, 2 * old);
    for (int a = 1; a < d->get_attribute_count(); ++a) {
      const Semantics s = d->get_semantics(a);
      const int c = components_(s);
      stream_(a).insert_range(p * c, Vertex_description::get_default_value(s), count * c, old * c);
    }
  }

  paths_->add(old + count);
  path_flags_->add(0);
  // As in the overload above, entries move up from the end so none is overwritten before it is
  // read. When appending, the loop does not run and the former spare flags entry serves the new
  // path.
  for (int u = paths; u > before_path; --u) {
    paths_->write(u, paths_->read(u - 1) + count);
    path_flags_->write(u, static_cast<signed char>(path_flags_->read(u - 1) & ~path_exterior));
  }
  path_flags_->write(before_path, static_cast<signed char>(polygon_ ? path_closed : 0));
  notify_modified(dirty_coordinates);
}

// Copies a run of one source path into a path of this geometry. A negative path, or one equal to
// the path count, opens a new path for the run, and a negative position means the end of the
// target path. A negative count takes the rest of the source path: from vertex 2 of 6 it becomes
// 4.
void Multi_path_impl::insert_points(int path, int position, const Multi_path_impl& source, int source_path,
                                    int source_start, int count, bool forward) {
  const int paths = get_path_count();
  if (path < 0) path = paths;
  if (source_path < 0) source_path = source.get_path_count() - 1;
  if (path > paths || source_path < 0 || source_path >= source.get_path_count()) throw std::out_of_range("");
  const int target_size = path < paths ? get_path_size(path) : 0;
  const int source_size = source.get_path_size(source_path);
  if (position > target_size || count > source_size || source_start < 0) throw std::out_of_range("");
  if (count < 0) count = source_size - source_start;
  if (source_start + count > source_size) throw std::out_of_range("");
  // Returns before the path table is touched, so an empty run never leaves a new empty path
  // behind.
  if (count == 0) return;
  if (source.has_non_linear_segments(source_path)) throw_geometry_exception(Geometry_exception::Reason::internal_error);

  merge_vertex_description(source.get_description());
  ensure_path_streams_();
  // Opens an empty path at the end, which must happen before the resize because its end entry is
  // the point count without the new vertices. Starts 0 4 become 0 4 4, and after 3 vertices the
  // loop at the end makes them 0 4 7.
  if (path == paths) {
    paths_->add(get_point_count());
    path_flags_->write(path, new_path_flags_(source.path_flags_->read(source_path)));
    path_flags_->add(0);
  }
  if (position < 0) position = target_size;

  const int old = get_point_count();
  resize_impl_(old + count);
  // For a new path this equals the old point count, as its start was just recorded there and
  // position is 0.
  const int at = get_path_start(path) + position;
  const int from_index = source.get_path_start(source_path) + source_start;
  const Vertex_description* d = get_description();
  for (int a = 0; a < d->get_attribute_count(); ++a) {
    const Semantics s = d->get_semantics(a);
    const int c = components_(s);
    if (source.has_attribute(s))
      stream_(a).insert_range(at * c, *source.get_attribute_stream_ref(s), from_index * c, count * c, forward, c,
                              old * c);
    else
      stream_(a).insert_range(at * c, Vertex_description::get_default_value(s), count * c, old * c);
  }
  // The upper bound includes the final entry, so the total point count in the table moves along
  // with the path starts.
  for (int u = path + 1; u <= get_path_count(); ++u) paths_->write(u, paths_->read(u) + count);
  notify_modified(dirty_coordinates);
}

// Takes the same steps as the overload above for bare coordinates; the other attributes of the new
// vertices get default values. Here a negative count is an error, not a request for the rest.
void Multi_path_impl::insert_points(int path, int position, const Point_2D* points, int start, int count,
                                    bool forward) {
  const int paths = get_path_count();
  if (path < 0) path = paths;
  const int target_size = path < paths ? get_path_size(path) : 0;
  if (path > paths || position > target_size || start < 0 || count < 0) throw std::out_of_range("");
  if (count == 0) return;

  ensure_path_streams_();
  if (path == paths) {
    paths_->add(get_point_count());
    path_flags_->write(path, static_cast<signed char>(polygon_ ? path_closed : 0));
    path_flags_->add(0);
  }
  if (position < 0) position = target_size;

  const int old = get_point_count();
  resize_impl_(old + count);
  const int at = get_path_start(path) + position;
  xy_stream_().insert_range(2 * at, points, start, count, forward, 2 * old);
  const Vertex_description* d = get_description();
  for (int a = 1; a < d->get_attribute_count(); ++a) {
    const Semantics s = d->get_semantics(a);
    const int c = components_(s);
    stream_(a).insert_range(at * c, Vertex_description::get_default_value(s), count * c, old * c);
  }
  for (int u = path + 1; u <= get_path_count(); ++u) paths_->write(u, paths_->read(u) + count);
  notify_modified(dirty_coordinates);
}

// The path must already exist: a negative index throws here, whereas insert_points would open a
// new path. A position equal to the path size puts the point after the path's last vertex.
void Multi_path_impl::insert_point(int path, int position, const Point_2D& p) {
  if (path < 0 || path >= get_path_count() || position > get_path_size(path)) throw std::out_of_range("");
  if (position < 0) position = get_path_size(path);
  const int old = get_point_count();
  resize_impl_(old + 1);
  const int at = get_path_start(path) + position;
  // At the very end of the geometry there is no tail to shift, so the vertex is simply written;
  // anywhere else each stream has to open a gap first.
  if (at == old) {
    set_xy(at, p);
  } else {
    xy_stream_().insert(2 * at, p, 2 * old);
    const Vertex_description* d = get_description();
    for (int a = 1; a < d->get_attribute_count(); ++a) {
      const Semantics s = d->get_semantics(a);
      const int c = components_(s);
      stream_(a).insert_range(at * c, Vertex_description::get_default_value(s), c, old * c);
    }
  }
  for (int u = path + 1; u <= get_path_count(); ++u) paths_->write(u, paths_->read(u) + 1);
  notify_modified(dirty_coordinates);
}

void Multi_path_impl::insert_point(int path, int position, const Point& p) {
  if (path < 0 || path >= get_path_count() || position > get_path_size(path)) throw std::out_of_range("");
  // Tested before the resize, so an empty point leaves the geometry unchanged.
  if (p.is_empty()) throw std::invalid_argument("");
  if (position < 0) position = get_path_size(path);
  const int old = get_point_count();
  resize_impl_(old + 1);
  const int at = get_path_start(path) + position;
  if (at == old) {
    set_point_by_val(at, p);
  } else {
    // Attributes the point has and the geometry lacks are ignored.
    const Vertex_description* d = get_description();
    for (int a = 0; a < d->get_attribute_count(); ++a) {
      const Semantics s = d->get_semantics(a);
      const int c = components_(s);
      if (p.has_attribute(s))
        stream_(a).insert_attributes(at * c, p, s, old * c);
      else
        stream_(a).insert_range(at * c, Vertex_description::get_default_value(s), c, old * c);
    }
  }
  for (int u = path + 1; u <= get_path_count(); ++u) paths_->write(u, paths_->read(u) + 1);
  notify_modified(dirty_coordinates);
}

// Negative arguments name the last path and its last vertex. On an empty path the position stays
// at -1 and the range check throws.
void Multi_path_impl::remove_point(int path, int position) {
  const int paths = get_path_count();
  if (path < 0) path = paths - 1;
  if (path < 0 || path >= paths) throw std::out_of_range("");
  const int size = get_path_size(path);
  if (position < 0) position = size - 1;
  if (position < 0 || position >= size) throw std::out_of_range("");
  const int old = get_point_count();
  const int at = get_path_start(path) + position;
  const Vertex_description* d = get_description();
  for (int a = 0; a < d->get_attribute_count(); ++a) {
    const int c = components_(d->get_semantics(a));
    stream_(a).erase_range(at * c, c, old * c);
  }
  // Only entries behind the path move: removing a vertex from path 0 turns starts 0 4 7 into 0 3
  // 6. The path itself stays in the table even when its last vertex goes.
  for (int u = path + 1; u <= paths; ++u) paths_->write(u, paths_->read(u) - 1);
  set_point_count_(old - 1);
  set_capacity_(capacity_() - 1);
  notify_modified(dirty_coordinates);
}

void Multi_path_impl::remove_path(int path) {
  const int paths = get_path_count();
  if (path < 0) path = paths - 1;
  if (path < 0 || path >= paths) throw std::invalid_argument("");
  const int start = get_path_start(path), size = get_path_size(path);
  const int old = get_point_count();
  // An empty path owns no vertices, so only its table entries have to go.
  if (size > 0) {
    const Vertex_description* d = get_description();
    for (int a = 0; a < d->get_attribute_count(); ++a) {
      const int c = components_(d->get_semantics(a));
      stream_(a).erase_range(start * c, size * c, old * c);
    }
  }
  // Runs upwards, since each entry is replaced by the one after it. Removing path 1 (5 vertices)
  // from starts 0 4 9 12 gives 0 4 7, and the last step carries the final entry down as the new
  // point count.
  for (int u = path; u < paths; ++u) {
    paths_->write(u, paths_->read(u + 1) - size);
    path_flags_->write(u, path_flags_->read(u + 1));
  }
  // One path fewer plus the final entry makes exactly as many entries as there were paths.
  paths_->resize(paths);
  path_flags_->resize(paths);
  set_point_count_(old - size);
  set_capacity_(capacity_() - size);
  notify_modified(dirty_coordinates);
}

// Reverses each attribute over the same vertex range, so the values of a vertex stay together. An
// open path 0 1 2 3 becomes 3 2 1 0, a closed one 0 3 2 1. The path's bounds do not change, so the
// path table is left alone.
void Multi_path_impl::reverse_path(int path) {
  if (path < 0 || path >= get_path_count()) throw std::invalid_argument("");
  const bool closed = is_closed_path(path);
  // A closed path keeps its first vertex in place.
  const int first = get_path_start(path) + (closed ? 1 : 0);
  // For an empty closed path this is -1, which the test below turns away along with runs too short
  // to reverse.
  const int count = get_path_end(path) - first;
  if (count >= 2) {
    const Vertex_description* d = get_description();
    for (int a = 0; a < d->get_attribute_count(); ++a) {
      const int c = components_(d->get_semantics(a));
      stream_(a).reverse_range(first * c, count * c, c);
    }
  }
  notify_modified(dirty_reversed_path);
}

void Multi_path_impl::reverse_all_paths() {
  if (!paths_) return;
  for (int p = 0, n = get_path_count(); p < n; ++p) reverse_path(p);
}

// Appends a run of segments as vertices, either as a new path or as a continuation of the last
// one. A geometry without paths gets a new path whatever the argument says.
void Multi_path_impl::add_segments_from_path(const Multi_path_impl& source, int source_path, int first_segment,
                                             int segment_count, bool start_new_path) {
  if (get_path_count() == 0) start_new_path = true;
  if (source_path < 0) source_path = source.get_path_count() - 1;
  if (source_path < 0 || source_path >= source.get_path_count() || first_segment < 0 || segment_count < 0)
    throw std::out_of_range("");
  const int source_segments = source.get_segment_count(source_path);
  if (segment_count > source_segments || first_segment + segment_count > source_segments) throw std::out_of_range("");
  if (segment_count == 0) return;
  // True when the run includes the segment that leads from the ring's last vertex back to its
  // first.
  const bool wraps = source.is_closed_path(source_path) && first_segment + segment_count == source_segments;
  if (wraps && segment_count == 1) return;
  if (has_non_linear_segments_any_() || source.has_non_linear_segments_any_())
    throw_geometry_exception(Geometry_exception::Reason::internal_error);

  start_pending_ = false;
  merge_vertex_description(source.get_description());
  ensure_path_streams_();
  int from = source.get_path_start(source_path) + first_segment;
  // A run of n segments touches n + 1 vertices. Segments 1 and 2 of an open path need vertices 1 2
  // 3 for a new path, but only 2 3 when continuing. Segments 1 to 3 of a ring of 4 vertices wrap,
  // so a new path gets 1 2 3 and the closing vertex is not repeated.
  int count = segment_count + 1;
  if (!start_new_path) {
    ++from;  // the run's first vertex coincides with the current last vertex
    --count;
  }
  if (wraps) --count;  // the closing segment's end is the path's first vertex

  const int old = get_point_count();
  resize_impl_(old + count);
  // The previous final entry, equal to the old point count, becomes the start of the new path, so
  // only its end is added. The flags go into the spare entry before a new spare is appended.
  if (start_new_path) {
    paths_->add(old + count);
    path_flags_->write(path_flags_->size() - 1, new_path_flags_(source.path_flags_->read(source_path)));
    path_flags_->add(0);
  } else {
    // Continuing the last path moves nothing but the geometry's end.
    paths_->write(paths_->size() - 1, old + count);
  }
  const Vertex_description* d = get_description();
  for (int a = 0; a < d->get_attribute_count(); ++a) {
    const Semantics s = d->get_semantics(a);
    const int c = components_(s);
    if (count == 0) break;
    if (source.has_attribute(s))
      stream_(a).insert_range(old * c, *source.get_attribute_stream_ref(s), from * c, count * c, true, c, old * c);
    else
      stream_(a).insert_range(old * c, Vertex_description::get_default_value(s), count * c, old * c);
  }
  notify_modified(dirty_coordinates);
}

// Looks at the parameter count rather than at path flags, so the answer covers the whole geometry
// and not one path.
bool Multi_path_impl::has_non_linear_segments_any_() const { return parameter_count_ > 0; }

// Clears the closed bit and leaves the vertices alone, so the closing segment disappears: 4
// vertices give 4 segments before and 3 after. Polygons are refused because their rings are kept
// closed.
void Multi_path_impl::open_path(int path) {
  if (polygon_) throw_geometry_exception(Geometry_exception::Reason::internal_error);
  if (path < 0 || path >= get_path_count()) throw std::invalid_argument("");
  if (!path_flags_) throw_geometry_exception(Geometry_exception::Reason::internal_error);
  if (!is_closed_path(path)) {
    touch_();
    return;
  }
  path_flags_->clear_bits(path, static_cast<signed char>(path_closed));
  mark_closedness_changed_();
}

// Opens a path without losing its closing segment: a copy of the first vertex is added at the end,
// so 4 vertices closed become 5 vertices open, with 4 segments in both cases.
void Multi_path_impl::open_path_and_duplicate_start_vertex(int path) {
  if (polygon_) throw_geometry_exception(Geometry_exception::Reason::internal_error);
  if (path < 0 || path >= get_path_count()) throw std::invalid_argument("");
  if (!path_flags_) throw_geometry_exception(Geometry_exception::Reason::internal_error);
  if (!is_closed_path(path)) return;
  const int start = get_path_start(path);
  const int at = get_path_end(path);
  // An empty path has no start vertex to copy, so only its flag changes.
  if (at == start) {
    path_flags_->clear_bits(path, static_cast<signed char>(path_closed));
    mark_closedness_changed_();
    return;
  }
  const int old = get_point_count();
  resize_impl_(old + 1);
  const Vertex_description* d = get_description();
  for (int a = 0; a < d->get_attribute_count(); ++a) {
    const int c = components_(d->get_semantics(a));
    Attribute_stream_base& stream = stream_(a);
    // The copy is taken from its index after the gap when it lies behind it.
    stream.insert_range(at * c, stream, start * c, c, true, c, old * c);
  }
  for (int u = path + 1; u <= get_path_count(); ++u) paths_->write(u, paths_->read(u) + 1);
  path_flags_->clear_bits(path, static_cast<signed char>(path_closed));
  notify_modified(dirty_coordinates);
}

void Multi_path_impl::open_all_paths_and_duplicate_start_vertex() {
  if (polygon_ || !path_flags_) throw_geometry_exception(Geometry_exception::Reason::internal_error);
  const int paths = get_path_count();
  // The test compares the whole flags byte, so it counts paths whose only bit is the closed one.
  // The two passes below must use the same test, or their shifts would no longer add up to this
  // number.
  int added = 0;
  for (int p = 0; p < paths; ++p)
    if (path_flags_->read(p) == path_closed) ++added;
  if (added == 0) return;

  const int old = get_point_count();
  resize_impl_(old + added);
  const Vertex_description* d = get_description();
  // From the last vertex backwards: each vertex moves up by the number of
  // such closed paths before its own, and each such path gets a copy of its
  // first vertex after its last; every vertex moves once.
  for (int a = 0; a < d->get_attribute_count(); ++a) {
    const int c = components_(d->get_semantics(a));
    Attribute_stream_base& stream = stream_(a);
    int shift = added;
    for (int p = paths - 1; p >= 0; --p) {
      const int start = get_path_start(p), end = get_path_end(p);
      const bool duplicate = path_flags_->read(p) == path_closed;
      // The copy is made before this path's own vertices move, while its first vertex still lies
      // at the old index.
      if (duplicate) {
        for (int k = 0; k < c; ++k) stream.write_as_dbl((end + shift - 1) * c + k, stream.read_as_dbl(start * c + k));
        --shift;
      }
      // Once shift reaches 0, the vertices of this path and those before it are already in place.
      if (shift > 0)
        for (int v = end - 1; v >= start; --v)
          for (int k = 0; k < c; ++k) stream.write_as_dbl((v + shift) * c + k, stream.read_as_dbl(v * c + k));
    }
  }
  // Starts and flags change only after all attributes are done, because the loop above reads the
  // old values for each attribute. The shift grows after a path's start is written, as its extra
  // vertex lies at its end: starts 0 3 5 become 0 4, and the final entry is set to 7.
  int shift = 0;
  for (int p = 0; p < paths; ++p) {
    const bool duplicate = path_flags_->read(p) == path_closed;
    paths_->write(p, paths_->read(p) + shift);
    if (duplicate) {
      ++shift;
      path_flags_->clear_bits(p, static_cast<signed char>(path_closed));
    }
  }
  paths_->write(paths, old + added);
  notify_modified(dirty_coordinates);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
