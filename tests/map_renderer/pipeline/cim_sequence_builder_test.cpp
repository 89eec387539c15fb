// Tests of the CIM sequence builder: the sequences a CIM symbol's parts
// become (kinds, names, z-orders, scale dependence, build modes), the marker
// glyphs' names, angles and images, what they draw on real GL, the
// transformation breakdown and the symbol copies.
#include "map_renderer/pipeline/cim_sequence_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cim_rasterizer/effects/geometric_effect.h"
#include "cim_rasterizer/effects/marker_placement.h"
#include "cim_rasterizer/model/hatch_pattern.h"
#include "cim_rasterizer/model/overrides.h"
#include "cim_rasterizer/model/text_layer.h"
#include "cim_rasterizer/model/vector_marker.h"
#include "cim_rasterizer/properties/property.h"
#include "common/exception.h"
#include "geometry/core/transformation_2d.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/sequence_draw_visitor.h"
#include "map_renderer/pipeline/texture_font.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/symbols/picture_marker_symbol.h"
#include "map_renderer/symbols/sequence_name.h"
#include "map_renderer/symbols/simple_fill_symbol.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
#include "map_renderer/view/display_properties.h"
#include "tests/cim_rasterizer/draw/draw_test_support.h"
#include "tests/map_renderer/pipeline/draw_test_support.h"
#include "tests/map_renderer/symbols/test_symbols.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Cim_test::k_blue;
using Cim_test::k_red;
using Geometry::Point_2D;
using Mode = CIM_sequence_builder::Build_mode;
namespace cim = Cim_rasterizer;

// A 10 × 10 point vector marker (a red square), with the identifier the
// layer optimizer would give it.
std::shared_ptr<cim::Vector_marker> square_marker(const std::string& identifier) {
  // The size equals the frame's height, so one frame unit comes out as one point. The frame starts
  // at (0, 0) and not around it, so the square lies up and to the right of the point it is placed
  // on; use centred_square where the marker has to straddle a line.
  auto marker = std::make_shared<cim::Vector_marker>();
  marker->set_size(10);
  marker->set_frame(Geometry::Envelope_2D(0, 0, 10, 10));
  marker->add_graphic(Cim_test::square(0, 0, 10, 10), Cim_test::symbol_of({Cim_test::solid_fill(k_red)}));
  // The identifier ends up in the glyph's name after the part's name: part "p" with identifier "m"
  // gives "p_m". Two different markers with the same identifier under one part name would
  // therefore ask for the same glyph name in a pipeline.
  marker->set_identifier(identifier);
  return marker;
}

// A stroke dashed on and off by the template (points), no ending constraint.
std::shared_ptr<cim::Stroke_layer> dashed_stroke(double width, cim::Color_RGBA color, std::vector<double> dashes) {
  // Parameter 0 of the effect takes the lengths and parameter 1 the ending rule. The lengths
  // alternate on and off in points, so {6, 6} at 96 pixels an inch is 8 pixels drawn and 8 left
  // open, a period of 16 pixels.
  auto dash = std::make_shared<cim::Geometric_effect>();
  dash->set_type(14);
  dash->set_as_double_array(0, std::move(dashes));
  dash->set_as_integer(1, 0);
  auto layer = Cim_test::stroke_layer(width, color);
  layer->add_effect(dash);
  return layer;
}

// A marker layer placing the marker every `step` points along the line.
std::shared_ptr<cim::Marker_layer> markers_along_line(std::shared_ptr<cim::Marker> marker, double step) {
  auto placement = std::make_shared<cim::Marker_placement>();
  placement->set_type(100);
  // The spacing goes in as an array with a single entry, so the gaps are all equal. A step of 24
  // points is 24 × 96 / 72 = 32 pixels between markers.
  placement->set_as_double_array(0, {step});
  placement->set_as_integer(1, 0);
  auto layer = Cim_test::marker_layer(std::move(marker));
  layer->set_marker_placement(std::move(placement));
  return layer;
}

// A size × size point vector marker of one colour centred on its point.
std::shared_ptr<cim::Vector_marker> centred_square(double size, cim::Color_RGBA color) {
  auto marker = std::make_shared<cim::Vector_marker>();
  marker->set_size(size);
  // The frame is symmetric about (0, 0), which is the point put on the line. With size 6 it runs
  // from -3 to 3 points, so 4 pixels stick out on either side.
  marker->set_frame(Geometry::Envelope_2D(-size / 2, -size / 2, size / 2, size / 2));
  marker->add_graphic(Cim_test::square(-size / 2, -size / 2, size / 2, size / 2),
                      Cim_test::symbol_of({Cim_test::solid_fill(color)}));
  return marker;
}

CIM_symbol::Symbol_part part_of(const std::string& name, std::shared_ptr<cim::Symbol> symbol, float size_factor = 1) {
  // The part's id becomes the first piece of both names the tests look up: the sequences' names
  // ("core.<n>") and the glyphs' names ("p_m"). The default factor of 1 adds no suffix to a glyph
  // name.
  CIM_symbol::Symbol_part part;
  part.id = name;
  part.angle_alignment = 0;
  part.symbol = std::move(symbol);
  part.scale = size_factor;
  return part;
}

// The sequences in the order they were made.
std::vector<std::shared_ptr<Sequence>> in_making_order(const Multi_sequence& set) {
  std::vector<std::shared_ptr<Sequence>> all;
  for (const auto& entry : set.sequences()) all.push_back(entry.second);
  // The set is walked by name, which says nothing about the order of making. The builder counts
  // the last z-order component up for each symbol layer it handles, so sorting by z-order restores
  // that order. This needs sequences from one build call; sets from several calls with the same
  // base z-order would have ties.
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->z_order() < b->z_order(); });
  return all;
}

