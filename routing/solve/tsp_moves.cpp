/*
 * Draws random changes to a stop sequence, prices them and applies those the caller accepts. A
 * change has three matching descriptions: test_move adds up the legs it breaks and makes,
 * make_move edits the sequence and the per-stop sides, and swizzle_index maps new positions back
 * to old ones; altering one means altering the others. Time_window_move relies on the mapping
 * alone for pricing, walking the changed route from its first stop. Tsp_sequential_move_list ties
 * it together: next_move picks and prices, and a following make_move applies that same pick.
 * Pricing leaves sequence and sides untouched, so a rejected change needs no undo.
 */
#include "routing/solve/tsp_moves.h"

#include <algorithm>

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

// Takes a position, not a stop number: the stop is looked up in s as it stands at the call, so
// reordering s first can flip a different stop.
void flip_stop_(const std::vector<int>& s, std::vector<Tsp_index>& indices, int position) {
  indices[static_cast<std::size_t>(s[static_cast<std::size_t>(position)])].flip();
}

void flip_block_(const std::vector<int>& s, std::vector<Tsp_index>& indices, int i, int j) {
  for (int k = i; k <= j; ++k) flip_stop_(s, indices, k);
}

// The block s[i..j] behind s[last], keeping its order: a rotation of i..last.
void transpose_block_(std::vector<int>& s, int i, int j, int last) {
  // With i = 1, j = 2, last = 4 the sequence A B C D E becomes A D E B C. Stops before i and after
  // last stay put.
  std::rotate(s.begin() + i, s.begin() + j + 1, s.begin() + last + 1);
}

// A swap undoes itself, so the same formula serves old to new and new to old. Other positions map
// to themselves.
int swap_old_position_(int a, int i, int j) { return a == i ? j : a == j ? i : a; }

// Mirrors a within the block: for i = 2, j = 5, new position 3 holds the stop from old position 4.
int invert_old_position_(int a, int i, int j) { return i <= a && a <= j ? i + j - a : a; }

// The stops behind the block move forward by its length, then the block follows. With i = 1, j =
// 2, last = 4, new positions 1, 2, 3, 4 come from old 3, 4, 1, 2. With j == last, rest is 0 and
// each position maps to itself.
int transpose_old_position_(int a, int i, int j, int last) {
  const int length = j - i + 1, rest = last - j;
  if (a < i || a > last) return a;
  return a < i + rest ? a + length : a - rest;
}

}  // namespace

int Tsp_integer_distribution::operator()(std::mt19937& engine) const {
  // Unsigned subtraction gives the right width even for a negative a or a span too wide for int.
  const std::uint32_t range = static_cast<std::uint32_t>(b_) - static_cast<std::uint32_t>(a_);
  // For the full 32-bit span, range + 1 would wrap to 0 and the division below would divide by
  // zero.
  if (range == 4294967295u) return static_cast<int>(static_cast<std::uint32_t>(a_) + engine());
  const std::uint32_t buckets = range + 1;
  const std::uint32_t scale = 4294967295u / buckets;
  // Words at or above limit are redrawn, so each result covers exactly scale words. For a range of
  // 2 there are 3 buckets, scale is 1431655765 and limit is 4294967295, so one word value is
  // refused.
  const std::uint32_t limit = buckets * scale;
  std::uint32_t word = 0;
  do {
    word = static_cast<std::uint32_t>(engine());
  } while (word >= limit);
  return static_cast<int>(static_cast<std::uint32_t>(a_) + word / scale);
}

double Tsp_unit_distribution::operator()(std::mt19937& engine) const {
  // The two draws are separate statements because the order of calls within one expression is not
  // fixed; u1 must be the low half and u2 the high half for repeatable results.
  const double u1 = static_cast<double>(engine());
  const double u2 = static_cast<double>(engine());
  const double value = (u1 + u2 * 4294967296.0) * 0x1p-64;
  // The sum rounds up to 1 for the largest words: the draw stays in [0, 1).
  return value < 1.0 ? value : 0x1.fffffffffffffp-1;
}

Tsp_move::~Tsp_move() = default;

