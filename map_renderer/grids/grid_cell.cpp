/*
 * Projects the four sides of a longitude/latitude cell into one closed outline and derives its
 * corners, middle lines and centre from that. The outline runs from the south-west corner through
 * north-west, north-east and south-east back to the start, and the corner indices point into it.
 * Merging stacked cells depends on this order to cut out and rejoin their sides. An empty outline
 * marks a cell that could not be built, and the line and centre methods return false for it.
 */
#include "map_renderer/grids/grid_cell.h"

#include <cmath>

#include "map_renderer/grids/geom_util.h"
#include "map_renderer/grids/grid_util.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

const Grid_cell Grid_cell::empty_cell;

namespace {

Geometry::Point_2D middle(const Geometry::Point_2D& a, const Geometry::Point_2D& b) {
  return Geometry::Point_2D((a.x + b.x) / 2, (a.y + b.y) / 2);
}

}  // namespace

Grid_cell Grid_cell::construct(double west, double south, double east, double north,
                               const std::shared_ptr<Projection_cache>& cache) {
  const Geometry::Point_2D sw(west, south);
  const Geometry::Point_2D nw(west, north);
  const Geometry::Point_2D ne(east, north);
  const Geometry::Point_2D se(east, south);
  const double eps = Geom_util::c_epsilon;

  Geometry::Point_2D q0;
  Geometry::Point_2D qw;
  Geometry::Point_2D q1;
  Grid_util::from_wgs84(west, south, q0, cache);
  Grid_util::from_wgs84(west, (south + north) / 2, qw, cache);
  Grid_util::from_wgs84(west, north, q1, cache);
  const bool west_vertical = std::fabs(q0.x - qw.x) <= eps && std::fabs(q0.x - q1.x) <= eps;
  // Twice the area of the triangle formed by the side's two ends and its middle. Points (0,0),
  // (0.1,5) and (0,10) give 1, well over 0.01, so that side counts as curved.
  const bool west_straight = std::fabs((q0.y - q1.y) * (q0.x - qw.x) - (q0.y - qw.y) * (q0.x - q1.x)) <= 0.01;
  Geometry::Point_2D qs;
  Geometry::Point_2D qe;
  Grid_util::from_wgs84((west + east) / 2, south, qs, cache);
  Grid_util::from_wgs84(east, south, qe, cache);
  const bool south_horizontal = std::fabs(qs.y - q0.y) <= eps && std::fabs(qe.y - q0.y) <= eps;

  std::vector<Geometry::Point_2D> edges[4];
  // Each side starts where the previous one ends, which lets the outline be joined end to end.
  const Geometry::Point_2D* ends[4][2] = {{&sw, &nw}, {&nw, &ne}, {&ne, &se}, {&se, &sw}};
  for (int i = 0; i < 4; ++i) {
    Grid_util::project_and_densify_line_from_wgs84(*ends[i][0], *ends[i][1], Grid_util::c_cell_tolerance, cache,
                                                   edges[i]);
    if (edges[i].size() < 2) return empty_cell;
  }

  Grid_cell cell;
  // The first three sides leave out their last point, since the next side begins with it. The
  // fourth is kept whole and closes the ring: four sides of 2 points give 5 points.
  for (int i = 0; i < 3; ++i) cell.outline.insert(cell.outline.end(), edges[i].begin(), edges[i].end() - 1);
  cell.outline.insert(cell.outline.end(), edges[3].begin(), edges[3].end());
  if (cell.outline.size() <= 3) {
    cell.outline.clear();
    return cell;
  }
  for (const Geometry::Point_2D& p : cell.outline) {
    // One point that fails to project discards the whole cell.
    if (p.is_NAN()) return empty_cell;
    cell.extent.merge(p);
  }
  cell.south_west_index = 0;
  // Minus one because neighbouring sides share a corner. Sides of 3, 2 and 3 points put north-west
  // at 2, north-east at 3 and south-east at 5.
  cell.north_west_index = static_cast<int>(edges[0].size()) - 1;
  cell.north_east_index = cell.north_west_index + static_cast<int>(edges[1].size()) - 1;
  cell.south_east_index = cell.north_east_index + static_cast<int>(edges[2].size()) - 1;
  cell.is_rectangle = west_vertical && south_horizontal;
  cell.has_straight_edges = west_straight;
  return cell;
}

