/*
 * Keeps intervals so that those meeting a query can be listed without testing the rest. An
 * interval end is one int: 2 * i is the left end of interval i, 2 * i + 1 its right end. Intervals
 * are collected first; then insert (dynamic) or end_construction (static) files them through
 * insert_interval_end_, which walks down the primary tree to the first node whose discriminant
 * lies inside the interval. That same walk threads the node into the tertiary tree. The iterator
 * follows the tertiary links alone and, at a node, scans its sorted ends from whichever side the
 * query lies on.
 */
#include "geometry/index/interval_tree_impl.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "geometry/storage/attribute_stream_of_int32.h"
#include "geometry/storage/index_multi_dc_list.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {
// Stands for "no value": comparing anything with NaN by <, > or == is false, so tests against a
// missing discriminant fall through without a separate check.
constexpr double nan_ = std::numeric_limits<double>::quiet_NaN();
constexpr int interval_block_size_ = 32768;

[[noreturn]] void throw_interval_tree_invalid_call() { throw std::runtime_error("invalid call"); }
}  // namespace

// Putting the left end first on equal values matters for point intervals: for [5, 5] the left end
// must come up before the right one, or the static build would file the right end as the left.
bool Interval_tree_impl::End_points_comparer::operator()(int a, int b) const {
  const double va = tree_->get_value_(a);
  const double vb = tree_->get_value_(b);
  if (va < vb) return true;
  if (!(va == vb)) return false;
  return is_left_end_(a) && !is_left_end_(b);
}

// Gives the same order as End_points_comparer, so a treap and a static list look alike to the
// scans: left ends in front, right ends behind.
int Interval_tree_impl::Secondary_comparator::compare(const Treap& treap, int element, int node) {
  const int other = treap.get_element(node);
  const double ve = tree_->get_value_(element);
  const double vo = tree_->get_value_(other);
  if (ve < vo) return -1;
  if (!(ve == vo)) return 1;
  const bool left_e = is_left_end_(element), left_o = is_left_end_(other);
  if (left_e == left_o) return 0;
  return left_e ? -1 : 1;
}

void Interval_tree_impl::Interval_tree_bucket_sort_helper::user_sort(int begin, int end,
                                                                     Dynamic_array<int, 10>& end_indices) const {
  tree_->sort_end_indices_helper_(end_indices, begin, end);
}

// Parent links are read only by remove, which is limited to dynamic mode, so a static node does
// without the eighth field.
Interval_tree_impl::Interval_tree_impl(bool is_dynamic)
    : is_dynamic_(is_dynamic), primary_nodes_(is_dynamic ? 8 : 7), interval_nodes_(3) {}

Interval_tree_impl::~Interval_tree_impl() = default;

void Interval_tree_impl::start_construction() { reset_(true); }

void Interval_tree_impl::add_interval(const Envelope_1D& interval) {
  if (!constructing_) throw_interval_tree_invalid_call();
  intervals_->add(interval);
}

void Interval_tree_impl::add_interval(double a, double b) {
  Envelope_1D interval;
  interval.vmin = a;
  interval.vmax = b;
  interval.normalize();
  add_interval(interval);
}

// The static build runs here because it needs the complete set of ends. In dynamic mode the map
// gets one slot per added interval, with -1 meaning "not inserted".
void Interval_tree_impl::end_construction() {
  if (!constructing_) throw_interval_tree_invalid_call();
  constructing_ = false;
  constructed_ = true;
  if (is_dynamic_) {
    interval_to_node_->resize(intervals_->size());
    interval_to_node_->set_range(-1, 0, intervals_->size());
  } else {
    insert_intervals_static_();
    interval_count_ = intervals_->size();
  }
}

void Interval_tree_impl::throw_unless_dynamic_constructed_() const {
  if (!is_dynamic_ || !constructed_) throw_interval_tree_invalid_call();
}

