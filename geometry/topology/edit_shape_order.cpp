// Edit_shape: user indices, the vertex iterator and the sweep orders of
// vertices.
#include <algorithm>

#include "geometry/model/multi_vertex_geometry_impl.h"
#include "geometry/storage/attribute_stream_of_int32.h"
#include "geometry/topology/edit_shape.h"

namespace Kaldo_pelltide {
namespace Geometry {

// --- user indices ----------------------------------------------------------------

int Edit_shape::create_index_(Index_slots& slots) {
  // The first slot emptied by a removal is used again before the list grows, so live indices keep
  // their numbers. After removing index 1 of 0, 1, 2 the next call returns 1, with a new empty
  // stream.
  for (int i = 0; i < slots.size(); ++i) {
    if (!slots[i]) {
      slots[i] = std::make_shared<Attribute_stream_of_int32>(0);
      return i;
    }
  }
  slots.add(std::make_shared<Attribute_stream_of_int32>(0));
  return slots.size() - 1;
}

namespace {

// Streams grow when written to, so a key past the end was never set and reads as -1, the value
// grow_to fills in.
int read_or_none(const Attribute_stream_of_int32& stream, int key) {
  return key < stream.size() ? stream.read(key) : -1;
}

void grow_to(Attribute_stream_of_int32& stream, int size) {
  if (stream.size() < size) stream.resize(size, -1.0);
}

}  // namespace

int Edit_shape::create_user_index() { return create_index_(vertex_indices_); }
// The slot stays in the list, empty, for create_index_ to fill; closing the gap would renumber the
// indices behind it.
void Edit_shape::remove_user_index(int index) { vertex_indices_[index].reset(); }

void Edit_shape::set_user_index(int v, int index, int value) {
  get_user_index_rows(index).write(get_vertex_index(v), value);
}

Attribute_stream_of_int32& Edit_shape::get_user_index_rows(int index) {
  Attribute_stream_of_int32& stream = *vertex_indices_[index];
  // The length follows the store's rows, since a row is the key. After the store grows, a caller
  // that kept the reference must call again to cover the new rows.
  grow_to(stream, store_impl_->get_point_count());
  return stream;
}

int Edit_shape::create_path_user_index() { return create_index_(path_indices_); }
void Edit_shape::remove_path_user_index(int index) { path_indices_[index].reset(); }

int Edit_shape::get_path_user_index(int p, int index) const {
  return read_or_none(*path_indices_[index], get_path_index(p));
}

void Edit_shape::set_path_user_index(int p, int index, int value) {
  Attribute_stream_of_int32& stream = *path_indices_[index];
  // Keys are path indices, not handles; the path's index must lie below the length of ring_areas_.
  grow_to(stream, int(ring_areas_.size()));
  stream.write(get_path_index(p), value);
}

int Edit_shape::create_geometry_user_index() { return create_index_(geometry_indices_); }
void Edit_shape::remove_geometry_user_index(int index) { geometry_indices_[index].reset(); }

int Edit_shape::get_geometry_user_index(int g, int index) const {
  return read_or_none(*geometry_indices_[index], get_geometry_index(g));
}

void Edit_shape::set_geometry_user_index(int g, int index, int value) {
  Attribute_stream_of_int32& stream = *geometry_indices_[index];
  const int i = get_geometry_index(g);
  if (i >= stream.size()) {
    // Growing a quarter past the index spares a resize for each new geometry: index 16 gives 20
    // entries, index 20 gives 25. The floor of 16 covers small indices, where the product can
    // round down to i itself, as for 3.
    const int grown = int(1.25 * i);
    grow_to(stream, grown <= 15 ? 16 : grown);
  }
  stream.write(i, value);
}

// --- iteration ---------------------------------------------------------------------

Edit_shape::Vertex_iterator::Vertex_iterator(const Edit_shape& shape, int geometry, int path, int vertex,
                                             int first_vertex, int position, bool multipaths_only)
    : shape_(&shape),
      geometry_(geometry),
      path_(path),
      vertex_(vertex),
      first_vertex_(first_vertex),
      position_(position),
      multipaths_only_(multipaths_only) {}

// first_call_ is not taken over: it starts as true by its default, so next() returns the current
// vertex again. A defaulted copy could carry false and step past it.
Edit_shape::Vertex_iterator::Vertex_iterator(const Vertex_iterator& other)
    : shape_(other.shape_),
      geometry_(other.geometry_),
      path_(other.path_),
      vertex_(other.vertex_),
      first_vertex_(other.first_vertex_),
      position_(other.position_),
      multipaths_only_(other.multipaths_only_) {}

Edit_shape::Vertex_iterator& Edit_shape::Vertex_iterator::operator=(const Vertex_iterator& other) {
  shape_ = other.shape_;
  geometry_ = other.geometry_;
  path_ = other.path_;
  vertex_ = other.vertex_;
  first_vertex_ = other.first_vertex_;
  position_ = other.position_;
  first_call_ = true;
  multipaths_only_ = other.multipaths_only_;
  return *this;
}

// The step is taken at the start of a call, from the vertex returned last, so that vertex must
// still be linked when next() is called again. The first call only hands out the starting vertex.
int Edit_shape::Vertex_iterator::next() {
  if (first_call_) {
    first_call_ = false;
    return vertex_;
  }
  if (vertex_ == -1) return -1;
  vertex_ = shape_->get_next_vertex(vertex_);
  ++position_;
  // An open path ends in -1, a ring by coming back to its first vertex, which therefore has to
  // stay in the ring during the walk.
  if (vertex_ == -1 || vertex_ == first_vertex_) return move_to_next_helper_();
  return vertex_;
}

int Edit_shape::Vertex_iterator::move_to_next_helper_() {
  position_ = 0;
  int path = shape_->get_next_path(path_);
  int geometry = geometry_;
  for (;;) {
    for (; path != -1; path = shape_->get_next_path(path)) {
      const int first = shape_->get_first_vertex(path);
      if (first != -1) {
        // The place changes only once a non-empty path is found, possibly several geometries on.
        geometry_ = geometry;
        path_ = path;
        vertex_ = first_vertex_ = first;
        return vertex_;
      }
    }
    // At least one step is taken, since the current geometry's paths are used up. The -1 test
    // comes first, so no type is read past the end of the list.
    do {
      geometry = shape_->get_next_geometry(geometry);
    } while (geometry != -1 && multipaths_only_ && !Geometry::is_multi_path(shape_->get_geometry_type(geometry)));
    if (geometry == -1) break;
    path = shape_->get_first_path(geometry);
  }
  geometry_ = path_ = vertex_ = first_vertex_ = -1;
  return -1;
}

Edit_shape::Vertex_iterator Edit_shape::query_vertex_iterator() const { return query_vertex_iterator(false); }

Edit_shape::Vertex_iterator Edit_shape::query_vertex_iterator(bool multipaths_only) const {
  for (int g = first_geometry_; g != -1; g = get_next_geometry(g)) {
    // This filter must agree with the one in move_to_next_helper_, or the walk could begin in a
    // geometry of a kind it later skips.
    if (multipaths_only && !Geometry::is_multi_path(get_geometry_type(g))) continue;
    for (int p = get_first_path(g); p != -1; p = get_next_path(p)) {
      const int first = get_first_vertex(p);
      if (first != -1) return Vertex_iterator(*this, g, p, first, first, 0, multipaths_only);
    }
  }
  return Vertex_iterator(*this, -1, -1, -1, -1, 0, multipaths_only);
}

// --- order ---------------------------------------------------------------------------

int Edit_shape::compare_vertices_simple_x_(int v, int w) const {
  const Point_2D& a = get_xy(v);
  const Point_2D& b = get_xy(w);
  if (a.y < b.y) return -1;
  if (a.y > b.y) return 1;
  if (a.x < b.x) return -1;
  if (a.x > b.x) return 1;
  return 0;
}

void Edit_shape::sort_vertices_simple_by_y_(Dynamic_array<int, 10>& vertices, int begin, int end) {
  vertex_sorter_.sort(vertices, begin, end, Edit_shape_bucket_sort_helper(this));
}

void Edit_shape::sort_vertices_simple_by_y_helper_(Dynamic_array<int, 10>& vertices, int begin, int end) const {
  // Vertices of one path at the same point compare equal, and std::sort promises no order for
  // them.
  std::sort(vertices.begin() + begin, vertices.begin() + end, [this](int v, int w) {
    return precedes_by_y(get_xy(v), get_path_from_vertex(v), get_xy(w), get_path_from_vertex(w));
  });
}

namespace {

// The bucket sort's helper over positions held beside their handles: the
// same keys as Edit_shape_bucket_sort_helper and the order of
// Edit_shape::precedes_by_y, the owning path read only where two positions
// are equal.
class Position_sort_helper {
 public:
  // Both arrays are borrowed and indexed alike: xy[i] must be the position of vertices[i], and
  // both must outlive the sort.
  Position_sort_helper(const Edit_shape* shape, const Point_2D* xy, const int* vertices)
      : shape_(shape), xy_(xy), vertices_(vertices) {}
  double get_value(int i) const { return xy_[i].y; }
  void user_sort(int begin, int end, Dynamic_array<int, 10>& order) const {
    std::sort(order.begin() + begin, order.begin() + end, [this](int i, int j) {
      const Point_2D& a = xy_[i];
      const Point_2D& b = xy_[j];
      // These tests must answer as precedes_by_y does. With equal answers and the same input order
      // both sorts make the same moves, so even ties end up alike.
      if (a.y != b.y) return a.y < b.y;
      if (a.x != b.x) return a.x < b.x;
      return shape_->get_path_from_vertex(vertices_[i]) < shape_->get_path_from_vertex(vertices_[j]);
    });
  }

