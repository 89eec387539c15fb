// Sequence and Sequence_vertex_list: the 32-byte vertex record, wrap-around
// folding and local origins, property setters and what they report to the
// buffer, transforms, vertex transfer, membership and draw order.
#include "map_renderer/pipeline/sequence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>

#include "common/exception.h"
#include "geometry/model/envelope.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/point_sequence.h"
#include "map_renderer/pipeline/text_sequence.h"
#include "map_renderer/pipeline/texture_font.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "tests/map_renderer/pipeline/pipeline_test_support.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;
using Pipeline_test::Recording_buffer;
using Pipeline_test::vertex_of;
using Pipeline_test::quad_glyph;
using Pipeline_test::vertices_of;
using Color = Cim_rasterizer::Color_RGBA;

// Runs the call and returns the message of the exception it throws. The exceptions travel as
// shared pointers, so the template argument is the pointer type; naming the bare exception class
// would not match what is thrown.
std::string sequence_failure_of(const std::function<void()>& call) {
  return Test_support::message_of<std::shared_ptr<Common::Exception>>(call);
}

// The defaults matter to the tests below: a world width of 0 turns folding off, a glyph placed at
// the origin (100, 200) is stored at position 0, and the four bytes of the id all differ, so a
// wrong byte order shows.
std::shared_ptr<Point_sequence> point_sequence(double world_width = 0.0, Color color = Color(10, 20, 30, 255),
                                               Point_2D origin = Point_2D(100, 200)) {
  return Point_sequence::create(nullptr, origin, world_width, Sequence::Z_order(1, 2, 3), color, 0x01020304, 2);
}


// Pins the raw memory layout, because the attribute descriptions address the vertex data by byte
// offset. Moving a field in the record without moving its offset fails here.
TEST(Sequence_vertex_list, a_vertex_is_eight_words_in_the_attribute_layout) {
  Sequence_vertex_list list(Point_2D(1, 2), 4, false);
  // The return value is the index of the new vertex, counted from 0; callers keep it to share the
  // vertex later.
  EXPECT_EQ(list.append_unique_vertex(1.5f, -2.5f, 3, 4, 0.25f, 0.75f, 0xFF112233u, 0x0A0B0C0Du), 0);
  EXPECT_EQ(list.append_unique_vertex(0, 0, 0, 0, 0, 0, 0, 0), 1);
  // Two vertices of eight 4-byte words each.
  ASSERT_EQ(list.m_vertices.size(), 16u);
  // The floats are copied out with memcpy instead of being read through a cast pointer, which
  // keeps clear of the aliasing rules.
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(list.m_vertices.data());
  float x;
  std::memcpy(&x, bytes + 0, 4);
  EXPECT_EQ(x, 1.5f);
  float ox;
  std::memcpy(&ox, bytes + 8, 4);
  EXPECT_EQ(ox, 3.0f);
  float u;
  std::memcpy(&u, bytes + 16, 4);
  EXPECT_EQ(u, 0.25f);
  // Colour bytes red, green, blue, alpha; id least significant byte first.
  EXPECT_EQ(bytes[24], 0x33);
  // The top byte of 0xFF112233 is alpha and the lowest is red, so in memory red 0x33 comes first
  // and alpha 0xFF last.
  EXPECT_EQ(bytes[27], 0xFF);
  EXPECT_EQ(bytes[28], 0x0D);
  EXPECT_EQ(bytes[31], 0x0A);
  // Sharing without an index buffer copies the record.
  EXPECT_EQ(list.append_shared_vertex(0), 0);
  // The copy sits at index 2 although the call returned 0, so without an index buffer the returned
  // index is not the position of the new record.
  EXPECT_EQ(list.vertex_count(), 3);
  EXPECT_EQ(vertex_of(list, 2).color, 0xFF112233u);
  EXPECT_TRUE(list.m_indices.empty());

  // With an index buffer each unique append writes a record and its index, while a shared append
  // writes the index alone: three appends leave two records and the indices 0, 1, 0.
  Sequence_vertex_list indexed(Point_2D(0, 0), 4, true);
  indexed.append_unique_vertex(1, 1, 0, 0, 0, 0, 0, 0);
  indexed.append_unique_vertex(2, 2, 0, 0, 0, 0, 0, 0);
  indexed.append_shared_vertex(0);
  EXPECT_EQ(indexed.vertex_count(), 2);
  EXPECT_EQ(indexed.m_indices, (std::vector<unsigned>{0, 1, 0}));

  struct Element {
    int type;
    const char* name;
    int components, offset;
  };
  // The three float pairs take 8 bytes each and colour and id take four 1-byte components each: 3
  // * 8 + 2 * 4 fills the 32 bytes without a gap. The types 3 and 4 are not part of this layout.
  const Element expected[] = {{0, "mapcoor", 2, 0}, {1, "tex_coord", 2, 16}, {2, "vertex", 2, 8},
                              {5, "color", 4, 24},  {6, "id", 4, 28}};
  const auto& descriptions = Sequence_vertex_list::vertex_attribute_descriptions();
  ASSERT_EQ(descriptions.size(), 5u);
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    // Looked up by the type's value, not by position: colour is type 5 in a container of five
    // entries.
    const auto& element = descriptions.at(e.type);
    EXPECT_EQ(int(element.type), e.type);
    EXPECT_EQ(element.name, e.name);
    EXPECT_EQ(element.components, e.components);
    EXPECT_EQ(element.offset, e.offset);
    EXPECT_EQ(element.stream, 0);
  }
}