void Interval_tree_impl::insert(int index) {
  throw_unless_dynamic_constructed_();
  if (root_ == -1) {
    if (skeleton_stale_) {
      Dynamic_array<int, 10> sorted;
      sorted.reserve(2 * intervals_->size());
      query_sorted_end_point_indices_(sorted);
      distinct_end_points_.clear();
      distinct_end_points_.reserve(2 * intervals_->size());
      query_sorted_duplicates_removed_(sorted);
      skeleton_stale_ = false;
    }
    root_ = primary_nodes_.new_element();
  }
  // The left end picks the node and creates the interval's record; the right end then goes
  // straight into the same secondary without a second search.
  const int node = insert_interval_end_(2 * index, root_);
  const int secondary = interval_nodes_.get_field(node, node_secondary_);
  interval_nodes_.set_field(node, right_end_, secondary_treaps_->add_element(2 * index + 1, secondary));
  interval_to_node_->write(index, node);
  ++interval_count_;
}

// Undoes insert: both ends leave the treap, and a primary node left without intervals is
// unthreaded if it no longer branches. Primary nodes themselves are not deleted, so a later insert
// can walk through them again.
void Interval_tree_impl::remove(int index) {
  throw_unless_dynamic_constructed_();
  const int node = interval_to_node_->read(index);
  if (node == -1) throw std::invalid_argument("the interval does not exist in the interval tree");
  interval_to_node_->write(index, -1);
  --interval_count_;
  const int secondary = interval_nodes_.get_field(node, node_secondary_);
  // The treap carries the handle of its primary node, which is the only way from an interval back
  // to that node. It has to be read before the treap is deleted.
  int p = secondary_treaps_->get_treap_data(secondary);
  // The interval record holds the element handles of both ends, so no search by value is needed;
  // they must be read before the record is deleted.
  secondary_treaps_->delete_node(interval_nodes_.get_field(node, left_end_), secondary);
  secondary_treaps_->delete_node(interval_nodes_.get_field(node, right_end_), secondary);
  interval_nodes_.delete_element(node);
  if (secondary_treaps_->size(secondary) > 0) return;

  secondary_treaps_->delete_treap(secondary);
  set_primary_(p, secondary_, -1);
  // A node without intervals stays threaded only while it branches.
  while (p != root_ && (get_lptr_(p) == -1 || get_rptr_(p) == -1)) {
    // Splices p out by hanging its only child, if there is one, on its parent g. Example: root 4
    // has left child 2, which merely branches to 1 and 3. Removing the interval at 3 unthreads 3,
    // then 2, and leaves 1 directly under the root.
    const int g = get_pptr_(p);
    const bool on_left = get_lptr_(p) != -1;
    const int child = on_left ? get_lptr_(p) : get_rptr_(p);
    if (get_lptr_(g) == p)
      set_lptr_(g, child);
    else
      set_rptr_(g, child);
    if (child != -1) {
      // p stays in the primary tree and may be threaded again. insert_interval_end_ writes only
      // the links it needs, so an old child link left in p would lead queries into a subtree that
      // now hangs elsewhere.
      set_pptr_(child, g);
      if (on_left)
        set_lptr_(p, -1);
      else
        set_rptr_(p, -1);
    }
    set_pptr_(p, -1);
    // A parent with intervals stays threaded whatever its children. One without them may have just
    // lost its second branch, so the loop tests it next.
    if (get_secondary_(g) != -1) break;
    p = g;
  }
}

void Interval_tree_impl::reset() {
  throw_unless_dynamic_constructed_();
  reset_(false);
}

std::shared_ptr<Interval_tree_impl::Interval_tree_iterator_impl> Interval_tree_impl::get_iterator() {
  return std::make_shared<Interval_tree_iterator_impl>(this);
}

std::shared_ptr<Interval_tree_impl::Interval_tree_iterator_impl> Interval_tree_impl::get_iterator(
    const Envelope_1D& query, double tolerance) {
  auto it = get_iterator();
  it->reset_iterator(query, tolerance);
  return it;
}

