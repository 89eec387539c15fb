// Insertion, balancing and deletion of Geometry::Treap.
#include "geometry/storage/treap.h"

#include "geometry/core/geometry_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {
constexpr unsigned k_multiplier = 1103515245u;
constexpr unsigned k_increment = 12345u;
}  // namespace

Treap::Treap() : pool_(7) {}

int Treap::create_treap(int treap_data) {
  const int treap = pool_.new_element();
  set_(treap, size_, 0);
  set_(treap, data_, treap_data);
  return treap;
}

void Treap::delete_treap(int treap) {
  const int t = resolve_(treap);
  if (t == default_treap_) default_treap_ = -1;
  pool_.delete_element(t);
}

void Treap::clear() {
  pool_.delete_all(false);
  default_treap_ = -1;
}

int Treap::resolve_or_create_(int treap) {
  if (treap != -1) return treap;
  if (default_treap_ == -1) default_treap_ = create_treap(-1);
  return default_treap_;
}

int Treap::generate_priority_() {
  const unsigned x = random_ * k_multiplier + k_increment;
  random_ = x & 0x7fffffffu;
  return static_cast<int>(x & 0x3fffffffu);
}

void Treap::skip_priorities(int count) {
  if (count <= 32) {
    for (; count > 0; --count) generate_priority_();
    return;
  }
  // The state only ever holds the low 31 bits of x -> k x + c, so count
  // steps are one affine map modulo 2^32, composed by squaring: the same
  // state as count single steps, in a few dozen multiplications.
  unsigned multiplier = 1u, increment = 0u;  // the map so far
  unsigned step_multiplier = k_multiplier, step_increment = k_increment;  // 2^i steps
  for (unsigned k = unsigned(count); k != 0; k >>= 1) {
    if (k & 1u) {
      multiplier *= step_multiplier;
      increment = increment * step_multiplier + step_increment;
    }
    step_increment = step_increment * step_multiplier + step_increment;
    step_multiplier *= step_multiplier;
  }
  random_ = (random_ * multiplier + increment) & 0x7fffffffu;
}

int Treap::new_node_(int element) {
  const int node = pool_.new_element();
  set_(node, element_, element);
  set_(node, priority_, generate_priority_());
  touch_();
  return node;
}

void Treap::refuse_(int duplicate, int element, int treap) {
  set_(treap, duplicate_, duplicate);
  if (comparator_->is_notify_on()) comparator_->on_add_unique_element_failed(element);
}

int Treap::add_element(int element, int treap) { return add_element_(element, false, treap); }

int Treap::add_unique_element(int element, int treap) { return add_element_(element, true, treap); }

int Treap::add_element_(int element, bool unique, int treap) {
  treap = resolve_or_create_(treap);
  int parent = get_root(treap);
  bool as_left = false;
  for (int node = parent; node != -1;) {
    parent = node;
    const int c = comparator_->compare(*this, element, node);
    if (c == 0 && unique) {
      refuse_(node, element, treap);
      return -1;
    }
    as_left = c < 0;
    node = as_left ? get_left(node) : get_right(node);
  }
  const int node = new_node_(element);
  attach_(node, parent, as_left, treap);
  return node;
}

int Treap::add_biggest_element(int element, int treap) {
  treap = resolve_or_create_(treap);
  const int node = new_node_(element);
  const int last = get_last(treap);
  if (last == -1 || !balancing_) {
    attach_(node, last, false, treap);
    return node;
  }
  // The rotations would lift the node up the right spine over every
  // ancestor of larger priority, the highest of them becoming its left
  // child, the rest staying as they hang: the same tree, linked at once.
  set_(node, parent_, last);
  set_(last, right_, node);
  list_insert_(node, -1, treap);
  const int priority = get_priority(node);
  if (get_priority(last) <= priority) return node;
  int top = last;
  for (int p = get_parent(top); p != -1 && get_priority(p) > priority; p = get_parent(top)) top = p;
  const int above = get_parent(top);
  set_(last, right_, -1);
  set_(node, left_, top);
  set_(node, parent_, above);
  set_(top, parent_, node);
  if (above == -1) {
    set_(treap, root_, node);
  } else {
    set_(above, right_, node);
  }
  return node;
}