// Holds the bulk quad path to the same output as the single-vertex path, with and without an index
// buffer. A change to the record or to the corner order has to be made in both.
TEST(Sequence_vertex_list, a_quad_is_its_corners_appended_one_by_one) {
  // Byte for byte what the vertex-by-vertex path writes for q0, q1, q3 (new),
  // q3, q1 (shared), q2 (new), after a vertex already in the list.
  struct Corner {
    float x, y, ox, oy, u, v;
    unsigned color;
  };
  // The corners differ from each other, so a swapped corner shows, and negative zero, 1e-7 and
  // 1e30 are there to catch a value altered on its way into the record.
  const Corner c[4] = {{1.5f, -2, 3, 4, 0, 0.5f, 0xFF102030u},
                       {-0.0f, 7, -3, 4.25f, 0.125f, 0.625f, 0x01020304u},
                       {2, 1e-7f, 3, -4, 0.25f, 0.75f, 0x80808080u},
                       {1e30f, -1e30f, 0, 0.5f, 1, 1, 0u}};
  for (const bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "indexed" : "plain");
    Sequence_vertex_list quad(Point_2D(0, 0), 2, indexed), one_by_one(Point_2D(0, 0), 2, indexed);
    Sequence_vertex_list::Record q[4];
    for (int i = 0; i < 4; ++i)
      Sequence_vertex_list::make_record(q[i], c[i].x, c[i].y, c[i].ox, c[i].oy, c[i].u, c[i].v, c[i].color, 77u);
    auto add = [&](const Corner& k) {
      return one_by_one.append_unique_vertex(k.x, k.y, k.ox, k.oy, k.u, k.v, k.color, 77u);
    };
    // The vertex placed first makes the quad start at index 1. With an index buffer both lists
    // must end up with 0, 1, 2, 3, 3, 2, 4; a quad that numbered its corners from 0 would differ.
    for (auto* list : {&quad, &one_by_one}) list->append_unique_vertex(9, 9, 9, 9, 9, 9, 9, 9);
    quad.append_quad(q[0], q[1], q[2], q[3]);
    add(c[0]);
    // The indices of q1 and q3 are kept because the second triangle reuses them. They have to come
    // from the return values, since the list is not empty when the quad starts.
    const int i1 = add(c[1]);
    const int i3 = add(c[3]);
    one_by_one.append_shared_vertex(i3);
    one_by_one.append_shared_vertex(i1);
    add(c[2]);
    EXPECT_EQ(quad.m_vertices, one_by_one.m_vertices);
    EXPECT_EQ(quad.m_indices, one_by_one.m_indices);
  }
}

TEST(Sequence, folds_into_the_central_world_only_when_it_wraps) {
  struct Case {
    double world_width, x, expected;
  };
  // Both edges of the world stay as they are: 180 and -180 are not folded. A value outside that
  // folds onto the opposite edge, so 540 becomes -180 and not 180. A width of 0 or below switches
  // folding off.
  const Case cases[] = {{360, 190, -170},  {360, -190, 170}, {360, 540, -180}, {360, -540, 180},
                        {360, 180, 180},   {360, -180, -180}, {360, 10, 10},    {0, 190, 190},
                        {-1, 540, 540}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.world_width << " " << c.x);
    auto sequence = point_sequence(c.world_width);
    EXPECT_EQ(sequence->normalize_(Point_2D(c.x, 7)).x, c.expected);
    EXPECT_EQ(sequence->normalize_(Point_2D(c.x, 7)).y, 7);
    // The origin's x of 100 is subtracted after folding and the result is not folded again: 190
    // becomes -170, then -270, which lies outside the central world.
    EXPECT_EQ(sequence->normalize_relative_(Point_2D(c.x, 7)).x, c.expected - 100);
    EXPECT_EQ(sequence->normalize_relative_(Point_2D(c.x, 7)).y, 7 - 200);
  }
}