std::shared_ptr<Interval_tree_impl::Interval_tree_iterator_impl> Interval_tree_impl::get_iterator(double point,
                                                                                                  double tolerance) {
  auto it = get_iterator();
  it->reset_iterator(point, tolerance);
  return it;
}

// The midpoint of two neighbouring distinct end values, or the value itself at a leaf, where both
// indices are the same. Returning a directly keeps a leaf's discriminant exact, so a point
// interval is sure to contain it. Gives NaN for a node not yet reached by an insertion.
double Interval_tree_impl::get_discriminant_(int node) const {
  const int i1 = get_primary_(node, discriminant_index_1_);
  if (i1 == -1) return nan_;
  const double a = get_value_(i1);
  const double b = get_value_(get_primary_(node, discriminant_index_2_));
  return a == b ? a : (a + b) * 0.5;
}

bool Interval_tree_impl::is_active_(int node) const {
  return get_secondary_(node) != -1 ||
         (get_primary_(node, left_primary_) != -1 && get_primary_(node, right_primary_) != -1);
}

int Interval_tree_impl::create_secondary_(int primary) {
  return is_dynamic_ ? secondary_treaps_->create_treap(primary) : secondary_lists_->create_list(primary);
}

int Interval_tree_impl::add_end_index_(int secondary, int end_index) {
  return is_dynamic_ ? secondary_treaps_->add_element(end_index, secondary)
                     : secondary_lists_->add_element(secondary, end_index);
}

int Interval_tree_impl::get_first_(int secondary) const {
  return is_dynamic_ ? secondary_treaps_->get_first(secondary) : secondary_lists_->get_first(secondary);
}

int Interval_tree_impl::get_last_(int secondary) const {
  return is_dynamic_ ? secondary_treaps_->get_last(secondary) : secondary_lists_->get_last(secondary);
}

int Interval_tree_impl::get_next_(int element) const {
  return is_dynamic_ ? secondary_treaps_->get_next(element) : secondary_lists_->get_next(element);
}

int Interval_tree_impl::get_prev_(int element) const {
  return is_dynamic_ ? secondary_treaps_->get_prev(element) : secondary_lists_->get_prev(element);
}

int Interval_tree_impl::get_end_index_(int element) const {
  return is_dynamic_ ? secondary_treaps_->get_element(element) : secondary_lists_->get_data(element);
}

int Interval_tree_impl::get_secondary_size_(int secondary) const {
  return is_dynamic_ ? secondary_treaps_->size(secondary) : secondary_lists_->get_list_size(secondary);
}

// With start true the intervals are dropped too and a construction opens; with false they stay,
// and just the searchable set is emptied.
void Interval_tree_impl::reset_(bool start) {
  if (start) {
    skeleton_stale_ = true;
    constructing_ = true;
    constructed_ = false;
    distinct_end_points_.clear();
    if (!intervals_)
      intervals_ = std::make_unique<Block_array<Envelope_1D>>(interval_block_size_);
    else
      intervals_->resize(0);
  } else {
    skeleton_stale_ = false;
  }
  if (!is_dynamic_) {
    if (!secondary_lists_)
      secondary_lists_ = std::make_unique<Index_multi_dc_list>();
    else
      secondary_lists_->clear();
  } else if (!interval_to_node_) {
    // The comparator keeps a pointer to this tree and reads interval values through it, so the
    // tree must stay at its address; copying is deleted in the class.
    interval_to_node_ = std::make_shared<Attribute_stream_of_int32>(0);
    secondary_treaps_ = std::make_unique<Treap>();
    secondary_treaps_->set_comparator(std::make_shared<Secondary_comparator>(this));
  } else {
    secondary_treaps_->clear();
  }
  interval_nodes_.delete_all(false);
  primary_nodes_.delete_all(false);
  root_ = -1;
  interval_count_ = 0;
  // The interval records were just deleted, so old handles in the map would be stale. When a
  // construction starts, end_construction refills the map instead.
  if (!start && is_dynamic_) interval_to_node_->set_range(-1, 0, interval_to_node_->size());
}

