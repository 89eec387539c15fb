// Labeling of both graphics layers with their map's label engine: registration
// and withdrawal as labeling, visibility and binding change, the label-class
// and data-source ids the engine hands out, the class ranges narrowed to the
// layer's, the change callback that lives as long as the registration; the
// label visibility rule, and the GPU layer's text visibility in frame
// preparation, read from its renderer when that is a control.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "geometry/model/point.h"
#include "labeling/classes/label_class.h"
#include "labeling/engine/label_engine.h"
#include "map_renderer/canvas/graphics_canvas_layer.h"
#include "map_renderer/core/map.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/graphics/label_text_symbol.h"
#include "map_renderer/renderers/label_visibility_control.h"
#include "map_renderer/renderers/simple_renderer.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();

std::shared_ptr<Labeling::Label_class> graphics_layer_labeling_label_class(const std::string& expression) {
  return Labeling::Label_class::create(std::make_shared<Label_text_symbol>(), expression);
}

std::shared_ptr<Graphic> marked_point(double x, double y) {
  return Graphic_2D::create(Simple_marker_symbol::create(), std::make_shared<Geometry::Point>(x, y));
}

// A graphics layer of either kind that tells whether change callbacks listen.
template <typename Layer_class, Layer::Type type>
class Observed : public Layer_class {
 public:
  Observed() : Layer(type), Layer_class(typename Layer_class::Private_key(), nullptr) {
    this->initialize(Geometry::Spatial_reference::create(3857), nullptr, nullptr);
  }
  bool has_listeners() const { return this->has_content_changed_callbacks_(); }
};

// One layer seen through the three faces the tests use.
struct Layer_under_test {
  std::shared_ptr<Layer> layer;
  Labelable* labelable;
  Graphics_container* container;
  std::function<bool()> has_listeners;
  // The layer's own scale setters (Layer's are not virtual).
  std::function<void(double minimum, double maximum)> set_scale_range;
};

template <typename Layer_class, Layer::Type type>
Layer_under_test make_observed() {
  auto layer = std::make_shared<Observed<Layer_class, type>>();
  Observed<Layer_class, type>* raw = layer.get();
  return {layer, raw, raw, [raw] { return raw->has_listeners(); },
          [raw](double minimum, double maximum) {
            raw->set_minimum_scale(minimum);
            raw->set_maximum_scale(maximum);
          }};
}

class Graphics_labeling : public ::testing::TestWithParam<std::pair<const char*, std::function<Layer_under_test()>>> {
 protected:
  // Registered: the flag, one data source, the class ids, and the callback.
  void expect_registered(std::size_t classes) {
    EXPECT_TRUE(labelable_.registered());
    EXPECT_EQ(labelable_.data_source_ids().size(), 1u);
    EXPECT_EQ(labelable_.label_class_ids().size(), classes);
    EXPECT_TRUE(subject_.has_listeners());
  }
  void expect_unregistered() {
    EXPECT_FALSE(labelable_.registered());
    EXPECT_TRUE(labelable_.data_source_ids().empty());
    EXPECT_TRUE(labelable_.label_class_ids().empty());
    EXPECT_FALSE(subject_.has_listeners());
  }
  void remove_from_map() {
    const auto layers = map_->layers();
    for (std::size_t i = 0; i < layers.size(); ++i)
      if (layers[i] == subject_.layer) map_->remove_layer(static_cast<int>(i));
  }

  std::shared_ptr<Map> map_ = Graphics_test::make_map(64, 48);
  Layer_under_test subject_ = GetParam().second();
  Labelable& labelable_ = *subject_.labelable;
};

TEST_P(Graphics_labeling, registration_follows_labeling_binding_and_visibility) {
  labelable_.add_label_class(graphics_layer_labeling_label_class("[NAME]"));
  labelable_.enable_labeling(true);
  EXPECT_TRUE(labelable_.labeling_enabled());
  expect_unregistered();  // not bound: no engine

  map_->add_layer(subject_.layer);
  expect_registered(1);
  const std::vector<int> first_sources = labelable_.data_source_ids();

  subject_.layer->set_visible(false);
  expect_unregistered();
  subject_.layer->set_visible(true);
  expect_registered(1);
  // The engine never hands out an id twice.
  EXPECT_NE(labelable_.data_source_ids(), first_sources);

  labelable_.enable_labeling(false);
  EXPECT_FALSE(labelable_.labeling_enabled());
  expect_unregistered();
  labelable_.enable_labeling(true);
  expect_registered(1);

  // Unbinding withdraws and keeps labeling on for the next binding.
  remove_from_map();
  expect_unregistered();
  EXPECT_TRUE(labelable_.labeling_enabled());
  map_->add_layer(subject_.layer);
  expect_registered(1);
}

