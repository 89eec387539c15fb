// Sequence_tessellator: the cut of triangles at the world edge, texture
// coordinates from the pattern tile, shared strip and fan vertices, fills
// through a graphic buffer's tessellator, and fills drawn on real GL that
// cover every pixel of the polygon exactly once.
#include "map_renderer/pipeline/sequence_tessellator.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "common/exception.h"
#include "geometry/model/polygon.h"
#include "map_renderer/pipeline/area_sequence.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "tests/hal/hal_test_support.h"
#include "tests/map_renderer/pipeline/pipeline_test_support.h"
#include "tests/map_renderer/pipeline/tessellation/rings_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;
using Geometry::Point_3D;
using Pipeline_test::vertex_of;
using Pipeline_test::vertices_of;
using Color = Cim_rasterizer::Color_RGBA;
using Tessellation_test::area_of;
using Tessellation_test::rectangle;
using Tessellation_test::Ring;

Geometry::Polygon polygon(const std::vector<Ring>& rings) { return Tessellation_test::paths(rings); }

std::shared_ptr<Area_sequence> area_sequence(const Point_2D& origin, double world_width, bool indexed = false) {
  auto area = Area_sequence::create(nullptr, origin, world_width, Sequence::Z_order(0, 0, 0), Color(), 1, 0);
  area->set_use_index_buffer(indexed);
  return area;
}

std::shared_ptr<Texture_glyph> pattern(int width, int height) {
  auto glyph = Texture_glyph::create("pattern", width, height);
  glyph->width = width;
  glyph->height = height;
  return glyph;
}

// The sequence's triangles in local coordinates, through its indices if any.
std::vector<std::array<Point_2D, 3>> triangles_of(const Sequence& sequence) {
  const Sequence_vertex_list& list = sequence.vertex_list();
  std::vector<int> order;
  // Both layouts come down to one list of vertex numbers: the stored indices, or 0, 1, 2 and so on
  // where three consecutive vertices form a triangle.
  if (list.m_use_index_buffer) {
    order.assign(list.m_indices.begin(), list.m_indices.end());
  } else {
    for (int i = 0; i < list.vertex_count(); ++i) order.push_back(i);
  }
  std::vector<std::array<Point_2D, 3>> triangles;
  // The bound i + 2 leaves out an incomplete last triple, so the three reads below stay inside the
  // order.
  for (std::size_t i = 0; i + 2 < order.size(); i += 3) {
    std::array<Point_2D, 3> t;
    for (int k = 0; k < 3; ++k) {
      const auto v = vertex_of(list, order[i + std::size_t(k)]);
      t[std::size_t(k)] = Point_2D(v.x, v.y);
    }
    triangles.push_back(t);
  }
  return triangles;
}

// Hands a triangle to the hooks as GLU does in a triangles run, inside a
// polygon of no contours.
class Direct_tessellator : public Sequence_tessellator {
 public:
  Direct_tessellator() : Sequence_tessellator(Winding_rule::odd) {}
  int triangle(const std::array<Point_2D, 3>& corners) {
    begin_polygon(Geometry::Envelope_3D());
    for (unsigned i = 0; i < 3; ++i) construct_triangle_vertex_(i, Point_3D(corners[i].x, corners[i].y, 0));
    const int result = triangle_ready_();
    // Ending the polygon is expected to give 0 for a dropped triangle too; its -1 shows only in
    // the result returned here.
    EXPECT_EQ(end_polygon(), 0);
    return result;
  }
};

