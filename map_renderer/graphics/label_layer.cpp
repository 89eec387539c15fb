#include "map_renderer/graphics/label_layer.h"

#include "labeling/engine/label_engine.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

std::shared_ptr<Label_layer> Label_layer::create(const std::shared_ptr<Spatial_reference_status_callback>& callback) {
  return std::make_shared<Label_layer>(Private_key(), callback);
}

Label_layer::Label_layer(Private_key key, const std::shared_ptr<Spatial_reference_status_callback>& callback)
    : Layer(Type::graphics), Graphics_layer(key, callback), label_engine_(std::make_shared<Labeling::Label_engine>()) {}

Label_layer::~Label_layer() = default;

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
