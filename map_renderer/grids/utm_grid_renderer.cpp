/*
 * Draws the zone and band cells that meet the view, and on a polar map the divider of the polar
 * bands. Each cell's outline is held as one run of points with its corners marked by index, so a
 * side can be added by itself. A cell adds its west and south sides and leaves the other two to
 * its neighbours, unless there is no neighbour to draw them. Lines and labels are counted on the
 * way, so that the sequences can be marked complete once the whole grid has been added.
 */
#include "map_renderer/grids/utm_grid_renderer.h"

#include <cstdio>

#include "map_renderer/grids/projection_cache.h"
#include "map_renderer/grids/ups_grid.h"
#include "map_renderer/grids/utm_grid.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

// Private_key is a private type, so only the class itself can name it; the constructor is public
// because make_shared has to call it.
std::shared_ptr<UTM_grid_renderer> UTM_grid_renderer::create(const std::string& name,
                                                             const std::shared_ptr<UTM_grid>& zone_grid,
                                                             const std::shared_ptr<UPS_grid>& polar_grid,
                                                             const Style& style) {
  return std::make_shared<UTM_grid_renderer>(Private_key(), name, zone_grid, polar_grid, style);
}

UTM_grid_renderer::UTM_grid_renderer(Private_key, const std::string& name, const std::shared_ptr<UTM_grid>& zone_grid,
                                     const std::shared_ptr<UPS_grid>& polar_grid, const Style& style)
    : Grid_renderer(name, style), zone_grid_(zone_grid), polar_grid_(polar_grid) {}

UTM_grid_renderer::~UTM_grid_renderer() = default;

void UTM_grid_renderer::init(Layer_host* map, const std::shared_ptr<Projection_cache>& cache) {
  Grid_renderer::init(map, cache);
  // The pole must be set here, since the drawing code below reads pole_type() to decide whether
  // there is a divider at all.
  if (polar_grid_ && cache) polar_grid_->initialize(cache->spatial_reference());
}

// Without a projection cache out is left as the caller passed it.
void UTM_grid_renderer::get_xydomain_(Geometry::Envelope_2D& out) {
  if (projection_cache_) UTM_grid::get_projected_xydomain(out, projection_cache_);
}

void UTM_grid_renderer::calc_intersecting_geographic_(const Geometry::Envelope_2D& env, bool lines, bool labels,
                                                      const std::shared_ptr<Display_properties>&,
                                                      Grid_sequences* sequences) {
  if (!sequences || !projection_cache_ || !zone_grid_) return;
  using H = Grid_sequences::Horizontal_alignment;
  using V = Grid_sequences::Vertical_alignment;
  const std::shared_ptr<Projection_cache>& cache = projection_cache_;
  int zmin = 0;
  int zmax = 0;
  char bmin = 0;
  char bmax = 0;
  if (!zone_grid_->intersecting_cells(env.xmin, env.ymin, env.xmax, env.ymax, zmin, zmax, bmin, bmax)) return;
  int lined = 0;
  int labelled = 0;
  for (int z = zmin; z <= zmax; ++z) {
    for (char b = bmin; b <= bmax; ++b) {
      if (!zone_grid_->is_valid(z, b)) continue;
      const Grid_cell& cell = zone_grid_->get_projected_cell(z, b, cache);
      // A cell that has not been projected yet counts as valid, so the outline has to be tested
      // again after the projection.
      if (cell.outline.empty()) continue;
      bool west = false;
      bool south = false;
      bool north = false;
      bool east = false;
      zone_grid_->is_edge(z, b, west, south, north, east);
      // The neighbour past the end of the range may exist but is not visited by this loop, so the
      // last zone and the last band close their own side.
      if (z == zmax) east = true;
      if (b == bmax) north = true;
      // The east side of zone 60 is the 180 degree meridian, which is also the west side of zone
      // 1. This test must follow the zmax test, because it overrides it.
      if (z == 60 && sequences->crosses_world_edge) east = false;
      if (lines) {
        const Geometry::Point_2D* p = cell.outline.data();
        const int last = static_cast<int>(cell.outline.size()) - 1;
        // The outline runs from south-west to north-west, north-east, south-east and on to its
        // last point. With corners at 0, 2, 4 and 6 in an outline of 9 points, the west side is
        // points 0 to 2 and the south side 6 to 8, three points each; the + 1 keeps both corners.
        sequences->add_to_buffer(p + cell.south_west_index, cell.north_west_index - cell.south_west_index + 1,
                                 grid_style_);
        sequences->add_to_buffer(p + cell.south_east_index, last - cell.south_east_index + 1, grid_style_);
        if (east) {
          sequences->add_to_buffer(p + cell.north_east_index, cell.south_east_index - cell.north_east_index + 1,
                                   grid_style_);
        }
        if (north) {
          sequences->add_to_buffer(p + cell.north_west_index, cell.north_east_index - cell.north_west_index + 1,
                                   grid_style_);
        }
        ++lined;
      }
      Geometry::Point_2D centre;
      if (labels && cell.centre_point(centre)) {
        char text[8];
        // Zone 5 in band Q gives "05Q"; three characters and the terminator fit in the buffer.
        std::snprintf(text, sizeof text, "%02d%c", z, b);
        sequences->add_to_buffer(centre, text, H::center, V::center, true, 0, grid_style_);
        ++labelled;
      }
    }
  }
  if (polar_grid_ && polar_grid_->pole_type() != UPS_grid::c_pole_none) {
    const bool north_pole = polar_grid_->pole_type() == UPS_grid::c_pole_north;
    if (lines) {
      Geometry::Point_2D a;
      Geometry::Point_2D b;
      polar_grid_->get_0_180_line(a, b, cache);
      if (!a.is_NAN() && !b.is_NAN()) {
        // The dash is set on a copy, so that the cell outlines and labels keep the plain grid
        // style.
        Style dashed = grid_style_;
        dashed.line_style = Simple_line_symbol_style::dash;
        sequences->add_to_buffer(a, b, dashed);
      }
    }
    if (labels) {
      Geometry::Point_2D a;
      Geometry::Point_2D b;
      polar_grid_->get_90_90_line(a, b, cache);
      if (!a.is_NAN() && !b.is_NAN()) {
        // The letters stand a quarter of the way in from each end: for a.x = 0 and b.x = 200 they
        // are at 50 and 150.
        const Geometry::Point_2D west(0.75 * a.x + 0.25 * b.x, 0.75 * a.y + 0.25 * b.y);
        const Geometry::Point_2D east(0.25 * a.x + 0.75 * b.x, 0.25 * a.y + 0.75 * b.y);
        sequences->add_to_buffer(west, north_pole ? "Y" : "A", H::center, V::center, true, 0, grid_style_);
        sequences->add_to_buffer(east, north_pole ? "Z" : "B", H::center, V::center, true, 0, grid_style_);
      }
    }
  }
  // A cell that was skipped or is out of view keeps the count below cell_count(), and so does a
  // pass without lines. The polar divider is not counted.
  if (lined == zone_grid_->cell_count()) sequences->lines_complete = true;
  if (labelled == zone_grid_->cell_count()) sequences->labels_complete = true;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