// Takes in the ends of every added interval, inserted or not, so the primary tree built over them
// has a place for each later insertion.
void Interval_tree_impl::query_sorted_end_point_indices_(Dynamic_array<int, 10>& out) {
  const int begin = out.size();
  const int count = 2 * intervals_->size();
  for (int e = 0; e < count; ++e) out.add(e);
  sort_end_indices_(out, begin, out.size());
}

// Keeps one end index per value, relying on sorted input. Values 1, 3, 3, 5 leave three entries.
// Since last starts as NaN, the first end always counts as new.
void Interval_tree_impl::query_sorted_duplicates_removed_(const Dynamic_array<int, 10>& sorted) {
  double last = nan_;
  for (int e : sorted) {
    const double v = get_value_(e);
    if (!(v == last)) {
      distinct_end_points_.add(e);
      last = v;
    }
  }
}

void Interval_tree_impl::sort_end_indices_(Dynamic_array<int, 10>& end_indices, int begin, int end) {
  bucket_sort_.sort(end_indices, begin, end, Interval_tree_bucket_sort_helper(this));
}

void Interval_tree_impl::sort_end_indices_helper_(Dynamic_array<int, 10>& end_indices, int begin, int end) const {
  std::sort(end_indices.begin() + begin, end_indices.begin() + end, End_points_comparer(this));
}

// Returns the new interval record with its left end stored; the caller adds the right end. The
// range lo..hi of distinct ends halves at each level. With ends 1, 3, 5, 9 the root takes 3 and 5,
// discriminant 4; [1, 3] lies left of it, so the range becomes 0..1 and the next discriminant is
// 2, which [1, 3] contains.
int Interval_tree_impl::insert_interval_end_(int end_index, int start) {
  const Envelope_1D interval = (*intervals_)[end_index >> 1];
  int lo = 0, hi = distinct_end_points_.size() - 1, mid = 0;
  int b = start;  // primary node on the search path
  int c = start;  // current tertiary node
  int d = start;  // its tertiary parent
  double dc = nan_, dd = nan_;
  for (;;) {
    if (lo < hi) {
      mid = lo + (hi - lo) / 2;
      // Discriminants are filled in on the first visit. A node is reached through the same
      // halvings each time, so the stored pair stays right for later visits.
      if (get_primary_(b, discriminant_index_1_) == -1) {
        set_primary_(b, discriminant_index_1_, distinct_end_points_[mid]);
        set_primary_(b, discriminant_index_2_, distinct_end_points_[mid + 1]);
      }
    } else if (get_primary_(b, discriminant_index_1_) == -1) {
      set_primary_(b, discriminant_index_1_, distinct_end_points_[lo]);
      set_primary_(b, discriminant_index_2_, distinct_end_points_[lo]);
    }
    const double db = get_discriminant_(b);
    const bool c_none = c == -1;

    if (interval.vmax < db || interval.vmin > db) {
      const bool left = interval.vmax < db;
      if (c != -1) {
        // b has caught up with the tertiary node c, so the tertiary walk moves one link down too.
        // c may lie several primary levels below b, and b then passes through unthreaded nodes
        // until it meets c or parts from it.
        if (b == c) {
          d = c;
          dd = db;
          c = left ? get_lptr_(c) : get_rptr_(c);
          dc = c != -1 ? get_discriminant_(c) : nan_;
        } else if (left ? dc > db : dc < db) {
          // b separates d from c: thread it in between.
          if (dd > db)
            set_lptr_(d, b);
          else
            set_rptr_(d, b);
          // The interval goes one way and c lies the other, so b must branch. Example: the root 4
          // links straight to leaf 1, and [3, 3] arrives. At node 2 it turns right while 1 lies
          // left, so 2 is threaded under the root with 1 as its left child, and leaf 3 follows on
          // its right.
          if (left)
            set_rptr_(b, c);
          else
            set_lptr_(b, c);
          set_pptr_(b, d);
          set_pptr_(c, b);
          // Nothing is threaded yet on the new side of b, so there is no c any more and b becomes
          // the parent of the node where the interval ends up.
          c = -1;
          dc = nan_;
          d = b;
          dd = db;
        }
      }
      const int side = left ? left_primary_ : right_primary_;
      int child = get_primary_(b, side);
      if (child == -1) {
        child = primary_nodes_.new_element();
        set_primary_(b, side, child);
      }
      b = child;
      // mid stays in the left range and mid + 1 begins the right one, because the discriminant
      // lies between those two values.
      if (left)
        hi = mid;
      else
        lo = mid + 1;
      continue;
    }

    // vmin <= db <= vmax: the interval lives at b.
    int secondary = get_secondary_(b);
    if (secondary == -1) {
      secondary = create_secondary_(b);
      set_primary_(b, secondary_, secondary);
    }
    const int node = interval_nodes_.new_element();
    interval_nodes_.set_field(node, node_secondary_, secondary);
    interval_nodes_.set_field(node, left_end_, add_end_index_(secondary, end_index));
    // The node is already threaded, so its links stay as they are. Otherwise b is linked under d,
    // and a c further down becomes its child on the side given by its discriminant.
    if (b == c) return node;
    if (dd > db)
      set_lptr_(d, b);
    else
      set_rptr_(d, b);
    set_pptr_(b, d);
    if (c_none) return node;
    if (dc < db)
      set_lptr_(b, c);
    else
      set_rptr_(b, c);
    set_pptr_(c, b);
    return node;
  }
}