Tsp_swizzle Tsp_move::swizzle_index(int a, int, int) const { return Tsp_swizzle{a - 1, a, false, false}; }

int Tsp_move::get_start_time_index(int, int) const { return 0; }

// x -> y must be a leg of the present sequence and u -> v one of the changed sequence, both given
// as old positions. Summed over a move, these pairs turn the old cost into the new one.
void Tsp_move::break_and_add(const std::vector<int>& s, double& cost, int x, int y, int u, int v) const {
  const auto at = [&](int p) { return s[static_cast<std::size_t>(p)]; };
  cost -= m_evaluator.get_stateful_matrix_value(at(x), at(y));
  cost += m_evaluator.get_stateful_matrix_value(at(u), at(v));
}

// The broken leg is priced on the current sides; the flags apply to the new leg alone and are
// relative to the current side. The state vector is not changed.
void Tsp_move::break_and_add(const std::vector<int>& s, double& cost, int x, int y, std::pair<bool, int> fu,
                             std::pair<bool, int> gv) const {
  const auto at = [&](int p) { return s[static_cast<std::size_t>(p)]; };
  cost -= m_evaluator.get_stateful_matrix_value(at(x), at(y));
  cost += m_evaluator.get_stateful_matrix_value(at(fu.second), fu.first, at(gv.second), gv.first);
}

// Plain moves.

double Swap_move::test_move(const std::vector<int>& s, double cost, int i, int j) const {
  const int n = static_cast<int>(s.size());
  // Neighbours share one leg, which just turns round. The general branch would price a leg from
  // s[j] to itself here.
  if (j == i + 1) {
    break_and_add(s, cost, i, j, j, i);
  } else {
    break_and_add(s, cost, i, i + 1, j, i + 1);
    break_and_add(s, cost, j - 1, j, j - 1, i);
  }
  if (i > 0) break_and_add(s, cost, i - 1, i, i - 1, j);
  if (j + 1 < n) break_and_add(s, cost, j, j + 1, i, j + 1);
  return cost;
}

void Swap_move::make_move(std::vector<int>& s, std::vector<Tsp_index>&, int i, int j) const {
  std::swap(s[static_cast<std::size_t>(i)], s[static_cast<std::size_t>(j)]);
}

Tsp_swizzle Swap_move::swizzle_index(int a, int i, int j) const {
  return Tsp_swizzle{swap_old_position_(a - 1, i, j), swap_old_position_(a, i, j), false, false};
}

// When position 0 takes part, the stop from j comes first, so its start time applies.
int Swap_move::get_start_time_index(int i, int j) const { return i == 0 ? j : 0; }

double Invert_move::test_move(const std::vector<int>& s, double cost, int i, int j) const {
  const int n = static_cast<int>(s.size());
  if (i > 0) break_and_add(s, cost, i - 1, i, i - 1, j);
  if (j + 1 < n) break_and_add(s, cost, j, j + 1, i, j + 1);
  // Legs inside the block are walked the other way: costs need not be
  // symmetric.
  for (int k = i; k < j; ++k) break_and_add(s, cost, k, k + 1, k + 1, k);
  return cost;
}

void Invert_move::make_move(std::vector<int>& s, std::vector<Tsp_index>&, int i, int j) const {
  std::reverse(s.begin() + i, s.begin() + j + 1);
}

Tsp_swizzle Invert_move::swizzle_index(int a, int i, int j) const {
  return Tsp_swizzle{invert_old_position_(a - 1, i, j), invert_old_position_(a, i, j), false, false};
}

int Invert_move::get_start_time_index(int i, int j) const { return i == 0 ? j : 0; }

double Transpose_move::test_move(const std::vector<int>& s, double cost, int i, int j) const {
  // Requires j <= last: a kept last stop must not be inside the block.
  const int last = last_movable_(static_cast<int>(s.size()));
  if (j == last) return cost;
  // With six stops, the last kept, i = 1 and j = 2, the order becomes 0 3 4 1 2 5: legs 2-3, 4-5
  // and 0-1 go, and 4-1, 2-5 and 0-3 come.
  break_and_add(s, cost, j, j + 1, last, i);
  if (m_preserve_last) break_and_add(s, cost, last, last + 1, j, last + 1);
  if (i > 0) break_and_add(s, cost, i - 1, i, i - 1, j + 1);
  return cost;
}

