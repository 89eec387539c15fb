// Line_sequence: segments as strips of constant pixel width, the pattern
// running on along the path, joins at the vertices and the splitting of
// segments at the world's edge.
#include "map_renderer/pipeline/line_sequence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "common/exception.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "tests/map_renderer/pipeline/pipeline_test_support.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;
using Pipeline_test::Vertex;
using Pipeline_test::vertices_of;
using Color = Cim_rasterizer::Color_RGBA;

// A stroke 2 pixels to each side of the centre line, repeating every 8 map
// units (at 1 unit per pixel).
std::shared_ptr<Texture_glyph> stroke(float half_width = 2, float image_height = 8) {
  // The centre line lies midway between quad_bottom and quad_top, so texture v runs from 0 at
  // offset -half_width through 0.5 on the line to 1 at +half_width. The tests on v rely on this
  // symmetry.
  auto glyph = Texture_glyph::create("stroke", 8, int(image_height));
  glyph->quad_top = half_width;
  glyph->quad_bottom = -half_width;
  glyph->tex_v0 = 0;
  glyph->tex_v1 = 1;
  glyph->image_width = 8;
  glyph->image_height = image_height;
  return glyph;
}

// The origin is subtracted from the positions, so expected x and y are relative to it. A world
// width of 0 turns off the splitting at the world's edge. The 9 comes back as the id of the
// vertices.
std::shared_ptr<Line_sequence> line_sequence(double world_width = 0, Point_2D origin = Point_2D(0, 0)) {
  return Line_sequence::create(nullptr, origin, world_width, Sequence::Z_order(0, 0, 0), Color(1, 2, 3, 4), 9, 64);
}

// Needs at least one point, since points[0] is read unchecked. A single point gives a path that is
// started but has no segment, which the one-vertex case uses.
Geometry::Polyline line_sequence_polyline(const std::vector<Point_2D>& points) {
  Geometry::Polyline line;
  line.start_path(points[0]);
  for (std::size_t i = 1; i < points.size(); ++i) line.line_to(points[i]);
  return line;
}

// The index counts vertices in the order the sequence stores them, so a change in the order of
// strips and connectors breaks these expectations even if the drawn shape stays the same.
struct Expected_vertex {
  int index;
  float x, y, ox, oy;
};

// Each case strokes one multi-path and checks the vertex count and some
// vertices (position relative to the origin and pixel offset).
struct Line_case {
  const char* what;
  // The sequence is built only when check calls this, so a failing expectation inside a builder is
  // reported under the name of its case.
  std::function<std::shared_ptr<Line_sequence>()> build;
  int vertex_count;
  std::vector<Expected_vertex> vertices;
};

// A wrong vertex count ends this case at the ASSERT, before the stored indices could reach past
// the end of v; the loops in the tests then go on with the next case. Without offsets only the
// positions are compared.
void check(const Line_case& c, bool with_offsets = true) {
  SCOPED_TRACE(c.what);
  // Nothing here holds the built sequence beyond this statement, so v has to own its vertices.
  const auto v = vertices_of(*c.build());
  ASSERT_EQ(int(v.size()), c.vertex_count);
  for (const auto& e : c.vertices) {
    SCOPED_TRACE(e.index);
    EXPECT_NEAR(v[std::size_t(e.index)].x, e.x, 1e-4);
    EXPECT_NEAR(v[std::size_t(e.index)].y, e.y, 1e-4);
    if (!with_offsets) continue;
    EXPECT_NEAR(v[std::size_t(e.index)].ox, e.ox, 1e-4);
    EXPECT_NEAR(v[std::size_t(e.index)].oy, e.oy, 1e-4);
  }
}

// Share of each axis in an offset of 2 pixels at 45 degrees: 2 * cos(45°) = sqrt(2).
const float r2 = float(std::sqrt(2.0));

