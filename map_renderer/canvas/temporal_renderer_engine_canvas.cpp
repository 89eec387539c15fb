// Temporal_renderer_engine on the CPU graphics layer: the layer's latest
// graphics kept up to date with the redraws they need, and the track lines
// queued ahead of the graphics at every load.
#include <iterator>
#include <utility>

#include "geometry/model/polyline.h"
#include "map_renderer/canvas/graphics_canvas_layer.h"
#include "map_renderer/canvas/temporal_renderer_engine.h"
#include "map_renderer/layers/layer_host.h"
#include "map_renderer/renderers/temporal_renderer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

// Null when the layer is gone, is not of the canvas type, or is a canvas layer of another class.
// Both callers test the result before they use it.
std::shared_ptr<Graphics_canvas_layer> Temporal_renderer_engine::canvas_layer_() const {
  const std::shared_ptr<Layer> layer = layer_.lock();
  if (!layer || layer->type() != Layer::Type::canvas) return nullptr;
  return std::dynamic_pointer_cast<Graphics_canvas_layer>(layer);
}

// Adds to latest and tracks without emptying them, so callers pass in fresh ones. Besides
// grouping, it hands the renderer the map's time extent (a default one when the binding is not
// locked) and the layer's start-time field.
bool Temporal_renderer_engine::arrange_gcl_graphics(Canvas_latest& latest, Canvas_tracks& tracks) {
  const std::shared_ptr<Graphics_canvas_layer> layer = canvas_layer_();
  if (!layer || !is_temporal_(layer->renderer())) return false;
  const std::shared_ptr<Temporal_renderer> renderer = renderer_.lock();
  if (!renderer) return false;
  Time_extent map_extent;
  {
    Layer_2D::Map_binding_locker binding(layer);
    if (binding.locked()) map_extent = binding.map()->time_extent();
  }
  renderer->set_time_extent_(map_extent);
  const std::string& start_field = layer->start_time_field();
  const std::string& end_field = layer->end_time_field();
  const std::int64_t offset = layer->time_offset();
  const std::string& track_field = renderer->track_id_field();
  renderer->set_time_stamp_field_(start_field);

  // A default-constructed map extent counts as no time limit, so every graphic passes then, even
  // on a time-filtering layer.
  const bool filter = layer->time_filtering() && map_extent != Time_extent();
  for (const auto& entry : layer->graphics_()) {
    const std::shared_ptr<Graphic>& graphic = entry.second;
    const Time_extent time = graphic->graphic_time(start_field, end_field, offset);
    const bool unbounded = time == Time_extent();
    // Both ends are inclusive: with a map extent of 100 to 200, a graphic of 50 to 100 stays and
    // one of 201 to 300 is dropped.
    if (filter && !unbounded && (time.end < map_extent.start || time.start > map_extent.end)) continue;
    const std::string& track_id = graphic->get_attribute(track_field).value_as_const_string_ref();
    // A graphic with neither a time nor a track id joins no track; one with a time but no id goes
    // into the track keyed by the empty string.
    if (unbounded && track_id.empty()) continue;
    tracks[track_id].emplace(Graphics_draw_order(start_time_(*graphic, start_field), graphic->id()), graphic);
  }
  // std::prev needs a non-empty track, which holds because the statement that makes a track also
  // puts its first graphic in. Of the keys (8, id 9), (10, id 3) and (10, id 5) the last one is
  // the latest.
  for (const auto& track : tracks) latest.insert(std::prev(track.second.end())->second);
  return true;
}