void Transpose_move::make_move(std::vector<int>& s, std::vector<Tsp_index>&, int i, int j) const {
  const int last = last_movable_(static_cast<int>(s.size()));
  // A block already at the end stays as it is, matching the unchanged cost test_move gives for it.
  if (j < last) transpose_block_(s, i, j, last);
}

Tsp_swizzle Transpose_move::swizzle_index(int a, int i, int j) const {
  // Takes the length from the evaluator, so the sequence must hold as many stops as the state
  // vector.
  const int last = last_movable_(static_cast<int>(m_evaluator.get_stop_count()));
  return Tsp_swizzle{transpose_old_position_(a - 1, i, j, last), transpose_old_position_(a, i, j, last), false,
                     false};
}

int Transpose_move::get_start_time_index(int i, int j) const {
  const int last = last_movable_(m_evaluator.get_stop_count());
  // With the block taken from the front, the stop right behind it moves up to first place.
  return i == 0 ? (j == last ? 0 : j + 1) : 0;
}

// No-U-turn moves: flags in the pricing are 1 for a stop the move flips.

void Tsp_move::nouturn_outer_legs_(const std::vector<int>& s, double& cost, int i, int j) const {
  // Swap and inversion share this because both put s[j] at position i and s[i] at position j.
  // Flipping a kept end stop affects one leg only: the first stop has no leg in, and the last has
  // none out.
  const int n = static_cast<int>(s.size());
  // A preserved neighbour is served from its other side as well, so that
  // the route does not turn around at it.
  if (m_preserve_first && i == 1) {
    break_and_add(s, cost, 0, 1, {true, 0}, {true, j});
  } else if (i > 0) {
    break_and_add(s, cost, i - 1, i, {false, i - 1}, {true, j});
  }
  if (m_preserve_last && j == n - 2) {
    break_and_add(s, cost, j, n - 1, {true, i}, {true, n - 1});
  } else if (j + 1 < n) {
    break_and_add(s, cost, j, j + 1, {true, i}, {false, j + 1});
  }
}

void Tsp_move::flip_preserved_neighbours_(const std::vector<int>& s, std::vector<Tsp_index>& indices, int i,
                                          int j) const {
  // These conditions must stay the same as in nouturn_outer_legs_, or the sides applied would
  // differ from the sides priced.
  const int n = static_cast<int>(s.size());
  if (m_preserve_first && i == 1) flip_stop_(s, indices, 0);
  if (m_preserve_last && j == n - 2) flip_stop_(s, indices, n - 1);
}

double Nouturn_swap_move::test_move(const std::vector<int>& s, double cost, int i, int j) const {
  if (j == i + 1) {
    break_and_add(s, cost, i, j, {true, j}, {true, i});
  } else {
    // The stops between i and j keep their sides, so only the swapped end of these two legs is
    // flagged.
    break_and_add(s, cost, i, i + 1, {true, j}, {false, i + 1});
    break_and_add(s, cost, j - 1, j, {false, j - 1}, {true, i});
  }
  nouturn_outer_legs_(s, cost, i, j);
  return cost;
}

void Nouturn_swap_move::make_move(std::vector<int>& s, std::vector<Tsp_index>& indices, int i, int j) const {
  flip_preserved_neighbours_(s, indices, i, j);
  flip_stop_(s, indices, i);
  flip_stop_(s, indices, j);
  Swap_move::make_move(s, indices, i, j);
}

Tsp_swizzle Nouturn_swap_move::swizzle_index(int a, int i, int j) const {
  const int n = m_evaluator.get_stop_count();
  Tsp_swizzle z = Swap_move::swizzle_index(a, i, j);
  // Tests new positions: the swapped stops again sit at i and j. The last term is the kept last
  // stop, flipped when it directly follows the swap.
  z.flipped = a == i || a == j || (m_preserve_last && a == n - 1 && a == j + 1);
  // The same question for the stop at a - 1, hence i + 1 and j + 1. The kept first stop is the
  // predecessor at a == 1, so it counts when i == 1.
  z.previous_flipped = a == i + 1 || a == j + 1 || (m_preserve_first && a == i && i == 1);
  return z;
}

