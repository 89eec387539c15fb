// Crossing_noder: finds the pairs of segments of an edit shape that meet
// within a tolerance, from their envelopes sorted by left side, and where
// every such pair is a plain crossing splits both segments of each pair at
// its crossing: the cheap first try before a cracking sweep, which crack and
// cluster runs only when this one leaves the shape to it. Static entry
// points; each call works on the caller's thread and changes only the given
// shape.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace Kaldo_pelltide {
namespace Geometry {

class Edit_shape;
struct Point_2D;

/// Where the caller allows the crossing noder more than its plain rule.
struct Crossing_noder_options {
  /// A segment may also be crossed more than once where each of its
  /// crossings is at a wide angle (the sweep computes a later crossing on
  /// a piece of the segment, which differs from this only by rounding)
  /// and its crossings stand farther than separation apart.
  bool multiple = false;
  /// The budget of 32 pairs per segment counts the pairs of envelopes
  /// within reach in both x and y; those within reach in x alone may be
  /// 256 per segment (a ring winding across its own span in x).
  bool near_in_both = false;
};

class Crossing_noder {
 public:
  enum class Outcome {
    /// No two segments meet within the tolerance other than at exactly
    /// shared ends: a cracking pass would change nothing. Shape untouched.
    apart,
    /// Every meeting pair crossed inside both segments, no segment twice
    /// (but as Options::multiple allows, or, without it, a shape of xy
    /// alone whose segments crossed twice get the very vertices the sweep
    /// would give them), and each crossing is now a vertex of both (the
    /// mean of the points the two lines put at their crossing parameters,
    /// other attributes interpolated; the sweep's lines through the pieces
    /// for the second crossing of such a segment).
    split,
    /// Left to the sweep, shape untouched: a point geometry, a segment not
    /// longer than the tolerance, a coordinate that is not finite, any
    /// contact other than a plain crossing (an end within the tolerance of
    /// the other segment, an overlap), a segment crossed twice (but as
    /// Options::multiple allows, or where the split can tell where the
    /// sweep puts both crossings), a crossing of nearly parallel segments
    /// (where rounding could move it along them by more than the
    /// tolerance), a crossing not farther than separation from an end of
    /// its segments, or more pairs of envelopes within reach in x than 32
    /// per segment (but as Options::near_in_both allows).
    for_the_sweep,
  };

  using Options = Crossing_noder_options;

  /// What a split leaves for the next check of the same shape: the
  /// segments before the split, which of them it split (it found the others
  /// apart from each other), and the pairs of near envelopes it met. After
  /// an outcome left to the sweep it keeps instead the sorted envelopes of
  /// the untouched shape (or that they were refused or over the budget),
  /// which split_apart_from_contacts takes over. Empty until a split or a
  /// walk fills it.
  class Split_record {
   public:
    Split_record();
    ~Split_record();
    Split_record(const Split_record&) = delete;
    Split_record& operator=(const Split_record&) = delete;
    /// Empties all but a kept walk (see keep_walks).
    void clear();
    /// From now on split_apart_from_contacts and contact_spans keep, past
    /// clear, the envelopes that a walk of theirs over the whole shape
    /// tested and which of them met another, for the check after the sweep
    /// (may_need_cracking).
    void keep_walks() { keep_walks_ = true; }
    /// Drops a kept walk.
    void drop_walk();
    /// The vertices the split added, two at each crossing (one on each of
    /// its segments); none while the record is empty.
    const std::vector<int>& added_vertices() const;
    /// It keeps the sorted envelopes of a shape left to the sweep.
    bool holds_envelopes() const;

   private:
    friend class Crossing_noder;
    struct Impl;
    struct Walked;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<Walked> walked_;
    bool keep_walks_ = false;
  };