// A null geometry gives a NaN point, which callers can tell apart from a real origin at (0, 0).
TEST(Sequence, local_origin_is_the_folded_centre_of_the_loose_envelope) {
  EXPECT_TRUE(Sequence::calc_local_origin(nullptr, 360).is_NAN());
  struct Case {
    double xmin, xmax, world_width, expected_x;
  };
  // The centre is taken first and folded afterwards: 180 to 220 has its centre at 200, which folds
  // to -160 in a world 360 wide and stays 200 when the width is 0. The centre 180 is on the edge
  // and stays.
  const Case cases[] = {{170, 190, 360, 180}, {180, 220, 360, -160}, {180, 220, 0, 200}};
  for (const auto& c : cases) {
    auto polygon = std::make_shared<Geometry::Polygon>();
    // A triangle, so that the centre of its box differs from its centroid: y must be (10 + 30) / 2
    // = 20, while the mean of the three points would be about 16.7.
    polygon->start_path(c.xmin, 10);
    polygon->line_to(c.xmax, 10);
    polygon->line_to(c.xmax, 30);
    const Point_2D origin = Sequence::calc_local_origin(polygon, c.world_width);
    EXPECT_EQ(origin.x, c.expected_x);
    EXPECT_EQ(origin.y, 20);
  }
  auto envelope = std::make_shared<Geometry::Envelope>(1, 2, 5, 6);
  auto as_polygon = Sequence::to_multi_path_(envelope);
  ASSERT_NE(as_polygon, nullptr);
  ASSERT_EQ(as_polygon->get_point_count(), 4);
  // Points 1 and 3 settle the winding, (xmax, ymin) before (xmin, ymax); the other two corners
  // would be the same in either direction.
  EXPECT_EQ(as_polygon->get_xy(1).x, 5);
  EXPECT_EQ(as_polygon->get_xy(1).y, 2);
  EXPECT_EQ(as_polygon->get_xy(3).x, 1);
  EXPECT_EQ(as_polygon->get_xy(3).y, 6);
  auto line = std::make_shared<Geometry::Polyline>();
  // A geometry that already consists of paths comes back as the same object, even when empty, so a
  // change to the result changes the input. A point has no path form and gives null.
  EXPECT_EQ(Sequence::to_multi_path_(line), line);
  EXPECT_EQ(Sequence::to_multi_path_(std::make_shared<Geometry::Point>(1, 2)), nullptr);
}

TEST(Sequence, starts_visible_screen_oriented_and_wrapping_by_its_width) {
  auto wrapping = point_sequence(360);
  EXPECT_EQ(wrapping->flags(), 0x01u | 0x08u | 0x10u);
  // Only 0x08 depends on the world width; without a width to wrap by it is left out.
  EXPECT_EQ(point_sequence(0)->flags(), 0x01u | 0x10u);
  EXPECT_EQ(wrapping->orientation_mode(), HAL::Orientation_mode::screen);
  EXPECT_EQ(wrapping->vbo_offset(), Sequence::not_set);
  EXPECT_FALSE(wrapping->in_buffer());
  EXPECT_EQ(wrapping->type(), Sequence_type::point);
  EXPECT_EQ(wrapping->vertex_attributes_format(), HAL::Vertex_attributes_format::point);
}