// The sizes below are at 96 pixels an inch and 72 points (a map that an
// earlier test made may have left others process-wide).
class CIM_sequence_builder_test : public ::testing::Test {
 protected:
  // Declared ahead of the pipeline and the buffer, so the scale is set before they are made and
  // outlives them. At these values a point is 96 / 72 = 4 / 3 pixels.
  Symbol_test::Points_scale scale_{96, 72};
  std::shared_ptr<Multi_sequence> build(Mode mode, const std::vector<CIM_symbol::Symbol_part>& parts,
                                        std::shared_ptr<Geometry::Geometry> geometry, float rotation = 0) {
    // A new builder for each call, so no builder state passes from one case to the next. The base
    // z-order (3, 7, 0) and the id 7 are the values the tests expect to find again on the
    // sequences.
    CIM_sequence_builder builder(mode);
    return builder.build(parts, buffer_, -1, 1.0, rotation, std::move(geometry), Sequence::Z_order(3, 7, 0), 7);
  }
  bool has_glyph(const std::string& name) {
    return pipeline_->textures_manager()->get_symbol_glyph(name, nullptr, Textures_manager::packed) != nullptr;
  }

  // Must stay above buffer_: members are initialised in the order of declaration, and the buffer's
  // initialiser reads this pointer.
  std::shared_ptr<Vector_pipeline> pipeline_ = Vector_pipeline::create();
  std::shared_ptr<Graphic_buffer> buffer_ =
      Graphic_buffer::create(pipeline_, HAL::Buffer_type::index_16, Graphic_buffer_update_mode::deferred);
};

TEST_F(CIM_sequence_builder_test, parts_become_named_sequences_in_making_order) {
  // An open line and two parts with one stroke layer each, so one sequence per part is expected.
  const auto line = Cim_test::polyline_of({{0, 0}, {10, 0}, {10, 10}});
  const auto set = build(Mode::all,
                         {part_of("halo", Cim_test::symbol_of({Cim_test::stroke_layer(4, k_blue)})),
                          part_of("core", Cim_test::symbol_of({Cim_test::stroke_layer(1, k_red)}))},
                         line);
  ASSERT_EQ(set->count(), 2);
  const auto made = in_making_order(*set);
  std::vector<std::string> names;
  for (const auto& entry : set->sequences()) names.push_back(entry.first.str());
  // "core.<m>" sorts before "halo.<n>"; m = n + 1.
  ASSERT_EQ(names[0].rfind("core.", 0), 0u);
  // These checks have to stop the test on failure, since the next step parses what follows the
  // prefix and std::stoul throws if it finds no digits there.
  ASSERT_EQ(names[1].rfind("halo.", 0), 0u);
  // Both prefixes are five characters long, so substr(5) leaves the serial number. If halo's part
  // gets halo.41, core's must be core.42: the numbering runs on from one part to the next within a
  // build.
  EXPECT_EQ(std::stoul(names[0].substr(5)), std::stoul(names[1].substr(5)) + 1);
  // The third component starts at the base value and grows by one per layer, also across parts.
  // The halo, listed first, gets 0 and the core gets 1, which puts the core on top.
  EXPECT_EQ(made[0]->z_order(), Sequence::Z_order(3, 7, 0));
  EXPECT_EQ(made[1]->z_order(), Sequence::Z_order(3, 7, 1));
  // Ties the names to the sequences. The two lists run in opposite directions here: halo comes
  // second by name but was made first.
  EXPECT_EQ(set->sequences().at(Sequence_name(names[1])), made[0]);
  for (const auto& sequence : made) {
    EXPECT_EQ(sequence->type(), Sequence_type::line);
    EXPECT_TRUE(sequence->scale_dependent());
    EXPECT_TRUE(sequence->uses_index_buffer());
    EXPECT_EQ(sequence->id(), 7u);
    // build returns the sequences without putting them into the buffer it was given; the caller
    // does that with add_to_buffer, as the GL tests below do.
    EXPECT_FALSE(sequence->in_buffer());
  }
  // The stroke's glyph: a solid line of the width in pixels (4 points at 96 / 72).
  EXPECT_EQ(made[0]->texture_mosaic(),
            pipeline_->textures_manager()->get_line_glyph(Simple_line_symbol_style::solid, 16.0f / 3)->mosaic.lock());
}

