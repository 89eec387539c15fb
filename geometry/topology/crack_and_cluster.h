// Crack_and_cluster: makes an edit shape planar within a tolerance by
// alternating clustering, removal of close points and cracking until
// cracking changes nothing. Lives for one call on the caller's thread.
#pragma once

#include <vector>

#include "geometry/topology/cracker.h"
#include "geometry/topology/crossing_noder.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Edit_shape;
class Progress_tracker;

class Crack_and_cluster {
 public:
  /// Clusters within tolerance * sqrt(2) (slightly widened), filters close
  /// points and cracks within tolerance, until a cracking pass changes
  /// nothing; true when any step changed the shape. Throws
  /// Geometry_exception internal_error with value 700 when the shape does
  /// not become stable within the iteration limit (1000 passes above 20
  /// vertices, (n + 10)^2 otherwise). A polyline or polygon vertex whose x
  /// or y is NaN or infinite throws std::invalid_argument "NAN xy
  /// coordinates are not allowed", one whose |x| or |y| exceeds
  /// Internal_utils::max_xy_magnitude (2^510, about 3.35e153)
  /// Geometry_exception bad_argument with the text
  /// Internal_utils::far_xy_message, before anything changes. What the
  /// progress callback throws passes through.
  static bool execute(Edit_shape& shape, double tolerance, Progress_tracker* tracker);

  /// What a run can tell of the vertices at one position afterwards.
  struct Coincident_vertices {
    /// Whether it could tell; else any vertex may share its position.
    bool known = false;
    /// Where known: every vertex of a segment has finite coordinates, and
    /// every vertex whose position another vertex has too is among these
    /// (the vertices of plain crossings split in a shape that had no two
    /// vertices within the clustering tolerance; or of a shape whose
    /// vertices within it only shared positions or paired off).
    std::vector<int> vertices;
  };
  /// As execute above, and sets coincident.
  static bool execute(Edit_shape& shape, double tolerance, Progress_tracker* tracker,
                      Coincident_vertices& coincident);
  /// As execute above, right after a sweep of the shape at tolerance that
  /// took swept with walks kept (Crossing_noder::Split_record::keep_walks):
  /// where the sweep left nothing to crack, as the walk it kept tells, the
  /// first pass needs no walk over the whole shape to find that out.
  /// swept_changed, when given: every vertex moved or added since that
  /// walk, none removed; then, where the first clustering and filter
  /// change nothing, only the segments at these are compared with it.
  static bool execute_after_sweep(Edit_shape& shape, double tolerance, Progress_tracker* tracker,
                                  Crossing_noder::Split_record& swept, const std::vector<int>* swept_changed = nullptr);
  /// The clustering tolerance of a pass: vertices within tolerance of a
  /// segment end up to tolerance * sqrt(2) apart (slightly widened).
  static double cluster_tolerance(double tolerance) { return (tolerance * 1.4142135623730951) * 1.00001; }

 private:
  Crack_and_cluster(Edit_shape& shape, double tolerance, Progress_tracker* tracker)
      : shape_(shape), progress_tracker_(tracker), tolerance_(tolerance) {}

  bool cluster_(double cluster_tolerance);
  // first: the first pass, which may split plain crossings by itself;
  // separation: the clustering tolerance; isolated: set to whether that
  // split left every crossing apart from all vertices (see Crossing_noder);
  // record: what that split found apart, for the pass right after it;
  // positions, handles: the shape's as they stand (or null), which it spares reading.
  // unchanged: nothing changed the shape since the last crack_.
  bool crack_(bool first, double separation, bool& isolated, Crossing_noder::Split_record& record,
              const Point_2D* positions = nullptr, const int* handles = nullptr, bool unchanged = false);
  bool do_();

  Edit_shape& shape_;
  Progress_tracker* progress_tracker_;
  double tolerance_;
  Coincident_vertices* coincident_ = nullptr;
  // The record of the sweep just before, for the first pass's check.
  Crossing_noder::Split_record* swept_ = nullptr;
  // What changed since the walk swept_ kept, where known.
  const std::vector<int>* swept_changed_ = nullptr;
  // Whether the last crack_ went by the crossing noder's walk alone, which
  // finds every segment's coordinates finite where it answers.
  bool noded_ = false;
  // What the last crack_ added or moved, where it could tell.
  Cracker::Touched touched_;
  // The first read found the shape plain (see read_finite_paths): its
  // handles ascend along the paths until a crack adds vertices.
  bool plain_ = false;
  // A clustering run skipped as moving nothing, still owed to the sweep of
  // the next crack_ (whose later runs read the weights it merges).
  bool deferred_cluster_ = false;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