TEST(Line_sequence, segments_and_joins) {
  const Line_case cases[] = {
      {"one segment: a strip of two triangles",
       [] {
         // With the origin at x = 5 the ends 0 and 10 become -5 and 5. Even and odd corners lie
         // left and right of the direction of travel: the triangles are start left, start right,
         // end left and end left, start right, end right.
         auto s = line_sequence(0, Point_2D(5, 0));
         s->add_lines_without_connectors(stroke(), line_sequence_polyline({{0, 0}, {10, 0}}), Color(), 1);
         return s;
       },
       6,
       {{0, -5, 0, 0, 2}, {1, -5, 0, 0, -2}, {2, 5, 0, 0, 2}, {3, 5, 0, 0, 2}, {4, -5, 0, 0, -2}, {5, 5, 0, 0, -2}}},
      {"an open path of two vertices with joins is one plain segment",
       [] {
         // Joins arise only where two segments meet. An open path with one segment has no such
         // vertex, so the count stays at 6 without any connector of 9.
         auto s = line_sequence();
         s->add_lines_with_connectors(stroke(), line_sequence_polyline({{0, 0}, {10, 0}}), Color(), 1);
         return s;
       },
       6,
       {}},
      {"collinear joins add nothing",
       [] {
         // Without a change of direction there is no connector and no shortening: the second strip
         // begins at index 6, at x = 10 with the full sideways offset (0, 2).
         auto s = line_sequence();
         s->add_lines_with_connectors(stroke(), line_sequence_polyline({{0, 0}, {10, 0}, {20, 0}}), Color(), 1);
         return s;
       },
       12,
       {{6, 10, 0, 0, 2}}},
      // Incoming: end connector (9), strip (6); outgoing: start connector,
      // strip. The inner corners meet, the outer points coincide 2 pixels
      // from the vertex on the bisector.
      {"a 90 degree left turn",
       [] {
         // The half width 2 at a 90 degree turn shortens each strip by 2 * tan(45°) = 2 pixels.
         // Vertex 11, the left end of the incoming strip, moves from (0, 2) back to (-2, 2);
         // vertex 24, the left start of the outgoing strip, moves from (-2, 0) forward to the same
         // point. Vertices 0 and 15 open the two connectors with the shared outer point, sqrt(2 +
         // 2) = 2 pixels from the vertex.
         auto s = line_sequence();
         s->add_lines_with_connectors(stroke(), line_sequence_polyline({{0, 0}, {10, 0}, {10, 10}}), Color(), 1);
         return s;
       },
       30,
       {{0, 10, 0, r2, -r2}, {11, 10, 0, -2, 2}, {15, 10, 0, r2, -r2}, {24, 10, 0, -2, 2}}},
      {"a turn near 180 degrees is capped at half the image height",
       [] {
         // The tangent of half the turning angle grows without bound as the path doubles back. The
         // image height of 8 limits the shortening to 4, so the strip's left end is (-4, 2).
         auto s = line_sequence();
         s->add_lines_with_connectors(stroke(), line_sequence_polyline({{0, 0}, {100, 0}, {0, 1}}), Color(), 1);
         return s;
       },
       30,
       {{11, 100, 0, -4, 2}}},
      // Right turn at (0, 0), left turn at (10, 0), each wanting 8 pixels of
      // a 10-pixel segment: both scaled to 5.
      {"extensions longer than the segment are scaled down",
       [] {
         // The image height of 32 allows up to 16 pixels, so the cap does not interfere. The two
         // joins want 8 + 8 = 16 of the middle segment's 10 pixels, and each gets 8 * 10 / 16 = 5.
         // The vertices checked lie on the outer side of each turn: y is +8 at the right turn and
         // -8 at the left one.
         auto s = line_sequence();
         s->add_lines_with_connectors(stroke(8, 32), line_sequence_polyline({{0, -100}, {0, 0}, {10, 0}, {10, 100}}), Color(),
                                      1);
         return s;
       },
       15 + 24 + 15,
       {{22, 0, 0, 5, 8}, {31, 10, 0, -5, -8}}},
      {"a closed ring of four: four segments, two joins each",
       [] {
         // The ring is given without repeating its first point. The segment from (0, 10) back to
         // (0, 0) is added, and the first vertex gets a join as well, so each segment has a
         // connector at both ends.
         Geometry::Polygon ring;
         ring.start_path(0, 0);
         ring.line_to(10, 0);
         ring.line_to(10, 10);
         ring.line_to(0, 10);
         auto s = line_sequence();
         s->add_lines_with_connectors(stroke(), ring, Color(), 1);
         return s;
       },
       4 * (9 + 9 + 6),
       {}},
      {"a closed ring without joins has its closing segment",
       [] {
         // Three points give three strips, 3 * 6 = 18. The closing one starts at index 12 and runs
         // from (10, 10) to (0, 0); left of that direction is (1, -1) / sqrt(2), which times 2
         // pixels gives (r2, -r2).
         Geometry::Polygon ring;
         ring.start_path(0, 0);
         ring.line_to(10, 0);
         ring.line_to(10, 10);
         auto s = line_sequence();
         s->add_lines_without_connectors(stroke(), ring, Color(), 1);
         return s;
       },
       18,
       {{12, 10, 10, r2, -r2}}},
      {"with an index buffer the strip shares its corners by index",
       [] {
         auto s = line_sequence();
         // Set before any line is added, so that the strip is stored as four corners. The indices
         // repeat corners 1 and 2, the diagonal shared by both triangles.
         s->set_use_index_buffer(true);
         s->add_lines_without_connectors(stroke(), line_sequence_polyline({{0, 0}, {10, 0}}), Color(), 1);
         EXPECT_EQ(s->vertex_list().m_indices, (std::vector<unsigned>{0, 1, 2, 2, 1, 3}));
         return s;
       },
       4,
       {{3, 10, 0, 0, -2}}},
      {"paths of one vertex are skipped",
       [] {
         auto s = line_sequence();
         s->add_lines_with_connectors(stroke(), line_sequence_polyline({{3, 3}}), Color(), 1);
         return s;
       },
       0,
       {}},
  };
  for (const auto& c : cases) check(c);
}