// Regroups the whole layer under the store's write lock, then gathers the smallest area it can
// name: graphics that lost their latest place, the added ones and their neighbours in time.
void Temporal_renderer_engine::canvas_graphics_added_(Graphics_canvas_layer& layer, const std::vector<int>& ids) {
  Graphics_canvas_layer::Write_guard guard(layer.store_lock_());
  Canvas_latest latest;
  Canvas_tracks tracks;
  if (!arrange_gcl_graphics(latest, tracks)) return;
  const std::shared_ptr<Temporal_renderer> renderer = renderer_.lock();
  if (!renderer) return;
  const double scale = layer.get_fringe_scale_();
  Geometry::Envelope_2D envelope;
  Canvas_latest& current = layer.latest_graphics_();
  if (latest != current) {
    // The graphics that stopped being latest lose their latest symbol.
    for (const auto& graphic : current) {
      if (latest.count(graphic) == 0) envelope.merge(layer.get_graphic_envelope_(graphic, scale));
    }
  }
  const std::string& start_field = layer.start_time_field();
  const std::string& track_field = renderer->track_id_field();
  for (const int id : ids) {
    const std::shared_ptr<Graphic>& graphic = layer.find_graphic_(id);
    envelope.merge(layer.get_graphic_envelope_(graphic, scale));
    // Its neighbours in the track: the track line changes between them.
    const auto track = tracks.find(graphic->get_attribute(track_field).value_as_const_string_ref());
    // A graphic the time filter dropped is in no track; its own envelope is merged already.
    if (track == tracks.end()) continue;
    // The key has to be built just as arrange_gcl_graphics builds it, from the raw start time and
    // the id, or the lookup misses.
    const auto at = track->second.find(Graphics_draw_order(start_time_(*graphic, start_field), id));
    if (at == track->second.end()) continue;
    // Adding time 20 between 10 and 30 replaces the stretch 10 to 30 by two others, so the
    // envelopes of both neighbours are needed.
    if (at != track->second.begin()) envelope.merge(layer.get_graphic_envelope_(std::prev(at)->second, scale));
    if (std::next(at) != track->second.end()) {
      envelope.merge(layer.get_graphic_envelope_(std::next(at)->second, scale));
    }
  }
  layer.request_redraw_(envelope);
  current = std::move(latest);
}

// Without ids there are no neighbours to look up, so the envelopes of all graphics in the store
// are merged.
void Temporal_renderer_engine::canvas_graphics_removed_(Graphics_canvas_layer& layer) {
  Graphics_canvas_layer::Write_guard guard(layer.store_lock_());
  Canvas_latest latest;
  Canvas_tracks tracks;
  if (!arrange_gcl_graphics(latest, tracks)) return;
  const double scale = layer.get_fringe_scale_();
  Geometry::Envelope_2D envelope;
  for (const auto& entry : layer.graphics_()) envelope.merge(layer.get_graphic_envelope_(entry.second, scale));
  layer.request_redraw_(envelope);
  layer.latest_graphics_() = std::move(latest);
}

void Temporal_renderer_engine::load_items_for_display_with_tracks_latest_graphics_gcl_(
    Canvas_layer::Item::Queue& queue, const std::shared_ptr<Canvas_layer::Render_properties>& properties) {
  const std::shared_ptr<Graphics_canvas_layer> layer = canvas_layer_();
  const std::shared_ptr<Temporal_renderer> renderer = renderer_.lock();
  if (!layer || !renderer) return;
  Graphics_canvas_layer::Graphics lines;
  {
    // Changing the latest set is a change of the layer; the walks below read.
    Graphics_canvas_layer::Write_guard guard(layer->store_lock_());
    if (!is_temporal_(layer->renderer())) return;
    // Emptied first, so that the early return below leaves no outdated entries behind.
    layer->latest_graphics_().clear();
    Canvas_latest latest;
    Canvas_tracks tracks;
    if (!arrange_gcl_graphics(latest, tracks)) return;
    if (const std::shared_ptr<Renderer>& track_renderer = renderer->track_renderer()) {
      for (const auto& track : tracks) {
        auto polyline = std::make_shared<Geometry::Polyline>();
        bool started = false;
        Geometry::Point_2D point;
        for (const auto& entry : track.second) {
          if (point_of_(*entry.second, point)) add_track_point_(*polyline, point, started);
        }
        // The symbol comes from the track's latest graphic. A track without point graphics still
        // gets a line, with an empty polyline.
        auto line = Graphic_2D::create(track_renderer->get_symbol(std::prev(track.second.end())->second), polyline);
        // The moved pointer is still whole when line->id() is read, as std::move is a mere cast
        // and emplace takes it over afterwards. All lines share order 0, so their ids tell them
        // apart.
        lines.emplace(Graphics_canvas_layer::Draw_order{0, line->id()}, std::move(line));
      }
    }
    layer->latest_graphics_() = std::move(latest);
  }
  layer->load_items_for_display_private_(queue, properties, lines);
  layer->load_items_for_display_private_(queue, properties, layer->graphics_());
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