double Nouturn_invert_move::test_move(const std::vector<int>& s, double cost, int i, int j) const {
  nouturn_outer_legs_(s, cost, i, j);
  // Both ends of an inner leg change side as well as direction, so k -> k + 1 becomes flipped k +
  // 1 -> flipped k.
  for (int k = i; k < j; ++k) break_and_add(s, cost, k, k + 1, {true, k + 1}, {true, k});
  return cost;
}

void Nouturn_invert_move::make_move(std::vector<int>& s, std::vector<Tsp_index>& indices, int i, int j) const {
  flip_preserved_neighbours_(s, indices, i, j);
  flip_block_(s, indices, i, j);
  Invert_move::make_move(s, indices, i, j);
}

Tsp_swizzle Nouturn_invert_move::swizzle_index(int a, int i, int j) const {
  const int n = m_evaluator.get_stop_count();
  Tsp_swizzle z = Invert_move::swizzle_index(a, i, j);
  z.flipped = (i <= a && a <= j) || (m_preserve_last && a == n - 1 && a == j + 1);
  z.previous_flipped = (i <= a - 1 && a - 1 <= j) || (m_preserve_first && a == i && i == 1);
  return z;
}

double Nouturn_transpose_move::test_move(const std::vector<int>& s, double cost, int i, int j) const {
  const int last = last_movable_(static_cast<int>(s.size()));
  if (j == last) return cost;
  // Only the moved block changes side here. Unlike in the swap and the inversion, kept end stops
  // and the stops moving forward stay on their current side.
  break_and_add(s, cost, j, j + 1, {false, last}, {true, i});
  if (i > 0) break_and_add(s, cost, i - 1, i, {false, i - 1}, {false, j + 1});
  if (m_preserve_last) break_and_add(s, cost, last, last + 1, {true, j}, {false, last + 1});
  // The order inside the block is unchanged, yet its legs need new prices because both their ends
  // are flipped.
  for (int k = i; k < j; ++k) break_and_add(s, cost, k, k + 1, {true, k}, {true, k + 1});
  return cost;
}

void Nouturn_transpose_move::make_move(std::vector<int>& s, std::vector<Tsp_index>& indices, int i, int j) const {
  const int last = last_movable_(static_cast<int>(s.size()));
  if (j == last) return;
  // The flips must come before the rotation: afterwards positions i..j may hold other stops.
  flip_block_(s, indices, i, j);
  transpose_block_(s, i, j, last);
}

Tsp_swizzle Nouturn_transpose_move::swizzle_index(int a, int i, int j) const {
  const int last = last_movable_(m_evaluator.get_stop_count());
  // The block's first position after the move: for i = 1, j = 2, last = 4 it is 3, so new
  // positions 3 and 4 are the flipped ones.
  const int block_start = i + (last - j);
  Tsp_swizzle z = Transpose_move::swizzle_index(a, i, j);
  // A block already at the end is not moved, so nothing is flipped either.
  if (j == last) return z;
  z.flipped = block_start <= a && a <= last;
  z.previous_flipped = block_start <= a - 1 && a - 1 <= last;
  return z;
}

// Static no-U-turn moves: sides only.

double Nouturn_swap_static_move::test_move(const std::vector<int>&, double cost, int, int) const { return cost; }

void Nouturn_swap_static_move::make_move(std::vector<int>& s, std::vector<Tsp_index>& indices, int i, int j) const {
  flip_stop_(s, indices, i);
  flip_stop_(s, indices, j);
}

Tsp_swizzle Nouturn_swap_static_move::swizzle_index(int a, int i, int j) const {
  // Positions map to themselves and just the flags carry the change, which is why the base
  // get_start_time_index of 0 fits.
  return Tsp_swizzle{a - 1, a, a - 1 == i || a - 1 == j, a == i || a == j};
}

double Nouturn_invert_static_move::test_move(const std::vector<int>&, double cost, int, int) const { return cost; }

void Nouturn_invert_static_move::make_move(std::vector<int>& s, std::vector<Tsp_index>& indices, int i,
                                           int j) const {
  flip_block_(s, indices, i, j);
}

