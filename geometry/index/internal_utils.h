// Internal_utils: stateless helpers that the topology engine and the
// operators share, above all the working tolerance within which two
// coordinates count as one point, and the builders of quad trees and
// envelope intersectors over multipaths and multipoints (index_builders.cpp).
// Nothing here keeps state; any thread.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/model/geometry.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Envelope_2D_intersector_impl;
class Multi_path;
class Multi_path_impl;
class Multi_point_impl;
class Multi_vertex_geometry;
class Multi_vertex_geometry_impl;
class Quad_tree_impl;
class Spatial_reference;

class Internal_utils {
 public:
  /// The working xy tolerance of data spanning envelope: the larger of the
  /// data-derived tolerance (Envelope_2D::calculate_tolerance_from_envelope)
  /// and the spatial reference's position tolerance (0 when sr is null).
  /// With conservative the first is multiplied by 4 and the second by 1.1.
  /// When the two do not compare (a NaN), the spatial reference's value.
  static double calculate_tolerance_from_geometry(const Spatial_reference* sr, const Envelope_2D& envelope,
                                                  bool conservative);
  /// The same over the geometry's exact 2D envelope.
  static double calculate_tolerance_from_geometry(const Spatial_reference* sr, const Geometry& geometry,
                                                  bool conservative);
  /// The spatial reference's own xy tolerance, 0 when sr is null.
  static double position_tolerance(const Spatial_reference* sr);
  static double calculate_tolerance_from_geometry(const std::shared_ptr<Spatial_reference>& sr,
                                                  const Geometry& geometry, bool conservative);

  /// The working z tolerance, from the geometry's z interval and the spatial
  /// reference's z tolerance, by the same rules.
  static double calculate_z_tolerance_from_geometry(const Spatial_reference* sr, const Geometry& geometry,
                                                    bool conservative);

  /// The union of both geometries' loose envelopes.
  static Envelope_2D get_merged_extent(const Geometry& a, const Geometry& b);
  /// The union of the geometry's loose envelope and envelope.
  static Envelope_2D get_merged_extent(const Geometry& a, const Envelope_2D& envelope);

  /// The way the ring runs by the turn at its highest vertex (largest y,
  /// then largest x), exactly: 1 clockwise, -1 counter-clockwise, 0 for a
  /// ring without a highest vertex (one vertex, or NaN vertices only), and
  /// ring_turn_by_area where the neighbours lie in a line with it.
  static int ring_turn_at_top(const Multi_path_impl& multipath, int path);
  static constexpr int ring_turn_by_area = 2;
  /// The way the ring runs: ring_turn_at_top, or where that is
  /// ring_turn_by_area the sign of the ring's area (0 for none). The areas
  /// of all rings are computed once and kept until the multipath changes.
  static int ring_orientation(const Multi_path_impl& multipath, int path);
  /// ring_orientation(multipath, path) == 1.
  static bool is_clockwise_ring(const Multi_path_impl& multipath, int path) {
    return ring_orientation(multipath, path) == 1;
  }
  /// The geometry is already known to be simple for the tolerance; runs no test.
  static bool is_weak_simple(const Multi_vertex_geometry& geometry, double tolerance);
  /// A new multipath: a copy of the first part followed by every path of the
  /// others in order. An empty list throws std::invalid_argument (empty message).
  static std::shared_ptr<Multi_path> combine_all_multi_paths_into_single_geometry(
      const std::vector<std::shared_ptr<Multi_path>>& parts);
  /// An envelope as a polygon of one ring, a segment as a polyline of one
  /// path; any other geometry is returned itself.
  static std::shared_ptr<Geometry> convert_geometry(const std::shared_ptr<Geometry>& geometry);

