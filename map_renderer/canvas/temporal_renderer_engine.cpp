/*
 * Works out which graphic is the latest of each track and keeps the drawing in step with it. For a
 * GPU layer, an announcement starts a pass over the whole store: graphics are read into records,
 * grouped by track id and sorted by time, the last of each track becomes its latest, and track
 * lines are redrawn. The new set then replaces latest_graphics_, and comparing it with the
 * previous one shows which graphics to rebuild. A canvas layer takes its own path and keeps the
 * set itself. Layer and renderer are held weakly, so a pass ends early once either is gone.
 */
#include "map_renderer/canvas/temporal_renderer_engine.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "map_renderer/canvas/graphics_canvas_layer.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/layers/layer_host.h"
#include "map_renderer/renderers/temporal_renderer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Sets the attribute on the graphic itself, so it has to run before the graphic is rebuilt. The
// pass does not take the mark back from a graphic that is overtaken; holds_latest_ answers for the
// current state.
void mark_latest_(Graphic& graphic) { graphic.set_attribute(Temporal_renderer::latest_attribute, Variant(true)); }

}  // namespace

long long Temporal_renderer_engine::start_time_(const Graphic& graphic, const std::string& start_field) {
  return graphic.get_attribute(start_field).value_as_number<long long>();
}

bool Temporal_renderer_engine::is_temporal_(const std::shared_ptr<Renderer>& renderer) {
  return renderer && renderer->renderer_type() == Renderer_type::temporal;
}

// False for a missing geometry or one of another type, with point left as it was. The type test is
// what makes the static_cast valid.
bool Temporal_renderer_engine::point_of_(const Graphic& graphic, Geometry::Point_2D& point) {
  const auto& geometry = graphic.geometry();
  if (!geometry || geometry->get_geometry_type() != Geometry::Geometry::Geometry_type::point) return false;
  point = static_cast<const Geometry::Point&>(*geometry).get_xy();
  return true;
}

// The caller keeps started across the calls for one track: the first point opens the path, later
// ones extend it.
void Temporal_renderer_engine::add_track_point_(Geometry::Polyline& polyline, const Geometry::Point_2D& point,
                                                bool& started) {
  if (started) {
    polyline.line_to(point.x, point.y);
  } else {
    polyline.start_path(point.x, point.y);
    started = true;
  }
}

std::shared_ptr<Temporal_renderer_engine> Temporal_renderer_engine::create(
    std::shared_ptr<Layer> layer, std::shared_ptr<Temporal_renderer> renderer) {
  return std::make_shared<Temporal_renderer_engine>(Private_key(), layer, renderer);
}

// The renderer keeps the engine in engine_, so a strong pointer back to it would form a cycle and
// neither would be freed.
Temporal_renderer_engine::Temporal_renderer_engine(Private_key, const std::shared_ptr<Layer>& layer,
                                                   const std::shared_ptr<Temporal_renderer>& renderer)
    : layer_(layer), renderer_(renderer) {}

// Null when the layer is gone or is no GPU graphics layer; callers then try the canvas layer or do
// nothing.
std::shared_ptr<Graphics_layer> Temporal_renderer_engine::gpu_layer_() const {
  const std::shared_ptr<Layer> layer = layer_.lock();
  if (!layer || layer->type() != Layer::Type::graphics) return nullptr;
  return std::dynamic_pointer_cast<Graphics_layer>(layer);
}

bool Temporal_renderer_engine::holds_latest_(const Graphic& graphic) const {
  if (const std::shared_ptr<Graphics_canvas_layer> layer = canvas_layer_()) {
    // The layer's walks and picks ask under its store lock, which guards the
    // set; its walks show latest graphics only while it filters by time.
    if (!layer->time_filtering()) return false;
    const Graphics_canvas_layer::Latest_graphics& latest = layer->latest_graphics_();
    if (latest.empty()) return false;
    // Built on an empty shared_ptr, the key owns nothing and frees nothing. The const_cast just
    // fits the set's key type; the graphic is not changed through it.
    const std::shared_ptr<Graphic> key(std::shared_ptr<Graphic>(), const_cast<Graphic*>(&graphic));
    return latest.count(key) != 0;
  }
  const Graphic_2D* graphic_2D = graphic.as_graphic_2d();
  if (graphic_2D == nullptr || latest_graphics_.empty()) return false;
  // A non-owning pointer of the same address finds the set's entry.
  const std::shared_ptr<Graphic_2D> key(std::shared_ptr<Graphic_2D>(), const_cast<Graphic_2D*>(graphic_2D));
  return latest_graphics_.count(key) != 0;
}

