/*
 * Files element envelopes into a tree of quadrants and finds those that may meet a query.
 * Quadrants and elements are records in two pools linked by integer handles, while envelopes sit
 * in a separate array reached through an element's slot. Inserts run through insert_, which
 * descends to a fitting quadrant and calls flush_ when a childless list fills up; flush_ feeds the
 * elements back into insert_. A quadrant holds two counts, one for its own list and one for its
 * whole subtree, and both must stay right because the iterator skips subtrees whose count is 0.
 */
#include "geometry/index/quad_tree_impl.h"

#include <limits>
#include <stdexcept>

#include "geometry/model/geometry.h"
#include "geometry/model/segment.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {
constexpr int quad_tree_impl_envelope_block_size_ = 32768;
constexpr int free_slot_reserve_ = 65536;
// A quadrant's path takes two bits per level, so 16 levels fill a 32-bit value.
constexpr int max_height_ = 16;

// Closed containment; a NaN bound is never inside.
bool is_inside(const Envelope_2D& inner, const Envelope_2D& outer) {
  return inner.xmin >= outer.xmin && inner.xmax <= outer.xmax && inner.ymin >= outer.ymin && inner.ymax <= outer.ymax;
}
}  // namespace

// A quadrant record has 11 fields (0 to 10, the first four being child links) and an element
// record 5 (0 to 4), so a new field constant needs a larger number here.
Quad_tree_impl::Quad_tree_impl(const Envelope_2D& extent, int height)
    : quads_(11), elements_(5), envelopes_(quad_tree_impl_envelope_block_size_) {
  free_slots_.reserve(free_slot_reserve_);
  reset_(extent, height);
}

Quad_tree_impl::~Quad_tree_impl() = default;

void Quad_tree_impl::reset(const Envelope_2D& extent, int height) {
  quads_.delete_all(false);
  elements_.delete_all(false);
  envelopes_.resize(0);
  free_slots_.clear();
  // Cleared before reset_ checks the height, so a throw does not leave the handle of a deleted
  // quadrant behind.
  root_ = -1;
  reset_(extent, height);
}

void Quad_tree_impl::reset_(const Envelope_2D& extent, int height) {
  if (height < 0 || height > max_height_) throw std::invalid_argument("invalid height");
  height_ = height;
  extent_ = extent;
  // Parent, child and list links are not set here; they must come out of new_element as -1,
  // because the walks over them end on that value.
  root_ = quads_.new_element();
  quads_.set_field(root_, quad_path_, 0);
  quads_.set_field(root_, quad_local_count_, 0);
  quads_.set_field(root_, quad_sub_tree_count_, 0);
  quads_.set_field(root_, quad_level_, 0);
}

// Cuts the parent at its midpoint: for 0..8 on both axes, child 0 is 4..8 by 4..8 and child 2 is
// 0..4 by 0..4. Siblings share the dividing line, so an envelope lying on it can fit more than one
// child.
Envelope_2D Quad_tree_impl::child_extent_(const Envelope_2D& parent, int i) {
  const double xm = (parent.xmin + parent.xmax) * 0.5;
  const double ym = (parent.ymin + parent.ymax) * 0.5;
  Envelope_2D e;
  e.xmin = (i == 0 || i == 3) ? xm : parent.xmin;
  e.xmax = (i == 0 || i == 3) ? parent.xmax : xm;
  e.ymin = (i == 0 || i == 1) ? ym : parent.ymin;
  e.ymax = (i == 0 || i == 1) ? parent.ymax : ym;
  return e;
}

// Rebuilds the extent from the root down, with the same midpoint arithmetic as the descent in
// insert_. Path 6 at level 2 reads as 6 & 3 = 2, then (6 >> 2) & 3 = 1: child 1 of the root's
// child 2.
Envelope_2D Quad_tree_impl::get_extent(int quad_handle) const {
  Envelope_2D e = extent_;
  const int level = get_height(quad_handle);
  const int path = quads_.get_field(quad_handle, quad_path_);
  for (int l = 0; l < level; ++l) e = child_extent_(e, (path >> (2 * l)) & 3);
  return e;
}

int Quad_tree_impl::insert(int element, const Envelope_2D& envelope) {
  return insert_(element, envelope, 0, extent_, root_, false, -1);
}

int Quad_tree_impl::insert(int element, const Envelope_2D& envelope, int hint) {
  if (hint == -1) return insert(element, envelope);
  const int quad = get_quad(hint);
  // If the envelope does not fit the hinted quadrant, insert_ starts again from the root.
  return insert_(element, envelope, get_height(quad), get_extent(quad), quad, false, -1);
}

// Changes quad itself first, then climbs until it has passed the root.
void Quad_tree_impl::add_to_ancestors_(int quad, int delta) {
  for (int q = quad; q != -1; q = quads_.get_field(q, quad_parent_)) add_sub_tree_count_(q, delta);
}

