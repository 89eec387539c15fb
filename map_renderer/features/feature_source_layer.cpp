// Feature_source_layer: creation, initialization over a feature source, the
// renderer and the fields it reads, binding, redraws of changed rows and the
// row requests to the host.
#include "map_renderer/features/feature_source_layer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "common/exception.h"
#include "common/string_utils.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "geometry/model/envelope.h"
#include "labeling/engine/label_engine.h"
#include "map_renderer/features/feature_source.h"
#include "map_renderer/layers/layer_host.h"
#include "map_renderer/renderers/simple_renderer.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/symbols/simple_fill_symbol.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
#include "map_renderer/symbols/symbol_image.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Compares byte by byte. The length test comes first because std::equal takes its length from a
// alone and would read past the end of a shorter b; with it, "SHAPE" matches "Shape" but not
// "Shape1".
bool feature_layer_equal_ignoring_case_(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The cast is needed because std::tolower is undefined for negative values, which a
           // plain char may hold for bytes above 127.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The north-aligned visible bounds of the display.
Geometry::Envelope_2D feature_layer_visible_bounds_(const Display_properties& display) {
  Geometry::Point_2D lower_left, upper_right;
  display.query_north_aligned_visible_bounds(lower_left, upper_right);
  return Geometry::Envelope_2D(lower_left.x, lower_left.y, upper_right.x, upper_right.y);
}

}  // namespace

// --- Request_rows_message -----------------------------------------------------------

Feature_source_layer::Request_rows_message::Request_rows_message(std::shared_ptr<Feature_source_layer> layer,
                                                                 const Geometry::Envelope_2D& extent, double scale)
    : layer_(std::move(layer)), extent_(extent), scale_(scale) {}

Feature_source_layer::Request_rows_message::~Request_rows_message() = default;

// The message owns a share of the layer, so a layer released by the host while the message waits
// in the queue still exists when it runs.
void Feature_source_layer::Request_rows_message::on_process_() {
  try {
    layer_->request_rows_(extent_, scale_);
  } catch (...) {
    // A failed query or host callback asks nothing; the next view change
    // that leaves the requested extent asks again.
  }
}

// --- Creation and initialization ------------------------------------------------------

std::shared_ptr<Feature_source_layer> Feature_source_layer::create(
    const std::shared_ptr<Spatial_reference_status_callback>& status_callback,
    const std::shared_ptr<Drawing_info_failure_callback>& failure_callback) {
  // std::make_shared needs a public constructor; the Private_key argument, a type outside callers
  // cannot name, keeps them from using that constructor directly.
  try {
    return std::make_shared<Feature_source_layer>(Private_key(), status_callback, failure_callback);
  } catch (const std::bad_alloc&) {
    Common::throw_exception("Out of memory.",
                            "static std::shared_ptr<Kaldo_pelltide::Map_renderer::Feature_source_layer> "
                            "Kaldo_pelltide::Map_renderer::Feature_source_layer::create(...)");
  }
}

// Layer is a virtual base, so this most derived class constructs it, and whatever Canvas_layer's
// own constructor would pass to it is skipped. The Type::canvas given here is the one that counts.
Feature_source_layer::Feature_source_layer(Private_key,
                                           const std::shared_ptr<Spatial_reference_status_callback>& status_callback,
                                           const std::shared_ptr<Drawing_info_failure_callback>& failure_callback)
    : Layer(Type::canvas), Canvas_layer(status_callback), failure_callback_(failure_callback) {}

Feature_source_layer::~Feature_source_layer() = default;

std::shared_ptr<Renderer> Feature_source_layer::default_renderer_() const {
  std::shared_ptr<Symbol> symbol;
  // Reads feature_source_, so initialize must have stored it first. Envelopes are drawn as filled
  // areas like polygons, and a type not named here, points included, falls through to a marker, so
  // there is always a symbol.
  switch (feature_source_->geometry_type) {
    case Geometry::Geometry::Geometry_type::polygon:
    case Geometry::Geometry::Geometry_type::envelope: {
      auto fill = Simple_fill_symbol::create();
      fill->set_outline(Simple_line_symbol::create());
      symbol = fill;
      break;
    }
    case Geometry::Geometry::Geometry_type::polyline:
    case Geometry::Geometry::Geometry_type::line:
      symbol = Simple_line_symbol::create();
      break;
    default:
      symbol = Simple_marker_symbol::create();
      break;
  }
  auto renderer = Simple_renderer::create();
  renderer->set_symbol(symbol);
  return renderer;
}