TEST(Line_sequence, the_pattern_runs_on_along_the_path) {
  // The pattern repeats every 8 units, so u is 10 / 8 = 1.25 at the middle vertex and 20 / 8 = 2.5
  // at the end. Equal values at vertices 5 and 6 mean the pattern does not start afresh with the
  // second strip.
  auto s = line_sequence();
  s->add_lines_with_connectors(stroke(), line_sequence_polyline({{0, 0}, {10, 0}, {20, 0}}), Color(), 1);
  const auto v = vertices_of(*s);
  EXPECT_FLOAT_EQ(v[0].u, 0);
  EXPECT_FLOAT_EQ(v[5].u, 1.25f);
  EXPECT_FLOAT_EQ(v[6].u, 1.25f);
  EXPECT_FLOAT_EQ(v[11].u, 2.5f);
  EXPECT_EQ(v[0].v, 1);
  EXPECT_EQ(v[1].v, 0);
  EXPECT_EQ(v[0].id, 9u);
  // At a join the strip starts and ends where the inner edges cross.
  auto turn = line_sequence();
  turn->add_lines_with_connectors(stroke(), line_sequence_polyline({{0, 0}, {10, 0}, {10, 10}}), Color(), 1);
  const auto t = vertices_of(*turn);
  EXPECT_FLOAT_EQ(t[11].u, 1.0f);   // 1.25 - 2 pixels / 8
  EXPECT_FLOAT_EQ(t[24].u, 1.5f);   // 1.25 + 2 / 8
  // Vertex 17 is the third one of the outgoing start connector, which covers 15 to 23.
  EXPECT_FLOAT_EQ(t[17].v, 0.5f);   // the centre line
}