TEST_P(Graphics_labeling, an_invisible_layer_registers_only_once_shown) {
  subject_.layer->set_visible(false);
  map_->add_layer(subject_.layer);
  labelable_.enable_labeling(true);
  expect_unregistered();
  // No classes: still one data source and its callback.
  subject_.layer->set_visible(true);
  expect_registered(0);
}

TEST_P(Graphics_labeling, classes_reach_the_engine_at_the_next_registration) {
  map_->add_layer(subject_.layer);
  labelable_.add_label_class(graphics_layer_labeling_label_class("[NAME]"));
  labelable_.enable_labeling(true);
  expect_registered(1);
  labelable_.add_label_class(graphics_layer_labeling_label_class("[KIND] CONCAT [NAME]"));
  labelable_.add_label_class(graphics_layer_labeling_label_class("[NAME]"));  // duplicates are kept
  EXPECT_EQ(labelable_.label_class_ids().size(), 1u);
  EXPECT_EQ(labelable_.labeling_attributes(), (std::set<std::string>{"KIND", "NAME"}));
  subject_.layer->set_visible(false);
  subject_.layer->set_visible(true);
  expect_registered(3);
  labelable_.clear_label_classes();
  EXPECT_TRUE(labelable_.labeling_attributes().empty());
  EXPECT_EQ(labelable_.label_class_ids().size(), 3u);
  subject_.layer->set_visible(false);
  subject_.layer->set_visible(true);
  expect_registered(0);
}

// The class's own range narrowed to the layer's effective one when it
// registers (largest: the zoomed-in bound).
TEST_P(Graphics_labeling, registration_narrows_the_class_ranges_to_the_layer) {
  const auto narrowed = graphics_layer_labeling_label_class("[NAME]");
  const auto own = graphics_layer_labeling_label_class("[NAME]");
  own->set_scale_range(2000, 20000);
  labelable_.add_label_class(narrowed);
  labelable_.add_label_class(own);
  subject_.set_scale_range(50000, 1000);
  map_->add_layer(subject_.layer);
  labelable_.enable_labeling(true);
  expect_registered(2);
  EXPECT_DOUBLE_EQ(narrowed->get_largest_scale(), 1000);
  EXPECT_DOUBLE_EQ(narrowed->get_smallest_scale(), 50000);
  EXPECT_DOUBLE_EQ(own->get_largest_scale(), 2000);
  EXPECT_DOUBLE_EQ(own->get_smallest_scale(), 20000);
  // A new range while registered reaches the classes through the engine.
  const std::vector<int> ids = labelable_.label_class_ids();
  subject_.set_scale_range(40000, 1500);
  map_->label_engine()->update_labels();
  EXPECT_DOUBLE_EQ(narrowed->get_largest_scale(), 1500);
  EXPECT_DOUBLE_EQ(narrowed->get_smallest_scale(), 40000);
  EXPECT_EQ(labelable_.label_class_ids(), ids);
}

TEST(Graphics_labeling_owner, a_layer_without_an_owner_cannot_enable_labeling) {
  Observed<Graphics_layer, Layer::Type::graphics> gpu;
  Observed<Graphics_canvas_layer, Layer::Type::canvas> canvas;
  EXPECT_THROW(gpu.enable_labeling(true), std::bad_weak_ptr);
  EXPECT_THROW(canvas.enable_labeling(true), std::bad_weak_ptr);
}

INSTANTIATE_TEST_SUITE_P(Both_layers, Graphics_labeling,
                         ::testing::Values(std::make_pair("gpu", std::function<Layer_under_test()>(
                                                                     make_observed<Graphics_layer, Layer::Type::graphics>)),
                                           std::make_pair("canvas", std::function<Layer_under_test()>(
                                                                        make_observed<Graphics_canvas_layer, Layer::Type::canvas>))),
                         [](const auto& info) { return std::string(info.param.first); });

// A control of its own, with the GPU layer's starting values.
class Control : public Label_visibility_control {
 public:
  Control(bool visible, double min_scale, double max_scale) : Label_visibility_control(visible, min_scale, max_scale) {}
};

TEST(Label_visibility_control, labels_show_within_the_scale_limits) {
  struct Row {
    bool visible;
    double min_scale, max_scale, scale;
    bool shown;
  };
  const Row rows[] = {
      {true, 1e7, 0, 1, true},          {true, 1e7, 0, 1e7, true},        {true, 1e7, 0, 1e7 + 1, false},
      {false, 1e7, 0, 1000, false},     {true, 0, 0, 1e12, true},         {true, -5, -5, 3, true},
      {true, 50000, 1000, 1000, true},  {true, 50000, 1000, 999, false},  {true, 50000, 1000, 50001, false},
      {true, k_nan, 0, 1000, false},    {true, 0, k_nan, 1000, false},    {true, 1e7, 0, k_nan, false},
      {true, 0, 0, k_nan, true},
  };
  for (const Row& row : rows) {
    const Control control(row.visible, row.min_scale, row.max_scale);
    EXPECT_EQ(control.labels_visible_at_scale(row.scale), row.shown)
        << row.visible << " " << row.min_scale << " " << row.max_scale << " at " << row.scale;
  }
}