// Walks the ends in sorted order and appends them, which leaves each list sorted without any
// comparison of its own. An interval's left end is met first and chooses the node; its right end
// finds the record through interval_to_node.
void Interval_tree_impl::insert_intervals_static_() {
  const int n = intervals_->size();
  Dynamic_array<int, 10> sorted;
  sorted.reserve(2 * n);
  query_sorted_end_point_indices_(sorted);
  distinct_end_points_.reserve(2 * n);
  query_sorted_duplicates_removed_(sorted);
  interval_nodes_.set_capacity(n);
  secondary_lists_->reserve_nodes(2 * n);
  Dynamic_array<int, 10> interval_to_node;
  interval_to_node.resize(n, -1);
  // The root is made even with no intervals. Its discriminant is then NaN, so a query takes the
  // fork branch of p_in_, finds no secondary and no children, and ends.
  root_ = primary_nodes_.new_element();
  for (int e : sorted) {
    const int i = e >> 1;
    const int node = interval_to_node[i];
    if (node == -1) {
      interval_to_node[i] = insert_interval_end_(e, root_);
    } else {
      const int secondary = interval_nodes_.get_field(node, node_secondary_);
      interval_nodes_.set_field(node, right_end_, secondary_lists_->add_element(secondary, e));
    }
  }
}

bool Interval_tree_impl::check_validation_() const {
  if (root_ == -1) return interval_count_ == 0;
  // An interval has two ends, so three intervals must give 6. A node with intervals that lost its
  // link would make the sum too small.
  return check_validation_helper_(root_) == 2 * interval_count_;
}

int Interval_tree_impl::check_validation_helper_(int node) const {
  if (node == -1) return 0;
  const int secondary = get_secondary_(node);
  const int own = secondary == -1 ? 0 : get_secondary_size_(secondary);
  return own + check_validation_helper_(get_lptr_(node)) + check_validation_helper_(get_rptr_(node));
}

// ---------------------------------------------------------------------------