// Each setter changes its state and reports its bit once; a request that
// matches the state reports nothing.
TEST(Sequence, setters_report_their_change_to_the_buffer_once) {
  auto buffer = std::make_shared<Recording_buffer>();
  auto sequence = point_sequence();
  sequence->add_to_buffer(buffer);
  ASSERT_TRUE(sequence->in_buffer());
  // The sequence refers to its buffer weakly and does not keep it alive; the test's own pointer
  // does.
  EXPECT_EQ(sequence->graphic_buffer().lock(), buffer);
  struct Case {
    const char* what;
    std::function<void()> change;
    // The bits the buffer must receive for this one step, in order; an empty list means no report.
    // They are numbered apart from flags(): 0x08 stands for the z order here but for wrapping
    // there.
    std::vector<unsigned> reported;
  };
  const Case cases[] = {
      {"hide", [&] { sequence->set_visible(false); }, {0x01}},
      {"hide again", [&] { sequence->set_visible(false); }, {}},
      {"halo on", [&] { sequence->set_halo_active(true); }, {0x02}},
      {"halo style 0 turns the same flag off", [&] { sequence->set_halo_style(HAL::Halo_symbol_style::none); },
       {0x02}},
      {"scale dependent", [&] { sequence->set_scale_dependent(true); }, {0x40}},
      {"screen scale", [&] { sequence->set_screen_scale(2.0f); }, {0x04}},
      {"same screen scale", [&] { sequence->set_screen_scale(2.0f); }, {}},
      {"orientation 1e-7 away", [&] { sequence->set_orientation(HAL::Orientation_mode::screen, 1e-7f); }, {}},
      {"orientation 1e-5 away", [&] { sequence->set_orientation(HAL::Orientation_mode::screen, 1e-5f); }, {0x80}},
      {"orientation mode", [&] { sequence->set_orientation(HAL::Orientation_mode::map, 1e-5f); }, {0x80}},
      {"z order", [&] { sequence->change_z_order(Sequence::Z_order(1, 2, 4)); }, {0x08}},
      {"same z order", [&] { sequence->change_z_order(Sequence::Z_order(1, 2, 4)); }, {}},
  };
  // The cases run in order on one sequence, each starting from the state the previous one left.
  // The halo style case reports a change only because the halo was switched on just before, so the
  // rows cannot be reordered freely.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied before each step, so the lists compared below hold the reports of this step alone.
    buffer->clear();
    c.change();
    EXPECT_EQ(buffer->properties, c.reported);
    // A property change must not be reported as a content change, since no vertex was touched.
    EXPECT_TRUE(buffer->content.empty());
  }
  EXPECT_FALSE(sequence->visible());
  EXPECT_FALSE(sequence->halo());
  EXPECT_TRUE(sequence->scale_dependent());
  EXPECT_EQ(sequence->orientation_mode(), HAL::Orientation_mode::map);
  EXPECT_EQ(sequence->z_order(), Sequence::Z_order(1, 2, 4));
  // Outside a buffer nothing is reported, but the state changes.
  auto alone = point_sequence();
  alone->change_z_order(Sequence::Z_order(-5, 0, 0));
  EXPECT_EQ(alone->z_order(), Sequence::Z_order(-5, 0, 0));
}

TEST(Sequence, effective_orientation_adds_the_rotation_in_the_offsets) {
  struct Case {
    float orientation, rotation, expected;
  };
  // The two angles are added and brought into the range from 0 up to 360: -90 becomes 270, and 350
  // + 20 = 370 becomes 10.
  const Case cases[] = {{0, 0, 0}, {90, 0, 90}, {-90, 0, 270}, {190, 0, 190}, {170, 30, 200}, {-180, 0, 180},
                        {350, 20, 10}};
  for (const auto& c : cases) {
    auto sequence = point_sequence();
    sequence->set_orientation(HAL::Orientation_mode::screen, c.orientation);
    sequence->set_vertices_cw_rotation_deg(c.rotation);
    EXPECT_NEAR(sequence->effective_orientation(), c.expected, 1e-4) << c.orientation << " " << c.rotation;
  }
  // Scales multiply where rotations add: 2 * 1.5 = 3.
  auto scaled = point_sequence();
  scaled->set_screen_scale(2);
  scaled->set_vertices_screen_scale(1.5f);
  EXPECT_FLOAT_EQ(scaled->effective_screen_scale(), 3);
}

