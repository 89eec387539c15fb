/*
 * Checks how paths are built, closed, compared and looked up inside a polyline or polygon. The
 * tests build shapes through the public handles, then read results either from the handle or, for
 * calls the handle is not used for, from the storage object behind it. Two helpers serve this: one
 * reaches the storage, the other compares the whole vertex list. Several tests first read a
 * derived value so that it is cached, then edit the shape and read again, so the order of the
 * calls matters.
 */
#include "geometry/model/multi_path_impl.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "geometry/core/vertex_description_designer.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Semantics = Vertex_description::Semantics;

// The cast is unchecked and holds because a path handle keeps path storage. The reference is
// borrowed, so g must outlive it.
const Multi_path_impl& multi_path_impl_storage(const Multi_path& g) {
  return static_cast<const Multi_path_impl&>(*g.get_impl_());
}

void expect_vertices(const Multi_path& g, const std::vector<Point_2D>& expected) {
  // The count is asserted first so that the loop never reads past the vertices. A fatal failure
  // here leaves only this helper, and the calling test carries on.
  ASSERT_EQ(static_cast<int>(expected.size()), g.get_point_count());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(expected[i].x, g.get_xy(static_cast<int>(i)).x) << i;
    EXPECT_EQ(expected[i].y, g.get_xy(static_cast<int>(i)).y) << i;
  }
}

TEST(Multi_path_impl, path_building_rules) {
  Polyline from_origin;
  // With no start given, the path begins at the origin, so one call yields two vertices.
  from_origin.line_to(3, 4);
  EXPECT_EQ(1, from_origin.get_path_count());
  expect_vertices(from_origin, {{0, 0}, {3, 4}});

  Polyline replaced;
  replaced.start_path(1, 1);
  // A start is only pending until a segment follows, so the second start replaces (1, 1) instead
  // of leaving a one-point path.
  replaced.start_path(2, 2);
  replaced.line_to(3, 3);
  EXPECT_EQ(1, replaced.get_path_count());
  expect_vertices(replaced, {{2, 2}, {3, 3}});

  Polyline discarded;
  discarded.start_path(0, 0);
  discarded.line_to(1, 0);
  discarded.start_path(5, 5);
  // Closing acts on path 0, the last one with vertices, and not on the pending start at (5, 5).
  discarded.close_path_with_line();
  EXPECT_EQ(1, discarded.get_path_count());
  EXPECT_TRUE(discarded.is_closed_path(0));
  discarded.line_to(2, 0);  // the pending start was dropped: the path goes on
  EXPECT_EQ(1, discarded.get_path_count());
  EXPECT_EQ(3, discarded.get_path_size(0));

  Polygon ring;
  ring.start_path(0, 0);
  ring.line_to(1, 0);
  ring.line_to(1, 1);
  // A polygon path counts as closed without any closing call. Three vertices therefore give three
  // segments, and closing all paths adds no fourth.
  EXPECT_TRUE(ring.is_closed_path(0));
  ring.close_all_paths();
  EXPECT_EQ(3, ring.get_segment_count());

  EXPECT_THROW(Polyline().close_path_with_line(), Geometry_exception);
  EXPECT_THROW(Polyline().start_path(Point()), std::invalid_argument);
}

TEST(Multi_path_impl, closing_changes_the_cached_length) {
  Polyline line;
  line.start_path(0, 0);
  line.line_to(3, 0);
  line.line_to(3, 4);
  // This read fills the cached length with 3 + 4 = 7. Closing then adds the side from (3, 4) back
  // to (0, 0), of length 5, so a stale cache would still show 7 instead of 12.
  EXPECT_EQ(7.0, line.calculate_length_2D());
  line.close_path_with_line();
  EXPECT_EQ(12.0, line.calculate_length_2D());
  Polyline second;
  // The closed flag travels with the added path, so its 12 is kept and the new open segment adds
  // 1.
  second.add(line, false);
  second.start_path(10, 0);
  second.line_to(11, 0);
  EXPECT_EQ(13.0, second.calculate_length_2D());
}

