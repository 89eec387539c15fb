// Temporal_renderer: the renderer of observations of moving things. Each
// graphic is drawn with the observation renderer's symbol (possibly aged by a
// symbol ager), the latest observation of a track with the latest-observation
// renderer's symbol, and a line through each track with the track renderer's.
// Arranging graphics into tracks is the work of the Temporal_renderer_engine
// made when the renderer is bound to a graphics layer. Made only by create or
// clone (held by std::shared_ptr); no JSON reader. Threads: see get_symbol.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/mutex.h"
#include "map_renderer/renderers/renderer.h"
#include "map_renderer/view/time_extent.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Temporal_renderer_callback;
class Temporal_renderer_engine;

// Changes an observation's symbol by its age. The engine has no ager of its
// own: applications provide them.
class Symbol_interpolator {
 public:
  virtual ~Symbol_interpolator() = default;
  // May replace symbol, the one about to be handed out for the graphic.
  virtual void age_symbol(const std::shared_ptr<Graphic>& graphic, std::shared_ptr<Symbol>& symbol,
                          const Time_extent& time_extent, std::int64_t time_stamp) = 0;
  // One JSON value, or "" when the ager has no JSON form.
  virtual std::string to_JSON() const = 0;
};

class Temporal_renderer : public Renderer, public std::enable_shared_from_this<Temporal_renderer> {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  // The attribute that marks a graphic, just before it is drawn again, as
  // the latest observation of its track; get_symbol reads and removes it.
  static constexpr const char* latest_attribute = "latest";

  // Nothing set; the time extent is the whole time line.
  static std::shared_ptr<Temporal_renderer> create();

  explicit Temporal_renderer(Private_key);
  // The base part, the three renderers and the ager (shared, not cloned), the
  // time extent and both fields; no callback, engine or owner.
  Temporal_renderer(const Temporal_renderer& other);
  // The same members; the callback, the engine and the base stay.
  Temporal_renderer& operator=(const Temporal_renderer& other);
  ~Temporal_renderer() override;

  // The renderer reads no JSON: both forms do nothing.
  void from_JSON(const std::string& json) override;
  void from_JSON(Common::JSON_parser& parser) override;
  // "observationAger", "latestObservationRenderer", "trackLinesRenderer" and
  // "renderer", in that order, each the JSON text of what is set when that
  // text is not empty; no "type" member. Throws the JSON writer's error when
  // such a text is not one well-formed JSON value.
  std::string to_JSON() const override;
  // A copy owned by a new shared pointer.
  std::shared_ptr<Renderer> clone() const override;

  // The graphic's own symbol without an observation renderer; else the
  // observation renderer's, replaced by the latest-observation renderer's
  // for a graphic marked "latest" (the mark is then removed) or held as
  // latest by the engine, or else aged
  // by the ager when the time stamp field names a non-negative stamp. Runs
  // on the thread that builds the graphic's drawing; the failures of the
  // renderers and the ager pass through.
  std::shared_ptr<Symbol> get_symbol(const std::shared_ptr<Graphic>& graphic) const override;
  // All four bounds 0.
  Geometry::Envelope_2D get_symbol_envelope() const override;
  bool uses_attributes(const std::map<std::string, Variant>& attributes) const override;
  bool uses_attribute(const std::string& name) const override;
  // Rows get no symbol: a reference to one shared empty pointer.
  const std::shared_ptr<Symbol>& get_symbol(const Geodatabase::Cursor& row, const Field_set& fields) const override;
  // On a graphics container: a new engine and a new callback registered with
  // it, and on a GPU graphics layer the layer's graphics arranged at once
  // (under the layer's mutex, which the caller holds). Throws
  // std::bad_weak_ptr when no shared pointer owns the renderer.
  void on_bind_to_layer(const std::shared_ptr<Layer>& layer) override;
  // Removes and releases the callback; the engine stays until the next
  // binding.
  void on_unbind_from_layer(const std::shared_ptr<Layer>& layer) override;
  void get_symbols_(Symbols& symbols) const override;
  void query_symbols_(Symbols& symbols) override;

  void set_observation_renderer(const std::shared_ptr<Renderer>& renderer) { observation_renderer_ = renderer; }
  void set_latest_observation_renderer(const std::shared_ptr<Renderer>& renderer) {
    latest_observation_renderer_ = renderer;
  }
  void set_track_renderer(const std::shared_ptr<Renderer>& renderer) { track_renderer_ = renderer; }
  void set_symbol_ager(const std::shared_ptr<Symbol_interpolator>& ager) { symbol_ager_ = ager; }
  void set_track_id_field(const std::string& field) { track_id_field_ = field; }
  const std::shared_ptr<Renderer>& observation_renderer() const { return observation_renderer_; }
  const std::shared_ptr<Renderer>& latest_observation_renderer() const { return latest_observation_renderer_; }
  const std::shared_ptr<Renderer>& track_renderer() const { return track_renderer_; }
  const std::shared_ptr<Symbol_interpolator>& symbol_ager() const { return symbol_ager_; }
  const std::string& track_id_field() const { return track_id_field_; }
  // Written by the engine at every arrangement; these references are for
  // the thread that arranges (get_symbol reads copies under time_mutex_).
  const Time_extent& time_extent() const { return time_extent_; }
  const std::string& time_stamp_field() const { return time_stamp_field_; }
  // Called by the engine: the map's time extent and the layer's start-time
  // field. An unchanged value is not written again.
  void set_time_extent_(const Time_extent& extent);
  void set_time_stamp_field_(const std::string& field);

  // The engine of the layer the renderer was last bound to (null before the
  // first binding to a graphics container): the canvas layer has it queue
  // its draw items.
  const std::shared_ptr<Temporal_renderer_engine>& engine() const { return engine_; }

 private:
  // Whether the engine holds the graphic among the latest observations of a
  // GPU graphics layer (such a graphic keeps its latest symbol through every
  // rebuild of the layer, not only the one its mark asks for; under the
  // layer's mutex, as the engine's passes run) or of a time-filtering canvas
  // graphics layer (its walks and picks ask under its store lock and leave
  // the graphics unmarked).
  bool engine_holds_latest_(const std::shared_ptr<Graphic>& graphic) const;

  // Set by the user before the renderer is installed.
  std::shared_ptr<Renderer> observation_renderer_;
  std::shared_ptr<Renderer> latest_observation_renderer_;
  std::shared_ptr<Renderer> track_renderer_;
  std::shared_ptr<Symbol_interpolator> symbol_ager_;
  std::string track_id_field_;
  // Written by the engine on the arranging thread, read by get_symbol on the
  // drawing threads: guarded by time_mutex_.
  mutable Common::Mutex time_mutex_;
  Time_extent time_extent_ PELLTIDE_GUARDED_BY(time_mutex_);
  std::string time_stamp_field_ PELLTIDE_GUARDED_BY(time_mutex_);
  // Set by binding, under the bound layer's lock.
  std::shared_ptr<Temporal_renderer_callback> callback_;
  std::shared_ptr<Temporal_renderer_engine> engine_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