bool Quad_tree_impl::has_children_(int quad) const {
  return get_child_(quad, 0) != -1 || get_child_(quad, 1) != -1 || get_child_(quad, 2) != -1 ||
         get_child_(quad, 3) != -1;
}

// Tests for exactly split_count_, not at least: when eight elements straddle the middle and all
// stay, a ninth insert does not go through the whole list again.
bool Quad_tree_impl::can_flush_(int quad) const {
  return quads_.get_field(quad, quad_local_count_) == split_count_ && !has_children_(quad) &&
         get_height(quad) < height_;
}

// Once a quadrant has a child, elements may descend even if its own list is short; a childless one
// keeps them until the list reaches eight.
bool Quad_tree_impl::can_push_down_(int quad) const {
  return has_children_(quad) || quads_.get_field(quad, quad_local_count_) >= split_count_;
}

// Walks down from quad while a child can take the envelope, then appends the element to the list
// where it stops. With moving set, element_handle is an existing element that flush_
// redistributes, and its record and slot are kept. level and quad_extent must describe quad.
int Quad_tree_impl::insert_(int element, const Envelope_2D& envelope, int level, Envelope_2D quad_extent, int quad,
                            bool moving, int element_handle) {
  if (!is_inside(envelope, quad_extent)) {
    if (level == 0) return -1;
    return insert_(element, envelope, 0, extent_, root_, moving, element_handle);
  }
  // The descent adds 1 to each child it enters, so start and its ancestors are counted separately,
  // and only for a new element.
  const int start = quad;
  const double cx = (envelope.xmin + envelope.xmax) * 0.5;
  const double cy = (envelope.ymin + envelope.ymax) * 0.5;
  while (level < height_ && can_push_down_(quad)) {
    int best = -1;
    double best_distance = std::numeric_limits<double>::max();
    Envelope_2D best_extent;
    for (int i = 0; i < 4; ++i) {
      const Envelope_2D child = child_extent_(quad_extent, i);
      const double dx = (child.xmin + child.xmax) * 0.5 - cx;
      const double dy = (child.ymin + child.ymax) * 0.5 - cy;
      const double d = dx * dx + dy * dy;
      // The strict comparison gives a tie to the lowest index: a point at the exact centre is
      // equally far from all four children and goes to child 0.
      if (d < best_distance) {
        best_distance = d;
        best = i;
        best_extent = child;
      }
    }
    // An envelope that crosses a dividing line fits no child and stays here, however small it is.
    if (best == -1 || !is_inside(envelope, best_extent)) break;
    int child = get_child_(quad, best);
    if (child == -1) child = create_child_(quad, best);
    // A moved element is counted here too: it is new to the child, while the levels above already
    // include it.
    add_sub_tree_count_(child, 1);
    quad = child;
    quad_extent = best_extent;
    ++level;
  }

  if (!moving) {
    element_handle = create_element_and_box_node_(element, envelope, quad);
    add_to_ancestors_(start, 1);
  } else {
    if (quad == get_quad(element_handle)) return element_handle;
    // Unlinking finds the old list through element_quad_, so it has to come before that field is
    // overwritten.
    disconnect_element_handle_(element_handle);
    elements_.set_field(element_handle, element_quad_, quad);
  }
  // Append to the target's own list.
  const int last = quads_.get_field(quad, quad_last_element_);
  elements_.set_field(element_handle, element_prev_, last);
  elements_.set_field(element_handle, element_next_, -1);
  if (last == -1)
    quads_.set_field(quad, quad_first_element_, element_handle);
  else
    elements_.set_field(last, element_next_, element_handle);
  quads_.set_field(quad, quad_last_element_, element_handle);
  quads_.set_field(quad, quad_local_count_, quads_.get_field(quad, quad_local_count_) + 1);
  // A moved element can fill the child in turn, so splitting may cascade until height_ stops it.
  if (can_flush_(quad)) flush_(level, quad_extent, quad);
  return element_handle;
}

// Offers each element of a full quadrant to insert_, which moves it to a child or leaves it. The
// first move creates a child, and from then on has_children_ keeps the descent open although the
// list has dropped below eight.
void Quad_tree_impl::flush_(int level, const Envelope_2D& extent, int quad) {
  for (int e = get_first_element_(quad); e != -1;) {
    // Read first, because a move relinks e into another list.
    const int following = get_next_element_(e);
    // The envelope is a reference into envelopes_; a move neither adds nor frees a slot, so it
    // stays valid during the call.
    insert_(get_element(e), get_element_extent(e), level, extent, quad, true, e);
    e = following;
  }
}

