// The dictionary renderer on a graphics layer of a Web Mercator map drawn on
// headless GL: a graphic's identifier becomes the coloured squares of the
// test dictionary's parts at the graphic's place, a new identifier redraws
// it, and labels hidden by the renderer's visibility are not the layer's.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "geometry/model/point.h"
#include "military/symbols/dictionary_renderer.h"
#include "military/symbols/military_dictionary_adapter.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "tests/military/data_gen/dictionary_writer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

class Dictionary_renderer_GL : public Graphics_test::Layer_GL {
 protected:
  static std::shared_ptr<Dictionary_adapter> adapter_() {
    static const std::string folder = [] {
      const std::string path =
          Military_test::write_temporary_dictionary("mil2525c.dat", Military_test::coloured_dictionary());
      return path.substr(0, path.rfind('/'));
    }();
    return Military_dictionary_adapter::create(folder, "mil2525c");
  }
  static Test_support::Rgba colour_(const std::string& json_id) {
    const auto c = Military_test::part_colour(json_id);
    return Test_support::Rgba{c.red, c.green, c.blue, 255};
  }
};

TEST_F(Dictionary_renderer_GL, graphics_drawn_with_their_parts) {
  auto renderer = Dictionary_renderer::create();
  renderer->set_dictionary(adapter_());
  renderer->set_value_attribute_field_name("sidc");
  auto layer = Graphics_test::make_layer();
  layer->set_renderer(renderer);
  show(layer);

  // Map (x, y) is frame pixel (x, 48 - y); the base square is 20 points,
  // about 27 pixels at 96 pixels per inch, the modifier 6 points (8 pixels).
  auto graphic = Graphic_2D::create(nullptr, std::make_shared<Geometry::Point>(20.0, 24.0));
  graphic->set_attribute("sidc", Variant(std::string("SFGPUCI--------")));
  const int id = layer->add_graphic(graphic);
  auto frame = settle_and_draw();
  EXPECT_TRUE(Test_support::pixel_is(frame, 20, 24, colour_("SFGPUCI---"), 8));
  EXPECT_TRUE(Test_support::pixel_is(frame, 30, 24, colour_("SFGPUCI---"), 8));
  EXPECT_TRUE(Test_support::pixel_is(frame, 40, 24, Graphics_test::k_white, 8));

  // A new identifier draws its own parts (the echelon over the centre) once
  // the symbol installed on the graphic is dropped for the renderer to decide.
  layer->set_attribute(id, "sidc", Variant(std::string("SFGPUCI----D---")), Graphics_container::symbology_may_change);
  layer->set_symbol(id, nullptr);
  frame = settle_and_draw();
  EXPECT_TRUE(Test_support::pixel_is(frame, 20, 24, colour_("SD-"), 8));
  EXPECT_TRUE(Test_support::pixel_is(frame, 30, 24, colour_("SFGPUCI---"), 8));

  layer->remove_graphic(id);
  frame = settle_and_draw();
  EXPECT_TRUE(Test_support::pixel_is(frame, 20, 24, Graphics_test::k_white, 8));

  // The layer's label visibility is the renderer's.
  layer->set_labels_visible(false);
  EXPECT_FALSE(renderer->labels_visible());
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