TEST_F(CIM_sequence_builder_test, build_modes_make_all_or_only_the_scale_dependent_sequences) {
  struct Case {
    const char* what;
    Mode mode;
    std::shared_ptr<Geometry::Geometry> geometry;
    std::vector<std::shared_ptr<cim::Symbol_layer>> layers;
    std::vector<Sequence_type> kinds;  // in making order
    bool scale_dependent;              // of every sequence made
  };
  // Functions and not shared objects, so that each case gets layers of its own and a build cannot
  // affect a later case through them.
  const auto marker = [] { return Cim_test::marker_layer(square_marker("m")); };
  const auto stroke = [] { return Cim_test::stroke_layer(1, k_red); };
  const auto fill = [] { return Cim_test::solid_fill(k_blue); };
  // The marker layer here has no placement, and on the polyline of two vertices it gives two point
  // sequences after the line. On a point graphic the same layer is not scale dependent, so the
  // second case expects an empty set, while on the polyline its sequences are made in the
  // scale-dependent mode as well.
  const Case cases[] = {
      {"point, all", Mode::all, Cim_test::point_at(5, 5), {marker()}, {Sequence_type::point}, false},
      {"point, scale dependent: nothing", Mode::scale_dependent, Cim_test::point_at(5, 5), {marker()}, {}, true},
      {"polyline, scale dependent: strokes and markers", Mode::scale_dependent,
       Cim_test::polyline_of({{0, 0}, {20, 0}}), {stroke(), marker()},
       {Sequence_type::line, Sequence_type::point, Sequence_type::point}, true},
      {"polygon, all: fill then outline", Mode::all, Cim_test::square(0, 0, 10, 10), {fill(), stroke()},
       {Sequence_type::area, Sequence_type::line}, false},
      {"polygon, scale dependent: the outline", Mode::scale_dependent, Cim_test::square(0, 0, 10, 10),
       {fill(), stroke()}, {Sequence_type::line}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto set = build(c.mode, {part_of("p", Cim_test::symbol_of(c.layers))}, c.geometry);
    const auto made = in_making_order(*set);
    std::vector<Sequence_type> kinds;
    for (const auto& sequence : made) kinds.push_back(sequence->type());
    // Compares number, kind and order at once, so a missing or an additional sequence fails here,
    // and so does the empty case if anything is made.
    EXPECT_EQ(kinds, c.kinds);
    // The flag is compared where a case makes one sequence that is not a line, which is the first
    // case. The polygon built with Mode::all mixes a fill with an outline, and one flag cannot
    // describe both.
    if (!made.empty() && c.kinds.size() == 1 && c.kinds[0] != Sequence_type::line) {
      EXPECT_EQ(made[0]->scale_dependent(), c.scale_dependent);
    }
    // Whatever this mode returns must carry the flag, the two markers on the polyline included.
    // For an empty set the loop has nothing to check, and the comparison of kinds above covers it.
    if (c.mode == Mode::scale_dependent) {
      for (const auto& sequence : made) EXPECT_TRUE(sequence->scale_dependent());
    }
  }
}

TEST_F(CIM_sequence_builder_test, marker_glyph_names_carry_the_size_factor_of_point_graphics) {
  struct Case {
    const char* what;
    std::shared_ptr<Geometry::Geometry> geometry;
    float factor;
    const char* glyph;
  };
  // The same marker and the factor 1.25 give a suffix on a point graphic and none on a polyline,
  // so the geometry decides whether the factor enters the name. A factor of 1 leaves the suffix
  // out on a point as well.
  const Case cases[] = {
      {"point at 1.25", Cim_test::point_at(0, 0), 1.25f, "p_m_13"},
      {"point at 1", Cim_test::point_at(0, 0), 1.0f, "p_m"},
      {"polyline at 1.25", Cim_test::polyline_of({{0, 0}, {10, 0}}), 1.25f, "p_m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new pipeline brings a new textures manager. The last two cases expect the same name "p_m",
    // so with a shared manager the glyph left by the second case would let the third pass whatever
    // it built. The buffer is made anew too, because it was created for the old pipeline.
    pipeline_ = Vector_pipeline::create();
    buffer_ = Graphic_buffer::create(pipeline_, HAL::Buffer_type::index_16, Graphic_buffer_update_mode::deferred);
    // The returned set is dropped at once. The lookup that follows asks the textures manager, so
    // the glyph must outlast the sequences that used it.
    build(Mode::all, {part_of("p", Cim_test::symbol_of({Cim_test::marker_layer(square_marker("m"))}), c.factor)},
          c.geometry);
    EXPECT_TRUE(has_glyph(c.glyph));
  }
}

TEST_F(CIM_sequence_builder_test, marker_angles_add_the_rotation_and_fold) {
  struct Case {
    float rotation;
    double graphic_rotation;  // counter-clockwise: turns the placement clockwise by its negative
    double degrees;           // the glyph's clockwise angle in [0, 360)
  };
  // The expected angle is the rotation minus the graphic's own rotation, brought into [0, 360). So
  // 170 and 20 give 150; 170 and -20 give 190, which stays above 180; and -180 with no graphic
  // rotation gains a full turn and becomes 180.
  const Case cases[] = {{170, 20, 150}, {170, -20, 190}, {0, 0, 0}, {-180, 0, 180}, {90, 0, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.graphic_rotation);
    SCOPED_TRACE(c.rotation);
    auto part = part_of("p", Cim_test::symbol_of({Cim_test::marker_layer(square_marker("m"))}));
    // The graphic's rotation reaches the builder as an override on the part, while the marker
    // itself stays unrotated. The part and its overrides are made anew for each case, so earlier
    // entries do not pile up.
    part.overrides = std::make_shared<cim::Overrides>();
    part.overrides->get_overrides().push_back(
        {"", 2, std::make_unique<cim::Property_val<double>>(c.graphic_rotation)});
    const auto set = build(Mode::all, {part}, Cim_test::point_at(0, 0), c.rotation);
    ASSERT_EQ(set->count(), 1);
    const auto sequence = (*set)[0];
    // The tolerance absorbs rounding but no mistake of rule: a wrong sign would turn 150 into 190,
    // and a missing fold would leave -180 where 180 is expected.
    EXPECT_NEAR(sequence->vertex_list().m_vertices_cw_rotation_deg, c.degrees, 1e-3);
    // Points keep screen orientation 0.
    EXPECT_EQ(sequence->orientation_mode(), HAL::Orientation_mode(0));
  }
}

TEST_F(CIM_sequence_builder_test, texts_become_graphic_text_in_the_built_in_font) {
  auto layer = std::make_shared<cim::Text_layer>();
  // Text and height are set but no font, which is why the glyphs are expected in the mosaic of the
  // manager's default font further down.
  layer->set_text("Hi");
  layer->set_height(12);
  for (Mode mode : {Mode::all, Mode::scale_dependent}) {
    const auto set = build(mode, {part_of("label", Cim_test::symbol_of({layer}))}, Cim_test::point_at(5, 5));
    // Text on a point is not scale dependent, so a rebuild in this mode leaves it out. The
    // continue also keeps the code below from indexing an empty set.
    if (mode == Mode::scale_dependent) {
      EXPECT_EQ(set->count(), 0);
      continue;
    }
    ASSERT_EQ(set->count(), 1);
    const auto text = (*set)[0];
    EXPECT_EQ(text->type(), Sequence_type::text);
    // The type alone does not mark a text as part of a graphic; the flag is checked separately.
    EXPECT_NE(text->flags() & Sequence::flag_graphic_text, 0u);
    EXPECT_FALSE(text->scale_dependent());
    EXPECT_EQ(text->texture_mosaic(), pipeline_->textures_manager()->default_font()->mosaic.lock());
    EXPECT_GT(text->vertex_list().vertex_count(), 0);
  }
}

TEST_F(CIM_sequence_builder_test, an_empty_fill_adds_no_sequence_but_counts_in_the_z_order) {
  // A closed path of two points encloses no area, so the fill has nothing to cover, while the
  // stroke can still follow the path.
  auto flat = std::make_shared<Geometry::Polygon>();
  const Point_2D two[] = {{0, 0}, {5, 5}};
  flat->add_path(two, 2, true);
  const auto set = build(Mode::all, {part_of("p", Cim_test::symbol_of({Cim_test::solid_fill(k_blue),
                                                                        Cim_test::stroke_layer(1, k_red)}))},
                         flat);
  const auto made = in_making_order(*set);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->type(), Sequence_type::line);
  // The fill is layer 0 and uses up that place although it yields nothing, so the stroke keeps 1
  // and not 0. The last z-order component is therefore a layer's place and must not be used as an
  // index into the set.
  EXPECT_EQ(made[0]->z_order(), Sequence::Z_order(3, 7, 1));
}

// Records what the builder reports to the textures manager.
class Recording_builder : public CIM_sequence_builder {
 public:
  Recording_builder() : CIM_sequence_builder(Build_mode::all) {}
  std::shared_ptr<HAL::Image_ARGB_32> get_symbol_data(int& symbol_id, float& anchor_x, float& anchor_y, bool& made,
                                                      Point_2D& glyph_min, Point_2D& glyph_max, float& width,
                                                      float& height, int selection_size, int flags) override {
    // The base class has to run first: apart from the last two, the arguments are references that
    // it fills in, and the copies below take their values after that.
    image = CIM_sequence_builder::get_symbol_data(symbol_id, anchor_x, anchor_y, made, glyph_min, glyph_max, width,
                                                  height, selection_size, flags);
    // The parameters hide the members of the same names, so this-> is needed to reach the members.
    this->width = width;
    this->height = height;
    this->made = made;
    this->symbol_id = symbol_id;
    return image;
  }
  // Stays null until the textures manager asks for an image. If it asks more than once, the values
  // of the last request remain.
  std::shared_ptr<HAL::Image_ARGB_32> image;
  float width = 0, height = 0;
  bool made = false;
  int symbol_id = -1;
};

TEST_F(CIM_sequence_builder_test, marker_images_leave_room_for_halos) {
  // 15 × 7.5 points are 20 × 10 pixels; with selection size 4 the image is
  // 12 pixels larger each way and the reported size 4 larger.
  auto marker = std::make_shared<cim::Vector_marker>();
  // The size sets the height, and the width follows from the frame's proportions: 7.5 points high
  // with a 15 to 7.5 frame is 15 points wide. Unequal sides make a swap of width and height show
  // up.
  marker->set_size(7.5);
  marker->set_frame(Geometry::Envelope_2D(0, 0, 15, 7.5));
  marker->add_graphic(Cim_test::square(0, 0, 15, 7.5), Cim_test::symbol_of({Cim_test::solid_fill(k_red)}));
  marker->set_identifier("wide");
  Recording_builder builder;
  // Read before the build, because the build itself takes an id from this counter. The check below
  // asks for at least this value and not for equality, since the counter is static and shared by
  // all pipelines in the process.
  const std::uint32_t next_id = Vector_pipeline::s_next_symbol_id.load();
  const auto set = builder.build({part_of("p", Cim_test::symbol_of({Cim_test::marker_layer(marker)}))}, buffer_, -1,
                                 1.0, 0, Cim_test::point_at(0, 0), Sequence::Z_order(0, 0, 0), 1);
  // Stops the test here if no image was requested, as the next lines dereference it.
  ASSERT_NE(builder.image, nullptr);
  EXPECT_EQ(builder.image->width(), 32);
  EXPECT_EQ(builder.image->height(), 22);
  // The image grows by 12 pixels, 20 × 10 to 32 × 22, but the reported size by 4, to 24 × 14. The
  // remaining 8 pixels each way are in the image without being counted in the glyph's size.
  EXPECT_FLOAT_EQ(builder.width, 24);
  EXPECT_FLOAT_EQ(builder.height, 14);
  EXPECT_TRUE(builder.made);
  EXPECT_GE(std::uint32_t(builder.symbol_id), next_id);
  EXPECT_EQ(set->count(), 1);
}

TEST_F(CIM_sequence_builder_test, textures_too_large_for_an_image_fail_the_build) {
  // Periods of 120000 points are wider than any glyph image.
  struct Case {
    const char* what;
    std::shared_ptr<cim::Symbol_layer> layer;
    const char* message;
    const char* where;
  };
  // A dash of 60000 points and a gap of 60000 make one period of 120000 points, or 160000 pixels;
  // the hatch reaches the same figure by its line spacing. The expected texts are compared to the
  // last character, including the full signature of the method that failed.
  const Case cases[] = {
      {"dashed stroke", dashed_stroke(1, k_red, {60000, 60000}), "Failed: draw_textured_stroke",
       "virtual void Kaldo_pelltide::Map_renderer::CIM_sequence_builder::draw_textured_stroke(const "
       "Kaldo_pelltide::Geometry::Multi_path&, const std::shared_ptr<Kaldo_pelltide::Cim_rasterizer::Marker>&)"},
      {"hatch fill", Cim_test::fill_layer(std::make_shared<cim::Hatch_pattern>(k_blue, 1, 120000, 0)),
       "Failed: draw_textured_fill",
       "virtual void Kaldo_pelltide::Map_renderer::CIM_sequence_builder::draw_textured_fill(const "
       "Kaldo_pelltide::Geometry::Multi_path&, const std::shared_ptr<Kaldo_pelltide::Cim_rasterizer::Marker>&, "
       "double)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The exception travels as a shared_ptr, so the handler must name that exact type; a handler
    // for a reference to Common::Exception or to std::exception would not match it.
    try {
      // The square measures 10 by 10 and is far smaller than a period. It is the image of one
      // whole period that cannot be made, however little of it the geometry would show.
      build(Mode::all, {part_of("p", Cim_test::symbol_of({c.layer}))}, Cim_test::square(0, 0, 10, 10));
      // Reached when build returns normally, which is a failure for both cases.
      ADD_FAILURE() << "no exception";
    } catch (const std::shared_ptr<Common::Exception>& e) {
      EXPECT_STREQ(e->what(), c.message);
      EXPECT_STREQ(e->where(), c.where);
      EXPECT_EQ(e->code(), 0);
    }
  }
}

class CIM_sequence_builder_GL : public Pipeline_test::Pipeline_GL {
 protected:
  // The pixel positions in the tests below are worked out at 4 / 3 pixels a point, so another
  // scale would shift all of them.
  Symbol_test::Points_scale scale_{96, 72};
};

TEST_F(CIM_sequence_builder_GL, a_filled_and_outlined_polygon_and_a_marker_draw_as_built) {
  // One map unit per pixel, the frame centred on (0, 0): map (x, y) is frame
  // pixel corner (x + 32, 32 − y). The fill is blue, the 1.5-point (2-pixel)
  // outline red over it; the 6-point (8-pixel) marker at (-20, -20) is white.
  auto graphics = buffer(HAL::Buffer_type::index_16);
  // With the mapping above, the square covers columns 22 to 44 and rows 18 to 38 of the frame. It
  // is not centred on the origin, so a swapped axis or a flipped sign moves it off the sampled
  // pixels.
  const auto polygon = Cim_test::square(-10, -6, 12, 14);
  CIM_sequence_builder areas(Mode::all);
  const auto outlined = areas.build({part_of("area", Cim_test::symbol_of({Cim_test::solid_fill(k_blue),
                                                                          Cim_test::stroke_layer(1.5, k_red)}))},
                                    graphics, -1, 1.0, 0, polygon, Sequence::Z_order(0, 1, 0), 1);
  auto marker = std::make_shared<cim::Vector_marker>();
  marker->set_size(6);
  marker->set_frame(Geometry::Envelope_2D(0, 0, 6, 6));
  marker->add_graphic(Cim_test::square(0, 0, 6, 6),
                      Cim_test::symbol_of({Cim_test::solid_fill(cim::Color_RGBA(255, 255, 255, 255))}));
  marker->set_identifier("white");
  CIM_sequence_builder points(Mode::all);
  // The second z-order component is 2 here and 1 for the polygon, which keeps the two graphics
  // apart, while the third separates the layers within one graphic.
  const auto marked = points.build({part_of("point", Cim_test::symbol_of({Cim_test::marker_layer(marker)}))},
                                   graphics, -1, 1.0, 0, Cim_test::point_at(-20, -20), Sequence::Z_order(0, 2, 0), 2);
  ASSERT_EQ(outlined->count(), 2);
  ASSERT_EQ(marked->count(), 1);
  for (const auto& set : {outlined, marked}) {
    // The sequences are still outside the buffer at this point, and without this step the visit
    // below would have nothing of them to draw.
    for (const auto& entry : set->sequences()) entry.second->add_to_buffer(graphics);
  }
  // The frame is cleared to alpha 0, which is what lets the checks below recognise pixels that
  // nothing was drawn on.
  device_->clear(4, 0, 0, 0, 0, 1, 0);
  pipeline_->prepare(device_);
  // The draw comes after the buffer is filled, the frame cleared and the pipeline prepared with
  // the device; the frame is read back after it.
  graphics->visit_sequences(device_, Sequence_draw_visitor::create(device_, view_),
                            Graphic_buffer::Allow_throttling::allow);
  const auto frame = frame_.read_back();
  const Test_support::Rgba blue{0, 0, 255, 255}, red{255, 0, 0, 255}, white{255, 255, 255, 255};
  // Inside the polygon, away from the outline: blue.
  EXPECT_TRUE(Test_support::region_is(frame, Test_support::Pixel_box{25, 21, 42, 35}, blue, 8));
  // The outline on the left edge (x = -10, column 22) and the top edge (y = 14, row 18).
  EXPECT_TRUE(Test_support::pixel_is(frame, 22, 28, red, 64));
  // The 2-pixel outline reaches one pixel to either side of the edge. Column 22 spans x from -10
  // to -9 and row 18 spans y from 13 to 14, so both samples lie in its inner half. The tolerance
  // is wider than for the fill because the line's edges may be blended.
  EXPECT_TRUE(Test_support::pixel_is(frame, 32, 18, red, 64));
  // Outside both: nothing.
  EXPECT_EQ(frame.at(17, 28).a, 0);
  // The outline ends at y = 15, and row 13 spans y from 18 to 19, three pixels further out. Column
  // 17 keeps the same distance on the left, so blended edge pixels cannot reach either sample.
  EXPECT_EQ(frame.at(32, 13).a, 0);
  // The marker: its frame (0, 0)–(6, 6) points reaches up and right from
  // the point, frame pixel corner (12, 52), as the CIM traversal draws it.
  const auto white_box = Test_support::bounding_box(
      frame, [&](const Test_support::Rgba& c) { return Test_support::channel_difference(c, white) <= 64; });
  // Six points are 8 pixels, so the box runs from column 12 to 20 and from row 52 up to 44. It is
  // taken over the whole frame, so a white pixel anywhere else would stretch it and fail the
  // check.
  EXPECT_NEAR(white_box.left, 12, 1);
  EXPECT_NEAR(white_box.right, 20, 1);
  EXPECT_NEAR(white_box.top, 44, 1);
  EXPECT_NEAR(white_box.bottom, 52, 1);
  EXPECT_EQ(Test_support::gl_error(), 0u);
}

TEST_F(CIM_sequence_builder_GL, fill_outline_dashes_and_markers_along_the_line_draw_as_built) {
  // One symbol on the square (-24, -24)-(24, 24), frame pixels 8 to 56: a
  // blue fill, a red 3-point (4-pixel) outline, over it a green dashed
  // stroke as wide, 6 points (8 pixels) on and off, and white 6-point
  // (8-pixel) squares every 24 points (32 pixels) along the ring. The ring
  // starts at the lower left corner and runs up the left edge.
  const Cim_rasterizer::Color_RGBA green(0, 255, 0, 255);
  auto graphics = buffer(HAL::Buffer_type::index_16);
  CIM_sequence_builder builder(Mode::all);
  // The layers take the places 0 to 3 in the order listed, and later ones cover earlier ones: the
  // dashes hide parts of the red outline, and the markers hide parts of both.
  const auto set = builder.build(
      {part_of("area",
               Cim_test::symbol_of({Cim_test::solid_fill(k_blue), Cim_test::stroke_layer(3, k_red),
                                    dashed_stroke(3, green, {6, 6}),
                                    markers_along_line(centred_square(6, cim::Color_RGBA(255, 255, 255, 255)), 24)}))},
      graphics, -1, 1.0, 0, Cim_test::square(-24, -24, 24, 24), Sequence::Z_order(0, 1, 0), 1);
  const auto made = in_making_order(*set);
  ASSERT_EQ(made.size(), 4u);
  // Markers with a placement along the line become a line sequence that repeats a texture. This
  // differs from a marker layer without placement, which gives point sequences on a polyline.
  const Sequence_type kinds[] = {Sequence_type::area, Sequence_type::line, Sequence_type::line, Sequence_type::line};
  std::vector<unsigned long> serials;
  for (const auto& entry : set->sequences()) {
    ASSERT_EQ(entry.first.str().rfind("area.", 0), 0u);
    // Five characters are cut off for "area.". The rest is parsed because names compare as text,
    // where area.10 comes before area.9; the numeric sort below puts the serial numbers into the
    // order of making even when they gain a digit.
    serials.push_back(std::stoul(entry.first.str().substr(5)));
  }
  std::sort(serials.begin(), serials.end());
  for (std::size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(made[i]->type(), kinds[i]);
    EXPECT_EQ(made[i]->z_order(), Sequence::Z_order(0, 1, short(i)));
    // Made in order, so named with consecutive serial numbers.
    EXPECT_EQ(set->sequences().at(Sequence_name("area." + std::to_string(serials[i]))), made[i]);
  }
  // The dashes and the markers are textures of one period, named after the
  // part and the layer's place in the symbol.
  const auto manager = pipeline_->textures_manager();
  // The number after the part's name is the layer's place, so the dashes at place 2 are under
  // "area_2_0" and the markers at place 3 under "area_3_0". The same number picks the sequence out
  // of made.
  for (const auto& [index, name] : {std::pair<int, const char*>{2, "area_2_0"}, {3, "area_3_0"}}) {
    SCOPED_TRACE(name);
    const auto glyph = manager->get_symbol_glyph(name, nullptr, Textures_manager::packed);
    ASSERT_NE(glyph, nullptr);
    // The glyph's existence is not enough: the sequence has to draw from the mosaic that holds it.
    EXPECT_EQ(made[std::size_t(index)]->texture_mosaic(), glyph->mosaic.lock());
    EXPECT_TRUE(made[std::size_t(index)]->scale_dependent());
  }

  // Runs over made, so the sequences enter the buffer in layer order.
  for (const auto& sequence : made) sequence->add_to_buffer(graphics);
  device_->clear(4, 0, 0, 0, 0, 1, 0);
  pipeline_->prepare(device_);
  graphics->visit_sequences(device_, Sequence_draw_visitor::create(device_, view_),
                            Graphic_buffer::Allow_throttling::allow);
  const auto frame = frame_.read_back();
  const Test_support::Rgba blue{0, 0, 255, 255}, red{255, 0, 0, 255}, green_px{0, 255, 0, 255},
      white{255, 255, 255, 255};
  // Inside, away from the ring: the fill.
  EXPECT_TRUE(Test_support::region_is(frame, Test_support::Pixel_box{16, 16, 48, 48}, blue, 8));
  // Up the left edge (column 8 is x = -24, row 56 - d at d pixels along the
  // ring): a marker every 32 pixels, green dashes of 8 from 0, 16 and 32
  // with round caps of 2 at both ends, the red outline between them.
  // The caps' anti-aliased pixels get a wider tolerance.
  struct Sample {
    // Distance in pixels from the lower left corner up the left edge; the sampled row is 56 minus
    // this, and that row covers the last pixel of the distance.
    int along;
    Test_support::Rgba color;
    int tolerance;
  };
  // With the caps, the green runs are 0 to 10, 14 to 26 and 30 to 42, and the marker at 32 covers
  // 28 to 36. So 6 and 20 are in dashes, 9 and 15 in caps, 12, 27 and 44 in red gaps, 32 in the
  // marker, and 38 in the third dash just past the marker.
  const Sample on_line[] = {{6, green_px, 64},  {9, green_px, 96},  {12, red, 64},
                            {15, green_px, 96}, {20, green_px, 64}, {27, red, 64},
                            {32, white, 64},    {38, green_px, 64}, {44, red, 64}};
  for (const Sample& s : on_line) {
    SCOPED_TRACE(s.along);
    // Column 8 is the first one inside the edge, and the 4-pixel band covers columns 6 to 9, so
    // the sample stays a full pixel away from the band's rim.
    EXPECT_TRUE(Test_support::pixel_is(frame, 8, 56 - s.along, s.color, s.tolerance));
  }
  // The markers stick out of the band, 4 pixels either side of the line.
  EXPECT_TRUE(Test_support::pixel_is(frame, 5, 56 - 32, white, 64));
  // The marker covers columns 4 to 11, two more on each side than the band. Columns 5 and 11 are
  // white for that reason, and column 3 is the first one left empty.
  EXPECT_TRUE(Test_support::pixel_is(frame, 11, 56 - 32, white, 64));
  EXPECT_EQ(frame.at(3, 56 - 32).a, 0);
  // Halfway along the second dash there is no marker. Column 4 is then outside the band and clear,
  // and column 12 shows the fill, so the marker texture must stay transparent between its squares.
  EXPECT_EQ(frame.at(4, 56 - 20).a, 0);
  EXPECT_TRUE(Test_support::pixel_is(frame, 12, 56 - 20, blue, 64));
  EXPECT_EQ(Test_support::gl_error(), 0u);
}

TEST_F(CIM_sequence_builder_GL, a_hatch_fill_draws_as_a_repeated_texture) {
  // Blue 1.5-point (2-pixel) horizontal lines every 6 points (8 pixels).
  auto graphics = buffer(HAL::Buffer_type::index_16);
  CIM_sequence_builder builder(Mode::all);
  const auto set = builder.build(
      {part_of("hatch",
               Cim_test::symbol_of({Cim_test::fill_layer(std::make_shared<cim::Hatch_pattern>(k_blue, 1.5, 6, 0))}))},
      graphics, -1, 1.0, 0, Cim_test::square(-24, -24, 24, 24), Sequence::Z_order(0, 1, 0), 1);
  // The hatch lines are not sequences of their own. One area sequence carries a texture that holds
  // one period and repeats it, which the row check below confirms.
  ASSERT_EQ(set->count(), 1);
  const auto fill = (*set)[0];
  EXPECT_EQ(fill->type(), Sequence_type::area);
  // A strokes-only rebuild can skip this fill because it is not scale dependent, unlike the dashes
  // and markers that follow a line.
  EXPECT_FALSE(fill->scale_dependent());
  EXPECT_EQ(
      fill->texture_mosaic(),
      pipeline_->textures_manager()->get_symbol_glyph("hatch_0_0", nullptr, Textures_manager::packed)->mosaic.lock());
  // Only the scale-dependent sequences are rebuilt: not the texture fill.
  CIM_sequence_builder refresh(Mode::scale_dependent);
  // The same symbol and geometry as above are built again, so the mode alone accounts for the
  // empty result.
  EXPECT_EQ(refresh
                .build({part_of("hatch", Cim_test::symbol_of({Cim_test::fill_layer(
                                             std::make_shared<cim::Hatch_pattern>(k_blue, 1.5, 6, 0))}))},
                       graphics, -1, 1.0, 0, Cim_test::square(-24, -24, 24, 24), Sequence::Z_order(0, 1, 0), 1)
                ->count(),
            0);

  // Takes the sequence of the first builder, since the refresh returned none.
  fill->add_to_buffer(graphics);
  device_->clear(4, 0, 0, 0, 0, 1, 0);
  pipeline_->prepare(device_);
  graphics->visit_sequences(device_, Sequence_draw_visitor::create(device_, view_),
                            Graphic_buffer::Allow_throttling::allow);
  const auto frame = frame_.read_back();
  // Down the middle column: blue rows and clear rows repeating every 8 rows.
  std::vector<int> line_starts;
  bool previous = false;
  // Rows 10 to 53 stay inside the square, which covers rows 8 to 56, so its border plays no part.
  // These 44 rows hold five full periods of 8.
  for (int row = 10; row < 54; ++row) {
    const bool on = Test_support::channel_difference(frame.at(32, row), Test_support::Rgba{0, 0, 255, 255}) <= 96;
    // Records a row at each change from clear to blue, so a line counts once however many rows it
    // covers, and the distance between entries is the period.
    if (on && !previous) line_starts.push_back(row);
    previous = on;
  }
  // Guards the loop below, which would pass without comparing anything if fewer than two lines
  // were found.
  ASSERT_GE(line_starts.size(), 4u);
  for (std::size_t i = 1; i < line_starts.size(); ++i) EXPECT_EQ(line_starts[i] - line_starts[i - 1], 8);
  // Nothing outside the polygon.
  EXPECT_EQ(frame.at(4, 32).a, 0);
  EXPECT_EQ(Test_support::gl_error(), 0u);
}

TEST(CIM_sequence_builder, breakdown_transformation) {
  struct Case {
    const char* what;
    double a, b, c, d, e, f;
    bool result;
    double scale, angle;
    Point_2D translation;
  };
  // Angles come out clockwise, so a counter-clockwise quarter turn is -90. The translation is the
  // one applied before the turn: (4, -3) turned counter-clockwise gives the (3, 4) of the matrix.
  // The scale is not divided out of it, as the second case shows with (5, 6) unchanged at scale 2.
  // Unequal scales are refused, with or without a turn.
  const Case cases[] = {
      {"quarter turn counter-clockwise, moved (3, 4)", 0, -1, 3, 1, 0, 4, true, 1, -90, {4, -3}},
      {"uniform scale 2", 2, 0, 5, 0, 2, 6, true, 2, 0, {5, 6}},
      {"scale (2, 3)", 2, 0, 0, 0, 3, 0, false, -1, -1, {-1, -1}},
      {"quarter turn with unequal scales", 0, -3, 0, 2, 0, 0, false, -1, -1, {-1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Geometry::Transformation_2D t;
    // The six numbers of a case are read row by row: xx, xy and xd for x, then yx, yy and yd for
    // y.
    t.xx = c.a;
    t.xy = c.b;
    t.xd = c.c;
    t.yx = c.d;
    t.yy = c.e;
    t.yd = c.f;
    // On failure the outputs must be left alone, so they start at -1, a value that none of the
    // successful cases expects.
    double scale = -1, angle = -1;
    Point_2D translation(-1, -1);
    EXPECT_EQ(breakdown_transformation(t, scale, angle, translation), c.result);
    EXPECT_NEAR(scale, c.scale, 1e-12);
    EXPECT_NEAR(angle, c.angle, 1e-12);
    EXPECT_NEAR(translation.x, c.translation.x, 1e-12);
    EXPECT_NEAR(translation.y, c.translation.y, 1e-12);
  }
}

TEST(CIM_sequence_builder, symbols_are_copied_by_their_own_class_when_the_kinds_fit) {
  // Returns a new symbol on every call, so line(3) can be called again later as an untouched
  // reference for comparison.
  const auto line = [](float width) {
    return Simple_line_symbol::create(Cim_rasterizer::Color_RGBA(1, 2, 3, 4), width, Simple_line_symbol_style::dash);
  };
  const auto fill = [] {
    auto made = Simple_fill_symbol::create();
    // The JSON includes an outline, so that the copy has a nested symbol to deal with and not just
    // a style and a colour.
    made->from_JSON(R"({"style": "kaldoSFSCross", "color": [5, 6, 7, 8], "outline": {"type": "kaldoSLS"}})");
    return made;
  };
  const auto marker = [](float size) {
    auto made = std::make_shared<Symbol_test::Square_marker>();
    made->set_width(size);
    return made;
  };
  using Plain = Symbol_test::Plain_symbol;
  struct Case {
    const char* what;
    std::shared_ptr<Symbol> source, target;
    bool copied;
  };
  // Being of one family is not enough: a marker is not copied to a picture marker, nor a fill to a
  // line. Two text symbols of the same kind are refused as well, and so is a null on either side,
  // which must return false and not crash.
  const Case cases[] = {
      {"simple line", line(3), Simple_line_symbol::create(), true},
      {"simple fill", fill(), Simple_fill_symbol::create(), true},
      {"marker", marker(20), marker(8), true},
      {"CIM symbol", std::make_shared<Plain>(Symbol_type::cim_symbol), std::make_shared<Plain>(Symbol_type::cim_symbol),
       true},
      {"marker to picture marker", marker(20), Symbol_test::Picture_symbol::create("a.png"), false},
      {"fill to line", fill(), Simple_line_symbol::create(), false},
      {"line to fill", line(3), Simple_fill_symbol::create(), false},
      {"text symbols are not copied", std::make_shared<Plain>(Symbol_type::text_symbol),
       std::make_shared<Plain>(Symbol_type::text_symbol), false},
      {"no source", nullptr, Simple_line_symbol::create(), false},
      {"no target", line(3), nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken before the call, because a copy has to leave the target's index as it was, whether it
    // succeeds or is refused.
    const std::int32_t index = c.target ? c.target->index() : 0;
    // A refused copy must not change the target halfway, and the colour saved here is what shows
    // it.
    const Cim_rasterizer::Color_RGBA before = c.target ? c.target->color() : Cim_rasterizer::Color_RGBA();
    EXPECT_EQ(copy_symbol(c.source.get(), c.target.get()), c.copied);
    // The case without a target ends here, since all the checks that follow read it.
    if (!c.target) continue;
    EXPECT_EQ(c.target->index(), index);
    // The source is read when a copy was expected and not otherwise, so the case with a null
    // source does not dereference it.
    EXPECT_EQ(c.target->color(), c.copied ? c.source->color() : before);
  }
  // Each class copies its own properties.
  const auto line_target = Simple_line_symbol::create();
  // The temporary from line(3) lives until the end of the full expression, which is long enough
  // for the raw pointer passed to the call.
  ASSERT_TRUE(copy_symbol(line(3).get(), line_target.get()));
  EXPECT_EQ(line_target->to_JSON(), line(3)->to_JSON());
  const auto fill_source = fill();
  const auto fill_target = Simple_fill_symbol::create();
  ASSERT_TRUE(copy_fill_symbol(fill_source.get(), fill_target.get()));
  EXPECT_EQ(fill_target->to_JSON(), fill_source->to_JSON());
  // Equal JSON but different pointers: the target has an outline object of its own, so a later
  // change to one fill's outline does not show in the other.
  EXPECT_NE(fill_target->outline(), fill_source->outline());
  const auto marker_target = marker(8);
  ASSERT_TRUE(copy_symbol(marker(20).get(), marker_target.get()));
  // The target started at 8, so 20 can have come from the source alone.
  EXPECT_EQ(marker_target->width(), 20);
  const auto simple_marker = Simple_marker_symbol::create();
  // The style, size and colour are all set explicitly, so the JSON comparison below covers more
  // than a freshly created symbol would.
  simple_marker->from_JSON(R"({"style": "kaldoSMSDiamond", "size": 14, "color": [9, 8, 7, 6]})");
  const auto simple_target = Simple_marker_symbol::create();
  ASSERT_TRUE(copy_symbol(simple_marker.get(), simple_target.get()));
  EXPECT_EQ(simple_target->to_JSON(), simple_marker->to_JSON());
  // Both are markers, but their classes differ, so the copy is refused.
  EXPECT_FALSE(copy_symbol(simple_marker.get(), Symbol_test::Picture_symbol::create("b.png").get()));
  const auto picture = Picture_marker_symbol::create();
  picture->from_JSON(R"({"url": "file:a.png", "contentType": "image/jpeg", "width": 12, "color": [1, 2, 3, 4]})");
  const auto picture_target = Picture_marker_symbol::create();
  ASSERT_TRUE(copy_symbol(picture.get(), picture_target.get()));
  EXPECT_EQ(picture_target->to_JSON(), picture->to_JSON());
  // The target has just taken a copy from another picture marker, so this refusal is down to the
  // source's class.
  EXPECT_FALSE(copy_symbol(simple_marker.get(), picture_target.get()));

  // The family copies take their own simple kind only.
  EXPECT_TRUE(copy_line_symbol(line(2).get(), line_target.get()));
  // line_target still held the width 3 of the earlier copy, so 2 shows that a second copy
  // overwrites the first.
  EXPECT_EQ(line_target->width_points(), 2);
  // The line and fill copies are called directly here, so their own null checks are exercised and
  // not those of copy_symbol.
  EXPECT_FALSE(copy_line_symbol(nullptr, line_target.get()));
  EXPECT_FALSE(copy_line_symbol(line(2).get(), nullptr));
  // The source is of another class than the fill made from JSON, and copy_fill_symbol still
  // accepts it. The colour is the property checked to have arrived in the target.
  const auto other_fill = std::make_shared<Symbol_test::Solid_fill>();
  EXPECT_TRUE(copy_fill_symbol(other_fill.get(), fill_target.get()));
  EXPECT_EQ(fill_target->color(), other_fill->color());
  EXPECT_FALSE(copy_fill_symbol(fill_source.get(), nullptr));
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