// Index i goes above the path bits already used: child 1 below a level 1 quadrant with path 2 gets
// 2 | (1 << 2) = 6.
int Quad_tree_impl::create_child_(int quad, int i) {
  const int child = quads_.new_element();
  const int level = get_height(quad);
  quads_.set_field(quad, i, child);
  quads_.set_field(child, quad_local_count_, 0);
  quads_.set_field(child, quad_sub_tree_count_, 0);
  quads_.set_field(child, quad_parent_, quad);
  quads_.set_field(child, quad_level_, level + 1);
  quads_.set_field(child, quad_path_, quads_.get_field(quad, quad_path_) | (i << (2 * level)));
  return child;
}

// Stores the envelope and the record but leaves linking and counting to insert_. The slot freed
// last is reused first, and the array grows only when no freed slot is left.
int Quad_tree_impl::create_element_and_box_node_(int element, const Envelope_2D& envelope, int quad) {
  int slot;
  if (!free_slots_.empty()) {
    slot = free_slots_.back();
    free_slots_.resize(free_slots_.size() - 1);
    envelopes_[slot] = envelope;
  } else {
    slot = envelopes_.size();
    envelopes_.add(envelope);
  }
  const int handle = elements_.new_element();
  elements_.set_field(handle, element_value_, element);
  elements_.set_field(handle, element_quad_, quad);
  elements_.set_field(handle, element_slot_, slot);
  return handle;
}

void Quad_tree_impl::free_element_and_box_node_(int element_handle) {
  free_slots_.add(elements_.get_field(element_handle, element_slot_));
  elements_.delete_element(element_handle);
}

// A missing neighbour means the element was at that end, so the quadrant's own first or last link
// changes instead. Only the local count drops, because a moving element stays within the subtree.
void Quad_tree_impl::disconnect_element_handle_(int element_handle) {
  const int quad = get_quad(element_handle);
  const int prev = elements_.get_field(element_handle, element_prev_);
  const int next = elements_.get_field(element_handle, element_next_);
  if (prev == -1)
    quads_.set_field(quad, quad_first_element_, next);
  else
    elements_.set_field(prev, element_next_, next);
  if (next == -1)
    quads_.set_field(quad, quad_last_element_, prev);
  else
    elements_.set_field(next, element_prev_, prev);
  quads_.set_field(quad, quad_local_count_, quads_.get_field(quad, quad_local_count_) - 1);
}

// The quadrant is read first, as the element record is gone when the counts are updated. An
// emptied quadrant stays in the tree.
void Quad_tree_impl::remove_element(int element_handle) {
  const int quad = get_quad(element_handle);
  disconnect_element_handle_(element_handle);
  free_element_and_box_node_(element_handle);
  add_to_ancestors_(quad, -1);
}

void Quad_tree_impl::remove_quad(int quad_handle) { remove_quad_(quad_handle); }

// Takes the subtree's count off the ancestors while it can still be read, frees the subtree, then
// clears the parent's link to it.
void Quad_tree_impl::remove_quad_(int quad) {
  const int parent = quads_.get_field(quad, quad_parent_);
  if (parent != -1) add_to_ancestors_(parent, -get_sub_tree_element_count(quad));
  remove_quad_helper_(quad);
  if (parent != -1) {
    for (int i = 0; i < 4; ++i)
      if (get_child_(parent, i) == quad) quads_.set_field(parent, i, -1);
  }
}

// Frees elements without unlinking them, since their list goes too. Children go before quad's own
// record, which holds their handles. The root record is kept, so root_ stays valid for later
// inserts.
void Quad_tree_impl::remove_quad_helper_(int quad) {
  for (int e = get_first_element_(quad); e != -1;) {
    const int following = get_next_element_(e);
    free_element_and_box_node_(e);
    e = following;
  }
  for (int i = 0; i < 4; ++i) {
    const int child = get_child_(quad, i);
    if (child != -1) remove_quad_helper_(child);
  }
  if (quad == root_) {
    for (int i = 0; i < 4; ++i) quads_.set_field(quad, i, -1);
    quads_.set_field(quad, quad_first_element_, -1);
    quads_.set_field(quad, quad_last_element_, -1);
    quads_.set_field(quad, quad_local_count_, 0);
    quads_.set_field(quad, quad_sub_tree_count_, 0);
  } else {
    quads_.delete_element(quad);
  }
}

std::shared_ptr<Quad_tree_impl::Quad_tree_iterator_impl> Quad_tree_impl::get_iterator() const {
  return std::make_shared<Quad_tree_iterator_impl>(this);
}

std::shared_ptr<Quad_tree_impl::Quad_tree_iterator_impl> Quad_tree_impl::get_iterator(const Geometry& query,
                                                                                      double tolerance) const {
  auto it = get_iterator();
  it->reset_iterator(query, tolerance);
  return it;
}

