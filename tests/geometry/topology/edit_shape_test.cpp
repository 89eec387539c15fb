/*
 * Checks an editable shape that keeps geometries, paths and vertices behind int handles and links
 * them in lists, with -1 standing for no element. The helpers turn lists of points into polylines
 * or polygons and read a path back by following its next links, so an edit is judged by the points
 * and links it leaves. Each test builds its own shapes. Several run a table of cases or compare
 * two routes to one result, such as bulk against single inserts, a cached area against a fresh
 * one, or two sorts. Some also call methods whose names end in an underscore, to reach the records
 * and sorts beneath the edits.
 */
#include "geometry/topology/edit_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/core/transformation_2d.h"
#include "geometry/core/vertex_description_designer.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/topology/segment_intersector.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;
using XY = std::vector<Point_2D>;

// One path per list; closed paths for polygons.
template <typename Multipath>
Multipath make_shape_input(const std::vector<XY>& paths, bool close = false) {
  Multipath mp;
  for (const XY& path : paths) {
    // The first point is read without a size check, so each list must hold at least one point. A
    // list of one gives a path with a start and no segment.
    mp.start_path(path[0]);
    for (size_t i = 1; i < path.size(); ++i) mp.line_to(path[i]);
    if (close) mp.close_path_with_line();
  }
  return mp;
}

// The x, y of a path of the shape from its first vertex.
XY edit_shape_path_xy(const Edit_shape& s, int path) {
  XY out;
  int v = s.get_first_vertex(path);
  // The walk is bounded by the path size and not by -1, because in a closed path the next link of
  // the last vertex leads back to the first and the loop would not end.
  for (int i = 0; i < s.get_path_size(path); ++i, v = s.get_next_vertex(v)) out.push_back(s.get_xy(v));
  return out;
}

void expect_xy(const XY& actual, const XY& expected) {
  // A fatal assertion leaves only this helper, not the test that called it. It must come first,
  // since the loop indexes both lists by the size of the first.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    // Coordinates are compared exactly, with no tolerance, so the expected points must be values
    // the edit yields without rounding error.
    EXPECT_EQ(actual[i].x, expected[i].x) << i;
    EXPECT_EQ(actual[i].y, expected[i].y) << i;
  }
}

TEST(Edit_shape, new_shape_is_empty) {
  Edit_shape s;
  // An empty shape has no handle to give, so the first geometry is -1, and no vertex description
  // exists until a geometry brings one.
  EXPECT_EQ(s.get_first_geometry(), -1);
  EXPECT_EQ(s.get_total_point_count(), 0);
  EXPECT_EQ(s.get_total_path_count(), 0);
  EXPECT_TRUE(s.get_envelope_2D().is_empty());
  EXPECT_EQ(s.get_vertex_description(), nullptr);
}