TEST(Sequence, a_quad_is_two_triangles_sharing_two_corners) {
  auto glyph = quad_glyph();
  auto plain = point_sequence();
  plain->add_glyph(glyph, Point_2D(100, 200), Point_2D(0, 0), Color(1, 2, 3, 255), 0, Point_2D(0, 0));
  const auto v = vertices_of(*plain);
  // Without an index buffer the corners are written in the order 0, 1, 2, 2, 1, 3, so records 3
  // and 4 must be exact copies of 2 and 1.
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(std::memcmp(&v[3], &v[2], sizeof v[2]), 0);
  EXPECT_EQ(std::memcmp(&v[4], &v[1], sizeof v[1]), 0);
  EXPECT_EQ(v[0].id, 0x01020304u);
  auto indexed = point_sequence();
  // Must come before the first glyph. Once there are vertices the setter throws, even when asked
  // for the value already set, as the last check of this test shows.
  indexed->set_use_index_buffer(true);
  indexed->add_glyph(glyph, Point_2D(100, 200), Point_2D(0, 0), Color(1, 2, 3, 255), 0, Point_2D(0, 0));
  EXPECT_EQ(indexed->vertex_list().vertex_count(), 4);
  EXPECT_EQ(indexed->vertex_list().m_indices, (std::vector<unsigned>{0, 1, 2, 2, 1, 3}));
  // A later quad's indices start past the vertices before it.
  indexed->add_glyph(glyph, Point_2D(100, 200), Point_2D(5, 0), Color(1, 2, 3, 255), 0, Point_2D(0, 0));
  EXPECT_EQ(indexed->vertex_list().vertex_count(), 8);
  EXPECT_EQ(indexed->vertex_list().m_indices, (std::vector<unsigned>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
  EXPECT_EQ(sequence_failure_of([&] { indexed->set_use_index_buffer(true); }),
            "Index buffer usage cannot be changed on non-empty sequence");
}

// Transforms change the vertices in place and report vertex values (4).
TEST(Sequence, transforms_change_vertices_in_place_and_report_values) {
  struct Case {
    const char* what;
    Color color;
    std::function<void(Sequence&)> transform;
    std::function<void(const Sequence&)> check;
  };
  // The glyph's first vertex has the screen offset (-2, 2) and map position 0. Alpha is scaled by
  // n / 255 and the colour bytes are kept: 200 * 128 / 255 is 100.4 and ends as 100.
  const Case cases[] = {
      {"alpha 128 of 255", Color(1, 2, 3, 255), [](Sequence& s) { s.apply_alpha(128); },
       [](const Sequence& s) { EXPECT_EQ(vertex_of(s.vertex_list(), 0).color, 0x80030201u); }},
      {"alpha 128 of 200", Color(1, 2, 3, 200), [](Sequence& s) { s.apply_alpha(128); },
       [](const Sequence& s) { EXPECT_EQ(vertex_of(s.vertex_list(), 5).color >> 24, 100u); }},
      {"scale about a centre", Color(), [](Sequence& s) { s.scale(2, Point_2D(1, 1)); },
       [](const Sequence& s) {
         EXPECT_EQ(vertex_of(s.vertex_list(), 0).ox, -5);  // (-2 - 1) * 2 + 1
         EXPECT_EQ(vertex_of(s.vertex_list(), 0).oy, 3);   // (2 - 1) * 2 + 1
         // The scale is also remembered beside the changed offsets, because
         // effective_screen_scale() multiplies it in.
         EXPECT_EQ(s.vertex_list().m_vertices_screen_scale, 2);
       }},
      {"scale by 0 changes nothing", Color(), [](Sequence& s) { s.scale(0, Point_2D(1, 1)); },
       [](const Sequence& s) {
         EXPECT_EQ(vertex_of(s.vertex_list(), 0).ox, -2);
         EXPECT_EQ(s.vertex_list().m_vertices_screen_scale, 1);
       }},
      {"rotate 90 clockwise", Color(), [](Sequence& s) { s.rotate(90, Point_2D(0, 0)); },
       [](const Sequence& s) {
         EXPECT_NEAR(vertex_of(s.vertex_list(), 0).ox, 2, 1e-6);  // (-2, 2) -> (2, 2)
         EXPECT_NEAR(vertex_of(s.vertex_list(), 0).oy, 2, 1e-6);
         EXPECT_EQ(s.vertex_list().m_vertices_cw_rotation_deg, 90);
       }},
      {"move screen", Color(), [](Sequence& s) { s.move_screen_coordinates(Point_2D(1, -1)); },
       [](const Sequence& s) {
         EXPECT_EQ(vertex_of(s.vertex_list(), 0).ox, -1);
         EXPECT_EQ(vertex_of(s.vertex_list(), 0).oy, 1);
       }},
      {"move map moves the origin only", Color(), [](Sequence& s) { s.move_map_coordinates(Point_2D(5, 6)); },
       [](const Sequence& s) {
         EXPECT_EQ(s.origin().x, 105);
         EXPECT_EQ(s.origin().y, 206);
         // Positions are stored relative to the origin, so moving the origin moves the whole
         // sequence without rewriting a vertex.
         EXPECT_EQ(vertex_of(s.vertex_list(), 0).x, 0);
       }},
      {"freeze offsets into positions", Color(), [](Sequence& s) { s.convert_to_map_coordinates(0.5); },
       [](const Sequence& s) {
         // The offset times 0.5 is added to the position, -2 * 0.5 = -1, and the offset is then
         // cleared so that it does not count twice.
         EXPECT_EQ(vertex_of(s.vertex_list(), 0).x, -1);
         EXPECT_EQ(vertex_of(s.vertex_list(), 0).y, 1);
         EXPECT_EQ(vertex_of(s.vertex_list(), 0).ox, 0);
         EXPECT_EQ(vertex_of(s.vertex_list(), 1).y, -6);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto sequence = point_sequence(0, c.color);
    // The glyph has to go in before the sequence joins the buffer, since joining closes it for
    // further glyphs. The transform comes after joining, or there would be no one to report to.
    sequence->add_glyph(quad_glyph(), Point_2D(100, 200), Point_2D(0, 0), c.color, 0, Point_2D(0, 0));
    auto buffer = std::make_shared<Recording_buffer>();
    sequence->add_to_buffer(buffer);
    c.transform(*sequence);
    c.check(*sequence);
    // Exactly one report per transform, and this holds for the scale by 0 and the origin move too,
    // although neither alters a vertex.
    EXPECT_EQ(buffer->content, std::vector<unsigned>{4});
    EXPECT_EQ(buffer->replaced_given, std::vector<bool>{false});
  }
}

TEST(Sequence, texts_scale_but_do_not_rotate) {
  auto font = Texture_font::create("font");
  auto text = Text_sequence::create(font, Point_2D(0, 0), 0, Sequence::Z_order(0, 0, 0), Color(), 1, 1);
  // The glyph is put into the font by hand before the string is laid out, so the text has a known
  // quad to place.
  font->characters['A'] = quad_glyph();
  text->add_single_line_text_string(font, Point_2D(0, 0), Point_2D(0, 0), "A", Color(), Text_sequence::Horizontal_alignment::left,
                                    Text_sequence::Vertical_alignment::bottom, 0);
  auto buffer = std::make_shared<Recording_buffer>();
  text->add_to_buffer(buffer);
  // For a text the call is ignored as a whole: the offset stays at -2 and the buffer hears
  // nothing.
  text->rotate(90, Point_2D(0, 0));
  EXPECT_TRUE(buffer->content.empty());
  EXPECT_EQ(vertex_of(text->vertex_list(), 0).ox, -2);
  text->scale(2, Point_2D(0, 0));
  EXPECT_EQ(buffer->content, std::vector<unsigned>{4});
  EXPECT_EQ(vertex_of(text->vertex_list(), 0).ox, -4);
}

TEST(Sequence, transfer_vertices_reports_what_differs) {
  auto build = [](int glyphs, bool indexed, int shift) {
    auto s = point_sequence();
    s->set_use_index_buffer(indexed);
    for (int i = 0; i < glyphs; ++i) {
      s->add_glyph(quad_glyph(), Point_2D(100 + i, 200), Point_2D(0, 0), Color(), 0, Point_2D(0, 0));
    }
    // A non-zero shift appends one more shared index, giving 0, 1, 2, 2, 1, 3 and then the shift.
    // Shifts 1 and 2 thus make lists of equal length that differ in the last index only.
    if (shift) s->append_shared_vertex(shift);
    return s;
  };
  struct Case {
    const char* what;
    std::shared_ptr<Point_sequence> mine, theirs;
    unsigned expected;
  };
  // Bit 4 is part of each result, as the vertices are replaced in each case. Different index
  // counts add 2, equal counts with different indices add 8, and a different vertex count sets all
  // four bits, even without an index buffer.
  const Case cases[] = {
      {"vertex counts differ", build(1, false, 0), build(2, false, 0), 15},
      {"index counts differ", build(1, true, 0), build(1, true, 1), 6},
      {"same sizes, equal indices", build(1, true, 1), build(1, true, 1), 4},
      {"same sizes, other indices", build(1, true, 1), build(1, true, 2), 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The buffer type follows the sequence's index usage, because add_to_buffer throws on a
    // mismatch.
    auto buffer = std::make_shared<Recording_buffer>(c.mine->uses_index_buffer() ? HAL::Buffer_type::index_16
                                                                                 : HAL::Buffer_type::no_index);
    c.mine->add_to_buffer(buffer);
    // Copied before the transfer, which leaves the source without vertices.
    const auto expected_words = c.theirs->vertex_list().m_vertices;
    // Set on the source only, to show that the transfer carries this property over along with the
    // vertices.
    c.theirs->set_scale_dependent(true);
    c.mine->transfer_vertices(c.theirs);
    EXPECT_EQ(buffer->content, std::vector<unsigned>{c.expected});
    EXPECT_EQ(buffer->replaced_given, std::vector<bool>{true});
    // The content lock comes after the buffer's pending-update mutex, which
    // the report takes: holding it here could deadlock with a removal.
    EXPECT_EQ(buffer->content_locked_by_reporter, std::vector<bool>{false});
    EXPECT_EQ(c.mine->vertex_list().m_vertices, expected_words);
    EXPECT_TRUE(c.theirs->vertex_list().m_vertices.empty());
    EXPECT_TRUE(c.mine->scale_dependent());
  }
}

TEST(Sequence, membership_closes_incremental_building_until_removed) {
  auto buffer = std::make_shared<Recording_buffer>();
  auto sequence = point_sequence();
  sequence->add_to_buffer(buffer);
  EXPECT_EQ(sequence->vbo_offset(), Sequence::not_set);
  EXPECT_EQ(sequence_failure_of(
                [&] { sequence->add_glyph(quad_glyph(), Point_2D(0, 0), Point_2D(0, 0), Color(), 0, Point_2D(0, 0)); }),
            "Sequence is closed for incremental update");
  // The refusal comes before anything is written, so no part of the quad is left behind.
  EXPECT_EQ(sequence->vertex_list().vertex_count(), 0);
  sequence->remove_from_buffer();
  EXPECT_FALSE(sequence->in_buffer());
  sequence->add_glyph(quad_glyph(), Point_2D(0, 0), Point_2D(0, 0), Color(), 0, Point_2D(0, 0));
  EXPECT_EQ(sequence->vertex_list().vertex_count(), 6);

  // An index usage other than the buffer's is refused and keeps the
  // sequence closed until it is removed.
  auto indexed = point_sequence();
  indexed->set_use_index_buffer(true);
  EXPECT_EQ(sequence_failure_of([&] { indexed->add_to_buffer(buffer); }),
            "Sequence index buffer usage does not match Graphic buffer usage");
  // After the refusal in_buffer() is true while the buffer pointer is null, so code must not take
  // the one for the other. remove_from_buffer() is needed even after a failed add.
  EXPECT_TRUE(indexed->in_buffer());
  EXPECT_EQ(indexed->graphic_buffer().lock(), nullptr);
  indexed->remove_from_buffer();
  EXPECT_FALSE(indexed->in_buffer());
}

TEST(Sequence, draw_order_compares_the_key_component_by_component_signed) {
  auto make = [](int a, int b, short c) {
    return Point_sequence::create(nullptr, Point_2D(0, 0), 0, Sequence::Z_order(a, b, c), Color(), 0, 1);
  };
  // Each neighbouring pair is decided by the first component that differs: (0, -1, 5) precedes (0,
  // 0, -3) despite its larger last part. Compared as unsigned, the key starting with -2 would sort
  // last.
  const std::vector<std::shared_ptr<Point_sequence>> in_order = {make(-2, 9, 9), make(0, -1, 5), make(0, 0, -3),
                                                                 make(0, 0, 2), make(1, -100, -100)};
  // Filled from back to front, so the order found can only come from the comparator.
  std::set<Sequence::sptr, Graphic_buffer::Draw_order_less> sorted(in_order.rbegin(), in_order.rend());
  std::vector<Sequence::sptr> walked(sorted.begin(), sorted.end());
  ASSERT_EQ(walked.size(), in_order.size());
  for (std::size_t i = 0; i < walked.size(); ++i) EXPECT_EQ(walked[i], in_order[i]) << i;
  // Equal keys are distinct entries.
  sorted.insert(make(0, 0, 2));
  // Two sequences may share a z order. A comparator that looked at the key alone would make the
  // set drop the second one as a duplicate, and it would not be drawn.
  EXPECT_EQ(sorted.size(), in_order.size() + 1);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
