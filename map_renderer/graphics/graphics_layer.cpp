/*
 * Connects a layer's stored graphics to the map that shows them: the graphic buffer, the symbols
 * registered in it and the label engine. Binding makes the buffer and schedules the graphics;
 * unbinding clears that state while the buffer still exists and lets go of the buffer last.
 * Setters that alter the drawing hold the binding and then mutex_, store the new value and
 * schedule rebuilds, which later turn into sequences in the buffer. An arriving picture or font
 * takes the same route, but only for graphics whose placeholders wait for it. Label visibility
 * calls go to the renderer when it can control labels, else to the layer's own values.
 */
#include "map_renderer/graphics/graphics_layer.h"

#include <vector>

#include "common/mutex.h"
#include "labeling/engine/label_engine.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/layers/layer_host.h"
#include "map_renderer/pipeline/shaders_manager.h"
#include "map_renderer/pipeline/texture_font.h"
#include "map_renderer/pipeline/texture_mosaic.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/renderers/renderer.h"
#include "map_renderer/symbols/symbol.h"
#include "map_renderer/symbols/symbol_image.h"
#include "map_renderer/symbols/texture_font_symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

// --- Creation and initialisation ---------------------------------------------

std::shared_ptr<Graphics_layer> Graphics_layer::create(
    const std::shared_ptr<Spatial_reference_status_callback>& callback) {
  return create(callback, Graphic_buffer_update_mode(1));
}

// std::make_shared needs a public constructor, so the protected Private_key keeps outside code
// from calling it. The key's explicit constructor also stops a caller from passing {} in its
// place.
std::shared_ptr<Graphics_layer> Graphics_layer::create(
    const std::shared_ptr<Spatial_reference_status_callback>& callback, Graphic_buffer_update_mode mode) {
  return std::make_shared<Graphics_layer>(Private_key(), callback, mode);
}

// Layer is initialised here although it is not a direct base, which the language allows only for a
// virtual base. The most derived class does this, so a class derived from this one must name its
// own Layer initialiser.
Graphics_layer::Graphics_layer(Private_key, const std::shared_ptr<Spatial_reference_status_callback>& callback,
                               Graphic_buffer_update_mode mode)
    : Layer(Type::graphics),
      Drawable_layer_2D(callback, Type::graphics),
      Label_visibility_control(true, default_min_label_scale, 0.0),
      update_mode_(mode) {}

Graphics_layer::~Graphics_layer() = default;

// Needs a std::shared_ptr that already owns the layer. Bound_lock calls this, so no method that
// takes a Bound_lock may run from the constructor or the destructor.
std::shared_ptr<Layer_2D> Graphics_layer::self_() { return std::static_pointer_cast<Layer_2D>(shared_from_this()); }

void Graphics_layer::initialize(const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference,
                                const std::list<std::shared_ptr<Geometry::Spatial_reference>>* supported,
                                const Geometry::Envelope_2D* extent) {
  // The base takes a vector where the container interface has a list. A null list is passed on as
  // null, not as an empty vector, so the base can tell "none given" from "none supported".
  std::vector<std::shared_ptr<Geometry::Spatial_reference>> list;
  if (supported != nullptr) list.assign(supported->begin(), supported->end());
  // Throws before anything changes when already initialised.
  Drawable_layer_2D::initialize(spatial_reference, supported != nullptr ? &list : nullptr, extent);
  // Stored only after the base has accepted the call, so a second initialize that throws leaves
  // the first extent in place.
  if (extent != nullptr) full_extent_ = *extent;
}

const Geometry::Envelope_2D* Graphics_layer::full_extent() const {
  // An extent without area counts as none: x from 0 to 10 with y from 5 to 5 gives null, because 5
  // > 5 is false. NaN bounds fail the comparisons too. The pointer refers to the layer's own
  // member and is valid only as long as the layer.
  if (full_extent_.xmax > full_extent_.xmin && full_extent_.ymax > full_extent_.ymin) return &full_extent_;
  return nullptr;
}

// --- Binding ----------------------------------------------------------------