// The world spans -180 to 180. The worked triangle has one corner beyond it, at 190, so two of its
// edges are cut, at (180, 0) and (180, 5). That corner's piece comes first, moved by -360; the
// remaining quadrilateral follows as two triangles. Texture coordinates belong to the position
// before the move, 190 / 10 = 19 and 180 / 10 = 18, so the pattern runs on across the cut.
TEST(Sequence_tessellator, triangles_crossing_the_world_edge_are_cut_into_one_copy_each) {
  struct Expected {
    float x, y, u, v;
  };
  const std::array<Point_2D, 3> worked{{{170, 0}, {190, 0}, {170, 10}}};
  const struct {
    const char* name;
    std::array<Point_2D, 3> corners;
    double world_width;
    bool wraps;
    int result;
    std::vector<Expected> vertices;
  } cases[] = {
      {"the edge cut",
       worked,
       360,
       true,
       0,
       {{-170, 0, 19, 0},
        {-180, 5, 18, 0.5f},
        {-180, 0, 18, 0},
        {170, 10, 17, 1},
        {170, 0, 17, 0},
        {180, 5, 18, 0.5f},
        {170, 0, 17, 0},
        {180, 0, 18, 0},
        {180, 5, 18, 0.5f}}},
      {"no wrap: unchanged", worked, 360, false, 0, {{170, 0, 17, 0}, {190, 0, 19, 0}, {170, 10, 17, 1}}},
      {"no world width: unchanged", worked, 0, true, 0, {{170, 0, 17, 0}, {190, 0, 19, 0}, {170, 10, 17, 1}}},
      // A vertex on the world edge stays in the copy its fold keeps it in.
      {"vertex on the edge: unchanged", {{{170, 0}, {180, 0}, {170, 10}}}, 360, true, 0,
       {{170, 0, 17, 0}, {180, 0, 18, 0}, {170, 10, 17, 1}}},
      {"three copies: dropped", {{{170, 0}, {190, 0}, {550, 10}}}, 360, true, -1, {}},
      {"lone vertex two copies away: dropped", {{{170, 0}, {170, 10}, {600, 0}}}, 360, true, -1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Direct_tessellator tessellator;
    tessellator.prepare(Point_2D(0, 0), c.world_width, c.wraps);
    tessellator.m_sequence = area_sequence(Point_2D(0, 0), c.world_width);
    tessellator.m_tile = Geometry::Envelope_2D(0, 0, 20, 10);  // u and v in tile heights of 10
    // A dropped triangle returns -1 and adds no vertices. The corners 170, 190 and 550 lie in
    // world copies 0, 1 and 2, and 170 and 600 in copies 0 and 2, while the worked cut joins two
    // neighbouring copies.
    EXPECT_EQ(tessellator.triangle(c.corners), c.result);
    const auto got = vertices_of(*tessellator.m_sequence);
    ASSERT_EQ(got.size(), c.vertices.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_FLOAT_EQ(got[i].x, c.vertices[i].x);
      EXPECT_FLOAT_EQ(got[i].y, c.vertices[i].y);
      EXPECT_FLOAT_EQ(got[i].u, c.vertices[i].u);
      EXPECT_FLOAT_EQ(got[i].v, c.vertices[i].v);
      EXPECT_EQ(got[i].ox, 0);
    }
  }
  Direct_tessellator without_sequence;
  EXPECT_EQ(without_sequence.triangle(worked), 0);  // discarded
}

// The expected areas follow from the rings: 20 × 20 less a 10 × 10 hole is 300, and 30 × 10 less
// 10 × 6 is 240. Neither cutting at the edge nor moving a ring from another world may change them.
TEST(Sequence_tessellator, fills_keep_the_polygon_area_in_local_coordinates_of_one_world) {
  const struct {
    const char* name;
    std::vector<Ring> rings;
    double world_width;
    double area;
  } cases[] = {
      {"hole, no wrap", {rectangle(990, 490, 1010, 510), rectangle(995, 495, 1005, 505)}, 0, 300},
      {"across +180", {rectangle(170, 0, 200, 10), rectangle(175, 2, 185, 8)}, 360, 240},
      {"across -180", {rectangle(-200, 0, -170, 10)}, 360, 300},
      {"in the next world", {rectangle(370, 0, 380, 10)}, 360, 100},
      {"up to the edge", {rectangle(170, 0, 180, 10)}, 360, 100},
      {"from the edge", {rectangle(180, 0, 190, 10)}, 360, 100},
      {"from three worlds over", {rectangle(-540, 0, -530, 10)}, 360, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Geometry::Polygon area = polygon(c.rings);
    // The sequence stores its vertices relative to this origin, so the check below has to add it
    // back to get a map x.
    const Point_2D origin = Sequence::calc_local_origin(std::make_shared<Geometry::Polygon>(area), c.world_width);
    auto sequence = area_sequence(origin, c.world_width);
    auto tessellator = std::make_shared<Sequence_tessellator>(Tessellator::Winding_rule::odd);
    sequence->add_fill(tessellator, area, pattern(8, 8), 0, Color(1, 2, 3, 4), 1, 1);
    const auto triangles = triangles_of(*sequence);
    EXPECT_NEAR(area_of(triangles), c.area, 1e-3);
    // A world width of 0 means no wrapping, so there is no half width to hold the corners to. With
    // 360, a corner left at 200 would exceed 180 and show a piece that was not moved.
    if (c.world_width > 0) {
      const double h = c.world_width / 2;
      for (const auto& t : triangles) {
        for (const auto& p : t) {
          EXPECT_LE(std::fabs(p.x + origin.x), h + 1e-9);
        }
      }
    }
    EXPECT_EQ(vertices_of(*sequence)[0].color, Color(1, 2, 3, 4).to_uint32());
  }
}

// Five corners make a fan of 5 - 2 = 3 triangles. With indices that takes 5 vertices and 9
// indices; without them the shared corners are repeated, which gives 3 × 3 = 9 vertices.
TEST(Sequence_tessellator, fan_vertices_are_shared) {
  // GLU hands a convex ring over as one fan.
  const Ring pentagon{{0, 0}, {10, 0}, {14, 8}, {5, 14}, {-4, 8}};
  for (bool indexed : {false, true}) {
    SCOPED_TRACE(indexed);
    auto sequence = area_sequence(Point_2D(0, 0), 0, indexed);
    auto tessellator = std::make_shared<Sequence_tessellator>(Tessellator::Winding_rule::odd);
    sequence->add_fill(tessellator, polygon({pentagon}), pattern(8, 8), 0, Color(), 1, 1);
    EXPECT_EQ(sequence->vertex_list().vertex_count(), indexed ? 5 : 9);
    EXPECT_EQ(sequence->vertex_list().m_indices.size(), indexed ? 9u : 0u);
    const auto first = triangles_of(*sequence);
    EXPECT_EQ(first.size(), 3u);
    // A second fill appends after the first; its indices name its own vertices.
    sequence->add_fill(tessellator, polygon({pentagon}), pattern(8, 8), 0, Color(), 1, 1);
    // Sharing ends with the fill: the second pentagon has the same corners but brings its own 5 or
    // 9 vertices.
    EXPECT_EQ(sequence->vertex_list().vertex_count(), indexed ? 10 : 18);
    const auto both = triangles_of(*sequence);
    ASSERT_EQ(both.size(), 6u);
    for (std::size_t t = 0; t < 3; ++t) {
      for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(both[t + 3][k].x, first[t][k].x);
        EXPECT_EQ(both[t + 3][k].y, first[t][k].y);
      }
    }
    if (indexed) {
      // The equal coordinates above could not reveal indices that point back into the first fill.
      // Entries 9 to 17 belong to the second fill, whose vertices start at 5.
      for (std::size_t i = 9; i < 18; ++i) EXPECT_GE(sequence->vertex_list().m_indices[i], 5u);
    }
  }
}

TEST(Sequence_tessellator, the_buffer_tessellator_reports_failures_through_add_fill) {
  auto buffer = Graphic_buffer::create(nullptr, HAL::Buffer_type::no_index, Graphic_buffer_update_mode::deferred);
  ASSERT_TRUE(buffer->tessellator());
  EXPECT_EQ(buffer->tessellator()->winding_rule(), Tessellator::Winding_rule::odd);
  auto sequence = area_sequence(Point_2D(0, 0), 0);
  try {
    // GLU accepts coordinates up to 1e150, so a corner at 1e300 makes the fill fail.
    sequence->add_fill(buffer->tessellator(), polygon({{{0, 0}, {1e300, 0}, {0, 1}}}), pattern(8, 8), 0, Color(), 1,
                       1);
    ADD_FAILURE() << "no exception";
  } catch (const std::shared_ptr<Common::Exception>& e) {
    EXPECT_STREQ(e->what(), "Area sequence tesselation failed");
    EXPECT_EQ(e->code(), -2);
  }
  // The buffer's tessellator is used again for the next fill, so it must not keep the sequence of
  // the failed one.
  EXPECT_EQ(buffer->tessellator()->m_sequence, nullptr);
  // The next fill starts afresh.
  sequence->add_fill(buffer->tessellator(), polygon({rectangle(0, 0, 4, 4)}), pattern(8, 8), 0, Color(), 1, 1);
  EXPECT_GT(sequence->vertex_list().vertex_count(), 0);
}

// Fills drawn with additive blending on a 64 × 64 frame, one map unit per
// pixel with (0, 0) at its centre: every pixel whose centre lies in the
// polygon is covered once, and no other.
class Sequence_tessellator_GL : public Test_support::Hal_test {
 protected:
  // Vertices are local, so the origin is added first. Dividing by 32, half the frame, maps -32 to
  // 32 onto clip coordinates -1 to 1: x = 16 becomes 0.5, which is 48 pixels from the left.
  void draw(const Sequence& sequence) {
    std::vector<float> xy;
    for (const auto& t : triangles_of(sequence)) {
      for (const auto& p : t) {
        xy.push_back(float((p.x + sequence.origin().x) / 32));
        xy.push_back(float((p.y + sequence.origin().y) / 32));
      }
    }
    auto program = solid_program();
    program->activate(device_);
    namespace GA = Graphics_abstraction;
    // Blending adds up the layers, so red counts them: 0 for a gap, 64 for one triangle, 128 where
    // two overlap. The clear before drawing matters, as the sum would otherwise build on the
    // previous case.
    program->set_uniform4f(device_, GA::Shader_type::fragment,
                           program->get_uniform_parameter_location(GA::Shader_type::fragment, "colour"),
                           64.0f / 255, 0, 0, 1);
    device_->set_enable_blending(true);
    device_->set_blend_function(GA::Blend_factor::one, GA::Blend_factor::one, GA::Blend_factor::one,
                                GA::Blend_factor::one);
    device_->clear(4, 0, 0, 0, 0, 1, 0);
    draw_positions(program, xy, GA::Primitive_type::triangles);
  }
};

// Even-odd test over all rings together: a point in a hole is toggled by both rings and ends up
// outside, and so does one where two rings overlap. This matches the odd winding rule of the
// fills.
bool inside(const std::vector<Ring>& rings, const Point_2D& p) {
  bool in = false;
  for (const Ring& ring : rings) {
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const Point_2D& a = ring[i];
      const Point_2D& b = ring[j];
      // Comparing both ends with the same strict test counts a corner shared by two edges
      // consistently. It also skips horizontal edges, so b.y - a.y is not zero in the division.
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
  }
  return in;
}

// A world width of 48 puts the edge at x = 24. The part of the 16 to 32 rectangle beyond it shows
// up at -24 to -16, and the hole's part from 24 to 28 at -24 to -20.
TEST_F(Sequence_tessellator_GL, fills_cover_each_pixel_of_the_polygon_once) {
  const struct {
    const char* name;
    std::vector<Ring> rings;
    double world_width;
  } cases[] = {
      {"hole", {rectangle(-24, -24, 24, 24), rectangle(-8, -8, 8, 8)}, 0},
      {"rings touching at a corner", {rectangle(-20, -20, -4, -4), rectangle(-4, -4, 12, 12)}, 0},
      {"hole touching the outer ring", {rectangle(-24, -24, 24, 24), rectangle(0, -8, 24, 8)}, 0},
      {"overlapping rings", {rectangle(-20, -20, 4, 4), rectangle(-8, -8, 16, 16)}, 0},
      {"cut at the world edge", {rectangle(16, -8, 32, 8), rectangle(20, -4, 28, 4)}, 48},
      {"up to the world edge", {rectangle(16, -8, 24, 8)}, 48},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto sequence = area_sequence(Point_2D(0, 0), c.world_width);
    auto tessellator = std::make_shared<Sequence_tessellator>(Tessellator::Winding_rule::odd);
    sequence->add_fill(tessellator, polygon(c.rings), pattern(8, 8), 0, Color(), 1, 1);
    draw(*sequence);
    const auto image = frame_.read_back();
    int wrong = 0, covered = 0;
    for (int row = 0; row < 64; ++row) {
      for (int column = 0; column < 64; ++column) {
        // Row 0 is the top, so y falls as the row grows: pixel (0, 0) has its centre at (-31.5,
        // 31.5). Centres lie on halves and the ring edges on whole numbers, so no centre falls on
        // an outline.
        const Point_2D centre(column + 0.5 - 32, 32 - (row + 0.5));
        bool expected = inside(c.rings, centre);
        // Nothing is expected outside the world, even where the uncut ring reaches, as at x =
        // 28.5. Inside it, a pixel also counts if the polygon covers it one world over: -20.5 + 48
        // = 27.5 lies within 16 to 32, and is filled unless it is in the hole.
        if (c.world_width > 0) {
          const double w = c.world_width;
          expected = std::fabs(centre.x) < w / 2 &&
                     (expected || inside(c.rings, Point_2D(centre.x + w, centre.y)) ||
                      inside(c.rings, Point_2D(centre.x - w, centre.y)));
        }
        const int red = image.at(column, row).r;
        covered += red != 0;
        // The increment runs for each mismatch, because it stands after the comparison, but only
        // the first one is printed. The total is checked after the loops.
        if (red != (expected ? 64 : 0) && wrong++ == 0) {
          ADD_FAILURE() << "pixel " << column << ", " << row << ": red " << red << ", expected "
                        << (expected ? 64 : 0);
        }
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(covered, 0);
    EXPECT_EQ(Test_support::gl_error(), 0u);
  }
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
