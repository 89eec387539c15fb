// Legend swatches: the geometry made for each type (size, outline margins and
// the pixels per point), the refused types, and swatches of a marker, a line
// and a fill drawn for real, read back with their colours where they belong.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/exception.h"
#include "geometry/model/multi_path.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/symbols/composite_symbol.h"
#include "map_renderer/symbols/simple_fill_symbol.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
#include "platform/raster/sk_bitmap.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;
using Type = Geometry::Geometry::Geometry_type;

const Cim_rasterizer::Color_RGBA k_white(255, 255, 255, 255);

// Keeps the display settings of a test and puts the process's back.
class Swatch_settings : public ::testing::Test {
 protected:
  // A dpi argument of 0 falls back on these two values: 120 / 160 = 0.75 pixels per point. A given
  // dpi takes the place of the 120, so 160 means one pixel per point.
  void SetUp() override {
    set_pixels_per_inch(120);
    set_points_conversion_factor(160);
  }
  // The settings belong to the whole process, so without this step later tests would run with
  // altered values. It also runs after a failed assertion.
  void TearDown() override {
    set_pixels_per_inch(ppi_);
    set_points_conversion_factor(factor_);
    set_export_image_color_byte_order(order_);
  }

 private:
  // These initialisers run when the fixture is constructed, before SetUp() changes anything, so
  // they hold the earlier values.
  float ppi_ = pixels_per_inch(), factor_ = points_conversion_factor();
  Image_color_byte_order order_ = export_image_color_byte_order();
};

// Reaches 1 point beyond its geometry and keeps the geometry the type form
// hands to the geometry form.
class Probe_symbol : public Symbol_2D {
 public:
  Probe_symbol() : Symbol_2D(Symbol_type::simple_fill_symbol, Cim_rasterizer::Color_RGBA()) {}
  std::shared_ptr<Symbol> clone() const override { return std::make_shared<Probe_symbol>(*this); }
  bool register_symbol(const std::shared_ptr<Graphic_buffer>&) override { return true; }
  bool unregister_symbol(const std::shared_ptr<Graphic_buffer>&) override { return true; }
  std::shared_ptr<Multi_sequence> create_sequences(const std::shared_ptr<Graphic_buffer>&, double, double, float,
                                                   const Point_2D&, const std::shared_ptr<Graphic>&) const override {
    // A null set means that nothing is drawn, which leaves the bare background in the bitmap.
    return nullptr;
  }
  void refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>&, std::shared_ptr<Multi_sequence>,
                                         double, double, float, const Point_2D&,
                                         const std::shared_ptr<Graphic>&) const override {}
  // This reach of 1 point on each side is what the swatch geometry has to be inset by.
  Geometry::Envelope_2D get_inflate_envelope() override { return Geometry::Envelope_2D(-1, -1, 1, 1); }
  void build_internal_symbol() override {}
  using Symbol_2D::get_legend_swatch;
  // The type form makes a geometry and passes it to this virtual form, so overriding it catches
  // the geometry on its way. The using line above keeps the type form visible, as this override
  // would otherwise hide it.
  std::shared_ptr<SkBitmap> get_legend_swatch(const std::shared_ptr<Geometry::Geometry>& geometry, int width,
                                              int height, const Cim_rasterizer::Color_RGBA& background,
                                              float dpi) override {
    drawn = geometry;
    return Symbol_2D::get_legend_swatch(geometry, width, height, background, dpi);
  }
  std::shared_ptr<Geometry::Geometry> drawn;
};

// The type comes in as an int so that values outside the enumerators can be tried.
std::string message_of_refusal(Probe_symbol& probe, int type) {
  return Test_support::message_of<std::shared_ptr<Common::Exception>>(
      [&] { probe.get_legend_swatch(Type(type), 40, 20, k_white, 160); });
}

// The cast to a reference throws if the geometry is not a path, so the point swatch is checked
// apart from the table.
std::vector<Point_2D> points_of(const Geometry::Geometry& geometry) {
  std::vector<Point_2D> out;
  const auto& path = dynamic_cast<const Geometry::Multi_path&>(geometry);
  for (int i = 0; i < path.get_point_count(); ++i) out.push_back(path.get_xy(i));
  return out;
}