Interval_tree_impl::Interval_tree_iterator_impl::Interval_tree_iterator_impl(Interval_tree_impl* tree) : tree_(tree) {
  node_stack_.reserve(20);
}

void Interval_tree_impl::Interval_tree_iterator_impl::reset_iterator(const Envelope_1D& query, double tolerance) {
  query_.vmin = query.vmin - tolerance;
  query_.vmax = query.vmax + tolerance;
  node_stack_.clear();
  // Nothing is read from the tree yet; the walk fetches the root on the first call of next().
  function_index_ = 0;
  functions_[0] = &Interval_tree_iterator_impl::initialize_;
}

void Interval_tree_impl::Interval_tree_iterator_impl::reset_iterator(double point, double tolerance) {
  reset_iterator(Envelope_1D(point, point), tolerance);
}

// Runs steps until one answers false, which means either that current_end_ is a match or that the
// walk is over. An interval is reported once, because it lives at one node, a node is scanned
// once, and a scan reports ends of one kind. The shift turns either end into its interval: 6 and 7
// both give 3.
int Interval_tree_impl::Interval_tree_iterator_impl::next() {
  if (!tree_->constructed_) throw_interval_tree_invalid_call();
  if (function_index_ < 0) return -1;
  while ((this->*functions_[function_index_])()) {
  }
  return current_end_ == -1 ? -1 : tree_->get_end_index_(current_end_) >> 1;
}

bool Interval_tree_impl::Interval_tree_iterator_impl::initialize_() {
  current_node_ = next_node_ = forked_node_ = current_end_ = next_end_ = -1;
  if (tree_->root_ == -1) {
    function_index_ = -1;
    return false;
  }
  functions_[0] = &Interval_tree_iterator_impl::p_in_;
  next_node_ = tree_->root_;
  return true;
}

// Descends while the discriminant lies outside the query, and forks at the first one inside it.
// Intervals here all contain d, so one comparison per interval is enough. For query [1, 2] and d =
// 4, right ends are at least 4, and an interval matches when its left end is at most 2.
bool Interval_tree_impl::Interval_tree_iterator_impl::p_in_() {
  const int n = next_node_;
  current_node_ = n;
  if (n == -1) {
    function_index_ = -1;
    current_end_ = -1;
    return false;
  }
  const double d = tree_->get_discriminant_(n);
  const int secondary = tree_->get_secondary_(n);
  if (d > query_.vmax) {
    next_node_ = tree_->get_lptr_(n);
    if (secondary != -1) push_scan_(&Interval_tree_iterator_impl::left_, tree_->get_first_(secondary));
  } else if (d < query_.vmin) {
    next_node_ = tree_->get_rptr_(n);
    if (secondary != -1) push_scan_(&Interval_tree_iterator_impl::right_, tree_->get_last_(secondary));
  } else {
    // d lies in the query, and so does a point of every interval stored here. Both subtrees can
    // now hold matches: the left is walked first, and forked_node_ remembers where to start the
    // right.
    functions_[0] = &Interval_tree_iterator_impl::p_l_;
    forked_node_ = n;
    next_node_ = tree_->get_lptr_(n);
    if (secondary != -1) push_scan_(&Interval_tree_iterator_impl::all_, tree_->get_first_(secondary));
  }
  return true;
}

// Follows the query's lower bound below the fork. Discriminants here are less than the fork's,
// hence within the upper bound, and only vmin needs testing.
bool Interval_tree_impl::Interval_tree_iterator_impl::p_l_() {
  const int n = next_node_;
  current_node_ = n;
  if (n == -1) {
    functions_[0] = &Interval_tree_iterator_impl::p_r_;
    next_node_ = tree_->get_rptr_(forked_node_);
    return true;
  }
  const int secondary = tree_->get_secondary_(n);
  if (query_.vmin > tree_->get_discriminant_(n)) {
    next_node_ = tree_->get_rptr_(n);
    if (secondary != -1) push_scan_(&Interval_tree_iterator_impl::right_, tree_->get_last_(secondary));
  } else {
    if (secondary != -1) push_scan_(&Interval_tree_iterator_impl::all_, tree_->get_first_(secondary));
    next_node_ = tree_->get_lptr_(n);
    const int r = tree_->get_rptr_(n);
    // The right subtree lies between this discriminant and the fork's, wholly inside the query, so
    // its nodes need no tests and wait on the stack for p_t_.
    if (r != -1) node_stack_.add(r);
  }
  return true;
}

