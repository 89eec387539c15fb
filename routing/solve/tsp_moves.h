// Ruvalo::Tsp_move and its family, and the move list of the annealing: a
// move takes two positions i < j of a stop sequence and prices the sequence
// after its change without making it (incrementally, from the legs it
// changes), applies the change to the sequence and the per-stop states, and
// says where each stop of the changed sequence came from, so that the
// time-window wrapper can price it from scratch. The draws of the annealing
// (a 32-bit Mersenne Twister seeded with 5489, integer and unit draws by
// fixed rules) live here too, so equal inputs give equal sequences on every
// platform. Moves are immutable after construction; single-threaded.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "routing/solve/time_windows.h"
#include "routing/solve/tsp_cost_evaluator.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

/// A uniform integer in [a, b] from one or more engine words: with r = b - a,
/// scale = floor(4294967295 / (r + 1)), words are drawn until one is below
/// (r + 1) x scale, and the result is a + word / scale (a + word when r is
/// 4294967295). Requires: a <= b.
class Tsp_integer_distribution {
 public:
  Tsp_integer_distribution(int a, int b) : a_(a), b_(b) {}
  void param(int a, int b) {
    a_ = a;
    b_ = b;
  }
  int a() const { return a_; }
  int b() const { return b_; }
  int operator()(std::mt19937& engine) const;

 private:
  int a_;
  int b_;
};

/// A uniform double in [0, 1) from two engine words u1, u2:
/// (u1 + u2 x 2^32) x 2^-64, kept below 1.
class Tsp_unit_distribution {
 public:
  double operator()(std::mt19937& engine) const;
};

/// Where the stop at a position of the changed sequence comes from.
struct Tsp_swizzle {
  int previous = 0;  // old position of the stop at new position a - 1
  int position = 0;  // old position of the stop at new position a
  bool previous_flipped = false;
  bool flipped = false;
};

class Tsp_move {
 public:
  Tsp_move(const Tsp_cost_evaluator& evaluator, bool preserve_first, bool preserve_last)
      : m_evaluator(evaluator), m_preserve_first(preserve_first), m_preserve_last(preserve_last) {}
  virtual ~Tsp_move();

  /// The sequence's cost after the move, given its cost before.
  /// Requires: 0 <= i < j < s.size() (no checks).
  virtual double test_move(const std::vector<int>& s, double cost, int i, int j) const = 0;
  virtual void make_move(std::vector<int>& s, std::vector<Tsp_index>& indices, int i, int j) const = 0;
  /// Base: (a - 1, a, false, false).
  virtual Tsp_swizzle swizzle_index(int a, int i, int j) const;
  /// The old position of the stop that is first after the move. Base: 0.
  virtual int get_start_time_index(int i, int j) const;

  const Tsp_cost_evaluator& m_evaluator;
  bool m_preserve_first;
  bool m_preserve_last;

 protected:
  /// cost -= c(x -> y); cost += c(u -> v), positions of s, current states.
  void break_and_add(const std::vector<int>& s, double& cost, int x, int y, int u, int v) const;
  /// The same, adding c(u^f -> v^g): each pair is (flip flag, position).
  void break_and_add(const std::vector<int>& s, double& cost, int x, int y, std::pair<bool, int> fu,
                     std::pair<bool, int> gv) const;
  /// The no-U-turn swap's and inversion's legs into s[i] and out of s[j]
  /// (moved to the other ends, flipped), with a preserved neighbour flipped.
  void nouturn_outer_legs_(const std::vector<int>& s, double& cost, int i, int j) const;
  void flip_preserved_neighbours_(const std::vector<int>& s, std::vector<Tsp_index>& indices, int i, int j) const;
  /// The last movable position: n - 1, or n - 2 when the last stop is kept.
  int last_movable_(int n) const { return m_preserve_last ? n - 2 : n - 1; }
};

/// Exchanges s[i] and s[j].
class Swap_move : public Tsp_move {
 public:
  using Tsp_move::Tsp_move;
  double test_move(const std::vector<int>& s, double cost, int i, int j) const override;
  void make_move(std::vector<int>& s, std::vector<Tsp_index>& indices, int i, int j) const override;
  Tsp_swizzle swizzle_index(int a, int i, int j) const override;
  int get_start_time_index(int i, int j) const override;
};

/// Reverses s[i..j].
class Invert_move : public Tsp_move {
 public:
  using Tsp_move::Tsp_move;
  double test_move(const std::vector<int>& s, double cost, int i, int j) const override;
  void make_move(std::vector<int>& s, std::vector<Tsp_index>& indices, int i, int j) const override;
  Tsp_swizzle swizzle_index(int a, int i, int j) const override;
  int get_start_time_index(int i, int j) const override;
};

/// Moves the block s[i..j] behind the last movable stop, keeping its order.
class Transpose_move : public Tsp_move {
 public:
  using Tsp_move::Tsp_move;
  double test_move(const std::vector<int>& s, double cost, int i, int j) const override;
  void make_move(std::vector<int>& s, std::vector<Tsp_index>& indices, int i, int j) const override;
  Tsp_swizzle swizzle_index(int a, int i, int j) const override;
  int get_start_time_index(int i, int j) const override;
};

/// The swap, serving the two stops (and a preserved neighbour) from their
/// other side.
class Nouturn_swap_move : public Swap_move {
 public:
  using Swap_move::Swap_move;
  double test_move(const std::vector<int>& s, double cost, int i, int j) const override;
  void make_move(std::vector<int>& s, std::vector<Tsp_index>& indices, int i, int j) const override;
  Tsp_swizzle swizzle_index(int a, int i, int j) const override;
};

