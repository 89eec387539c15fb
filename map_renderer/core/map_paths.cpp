// The map's conversions of whole paths between screen paths (SkPath, pixels
// from the top-left corner) and map multi-paths. No map lock: the caller keeps
// the view still (the canvas layers call them while drawing a frame).
#include <memory>

#include "common/exception.h"
#include "geometry/model/multi_path.h"
#include "map_renderer/core/map.h"
#include "platform/raster/sk_path.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

bool Map::display_to_map(Geometry::Multi_path& out, const SkPath& path) const {
  if (path.isEmpty()) return false;
  out.set_empty();
  out.reserve(path.countPoints());
  SkPath::Iter iter(path, false);
  SkPoint points[4];
  const auto convert = [this](const SkPoint& p) PELLTIDE_REQUIRES(mutex_) {
    Geometry::Point_2D m;
    display_to_map_(m.x, m.y, p.fX, p.fY);
    return m;
  };
  for (;;) {
    switch (iter.next(points, true)) {
      case SkPath::kMove_Verb:
        out.start_path(convert(points[0]));
        break;
      case SkPath::kLine_Verb:
        // A closed contour stays closed by its path, not by a repeated start.
        if (!iter.isCloseLine()) out.line_to(convert(points[1]));
        break;
      case SkPath::kClose_Verb:
        break;
      case SkPath::kQuad_Verb:
      case SkPath::kCubic_Verb:
        throw std::make_shared<Common::Not_implemented_exception>(
            "Not implemented.",
            "bool Kaldo_pelltide::Map_renderer::Map::display_to_map(Kaldo_pelltide::Geometry::Multi_path&, const "
            "SkPath&) const");
      case SkPath::kDone_Verb:
        return out.get_point_count() > 1;
    }
  }
}

bool Map::map_to_display(SkPath& out, const Geometry::Multi_path& path) const {
  if (path.is_empty()) return false;
  out.rewind();
  const auto convert = [this](const Geometry::Point_2D& p) PELLTIDE_REQUIRES(mutex_) {
    float x = 0, y = 0;
    map_to_display_(x, y, p.x, p.y);
    return SkPoint::Make(x, y);
  };
  for (int i = 0, n = path.get_path_count(); i < n; ++i) {
    const int start = path.get_path_start(i), end = path.get_path_end(i);
    if (start == end) continue;
    out.moveTo(convert(path.get_xy(start)));
    for (int v = start + 1; v < end; ++v) out.lineTo(convert(path.get_xy(v)));
    if (path.is_closed_path(i)) out.close();
  }
  return out.countPoints() > 1;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
