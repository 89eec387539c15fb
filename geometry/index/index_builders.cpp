// The spatial-index builders of Internal_utils, and the check of finite
// vertices they need: quad trees over the segments
// of a multipath or the points of a multipoint, and envelope-pair
// intersectors over the segments or parts of two multipaths.
#include <cmath>
#include <stdexcept>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/index/envelope_2d_intersector_impl.h"
#include "geometry/index/internal_utils.h"
#include "geometry/index/quad_tree_impl.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/multi_point_impl.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {
constexpr int builder_height_ = 8;

// Calls f(start vertex, segment envelope) for every segment, path by path.
template <typename F>
void for_each_segment(const Multi_path_impl& multipath, F f) {
  const int paths = multipath.get_path_count();
  for (int p = 0; p < paths; ++p) {
    const int start = multipath.get_path_start(p);
    const int count = multipath.get_segment_count(p);
    const int size = multipath.get_path_size(p);
    for (int k = 0; k < count; ++k) {
      // A closed path has as many segments as vertices, so its last one wraps to the start: with
      // size 4, k = 3 gives start. An open path of 4 vertices has 3 segments, and k = 2 still ends
      // at start + 3.
      const int end = k + 1 < size ? start + k + 1 : start;
      const Point_2D a = multipath.get_xy(start + k), b = multipath.get_xy(end);
      Envelope_2D e;
      // When either coordinate is NaN the comparison is false and both values are still taken, one
      // as the minimum and one as the maximum, so the NaN shows in the envelope.
      e.xmin = a.x < b.x ? a.x : b.x;
      e.xmax = a.x < b.x ? b.x : a.x;
      e.ymin = a.y < b.y ? a.y : b.y;
      e.ymax = a.y < b.y ? b.y : a.y;
      // A false from f ends the whole walk, the remaining paths included, not just the current
      // path.
      if (!f(start + k, e)) return;
    }
  }
}

// Fills a tree by fill(tree), which answers false on a misfit: then once more
// over the geometry's recomputed envelope, and a second misfit is an error:
// the input's when a vertex is not finite, else ours.
template <typename Fill>
std::unique_ptr<Quad_tree_impl> build_with_retry(const Multi_vertex_geometry_impl& geometry, const Envelope_2D& extent,
                                                 const Envelope_2D& recomputed, Fill fill) {
  auto tree = std::make_unique<Quad_tree_impl>(extent, builder_height_);
  if (fill(*tree)) return tree;
  // The failed pass may have placed some elements already, and fill starts over from the first
  // one, so the tree is reset before it is called again.
  tree->reset(recomputed, builder_height_);
  if (fill(*tree)) return tree;
  Internal_utils::check_finite_xy(geometry);
  throw_geometry_exception(Geometry_exception::internal_error);
}

std::unique_ptr<Quad_tree_impl> build_segment_tree(const Multi_path_impl& multipath, const Envelope_2D* filter) {
  Envelope_2D loose;
  multipath.query_loose_envelope(loose);
  return build_with_retry(multipath, loose, multipath.calculate_envelope_2D(false), [&](Quad_tree_impl& tree) {
    // Each insert is given the handle the previous one returned. The variable lives inside the
    // fill, so a retry starts from -1 and not from a handle of the tree before its reset.
    int hint = -1;
    // Starts true so that a multipath with no segments, or with none that pass the filter, counts
    // as fitted and yields a tree without elements.
    bool fitted = true;
    for_each_segment(multipath, [&](int vertex, const Envelope_2D& e) {
      // A filtered segment answers true because false would stop the walk; it is no misfit, so the
      // flag stays as it was.
      if (filter && !filter->is_intersecting(e)) return true;
      hint = tree.insert(vertex, e, hint);
      // The walk itself returns nothing, so the captured flag carries the misfit out to the
      // caller.
      fitted = hint != -1;
      return fitted;
    });
    return fitted;
  });
}

std::unique_ptr<Quad_tree_impl> build_point_tree(const Multi_point_impl& multipoint, const Envelope_2D& extent,
                                                 const Envelope_2D* filter) {
  return build_with_retry(multipoint, extent, multipoint.calculate_envelope_2D(), [&](Quad_tree_impl& tree) {
    const int n = multipoint.get_point_count();
    for (int i = 0; i < n; ++i) {
      const Point_2D p = multipoint.get_xy(i);
      // A point is stored as an envelope whose minimum and maximum coincide.
      const Envelope_2D e(p.x, p.y, p.x, p.y);
      if (filter && !filter->contains(e)) continue;
      if (tree.insert(i, e) == -1) return false;
    }
    return true;
  });
}