TEST(Multi_path_impl, envelopes_as_rings) {
  Polygon p;
  p.add_envelope(Envelope_2D(0, 0, 2, 1), false);
  EXPECT_EQ(1, p.get_path_count());
  EXPECT_EQ(4, p.get_segment_count());
  // With false the ring runs clockwise from the lower-left corner. With true, below, it keeps that
  // first corner and runs the other way.
  expect_vertices(p, {{0, 0}, {0, 1}, {2, 1}, {2, 0}});

  Polyline reversed;
  reversed.add_envelope(Envelope_2D(0, 0, 2, 1), true);
  expect_vertices(reversed, {{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  EXPECT_TRUE(reversed.is_closed_path(0));

  Vertex_description* d = Vertex_description_designer::get_vertex_description(0x3);
  Envelope with_z(d, Envelope_2D(0, 0, 2, 1));
  // The description is released only after the envelope has been built from it.
  Vertex_description_designer::release_vertex_description(d);
  with_z.set_interval(Semantics::z, 0, 5, 6);
  Polygon attributed;
  attributed.add_envelope(with_z, true);
  // This overload also reverses the ring but starts at (2, 0), unlike the plain box above, which
  // starts at (0, 0).
  expect_vertices(attributed, {{2, 0}, {2, 1}, {0, 1}, {0, 0}});
  EXPECT_EQ(6.0, attributed.get_xyz(0).z);  // odd corners take the maxima
  EXPECT_EQ(5.0, attributed.get_xyz(1).z);
  // An empty envelope adds nothing, not even an empty path.
  attributed.add_envelope(Envelope(), false);
  EXPECT_EQ(1, attributed.get_path_count());
}

TEST(Multi_path_impl, segments_and_points_merge_descriptions) {
  Polyline line;
  line.start_path(Point_3D(0, 0, 7));
  Point with_m(1, 1);
  with_m.set_m(2.0);
  // The first vertex brings z and this one brings m. The line ends up with both, and the z already
  // stored survives the change of layout.
  line.line_to(with_m);
  EXPECT_TRUE(line.has_attribute(Semantics::z));
  EXPECT_TRUE(line.has_attribute(Semantics::m));
  EXPECT_EQ(7.0, line.get_xyz(0).z);

  Polyline from_segments;
  Line segment(0, 0, 1, 0);
  segment.set_end_attribute(Semantics::m, 0, 4.0);
  from_segments.add_segment(segment, false);
  // Continuing a path appends only the end point, so vertex 1 stays the end of the first segment
  // and keeps its m of 4. Passing true starts a new path, which is why (5, 5) is stored as well.
  from_segments.add_segment(Line(1, 0, 2, 0), false);
  from_segments.add_segment(Line(5, 5, 6, 6), true);
  EXPECT_EQ(2, from_segments.get_path_count());
  expect_vertices(from_segments, {{0, 0}, {1, 0}, {2, 0}, {5, 5}, {6, 6}});
  EXPECT_EQ(4.0, from_segments.get_attribute_as_dbl(Semantics::m, 1, 0));
}

TEST(Multi_path_impl, per_path_queries) {
  Polyline line;
  line.start_path(1, 1);
  line.line_to(1, 1);  // closed in the plane without the flag
  // Index -1 appends, and a zero count makes this an empty path, so path 1 has no vertices and the
  // next one becomes path 2.
  line.insert_path(-1, static_cast<const Point_2D*>(nullptr), 0, 0, true);
  const Point_2D one[] = {{5, 5}};
  line.add_path(one, 1, true);
  const Multi_path_impl& s = multi_path_impl_storage(line);
  // Equal first and last points count as closed. That holds for the coincident pair and the single
  // point, but not for the empty path.
  EXPECT_TRUE(s.is_closed_path_in_xy_plane(0));
  EXPECT_FALSE(s.is_closed_path_in_xy_plane(1));
  EXPECT_TRUE(s.is_closed_path_in_xy_plane(2));
  EXPECT_EQ(0, line.get_segment_count(1));
  EXPECT_EQ(0, line.get_segment_count(2));
  EXPECT_EQ(1, line.get_segment_count());
  EXPECT_EQ(1, s.get_segment_flags(0));
}

TEST(Multi_path_impl, point_to_path_lookup) {
  // The empty paths double the totals to 6 and 12, and the paths with vertices sit at even
  // indices. With three lines, vertex 3 must map to path 2, not to the empty path 1 before it.
  for (int paths : {3, 6}) {
    Polyline line;
    for (int p = 0; p < paths; ++p) {
      line.start_path(p, 0);
      line.line_to(p, 1);
      line.line_to(p, 2);
      line.insert_path(-1, static_cast<const Point_2D*>(nullptr), 0, 0, true);  // empty paths in between
    }
    const Multi_path_impl& s = multi_path_impl_storage(line);
    for (int p = 0; p < 2 * paths; p += 2) EXPECT_EQ(p, s.get_path_index_from_point_index(line.get_path_start(p)));
    // Going backwards makes each lookup follow one for a later path. The second argument, 0 here,
    // must not change the answer, even for the last vertex of a path.
    for (int p = 2 * paths - 2; p >= 0; p -= 2) {
      EXPECT_EQ(p, s.get_path_index_from_point_index(line.get_path_start(p)));
      EXPECT_EQ(p, s.get_path_index_from_point_index(line.get_path_start(p) + 2, 0));
    }
  }
}

TEST(Multi_path_impl, lookup_outside_the_vertices_fails) {
  Polyline line;
  line.line_to(1, 1);
  line.start_path(2, 2);
  line.line_to(3, 3);
  try {
    // The line has vertices 0 to 3 in two paths, so 4 is one past the end and 99 names no path.
    // The explicit try block allows the reason to be checked as well as the type.
    static_cast<const Multi_path_impl&>(*line.get_impl_()).get_path_index_from_point_index(4, 99);
    FAIL();
  } catch (const Geometry_exception& e) {
    EXPECT_EQ(Geometry_exception::invalid_state, e.reason);
  }
}

TEST(Multi_path_impl, equality_and_hash) {
  auto make = [](bool close_first) {
    Polyline line;
    line.start_path(0, 0);
    line.line_to(1, 0);
    if (close_first) line.close_path_with_line();
    line.start_path(2, 0);
    line.line_to(3, 0);
    return line;
  };
  EXPECT_TRUE(make(false).equals(make(false)));
  EXPECT_EQ(make(false).get_hash_code(), make(false).get_hash_code());
  // Both lines have the same vertices, so only the closed flag of the first path tells them apart.
  EXPECT_FALSE(make(true).equals(make(false)));

  Polygon a, b;
  a.add_envelope(Envelope_2D(0, 0, 1, 1), false);
  b.add_envelope(Envelope_2D(0, 0, 1, 1), false);
  a.calculate_area_2D();
  multi_path_impl_storage(a).get_OGC_polygon_count();  // a has its exterior-ring bit set, b not yet
  // Bits filled in by a query must not affect equality or the hash, or two equal polygons would
  // differ by what had been asked of them.
  EXPECT_TRUE(a.equals(b));
  EXPECT_TRUE(a.equals(b, 0.0));
  EXPECT_EQ(a.get_hash_code(), b.get_hash_code());
  // Vertex 1 moves from (0, 1) to (0, 1.5). The shift equals the tolerance of 0.5, and the
  // comparison includes that limit.
  b.set_xy(1, 0, 1.5);
  EXPECT_FALSE(a.equals(b));
  EXPECT_TRUE(a.equals(b, 0.5));
}

TEST(Multi_path_impl, storage_refuses_clone_and_swap) {
  Polygon p;
  EXPECT_THROW(p.get_impl_()->clone(), Geometry_exception);
  EXPECT_THROW(p.get_impl_()->swap(*Polygon().get_impl_()), Geometry_exception);
  // New storage takes its kind from the polygon it came from and acts as its own implementation.
  std::unique_ptr<Geometry> instance = p.get_impl_()->create_instance();
  EXPECT_EQ(Geometry::polygon, instance->get_geometry_type());
  EXPECT_EQ(instance.get(), instance->get_impl_());
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