  /// The message of the std::invalid_argument that refuses an x or y that
  /// is NaN (or infinite): such a vertex has no place in a tree, a sweep or
  /// an area (the topology's crack and cluster refuses it too).
  static constexpr const char* nan_xy_message = "NAN xy coordinates are not allowed";
  /// Throws std::invalid_argument(nan_xy_message) when a vertex has an x
  /// or y that is NaN or infinite (read once per change of the geometry,
  /// then recorded).
  static void check_finite_xy(const Multi_vertex_geometry_impl& geometry);
  /// The same for any operand: the vertices of a polyline or polygon, the
  /// two ends of a segment. A point with a NaN coordinate is empty, and so
  /// is such a point of a multipoint (the buffer skips it) and an envelope
  /// with a NaN bound: they pass. Every operator that takes coordinates
  /// calls it (through the range checks below, or alone where far
  /// coordinates are answered, as by distance).
  static void check_finite_xy(const Geometry& operand);
  /// The largest |x| or |y| of a polyline or polygon vertex the topology
  /// engine computes with, 2^510 (about 3.35e153): the difference of two
  /// such coordinates, the square of it and the sum or difference of two
  /// such products (squared lengths, cross products) stay finite. Crack and
  /// cluster refuses a vertex beyond it, where the sweeps and the segment
  /// intersection would meet infinities and fail their consistency checks;
  /// so do the relational operations (check_xy_range), whose envelope and
  /// raster answers would rest on an infinite tolerance.
  static constexpr double max_xy_magnitude = 0x1p510;
  /// The what() of the Geometry_exception bad_argument that refuses a
  /// finite vertex beyond max_xy_magnitude.
  static constexpr const char* far_xy_message =
      "Geometry_exception 2 bad_argument: a vertex lies beyond the coordinate limit: |x| and |y| of lines and "
      "areas may not exceed 2^510 (about 3.35e153)";
  /// The refusal of a vertex of a line or area (or a bound of its box)
  /// beyond max_xy_magnitude: std::invalid_argument(nan_xy_message) when
  /// not all its coordinates are finite, else Geometry_exception
  /// bad_argument (value 0) with the text far_xy_message.
  [[noreturn]] static void refuse_far_xy(bool finite);
  /// Throws std::invalid_argument(nan_xy_message).
  [[noreturn]] static void refuse_non_finite_xy();
  /// The exact 2D envelopes of operands a and b into ea and eb, and the
  /// refusals of either: a vertex that is not finite (as check_finite_xy),
  /// and, as refuse_far_xy, a segment, polyline, polygon or envelope with a
  /// bound beyond max_xy_magnitude: each has sides the topology may crack
  /// (an envelope as the polygon it bounds). Points and multipoints pass far
  /// finite coordinates (they are only compared), and an empty geometry
  /// passes. Returns the largest |x| or |y| of the eight bounds, for the
  /// caller's own box tests (NaN where a NaN bound met the running maximum
  /// first). Inline: one envelope query each (Geometry::query_finite_envelope,
  /// which reads the recorded finiteness too), eight magnitudes and one
  /// comparison unless a bound is beyond or NaN.
  static double query_checked_envelopes(const Geometry& a, Envelope_2D& ea, const Geometry& b, Envelope_2D& eb) {
    const bool finite_a = a.query_finite_envelope(ea);
    const bool finite_b = b.query_finite_envelope(eb);
    if (!finite_a || !finite_b) refuse_non_finite_xy();
    const double m = std::max(
        std::max(std::max(std::fabs(ea.xmin), std::fabs(ea.xmax)), std::max(std::fabs(ea.ymin), std::fabs(ea.ymax))),
        std::max(std::max(std::fabs(eb.xmin), std::fabs(eb.xmax)), std::max(std::fabs(eb.ymin), std::fabs(eb.ymax))));
    if (!(m <= max_xy_magnitude)) {
      check_far_xy_(a, ea);
      check_far_xy_(b, eb);
    }
    return m;
  }
  /// The same refusals of one operand of an operator that builds or changes
  /// lines and areas (overlay, buffer, clip, cut, simplify, densify …),
  /// before any of its fast paths: a vertex that is not finite, and a
  /// segment, polyline, polygon or envelope with a bound of its exact 2D
  /// envelope beyond max_xy_magnitude. Far points and multipoints pass, and
  /// so do empty geometries.
  static void check_xy_range(const Geometry& operand);
  /// Whether check_xy_range(operand) lets the operand pass.
  static bool is_within_xy_range(const Geometry& operand);
  /// The same refusals for an operator that builds an area around or
  /// through every vertex of its operand, or measures from each (buffer,
  /// convex hull, the proximity queries), where a point or multipoint
  /// beyond the limit is refused too.
  static void check_vertices_xy_range(const Geometry& operand);
  /// The refusal of a box an operator clips to, as the polygon it bounds.
  static void check_xy_range(const Envelope_2D& box);
  /// The what() of the std::invalid_argument that refuses a distance that
  /// is NaN or infinite, to buffer or offset by.
  static constexpr const char* non_finite_distance_message = "the distance is not finite";
  /// The refusals of an operator that moves lines and areas by a distance
  /// (the buffers, offset), before it builds anything: a distance that is
  /// NaN or infinite, std::invalid_argument(non_finite_distance_message);
  /// then `box`, the operand's envelope, grown by `growth` (what the
  /// distance moves its lines outwards, 0 where it only shrinks them), as
  /// check_xy_range refuses a box. A box with a bound that is not finite
  /// passes: the operators' vertex checks refuse it.
  static void check_distance_reach(double distance, Envelope_2D box, double growth);

