/*
 * Finds pairs of envelopes that meet within a tolerance, inside one set or between a red and a
 * blue one. Envelopes are added between a start and an end call, and each next() then runs steps
 * through next_step_ until one has a pair in handle_a_ and handle_b_ or the work is done. Larger
 * sets are swept from the highest y down: an upper end looks up active x-extents in an interval
 * tree before its own envelope becomes active, and a lower end retires it. Small sets are compared
 * directly.
 */
#include "geometry/index/envelope_2d_intersector_impl.h"

#include <algorithm>
#include <stdexcept>

namespace Kaldo_pelltide {
namespace Geometry {

namespace {
constexpr int envelope_2d_intersector_impl_envelope_block_size_ = 32768;
// Sets up to this size are compared pair by pair.
constexpr int brute_force_limit_ = 9;

[[noreturn]] void throw_intersector_invalid_call() { throw std::runtime_error("invalid call"); }

// Envelope h owns end points 2h (lower) and 2h + 1 (upper): 7 is the upper end of envelope 3, and
// 7 >> 1 gives 3 back.
bool is_upper_end(int end_index) { return (end_index & 1) != 0; }
}  // namespace

bool Envelope_2D_intersector_impl::End_points_comparer::operator()(int a, int b) const {
  const double va = owner_->get_adjusted_value_(a, red_);
  const double vb = owner_->get_adjusted_value_(b, red_);
  if (va < vb) return true;
  if (!(va == vb)) return false;
  // On a tie the lower end sorts first. The sweep reads the array backwards, so it meets the upper
  // end first and envelopes that just touch are active together.
  return !is_upper_end(a) && is_upper_end(b);
}

void Envelope_2D_intersector_impl::Envelope_2D_bucket_sort_helper::user_sort(
    int begin, int end, Dynamic_array<int, 10>& end_indices) const {
  owner_->sort_y_end_indices_helper_(end_indices, begin, end, red_);
}

Envelope_2D_intersector_impl::Envelope_2D_intersector_impl() { reset_(); }

Envelope_2D_intersector_impl::~Envelope_2D_intersector_impl() = default;

double Envelope_2D_intersector_impl::get_adjusted_value_(int end_index, bool red) const {
  const Envelope_2D& e = red ? (*red_.envelopes)[end_index >> 1] : (*blue_.envelopes)[end_index >> 1];
  // Each envelope takes half the tolerance. With tolerance 2, a ymin of 5 and a ymax of 3 both
  // become 4, so a gap of exactly 2 ties and still counts.
  return is_upper_end(end_index) ? e.ymax + tolerance_ * 0.5 : e.ymin - tolerance_ * 0.5;
}

int Envelope_2D_intersector_impl::store_size_(bool red) const {
  const Side& s = red ? red_ : blue_;
  return s.envelopes ? s.envelopes->size() : 0;
}

void Envelope_2D_intersector_impl::reset_() {
  red_under_construction_ = blue_under_construction_ = single_under_construction_ = false;
  red_.sweep_position = blue_.sweep_position = -1;
  discard_waiting_(red_);
  discard_waiting_(blue_);
  // next() gives false until an end call finds something to do. The envelope stores are left
  // alone, so one colour can be replaced while the other is kept.
  done_ = true;
}

void Envelope_2D_intersector_impl::discard_waiting_(Side& side) {
  if (side.waiting_list != -1) waiting_lists_.delete_list(side.waiting_list);
  side.waiting_list = -1;
  side.waiting_nodes.clear();
}

void Envelope_2D_intersector_impl::start_side_(bool red) {
  Side& s = side_(red);
  if (!s.envelopes)
    s.envelopes = std::make_unique<Block_array<Envelope_2D>>(envelope_2d_intersector_impl_envelope_block_size_);
  else
    s.envelopes->resize(0);
  // The tree and end points still describe the old store, and this flag makes initialize_sides_
  // rebuild them.
  s.built = false;
}

// --- single set ---

void Envelope_2D_intersector_impl::start_construction() {
  reset_();
  single_under_construction_ = true;
  start_side_(true);
}

void Envelope_2D_intersector_impl::add_envelope(const Envelope_2D& envelope) {
  if (!single_under_construction_) throw_intersector_invalid_call();
  red_.envelopes->add(envelope);
}

void Envelope_2D_intersector_impl::end_construction() {
  if (!single_under_construction_) throw_intersector_invalid_call();
  single_under_construction_ = false;
  // With an empty set done_ stays true, and next() returns false at once.
  if (red_.envelopes->size() > 0) {
    next_step_ = &Envelope_2D_intersector_impl::initialize_;
    done_ = false;
  }
}

// --- red and blue ---

void Envelope_2D_intersector_impl::start_red_construction() {
  // reset_ also clears the blue flag, so the colours are built one after the other; starting red
  // in the middle of blue makes the next add_blue_envelope throw.
  reset_();
  red_under_construction_ = true;
  start_side_(true);
}

void Envelope_2D_intersector_impl::add_red_envelope(const Envelope_2D& envelope) {
  if (!red_under_construction_) throw_intersector_invalid_call();
  red_.envelopes->add(envelope);
}

void Envelope_2D_intersector_impl::end_red_construction() { end_side_(true); }

void Envelope_2D_intersector_impl::start_blue_construction() {
  reset_();
  blue_under_construction_ = true;
  start_side_(false);
}

void Envelope_2D_intersector_impl::add_blue_envelope(const Envelope_2D& envelope) {
  if (!blue_under_construction_) throw_intersector_invalid_call();
  blue_.envelopes->add(envelope);
}

void Envelope_2D_intersector_impl::end_blue_construction() { end_side_(false); }

void Envelope_2D_intersector_impl::end_side_(bool red) {
  bool& flag = red ? red_under_construction_ : blue_under_construction_;
  if (!flag) throw_intersector_invalid_call();
  flag = false;
  // Nothing can meet an empty set, so done_ stays true. The built flag cleared by start_side_
  // still forces a rebuild later.
  if (store_size_(true) == 0 || store_size_(false) == 0) return;
  const Step other_pending =
      red ? &Envelope_2D_intersector_impl::initialize_blue_ : &Envelope_2D_intersector_impl::initialize_red_;
  // Both colours are rebuilt the first time, or when the other one's rebuild is still pending.
  // Otherwise only this colour is asked for: replacing red alone after a finished red and blue
  // sweep reuses blue's tree and sorted end points.
  if (next_step_ == nullptr || next_step_ == other_pending ||
      next_step_ == &Envelope_2D_intersector_impl::initialize_red_blue_)
    next_step_ = &Envelope_2D_intersector_impl::initialize_red_blue_;
  else
    next_step_ = red ? &Envelope_2D_intersector_impl::initialize_red_ : &Envelope_2D_intersector_impl::initialize_blue_;
  done_ = false;
}

bool Envelope_2D_intersector_impl::next() {
  if (done_) return false;
  // A step returns true to go on and false to stop, with either a pair ready or done_ set.
  // next_step_ is kept between calls, so the search resumes where it stopped.
  while ((this->*next_step_)()) {
  }
  return !done_;
}

bool Envelope_2D_intersector_impl::finish_() {
  handle_a_ = handle_b_ = -1;
  done_ = true;
  return false;
}

// --- sorting ---

void Envelope_2D_intersector_impl::sort_y_end_indices_(Dynamic_array<int, 10>& end_indices, int begin, int end,
                                                       bool red) {
  y_sorter_.sort(end_indices, begin, end, Envelope_2D_bucket_sort_helper(this, red));
}

void Envelope_2D_intersector_impl::sort_y_end_indices_helper_(Dynamic_array<int, 10>& end_indices, int begin, int end,
                                                              bool red) const {
  std::sort(end_indices.begin() + begin, end_indices.begin() + end, End_points_comparer(this, red));
}

// Builds one colour's interval tree over all x-extents and its sorted end
// points. Empty envelopes get a placeholder interval and no end points, so
// the sweep never meets them.
void Envelope_2D_intersector_impl::build_side_(bool red) {
  Side& s = side_(red);
  const int n = s.envelopes->size();
  if (!s.tree) s.tree = std::make_unique<Interval_tree_impl>(true);
  s.tree->start_construction();
  s.end_points.clear();
  for (int h = 0; h < n; ++h) {
    const Envelope_2D& e = (*s.envelopes)[h];
    if (e.is_empty()) {
      // The placeholder keeps interval numbers equal to envelope handles, which insert and remove
      // rely on.
      s.tree->add_interval(0.0, 0.0);
    } else {
      s.tree->add_interval(e.xmin, e.xmax);
      s.end_points.add(2 * h);
      s.end_points.add(2 * h + 1);
    }
  }
  s.tree->end_construction();
  if (!s.query) s.query = s.tree->get_iterator();
  sort_y_end_indices_(s.end_points, 0, s.end_points.size(), red);
  s.sweep_position = s.end_points.size();
  discard_waiting_(s);
  s.built = true;
}

void Envelope_2D_intersector_impl::reset_side_(bool red) {
  Side& s = side_(red);
  s.sweep_position = s.end_points.size();
  // A sweep can end, or be abandoned by a new construction, with intervals still active; left
  // there, they would show up as false pairs in the next one.
  if (s.tree->size() > 0) s.tree->reset();
  discard_waiting_(s);
  done_ = false;
}

// --- single-set steps ---

bool Envelope_2D_intersector_impl::initialize_() {
  handle_a_ = handle_b_ = -1;
  const int n = red_.envelopes->size();
  blue_.built = false;
  // Up to nine envelopes give at most 36 pairs, 9 * 8 / 2, so no tree is built.
  if (n <= brute_force_limit_) {
    red_.sweep_position = n;
    red_.built = false;
    next_step_ = &Envelope_2D_intersector_impl::sweep_brute_force_;
    return true;
  }
  build_side_(true);
  red_.built = false;  // a later red/blue sweep sorts its own way
  if (red_.sweep_position == 0) return finish_();
  next_step_ = &Envelope_2D_intersector_impl::sweep_;
  return true;
}

bool Envelope_2D_intersector_impl::sweep_() {
  const int end_index = red_.end_points[--red_.sweep_position];
  const int h = end_index >> 1;
  if (is_upper_end(end_index)) {
    const Envelope_2D& e = (*red_.envelopes)[h];
    // Queried before this envelope is inserted, so it does not find itself and each pair comes up
    // once, at the lower of the two upper ends.
    red_.query->reset_iterator(Envelope_1D(e.xmin, e.xmax), tolerance_);
    handle_a_ = h;
    next_step_ = &Envelope_2D_intersector_impl::iterate_;
    return true;
  }
  red_.tree->remove(h);
  // The lowest end point is a lower end, so the end of the sweep needs testing only here.
  if (red_.sweep_position == 0) return finish_();
  return true;
}

bool Envelope_2D_intersector_impl::iterate_() {
  handle_b_ = red_.query->next();
  if (handle_b_ != -1) return false;
  // sweep_position has not moved since sweep_, so it still names the envelope whose query has just
  // run out.
  red_.tree->insert(red_.end_points[red_.sweep_position] >> 1);
  next_step_ = &Envelope_2D_intersector_impl::sweep_;
  return true;
}

bool Envelope_2D_intersector_impl::sweep_brute_force_() {
  if (--red_.sweep_position < 0) return finish_();
  // With one set, blue's sweep position serves as the inner index. Three envelopes are tried as
  // (2,1), (2,0), (1,0).
  blue_.sweep_position = red_.sweep_position;
  next_step_ = &Envelope_2D_intersector_impl::iterate_brute_force_;
  return true;
}

bool Envelope_2D_intersector_impl::iterate_brute_force_() {
  const int i = red_.sweep_position;
  // Only one of the two is widened, by the whole tolerance, where the sweep gives each half in y.
  const Envelope_2D widened = (*red_.envelopes)[i].get_inflated(tolerance_, tolerance_);
  while (--blue_.sweep_position >= 0) {
    if (widened.is_intersecting((*red_.envelopes)[blue_.sweep_position])) {
      handle_a_ = i;
      handle_b_ = blue_.sweep_position;
      return false;
    }
  }
  next_step_ = &Envelope_2D_intersector_impl::sweep_brute_force_;
  return true;
}

// --- red/blue steps ---

// Rebuilds the colours asked for, and any colour whose tree and end points do
// not match its store; the other colour restarts its sweep.
bool Envelope_2D_intersector_impl::initialize_sides_(bool rebuild_red, bool rebuild_blue) {
  handle_a_ = handle_b_ = -1;
  const int r = red_.envelopes->size(), b = blue_.envelopes->size();
  // One small side is enough: 9 red against 5000 blue is 45000 plain tests. The built flags are
  // not touched, so a changed store is still rebuilt when a later run does sweep.
  if (r <= brute_force_limit_ || b <= brute_force_limit_) {
    red_.sweep_position = r;
    next_step_ = &Envelope_2D_intersector_impl::sweep_red_blue_brute_force_;
    return true;
  }
  for (bool red : {true, false}) {
    if ((red ? rebuild_red : rebuild_blue) || !side_(red).built)
      build_side_(red);
    else
      reset_side_(red);
  }
  if (red_.sweep_position == 0 || blue_.sweep_position == 0) return finish_();
  next_step_ = &Envelope_2D_intersector_impl::sweep_red_blue_;
  return true;
}

bool Envelope_2D_intersector_impl::initialize_red_blue_() { return initialize_sides_(true, true); }
bool Envelope_2D_intersector_impl::initialize_red_() { return initialize_sides_(true, false); }
bool Envelope_2D_intersector_impl::initialize_blue_() { return initialize_sides_(false, true); }

bool Envelope_2D_intersector_impl::sweep_red_blue_() {
  const int r = red_.end_points[red_.sweep_position - 1];
  const int b = blue_.end_points[blue_.sweep_position - 1];
  const double vr = get_adjusted_value_(r, true), vb = get_adjusted_value_(b, false);
  // The higher end point goes first. On a tie an upper end goes before a lower one, so touching
  // envelopes meet; two ends of the same kind start with red.
  if (vr > vb || (vr == vb && (is_upper_end(r) || !is_upper_end(b)))) return sweep_red_();
  return sweep_blue_();
}

bool Envelope_2D_intersector_impl::sweep_red_() { return sweep_colour_(true); }
bool Envelope_2D_intersector_impl::sweep_blue_() { return sweep_colour_(false); }

// Processes the next end point of one colour. An upper end first activates
// the other colour's waiting envelopes, then queries the other colour's tree;
// with nothing active there it waits itself, costing no tree operation.
bool Envelope_2D_intersector_impl::sweep_colour_(bool red) {
  Side& self = side_(red);
  Side& other = side_(!red);
  const int end_index = self.end_points[--self.sweep_position];
  const int h = end_index >> 1;
  if (!is_upper_end(end_index)) {
    // waiting_nodes is sized when the first envelope waits, so before that h can lie past its end.
    const int waiting = h < self.waiting_nodes.size() ? self.waiting_nodes[h] : -1;
    if (waiting != -1) {
      // A waiting envelope is not in the tree, so it leaves through its list node instead.
      waiting_lists_.delete_element(self.waiting_list, waiting);
      self.waiting_nodes[h] = -1;
    } else {
      self.tree->remove(h);
    }
    // Every envelope of this colour has now been passed, so whatever the other colour still has
    // below can meet none of them.
    if (self.sweep_position == 0) return finish_();
    return true;
  }
  // These must enter their tree before the query below, or their pairs with this envelope would be
  // lost.
  if (other.waiting_list != -1) {
    for (int node = waiting_lists_.get_first(other.waiting_list); node != -1;
         node = waiting_lists_.delete_element(other.waiting_list, node)) {
      const int w = waiting_lists_.get_data(node);
      other.tree->insert(w);
      other.waiting_nodes[w] = -1;
    }
  }
  if (other.tree->size() > 0) {
    const Envelope_2D& e = (*self.envelopes)[h];
    other.query->reset_iterator(Envelope_1D(e.xmin, e.xmax), tolerance_);
    (red ? handle_a_ : handle_b_) = h;
    // The iterate step fills in the other colour's handle, and inserts h into its own tree once
    // the query is used up.
    next_step_ = red ? &Envelope_2D_intersector_impl::iterate_blue_ : &Envelope_2D_intersector_impl::iterate_red_;
    return true;
  }
  if (self.waiting_list == -1) {
    self.waiting_nodes.resize(self.envelopes->size(), -1);
    self.waiting_list = waiting_lists_.create_list(0);
  }
  // The node is remembered by handle so that the lower end can delete it without a search.
  self.waiting_nodes[h] = waiting_lists_.add_element(self.waiting_list, h);
  next_step_ = &Envelope_2D_intersector_impl::sweep_red_blue_;
  return true;
}

bool Envelope_2D_intersector_impl::iterate_blue_() {
  handle_b_ = blue_.query->next();
  if (handle_b_ != -1) return false;
  // Red is inserted even when the query found nothing, because blue upper ends further down must
  // still be able to find it.
  red_.tree->insert(red_.end_points[red_.sweep_position] >> 1);
  next_step_ = &Envelope_2D_intersector_impl::sweep_red_blue_;
  return true;
}

bool Envelope_2D_intersector_impl::iterate_red_() {
  // handle_a_ is the red envelope whichever colour drives the query, so callers need not know
  // which end point led to the pair.
  handle_a_ = red_.query->next();
  if (handle_a_ != -1) return false;
  blue_.tree->insert(blue_.end_points[blue_.sweep_position] >> 1);
  next_step_ = &Envelope_2D_intersector_impl::sweep_red_blue_;
  return true;
}

bool Envelope_2D_intersector_impl::sweep_red_blue_brute_force_() {
  if (--red_.sweep_position < 0) return finish_();
  // Blue restarts from its end for each red envelope, so every red and blue pair is tested once.
  blue_.sweep_position = blue_.envelopes->size();
  next_step_ = &Envelope_2D_intersector_impl::iterate_red_blue_brute_force_;
  return true;
}

bool Envelope_2D_intersector_impl::iterate_red_blue_brute_force_() {
  const int i = red_.sweep_position;
  const Envelope_2D widened = (*red_.envelopes)[i].get_inflated(tolerance_, tolerance_);
  while (--blue_.sweep_position >= 0) {
    if (widened.is_intersecting((*blue_.envelopes)[blue_.sweep_position])) {
      handle_a_ = i;
      handle_b_ = blue_.sweep_position;
      return false;
    }
  }
  next_step_ = &Envelope_2D_intersector_impl::sweep_red_blue_brute_force_;
  return true;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