// Expects the cells ordered from south to north, with adjoining corners equal. The result goes up
// all west sides, along the top cell's north side, down all east sides and back along the bottom
// cell's south side.
Grid_cell Grid_cell::construct_from_south_north_adjacent(const std::vector<Grid_cell>& cells) {
  Grid_cell merged;
  if (cells.empty()) return merged;
  const Grid_cell& top = cells.back();
  const Grid_cell& bottom = cells.front();
  for (const Grid_cell& c : cells) {
    // Stops short of the north-west corner, which the next cell supplies as its south-west corner,
    // or the top cell's north side for the last one.
    merged.outline.insert(merged.outline.end(), c.outline.begin() + c.south_west_index,
                          c.outline.begin() + c.north_west_index);
  }
  merged.north_west_index = static_cast<int>(merged.outline.size());
  merged.outline.insert(merged.outline.end(), top.outline.begin() + top.north_west_index,
                        top.outline.begin() + top.north_east_index);
  merged.north_east_index = static_cast<int>(merged.outline.size());
  // Goes through the cells in reverse, because the east sides are followed from north to south.
  for (auto c = cells.rbegin(); c != cells.rend(); ++c) {
    merged.outline.insert(merged.outline.end(), c->outline.begin() + c->north_east_index,
                          c->outline.begin() + c->south_east_index);
  }
  merged.south_east_index = static_cast<int>(merged.outline.size());
  merged.outline.insert(merged.outline.end(), bottom.outline.begin() + bottom.south_east_index, bottom.outline.end());
  merged.is_rectangle = true;
  merged.has_straight_edges = true;
  for (const Grid_cell& c : cells) {
    merged.extent.merge(c.extent);
    merged.is_rectangle = merged.is_rectangle && c.is_rectangle;
    merged.has_straight_edges = merged.has_straight_edges && c.has_straight_edges;
  }
  return merged;
}

// Needs a non-empty outline; its callers check that first.
void Grid_cell::corners(Geometry::Point_2D (&out)[4]) const {
  out[0] = outline[south_west_index];
  out[1] = outline[north_west_index];
  out[2] = outline[north_east_index];
  out[3] = outline[south_east_index];
}

bool Grid_cell::central_west_east_line(Geometry::Point_2D& a, Geometry::Point_2D& b) const {
  if (outline.empty()) return false;
  Geometry::Point_2D c[4];
  corners(c);
  // Joins the middles of the straight lines between corners, so any bend in a projected side is
  // ignored.
  a = middle(c[0], c[1]);
  b = middle(c[2], c[3]);
  return true;
}

bool Grid_cell::central_south_north_line(Geometry::Point_2D& a, Geometry::Point_2D& b) const {
  if (outline.empty()) return false;
  Geometry::Point_2D c[4];
  corners(c);
  a = middle(c[0], c[3]);
  b = middle(c[2], c[1]);
  return true;
}

bool Grid_cell::centre_point(Geometry::Point_2D& out) const {
  if (outline.empty()) return false;
  if (is_rectangle) {
    out = Geometry::Point_2D((extent.xmin + extent.xmax) / 2, (extent.ymin + extent.ymax) / 2);
    return true;
  }
  Geometry::Point_2D a0;
  Geometry::Point_2D a1;
  Geometry::Point_2D b0;
  Geometry::Point_2D b1;
  central_west_east_line(a0, a1);
  central_south_north_line(b0, b1);
  double t = 0;
  // When the middle lines don't cross within their lengths there is no centre, and out is left
  // unchanged.
  if (!Geom_util::intersect(a0, a1, b0, b1, t)) return false;
  out = Geometry::Point_2D(a0.x + t * (a1.x - a0.x), a0.y + t * (a1.y - a0.y));
  return true;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