/// The inversion, serving the block (and a preserved neighbour) from the
/// other side.
class Nouturn_invert_move : public Invert_move {
 public:
  using Invert_move::Invert_move;
  double test_move(const std::vector<int>& s, double cost, int i, int j) const override;
  void make_move(std::vector<int>& s, std::vector<Tsp_index>& indices, int i, int j) const override;
  Tsp_swizzle swizzle_index(int a, int i, int j) const override;
};

/// The transposition, serving the moved block from the other side.
class Nouturn_transpose_move : public Transpose_move {
 public:
  using Transpose_move::Transpose_move;
  double test_move(const std::vector<int>& s, double cost, int i, int j) const override;
  void make_move(std::vector<int>& s, std::vector<Tsp_index>& indices, int i, int j) const override;
  Tsp_swizzle swizzle_index(int a, int i, int j) const override;
};

/// Keeps the order and flips s[i] and s[j]; priced only under time windows
/// (test_move returns the cost given).
class Nouturn_swap_static_move : public Tsp_move {
 public:
  using Tsp_move::Tsp_move;
  double test_move(const std::vector<int>& s, double cost, int i, int j) const override;
  void make_move(std::vector<int>& s, std::vector<Tsp_index>& indices, int i, int j) const override;
  Tsp_swizzle swizzle_index(int a, int i, int j) const override;
};

/// Keeps the order and flips every stop of s[i..j]; priced only under time
/// windows.
class Nouturn_invert_static_move : public Tsp_move {
 public:
  using Tsp_move::Tsp_move;
  double test_move(const std::vector<int>& s, double cost, int i, int j) const override;
  void make_move(std::vector<int>& s, std::vector<Tsp_index>& indices, int i, int j) const override;
  Tsp_swizzle swizzle_index(int a, int i, int j) const override;
};

class Nouturn_transpose_static_move : public Nouturn_invert_static_move {
 public:
  using Nouturn_invert_static_move::Nouturn_invert_static_move;
};

/// Changes nothing; test_move answers 0.
class None_move : public Tsp_move {
 public:
  using Tsp_move::Tsp_move;
  double test_move(const std::vector<int>& s, double cost, int i, int j) const override;
  void make_move(std::vector<int>& s, std::vector<Tsp_index>& indices, int i, int j) const override;
};

/// Prices the sequence an inner move makes from scratch under time
/// windows: the route's duration from its start to the end of the service
/// at the last stop, plus twice the total lateness (the first stop's is not
/// counted). With route start times the first stop is served at the later
/// of its window start and the start time taken at it; without them the
/// start is chosen to cut waiting as far as the earlier stops' window ends
/// allow. Each pricing records the start time and the lateness.
class Time_window_move : public Tsp_move {
 public:
  /// Takes the inner move over; copies the four lists (indexed by stop).
  Time_window_move(std::unique_ptr<Tsp_move> move, const Time_window_info& info);
  /// Ignores `cost`. Requires: every stop has an entry in the lists.
  double test_move(const std::vector<int>& s, double cost, int i, int j) const override;
  void make_move(std::vector<int>& s, std::vector<Tsp_index>& indices, int i, int j) const override {
    m_move->make_move(s, indices, i, j);
  }
  Tsp_swizzle swizzle_index(int a, int i, int j) const override { return m_move->swizzle_index(a, i, j); }
  int get_start_time_index(int i, int j) const override { return m_move->get_start_time_index(i, j); }

  /// What the last pricing recorded.
  double get_violation() const { return m_violation; }
  std::optional<double> get_start_time() const { return m_start_time; }

 private:
  double compute_cost_with_start_time(const std::vector<int>& s, int i, int j) const;
  double compute_cost_without_start_time(const std::vector<int>& s, int i, int j) const;

  std::unique_ptr<Tsp_move> m_move;
  std::vector<double> m_stop_start_times;
  std::vector<double> m_time_window_starts;
  std::vector<double> m_time_window_ends;
  std::vector<double> m_stop_added_costs;
  // Overwritten by every pricing; read by the solver right after it.
  mutable double m_violation = 0.0;
  mutable std::optional<double> m_start_time;
};

class Tsp_move_list {
 public:
  virtual ~Tsp_move_list();
  /// Draws a move and two positions and prices the sequence after it.
  virtual double next_move(const std::vector<int>& s, double cost) = 0;
  /// Applies the move last priced. Requires: next_move on the same sequence.
  virtual void make_move(std::vector<int>& s, std::vector<Tsp_index>& indices) = 0;
};

/// Walks a fixed cyclic list of move numbers; positions come from the
/// solver's distribution and engine (two distinct draws).
class Tsp_sequential_move_list : public Tsp_move_list {
 public:
  static const std::vector<int> c_tsp_access_list;
  static const std::vector<int> c_tsp_no_uturn_access_list;
  static const std::vector<int> c_tsp_time_window_access_list;
  static const std::vector<int> c_tsp_time_window_no_uturn_access_list;
  static const std::vector<int> c_fixed_sequence_time_window_no_uturn_access_list;

  /// Borrows the distribution and engine; takes the moves over. Requires:
  /// the distribution admits two distinct values.
  Tsp_sequential_move_list(Tsp_integer_distribution& distribution, std::mt19937& random_engine,
                           std::vector<std::unique_ptr<Tsp_move>> moves, const std::vector<int>& access_list);
  double next_move(const std::vector<int>& s, double cost) override;
  void make_move(std::vector<int>& s, std::vector<Tsp_index>& indices) override;

 private:
  Tsp_integer_distribution& m_distribution;
  std::mt19937& m_random_engine;
  std::vector<std::unique_ptr<Tsp_move>> m_moves;
  std::vector<int> m_access_list;
  int m_cursor = 0;
  int m_current_move = 0;
  int m_first_position = 0;
  int m_second_position = 0;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