bool Graphics_layer::on_bind_to_map_() {
  Layer_host* map = bound_map();
  if (map == nullptr || !map->vector_pipeline()) return false;
  // Before the layer mutex: the engine comes from under the map lock.
  const std::shared_ptr<Labeling::Label_engine> engine =
      labeling_enabled() ? Graphics_labeling_registration::bound_engine(*this) : nullptr;
  Bound_lock lock(*this);
  // The buffer must exist before the loop below, because a graphic planned without one is not
  // built.
  create_or_recreate_graphic_buffer_();
  const auto mode = selection_symbol_ ? Graphic::selection_symbol : Graphic::halo;
  for (const auto& entry : graphics_) {
    // Set before scheduling: with asynchronous updates off, the next call builds at once and would
    // use the old mode.
    entry.second->set_selection_draw_mode(mode);
    create_or_replace_sequences_for_graphic_async_(entry.second, Sequence_update_type::create_or_update);
  }
  // A temporal renderer's track lines are none of the layer's graphics: told
  // with the identifier 0, it builds them again in the new buffer.
  if (renderer_ && renderer_->renderer_type() == Renderer_type::temporal) graphic_updated_(0);
  if (labeling_enabled()) {
    // The configuration mutex is taken inside the layer mutex, here and when unbinding; keep that
    // order. Passing visible() leaves a hidden layer unregistered.
    Common::Mutex_lock configuring(configuration_mutex());
    configure_labeling_(engine, true, visible());
  }
  set_changed_();
  return true;
}

void Graphics_layer::on_unbind_from_map_() {
  Layer_host* map = bound_map();
  // Only a registered layer has something to withdraw; asking for the
  // engine otherwise would make a label layer for a map going away.
  const std::shared_ptr<Labeling::Label_engine> engine =
      labeling_enabled() && registered() ? Graphics_labeling_registration::bound_engine(*this) : nullptr;
  // Only the mutex, no Bound_lock: an unbinding requested while a setter holds its Bound_lock runs
  // after that setter has freed the mutex.
  Common::Mutex_lock lock(mutex_);
  // No buffer means that binding failed or that the layer is already unbound, so a repeated call
  // does nothing more.
  if (!graphic_buffer_) return;
  // Pending updates go first, so that no queued graphic is left to be built for a buffer about to
  // be given up.
  clear_pending_sequence_updates_();
  // Symbols come from three places: the graphics, the selection symbol and the renderer. One
  // shared by several graphics is unregistered once for each of them. All of this has to happen
  // before the buffer is reset, since unregister_symbol_ does nothing without it.
  for (const auto& entry : graphics_) unregister_symbol_(entry.second->query_symbol());
  drop_all_sequences_();
  unregister_symbol_(selection_symbol_);
  if (renderer_) {
    Renderer::Symbols symbols;
    renderer_->query_symbols_(symbols);
    for (const auto& symbol : symbols) unregister_symbol_(symbol);
  }
  if (labeling_enabled()) {
    Common::Mutex_lock configuring(configuration_mutex());
    // False stands where binding passes visible(): the registration ends whether or not the layer
    // is shown.
    configure_labeling_(engine, true, false);
  }
  if (map != nullptr) {
    // The map's release list takes its reference before the layer drops its own below, so the
    // reset does not destroy a queued buffer on the unbinding thread.
    map->queue_for_release(graphic_buffer_);
    if (const auto& pipeline = map->vector_pipeline()) pipeline->shaders_manager()->reset_attributes_state();
  }
  graphic_buffer_.reset();
}

void Graphics_layer::drop_all_sequences_() {
  for (const auto& entry : graphics_) entry.second->delete_sequences();
}

void Graphics_layer::unregister_symbol_(const std::shared_ptr<Symbol>& symbol) {
  if (!graphic_buffer_) return;
  // A null symbol, or one that is no Symbol_2D, gives a null cast and is skipped, so callers pass
  // optional symbols unchecked.
  if (const auto symbol_2D = std::dynamic_pointer_cast<Symbol_2D>(symbol)) symbol_2D->unregister_symbol(graphic_buffer_);
}

// --- GPU resources ----------------------------------------------------------

void Graphics_layer::init_graphics_hardware_resources_(const std::shared_ptr<HAL::Device>& device) {
  Common::Mutex_lock lock(mutex_);
  if (graphic_buffer_) graphic_buffer_->init_graphics_hardware_resources(device);
}

void Graphics_layer::release_graphics_hardware_resources() {
  {
    Common::Mutex_lock lock(mutex_);
    if (graphic_buffer_) graphic_buffer_->release_renderer_resources();
  }
  // The layer counts as not yet drawn again, so device picks give false until a later draw sets
  // the flag. The flag is atomic and needs no mutex.
  hardware_resources_initialized_ = false;
}

// --- Settings ---------------------------------------------------------------

void Graphics_layer::set_renderer(const std::shared_ptr<Renderer>& renderer) {
  Bound_lock lock(*this);
  const std::shared_ptr<Layer> self = std::dynamic_pointer_cast<Layer>(shared_from_this());
  // The old renderer is unbound while still stored, and the new one is bound only once it is in
  // renderer_. Nothing compares the two, so setting the same renderer again unbinds it, binds it
  // and rebuilds every graphic.
  if (renderer_) renderer_->on_unbind_from_layer(self);
  renderer_ = renderer;
  if (renderer_) renderer_->on_bind_to_layer(self);
  symbols_changed_();
  create_or_replace_all_graphic_sequences_();
  set_changed_();
}