// --- Announcements ------------------------------------------------------------

void Temporal_renderer_engine::on_temporal_graphics_added(const std::vector<int>& ids) {
  // The ids must belong to graphics the layer already holds. The Added case later uses only the id
  // of each order, looking the graphic up again.
  if (const auto layer = gpu_layer_()) {
    std::vector<Graphics_draw_order> orders;
    orders.reserve(ids.size());
    for (const int id : ids) {
      orders.emplace_back(start_time_(*layer->get_graphic_by_id_(id), layer->start_time_field()), id);
    }
    graphics_layer_temporal_rendering_(orders, Added);
  } else if (const auto canvas = canvas_layer_()) {
    canvas_graphics_added_(*canvas, ids);
  }
}

// A canvas layer redraws its changes itself.
void Temporal_renderer_engine::on_temporal_graphics_updated(const std::vector<int>&) {
  if (gpu_layer_()) graphics_layer_temporal_rendering_({}, Updated);
}

// The ids are not needed: a graphic that moves up to latest is found by comparing the sets before
// and after.
void Temporal_renderer_engine::on_temporal_graphics_removed(const std::vector<int>&) {
  if (gpu_layer_()) {
    graphics_layer_temporal_rendering_({}, Removed);
  } else if (const auto canvas = canvas_layer_()) {
    canvas_graphics_removed_(*canvas);
  }
}

// --- GPU graphics layer ---------------------------------------------------------