void Feature_source_layer::initialize(const std::shared_ptr<Feature_cache::Feature_source>& feature_source) {
  // Comes before every assignment, so a second call throws with the layer's first source still in
  // place.
  check_initialized_();
  // The source refers to its cache weakly; the layer takes a strong reference, so the cache lives
  // at least as long as the layer.
  feature_cache_ = feature_source->feature_cache.lock();
  feature_source_ = feature_source;
  // The names must be collected before missing_label_field_ runs below, and set_renderer checks
  // against them later.
  for (const Geodatabase::Field_definition& field : feature_source->table->describe().get_fields()) {
    field_names_.insert(field.get_name());
  }
  // A source whose drawing info could not be read draws with the default
  // symbol of its geometry type and no labels, and the layer says so once;
  // so it does of a label class reading a field the table lacks, whose
  // labels come out empty and are not drawn.
  std::shared_ptr<Renderer> renderer = feature_source->renderer;
  drawing_info_failure_ = feature_source->drawing_info_failure;
  // A failure reported by the source takes precedence; the label classes are checked only when
  // there is none, so the callback gets one message at most.
  if (drawing_info_failure_.empty()) drawing_info_failure_ = missing_label_field_();
  if (!renderer) renderer = default_renderer_();
  // Symbols build their drawing form on first use, without a lock: built
  // here, before the pulse, loader, host and label threads measure them.
  renderer->get_symbol_envelope();
  source_renderer_ = renderer;
  {
    // The lock covers the assignment alone, so the failure callback below runs without it and may
    // ask the layer for its renderer.
    Common::Mutex_lock guard(renderer_mutex_);
    renderer_ = renderer;
  }
  if (!drawing_info_failure_.empty() && failure_callback_) failure_callback_->drawing_info_failed(drawing_info_failure_);

  set_spatial_reference_(feature_source->spatial_reference, nullptr);
  set_name(feature_source->name);
  set_visible(feature_source->default_visibility);
  Layer::set_opacity(feature_source->opacity);
  set_maximum_scale(feature_source->max_scale);
  set_minimum_scale(feature_source->min_scale);
  Geometry::Envelope_2D extent;
  feature_source->extent.query_envelope(extent);
  set_full_extent_(extent);

  {
    // Covers a layer that was bound before it had a source: on_bind_to_map_ then registered no
    // listener, so it is added here. A layer not yet bound is left to on_bind_to_map_, which finds
    // feature_source_ set.
    Map_binding_locker binding(shared_from_this());
    if (binding.locked()) {
      feature_source->data_changed_callbacks.push_back(
          std::static_pointer_cast<Feature_source_layer>(shared_from_this()));
    }
  }
  initialized_ = true;
}

// --- The renderer -------------------------------------------------------------------------

void Feature_source_layer::verify_fields_(const Renderer& renderer) const {
  // Stops at the first missing field. Before initialize the set of names is empty, so only a
  // renderer that reads no field at all passes.
  std::vector<std::string> fields;
  renderer.query_required_fields(fields);
  for (const std::string& name : fields) {
    const bool found = std::any_of(field_names_.begin(), field_names_.end(), [&](const std::string& field) {
      return feature_layer_equal_ignoring_case_(field, name);
    });
    if (!found) {
      const std::string message = "Field \"" + name + "\" does not exist.";
      Common::throw_exception(message.c_str(),
                              "void Kaldo_pelltide::Map_renderer::Feature_source_layer::set_renderer(const "
                              "std::shared_ptr<Kaldo_pelltide::Map_renderer::Renderer>&)");
    }
  }
}

void Feature_source_layer::set_renderer(const std::shared_ptr<Renderer>& renderer) {
  {
    // Checking and building come before the assignment, so a throw leaves renderer_ untouched, and
    // other threads cannot obtain the new renderer until its symbols are built.
    Common::Mutex_lock guard(renderer_mutex_);
    if (renderer) {
      verify_fields_(*renderer);
      renderer->get_symbol_envelope();  // builds the symbols (see initialize)
      renderer_ = renderer;
    } else {
      // Back to what initialize chose; before it, and when in use already,
      // nothing changes.
      if (!source_renderer_ || renderer_ == source_renderer_) return;
      renderer_ = source_renderer_;
    }
  }
  // Reached only when the renderer was assigned, and after the lock is released.
  set_changed_();
}

std::shared_ptr<Renderer> Feature_source_layer::renderer() const {
  // Returns a shared copy, so a caller can go on using the renderer without the lock even if
  // set_renderer replaces it meanwhile.
  Common::Mutex_lock guard(renderer_mutex_);
  return renderer_;
}