std::shared_ptr<Quad_tree_impl::Quad_tree_iterator_impl> Quad_tree_impl::get_iterator(const Envelope_2D& query,
                                                                                      double tolerance) const {
  auto it = get_iterator();
  it->reset_iterator(query, tolerance);
  return it;
}

// Inline blocks are already counted with the Block objects, so only separate storage adds its
// capacity. The sum is capped at the largest int.
int Quad_tree_impl::estimate_memory_size() const {
  long long bytes = sizeof(*this) + quads_.estimate_memory_size() + elements_.estimate_memory_size();
  bytes += (long long)envelopes_.block_count() * sizeof(Block_array<Envelope_2D>::Block);
  for (int b = 0; b < envelopes_.block_count(); ++b) {
    const auto& block = envelopes_.block(b);
    if (!block.is_inline()) bytes += (long long)block.capacity() * sizeof(Envelope_2D);
  }
  if (!free_slots_.is_inline()) bytes += (long long)free_slots_.capacity() * sizeof(int);
  return bytes > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(bytes);
}

// ---------------------------------------------------------------------------

Quad_tree_impl::Quad_tree_iterator_impl::Quad_tree_iterator_impl(const Quad_tree_impl* tree)
    : tolerance_(std::numeric_limits<double>::quiet_NaN()), tree_(tree) {}

void Quad_tree_impl::Quad_tree_iterator_impl::reset_iterator(const Geometry& query, double tolerance) {
  Envelope_2D envelope;
  query.query_loose_envelope(envelope);
  // Has to run first, because it clears the segment flag and the tolerance set below.
  bind_(envelope, tolerance);
  if (Geometry::is_segment(query.get_geometry_type())) {
    const Segment& segment = static_cast<const Segment&>(query);
    segment_query_ = true;
    segment_start_ = segment.get_start_xy();
    segment_end_ = segment.get_end_xy();
    tolerance_ = tolerance;
  }
}

void Quad_tree_impl::Quad_tree_iterator_impl::reset_iterator(const Envelope_2D& query, double tolerance) {
  bind_(query, tolerance);
}

// Drops the previous query, so an iterator can be bound again. A query that misses the tree's
// extent leaves the stacks empty, which makes next() return -1.
void Quad_tree_impl::Quad_tree_iterator_impl::bind_(const Envelope_2D& query, double tolerance) {
  quad_stack_.clear();
  extent_stack_.clear();
  current_element_ = -1;
  next_element_ = -1;
  segment_query_ = false;
  tolerance_ = std::numeric_limits<double>::quiet_NaN();
  query_ = query;
  query_.inflate(tolerance, tolerance);
  if (!query_.is_intersecting(tree_->extent_)) return;
  quad_stack_.add(tree_->root_);
  extent_stack_.add(tree_->extent_);
  next_element_ = tree_->get_first_element_(tree_->root_);
}

// Works on copies of the end points, so clipping against one box cannot change the segment tested
// against the next.
bool Quad_tree_impl::Quad_tree_iterator_impl::segment_passes_(const Envelope_2D& box) const {
  Point_2D a = segment_start_, b = segment_end_;
  return box.get_inflated(tolerance_, tolerance_).clip_line(a, b) > 0;
}

// Resumes at next_element_ in the list of the quadrant on top of the stack. When that list ends,
// the quadrant is popped and its matching children are pushed, so the two stacks must change in
// step. Children go on in order 0 to 3, so the highest matching one is visited first.
int Quad_tree_impl::Quad_tree_iterator_impl::next() {
  if (quad_stack_.empty()) return -1;
  for (;;) {
    for (int e = next_element_; e != -1; e = tree_->get_next_element_(e)) {
      const Envelope_2D& box = tree_->get_element_extent(e);
      if (box.is_intersecting(query_) && (!segment_query_ || segment_passes_(box))) {
        next_element_ = tree_->get_next_element_(e);
        current_element_ = e;
        return e;
      }
    }
    const int quad = quad_stack_.back();
    const Envelope_2D extent = extent_stack_.back();
    quad_stack_.resize(quad_stack_.size() - 1);
    extent_stack_.resize(extent_stack_.size() - 1);
    for (int i = 0; i < 4; ++i) {
      const int child = tree_->get_child_(quad, i);
      if (child == -1 || tree_->get_sub_tree_element_count(child) == 0) continue;
      const Envelope_2D child_extent = child_extent_(extent, i);
      // Elements lie inside their quadrant's extent, so a quadrant that misses the query rules out
      // everything below it.
      if (!child_extent.is_intersecting(query_) || (segment_query_ && !segment_passes_(child_extent))) continue;
      quad_stack_.add(child);
      extent_stack_.add(child_extent);
    }
    if (quad_stack_.empty()) {
      next_element_ = current_element_ = -1;
      return -1;
    }
    next_element_ = tree_->get_first_element_(quad_stack_.back());
  }
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