void Temporal_renderer_engine::graphics_layer_temporal_rendering_(const std::vector<Graphics_draw_order>& orders,
                                                                  const Graphics_operations& operation) {
  const std::shared_ptr<Graphics_layer> layer = gpu_layer_();
  if (!layer || !is_temporal_(layer->renderer_)) return;
  const std::shared_ptr<Temporal_renderer> renderer = renderer_.lock();
  if (!renderer) return;

  {
    // An unbound layer filters nothing by time: its renderer sees the whole
    // time line.
    Layer_2D::Map_binding_locker binding(layer->self_());
    renderer->set_time_extent_(binding.locked() ? binding.map()->time_extent() : Time_extent());
  }
  const std::string& start_field = layer->start_time_field();
  const std::string& end_field = layer->end_time_field();
  const std::int64_t offset = layer->time_offset();
  const std::string& track_field = renderer->track_id_field();
  renderer->set_time_stamp_field_(start_field);

  // Everything the pass reads of a graphic is read once, in the store's
  // order: the graphics lie scattered in memory, their records do not.
  // Pointers into the store, which the pass does not change, spare looking
  // each graphic up again.
  const bool lines = renderer->track_renderer() != nullptr;
  std::vector<Observation> observations;
  std::vector<std::pair<Graphics_draw_order, std::uint32_t>> sorted;
  std::vector<Gpu_track> tracks;
  // The keys are views of the graphics' own attribute strings, not copies. They are last used when
  // stale lines are dropped, before mark_latest_ begins to change attributes.
  std::unordered_map<std::string_view, std::uint32_t> track_of_id;
  observations.reserve(layer->graphics_.size());
  sorted.reserve(layer->graphics_.size());
  for (const auto& entry : layer->graphics_) {
    const Graphic_2D& graphic = *entry.second;
    // observations.size() is the index of the record pushed at the end of this round, so each
    // round has to push exactly one, even for a graphic that is filtered out.
    sorted.emplace_back(Graphics_draw_order(start_time_(graphic, start_field), entry.first),
                        static_cast<std::uint32_t>(observations.size()));
    // Starts without a track. Invisible graphics and those outside the time extent stay so and are
    // left out of the tracks below.
    Observation observation{&entry.second, 0, no_track_, Geometry::Point_2D(), false};
    if (graphic.visible() && graphic.in_time_extent()) {
      const Time_extent time = graphic.graphic_time(start_field, end_field, offset);
      const std::string& track_id = graphic.get_attribute(track_field).value_as_const_string_ref();
      // A graphic with neither time nor track id joins no track. With a time but an empty id it
      // joins the track named by the empty string, which all such graphics share.
      if (time != Time_extent() || !track_id.empty()) {
        // A new id gets the index of the track pushed next, a known one keeps its own: ids A, B, A
        // give 0, 1, 0.
        const auto found = track_of_id.try_emplace(track_id, static_cast<std::uint32_t>(tracks.size()));
        if (found.second) tracks.push_back(Gpu_track{track_id, {}});
        observation.key = time.start;
        observation.track = found.first->second;
        if (lines) observation.is_point = point_of_(graphic, observation.point);
      }
    }
    observations.push_back(observation);
  }
  const auto by_order = [](const auto& a, const auto& b) { return a.first < b.first; };
  std::sort(sorted.begin(), sorted.end(), by_order);

  // Walked in (start time, id) order, so each track's entries mostly arrive
  // in key order, equal keys after the earlier ones.
  std::vector<Graphics_draw_order> arranged;
  std::vector<const std::shared_ptr<Graphic_2D>*> arranged_graphics;
  arranged.reserve(sorted.size());
  arranged_graphics.reserve(sorted.size());
  for (const auto& entry : sorted) {
    const Observation& observation = observations[entry.second];
    if (observation.track == no_track_) continue;
    tracks[observation.track].entries.emplace_back(observation.key, entry.second);
    arranged.push_back(entry.first);
    arranged_graphics.push_back(observation.graphic);
  }
  // What is kept is in order already.
  arranged_graphics_ = std::move(arranged);
  for (Gpu_track& track : tracks) {
    // Only end times standing in for start times come out of order.
    if (!std::is_sorted(track.entries.begin(), track.entries.end(), by_order)) {
      // Stable, so that graphics with equal keys stay in id order and the highest id wins. Starts
      // 30, 10, 30 with ids 7, 9, 8 are arranged as 9, 7, 8, and 8 is the latest.
      std::stable_sort(track.entries.begin(), track.entries.end(), by_order);
    }
  }
  // Track indexes follow the store's order; sorting by id makes the order in which lines are built
  // independent of it. The indexes in observations are no longer valid for tracks after this.
  std::sort(tracks.begin(), tracks.end(), [](const Gpu_track& a, const Gpu_track& b) { return a.id < b.id; });

  Gpu_latest latest;
  for (const Gpu_track& track : tracks) {
    render_tracks_for_graphics_layer_(*layer, *renderer, track, observations, latest);
  }
  // Lines of tracks that lost every graphic would go on being drawn.
  for (auto line = track_lines_.begin(); line != track_lines_.end();) {
    if (track_of_id.count(line->first) != 0) {
      ++line;
      continue;
    }
    // The sequences are deleted while the line graphic still exists; erase then returns the next
    // valid iterator.
    line->second->delete_sequences();
    line = track_lines_.erase(line);
  }

  // The set is replaced before the rebuilds, which a layer that builds at
  // once runs right here.
  Gpu_latest previous = std::move(latest_graphics_);
  latest_graphics_ = std::move(latest);
  const Gpu_latest& current = latest_graphics_;
  const auto rebuild = [&layer](const std::shared_ptr<Graphic_2D>& graphic) PELLTIDE_NO_THREAD_SAFETY_ANALYSIS {
    layer->create_or_replace_sequences_for_graphic_async_(graphic, Graphics_layer::Sequence_update_type::create_or_update);
  };
  // Only graphics the layer still holds are rebuilt: a replaced one keeps
  // its identifier but is another object.
  const auto held = [&layer](const std::shared_ptr<Graphic_2D>& graphic) PELLTIDE_NO_THREAD_SAFETY_ANALYSIS {
    const auto found = layer->graphics_.find(graphic->id());
    return found != layer->graphics_.end() && found->second == graphic;
  };
  switch (operation) {
    case Added:
      // Graphics that were latest and no longer are get rebuilt without that look. With id 3 at
      // time 100 and id 4 added at 200, this loop rebuilds 3 and the next one marks and rebuilds
      // 4. An id 5 added at 50 leaves the set unchanged, and both loops pass it by.
      if (previous != current) {
        for (const auto& graphic : previous) {
          if (current.count(graphic) != 0 || !held(graphic)) continue;
          const Graphics_draw_order order(start_time_(*graphic, start_field), graphic->id());
          // A graphic that has since become invisible or left the time extent is not among the
          // arranged ones and needs no rebuild.
          if (std::binary_search(arranged_graphics_.begin(), arranged_graphics_.end(), order)) rebuild(graphic);
        }
      }
      for (const Graphics_draw_order& order : orders) {
        const auto found = layer->graphics_.find(order.id());
        if (found == layer->graphics_.end() || current.count(found->second) == 0) continue;
        mark_latest_(*found->second);
        rebuild(found->second);
      }
      break;
    case Removed:
      // Removal can only move others up: if the graphic at time 200 goes, the one at 100 is new in
      // current, so it is marked and rebuilt.
      if (previous != current) {
        for (const auto& graphic : current) {
          if (previous.count(graphic) != 0) continue;
          mark_latest_(*graphic);
          rebuild(graphic);
        }
      }
      break;
    case Updated:
      // Each build reads only its own graphic's mark: marking them all first
      // is marking each just before its rebuild.
      for (const auto& graphic : current) mark_latest_(*graphic);
      // The pointers lead to the store's own shared pointers, so the store must not change during
      // this loop. It goes in start time and id order.
      for (const auto* graphic : arranged_graphics) rebuild(*graphic);
      break;
  }
}

