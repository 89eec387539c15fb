// Envelope_2D_intersector_impl: every pair of planar envelopes that meet
// within a tolerance, among one set or between a red and a blue set. Small
// sets are compared by brute force; larger ones are swept from the top down
// in y with interval trees over the x-extents as the active structure. The
// intersector owns its stores and trees; one thread at a time.
#pragma once

#include <memory>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/index/interval_tree_impl.h"
#include "geometry/storage/block_array.h"
#include "geometry/storage/bucket_sort.h"
#include "geometry/storage/index_multi_dc_list.h"

namespace Kaldo_pelltide {
namespace Geometry {

/// Single set: set_tolerance, start_construction, add_envelope * n,
/// end_construction, then next() until false, reading get_handle_a/b after
/// each true. Red and blue: the same with the red and the blue operations;
/// either colour may later be rebuilt alone and the pairs pulled again.
/// Handles are the envelopes' positions in the order they were added. Two
/// envelopes pair when one of them, widened by the tolerance on all sides,
/// meets the other (boundaries included); an empty envelope meets nothing.
/// An add or end outside its construction throws std::runtime_error
/// "invalid call".
class Envelope_2D_intersector_impl {
 public:
  /// Less-than over end-point indices of one colour: by adjusted value, a
  /// lower end before an upper end of equal value.
  class End_points_comparer {
   public:
    End_points_comparer(const Envelope_2D_intersector_impl* owner, bool red) : owner_(owner), red_(red) {}
    bool operator()(int a, int b) const;

   private:
    const Envelope_2D_intersector_impl* owner_;
    bool red_;
  };

  /// Adapts one colour's end points to Bucket_sort.
  class Envelope_2D_bucket_sort_helper {
   public:
    Envelope_2D_bucket_sort_helper(const Envelope_2D_intersector_impl* owner, bool red) : owner_(owner), red_(red) {}
    double get_value(int end_index) const { return owner_->get_adjusted_value_(end_index, red_); }
    void user_sort(int begin, int end, Dynamic_array<int, 10>& end_indices) const;

   private:
    const Envelope_2D_intersector_impl* owner_;
    bool red_;
  };

  Envelope_2D_intersector_impl();
  ~Envelope_2D_intersector_impl();
  Envelope_2D_intersector_impl(const Envelope_2D_intersector_impl&) = delete;
  Envelope_2D_intersector_impl& operator=(const Envelope_2D_intersector_impl&) = delete;

  void set_tolerance(double tolerance) { tolerance_ = tolerance; }

  void start_construction();
  void add_envelope(const Envelope_2D& envelope);
  void end_construction();

  void start_red_construction();
  void add_red_envelope(const Envelope_2D& envelope);
  void end_red_construction();

  void start_blue_construction();
  void add_blue_envelope(const Envelope_2D& envelope);
  void end_blue_construction();

  /// True when a new pair is ready; false when no pair is left (and on every
  /// later call until a construction ends again).
  bool next();
  /// Single set: one envelope of the pair; red and blue: the red handle.
  int get_handle_a() const { return handle_a_; }
  /// Single set: the other envelope; red and blue: the blue handle.
  int get_handle_b() const { return handle_b_; }
  const Envelope_2D& get_red_envelope(int handle) const { return (*red_.envelopes)[handle]; }
  const Envelope_2D& get_blue_envelope(int handle) const { return (*blue_.envelopes)[handle]; }

 private:
  using Step = bool (Envelope_2D_intersector_impl::*)();

  // One colour's sweep state.
  struct Side {
    std::unique_ptr<Interval_tree_impl> tree;
    std::shared_ptr<Interval_tree_impl::Interval_tree_iterator_impl> query;
    std::unique_ptr<Block_array<Envelope_2D>> envelopes;
    Dynamic_array<int, 10> end_points;
    Dynamic_array<int, 10> waiting_nodes;
    int sweep_position = -1;
    int waiting_list = -1;
    bool built = false;  // tree and end points match the current store
  };

  double get_adjusted_value_(int end_index, bool red) const;
  Side& side_(bool red) { return red ? red_ : blue_; }
  int store_size_(bool red) const;

  void reset_();
  void start_side_(bool red);
  void end_side_(bool red);
  void build_side_(bool red);
  void reset_side_(bool red);
  void discard_waiting_(Side& side);
  void sort_y_end_indices_(Dynamic_array<int, 10>& end_indices, int begin, int end, bool red);
  void sort_y_end_indices_helper_(Dynamic_array<int, 10>& end_indices, int begin, int end, bool red) const;
  bool initialize_sides_(bool rebuild_red, bool rebuild_blue);

  // Steps of next(); each answers whether next() must go on.
  bool initialize_();
  bool initialize_red_blue_();
  bool initialize_red_();
  bool initialize_blue_();
  bool sweep_();
  bool iterate_();
  bool sweep_brute_force_();
  bool iterate_brute_force_();
  bool sweep_red_blue_();
  bool sweep_red_();
  bool sweep_blue_();
  bool sweep_colour_(bool red);
  bool iterate_red_();
  bool iterate_blue_();
  bool sweep_red_blue_brute_force_();
  bool iterate_red_blue_brute_force_();
  bool finish_();

  double tolerance_ = 0.0;
  int handle_a_ = -1;
  int handle_b_ = -1;
  Side red_;
  Side blue_;
  Index_multi_dc_list waiting_lists_;
  bool red_under_construction_ = false;
  bool blue_under_construction_ = false;
  bool single_under_construction_ = false;
  bool done_ = true;
  Step next_step_ = nullptr;
  Bucket_sort y_sorter_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