std::size_t Feature_source_layer::query_display_fields(std::vector<std::string>& fields) const {
  const std::shared_ptr<Renderer> renderer = this->renderer();
  if (!renderer) return 0;
  // The object id field is placed first so that it leads the result. With "OBJECTID" as that
  // field, a renderer reading "POP" and labels reading "NAME", an empty vector becomes OBJECTID,
  // POP, NAME and 3 is returned.
  std::vector<std::string> wanted{feature_source_->object_id_field};
  renderer->query_required_fields(wanted);
  for (const std::string& name : wanted) {
    if (field_names_.count(name) == 0) continue;
    const bool kept = std::any_of(fields.begin(), fields.end(), [&](const std::string& field) {
      return feature_layer_equal_ignoring_case_(field, name);
    });
    if (!kept) fields.push_back(name);
  }
  for (const std::string& name : labeling_attributes()) fields.push_back(name);
  return fields.size();
}

bool Feature_source_layer::is_drawable_() const {
  const std::shared_ptr<Renderer> renderer = this->renderer();
  return renderer && !renderer->get_symbol_envelope().is_empty();
}

void Feature_source_layer::bind_to_symbol(const std::shared_ptr<Symbol_image>& symbol,
                                          const std::shared_ptr<HAL::Image_ARGB_32>& image) {
  symbol->set_image(image, false);
  // Rows already drawn with this symbol were drawn without the image, so the layer has to be drawn
  // again.
  set_changed_();
}

void Feature_source_layer::bind_to_symbol(const std::shared_ptr<Texture_font_symbol>&,
                                          const std::shared_ptr<Texture_font>&) {}

// --- Requests for rows ----------------------------------------------------------------

void Feature_source_layer::set_request_data_callback(const std::shared_ptr<Request_data_callback>& callback) {
  Common::Mutex_lock guard(request_mutex_);
  request_callback_ = callback;
  // Clearing the flag is enough to start over, as a fresh callback has a NaN requested_scale: both
  // scale comparisons in request_data_ are false with NaN, so its first request is not taken for
  // covered.
  request_pending_ = false;
}

void Feature_source_layer::request_data_(Common::Queued_thread& queue,
                                         const std::shared_ptr<Display_properties>& display) {
  Common::Mutex_lock guard(request_mutex_);
  if (!request_callback_ || !display) return;
  std::shared_ptr<Renderer> renderer = this->renderer();
  if (!renderer) return;
  const double s = display->scale();
  if (!visible() || !is_in_scale_range(s)) return;

  const Geometry::Envelope_2D view = feature_layer_visible_bounds_(*display);
  Geometry::Envelope_2D symbols = renderer->get_symbol_envelope();
  symbols.scale(get_fringe_scale_());
  // The view grows by the symbols' opposite sides, because a row outside it may still draw into
  // it. With a view from 0 to 100 and symbols reaching from -2 to 8 about their anchor, anchors
  // from -8 to 102 matter.
  const Geometry::Envelope_2D extent(view.xmin - symbols.xmax, view.ymin - symbols.ymax, view.xmax - symbols.xmin,
                                     view.ymax - symbols.ymin);
  Request_data_callback& callback = *request_callback_;
  // With requested_scale 10000 and a factor of 0.5, scales from 5000 upwards count as covered
  // while the extent is contained, and 4000 asks again. The near-equality test serves factors
  // above 1, where an unchanged view would otherwise ask on every pulse. A pending request
  // bypasses the whole test.
  if (!request_pending_ && callback.requested_extent.contains(extent) &&
      (std::fabs(s - callback.requested_scale) <= s * DBL_EPSILON ||
       callback.requested_scale * callback.refetch_scale_factor <= s)) {
    return;
  }
  // A moving view would cause a request per step. The flag makes the first call after the display
  // comes to rest ask, even if the view has returned to the covered extent.
  if (display->animation_count() > 0 || display->interacting()) {
    request_pending_ = true;
    return;
  }
  // Grown about the view's centre: scaling about the origin would move a
  // view far from it out of its own request, and every frame would ask again.
  const double cx = (extent.xmin + extent.xmax) / 2, cy = (extent.ymin + extent.ymax) / 2;
  // An extent from 100 to 300 with factor 1.5 has centre 200 and half width 150, so 50 to 350 is
  // requested and the view can pan 50 either way before asking again.
  const double hw = (extent.xmax - extent.xmin) / 2 * callback.extent_factor;
  const double hh = (extent.ymax - extent.ymin) / 2 * callback.extent_factor;
  // Recorded before the message is posted, so pulses that come while it is still queued find the
  // view covered and post no second one.
  callback.requested_extent = Geometry::Envelope_2D(cx - hw, cy - hh, cx + hw, cy + hh);
  callback.requested_scale = s;
  queue.post_message(std::make_shared<Request_rows_message>(
      std::static_pointer_cast<Feature_source_layer>(shared_from_this()), callback.requested_extent, s));
  request_pending_ = false;
}