  /// A quad tree of height 8 over the multipath's loose envelope holding
  /// every segment, closing segments included, valued by its start vertex
  /// and placed by its envelope. When a segment does not fit, the tree is
  /// rebuilt once over the recomputed envelope; a second misfit throws
  /// std::invalid_argument(nan_xy_message) when a vertex is not finite,
  /// else Geometry_exception internal_error. The caller owns the tree.
  static std::unique_ptr<Quad_tree_impl> build_quad_tree(const Multi_path_impl& multipath);
  /// As above, only the segments whose envelope meets extent.
  static std::unique_ptr<Quad_tree_impl> build_quad_tree(const Multi_path_impl& multipath, const Envelope_2D& extent);
  /// Every point i as element i, over the loose envelope; misfits as above.
  static std::unique_ptr<Quad_tree_impl> build_quad_tree(const Multi_point_impl& multipoint);
  /// The points inside extent (boundary included), in a tree over extent.
  static std::unique_ptr<Quad_tree_impl> build_quad_tree(const Multi_point_impl& multipoint, const Envelope_2D& extent);

  /// An intersector of the segments of a (red) and b (blue) near their
  /// common extent (both loose envelopes inflated by tolerance); the
  /// handles it reports are positions in a_elements and b_elements, which
  /// receive the segments' start vertices. Null when one side has no segment
  /// there. The caller owns the intersector.
  static std::unique_ptr<Envelope_2D_intersector_impl> get_envelope_2D_intersector(const Multi_path_impl& a,
                                                                                   const Multi_path_impl& b,
                                                                                   double tolerance,
                                                                                   Dynamic_array<int, 10>& a_elements,
                                                                                   Dynamic_array<int, 10>& b_elements);
  /// As above per path (path envelopes, path indices); of a polygon only the
  /// exterior rings take part.
  static std::unique_ptr<Envelope_2D_intersector_impl> get_envelope_2D_intersector_for_ogc_parts(
      const Multi_path_impl& a, const Multi_path_impl& b, double tolerance, Dynamic_array<int, 10>& a_elements,
      Dynamic_array<int, 10>& b_elements);

  Internal_utils() = delete;

 private:
  // The rest of check_xy_range for one operand, once a bound is beyond the
  // limit or NaN.
  static void check_far_xy_(const Geometry& geometry, const Envelope_2D& envelope);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
