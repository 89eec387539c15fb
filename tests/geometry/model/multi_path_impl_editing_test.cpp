/*
 * Edits polylines and polygons path by path: adding, inserting, removing, reversing and opening,
 * with checks that vertices, path starts and closed flags move together. Vertices are told apart
 * by their x coordinate, so xs() and starts() turn a geometry into two short lists that show its
 * layout. An index of -1 stands for the last path or for the end. The trailing bool differs in
 * sense: true means forward in add_path, insert_path and insert_points, reversed in add, and a new
 * path in add_segments_from_path.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "geometry/model/multi_path_impl.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Semantics = Vertex_description::Semantics;

std::vector<double> xs(const Multi_path& g) {
  std::vector<double> out;
  for (int i = 0; i < g.get_point_count(); ++i) out.push_back(g.get_xy(i).x);
  return out;
}

// The start of each path followed by the total vertex count, so neighbouring entries differ by a
// path's size: {0, 3, 7, 9} is three paths of 3, 4 and 2 vertices.
std::vector<int> starts(const Multi_path& g) {
  std::vector<int> out;
  for (int p = 0; p <= g.get_path_count(); ++p)
    out.push_back(p < g.get_path_count() ? g.get_path_start(p) : g.get_point_count());
  return out;
}

const Point_2D abcd[] = {{1, 0}, {2, 0}, {3, 0}, {4, 0}};

Polyline closed_abcd() {
  Polyline line;
  line.add_path(abcd, 4, true);
  line.close_path_with_line();
  return line;
}

TEST(Multi_path_editing, add_whole_geometries) {
  Polyline source;
  source.add_path(abcd, 2, true);
  source.add_path(abcd + 2, 2, true);
  Polyline forward, reversed;
  forward.add(source, false);
  reversed.add(source, true);
  EXPECT_EQ((std::vector<double>{1, 2, 3, 4}), xs(forward));
  // Each path is reversed on its own and the paths keep their order.
  EXPECT_EQ((std::vector<double>{2, 1, 4, 3}), xs(reversed));
  EXPECT_THROW(forward.add(forward, false), std::invalid_argument);
  Polyline empty;
  empty.add(empty, false);  // no path: nothing to add
  EXPECT_TRUE(empty.is_empty());
}

TEST(Multi_path_editing, insert_path_keeps_flags_in_place) {
  Polyline reversed;
  reversed.add_path(closed_abcd(), 0, false);
  EXPECT_EQ((std::vector<double>{1, 4, 3, 2}), xs(reversed));  // a reversed ring keeps its first vertex

  Polyline line = closed_abcd();
  line.add_path(abcd, 2, true);
  Polyline open;
  open.add_path(abcd, 3, true);
  line.insert_path(0, open, 0, true);
  EXPECT_FALSE(line.is_closed_path(0));
  // The closed ring moved from path 0 to path 1, and its flag has to move with it.
  EXPECT_TRUE(line.is_closed_path(1));
  EXPECT_FALSE(line.is_closed_path(2));
  EXPECT_EQ((std::vector<int>{0, 3, 7, 9}), starts(line));

  // Arguments are checked before anything changes.
  EXPECT_THROW(line.insert_path(5, open, 0, true), std::invalid_argument);
  EXPECT_THROW(line.insert_path(0, open, 3, true), std::invalid_argument);
  EXPECT_THROW(line.insert_path(0, Polyline(), -1, true), std::invalid_argument);
  EXPECT_THROW(line.insert_path(0, abcd, -1, 2, true), std::invalid_argument);
  EXPECT_THROW(line.insert_path(0, abcd, 0, -2, true), std::invalid_argument);
  // The five refused calls left the nine vertices as they were.
  EXPECT_EQ(9, line.get_point_count());

  Polyline fresh;
  // The cast picks the overload for point arrays; with a count of 0 the null pointer is accepted
  // and an empty path is made.
  fresh.insert_path(0, static_cast<const Point_2D*>(nullptr), 0, 0, true);
  EXPECT_EQ(1, fresh.get_path_count());
  EXPECT_EQ(0, fresh.get_path_size(0));
}

TEST(Multi_path_editing, insert_points_and_single_vertices) {
  Polygon polygon;
  polygon.insert_points(-1, 0, abcd, 0, 3, true);
  EXPECT_TRUE(polygon.is_closed_path(0));
  EXPECT_EQ(3, polygon.get_point_count());

  Polyline line;
  line.add_path(abcd, 2, true);
  line.insert_path(-1, static_cast<const Point_2D*>(nullptr), 0, 0, true);
  line.insert_path(-1, static_cast<const Point_2D*>(nullptr), 0, 0, true);
  line.insert_point(0, -1, Point_2D(9, 0));
  // Both empty paths started at 2; a vertex put into path 0 shifts the starts behind it to 3.
  EXPECT_EQ((std::vector<int>{0, 3, 3, 3}), starts(line));
  line.insert_point(2, -1, Point_2D(7, 0));  // the geometry's last vertex
  EXPECT_EQ((std::vector<double>{1, 2, 9, 7}), xs(line));
  Point with_m(5, 0);
  with_m.set_m(3.0);
  line.insert_point(0, 0, with_m);
  EXPECT_EQ(5.0, line.get_xy(0).x);
  EXPECT_FALSE(line.has_attribute(Semantics::m));  // ignored when inserted inside
  line.insert_point(2, -1, with_m);
  EXPECT_EQ(3.0, line.get_attribute_as_dbl(Semantics::m, 5, 0));  // written in place at the end
  EXPECT_THROW(line.insert_point(3, 0, Point_2D(0, 0)), std::out_of_range);
  EXPECT_THROW(line.insert_point(0, 5, Point_2D(0, 0)), std::out_of_range);

  Polyline target;
  target.add_path(abcd, 2, true);
  // Takes the two vertices from index 1 of the source, 2 and 3, and puts them reversed before
  // vertex 1 of the target: 1, 3, 2, 2.
  target.insert_points(0, 1, closed_abcd(), 0, 1, 2, false);
  EXPECT_EQ((std::vector<double>{1, 3, 2, 2}), xs(target));
  EXPECT_THROW(target.insert_points(0, 0, closed_abcd(), 0, 3, 2, true), std::out_of_range);  // past the source path
  EXPECT_THROW(target.insert_points(0, 0, closed_abcd(), 0, 0, 5, true), std::out_of_range);
}

TEST(Multi_path_editing, removing_vertices_and_paths) {
  Polyline line;
  line.add_path(abcd, 4, true);
  line.add_path(abcd, 2, true);
  line.insert_path(-1, static_cast<const Point_2D*>(nullptr), 0, 0, true);
  EXPECT_THROW(line.remove_point(-1, -1), std::out_of_range);  // the last path is empty
  line.remove_path(-1);
  // With the empty path gone the last path is {1, 2}, and its 2 is removed.
  line.remove_point(-1, -1);
  EXPECT_EQ((std::vector<double>{1, 2, 3, 4, 1}), xs(line));
  line.remove_point(0, 1);
  EXPECT_EQ((std::vector<int>{0, 3, 4}), starts(line));
  line.remove_path(0);
  EXPECT_EQ((std::vector<double>{1}), xs(line));
  EXPECT_THROW(line.remove_path(1), std::invalid_argument);
  line.add_path(abcd, 2, true);
  EXPECT_EQ(3, line.get_point_count());
}

TEST(Multi_path_editing, reversing_paths) {
  Polyline line = closed_abcd();
  line.add_path(abcd, 3, true);
  const double length = line.calculate_length_2D();
  line.reverse_all_paths();
  // The closed ring keeps its first vertex, 1, while the open path turns round completely.
  EXPECT_EQ((std::vector<double>{1, 4, 3, 2, 3, 2, 1}), xs(line));
  EXPECT_EQ(length, line.calculate_length_2D());
  EXPECT_THROW(line.reverse_path(2), std::invalid_argument);
}

TEST(Multi_path_editing, segments_from_paths) {
  Polyline ring;
  ring.add_envelope(Envelope_2D(0, 0, 1, 1), false);
  Polyline whole;
  whole.add_segments_from_path(ring, 0, 0, 4, true);
  // The fourth segment is the closing one: it closes the new path instead of repeating the first
  // vertex.
  EXPECT_EQ(4, whole.get_point_count());
  EXPECT_TRUE(whole.is_closed_path(0));
  Polyline closing_only;
  closing_only.add_segments_from_path(ring, 0, 3, 1, true);
  EXPECT_TRUE(closing_only.is_empty());

  Polyline continued;
  continued.start_path(0, 0);
  continued.line_to(0, 1);
  Polyline open;
  open.add_path(abcd, 4, true);
  continued.add_segments_from_path(open, 0, 1, 2, false);
  EXPECT_EQ(1, continued.get_path_count());
  // Without a new path the start of the first copied segment is dropped: segments 2-3 and 3-4 add
  // just 3 and 4 to the vertices at x = 0.
  EXPECT_EQ((std::vector<double>{0, 0, 3, 4}), xs(continued));
  EXPECT_THROW(continued.add_segments_from_path(open, 0, 2, 2, true), std::out_of_range);  // past the path
  EXPECT_THROW(continued.add_segments_from_path(open, 1, 0, 1, true), std::out_of_range);
  continued.add_segments_from_path(open, 0, 0, 0, true);
  EXPECT_EQ(4, continued.get_point_count());
}

TEST(Multi_path_editing, opening_closed_paths) {
  Polyline line;
  line.add_path(abcd, 3, true);
  line.close_path_with_line();
  const double length = line.calculate_length_2D();
  static_cast<Multi_path_impl&>(*line.get_impl_()).open_path_and_duplicate_start_vertex(0);
  EXPECT_EQ((std::vector<double>{1, 2, 3, 1}), xs(line));
  EXPECT_FALSE(line.is_closed_path(0));
  EXPECT_EQ(length, line.calculate_length_2D());

  Polyline many;
  for (int p = 0; p < 3; ++p) {
    many.add_path(abcd + p, 2, true);
    if (p != 1) many.close_path_with_line();
  }
  const double many_length = many.calculate_length_2D();
  static_cast<Multi_path_impl&>(*many.get_impl_()).open_all_paths_and_duplicate_start_vertex();
  // Closed paths 0 and 2 gain a copy of their start vertex at the end, which keeps the length; the
  // open path 1 is unchanged.
  EXPECT_EQ((std::vector<double>{1, 2, 1, 2, 3, 3, 4, 3}), xs(many));
  EXPECT_EQ((std::vector<int>{0, 3, 5, 8}), starts(many));
  EXPECT_EQ(many_length, many.calculate_length_2D());

  Polyline opened = closed_abcd();
  // Measures the ring first, 3 + 3 = 6 with the closing segment, so a length kept from before the
  // opening would show below.
  opened.calculate_length_2D();
  static_cast<Multi_path_impl&>(*opened.get_impl_()).open_path(0);
  EXPECT_EQ(3.0, opened.calculate_length_2D());
  Polygon polygon;
  polygon.add_envelope(Envelope_2D(0, 0, 1, 1), false);
  EXPECT_THROW(static_cast<Multi_path_impl&>(*polygon.get_impl_()).open_path(0), Geometry_exception);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