Tsp_swizzle Nouturn_invert_static_move::swizzle_index(int a, int i, int j) const {
  return Tsp_swizzle{a - 1, a, i <= a - 1 && a - 1 <= j, i <= a && a <= j};
}

// Inside Time_window_move this 0 is not used: the wrapper reads the inherited identity mapping and
// so prices the sequence as it stands.
double None_move::test_move(const std::vector<int>&, double, int, int) const { return 0.0; }

void None_move::make_move(std::vector<int>&, std::vector<Tsp_index>&, int, int) const {}

// Time windows.

Time_window_move::Time_window_move(std::unique_ptr<Tsp_move> move, const Time_window_info& info)
    : Tsp_move(move->m_evaluator, move->m_preserve_first, move->m_preserve_last),
      m_move(std::move(move)),
      m_stop_start_times(info.stop_start_times),
      m_time_window_starts(info.time_window_starts),
      m_time_window_ends(info.time_window_ends),
      m_stop_added_costs(info.stop_added_costs) {}

double Time_window_move::test_move(const std::vector<int>& s, double, int i, int j) const {
  // An empty list of start times selects the variant that chooses the start itself.
  return m_stop_start_times.empty() ? compute_cost_without_start_time(s, i, j)
                                    : compute_cost_with_start_time(s, i, j);
}

double Time_window_move::compute_cost_with_start_time(const std::vector<int>& s, int i, int j) const {
  const auto at = [&](int p) { return static_cast<std::size_t>(s[static_cast<std::size_t>(p)]); };
  const int n = static_cast<int>(s.size());
  // The start time belongs to the stop that will be first after the move, not to the one that is
  // first now.
  const double start = m_stop_start_times[at(m_move->get_start_time_index(i, j))];
  const std::size_t first = at(m_move->swizzle_index(1, i, j).previous);
  double t = std::max(m_time_window_starts[first], start);
  double violation = 0.0;
  std::size_t last = first;
  for (int a = 1; a < n; ++a) {
    const Tsp_swizzle z = m_move->swizzle_index(a, i, j);
    const std::size_t prev = at(z.previous), cur = at(z.position);
    const double travel = m_evaluator.get_stateful_matrix_value(static_cast<int>(prev), z.previous_flipped,
                                                                static_cast<int>(cur), z.flipped);
    const double arrival = (travel + m_stop_added_costs[prev]) + t;
    // t is when service begins. For a window of 10 to 20, arriving at 4 gives t = 10 and no
    // lateness; arriving at 25 gives t = 25 and lateness 5, carried on to later stops.
    t = std::max(m_time_window_starts[cur], arrival);
    violation += std::max(0.0, t - m_time_window_ends[cur]);
    last = cur;
  }
  m_start_time = start;
  m_violation = violation;
  // Waiting counts as duration. Start 0, first window 0 to 5 with service 2, travel 10, then
  // window 20 to 30 with service 3: arrival is 12, service begins at 20 and the cost is 23.
  return ((t + m_stop_added_costs[last]) - start) + 2 * violation;
}