 private:
  const Edit_shape* shape_;
  const Point_2D* xy_;
  const int* vertices_;
};

}  // namespace

void Edit_shape::sort_positions_by_y_(Dynamic_array<int, 10>& order, const Point_2D* xy, const int* vertices) {
  vertex_sorter_.sort(order, 0, order.size(), Position_sort_helper(this, xy, vertices));
}

void Edit_shape::sort_vertices_simple_by_x_(Dynamic_array<int, 10>& vertices, int begin, int end) const {
  std::sort(vertices.begin() + begin, vertices.begin() + end,
            [this](int v, int w) { return compare_vertices_simple_x_(v, w) < 0; });
}

int Edit_shape::get_min_path_vertex_y(int path) const {
  const int first = get_first_vertex(path);
  if (first == -1) return -1;
  int best = first;
  for (int v = get_next_vertex(first); v != -1 && v != first; v = get_next_vertex(v)) {
    const Point_2D& p = get_xy(v);
    const Point_2D& b = get_xy(best);
    // The second half means equal y and smaller x. Both tests are strict, so among vertices at the
    // same lowest point the first on the walk wins. For (3, 1), (0, 2), (1, 1) the result is the
    // third.
    if (p.y < b.y || (!(p.y > b.y) && p.x < b.x)) best = v;
  }
  return best;
}

namespace {

// A monotone run of a path, emitted from its lowest vertex upward: `next` is
// the next vertex to emit, `last` the run's highest vertex; direction +1
// walks the next links, -1 the previous links.
struct Monotone_arc {
  int next;
  int last;
  int direction;
};

}  // namespace

void Edit_shape::sort_vertices_simple_by_y_heap_merge(Dynamic_array<int, 10>& out,
                                                      const Dynamic_array<int, 10>* geometries) const {
  out.clear();
  out.reserve(total_point_count_);
  auto below = [this](int v, int w) { return compare_vertices_simple_x_(v, w) < 0; };
  // The heap's top is the arc whose next vertex is lowest.
  auto after = [this](const Monotone_arc& a, const Monotone_arc& b) {
    return compare_vertices_simple_x_(a.next, b.next) > 0;
  };
  Dynamic_array<Monotone_arc, 10> heap;
  Dynamic_array<int, 10> run;

  auto add_path = [&](int path) {
    const int size = get_path_size(path);
    if (size == 0) return;
    // A ring is walked from its lowest vertex, an open path from its start.
    int v = is_closed_path(path) ? get_min_path_vertex_y(path) : get_first_vertex(path);
    run.clear();
    // The stored size ends the walk, so it must match the links; in a ring the walk stops just
    // before the start would come round again.
    for (int k = 0; k < size; ++k, v = get_next_vertex(v)) run.add(v);
    // Cut the walk into maximal monotone runs; each vertex joins one run.
    for (int i = 0; i < size;) {
      int j = i;
      // Only a strict drop opens a falling run; equal neighbours count as rising. A falling run is
      // stored back to front, so that it too is emitted upward. A ring with y 0, 3, 5, 4, 1 gives
      // the rising arc 0, 3, 5 and the arc 1, 4 walked by previous links.
      if (i + 1 < size && below(run[i + 1], run[i])) {
        while (j + 1 < size && below(run[j + 1], run[j])) ++j;
        heap.add({run[j], run[i], -1});
      } else {
        while (j + 1 < size && !below(run[j + 1], run[j])) ++j;
        heap.add({run[i], run[j], 1});
      }
      // The turning vertex belongs to the run just closed, so it is not emitted twice.
      i = j + 1;
    }
  };
  auto add_geometry = [&](int g) {
    for (int path = get_first_path(g); path != -1; path = get_next_path(path)) add_path(path);
  };
  if (geometries) {
    for (int i = 0; i < geometries->size(); ++i) add_geometry((*geometries)[i]);
  } else {
    for (int g = first_geometry_; g != -1; g = get_next_geometry(g)) add_geometry(g);
  }

  std::make_heap(heap.begin(), heap.end(), after);
  while (!heap.empty()) {
    // pop_heap moves the lowest arc to the back, outside the heap, where its next vertex can
    // change without breaking the heap's order.
    std::pop_heap(heap.begin(), heap.end(), after);
    Monotone_arc& arc = heap.back();
    out.add(arc.next);
    // Handles are compared, not positions, so a run with several vertices at its highest point is
    // still emitted to its end.
    if (arc.next == arc.last) {
      heap.resize(heap.size() - 1);
      continue;
    }
    arc.next = arc.direction > 0 ? get_next_vertex(arc.next) : get_prev_vertex(arc.next);
    // The arc returns keyed by its new next vertex, which is not below the one just emitted; that
    // keeps the output ascending.
    std::push_heap(heap.begin(), heap.end(), after);
  }
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