TEST_F(Swatch_settings, each_type_gets_its_geometry_inset_by_the_symbols_reach) {
  struct Case {
    int type;
    float dpi;  // 160: one pixel per point; 0: 120 ppi, 0.75; 96: 0.6
    std::vector<Point_2D> points;
  };
  // The geometry is centred on the origin and inset by the reach in pixels plus one more pixel.
  // For 40 by 20 at one pixel per point, that is 20 - (1 + 1) = 18 and 10 - 2 = 8. At 0.75 the
  // inset is 1.75, giving 18.25 and 8.25; at 0.6 it is 1.6, giving 18.4 and 8.4.
  const Case cases[] = {
      {Type::polygon, 160, {{-18, -8}, {-18, 8}, {18, 8}, {18, -8}}},
      {Type::envelope, 160, {{-18, -8}, {-18, 8}, {18, 8}, {18, -8}}},
      {Type::polygon, 0, {{-18.25, -8.25}, {-18.25, 8.25}, {18.25, 8.25}, {18.25, -8.25}}},
      {Type::polygon, 96, {{-18.4, -8.4}, {-18.4, 8.4}, {18.4, 8.4}, {18.4, -8.4}}},
      {Type::polyline, 160, {{-18, -8}, {18, 8}}},
      {Type::line, 160, {{-18, -8}, {18, 8}}},
      {0x1403, 160, {{-18, -8}, {18, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.type << std::dec << " at " << c.dpi);
    Probe_symbol probe;
    const auto bitmap = probe.get_legend_swatch(Type(c.type), 40, 20, k_white, c.dpi);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width(), 40);
    EXPECT_EQ(bitmap->height(), 20);
    ASSERT_TRUE(probe.drawn);
    const auto points = points_of(*probe.drawn);
    ASSERT_EQ(points.size(), c.points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(points[i].x, c.points[i].x, 1e-5) << i;
      EXPECT_NEAR(points[i].y, c.points[i].y, 1e-5) << i;
    }
    // The probe draws nothing: only the background.
    EXPECT_EQ(bitmap->getColor(20, 10), SK_ColorWHITE);
  }
  Probe_symbol probe;
  probe.get_legend_swatch(Type::point, 40, 20, k_white, 160);
  ASSERT_TRUE(probe.drawn);
  EXPECT_EQ(probe.drawn->get_geometry_type(), Type::point);
}

TEST_F(Swatch_settings, an_unknown_type_is_refused_before_any_bitmap_is_made) {
  Probe_symbol probe;
  for (int type : {0, 0x1405, 0x6C09}) {
    EXPECT_EQ(message_of_refusal(probe, type), "Invalid geometry type.");
  }
  // Still null, so the refusal came before the geometry form was ever called.
  EXPECT_FALSE(probe.drawn);
}

TEST_F(Swatch_settings, swatches_show_a_marker_a_line_and_a_fill_in_their_colours) {
  // At one pixel per point, size 16 reaches about 8 pixels from the centre at (20, 20), so the
  // probe at (2, 2) sees background.
  const auto marker =
      Simple_marker_symbol::create(Simple_marker_symbol_style::circle, 16, Cim_rasterizer::Color_RGBA(255, 0, 0, 255));
  const auto line = Simple_line_symbol::create(Cim_rasterizer::Color_RGBA(0, 0, 255, 255), 4,
                                               Simple_line_symbol_style::solid);
  // The outline of width 2 reaches 1 pixel, so the inset is 2 and the outline covers about 1 to 3
  // from each side. That puts (2, 20) in the blue, (5, 5) in the green and (0, 0) outside.
  const auto fill = Simple_fill_symbol::create();
  fill->set_color(Cim_rasterizer::Color_RGBA(0, 255, 0, 255));
  fill->set_outline(Simple_line_symbol::create(Cim_rasterizer::Color_RGBA(0, 0, 255, 255), 2,
                                               Simple_line_symbol_style::solid));
  struct Probe {
    int x, y;
    SkColor colour;
  };
  struct Case {
    const char* name;
    std::shared_ptr<Symbol_2D> symbol;
    int type;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"marker", marker, Type::point, {{20, 20, SK_ColorRED}, {19, 19, SK_ColorRED}, {2, 2, SK_ColorWHITE}}},
      // Lower left to upper right.
      {"line", line, Type::polyline,
       {{20, 20, SK_ColorBLUE}, {8, 31, SK_ColorBLUE}, {31, 8, SK_ColorBLUE}, {4, 4, SK_ColorWHITE},
        {35, 35, SK_ColorWHITE}}},
      {"fill", fill, Type::polygon,
       {{20, 20, SK_ColorGREEN}, {5, 5, SK_ColorGREEN}, {2, 20, SK_ColorBLUE}, {0, 0, SK_ColorWHITE}}},
  };
  // The line probes (8, 31) and (31, 8) have centres whose x and y add up to 40, exactly on the
  // rising diagonal. The probes (4, 4) and (35, 35) lie on the falling one, and would turn blue if
  // y were flipped.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bitmap = c.symbol->get_legend_swatch(Type(c.type), 40, 40, k_white, 160);
    ASSERT_TRUE(bitmap);
    for (const Probe& p : c.probes) {
      EXPECT_EQ(bitmap->getColor(p.x, p.y), p.colour) << p.x << ", " << p.y;
    }
  }

  // With the export byte order set, red leaves in the blue byte's place.
  set_export_image_color_byte_order(Image_color_byte_order::bgra);
  // The byte order changes how the finished pixels are stored, not the symbol: the same red marker
  // now reads as blue. TearDown() puts the order back.
  const auto swapped = marker->get_legend_swatch(Type::point, 40, 40, k_white, 160);
  EXPECT_EQ(swapped->getColor(20, 20), SK_ColorBLUE);
}

TEST_F(Swatch_settings, a_symbol_that_draws_nothing_leaves_the_background) {
  const auto empty = Composite_symbol::create();
  // A composite without children gives an empty set of sequences, and the swatch must still come
  // back filled with the background.
  const auto bitmap = empty->get_legend_swatch(Type::polygon, 16, 8, Cim_rasterizer::Color_RGBA(10, 20, 30, 255), 0);
  // The first pixel, the middle and the last pixel of the 16 by 8 bitmap.
  for (const auto& xy : {Point_2D(0, 0), Point_2D(8, 4), Point_2D(15, 7)}) {
    EXPECT_EQ(bitmap->getColor(int(xy.x), int(xy.y)), SkColorSetARGB(255, 10, 20, 30));
  }
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