// Adds the envelopes that add(side) offers within the common extent.
// Answers whether any was added.
template <typename Offer>
bool add_side(Envelope_2D_intersector_impl& x, bool red, const Envelope_2D& common, Dynamic_array<int, 10>& elements,
              Offer offer) {
  if (red)
    x.start_red_construction();
  else
    x.start_blue_construction();
  offer([&](int element, const Envelope_2D& e) {
    if (!e.is_intersecting(common)) return true;
    if (red)
      x.add_red_envelope(e);
    else
      x.add_blue_envelope(e);
    // The element is recorded in the same step as its envelope, so handle h of this colour is
    // position h here. If elements 0 and 2 meet the common extent and 1 does not, element 2 gets
    // handle 1. The array must come in empty, both for this match and for the size test below.
    elements.add(element);
    return true;
  });
  if (red)
    x.end_red_construction();
  else
    x.end_blue_construction();
  return elements.size() > 0;
}

template <typename Offer>
std::unique_ptr<Envelope_2D_intersector_impl> make_intersector(const Multi_path_impl& a, const Multi_path_impl& b,
                                                               double tolerance, Dynamic_array<int, 10>& a_elements,
                                                               Dynamic_array<int, 10>& b_elements, Offer offer) {
  Envelope_2D ea, eb;
  a.query_loose_envelope(ea);
  b.query_loose_envelope(eb);
  ea.inflate(tolerance, tolerance);
  eb.inflate(tolerance, tolerance);
  // Both extents are inflated before they are intersected, so near neighbours survive the filter.
  // With a over x 0 to 10, b from 11 on and tolerance 2, the common range is 9 to 12: a segment of
  // a ending at 10 is kept, while one ending at 8, 3 away from b, is dropped.
  Envelope_2D common = ea;
  if (!common.intersect(eb)) return nullptr;
  auto x = std::make_unique<Envelope_2D_intersector_impl>();
  x->set_tolerance(tolerance);
  // A side without elements ends the work with null. When that side is b, a_elements has already
  // been filled, so its content means nothing to a caller who got null.
  if (!add_side(*x, true, common, a_elements, [&](auto add) { offer(a, add); })) return nullptr;
  if (!add_side(*x, false, common, b_elements, [&](auto add) { offer(b, add); })) return nullptr;
  return x;
}
}  // namespace

void Internal_utils::check_finite_xy(const Multi_vertex_geometry_impl& geometry) {
  if (geometry.has_non_finite_xy()) throw std::invalid_argument(nan_xy_message);
}

std::unique_ptr<Quad_tree_impl> Internal_utils::build_quad_tree(const Multi_path_impl& multipath) {
  return build_segment_tree(multipath, nullptr);
}

std::unique_ptr<Quad_tree_impl> Internal_utils::build_quad_tree(const Multi_path_impl& multipath,
                                                                const Envelope_2D& extent) {
  // The extent only selects segments here; the tree still spans the whole multipath, since a
  // selected segment may reach beyond the extent.
  return build_segment_tree(multipath, &extent);
}

std::unique_ptr<Quad_tree_impl> Internal_utils::build_quad_tree(const Multi_point_impl& multipoint) {
  Envelope_2D loose;
  multipoint.query_loose_envelope(loose);
  return build_point_tree(multipoint, loose, nullptr);
}

std::unique_ptr<Quad_tree_impl> Internal_utils::build_quad_tree(const Multi_point_impl& multipoint,
                                                                const Envelope_2D& extent) {
  // The extent is both the tree's box and the filter: points outside it are skipped before the
  // insert, so they do not count as misfits.
  return build_point_tree(multipoint, extent, &extent);
}

std::unique_ptr<Envelope_2D_intersector_impl> Internal_utils::get_envelope_2D_intersector(
    const Multi_path_impl& a, const Multi_path_impl& b, double tolerance, Dynamic_array<int, 10>& a_elements,
    Dynamic_array<int, 10>& b_elements) {
  return make_intersector(a, b, tolerance, a_elements, b_elements,
                          [](const Multi_path_impl& m, auto add) { for_each_segment(m, add); });
}

std::unique_ptr<Envelope_2D_intersector_impl> Internal_utils::get_envelope_2D_intersector_for_ogc_parts(
    const Multi_path_impl& a, const Multi_path_impl& b, double tolerance, Dynamic_array<int, 10>& a_elements,
    Dynamic_array<int, 10>& b_elements) {
  return make_intersector(a, b, tolerance, a_elements, b_elements, [](const Multi_path_impl& m, auto add) {
    const bool polygon = m.get_geometry_type() == Geometry::Geometry_type::polygon;
    for (int p = 0; p < m.get_path_count(); ++p) {
      // Only a polygon is asked about exterior rings; every path of a polyline takes part. For
      // rings exterior, hole, exterior the elements offered are 0 and 2, so a handle must be
      // mapped through the element array to get a path index.
      if (polygon && !m.is_exterior_ring(p)) continue;
      Envelope_2D e;
      m.query_path_envelope(p, e);
      add(p, e);
    }
  });
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
