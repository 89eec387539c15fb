/*
 * Settles which symbol a graphic is drawn with and carries the renderer's settings through copying
 * and JSON output. The engine pushes the time extent and the stamp field in through the two
 * setters, while get_symbol may run on other threads, so that pair is reached under time_mutex_.
 * The renderers, the ager and the track field are read without a lock and have to stay unchanged
 * while drawing runs. Rows, attribute queries and the envelope get fixed empty answers.
 */
#include "map_renderer/renderers/temporal_renderer.h"

#include "common/json_writer.h"
#include "common/mutex.h"
#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/symbols/symbol.h"

// What needs the graphics layers (on_bind_to_layer, on_unbind_from_layer,
// engine_holds_latest_) lives with the engine:
// map_renderer/canvas/temporal_renderer_binding.cpp.

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Writes the member when the text is not empty.
void write_member_(Common::JSON_writer& writer, const char* name, const std::string& json) {
  // The name goes out only together with a value, since a field name with nothing after it would
  // leave the object malformed.
  if (json.empty()) return;
  writer.add_field_name(name);
  writer.add_JSON(json, true);
}

}  // namespace

std::shared_ptr<Temporal_renderer> Temporal_renderer::create() {
  // make_shared needs a public constructor; the key type is private, so code outside the class
  // cannot name it to call that constructor directly.
  return std::make_shared<Temporal_renderer>(Private_key());
}

Temporal_renderer::Temporal_renderer(Private_key) : Renderer(Renderer_type::temporal) {}

Temporal_renderer::Temporal_renderer(const Temporal_renderer& other)
    : Renderer(other),
      std::enable_shared_from_this<Temporal_renderer>(),
      observation_renderer_(other.observation_renderer_),
      latest_observation_renderer_(other.latest_observation_renderer_),
      track_renderer_(other.track_renderer_),
      symbol_ager_(other.symbol_ager_),
      track_id_field_(other.track_id_field_) {
  // Only the source needs locking, as no other thread can know the object under construction yet.
  // The initialisers above run before this lock and so copy only members that it does not guard.
  Common::Mutex_lock lock(other.time_mutex_);
  time_extent_ = other.time_extent_;
  time_stamp_field_ = other.time_stamp_field_;
}

Temporal_renderer& Temporal_renderer::operator=(const Temporal_renderer& other) {
  if (this == &other) return *this;
  observation_renderer_ = other.observation_renderer_;
  latest_observation_renderer_ = other.latest_observation_renderer_;
  track_renderer_ = other.track_renderer_;
  symbol_ager_ = other.symbol_ager_;
  track_id_field_ = other.track_id_field_;
  // The guarded pair is read into locals under the source's lock and stored under this object's
  // own lock after the first is released. Two renderers assigned to each other on two threads thus
  // never wait for one mutex while holding the other.
  Time_extent extent;
  std::string field;
  {
    Common::Mutex_lock lock(other.time_mutex_);
    extent = other.time_extent_;
    field = other.time_stamp_field_;
  }
  set_time_extent_(extent);
  set_time_stamp_field_(field);
  return *this;
}

Temporal_renderer::~Temporal_renderer() = default;

void Temporal_renderer::from_JSON(const std::string&) {}
void Temporal_renderer::from_JSON(Common::JSON_parser&) {}

std::string Temporal_renderer::to_JSON() const {
  Common::JSON_writer writer;
  writer.start_object();
  if (symbol_ager_) write_member_(writer, "observationAger", symbol_ager_->to_JSON());
  if (latest_observation_renderer_) {
    write_member_(writer, "latestObservationRenderer", latest_observation_renderer_->to_JSON());
  }
  if (track_renderer_) write_member_(writer, "trackLinesRenderer", track_renderer_->to_JSON());
  if (observation_renderer_) write_member_(writer, "renderer", observation_renderer_->to_JSON());
  writer.end_object();
  return writer.get_JSON_string();
}

std::shared_ptr<Renderer> Temporal_renderer::clone() const { return std::make_shared<Temporal_renderer>(*this); }

std::shared_ptr<Symbol> Temporal_renderer::get_symbol(const std::shared_ptr<Graphic>& graphic) const {
  if (!graphic) return observation_renderer_ ? observation_renderer_->get_symbol(graphic) : nullptr;
  std::shared_ptr<Symbol> result = graphic->query_symbol();
  if (!observation_renderer_) return result;
  result = observation_renderer_->get_symbol(graphic);
  if (latest_observation_renderer_) {
    const bool marked = graphic->get_attribute(latest_attribute).value_as_bool();
    if (marked || engine_holds_latest_(graphic)) {
      result = latest_observation_renderer_->get_symbol(graphic);
      // Only a mark is taken off: concurrent walks of a canvas layer ask
      // here under its read lock, and any erase changes the attributes.
      if (marked) graphic->remove_attribute(latest_attribute);
      // Leaves before the ager is reached, so a latest observation is handed out unaged.
      return result;
    }
  }
  if (!symbol_ager_) return result;
  // Extent and field are copied together, so they belong to one moment, and the ager then runs
  // without the mutex and cannot hold up the engine's setters.
  Time_extent extent;
  std::string field;
  {
    Common::Mutex_lock lock(time_mutex_);
    extent = time_extent_;
    field = time_stamp_field_;
  }
  if (field.empty()) return result;
  const auto stamp = graphic->get_attribute(field).value_as_number<long long>();
  // A stamp of 0 is still aged, -1 is not. The ager gets result by reference and may put another
  // symbol in its place.
  if (stamp >= 0) symbol_ager_->age_symbol(graphic, result, extent, stamp);
  return result;
}

Geometry::Envelope_2D Temporal_renderer::get_symbol_envelope() const { return Geometry::Envelope_2D(0, 0, 0, 0); }

bool Temporal_renderer::uses_attributes(const std::map<std::string, Variant>&) const { return false; }

bool Temporal_renderer::uses_attribute(const std::string&) const { return false; }

const std::shared_ptr<Symbol>& Temporal_renderer::get_symbol(const Geodatabase::Cursor&, const Field_set&) const {
  // The return type is a reference, so the empty pointer must outlive the call.
  static const std::shared_ptr<Symbol> none;
  return none;
}

void Temporal_renderer::get_symbols_(Symbols&) const {}
void Temporal_renderer::query_symbols_(Symbols&) {}

void Temporal_renderer::set_time_extent_(const Time_extent& extent) {
  Common::Mutex_lock lock(time_mutex_);
  if (time_extent_ != extent) time_extent_ = extent;
}

void Temporal_renderer::set_time_stamp_field_(const std::string& field) {
  Common::Mutex_lock lock(time_mutex_);
  if (time_stamp_field_ != field) time_stamp_field_ = field;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