void Temporal_renderer_engine::render_tracks_for_graphics_layer_(Graphics_layer& layer, Temporal_renderer& renderer,
                                                                 const Gpu_track& track,
                                                                 const std::vector<Observation>& observations,
                                                                 Gpu_latest& latest) {
  if (track.entries.empty()) return;
  const std::shared_ptr<Graphic_2D>& last = *observations[track.entries.back().second].graphic;
  // Comes before the test for a track renderer, since the latest graphic is needed even when no
  // line is drawn.
  latest.insert(last);
  const std::shared_ptr<Renderer>& track_renderer = renderer.track_renderer();
  if (!track_renderer) return;
  auto polyline = std::make_shared<Geometry::Polyline>();
  bool started = false;
  for (const auto& entry : track.entries) {
    const Observation& observation = observations[entry.second];
    // Graphics that are not points add nothing to the line, though one of them can still be the
    // track's latest.
    if (observation.is_point) add_track_point_(*polyline, observation.point, started);
  }
  // For a new track, operator[] puts in a null entry, and the reference lets the branch below fill
  // it in place.
  std::shared_ptr<Graphic_2D>& line = track_lines_[std::string(track.id)];
  if (line) {
    // An existing line keeps its object and symbol and gets new geometry. If the track has no
    // points left, the empty polyline replaces the old path.
    line->set_geometry(polyline);
  } else {
    // The symbol is chosen from the track's latest graphic at the time the line is first made.
    line = Graphic_2D::create(track_renderer->get_symbol(last), polyline);
  }
  layer.create_or_update_sequences_for_graphic_(line, Graphics_layer::Sequence_update_type::create_or_update);
}

// --- Callback ---------------------------------------------------------------------

void Temporal_renderer_callback::on_graphics_added(const std::vector<int>& ids) {
  // Of the three announcements, this is the one whose ids the engine uses; updates and removals
  // are worked out from the layer as a whole.
  engine_->on_temporal_graphics_added(ids);
}

void Temporal_renderer_callback::on_graphics_updated(const std::vector<int>& ids) {
  engine_->on_temporal_graphics_updated(ids);
}

void Temporal_renderer_callback::on_graphics_removed(const std::vector<int>& ids) {
  engine_->on_temporal_graphics_removed(ids);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