double Time_window_move::compute_cost_without_start_time(const std::vector<int>& s, int i, int j) const {
  const auto at = [&](int p) { return static_cast<std::size_t>(s[static_cast<std::size_t>(p)]); };
  const int n = static_cast<int>(s.size());
  const std::size_t first = at(m_move->swizzle_index(1, i, j).previous);
  const double start = m_time_window_starts[first];
  double t = start;
  // Slack is how much later the route could still start without making a stop visited so far late.
  double slack = m_time_window_ends[first] - m_time_window_starts[first];
  double shift = 0.0, violation = 0.0;
  std::size_t last = first;
  for (int a = 1; a < n; ++a) {
    const Tsp_swizzle z = m_move->swizzle_index(a, i, j);
    const std::size_t prev = at(z.previous), cur = at(z.position);
    const double travel = m_evaluator.get_stateful_matrix_value(static_cast<int>(prev), z.previous_flipped,
                                                                static_cast<int>(cur), z.flipped);
    // A stop whose wait could not be shifted away entirely still has t before its window opens;
    // leaving it counts from the opening.
    double arrival = (travel + m_stop_added_costs[prev]) + std::max(m_time_window_starts[prev], t);
    if (m_time_window_starts[cur] > arrival) {
      // Waiting here: start later instead, as far as the slack allows.
      const double w = std::min(m_time_window_starts[cur] - arrival, slack);
      // Moves the start rather than the wait. Windows 0 to 5 and 20 to 30, services 2 and 3,
      // travel 10: arrival 12 would wait 8, slack allows 5, so the route starts at 5, arrives at
      // 17 and costs 18 instead of 23.
      arrival += w;
      shift += w;
      // The shift used up w of the slack, and this stop's own window end may limit the rest
      // further.
      slack = std::min(m_time_window_ends[cur] - arrival, slack - w);
    } else if (arrival > m_time_window_ends[cur]) {
      violation += arrival - m_time_window_ends[cur];
      // Any later start would add to this lateness, so no more shifting is allowed from here on.
      slack = 0.0;
    } else {
      slack = std::min(m_time_window_ends[cur] - arrival, slack);
    }
    t = arrival;
    last = cur;
  }
  m_start_time = start + shift;
  m_violation = violation;
  // t already includes the shifts, so both the original start and the total shift are taken off to
  // get the duration.
  return ((std::max(m_time_window_starts[last], t) + m_stop_added_costs[last]) - start - shift) + 2 * violation;
}

// The move list.

const std::vector<int> Tsp_sequential_move_list::c_tsp_access_list = {1, 0, 2, 0};
// Entries are indexes into the moves given to the constructor, so the order of that vector
// matters. This list needs six moves, and 0 and 3 come up twice per round of eight.
const std::vector<int> Tsp_sequential_move_list::c_tsp_no_uturn_access_list = {1, 0, 2, 3, 4, 0, 5, 3};
const std::vector<int> Tsp_sequential_move_list::c_tsp_time_window_access_list = {1, 0, 2, 0};
const std::vector<int> Tsp_sequential_move_list::c_tsp_time_window_no_uturn_access_list = {1, 0, 2, 3, 4, 0, 5, 3};
// Needs at least nine moves in the vector; move 6 is tried every second time.
const std::vector<int> Tsp_sequential_move_list::c_fixed_sequence_time_window_no_uturn_access_list = {7, 6, 8, 6};

Tsp_move_list::~Tsp_move_list() = default;

// The distribution is held by reference, so a change of its range by the owner applies from the
// next draw.
Tsp_sequential_move_list::Tsp_sequential_move_list(Tsp_integer_distribution& distribution,
                                                   std::mt19937& random_engine,
                                                   std::vector<std::unique_ptr<Tsp_move>> moves,
                                                   const std::vector<int>& access_list)
    : m_distribution(distribution),
      m_random_engine(random_engine),
      m_moves(std::move(moves)),
      m_access_list(access_list) {}

double Tsp_sequential_move_list::next_move(const std::vector<int>& s, double cost) {
  m_current_move = m_access_list[static_cast<std::size_t>(m_cursor)];
  // Advances before pricing, so the cycle goes on whether or not the move is accepted.
  m_cursor = m_cursor + 1 == static_cast<int>(m_access_list.size()) ? 0 : m_cursor + 1;
  const int a = m_distribution(m_random_engine);
  // Equal draws repeat b alone. Each repeat uses up engine words, so changing this loop changes
  // the sequences that follow.
  int b = m_distribution(m_random_engine);
  while (b == a) b = m_distribution(m_random_engine);
  // The moves rely on i < j, so the draws are put in order.
  m_first_position = std::min(a, b);
  m_second_position = std::max(a, b);
  return m_moves[static_cast<std::size_t>(m_current_move)]->test_move(s, cost, m_first_position, m_second_position);
}

void Tsp_sequential_move_list::make_move(std::vector<int>& s, std::vector<Tsp_index>& indices) {
  // Uses the move and positions stored by the latest next_move; another next_move in between would
  // replace them.
  m_moves[static_cast<std::size_t>(m_current_move)]->make_move(s, indices, m_first_position, m_second_position);
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