// --- Labeling ----------------------------------------------------------------

void Graphics_layer::enable_labeling(bool enable) {
  Graphics_labeling_registration::enable_labeling(*this, *this, enable);
}

void Graphics_layer::add_label_class(const std::shared_ptr<Labeling::Label_class>& label_class) {
  labeling_.add_label_class(label_class);
}

void Graphics_layer::clear_label_classes() { labeling_.clear_label_classes(); }

std::set<std::string> Graphics_layer::labeling_attributes() const {
  return labeling_attributes_(labeling_.label_classes());
}

void Graphics_layer::register_label_classes_and_sources_(const std::shared_ptr<Labeling::Label_engine>& engine,
                                                         std::vector<int>& label_class_ids,
                                                         std::vector<int>& data_source_ids) {
  const auto self = std::dynamic_pointer_cast<Graphics_layer>(shared_from_this());
  // The maximum scale goes before the minimum. Both are plain numbers, so swapping them would
  // compile without complaint.
  labeling_.register_with(engine, std::static_pointer_cast<Graphics_container>(self), effective_maximum_scale(),
                          effective_minimum_scale(), label_class_ids, data_source_ids);
}

void Graphics_layer::unregister_label_classes_and_sources_(const std::shared_ptr<Labeling::Label_engine>& engine,
                                                           const std::vector<int>& label_class_ids,
                                                           const std::vector<int>& data_source_ids) {
  // The callback is withdrawn before the base takes the classes and sources out of the engine.
  labeling_.withdraw_callback(*this);
  Labelable::unregister_label_classes_and_sources_(engine, label_class_ids, data_source_ids);
}

void Graphics_layer::set_visible(bool visible) {
  const bool was_visible = this->visible();
  Drawable_layer_2D::set_visible(visible);
  // Labeling is already on here; enabling it again makes the registration follow the new
  // visibility. Showing a layer that is already shown leaves the engine alone.
  if (labeling_enabled() && this->visible() != was_visible) enable_labeling(true);
}

void Graphics_layer::set_minimum_scale(double scale) {
  const double previous = minimum_scale();
  Layer::set_minimum_scale(scale);
  // Compared with the requested value: setting 50000 twice tells the registration once. NaN equals
  // nothing, so it is announced each time.
  if (previous != scale) Graphics_labeling_registration::scale_range_changed(*this, *this);
}

void Graphics_layer::set_maximum_scale(double scale) {
  const double previous = maximum_scale();
  Layer::set_maximum_scale(scale);
  if (previous != scale) Graphics_labeling_registration::scale_range_changed(*this, *this);
}

std::shared_ptr<Label_visibility_control> Graphics_layer::renderer_control_() const {
  Common::Mutex_lock lock(mutex_);
  // The mutex is held only for the cast. The returned pointer keeps the control alive if
  // set_renderer swaps the renderer before the caller uses it. A null renderer gives null.
  return std::dynamic_pointer_cast<Label_visibility_control>(renderer_);
}

bool Graphics_layer::labels_visible() const {
  const auto control = renderer_control_();
  return control ? control->labels_visible() : Label_visibility_control::labels_visible();
}

void Graphics_layer::set_labels_visible(bool visible) {
  if (const auto control = renderer_control_()) {
    control->set_labels_visible(visible);
  } else {
    Label_visibility_control::set_labels_visible(visible);
  }
}

double Graphics_layer::min_label_scale() const {
  const auto control = renderer_control_();
  return control ? control->min_label_scale() : Label_visibility_control::min_label_scale();
}

void Graphics_layer::set_min_label_scale(double scale) {
  if (const auto control = renderer_control_()) {
    control->set_min_label_scale(scale);
  } else {
    Label_visibility_control::set_min_label_scale(scale);
  }
}

double Graphics_layer::max_label_scale() const {
  const auto control = renderer_control_();
  return control ? control->max_label_scale() : Label_visibility_control::max_label_scale();
}

void Graphics_layer::set_max_label_scale(double scale) {
  if (const auto control = renderer_control_()) {
    control->set_max_label_scale(scale);
  } else {
    Label_visibility_control::set_max_label_scale(scale);
  }
}

void Graphics_layer::set_labels_visibility_(bool visible) {
  Bound_lock lock(*this);
  // Without a held binding, labels_visible_state_ keeps its old value too, so the state does not
  // run ahead of the graphics' text.
  if (!lock.binding.locked()) return;
  for (const auto& entry : graphics_) entry.second->set_text_visible(visible);
  labels_visible_state_ = visible;
  set_changed_();
}