// Mirror of p_l_ on the other side of the fork: discriminants are above vmin, vmax alone is
// tested, and left subtrees go on the stack.
bool Interval_tree_impl::Interval_tree_iterator_impl::p_r_() {
  const int n = next_node_;
  current_node_ = n;
  if (n == -1) {
    functions_[0] = &Interval_tree_iterator_impl::p_t_;
    return true;
  }
  const int secondary = tree_->get_secondary_(n);
  if (!(tree_->get_discriminant_(n) > query_.vmax)) {
    if (secondary != -1) push_scan_(&Interval_tree_iterator_impl::all_, tree_->get_first_(secondary));
    next_node_ = tree_->get_rptr_(n);
    const int l = tree_->get_lptr_(n);
    if (l != -1) node_stack_.add(l);
  } else {
    next_node_ = tree_->get_lptr_(n);
    if (secondary != -1) push_scan_(&Interval_tree_iterator_impl::left_, tree_->get_first_(secondary));
  }
  return true;
}

// Empties the stack of subtrees whose discriminants all lie in the query, reporting their
// intervals untested. Nodes without a secondary are there just to branch.
bool Interval_tree_impl::Interval_tree_iterator_impl::p_t_() {
  if (node_stack_.empty()) {
    function_index_ = -1;
    current_end_ = -1;
    return false;
  }
  const int n = node_stack_.back();
  node_stack_.resize(node_stack_.size() - 1);
  current_node_ = n;
  const int secondary = tree_->get_secondary_(n);
  if (secondary != -1) push_scan_(&Interval_tree_iterator_impl::all_, tree_->get_first_(secondary));
  const int l = tree_->get_lptr_(n);
  const int r = tree_->get_rptr_(n);
  if (l != -1) node_stack_.add(l);
  if (r != -1) node_stack_.add(r);
  return true;
}

// Left ends come up in ascending order, so the first one above vmax, or the first right end,
// finishes the scan; dropping the index hands control back to the walk step in slot 0.
bool Interval_tree_impl::Interval_tree_iterator_impl::left_() {
  current_end_ = next_end_;
  if (current_end_ != -1) {
    const int e = tree_->get_end_index_(current_end_);
    if (is_left_end_(e) && tree_->get_value_(e) <= query_.vmax) {
      next_end_ = tree_->get_next_(current_end_);
      return false;
    }
  }
  --function_index_;
  return true;
}

// Reads backwards from the largest right end and stops at the first one below vmin. With right
// ends 5, 8, 9 and vmin 7, it reports 9 and 8.
bool Interval_tree_impl::Interval_tree_iterator_impl::right_() {
  current_end_ = next_end_;
  if (current_end_ != -1) {
    const int e = tree_->get_end_index_(current_end_);
    if (!is_left_end_(e) && tree_->get_value_(e) >= query_.vmin) {
      next_end_ = tree_->get_prev_(current_end_);
      return false;
    }
  }
  --function_index_;
  return true;
}

// Left ends of a node are at most its discriminant and right ends at least that, with left first
// on ties, so the first right end shows that each interval has been reported.
bool Interval_tree_impl::Interval_tree_iterator_impl::all_() {
  current_end_ = next_end_;
  if (current_end_ == -1 || !is_left_end_(tree_->get_end_index_(current_end_))) {
    --function_index_;
    return true;
  }
  next_end_ = tree_->get_next_(current_end_);
  return false;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
