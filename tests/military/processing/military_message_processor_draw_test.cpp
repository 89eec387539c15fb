// A military message processor bound to a Web Mercator map drawn on
// headless GL: inserted messages appear in their type's layers at their
// places in the coloured parts of the test dictionary, a new symbol
// identifier redraws a graphic, new control points move it and a remove
// clears it; a label rule of the dictionary is drawn as the graphic's text
// while the layer shows labels. Another dictionary of the same standard is
// open meanwhile, so the type's renderer must draw with the processor's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "map_renderer/layers/group_layer_2d.h"
#include "military/processing/military_message_processor.h"
#include "military/symbols/military_dictionary_adapter.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "tests/military/data_gen/dictionary_writer.h"
#include "tests/military/processing/message_processor_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Military_test::message;

class Military_message_processor_GL : public Graphics_test::Layer_GL {
 protected:
  Military_message_processor_GL() {
    map_->add_layer(group_);
    // Opened first, so the registry answers it for the standard's name.
    static const auto other = [] {
      const std::string path =
          Military_test::write_temporary_dictionary("mil2525c.dat", Military_test::standard_dictionary());
      return Military_dictionary_adapter::create(path.substr(0, path.rfind('/')), "mil2525c");
    }();
    EXPECT_NE(other, nullptr);
    processor_ = Message_processor::create(Message_processor::Processor_type::mil2525c, nullptr, nullptr, group_,
                                           Military_test::standard_symbol_set(), 1.0);
  }

  // Processes the message, then draws once every layer is settled (the
  // processor's new layers included).
  Test_support::Rgba_image process_and_draw(const Property_set& m, bool applied = true) {
    EXPECT_EQ(processor_->process_message(m), applied);
    for (const auto& child : group_->get_layers()) {
      auto* layer = dynamic_cast<Graphics_layer*>(child.get());
      if (layer == nullptr) continue;
      unthrottle(*layer);
      if (std::find(layers_.begin(), layers_.end(), layer) == layers_.end()) layers_.push_back(layer);
    }
    return settle_and_draw();
  }
  static Property_set at(const std::string& id, const std::string& sic, const std::string& points) {
    return message({{"_ID", id}, {"_Action", "update"}, {"_Type", "spotrep"}, {"SIC", sic}, {"_Control_Points", points}});
  }
  // Frame pixel (x, y) shows map (x, 48 - y).
  static bool shows(const Test_support::Rgba_image& frame, int x, const std::string& json_id, int y = 24) {
    const auto c = Military_test::part_colour(json_id);
    return Test_support::pixel_is(frame, x, y, Test_support::Rgba{c.red, c.green, c.blue, 255}, 8);
  }
  static bool white(const Test_support::Rgba_image& frame, int x, int y = 24) {
    return Test_support::pixel_is(frame, x, y, Graphics_test::k_white, 8);
  }

  std::shared_ptr<Group_layer_2D> group_ = Group_layer_2D::create(nullptr);
  std::shared_ptr<Message_processor> processor_;
};

TEST_F(Military_message_processor_GL, messages_inserted_updated_and_removed) {
  ASSERT_NE(processor_, nullptr);
  // The base squares are 20 points (about 27 pixels): a at x 14, b at x 50.
  process_and_draw(at("a", "SFGPUCI--------", "14,24"));
  auto frame = process_and_draw(at("b", "SHGPUCI--------", "50,24"));
  EXPECT_TRUE(shows(frame, 14, "SFGPUCI---"));
  EXPECT_TRUE(shows(frame, 50, "SHGPUCI---"));
  EXPECT_TRUE(white(frame, 32));
  ASSERT_NE(group_->get_layer_by_name("Spot Reports"), nullptr);

  // Another symbol of the same kind: b is drawn again with its parts.
  frame = process_and_draw(message({{"_ID", "b"}, {"_Action", "update"}, {"SIC", "SFGPUCA--------"}}));
  EXPECT_TRUE(shows(frame, 50, "SFGPUCA---"));
  EXPECT_TRUE(shows(frame, 14, "SFGPUCI---"));

  frame = process_and_draw(message({{"_ID", "b"}, {"_Action", "remove"}, {"_Type", "spotrep"}}));
  EXPECT_TRUE(white(frame, 50));
  EXPECT_TRUE(shows(frame, 14, "SFGPUCI---"));

  // New control points alone move a.
  frame = process_and_draw(message({{"_ID", "a"}, {"_Action", "update"}, {"_Control_Points", "50,24"}}));
  EXPECT_TRUE(shows(frame, 50, "SFGPUCI---"));
  EXPECT_TRUE(white(frame, 14));
  EXPECT_TRUE(white(frame, 2, 44));

  // A line goes into the type's line layer.
  frame = process_and_draw(at("l", "GFGPGLF--------", "0,4;64,4"));
  const auto lines = std::dynamic_pointer_cast<Graphics_layer>(group_->get_layer_by_name("Spot Reports_Lines"));
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->graphics_count(), 1u);
  // The test dictionary's line symbol is its square marker, at the start.
  EXPECT_TRUE(shows(frame, 2, "GFGPGLF---", 44));
  EXPECT_TRUE(shows(frame, 50, "SFGPUCI---"));
}

// The label rule of the identifier is drawn as its text, and only while the
// layer shows labels: frames with a text, an empty text and hidden labels.
TEST_F(Military_message_processor_GL, labels_of_the_dictionary) {
  auto content = Military_test::coloured_dictionary();
  content.labels = {{"40", R"({"type":"CIMTextSymbol","height":10})", "[uniqueDesignation]", R"({"type":"point"})"}};
  for (auto& row : content.symbols)
    if (row.id == "SFGPUCI---") row.label_rules = "40";
  const std::string folder = Military_test::write_symbol_set(
      {{"spotrep.json", Military_test::message_type_json("spotrep", "Spot Reports")}}, content);
  processor_ = Message_processor::create(Message_processor::Processor_type::mil2525c, nullptr, nullptr, group_,
                                         folder, 1.0);
  const auto labelled = [](const std::string& text) {
    auto m = at("a", "SFGPUCI--------", "32,24");
    m.set_property("uniqueDesignation", Variant(text));
    return m;
  };
  const auto without = process_and_draw(labelled(""));
  const auto with = process_and_draw(labelled("WWW"));
  const auto differing = [](const Test_support::Rgba_image& a, const Test_support::Rgba_image& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) count += a.at(x, y) != b.at(x, y);
    return count;
  };
  EXPECT_GT(differing(without, with), 20);
  EXPECT_TRUE(shows(without, 32, "SFGPUCI---"));

  const auto layer = std::dynamic_pointer_cast<Graphics_layer>(group_->get_layer_by_name("Spot Reports"));
  ASSERT_NE(layer, nullptr);
  layer->set_labels_visible(false);
  EXPECT_EQ(differing(without, process_and_draw(message({{"_ID", "a"}, {"_Action", "None"}}), false)), 0);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