int Treap::add_element_at_position(int previous, int next, int element, bool unique, bool compare, int treap) {
  const int t = resolve_(treap);
  if (t == -1 || size(t) == 0 || (previous == -1 && next == -1))
    throw_geometry_exception(Geometry_exception::bad_argument);
  // Direction of the first step from the start node: before next, after previous.
  bool before_next = true, after_previous = true;
  if (compare) {
    if (next != -1) {
      const int c = comparator_->compare(*this, element, next);
      if (c == 0 && unique) {
        refuse_(next, element, t);
        return -1;
      }
      before_next = c < 0;
    }
    if (previous != -1) {
      const int c = comparator_->compare(*this, element, previous);
      if (c == 0 && unique) {
        refuse_(previous, element, t);
        return -1;
      }
      after_previous = c >= 0;
    }
  }
  int start;
  bool left;
  bool use_next = next != -1;
  if (next != -1 && previous != -1) {
    // A pseudo-random pick that does not advance the generator.
    const unsigned x = (random_ * k_multiplier + k_increment) & 0x7fffffffu;
    use_next = random_ > x / 2;
  }
  if (use_next) {
    start = next;
    left = before_next;
  } else {
    start = previous;
    left = !after_previous;
  }
  // One step the first way, then the other way down to a free slot: the node
  // lands right next to the start node in order.
  int parent = start;
  bool as_left = left;
  for (int child = left ? get_left(start) : get_right(start); child != -1;) {
    parent = child;
    as_left = !left;
    child = left ? get_right(child) : get_left(child);
  }
  const int node = new_node_(element);
  attach_(node, parent, as_left, t);
  return node;
}

void Treap::attach_(int node, int parent, bool as_left, int treap) {
  set_(node, parent_, parent);
  if (parent == -1) {
    set_(treap, root_, node);
    list_insert_(node, -1, treap);
    return;
  }
  set_(parent, as_left ? left_ : right_, node);
  list_insert_(node, as_left ? parent : get_next(parent), treap);
  if (balancing_) bubble_up_(node, treap);
}

void Treap::bubble_up_(int node, int treap) {
  // As rotations lifting the leaf over each ancestor of larger priority
  // would leave it: the ancestors left of it (it lay in their right subtree)
  // chain down its new left subtree by their right links, top to bottom,
  // the others down its right subtree by their left links.
  const int priority = get_priority(node);
  int child = node, parent = get_parent(node);
  if (parent == -1 || get_priority(parent) <= priority) return;
  int left_chain = -1, right_chain = -1;  // the lowest of each so far
  do {
    const int above = get_parent(parent);
    if (get_right(parent) == child) {
      set_(parent, right_, left_chain);
      if (left_chain != -1) set_(left_chain, parent_, parent);
      left_chain = parent;
    } else {
      set_(parent, left_, right_chain);
      if (right_chain != -1) set_(right_chain, parent_, parent);
      right_chain = parent;
    }
    child = parent;
    parent = above;
  } while (parent != -1 && get_priority(parent) > priority);
  set_(node, left_, left_chain);
  set_(node, right_, right_chain);
  if (left_chain != -1) set_(left_chain, parent_, node);
  if (right_chain != -1) set_(right_chain, parent_, node);
  set_(node, parent_, parent);
  replace_child_(parent, child, node, treap);
}

void Treap::replace_child_(int parent, int old_child, int new_child, int treap) {
  if (parent == -1) {
    set_(treap, root_, new_child);
  } else if (get_left(parent) == old_child) {
    set_(parent, left_, new_child);
  } else {
    set_(parent, right_, new_child);
  }
}

int Treap::search(int element, int treap) const {
  for (int node = get_root(treap); node != -1;) {
    const int c = comparator_->compare(*this, element, node);
    if (c == 0) return node;
    node = c < 0 ? get_left(node) : get_right(node);
  }
  if (comparator_->is_notify_on()) comparator_->on_end_search(element);
  return -1;
}

int Treap::search_lower_bound(Moniker_comparator& moniker, int treap) const {
  int below = -1;
  for (int node = get_root(treap); node != -1;) {
    const int c = moniker.compare(*this, node);
    if (c == 0) return node;
    if (c < 0) {
      node = get_left(node);
    } else {
      below = node;
      node = get_right(node);
    }
  }
  return below;
}

int Treap::search_upper_bound(Moniker_comparator& moniker, int treap) const {
  int above = -1;
  for (int node = get_root(treap); node != -1;) {
    const int c = moniker.compare(*this, node);
    if (c == 0) return node;
    if (c > 0) {
      node = get_right(node);
    } else {
      above = node;
      node = get_left(node);
    }
  }
  return above;
}

int Treap::get_max_depth(int treap) const {
  // Walks the tree through parent links: no recursion, so an unbalanced
  // tree of any height is fine.
  int max_depth = 0;
  int depth = 0;
  int from = -1;
  for (int node = get_root(treap); node != -1;) {
    const int parent = get_parent(node);
    if (from == parent) {  // arrived from above
      ++depth;
      if (depth > max_depth) max_depth = depth;
      from = node;
      if (get_left(node) != -1) {
        node = get_left(node);
      } else if (get_right(node) != -1) {
        node = get_right(node);
      } else {
        node = parent;
        --depth;
      }
    } else if (from == get_left(node) && get_right(node) != -1) {
      from = node;
      node = get_right(node);
    } else {
      from = node;
      node = parent;
      --depth;
    }
  }
  return max_depth;
}