void Feature_source_layer::request_rows_(const Geometry::Envelope_2D& extent, double scale) {
  std::shared_ptr<Request_data_callback> callback;
  {
    Common::Mutex_lock guard(request_mutex_);
    // Uses the callback installed when the message runs, not when it was posted; if it was cleared
    // in between, the request is dropped. The copy keeps the callback alive after the lock is
    // released.
    callback = request_callback_;
  }
  if (!callback || !feature_source_) return;
  Geodatabase::Query_filter filter;
  filter.set_subfields(Feature_cache::quote_identifier(feature_source_->object_id_field));
  filter.set_search_envelope(std::make_shared<Geometry::Envelope>(extent));
  std::deque<long long> ids;
  {
    // Declared before the cursor, so the cursor is destroyed first and the connection stays locked
    // for its whole life.
    std::lock_guard<std::recursive_mutex> connection(*feature_source_->connection_mutex);
    Geodatabase::Cursor cursor = feature_source_->query(filter);
    while (cursor.next()) ids.push_back(cursor.get_id());
  }
  // Without the connection: the host loads the rows into the source here.
  callback->fetch_features(ids, extent, scale);
}

// --- Changed rows -------------------------------------------------------------------------

void Feature_source_layer::on_rows_changed_(const Changes&, const Geometry::Envelope& envelope) {
  const std::shared_ptr<Renderer> renderer = this->renderer();
  if (!renderer) return;
  const std::shared_ptr<Display_properties> display = get_display_properties_();
  if (!display) return;
  const Geometry::Envelope_2D view = feature_layer_visible_bounds_(*display);
  const double ppi = effective_pixels_per_inch_();
  Geometry::Envelope_2D symbols = renderer->get_symbol_envelope();
  // Brings the symbol envelope to map units, as it is added to map coordinates below.
  symbols.scale(display->units_per_pixel() * ppi / points_conversion_factor());
  Geometry::Envelope_2D changed;
  envelope.query_envelope(changed);
  // A change without an extent touches nothing drawn, and growing an empty envelope by the symbols
  // would give a meaningless area.
  if (changed.is_empty()) return;
  // Here each side grows by the symbols' same side, unlike in request_data_: this is where the
  // changed rows draw, not which rows reach an area. A change from 10 to 20 with symbols from -2
  // to 8 redraws 8 to 28.
  const Geometry::Envelope_2D area(changed.xmin + symbols.xmin, changed.ymin + symbols.ymin,
                                   changed.xmax + symbols.xmax, changed.ymax + symbols.ymax);
  if (area.get_area() > Render_properties::k_full_redraw_share * view.get_area()) {
    set_changed_();
  } else {
    update(area);
  }
}

// --- Binding ------------------------------------------------------------------------------

bool Feature_source_layer::on_bind_to_map_() {
  // Without a source there is nothing to listen to yet; initialize adds the listener when it finds
  // the layer bound.
  if (feature_source_) {
    feature_source_->data_changed_callbacks.push_back(
        std::static_pointer_cast<Feature_source_layer>(shared_from_this()));
    if (labeling_enabled()) {
      Common::Mutex_lock configuring(configuration_mutex());
      configure_labeling_(bound_label_engine_(), true, visible());
    }
  }
  return Canvas_layer::on_bind_to_map_();
}

void Feature_source_layer::on_unbind_from_map_() {
  if (feature_source_) {
    auto& callbacks = feature_source_->data_changed_callbacks;
    // The entries point to the callback base within the layer, whose address can differ from the
    // layer's own, so this is converted to that type before comparing. Removing the entry also
    // ends the cycle in which the source's list holds the layer and the layer holds the source;
    // while it lasts, neither can be freed.
    const Data_changed_callback* self = this;
    callbacks.erase(std::remove_if(callbacks.begin(), callbacks.end(),
                                   [&](const std::shared_ptr<Data_changed_callback>& c) { return c.get() == self; }),
                    callbacks.end());
  }
  // Labels that were never registered need no change. The last argument is false whatever
  // visible() says, since an unbound layer shows no labels.
  if (labeling_enabled() && registered()) {
    Common::Mutex_lock configuring(configuration_mutex());
    configure_labeling_(bound_label_engine_(), true, false);
  }
  Canvas_layer::on_unbind_from_map_();
}

void Feature_source_layer::set_visible(bool visible) {
  const bool was_visible = this->visible();
  Canvas_layer::set_visible(visible);
  // Compares the state before and after the base call, so setting the same visibility again leaves
  // labelling alone. A real change enables labelling anew so that the labels follow the layer.
  if (labeling_enabled() && this->visible() != was_visible) enable_labeling(true);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