TEST(Line_sequence, segments_crossing_the_world_edge_are_split_there) {
  const Line_case cases[] = {
      {"170 to 190 in a world of 360",
       [] {
         // The world reaches from -180 to 180. The cut at x = 180 falls halfway, at y = 10; the
         // rest is moved by -360. Relative to 175 the first part runs from -5 to 5 and the second
         // from -180 - 175 = -355 to 190 - 360 - 175 = -345.
         auto s = line_sequence(360, Point_2D(175, 0));
         s->add_lines_without_connectors(stroke(), line_sequence_polyline({{170, 0}, {190, 20}}), Color(), 1);
         return s;
       },
       12,
       {{0, -5, 0, 0, 0}, {2, 5, 10, 0, 0}, {6, -355, 10, 0, 0}, {8, -345, 20, 0, 0}}},
      {"-190 to -170 crosses the other way",
       [] {
         // Here the first part is the one outside and moves by +360: -190 becomes 170 and ends at
         // 180, then the second part starts at -180. Asking for connectors adds none at the cut,
         // so there are just two strips.
         auto s = line_sequence(360, Point_2D(-175, 0));
         s->add_lines_with_connectors(stroke(), line_sequence_polyline({{-190, 0}, {-170, 0}}), Color(), 1);
         return s;
       },
       12,
       {{0, 360 - 190 + 175, 0, 0, 0}, {2, 180 + 175, 0, 0, 0}, {6, -180 + 175, 0, 0, 0}, {8, 5, 0, 0, 0}}},
      {"without wrap-around nothing is split",
       [] {
         auto s = line_sequence(0, Point_2D(175, 0));
         s->add_lines_without_connectors(stroke(), line_sequence_polyline({{170, 0}, {190, 20}}), Color(), 1);
         return s;
       },
       6,
       {{2, 15, 20, 0, 0}}},
      {"both ends in the next world",
       [] {
         // No cut lies between the ends, so both move by -360 together and one strip remains.
         auto s = line_sequence(360, Point_2D(0, 0));
         s->add_lines_without_connectors(stroke(), line_sequence_polyline({{190, 0}, {200, 0}}), Color(), 1);
         return s;
       },
       6,
       {{0, -170, 0, 0, 0}, {2, -160, 0, 0, 0}}},
  };
  // Only positions here: the offsets are those of plain strips.
  for (const auto& c : cases) check(c, false);
  // The distance runs on through both parts.
  auto split = line_sequence(360, Point_2D(175, 0));
  // The distance is measured on the path as given, so the jump by one world at the cut does not
  // enter into u: 10 / 8 at the edge on both sides, 20 / 8 at the end.
  split->add_lines_without_connectors(stroke(), line_sequence_polyline({{170, 0}, {190, 0}}), Color(), 1);
  const auto v = vertices_of(*split);
  EXPECT_FLOAT_EQ(v[5].u, 1.25f);
  EXPECT_FLOAT_EQ(v[6].u, 1.25f);
  EXPECT_FLOAT_EQ(v[11].u, 2.5f);
}

TEST(Line_sequence, refuses_segments_over_more_than_one_world_and_closed_sequences) {
  auto failure = [](const std::function<void()>& call) {
    return Test_support::message_of<std::shared_ptr<Common::Exception>>(call);
  };
  auto wide = line_sequence(360);
  EXPECT_EQ(failure([&] {
              // The last segment runs from 170 past the edges at 180 and 540 and so touches three
              // worlds. The two segments before it are valid and have already added 6 vertices
              // each when the exception comes.
              wide->add_lines_without_connectors(stroke(), line_sequence_polyline({{0, 0}, {10, 0}, {170, 0}, {600, 0}}), Color(),
                                                 1);
            }),
            "Line sequences that span more than two frames are not supported");
  EXPECT_EQ(wide->vertex_list().vertex_count(), 12);  // the segments before stay
  EXPECT_EQ(failure([&] {
              wide->add_lines_with_connectors(stroke(), line_sequence_polyline({{170, 0}, {600, 0}}), Color(), 1);
            }),
            "Line sequences that span more than two frames are not supported");

  auto buffer = std::make_shared<Pipeline_test::Recording_buffer>();
  auto closed = line_sequence();
  // Joining a buffer closes the sequence for further geometry. The count of 0 below shows that the
  // refusal comes before any vertex is added.
  closed->add_to_buffer(buffer);
  EXPECT_EQ(failure([&] {
              closed->add_lines_without_connectors(stroke(), line_sequence_polyline({{0, 0}, {10, 0}}), Color(), 1);
            }),
            "Sequence is closed for incremental update");
  EXPECT_EQ(closed->vertex_list().vertex_count(), 0);
  EXPECT_EQ(closed->type(), Sequence_type::line);
  EXPECT_EQ(closed->vertex_attributes_format(), HAL::Vertex_attributes_format::line);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