  /// Requires: tolerance >= 0; separation at least the tolerance with which
  /// the shape is clustered afterwards, so that no two new vertices merge.
  /// isolated, when given, is set to whether (after a split) no crossing
  /// lies within separation of a vertex of the shape or of another crossing,
  /// as the clusterer measures: where no two old vertices do either, a
  /// clustering run within separation would move nothing. record, when
  /// given, is filled after a split or an outcome left to the sweep
  /// (see Split_record) and emptied otherwise.
  static Outcome split_crossings(Edit_shape& shape, double tolerance, double separation, bool* isolated = nullptr,
                                 Split_record* record = nullptr, Options options = {});
  /// As above, given the positions of the shape's vertices and the
  /// vertices, in its order (geometry by geometry, path by path, each path
  /// from its first vertex), as they stand now: spares reading them again.
  /// Null positions: read from the shape.
  static Outcome split_crossings(Edit_shape& shape, const Point_2D* positions, const int* vertices, double tolerance,
                                 double separation, bool* isolated = nullptr, Split_record* record = nullptr,
                                 Options options = {});

  /// For one cracking sweep that would otherwise take the whole shape:
  /// splits, as the sweep would, each plain crossing (as split defines it,
  /// no segment twice, apart from the ends by more than separation) whose
  /// segments stay farther than reach from every other contact, and gives
  /// in left the start vertices (ascending) of the segments left to the
  /// sweep: those of every other contact and of every segment crossed more
  /// than once, the segments that come within reach of them (as the
  /// segment intersector measures, exactly shared ends aside), and the
  /// segments that share an end exactly with one of those. moved: the
  /// segment intersector would say snapping moved a split crossing by more
  /// than a hundredth of the tolerance. False, shape untouched, where
  /// split_crossings leaves the shape to the sweep for another reason than
  /// a contact, or more than max_left segments would be left. record, when
  /// it holds what split_crossings (options.near_in_both) left to the sweep
  /// at this tolerance, and the shape is untouched since, saves sorting
  /// and counting the envelopes again (and, mostly, meeting again the
  /// pairs its walk met before it stopped); it is emptied, and where the
  /// answer is false it keeps them again (with their count, where it was
  /// made) for contact_spans. added, when given: emptied, then the vertex
  /// added at each crossing split (one on each of its segments).
  static bool split_apart_from_contacts(Edit_shape& shape, double tolerance, double separation, double reach,
                                        size_t max_left, std::vector<int>& left, bool& moved,
                                        Split_record* record = nullptr, std::vector<int>* added = nullptr);

  /// The spans of the shape where a sweep may meet anything: for each pair
  /// of segments that come within reach of each other (exactly shared ends
  /// aside), the envelope of both, as {xmin, ymin, xmax, ymax}. False when
  /// the shape has points, a segment not longer than reach, or the pairs
  /// pass max_pairs or the walk's budget. record, when it holds the sorted
  /// envelopes of the shape untouched since (see holds_envelopes), saves
  /// sorting them again; it is emptied.
  static bool contact_spans(const Edit_shape& shape, double reach, size_t max_pairs,
                            std::vector<std::array<double, 4>>& spans, Split_record* record = nullptr);

  /// Whether a cracking pass could change the shape: false only where
  /// split_crossings would answer apart; true also where it would leave the
  /// shape to the sweep. With the record of a split at the same tolerance
  /// the pairs of two segments the split left whole are not tested again
  /// (the answer is the same). Requires: a record given, when not empty,
  /// comes from the split of this shape, and no vertex was moved, added or
  /// removed since. options.near_in_both as for the split (a record made
  /// with other options is not used). Without such a split, a walk the
  /// record kept (see keep_walks) at this tolerance or a larger one spares
  /// the pairs of two segments it found apart from every other, where both
  /// are still there unchanged (the same start vertex at the same position,
  /// the same end position): whatever changed the shape since.
  static bool may_need_cracking(const Edit_shape& shape, double tolerance, const Split_record* record = nullptr,
                                Options options = {});
  /// As above, where changed names every vertex moved or added since the
  /// walk the record kept, and none was removed: of the segments only those
  /// from these vertices and from the ones before them are read again.
  static bool may_need_cracking(const Edit_shape& shape, double tolerance, const Split_record& record,
                                const std::vector<int>& changed, Options options = {});

 private:
  // Both split_crossings; positions null: read from the shape.
  static Outcome split_crossings_(Edit_shape& shape, const Point_2D* positions, const int* vertices, double tolerance,
                                  double separation, bool* isolated, Split_record* record, Options options);
  // Both may_need_cracking; changed null: not known.
  static bool may_need_cracking_(const Edit_shape& shape, double tolerance, const Split_record* record,
                                 const std::vector<int>* changed, Options options);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
