// Graphics_layer: changes of a drawn graphic applied to its existing
// sequences (move, turn, scale, fade, marker offset) instead of a rebuild;
// only a missing geometry and a new label text rebuild the graphic.
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/mutex.h"
#include "geometry/model/point.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/settings/map_utilities.h"
#include "map_renderer/symbols/marker_symbol.h"
#include "map_renderer/symbols/text_symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

// Callers hold the layer mutex. With wrap-around on, x is first folded into the central world by
// its width; y is used as given.
void Graphics_layer::move_graphic_(const std::shared_ptr<Graphic_2D>& graphic, const Geometry::Point_2D& point) {
  Geometry::Point_2D target = point;
  if (wrap_around_) target.x = fold_into_central_world(target.x, world_width_);
  geometries_changed_();
  if (graphic->move_to(target)) set_changed_();
}

void Graphics_layer::move_graphic(int id, double x, double y) {
  Bound_lock lock(*this);
  const auto graphic = get_graphic_by_id_(id);
  // A NaN in either coordinate means no position: move_graphic(7, NaN, 5) leaves graphic 7 with a
  // null geometry. Both this case and a graphic that had no geometry need a rebuild, since there
  // are no sequences that a move could shift.
  if (is_null_or_empty(graphic->geometry()) || std::isnan(x) || std::isnan(y)) {
    // Nothing to move: a new point, or no geometry at all, built anew.
    std::shared_ptr<Geometry::Geometry> geometry;
    if (!std::isnan(x) && !std::isnan(y)) geometry = std::make_shared<Geometry::Point>(x, y);
    graphic->set_geometry(geometry);
    geometries_changed_();
    create_or_replace_sequences_for_graphic_async_(graphic, Sequence_update_type::create_or_update);
  } else {
    move_graphic_(graphic, Geometry::Point_2D(x, y));
  }
  graphic_updated_(id);
}

void Graphics_layer::rotate_graphic(int id, float degrees) {
  Bound_lock lock(*this);
  const auto graphic = get_graphic_by_id_(id);
  // The anchor lookup can reach query_symbol_for_graphic_, which locks the map binding, hence the
  // Bound_lock here instead of the plain mutex. The layer is marked changed only when the graphic
  // reports a change, but graphic_updated_ runs either way.
  if (graphic->rotate(degrees, transformation_anchor_(graphic))) set_changed_();
  graphic_updated_(id);
}

float Graphics_layer::get_graphic_rotation(int id) const {
  Common::Mutex_lock lock(mutex_);
  return get_graphic_by_id_(id)->orientation_angle();
}

void Graphics_layer::scale_graphic(int id, float factor) {
  Bound_lock lock(*this);
  const auto graphic = get_graphic_by_id_(id);
  if (graphic->scale(factor, transformation_anchor_(graphic))) set_changed_();
  graphic_updated_(id);
}

void Graphics_layer::set_graphic_alpha(int id, unsigned char alpha) {
  Common::Mutex_lock lock(mutex_);
  if (get_graphic_by_id_(id)->set_graphic_alpha(alpha)) set_changed_();
}

unsigned char Graphics_layer::set_graphic_alpha_delta(int id, int delta) {
  Common::Mutex_lock lock(mutex_);
  const auto graphic = get_graphic_by_id_(id);
  const int current = graphic->alpha();
  // In long arithmetic: a delta near the int limits must not overflow.
  const long long wanted = static_cast<long long>(current) + delta;
  // Alpha 200 with delta 100 gives 300 and is stored as 255; alpha 10 with delta -50 gives -40 and
  // is stored as 0.
  const auto alpha = static_cast<unsigned char>(std::clamp<long long>(wanted, 0, 255));
  // A delta that ends on the current alpha, such as any increase at 255, leaves the layer
  // unmarked.
  if (alpha != current && graphic->set_graphic_alpha(alpha)) set_changed_();
  return alpha;
}

void Graphics_layer::transform_graphic(int id, const Transform_info& info) {
  Bound_lock lock(*this);
  const auto graphic = get_graphic_by_id_(id);
  // A move shifts the geometry in place.
  if ((info.change_flags & Transform_info::move) != 0) geometries_changed_();
  // All parts of info are applied around one anchor: the marker's offset in marker_offset mode,
  // otherwise (0, 0).
  if (graphic->transform(info, transformation_anchor_(graphic))) set_changed_();
  graphic_updated_(id);
}

void Graphics_layer::set_graphic_symbol_offset(int id, const Geometry::Point_2D& offset) {
  Common::Mutex_lock lock(mutex_);
  if (get_graphic_by_id_(id)->set_symbol_offset(offset)) set_changed_();
  graphic_updated_(id);
}

Geometry::Point_2D Graphics_layer::get_graphic_symbol_offset(int id) const {
  Common::Mutex_lock lock(mutex_);
  const auto graphic = get_graphic_by_id_(id);
  // Looks at the graphic's own symbol only, not at one the renderer would supply. Anything but a
  // marker yields NaN in both coordinates, because (0, 0) is a valid offset.
  if (const auto* marker = dynamic_cast<const Marker_symbol*>(graphic->query_symbol().get())) {
    return Geometry::Point_2D(marker->xoffset(), marker->yoffset());
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return Geometry::Point_2D(nan, nan);
}

void Graphics_layer::set_graphic_symbol_text(int id, const std::string& text) {
  Bound_lock lock(*this);
  const auto graphic = get_graphic_by_id_(id);
  auto* text_symbol = dynamic_cast<Text_symbol*>(graphic->query_symbol().get());
  // A graphic whose own symbol is not a text symbol is left alone without an error, and an equal
  // text costs no rebuild and no update notice.
  if (text_symbol == nullptr || text_symbol->text() == text) return;
  text_symbol->set_text(text);
  create_or_replace_sequences_for_graphic_async_(graphic, Sequence_update_type::create_or_update);
  graphic_updated_(id);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