// A renderer that decides label visibility for the layers it renders.
class Control_renderer : public Simple_renderer, public Label_visibility_control {
 public:
  Control_renderer() : Simple_renderer(*Simple_renderer::create()), Label_visibility_control(true, 0, 0) {}
  std::shared_ptr<Renderer> clone() const override { return std::make_shared<Control_renderer>(*this); }
};

class Graphics_layer_label_visibility : public ::testing::Test {
 protected:
  Graphics_layer_label_visibility() {
    layer_->initialize(Geometry::Spatial_reference::create(3857), nullptr, nullptr);
    for (int i = 0; i < 3; ++i) ids_.push_back(layer_->add_graphic(marked_point(10 + 10 * i, 20)));
  }
  // Pulses the map once, lets the builds finish and reads the text flag of
  // every graphic. (A build takes the layer's text state when it runs, the
  // frame sets it on every graphic: either order gives the same flags.)
  std::vector<bool> text_after_a_frame() {
    map_->on_pulse_();
    for (int i = 0; i < 1000000 && layer_->processing_(); ++i) std::this_thread::yield();
    EXPECT_FALSE(layer_->processing_());
    std::vector<bool> shown;
    for (const int id : ids_) shown.push_back(layer_->graphic(id)->text_visible());
    return shown;
  }
  double frame_scale() const { return map_->display_properties()->scale(); }

  std::shared_ptr<Map> map_ = Graphics_test::make_map(64, 48);
  std::shared_ptr<Graphics_layer> layer_ = Graphics_layer::create(nullptr);
  std::vector<int> ids_;
};

TEST_F(Graphics_layer_label_visibility, starts_visible_up_to_ten_million) {
  EXPECT_TRUE(layer_->labels_visible());
  EXPECT_DOUBLE_EQ(layer_->min_label_scale(), 1e7);
  EXPECT_DOUBLE_EQ(layer_->max_label_scale(), 0);
}

TEST_F(Graphics_layer_label_visibility, frames_hide_and_show_the_text_by_scale) {
  const std::vector<bool> all(3, true), none(3, false);
  // Unbound: frames do nothing with the text.
  layer_->set_labels_visible(false);
  EXPECT_EQ(text_after_a_frame(), all);
  map_->add_layer(layer_);
  EXPECT_EQ(text_after_a_frame(), none);
  layer_->set_labels_visible(true);
  EXPECT_EQ(text_after_a_frame(), all);
  ASSERT_GT(frame_scale(), 100);
  layer_->set_min_label_scale(frame_scale() / 2);
  EXPECT_EQ(text_after_a_frame(), none);
  // New graphics are built with the current state.
  ids_.push_back(layer_->add_graphic(marked_point(50, 20)));
  EXPECT_EQ(text_after_a_frame(), std::vector<bool>(4, false));
  layer_->set_min_label_scale(0);
  layer_->set_max_label_scale(frame_scale() / 2);
  EXPECT_EQ(text_after_a_frame(), std::vector<bool>(4, true));
  // A hidden layer keeps its text as it was.
  layer_->set_visible(false);
  layer_->set_labels_visible(false);
  EXPECT_EQ(text_after_a_frame(), std::vector<bool>(4, true));
}

TEST_F(Graphics_layer_label_visibility, a_renderer_that_is_a_control_decides) {
  const auto renderer = std::make_shared<Control_renderer>();
  layer_->set_renderer(renderer);
  map_->add_layer(layer_);
  // The layer's own settings no longer count.
  layer_->set_labels_visible(false);
  EXPECT_FALSE(renderer->labels_visible());
  EXPECT_FALSE(layer_->labels_visible());
  EXPECT_EQ(text_after_a_frame(), std::vector<bool>(3, false));
  layer_->set_labels_visible(true);
  layer_->set_min_label_scale(123);
  layer_->set_max_label_scale(45);
  EXPECT_DOUBLE_EQ(renderer->min_label_scale(), 123);
  EXPECT_DOUBLE_EQ(renderer->max_label_scale(), 45);
  EXPECT_DOUBLE_EQ(layer_->min_label_scale(), 123);
  EXPECT_EQ(text_after_a_frame(), std::vector<bool>(3, false));  // 123 is below the frame's scale
  renderer->set_min_label_scale(0);
  EXPECT_EQ(text_after_a_frame(), std::vector<bool>(3, true));
  // Another renderer gives the decision back to the layer's own values.
  layer_->set_renderer(Simple_renderer::create());
  EXPECT_DOUBLE_EQ(layer_->min_label_scale(), 1e7);
  EXPECT_TRUE(layer_->labels_visible());
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