void Graphics_layer::set_selection_symbol(const std::shared_ptr<Symbol>& symbol) {
  Bound_lock lock(*this);
  // The old symbol leaves the buffer before its pointer is overwritten; afterwards the layer could
  // no longer name it.
  unregister_symbol_(selection_symbol_);
  selection_symbol_ = symbol;
  symbols_changed_();
  // While unbound, storing the symbol is enough, because binding sets the draw mode of every
  // graphic and schedules them all.
  if (bound_map() == nullptr || graphics_.empty()) return;
  const auto mode = symbol ? Graphic::selection_symbol : Graphic::halo;
  for (const auto& entry : graphics_) {
    entry.second->set_selection_draw_mode(mode);
    // Every graphic gets the new mode, but only selected ones are drawn with the selection symbol.
    // With 1000 graphics and 3 selected, 3 are rebuilt.
    if (entry.second->selected()) {
      create_or_replace_sequences_for_graphic_async_(entry.second, Sequence_update_type::create_or_update);
    }
  }
}

void Graphics_layer::set_marker_anchor_mode(Marker_transformation_anchor mode) {
  Bound_lock lock(*this);
  if (mode == marker_anchor_mode_) return;
  marker_anchor_mode_ = mode;
  create_or_replace_all_graphic_sequences_();
}

Graphics_layer::Marker_transformation_anchor Graphics_layer::marker_anchor_mode() const {
  Common::Mutex_lock lock(mutex_);
  return marker_anchor_mode_;
}

void Graphics_layer::regenerate_graphics() {
  Bound_lock lock(*this);
  create_or_replace_all_graphic_sequences_();
}

void Graphics_layer::set_build_failure_callback(Build_failure_callback callback) {
  Common::Mutex_lock lock(mutex_);
  build_failure_callback_ = std::move(callback);
}

void Graphics_layer::set_asynchronous_updates_(int updates) {
  Common::Mutex_lock lock(mutex_);
  // Only stores the setting: graphics already queued stay queued.
  asynchronous_updates_ = updates;
}

void Graphics_layer::set_buffer_type_(HAL::Buffer_type type) {
  Common::Mutex_lock lock(mutex_);
  buffer_type_ = type;
}

std::shared_ptr<Graphic_buffer> Graphics_layer::graphic_buffer() const {
  Common::Mutex_lock lock(mutex_);
  // The copy shares ownership, so a caller's buffer outlives an unbinding that resets the member.
  return graphic_buffer_;
}

HAL::Buffer_type Graphics_layer::buffer_type() const {
  Common::Mutex_lock lock(mutex_);
  return buffer_type_;
}

double Graphics_layer::cached_resolution() const {
  Common::Mutex_lock lock(mutex_);
  return cached_resolution_;
}

// --- Symbol resources -------------------------------------------------------

void Graphics_layer::bind_to_symbol(const std::shared_ptr<Symbol_image>& symbol,
                                    const std::shared_ptr<HAL::Image_ARGB_32>& image) {
  const auto symbol_2D = std::dynamic_pointer_cast<Symbol_2D>(symbol);
  if (!symbol_2D) return;
  Bound_lock lock(*this);
  // The symbol's entry in the buffer predates the picture, so it is dropped before the rebuild.
  unregister_symbol_(symbol_2D);
  // The placeholders carry the name of the symbol still waiting.
  std::string name;
  symbol_2D->get_unique_name_(name, 0);
  // The symbol keeps the picture: the request manager holds a delivered
  // resource only while it hands it out, so the rebuild would not find it.
  if (image) symbol->set_image(image, false);
  // Runs even when no image came: the waiting graphics are then rebuilt with whatever the symbol
  // already holds.
  replace_placeholder_sequences_(name);
}

void Graphics_layer::bind_to_symbol(const std::shared_ptr<Texture_font_symbol>& symbol,
                                    const std::shared_ptr<Texture_font>& font) {
  if (!symbol) return;
  Bound_lock lock(*this);
  std::shared_ptr<Textures_manager> manager;
  if (font) {
    // Mosaic and manager are held weakly, and either may be gone. The manager then stays null, as
    // it does without a font, and the symbol is still bound and its graphics rebuilt.
    if (const auto mosaic = font->mosaic.lock()) manager = mosaic->manager().lock();
  }
  symbol->bind_texture_font(manager);
  replace_placeholder_sequences_(symbol->texture_font_uri());
}

void Graphics_layer::replace_placeholder_sequences_(const std::string& name) {
  for (const auto& entry : graphics_) {
    // Walks the whole store for each arriving resource, as no index leads from a name to the
    // graphics waiting for it.
    if (entry.second->has_placeholder_sequence_for(name)) {
      create_or_replace_sequences_for_graphic_async_(entry.second, Sequence_update_type::create_or_update);
    }
  }
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
