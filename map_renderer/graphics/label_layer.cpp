#include "map_renderer/graphics/label_layer.h"

#include "labeling/engine/label_engine.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

std::shared_ptr<Label_layer> Label_layer::create(const std::shared_ptr<Spatial_reference_status_callback>& callback) {
  return std::make_shared<Label_layer>(Private_key(), callback);
}

Label_layer::Label_layer(Private_key key, const std::shared_ptr<Spatial_reference_status_callback>& callback)
    : Layer(Type::graphics), Graphics_layer(key, callback), label_engine_(Labeling::Label_engine::create(*this)) {}

Label_layer::~Label_layer() = default;

// The text graphics of placed labels come with the labels on the map; until
// then a placed label only gets its id.
int Label_layer::add_graphic_label(const std::string&, const Labeling::Label_class&, const Labeling::Render_position&) {
  return next_graphic_label_id_.fetch_add(1);
}
void Label_layer::set_graphic_label_position(int, const Geometry::Point_2D&) {}
void Label_layer::set_graphic_label_text(int, const std::string&) {}
void Label_layer::set_graphic_label_offset(int, const Geometry::Point_2D&) {}
void Label_layer::set_graphic_label_angle(int, double) {}
void Label_layer::set_graphic_label_visibility(int, bool) {}
void Label_layer::remove_graphic_label(int) {}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
