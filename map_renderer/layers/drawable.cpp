/*
 * Supplies the defaults of the drawable interface and the scoped binding lock. Binding takes one
 * lock and unbinding returns it, so the calls must be paired.
 */
#include "map_renderer/layers/drawable.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

Drawable::Render_properties::~Render_properties() = default;

// The locker keeps its own shared pointer, so the drawable is still alive when the destructor
// unlocks it.
Drawable::Layer_to_map_binding_locker::Layer_to_map_binding_locker(const std::shared_ptr<Drawable>& drawable)
    : drawable_(drawable) {
  if (drawable_) drawable_->lock_drawable_to_map_binding_();
}

Drawable::Layer_to_map_binding_locker::~Layer_to_map_binding_locker() {
  if (drawable_) drawable_->unlock_drawable_to_map_binding_();
}

bool Drawable::render_properties_required() const { return false; }

void Drawable::bind_drawable_to_map_(Layer_host*) { lock_drawable_to_map_binding_(); }

void Drawable::unbind_drawable_from_map_() { unlock_drawable_to_map_binding_(); }

bool Drawable::processing_() { return false; }

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