TEST(Edit_shape, polygon_round_trip) {
  // The rings are not closed by the helper here, yet their paths must still come out closed,
  // because the geometry is a polygon.
  const Polygon polygon =
      make_shape_input<Polygon>({{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {{2, 2}, {4, 2}, {4, 4}, {3, 5}, {2, 4}}});
  Edit_shape s;
  const int g = s.add_geometry(polygon);
  EXPECT_EQ(s.get_path_count(g), 2);
  // The two rings have 4 and 5 vertices. A closing vertex that repeated the start would make this
  // 11.
  EXPECT_EQ(s.get_point_count(g), 9);
  EXPECT_TRUE(s.is_closed_path(s.get_first_path(g)));
  EXPECT_EQ(s.get_path_size(s.get_last_path(g)), 5);
  const auto back = s.get_geometry(g);
  EXPECT_TRUE(back->equals(polygon));
  Envelope_2D e = s.get_envelope_2D();
  EXPECT_EQ(e.xmax, 10);
  EXPECT_EQ(e.ymin, 0);
}

// The invariant check holds on a shape as built and edited, and fails on each
// kind of broken record an algorithm relinking rings could leave behind.
TEST(Edit_shape, check_invariants_catches_broken_records) {
  // Gives a polygon with rings of 4 and 3 vertices, then an open polyline of 3: three paths and 10
  // points in all. The breakages below rely on these sizes and on the polygon being the first
  // geometry and the polyline the last.
  const auto make_shape = [](Edit_shape& s) {
    s.add_geometry(make_shape_input<Polygon>({{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {{2, 2}, {4, 2}, {4, 4}}}));
    s.add_geometry(make_shape_input<Polyline>({{{0, 0}, {5, 5}, {9, 1}}}));
  };
  {
    Edit_shape s;
    // The check must also hold with no geometry at all, where the list ends are -1 and the totals
    // 0.
    EXPECT_TRUE(s.check_invariants_());
    make_shape(s);
    EXPECT_TRUE(s.check_invariants_());
    const int line = s.get_first_path(s.get_last_geometry());
    // Taking out the middle vertex and then closing the path leaves a ring of two, so links, path
    // size, counts and the closed flag have all changed through the ordinary edits before the
    // check runs again.
    s.remove_vertex(s.get_next_vertex(s.get_first_vertex(line)), false);
    s.set_closed_path(line, true);
    EXPECT_TRUE(s.check_invariants_());
  }
  struct Breakage {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing; one
    // with a capture would not convert.
    void (*apply)(Edit_shape&);
  };
  // Each entry spoils a single fact and leaves the rest as built, so the check has to notice that
  // fact by itself. The polygon has 7 points and 2 paths, so setting 6 points or 1 path makes the
  // record one too low.
  const Breakage breakages[] = {
      {"next of a vertex skips one",
       [](Edit_shape& s) {
         const int v = s.get_first_vertex(s.get_first_path(s.get_first_geometry()));
         // The first ring still claims 4 vertices, but following next links from its first vertex
         // now meets only 3 before coming round.
         s.set_next_vertex_(v, s.get_next_vertex(s.get_next_vertex(v)));
       }},
      {"a ring not closed back to its first vertex",
       [](Edit_shape& s) {
         const int p = s.get_first_path(s.get_first_geometry());
         s.set_next_vertex_(s.get_last_vertex(p), -1);
       }},
      {"an open path closed on itself",
       [](Edit_shape& s) {
         const int p = s.get_first_path(s.get_last_geometry());
         // The links now form a ring while the path is still marked open, the reverse of the case
         // before.
         s.set_next_vertex_(s.get_last_vertex(p), s.get_first_vertex(p));
       }},
      {"path size off by one",
       [](Edit_shape& s) {
         const int p = s.get_last_path(s.get_first_geometry());
         s.set_path_size_(p, s.get_path_size(p) + 1);
       }},
      {"a vertex naming another path",
       [](Edit_shape& s) {
         const int g = s.get_first_geometry();
         // The first vertex of the second ring claims to belong to the first ring, though the
         // links and sizes of both rings still agree.
         s.set_path_to_vertex_(s.get_first_vertex(s.get_last_path(g)), s.get_first_path(g));
       }},
      {"last vertex not the end of the list",
       [](Edit_shape& s) {
         const int p = s.get_first_path(s.get_last_geometry());
         // The polyline has 3 vertices, so its first one still has a next vertex and cannot be the
         // end of an open list.
         s.set_last_vertex_(p, s.get_first_vertex(p));
       }},
      {"point count of a geometry", [](Edit_shape& s) { s.set_point_count_(s.get_first_geometry(), 6); }},
      {"path count of a geometry", [](Edit_shape& s) { s.set_path_count_(s.get_first_geometry(), 1); }},
      {"total point count", [](Edit_shape& s) { s.set_total_point_count_(s.get_total_point_count() - 1); }},
  };
  for (const Breakage& b : breakages) {
    // A fresh shape for each breakage keeps an earlier one from making the check fail in place of
    // the one under test.
    Edit_shape s;
    make_shape(s);
    b.apply(s);
    EXPECT_FALSE(s.check_invariants_()) << b.what;
  }
}

TEST(Edit_shape, short_paths_are_left_out_and_others_keep_their_vertices) {
  Polyline line = make_shape_input<Polyline>({{{0, 0}, {1, 0}}, {{5, 5}}, {{7, 7}, {8, 8}, {9, 7}}});
  Edit_shape s;
  const int g = s.add_geometry(line);
  // The path holding only (5, 5) has no segment and is dropped, so 2 of the 3 paths remain.
  ASSERT_EQ(s.get_path_count(g), 2);
  // The path after the dropped one must start at (7, 7). Were the skipped point not stepped over
  // in the source, it would be shifted by one vertex.
  expect_xy(edit_shape_path_xy(s, s.get_last_path(g)), {{7, 7}, {8, 8}, {9, 7}});
}

TEST(Edit_shape, attributes_are_merged_across_geometries) {
  const Vertex_description* dz = Vertex_description_designer::get_vertex_description(0x3);  // x, y, z
  Polyline with_z(dz);
  // The reference taken above is given back as soon as the polyline has been built from the
  // description; the polyline goes on being used with z afterwards.
  Vertex_description_designer::release_vertex_description(dz);
  Point a(0, 0, 5), b(2, 0, 7);
  with_z.start_path(a);
  with_z.line_to(b);
  const Polyline plain = make_shape_input<Polyline>({{{0, 1}, {2, 1}}});
  Edit_shape s;
  // The geometry without z goes in first, so z has to be added to a shape that already holds
  // vertices.
  const int g1 = s.add_geometry(plain);
  const int g2 = s.add_geometry(with_z);
  EXPECT_TRUE(s.get_vertex_description()->has_attribute(Vertex_description::z));
  const int v = s.get_first_vertex(s.get_first_path(g2));
  EXPECT_EQ(s.get_attribute_as_dbl(Vertex_description::z, v, 0), 5);
  // Vertices stored before z existed read its default, 0, and not a leftover value.
  EXPECT_EQ(s.get_attribute_as_dbl(Vertex_description::z, s.get_first_vertex(s.get_first_path(g1)), 0), 0);
  const auto back = s.get_geometry(g2);
  EXPECT_TRUE(back->has_attribute(Vertex_description::z));
  // The two z values are 5 and 7, so the top of the interval shows that both the attribute and its
  // values came back.
  EXPECT_EQ(back->query_interval(Vertex_description::z, 0).vmax, 7);
}

TEST(Edit_shape, multipoints_append_as_paths) {
  Multi_point a, b;
  for (int i = 0; i < 3; ++i) a.add(double(i), 0.0);
  for (int i = 0; i < 2; ++i) b.add(double(i), 1.0);
  Edit_shape s;
  const int g = s.add_geometry(a);
  s.append_geometry(g, b);
  // Each multipoint becomes one open path of the same geometry: 3 points in the first and 2 in the
  // second.
  EXPECT_EQ(s.get_path_count(g), 2);
  EXPECT_EQ(s.get_point_count(g), 5);
  EXPECT_FALSE(s.is_closed_path(s.get_first_path(g)));
  const auto back = s.get_geometry(g);
  const auto& mp = static_cast<const Multi_point&>(*back);
  ASSERT_EQ(mp.get_point_count(), 5);
  // Reading back joins the paths in order, so indices 0 to 2 come from the first multipoint, and 3
  // and 4 are (0, 1) and (1, 1) from the second.
  EXPECT_EQ(mp.get_xy(3).y, 1);
  EXPECT_EQ(mp.get_xy(4).x, 1);
}

TEST(Edit_shape, other_geometries_are_refused) {
  Edit_shape s;
  EXPECT_THROW(s.add_geometry(Point(1, 2)), std::invalid_argument);
  EXPECT_THROW(s.add_geometry(Envelope(0, 0, 1, 1)), std::invalid_argument);
  EXPECT_THROW(s.add_geometry(Line(0, 0, 1, 1)), std::invalid_argument);
  // A refused geometry must leave nothing behind, not even an empty record in the geometry list.
  EXPECT_EQ(s.get_first_geometry(), -1);
}

TEST(Edit_shape, open_path_added_as_polygon_is_closed) {
  const Polyline line = make_shape_input<Polyline>({{{0, 0}, {1, 0}, {1, 1}}});
  Edit_shape s;
  // Path 0 of an open polyline is asked for as a polygon. The new geometry takes that type, and
  // its path must be closed to match.
  const int g = s.add_path_from_multi_path(line, 0, true);
  EXPECT_EQ(s.get_geometry_type(g), Geometry::polygon);
  EXPECT_TRUE(s.is_closed_path(s.get_first_path(g)));
}

TEST(Edit_shape, removing_geometries_relinks_the_list) {
  const Polyline line = make_shape_input<Polyline>({{{0, 0}, {1, 0}}});
  Edit_shape s;
  const int a = s.add_geometry(line), b = s.add_geometry(line), c = s.add_geometry(line);
  // Removal returns the geometry that followed the removed one, so a caller can go on walking the
  // list; for the last geometry that is -1.
  EXPECT_EQ(s.remove_geometry(b), c);
  EXPECT_EQ(s.get_next_geometry(a), c);
  EXPECT_EQ(s.get_prev_geometry(c), a);
  EXPECT_EQ(s.remove_geometry(c), -1);
  EXPECT_EQ(s.get_last_geometry(), a);
  // Only the first geometry is left, with its 2 points, so each removal must also take its own
  // points off the total.
  EXPECT_EQ(s.get_total_point_count(), 2);
}

TEST(Edit_shape, rows_stay_unique_after_single_inserts_removals_and_bulk_adds) {
  // Bulk adds after removals and single inserts must not hand a row that a
  // live vertex holds to another vertex.
  const Polyline line = make_shape_input<Polyline>({{{0, 0}, {1, 0}, {2, 0}, {3, 0}}});
  Edit_shape s;
  const int g = s.add_geometry(line);
  const int path = s.get_first_path(g);
  // Leaves a gap in the middle of the store before the single insert and the bulk add that follow.
  s.remove_vertex(s.get_next_vertex(s.get_first_vertex(path)), true);
  s.add_point(path, Point(9, 9));
  const int g2 = s.add_geometry(make_shape_input<Polyline>({{{20, 0}, {21, 0}}}));
  s.add_point(s.get_first_path(g2), Point(22, 0));
  s.add_point(path, Point(10, 10));
  // If two live vertices shared a row, writing the later one would overwrite the earlier, and a
  // wrong point would show up in one of these two paths.
  expect_xy(edit_shape_path_xy(s, path), {{0, 0}, {2, 0}, {3, 0}, {9, 9}, {10, 10}});
  expect_xy(edit_shape_path_xy(s, s.get_first_path(g2)), {{20, 0}, {21, 0}, {22, 0}});
}

// Adding a run of vertices at once leaves the shape as adding them one by
// one does: the same rows (free ones first), links both ways, sizes, counts
// and ring area, on empty and non-empty, open and closed paths, with runs
// long enough to grow the store; a reused row shows no weight or user index.
TEST(Edit_shape, adding_vertices_at_once_matches_one_by_one) {
  const Polyline source = make_shape_input<Polyline>({{{0, 0}, {4, 0}, {4, 3}, {1, 4}, {0, 2}}});
  for (const bool closed : {false, true})
    for (const bool empty : {false, true})
      for (const bool freed : {false, true})
        for (const int repeats : {1, 40}) {
          // Both shapes go through the same steps in the same order. Shape 0 then takes the run
          // one vertex at a time and shape 1 all at once, so any difference comes from the way of
          // adding.
          Edit_shape shapes[2];
          int paths[2];
          int index = -1;
          for (int k = 0; k < 2; ++k) {
            Edit_shape& s = shapes[k];
            const int from = s.get_first_path(s.add_geometry(source));
            const int g = s.add_geometry(make_shape_input<Polyline>({{{9, 9}, {8, 9}, {8, 8}}}));
            const int path = paths[k] = s.get_first_path(g);
            index = s.create_user_index();
            // Marks each vertex with a weight and a user index, so that a row reused without being
            // reset would give itself away. The loop can wait for -1 because the path is still
            // open here.
            for (int v = s.get_first_vertex(path); v != -1; v = s.get_next_vertex(v)) {
              s.set_weight(v, 3.0);
              s.set_user_index(v, index, 7);
            }
            if (freed) s.remove_vertex(s.get_next_vertex(s.get_first_vertex(path)), true);
            // With both flags set the rows are given back in another order, middle, first, last,
            // than with this one alone, first, middle, last, so the order of the free rows is
            // tried too.
            if (empty) {
              while (s.get_path_size(path) > 0) s.remove_vertex(s.get_first_vertex(path), true);
            }
            // Closing comes before the adding, so the new vertices have to keep the ring linked,
            // even when the path is empty at this point.
            s.set_closed_path(path, closed);
            // The handles name vertices of the source path, which is not edited; its 5 vertices
            // are listed 1 or 40 times, so the run holds 5 or 200. Repeated handles are meant:
            // each one adds another vertex at the same place.
            std::vector<int> run;
            for (int r = 0; r < repeats; ++r)
              for (int v = s.get_first_vertex(from); v != -1; v = s.get_next_vertex(v)) run.push_back(v);
            if (k == 0) {
              for (const int v : run) s.add_vertex(path, v);
            } else {
              s.add_vertices(path, run.data(), int(run.size()));
            }
          }
          const std::string name = std::string(closed ? "closed" : "open") + (empty ? " empty" : "") +
                                   (freed ? " freed" : "") + " x" + std::to_string(repeats);
          for (int k = 0; k < 2; ++k) {
            const Edit_shape& s = shapes[k];
            // Added vertices stand at the end of the path, so the walk goes backwards from the
            // last one and stops after the 5 or 200 that were added, before it reaches the marked
            // vertices that were kept.
            for (int v = s.get_last_vertex(paths[k]), i = 0; i < repeats * 5; ++i, v = s.get_prev_vertex(v)) {
              // 1 and -1 are what a vertex reads when nothing was set on it; a leftover from an
              // earlier holder of the row would read 3 and 7.
              EXPECT_EQ(s.get_weight(v), 1.0) << name;
              EXPECT_EQ(s.get_user_index(v, index), -1) << name;
            }
          }
          // Equal estimates ask that the bulk route grow the store to the same size as the single
          // inserts do, not merely that it hold the same points.
          EXPECT_EQ(shapes[0].estimate_memory_size(), shapes[1].estimate_memory_size()) << name;
          expect_xy(edit_shape_path_xy(shapes[1], paths[1]), edit_shape_path_xy(shapes[0], paths[0]));
          for (int k = 0; k < 2; ++k) {
            const Edit_shape& s = shapes[k];
            const int first = s.get_first_vertex(paths[k]), last = s.get_last_vertex(paths[k]);
            EXPECT_EQ(s.get_next_vertex(last), closed ? first : -1) << name;
            EXPECT_EQ(s.get_prev_vertex(first), closed ? last : -1) << name;
          }
          // Rows are gathered through the prev links, while the points above were read through the
          // next links, so both directions are followed along the whole path.
          std::vector<int> rows[2];
          for (int k = 0; k < 2; ++k) {
            const Edit_shape& s = shapes[k];
            for (int v = s.get_last_vertex(paths[k]), i = 0; i < s.get_path_size(paths[k]);
                 ++i, v = s.get_prev_vertex(v))
              rows[k].push_back(s.get_vertex_index(v));
          }
          EXPECT_EQ(rows[0], rows[1]) << name;
          EXPECT_EQ(shapes[0].get_path_size(paths[0]), shapes[1].get_path_size(paths[1])) << name;
          EXPECT_EQ(shapes[0].get_total_point_count(), shapes[1].get_total_point_count()) << name;
          const int g0 = shapes[0].get_geometry_from_path(paths[0]), g1 = shapes[1].get_geometry_from_path(paths[1]);
          EXPECT_EQ(shapes[0].get_point_count(g0), shapes[1].get_point_count(g1)) << name;
          // The area is asked for open paths as well as rings; the two routes must agree exactly,
          // since they hold the same points in the same order.
          EXPECT_EQ(shapes[0].get_ring_area(paths[0]), shapes[1].get_ring_area(paths[1])) << name;
        }
}

TEST(Edit_shape, vertex_and_path_editing) {
  Edit_shape s;
  const int g = s.add_geometry(make_shape_input<Polyline>({{{0, 0}, {1, 0}, {2, 0}}}));
  const int path = s.get_first_path(g);
  const int first = s.get_first_vertex(path);
  const int second = s.get_next_vertex(first);
  // Removal returns the following vertex, which here also becomes the head of the path and must
  // lose its prev link.
  EXPECT_EQ(s.remove_vertex(first, false), second);
  EXPECT_EQ(s.get_first_vertex(path), second);
  EXPECT_EQ(s.get_prev_vertex(second), -1);

  s.set_closed_path(path, true);
  // Two vertices remain. Closing links the last to the first, and opening again must cut both the
  // next and the prev link.
  EXPECT_EQ(s.get_next_vertex(s.get_last_vertex(path)), second);
  s.set_closed_path(path, false);
  EXPECT_EQ(s.get_next_vertex(s.get_last_vertex(path)), -1);
  EXPECT_EQ(s.get_prev_vertex(second), -1);

  // The new path goes in front of the one named, so it becomes the first path of the geometry.
  const int ring = s.insert_path(g, path);
  EXPECT_EQ(s.get_first_path(g), ring);
  s.set_closed_path(ring, true);
  const int only = s.add_point(ring, Point(5, 5));
  // A ring with one vertex links that vertex to itself. Removing it must therefore reset first and
  // last to -1 and not follow the link back to the removed vertex.
  EXPECT_EQ(s.get_next_vertex(only), only);
  s.remove_vertex(only, true);
  EXPECT_EQ(s.get_path_size(ring), 0);
  EXPECT_EQ(s.get_first_vertex(ring), -1);
  EXPECT_EQ(s.get_last_vertex(ring), -1);

  const int g2 = s.create_geometry(Geometry::polyline);
  // The path named as the place to insert before belongs to another geometry, so the call is
  // refused.
  EXPECT_THROW(s.insert_path(g2, path), std::invalid_argument);
  // With -1 as the place, no path is named to go before. The 2 points move with their path, and
  // the old geometry keeps only the emptied ring, so its count drops to 0.
  s.move_path(g2, -1, path);
  EXPECT_EQ(s.get_point_count(g2), 2);
  EXPECT_EQ(s.get_point_count(g), 0);
  // Here -1 stands for the path to move, and there is none, so this is an error, unlike -1 for the
  // place.
  EXPECT_THROW(s.move_path(g2, -1, -1), std::invalid_argument);
  const int mp = s.create_geometry(Geometry::multi_point);
  // The paths of a multipoint are bare lists of points and cannot be closed.
  EXPECT_THROW(s.close_all_paths(mp), std::invalid_argument);
}

TEST(Edit_shape, split_segment_at_parameters) {
  Edit_shape s;
  const int g = s.add_geometry(make_shape_input<Polyline>({{{0, 0}, {4, 0}}}));
  const int path = s.get_first_path(g);
  const double t[] = {0.25, 0.0, 0.5, 1.0, -0.5, NAN, 1.5, 0.75};
  // Only parameters strictly between 0 and 1 split the segment: 0.25, 0.5 and 0.75. Both ends, the
  // values outside, and NAN are passed over without stopping the ones after them.
  EXPECT_EQ(s.split_segment(s.get_first_vertex(path), t, 8), 3);
  // Each parameter is a fraction of the whole original segment. On x from 0 to 4, 0.5 gives 2;
  // measured on what is left after the first split at 1, it would give 2.5.
  expect_xy(edit_shape_path_xy(s, path), {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
  // The last vertex of an open path starts no segment, so there is nothing to split.
  EXPECT_THROW(s.split_segment(s.get_last_vertex(path), t, 1), std::invalid_argument);
}

TEST(Edit_shape, split_segment_by_intersector_both_directions) {
  Edit_shape s;
  const int g = s.add_geometry(make_shape_input<Polyline>({{{0, 0}, {4, 4}}, {{4, 0}, {0, 4}}}));
  const int a = s.get_first_vertex(s.get_first_path(g));
  const int b = s.get_first_vertex(s.get_last_path(g));
  const Line la(0, 0, 4, 4), lb(0, 4, 4, 0);  // lb runs against the second path
  Segment_intersector si;
  si.push_segment(la);
  si.push_segment(lb);
  // The cuts exist only after this call, so it has to come between pushing the two lines and
  // splitting the shape by them.
  si.intersect(0.001, false);
  s.split_segment_(a, si, 0, true);
  // The index is the order in which the line was pushed, and the flag says whether it runs the
  // same way as the path. Both diagonals are cut at (2, 2), and the second path must keep its own
  // direction from (4, 0) to (0, 4).
  s.split_segment_(b, si, 1, false);
  expect_xy(edit_shape_path_xy(s, s.get_first_path(g)), {{0, 0}, {2, 2}, {4, 4}});
  expect_xy(edit_shape_path_xy(s, s.get_last_path(g)), {{4, 0}, {2, 2}, {0, 4}});
}

struct Filter_case {
  const char* name;
  bool polygon;
  XY path;
  double tolerance;
  bool remove_degenerate;
  // In the cases below this is 0 when nothing is removed, -1 when only vertices at exactly equal
  // positions go, and 1 when distinct close vertices or a degenerate path go.
  int result;
  std::vector<XY> remaining;  // the paths left
};

TEST(Edit_shape, filter_close_points) {
  // The tolerance is inclusive: an end 0.125 from its start goes at tolerance 0.125, a value
  // binary holds exactly. At 0.0 only equal positions are merged, and a negative tolerance keeps
  // even those. The ring with two edges of length 5 is beyond any closeness test at 0.1, so only
  // the degenerate flag removes it.
  const Filter_case cases[] = {
      {"close middle vertex", false, {{0, 0}, {0.05, 0}, {1, 0}}, 0.1, true, 1, {{{0, 0}, {1, 0}}}},
      {"coincident vertices", false, {{0, 0}, {0, 0}, {1, 0}}, 0.1, true, -1, {{{0, 0}, {1, 0}}}},
      {"all within tolerance", false, {{0, 0}, {0.05, 0}}, 0.1, true, 1, {}},
      {"a run of coincident starts keeps a path",
       false,
       {{0, 0}, {0, 0}, {0, 0}, {5, 0}},
       0.1,
       true,
       -1,
       {{{0, 0}, {5, 0}}}},
      {"coincident ends", false, {{0, 0}, {5, 0}, {5, 0}, {5, 0}}, 0.0, true, -1, {{{0, 0}, {5, 0}}}},
      {"ring end near its start",
       true,
       {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0.05, 0}},
       0.1,
       false,
       1,
       {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}},
      {"zero tolerance keeps distinct vertices",
       false,
       {{0, 0}, {1e-9, 0}, {1, 0}},
       0.0,
       true,
       0,
       {{{0, 0}, {1e-9, 0}, {1, 0}}}},
      {"negative tolerance removes nothing",
       false,
       {{0, 0}, {0, 0}, {1, 0}},
       -1.0,
       true,
       0,
       {{{0, 0}, {0, 0}, {1, 0}}}},
      {"collapsed ring goes", true, {{0, 0}, {0.01, 0}, {0.01, 0.01}}, 0.1, true, 1, {}},
      // Shapes with nothing to filter are told apart in one walk first: its
      // bounds are those of the filter.
      {"ring end at the tolerance from its start",
       true,
       {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0.125, 0}},
       0.125,
       false,
       1,
       {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}},
      {"ring of two long edges goes", true, {{0, 0}, {5, 0}}, 0.1, true, 1, {}},
      {"ring of two long edges stays unless asked", true, {{0, 0}, {5, 0}}, 0.1, false, 0, {{{0, 0}, {5, 0}}}},
  };
  for (const Filter_case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit_shape s;
    const int g = c.polygon ? s.add_geometry(make_shape_input<Polygon>({c.path}, true))
                            : s.add_geometry(make_shape_input<Polyline>({c.path}));
    EXPECT_EQ(s.filter_close_points(c.tolerance, c.remove_degenerate), c.result);
    // A path with nothing left must disappear from the geometry and not stay behind with no
    // vertices.
    ASSERT_EQ(s.get_path_count(g), int(c.remaining.size()));
    if (!c.remaining.empty()) expect_xy(edit_shape_path_xy(s, s.get_first_path(g)), c.remaining[0]);
  }
}

TEST(Edit_shape, degenerate_segments) {
  struct Case {
    bool polygon;
    XY path;
    bool degenerate;
  };
  // The two-vertex ring counts as degenerate although both of its edges have length: it goes out
  // and back over the same line. The same kind of path left open is fine.
  const Case cases[] = {
      {true, {{0, 0}, {1, 1}}, true},
      {false, {{0, 0}, {0, 0}, {1, 0}}, true},
      {false, {{0, 0}, {1, 0}}, false},
      {true, {{0, 0}, {0, 1}, {1, 0}}, false},
  };
  for (const Case& c : cases) {
    Edit_shape s;
    if (c.polygon)
      s.add_geometry(make_shape_input<Polygon>({c.path}, true));
    else
      s.add_geometry(make_shape_input<Polyline>({c.path}));
    EXPECT_EQ(s.has_degenerate_segments(0), c.degenerate);
  }
}

TEST(Edit_shape, coincident_vertices) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // count vertices along a zigzag, the one at index `again` (if any) put
  // back at the position of the one at index `of`: the look-ups go in
  // batches of 16, and a pair is found within a batch or across them.
  const auto zigzag = [](int count, int again, int of) {
    XY path;
    // x equals the index, so all positions differ until one of them is overwritten on purpose.
    for (int i = 0; i < count; ++i) path.push_back({double(i), double(i % 2)});
    if (again >= 0) path[size_t(again)] = path[size_t(of)];
    return path;
  };
  // Batches start at indices 0, 16 and 32. So 20 and 17 meet in the second batch, 37 and 3 lie in
  // the third and the first, and with 35 vertices the last batch holds only 32 to 34. The cases
  // also fix that 0 and -0 are one position, and that a NaN coordinate reports true.
  const struct {
    const char* what;
    XY path;
    bool coincident;
  } cases[] = {
      {"apart", {{0, 0}, {1, 0}, {1, 1}}, false},
      {"a vertex twice", {{0, 0}, {1, 0}, {1, 1}, {1, 0}}, true},
      {"0 and -0", {{0, 0}, {1, 0}, {-0.0, 0}}, true},
      {"not a number", {{0, 0}, {nan, 0}, {1, 1}}, true},
      {"many apart", zigzag(40, -1, 0), false},
      {"within a batch", zigzag(40, 20, 17), true},
      {"across batches", zigzag(40, 37, 3), true},
      {"in the last, short batch", zigzag(35, 34, 33), true},
      {"not a number in a later batch", [&] {
         XY path = zigzag(40, -1, 0);
         // Index 30 falls in the second batch, so the NaN has to be noticed after a whole batch
         // without one.
         path[30].x = nan;
         return path;
       }(),
       true},
  };
  for (const auto& c : cases) {
    Edit_shape s;
    const int g = s.add_geometry(make_shape_input<Polyline>({c.path}));
    EXPECT_EQ(c.coincident, s.has_coincident_vertices(g)) << c.what;
    // The check on bare points must give the same answer as the one on the stored vertices.
    EXPECT_EQ(c.coincident, Edit_shape::has_coincident_points(c.path.data(), int(c.path.size()))) << c.what;
  }
}

TEST(Edit_shape, ring_area_is_cached) {
  Edit_shape s;
  const int g = s.add_geometry(
      make_shape_input<Polygon>({{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {{5, 0}, {6, 0}, {6, 1}, {5, 1}}}, true));
  const int cw = s.get_first_path(g);
  const int ccw = s.get_last_path(g);
  // A clockwise ring has positive area and a counterclockwise one negative. These reads also fill
  // the cache that the move below has to make stale.
  EXPECT_EQ(s.get_ring_area(cw), 1);
  EXPECT_EQ(s.get_ring_area(ccw), -1);
  s.set_xy(s.get_first_vertex(cw), -5, -5);
  // With the first corner at (-5, -5), the cross products of the edges add up to -12; half of
  // that, with clockwise counted as positive, is 6. A stale cache would still say 1.
  EXPECT_EQ(s.get_ring_area(cw), 6);
  EXPECT_TRUE(s.ring_parentage_check_internal_(s.get_first_vertex(cw), s.get_last_vertex(cw)));
  EXPECT_FALSE(s.ring_parentage_check_internal_(s.get_first_vertex(cw), s.get_first_vertex(ccw)));
}

// Each edit that changes a ring must make its cached area stale: the area
// after the edit is that of a fresh shape built from the edited geometry.
TEST(Edit_shape, ring_area_follows_every_edit) {
  struct Case {
    const char* name;
    void (*edit)(Edit_shape& s, int ring);
  };
  const Case cases[] = {
      {"set_xy", [](Edit_shape& s, int ring) { s.set_xy(s.get_first_vertex(ring), -1, -2); }},
      {"set_point", [](Edit_shape& s, int ring) { s.set_point(s.get_first_vertex(ring), Point(0.5, 3)); }},
      {"set_attribute x",
       [](Edit_shape& s, int ring) {
         // Component 0 of the position is x, so this changes a coordinate through the general
         // attribute call and not through a point setter.
         s.set_attribute(Vertex_description::position, s.get_first_vertex(ring), 0, 4.0);
       }},
      {"add_point", [](Edit_shape& s, int ring) { s.add_point(ring, Point(0.5, -3)); }},
      {"add_vertex", [](Edit_shape& s, int ring) { s.add_vertex(ring, s.get_next_vertex(s.get_first_vertex(ring))); }},
      {"remove_vertex", [](Edit_shape& s, int ring) { s.remove_vertex(s.get_last_vertex(ring), true); }},
      {"filter_close_points", [](Edit_shape& s, int) { s.filter_close_points(0.1, false); }},
      {"apply_transformation", [](Edit_shape& s, int) { s.apply_transformation(Transformation_2D(2, 0, 1, 0, 3, 0)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit_shape s;
    // A clockwise square with a vertex 0.07 from its first one.
    const int g = s.add_geometry(make_shape_input<Polygon>({{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0.05, -0.05}}}, true));
    const int ring = s.get_first_path(g);
    // This read puts the area in the cache before the edit. Without it there would be nothing
    // stale to find, and an edit that forgot the cache would still pass.
    const double before = s.get_ring_area(ring);
    c.edit(s, ring);
    Edit_shape fresh;
    const int copy = fresh.add_geometry(*s.get_geometry(g));
    const double after = fresh.get_ring_area(fresh.get_first_path(copy));
    // Guards the test itself: if an edit left the area unchanged, a stale value would pass the
    // next check. The filter, for example, takes the area from 1.025 to 1.
    EXPECT_NE(after, before);
    EXPECT_DOUBLE_EQ(s.get_ring_area(ring), after);
  }
}

TEST(Edit_shape, sub_length_and_weights) {
  Edit_shape s;
  const int g = s.add_geometry(make_shape_input<Polyline>({{{0, 0}, {3, 0}, {3, 4}}}));
  const int path = s.get_first_path(g);
  const int first = s.get_first_vertex(path);
  const int last = s.get_last_vertex(path);
  // The segments are 3 and 4 long, so the whole path gives 7, and a vertex to itself gives 0.
  EXPECT_EQ(s.calculate_sub_length_2D(path, first, last), 7);
  EXPECT_EQ(s.calculate_sub_length_2D(path, last, last), 0);
  // Going from the last vertex to the first would need a closing segment, which an open path
  // lacks, so the call has to throw and not return a partial length.
  expect_throw_with_message<std::runtime_error>([&] { s.calculate_sub_length_2D(path, last, first); },
                                                "cannot iterate across an open path");
  s.set_weight(first, 0.5);
  // A weight of 0.5 does not take hold: the vertex still reads 1, the value it has when none is
  // set, whereas 2 is kept.
  EXPECT_EQ(s.get_weight(first), 1);
  s.set_weight(first, 2);
  EXPECT_EQ(s.get_weight(first), 2);
  EXPECT_EQ(s.get_weight(last), 1);
}

// Rows are reused after a removal, so they say nothing of path order: here
// the last vertex takes the row the removed first vertex gave back.
TEST(Edit_shape, sub_length_follows_path_order_after_row_reuse) {
  Edit_shape s;
  const int g = s.add_geometry(make_shape_input<Polyline>({{{0, 0}, {1, 0}, {2, 0}}}));
  const int path = s.get_first_path(g);
  s.remove_vertex(s.get_first_vertex(path), true);
  const int last = s.add_point(path, Point(2, 3));
  const int first = s.get_first_vertex(path);
  // Makes sure a row really was reused. If the last vertex had a higher row than the first, a
  // length that followed row order would pass as well.
  ASSERT_LT(s.get_vertex_index(last), s.get_vertex_index(first));
  // The path is now (1, 0), (2, 0), (2, 3), so the length is 1 + 3.
  EXPECT_EQ(s.calculate_sub_length_2D(path, first, last), 4);
  expect_throw_with_message<std::runtime_error>([&] { s.calculate_sub_length_2D(path, last, first); },
                                                "cannot iterate across an open path");
}

TEST(Edit_shape, user_indices) {
  Edit_shape s;
  const int g = s.add_geometry(make_shape_input<Polyline>({{{0, 0}, {1, 0}, {2, 0}}}));
  const int v = s.get_first_vertex(s.get_first_path(g));
  const int i0 = s.create_user_index(), i1 = s.create_user_index(), i2 = s.create_user_index();
  EXPECT_EQ(i2, 2);
  // A new index reads -1 on each vertex until it is set there, and setting it on one vertex leaves
  // the next one at -1.
  EXPECT_EQ(s.get_user_index(v, i1), -1);
  s.set_user_index(v, i1, 7);
  EXPECT_EQ(s.get_user_index(v, i1), 7);
  EXPECT_EQ(s.get_user_index(s.get_next_vertex(v), i1), -1);
  s.remove_user_index(i1);
  // Numbers are handed out from the lowest free one: 1 was just given back and is taken again, and
  // the call after it goes on to 3, since 0 and 2 are still in use.
  EXPECT_EQ(s.create_user_index(), 1);
  EXPECT_EQ(s.create_user_index(), 3);
  (void)i0;
  const int gi = s.create_geometry_user_index();
  s.set_geometry_user_index(g, gi, 4);
  EXPECT_EQ(s.get_geometry_user_index(g, gi), 4);
  const int pi = s.create_path_user_index();
  EXPECT_EQ(s.get_path_user_index(s.get_first_path(g), pi), -1);
  s.set_path_user_index(s.get_first_path(g), pi, 9);
  EXPECT_EQ(s.get_path_user_index(s.get_first_path(g), pi), 9);
}

TEST(Edit_shape, vertex_iterator) {
  Multi_point mp;
  mp.add(0.0, 0.0);
  mp.add(1.0, 0.0);
  Edit_shape s;
  s.add_geometry(mp);
  s.add_geometry(make_shape_input<Polygon>({{{5, 5}, {6, 6}, {7, 5}}}, true));
  for (const bool multipaths_only : {false, true}) {
    Edit_shape::Vertex_iterator it = s.query_vertex_iterator(multipaths_only);
    int count = 0;
    while (it.next() != -1) ++count;
    // The multipoint has 2 vertices and the ring 3. The restricted walk skips the multipoint, and
    // neither walk may go round the ring twice.
    EXPECT_EQ(count, multipaths_only ? 3 : 5);
  }
  Edit_shape empty_paths;
  const int g = empty_paths.create_geometry(Geometry::polyline);
  // A geometry whose only path is empty must not stop the iterator on a vertex that does not
  // exist; the first step already gives -1.
  empty_paths.insert_path(g, -1);
  EXPECT_EQ(empty_paths.query_vertex_iterator().next(), -1);
}

TEST(Edit_shape, vertex_orders) {
  Edit_shape s;
  const int g = s.add_geometry(make_shape_input<Polyline>({{{1, 1}, {0, 1}}, {{0, 0}, {7, 7}}, {{0, 1}, {9, 9}}}));
  Dynamic_array<int, 10> v;
  v.add(-7);  // outside the stretch
  Edit_shape::Vertex_iterator it = s.query_vertex_iterator();
  for (int x = it.next(); x != -1; x = it.next()) v.add(x);
  v.add(-9);
  // The range is half open. The markers -7 and -9 are not vertex handles, so they must be neither
  // moved nor looked up.
  s.sort_vertices_simple_by_y_(v, 1, v.size() - 1);
  EXPECT_EQ(v[0], -7);
  EXPECT_EQ(v[v.size() - 1], -9);
  // The order is by y, then by x. The point (0, 1) occurs in the first and the third path, so its
  // two vertices land at v[2] and v[3] and only the path handle can tell them apart.
  const XY expected = {{0, 0}, {0, 1}, {0, 1}, {1, 1}, {7, 7}, {9, 9}};
  for (int i = 1; i < v.size() - 1; ++i) {
    EXPECT_EQ(s.get_xy(v[i]).x, expected[size_t(i - 1)].x);
    EXPECT_EQ(s.get_xy(v[i]).y, expected[size_t(i - 1)].y);
  }
  // Equal x, y: ordered by their path handles.
  EXPECT_LT(s.get_path_from_vertex(v[2]), s.get_path_from_vertex(v[3]));
  (void)g;

  Edit_shape ring;
  const int r = ring.add_geometry(make_shape_input<Polygon>({{{2, 0}, {1, 0}, {1, 5}}}, true));
  // Two vertices share the lowest y, 0, at x of 2 and 1; the one with the smaller x is chosen.
  EXPECT_EQ(ring.get_xy(ring.get_min_path_vertex_y(ring.get_first_path(r))).x, 1);
}

// The sort on positions held beside the handles gives the order of the sort
// on the records, ties at one point included (those of one path as the
// comparison sort leaves them), below and above the bucketed size, on every
// vertex and on a part of them.
TEST(Edit_shape, sort_on_positions_matches_sort_on_records) {
  struct Case {
    int ring_size;
    int stride;  // sort every stride-th vertex
  };
  for (const Case c : {Case{6, 1}, Case{6, 2}, Case{40, 1}, Case{40, 3}, Case{300, 1}, Case{300, 2}}) {
    // Two rings on a coarse lattice: many vertices share a position, within
    // a ring and across the rings.
    std::vector<XY> rings(2);
    for (int r = 0; r < 2; ++r)
      for (int i = 0; i < c.ring_size; ++i)
        rings[size_t(r)].push_back({double((i * 7 + r) % 5), double((i * 3 + 2 * r) % 4) * 0.5});
    Edit_shape s;
    s.add_geometry(make_shape_input<Polygon>(rings, true));
    Dynamic_array<int, 10> all;
    std::vector<Point_2D> xy;
    Edit_shape::Vertex_iterator it = s.query_vertex_iterator();
    for (int v = it.next(); v != -1; v = it.next()) {
      // Handles and positions are filled in step, so one index means the same vertex in both
      // arrays.
      all.add(v);
      xy.push_back(s.get_xy(v));
    }
    Dynamic_array<int, 10> order, handles;
    for (int i = 0; i < all.size(); i += c.stride) {
      // One list gets indices into the arrays above, the other the handles themselves, for the
      // same vertices in the same starting order.
      order.add(i);
      handles.add(all[i]);
    }
    s.sort_positions_by_y_(order, xy.data(), all.data());
    s.sort_vertices_simple_by_y_(handles, 0, handles.size());
    ASSERT_EQ(order.size(), handles.size());
    // An index has to go through the handle array before it can be compared with the other sort.
    // Comparing handles and not positions also shows how ties were ordered.
    for (int k = 0; k < order.size(); ++k)
      EXPECT_EQ(all[order[k]], handles[k]) << c.ring_size << " / " << c.stride << " at " << k;
  }
}

TEST(Edit_shape, heap_merge_of_monotone_arcs) {
  Edit_shape s;
  s.add_geometry(make_shape_input<Polygon>(
      {{{0, 0}, {2, 1}, {1, 2}}, {{10, 0}, {12, 5}, {11, 1}, {13, 8}, {9, 3}, {10, 6}, {8, 7}}}, true));
  Dynamic_array<int, 10> out;
  s.sort_vertices_simple_by_y_heap_merge(out, nullptr);
  // The second ring goes up and down three times, with y of 0, 5, 1, 8, 3, 6, 7, so it gives
  // several arcs to merge along with those of the first ring of 3 vertices.
  ASSERT_EQ(out.size(), 10);
  EXPECT_EQ(s.get_xy(out[0]).x, 0);
  // Both rings start at y of 0, and x decides between them.
  EXPECT_EQ(s.get_xy(out[1]).x, 10);
  for (int i = 1; i < out.size(); ++i) EXPECT_LE(s.compare_vertices_simple_x_(out[i - 1], out[i]), 0) << i;
  // A turning vertex ends one arc and begins the next, so a merge could give it twice. No
  // duplicates among 10 entries means that each of the 10 vertices came out once.
  std::vector<int> seen(out.begin(), out.end());
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