void Treap::set_element(int node, int element) {
  if (comparator_ && comparator_->is_notify_on()) comparator_->on_set(get_element(node));
  set_(node, element_, element);
  touch_();
}

void Treap::delete_node(int node, int treap) {
  if (comparator_ && comparator_->is_notify_on()) comparator_->on_delete(get_element(node));
  treap = resolve_(treap);
  touch_();
  if (balancing_) {
    delete_node_(node, treap);
  } else {
    unbalanced_delete_(node, treap);
  }
}

void Treap::delete_node_(int node, int treap) {
  // The tree the node would leave sinking to a leaf by rotations, each
  // lifting the child of smaller priority (the left one on a tie): its two
  // subtrees merged by priority in its place.
  int left = get_left(node), right = get_right(node);
  // The link being filled: above's left or right child.
  int above = get_parent(node);
  bool as_left = above != -1 && get_left(above) == node;
  for (;;) {
    int lifted;
    if (left == -1 || right == -1) {
      lifted = left == -1 ? right : left;
    } else {
      lifted = get_priority(right) < get_priority(left) ? right : left;
    }
    if (above == -1) {
      set_(treap, root_, lifted);
    } else {
      set_(above, as_left ? left_ : right_, lifted);
    }
    if (lifted == -1) break;
    set_(lifted, parent_, above);
    if (left == -1 || right == -1) break;
    above = lifted;
    if (lifted == left) {
      as_left = false;
      left = get_right(left);
    } else {
      as_left = true;
      right = get_left(right);
    }
  }
  list_remove_(node, treap);
  pool_.delete_element(node);
}

void Treap::unbalanced_delete_(int node, int treap) {
  const int prev = get_prev(node);
  const int next = get_next(node);
  list_remove_(node, treap);
  if (get_left(node) != -1 && get_right(node) != -1) {
    // Take the place of a list neighbour, which has at most one child.
    generate_priority_();
    swap_tree_positions_(node, random_ > 0x3fffffffu ? next : prev, treap);
  }
  const int child = get_left(node) != -1 ? get_left(node) : get_right(node);
  const int parent = get_parent(node);
  if (child != -1) set_(child, parent_, parent);
  replace_child_(parent, node, child, treap);
  pool_.delete_element(node);
}

// Exchanges the tree links of upper and lower, lower lying in upper's subtree.
void Treap::swap_tree_positions_(int upper, int lower, int treap) {
  const int upper_left = get_left(upper), upper_right = get_right(upper);
  const int upper_parent = get_parent(upper);
  const int lower_left = get_left(lower), lower_right = get_right(lower);
  const int lower_parent = get_parent(lower);

  if (lower_parent == upper) {
    const bool was_left = upper_left == lower;
    set_(lower, left_, was_left ? upper : upper_left);
    set_(lower, right_, was_left ? upper_right : upper);
    const int other = was_left ? upper_right : upper_left;
    if (other != -1) set_(other, parent_, lower);
    set_(upper, parent_, lower);
  } else {
    set_(lower, left_, upper_left);
    set_(lower, right_, upper_right);
    set_(upper_left, parent_, lower);
    set_(upper_right, parent_, lower);
    set_(upper, parent_, lower_parent);
    replace_child_(lower_parent, lower, upper, treap);
  }
  set_(lower, parent_, upper_parent);
  replace_child_(upper_parent, upper, lower, treap);
  set_(upper, left_, lower_left);
  set_(upper, right_, lower_right);
  if (lower_left != -1) set_(lower_left, parent_, upper);
  if (lower_right != -1) set_(lower_right, parent_, upper);
}

void Treap::list_insert_(int node, int before, int treap) {
  const int prev = before == -1 ? get_last(treap) : get_prev(before);
  set_(node, prev_, prev);
  set_(node, next_, before);
  set_(prev == -1 ? treap : prev, prev == -1 ? first_ : next_, node);
  set_(before == -1 ? treap : before, before == -1 ? last_ : prev_, node);
  set_(treap, size_, size(treap) + 1);
}

void Treap::list_remove_(int node, int treap) {
  const int prev = get_prev(node);
  const int next = get_next(node);
  set_(prev == -1 ? treap : prev, prev == -1 ? first_ : next_, next);
  set_(next == -1 ? treap : next, next == -1 ? last_ : prev_, prev);
  set_(treap, size_, size(treap) - 1);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
