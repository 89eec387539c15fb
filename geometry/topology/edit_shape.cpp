/*
 * Edits multipoints, polylines and polygons as linked records: geometries chain paths, paths chain
 * vertices, and each vertex record names a row in one shared multipoint store that holds
 * coordinates and other attributes. Geometries are copied in by the add and append calls, edited
 * by relinking records and rewriting rows, and copied out in path order by get_geometry. The first
 * create_geometry makes the store, so it has to come before paths and vertices. A closed path is a
 * cycle and an open one ends at -1, so walks here mostly count by path size. An edit must keep the
 * point counts of path, geometry and shape in step and mark a cached ring area as out of date.
 */
#include "geometry/topology/edit_shape.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "geometry/core/transformation_2d.h"
#include "geometry/core/vertex_description_designer.h"
#include "geometry/core/xy_hash.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/multi_point_impl.h"
#include "geometry/model/multi_vertex_geometry_impl.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/storage/attribute_stream_of_dbl.h"
#include "geometry/storage/attribute_stream_of_int32.h"
#include "geometry/storage/attribute_stream_of_int_8.h"
#include "geometry/storage/scratch_memory.h"
#include "geometry/topology/segment_intersector.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// The cast is unchecked, so callers have to know that the geometry is a multipoint or multipath;
// add_geometry and append_geometry test the type before they get here.
const Multi_vertex_geometry_impl& multi_vertex_impl(const Geometry& g) {
  return *static_cast<const Multi_vertex_geometry_impl*>(g.get_impl_());
}

const Multi_path_impl& multi_path_impl(const Geometry& g) {
  return *static_cast<const Multi_path_impl*>(g.get_impl_());
}

// A new empty multipoint, polyline or polygon with the description.
std::shared_ptr<Geometry> create_multi_vertex(Geometry::Geometry_type type, const Vertex_description* d) {
  switch (type) {
    case Geometry::multi_point:
      return std::make_shared<Multi_point>(d);
    case Geometry::polyline:
      return std::make_shared<Polyline>(d);
    case Geometry::polygon:
      return std::make_shared<Polygon>(d);
    default:
      throw std::invalid_argument("");
  }
}

// The squares can underflow: a difference of 1e-200 squares to zero, so two distinct points that
// near measure as 0.0 apart and count as a zero-length edge in filter_close_points.
double shape_distance(const Point_2D& a, const Point_2D& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// The numbers match the fields each record uses: four for a vertex (row, path, previous, next) and
// eight for a path or a geometry. The store stays null until the first create_geometry.
Edit_shape::Edit_shape() : vertices_(4), paths_(8), geometries_(8) {}

Edit_shape::~Edit_shape() = default;

// --- records -----------------------------------------------------------------

int Edit_shape::new_geometry_(Geometry_type type) {
  // The links and the first and last path are not set here. Walks over them end at -1, so they
  // depend on a new element starting out with -1 in its fields.
  const int g = geometries_.new_element();
  geometries_.set_field(g, g_type_, int(type));
  geometries_.set_field(g, g_point_count_, 0);
  geometries_.set_field(g, g_path_count_, 0);
  geometries_.set_field(g, g_index_, geometries_.element_to_index(g));
  return g;
}

void Edit_shape::free_geometry_(int g) { geometries_.delete_element(g); }

// Makes an empty, open path that belongs to the geometry but is not yet in its chain; insert_path
// links it and counts it there.
int Edit_shape::new_path_(int geometry) {
  const int p = paths_.new_element();
  const int index = paths_.element_to_index(p);
  paths_.set_field(p, p_index_, index);
  paths_.set_field(p, p_size_, 0);
  paths_.set_field(p, p_flags_, 0);
  paths_.set_field(p, p_geometry_, geometry);
  // The area cache is indexed by path index and grows by half past the first 16 slots: index 16
  // makes 24 slots. The slot is then zeroed, since an index may have served an earlier path.
  if (index >= int(ring_areas_.size())) ring_areas_.resize(index <= 15 ? 16 : index * 3 / 2);
  ring_areas_[size_t(index)] = 0.0;
  ++total_path_count_;
  return p;
}

void Edit_shape::free_path_(int p) {
  paths_.delete_element(p);
  --total_path_count_;
}

// Hands out the row freed last, or else the next row past used_rows_, growing the store when that
// row lies beyond its end. Growing replaces xy_, so references into the store taken before this
// call may no longer hold.
int Edit_shape::take_row_() {
  int row;
  if (!free_rows_.empty()) {
    row = free_rows_.back();
    free_rows_.pop_back();
  } else {
    row = used_rows_++;
    if (row >= store_impl_->get_point_count()) ensure_rows_(grown_rows_(row));
  }
  // A reused row must not show what its previous vertex left behind.
  if (weights_) weights_->write(row, 1.0);
  // ensure_rows_ does not grow the user index streams, so a new row may lie past the end of one;
  // the size test skips it there.
  for (const auto& index : vertex_indices_) {
    if (index && row < index->size()) index->write(row, -1);
  }
  return row;
}

void Edit_shape::ensure_rows_for_taking_(int count) {
  // The highest row that count calls of take_row_ would touch. With 10 rows used, 3 free and count
  // 5, two new rows are needed, 10 and 11, and last is 10 + 5 - 3 - 1 = 11.
  const int last = used_rows_ + count - int(free_rows_.size()) - 1;
  int rows = store_impl_->get_point_count();
  if (last < rows) return;
  // The size that many take_row_ calls would reach, grown to at once.
  while (last >= rows) rows = grown_rows_(rows);
  ensure_rows_(rows);
}

// A negative row asks for one from take_row_; otherwise the caller has already reserved it. Path
// and links of the record are left for the caller to set.
int Edit_shape::new_vertex_(int row) {
  if (row < 0) row = take_row_();
  const int v = vertices_.new_element();
  vertices_.set_field(v, v_row_, row);
  ++total_point_count_;
  return v;
}

void Edit_shape::free_vertex_(int v) {
  // The row number is read before the record is deleted. The row keeps its old values until a new
  // vertex takes it, so code that scans rows instead of vertices also meets those of removed ones.
  free_rows_.push_back(vertices_.get_field(v, v_row_));
  vertices_.delete_element(v);
  --total_point_count_;
}

// Grows the store to at least n rows and does not shrink it. Weights grow with it, filled with the
// neutral 1.0, and xy_ is fetched again because the resize may have moved or replaced the position
// stream.
void Edit_shape::ensure_rows_(int n) {
  const int rows = store_impl_->get_point_count();
  if (n <= rows) return;
  store_impl_->resize_impl_(n);
  if (weights_) weights_->resize(n, 1.0);
  refresh_store_access_();
}

void Edit_shape::reserve_vertices(int count) {
  // This counts records, not rows; rows are reserved separately below. With 3 free rows and a
  // count of 5, the store needs just 2 rows past used_rows_.
  vertices_.set_capacity(vertices_.size() + count);
  // New vertices take the free rows first.
  ensure_rows_(used_rows_ + std::max(0, count - int(free_rows_.size())));
}

// Reserves one unbroken run of rows for a bulk copy and returns its first. Free rows are passed
// over since they need not be adjacent; they stay available to take_row_.
int Edit_shape::reserve_bulk_rows_(int count) {
  const int first = used_rows_;
  used_rows_ += count;
  // A few rows to spare where the store grows: the vertices a split adds
  // right after a copy would otherwise grow every stream by half.
  if (used_rows_ > store_impl_->get_point_count()) ensure_rows_(used_rows_ + used_rows_ / 32 + 16);
  return first;
}

// xy_ is a raw shortcut to the position stream, null while the store has no rows. It has to be
// fetched again after whatever may resize the store or change its attributes.
void Edit_shape::refresh_store_access_() {
  xy_ = store_impl_->get_point_count() > 0
            ? static_cast<Attribute_stream_of_dbl*>(
                  store_impl_->get_attribute_stream_ref(Vertex_description::position).get())
            : nullptr;
}

// Copies points begin to end of the source into consecutive rows from first_row, which must be
// reserved already. The loop follows the shape's description: an attribute the source lacks is
// filled with its default, and one that only the source has is not copied.
void Edit_shape::copy_rows_from_(const Multi_vertex_geometry_impl& source, int begin, int end, int first_row) {
  const int count = end - begin;
  if (count <= 0) return;
  for (int a = 0; a < description_->get_attribute_count(); ++a) {
    const Semantics s = description_->get_semantics(a);
    const int c = Vertex_description::get_component_count(s);
    const auto target = store_impl_->get_attribute_stream_ref(s);
    if (!source.has_attribute(s)) {
      const double value = Vertex_description::get_default_value(s);
      // A stream holds the c components of a row side by side, so component i of the run lies at
      // first_row * c + i.
      for (int i = 0; i < count * c; ++i) target->write_as_dbl(first_row * c + i, value);
      continue;
    }
    const auto from = source.get_attribute_stream_ref(s);
    if (s == Vertex_description::position) {
      // Block run by block run.
      target->write_range(2 * first_row, 2 * count, *from, 2 * begin, true, 2);
    } else {
      for (int i = 0; i < count * c; ++i) target->write_as_dbl(first_row * c + i, from->read_as_dbl(begin * c + i));
    }
  }
}

// One point serves as the carrier for many methods, made on first use and dropped when the
// description changes. Its content lasts only until the next method that uses it, so do not hold
// it across such calls.
Point& Edit_shape::get_helper_point_() {
  if (!helper_point_) helper_point_.reset(new Point(description_));
  return *helper_point_;
}

void Edit_shape::link_geometry_last_(int g) {
  geometries_.set_field(g, g_prev_, last_geometry_);
  if (last_geometry_ != -1)
    geometries_.set_field(last_geometry_, g_next_, g);
  else
    first_geometry_ = g;
  last_geometry_ = g;
}

// Inserts before the given vertex, or at the end of the path for -1. Without a point the new
// vertex has no position of its own yet, and the caller has to write one.
int Edit_shape::insert_vertex_(int path, int before, const Point* point) {
  return insert_vertex_(path, before, point, -1);
}

int Edit_shape::insert_vertex_(int path, int before, const Point* point, int row) {
  const int prev = before == -1 ? get_last_vertex(path) : get_prev_vertex(before);
  // Appending to a closed path goes between last and first: in a ring A B C, prev is C and next is
  // A. On an open path next is -1, and on an empty one both are.
  const int next = before != -1 ? before : (prev != -1 ? get_next_vertex(prev) : -1);
  const int first = get_first_vertex(path);
  // prev, next and first are read before this; they are record numbers, so they hold even if the
  // store grows here.
  const int v = new_vertex_(row);
  if (point) {
    // The row argument may have been -1, so the row actually bound is read back from the record.
    row = get_vertex_index(v);
    if (has_attributes_) {
      if (point->get_description() == description_) {
        store_impl_->set_point_by_val(row, *point);
      } else {
        Point& converted = get_helper_point_();
        // The point may be the helper itself, as insert_vertex_from_piece_ passes it; then it is
        // converted in place without a self-assignment.
        if (&converted != point) converted = *point;
        converted.assign_vertex_description(description_);
        store_impl_->set_point_by_val(row, converted);
      }
    } else {
      xy_->write(2 * row, point->get_xy());
    }
  }
  vertices_.set_field(v, v_path_, path);
  if (first == -1) {
    // The first vertex of the path; a closed path links it to itself.
    const int self = is_closed_path(path) ? v : -1;
    vertices_.set_field(v, v_prev_, self);
    vertices_.set_field(v, v_next_, self);
    paths_.set_field(path, p_first_, v);
    paths_.set_field(path, p_last_, v);
  } else {
    vertices_.set_field(v, v_prev_, prev);
    vertices_.set_field(v, v_next_, next);
    if (prev != -1) vertices_.set_field(prev, v_next_, v);
    if (next != -1) vertices_.set_field(next, v_prev_, v);
    if (before == -1) paths_.set_field(path, p_last_, v);
    // Inserting before the first vertex of a ring also lands after its last one. The new vertex
    // becomes the first, and the last stays as it is.
    if (before == first) paths_.set_field(path, p_first_, v);
  }
  paths_.set_field(path, p_size_, get_path_size(path) + 1);
  // Position and links both feed the cached area that get_ring_area returns.
  ring_changed_(path);
  const int g = get_geometry_from_path(path);
  geometries_.set_field(g, g_point_count_, get_point_count(g) + 1);
  return v;
}

template <class Row_of>
void Edit_shape::append_vertices_(int path, int count, Row_of&& row_of) {
  if (count <= 0) return;
  // On an empty path both are -1 and the first new record becomes head; otherwise head stays the
  // old first vertex and the run is linked after the old last one.
  int head = get_first_vertex(path);
  int last = get_last_vertex(path);
  // The previous new record, linked through its fields: records do not
  // move while new_elements fills them, so no handle look-up per vertex.
  int* last_fields = nullptr;
  vertices_.new_elements(count, [&](int v, int* fields) {
    fields[v_row_] = row_of();
    fields[v_path_] = path;
    fields[v_prev_] = last;
    fields[v_next_] = -1;
    if (last_fields)
      last_fields[v_next_] = v;
    else if (last != -1)
      vertices_.set_field(last, v_next_, v);
    else
      head = v;
    last = v;
    last_fields = fields;
  });
  // new_elements bypasses new_vertex_, which otherwise counts each vertex.
  total_point_count_ += count;
  close_appended_run_(path, head, last, count);
}

// The rows first_row to first_row + count - 1 must hold their data already; reserve_bulk_rows_
// followed by copy_rows_from_ leaves them so.
void Edit_shape::append_rows_to_path_(int path, int first_row, int count) {
  // The rows are bound already.
  int row = first_row;
  append_vertices_(path, count, [&row] { return row++; });
}

// Finishes a run of linked vertices by setting the outer links, the ends of the path and the
// counts. head and last are the ends of the whole path, while count covers the new vertices alone.
void Edit_shape::close_appended_run_(int path, int head, int last, int count) {
  // A closed path is a cycle, an open one ends at -1 on both sides.
  const bool closed = is_closed_path(path);
  vertices_.set_field(last, v_next_, closed ? head : -1);
  vertices_.set_field(head, v_prev_, closed ? last : -1);
  paths_.set_field(path, p_first_, head);
  paths_.set_field(path, p_last_, last);
  paths_.set_field(path, p_size_, get_path_size(path) + count);
  ring_changed_(path);
  const int g = get_geometry_from_path(path);
  geometries_.set_field(g, g_point_count_, get_point_count(g) + count);
}

// --- construction --------------------------------------------------------------

int Edit_shape::create_geometry(Geometry_type type, const Vertex_description* description) {
  const int g = new_geometry_(type);
  // One store serves all geometries of the shape. A later geometry may bring attributes that the
  // store lacks; merging adds them for the vertices already there too.
  if (store_) {
    store_->merge_vertex_description(description);
  } else {
    // A multipoint whatever the type of the geometry, since the store holds just rows; paths and
    // their order live in the records.
    store_ = create_multi_vertex(Geometry::multi_point, description);
    store_impl_ = static_cast<Multi_vertex_geometry_impl*>(store_->get_impl_());
  }
  // Descriptions are compared by pointer. On a change the attribute flag, the helper point and xy_
  // all belong to the old layout and have to be renewed together.
  if (description_ != store_->get_description()) {
    description_ = store_->get_description();
    // Attribute 0 is the position, so a count above 1 means there is more than x and y. Many
    // methods take a shorter way, without a Point, when this is false.
    has_attributes_ = description_->get_attribute_count() > 1;
    helper_point_.reset();
    refresh_store_access_();
  }
  link_geometry_last_(g);
  return g;
}

int Edit_shape::create_geometry(Geometry_type type) {
  const Vertex_description* d = Vertex_description_designer::get_default_description_2D();
  // The description is released when this scope ends, after create_geometry has used it, and also
  // if that throws.
  const std::unique_ptr<const Vertex_description, void (*)(const Vertex_description*)> owned(
      d, &Vertex_description_designer::release_vertex_description);
  return create_geometry(type, d);
}

// Adds a new geometry with a copy of g and returns its handle. Only multipaths and multipoints are
// taken; other types throw before the shape changes.
int Edit_shape::add_geometry(const Geometry& g) {
  const int type = g.get_geometry_type();
  if (Geometry::is_multi_path(type)) return add_multi_path_(g);
  if (type == Geometry::multi_point) return add_multi_point_(g);
  throw std::invalid_argument("");
}

// Unlike add_geometry, this does not merge the description of g into the shape, so attributes the
// shape does not have yet are dropped in the copy.
void Edit_shape::append_geometry(int geometry, const Geometry& g) {
  const int type = g.get_geometry_type();
  if (Geometry::is_multi_path(type)) {
    append_multi_path_(geometry, g);
  } else if (type == Geometry::multi_point) {
    append_multi_point_(geometry, g);
  } else {
    throw std::invalid_argument("");
  }
}

int Edit_shape::add_multi_path_(const Geometry& mp) {
  const int g = create_geometry(mp.get_geometry_type(), mp.get_description());
  append_multi_path_(g, mp);
  return g;
}

int Edit_shape::add_multi_point_(const Geometry& mp) {
  const int g = create_geometry(mp.get_geometry_type(), mp.get_description());
  append_multi_point_(g, mp);
  return g;
}

void Edit_shape::append_multi_path_(int geometry, const Geometry& mp) {
  const Multi_path_impl& source = multi_path_impl(mp);
  const int path_count = source.get_path_count();
  vertices_.set_capacity(total_point_count_ + source.get_point_count());
  paths_.set_capacity(total_path_count_ + path_count);
  // Paths of fewer than two points are left out. With sizes 5, 1 and 4, kept is 9: the first path
  // fills rows row to row + 4 and the third the four after them, with no gap for the second.
  int kept = 0;
  for (int i = 0; i < path_count; ++i) {
    if (source.get_path_size(i) >= 2) kept += source.get_path_size(i);
  }
  if (kept == 0) return;
  // The same margin as in reserve_bulk_rows_, so the growth that follows there fits in the memory
  // reserved here.
  store_impl_->reserve_impl_(used_rows_ + kept + (used_rows_ + kept) / 32 + 16);
  int row = reserve_bulk_rows_(kept);
  for (int i = 0; i < path_count; ++i) {
    const int begin = source.get_path_start(i);
    const int end = source.get_path_end(i);
    if (end - begin < 2) continue;
    copy_rows_from_(source, begin, end, row);
    const int path = insert_path(geometry, -1);
    // The flag must be set before the vertices are appended: close_appended_run_ reads it to
    // decide whether the ends link to each other.
    if (source.is_closed_path(i)) set_closed_path(path, true);
    append_rows_to_path_(path, row, end - begin);
    row += end - begin;
  }
}

void Edit_shape::append_multi_point_(int geometry, const Geometry& mp) {
  const Multi_vertex_geometry_impl& source = multi_vertex_impl(mp);
  const int n = source.get_point_count();
  vertices_.set_capacity(total_point_count_ + n);
  // An empty multipoint still gets its path, with no vertices in it.
  const int path = insert_path(geometry, -1);
  if (n == 0) return;
  int row = reserve_bulk_rows_(n);
  copy_rows_from_(source, 0, n, row);
  append_rows_to_path_(path, row, n);
}

// Copies one path into a geometry of its own. as_polygon closes it even where the source path is
// open. A path of a single point is kept here, unlike in append_multi_path_, and an empty one
// gives an empty path.
int Edit_shape::add_path_from_multi_path(const Multi_path& mp, int path_index, bool as_polygon) {
  const Multi_path_impl& source = multi_path_impl(mp);
  const int g = create_geometry(as_polygon ? Geometry::polygon : Geometry::polyline, mp.get_description());
  const int begin = source.get_path_start(path_index);
  const int end = source.get_path_end(path_index);
  const int path = insert_path(g, -1);
  if (source.is_closed_path(path_index) || as_polygon) set_closed_path(path, true);
  if (end > begin) {
    vertices_.set_capacity(total_point_count_ + end - begin);
    int row = reserve_bulk_rows_(end - begin);
    copy_rows_from_(source, begin, end, row);
    append_rows_to_path_(path, row, end - begin);
  }
  return g;
}

// Builds a new geometry from the links; the shape stays unchanged. Rows may be in any order after
// edits, so each attribute is gathered by walking paths and vertices, and the result is in path
// order without gaps.
std::shared_ptr<Geometry> Edit_shape::get_geometry(int geometry) const {
  const Geometry_type type = get_geometry_type(geometry);
  std::shared_ptr<Geometry> result = create_multi_vertex(type, description_);
  const int point_count = get_point_count(geometry);
  if (point_count == 0) return result;
  auto& impl = *static_cast<Multi_vertex_geometry_impl*>(result->get_impl_());
  if (Geometry::is_multi_path(type)) {
    // The x, y of each path go in as a path; the other attributes follow.
    auto& mp = static_cast<Multi_path_impl&>(impl);
    std::vector<Point_2D> xy;
    for (int p = get_first_path(geometry); p != -1; p = get_next_path(p)) {
      xy.clear();
      int v = get_first_vertex(p);
      // The walk counts vertices because a ring has no -1 to stop at.
      for (int i = 0, n = get_path_size(p); i < n; ++i, v = get_next_vertex(v)) xy.push_back(get_xy(v));
      mp.add_path(xy.data(), int(xy.size()), true);
      const int flags_index = mp.get_path_count() - 1;
      // Bit 1 marks a closed path and bit 4 an exterior one: an exterior polygon ring gets 5, an
      // open polyline path without the exterior flag 0. Polygon paths are written as closed
      // whatever their own flag says.
      int flags = is_closed_path(p) || type == Geometry::polygon ? 1 : 0;
      if (is_exterior_path(p)) flags |= 4;
      mp.get_path_flags_stream_()->write(flags_index, static_cast<signed char>(flags));
    }
  } else {
    impl.resize_impl_(point_count);
    auto& xy = static_cast<Attribute_stream_of_dbl&>(*impl.get_attribute_stream_ref(Vertex_description::position));
    int i = 0;
    for (int p = get_first_path(geometry); p != -1; p = get_next_path(p)) {
      int v = get_first_vertex(p);
      for (int k = 0, n = get_path_size(p); k < n; ++k, v = get_next_vertex(v), ++i) xy.write(2 * i, get_xy(v));
    }
  }
  // Starts at 1 because the positions are in already.
  for (int a = 1; a < description_->get_attribute_count(); ++a) {
    const Semantics s = description_->get_semantics(a);
    const int c = Vertex_description::get_component_count(s);
    const auto from = store_impl_->get_attribute_stream_ref(s);
    const auto to = impl.get_attribute_stream_ref(s);
    // i counts points over the whole geometry, in the same order as the positions were written,
    // while row is where the vertex sits in the store. Keeping both walks alike is what pairs each
    // attribute with its point.
    int i = 0;
    for (int p = get_first_path(geometry); p != -1; p = get_next_path(p)) {
      int v = get_first_vertex(p);
      for (int k = 0, n = get_path_size(p); k < n; ++k, v = get_next_vertex(v), ++i) {
        const int row = get_vertex_index(v);
        for (int j = 0; j < c; ++j) to->write_as_dbl(i * c + j, from->read_as_dbl(row * c + j));
      }
    }
  }
  // The streams were written directly, so whatever the result derives from them has to be told
  // that they changed.
  impl.notify_modified(Multi_vertex_geometry_impl::dirty_everything);
  return result;
}

// Removes the paths with their vertices, unlinks the record and returns the next geometry, so that
// a loop can go on from there. next is read before the record is freed.
int Edit_shape::remove_geometry(int geometry) {
  for (int p = get_first_path(geometry); p != -1;) p = remove_path(p);
  const int prev = get_prev_geometry(geometry);
  const int next = get_next_geometry(geometry);
  if (prev != -1)
    geometries_.set_field(prev, g_next_, next);
  else
    first_geometry_ = next;
  if (next != -1)
    geometries_.set_field(next, g_prev_, prev);
  else
    last_geometry_ = prev;
  free_geometry_(geometry);
  return next;
}

Envelope_2D Edit_shape::get_envelope_2D() const {
  // Goes over vertices and not rows, since free rows still hold the positions of removed vertices
  // and would widen the envelope.
  Envelope_2D envelope;
  Vertex_iterator it = query_vertex_iterator();
  for (int v = it.next(); v != -1; v = it.next()) envelope.merge(get_xy(v));
  return envelope;
}

void Edit_shape::apply_transformation(const Transformation_2D& t) {
  if (!xy_) return;
  // Transforms the whole stream in one go, free and spare rows included; those get a new position
  // when a vertex next takes them.
  xy_->apply_transformation(t, 0, store_impl_->get_point_count());
  for (int g = first_geometry_; g != -1; g = get_next_geometry(g))
    for (int p = get_first_path(g); p != -1; p = get_next_path(p)) ring_changed_(p);
}

int Edit_shape::estimate_memory_size() const {
  int size = int(sizeof(*this)) + vertices_.estimate_memory_size() + paths_.estimate_memory_size() +
             geometries_.estimate_memory_size() + int(ring_areas_.capacity() * sizeof(double)) +
             int(free_rows_.capacity() * sizeof(int)) + vertex_sorter_.estimate_memory_size();
  if (store_) size += store_->estimate_memory_size();
  if (weights_) size += weights_->estimate_memory_size();
  for (const Index_slots* slots : {&vertex_indices_, &path_indices_, &geometry_indices_}) {
    size += slots->capacity() * int(sizeof(std::shared_ptr<Attribute_stream_of_int32>));
    for (const auto& s : *slots) {
      if (s) size += s->estimate_memory_size();
    }
  }
  if (helper_point_) size += helper_point_->estimate_memory_size();
  return size;
}

// --- vertex data ---------------------------------------------------------------

void Edit_shape::set_xy(int v, double x, double y) {
  xy_->write(2 * get_vertex_index(v), Point_2D(x, y));
  ring_changed_(get_path_from_vertex(v));
}

void Edit_shape::query_point(int v, Point& out) const { store_impl_->get_point_by_val(get_vertex_index(v), out); }

// Replaces all attributes of the vertex, not just its position. In a shape of x and y alone,
// whatever else p carries is ignored.
void Edit_shape::set_point(int v, const Point& p) {
  if (!has_attributes_) {
    set_xy(v, p.get_xy());
    return;
  }
  ring_changed_(get_path_from_vertex(v));
  if (p.get_description() == description_) {
    store_impl_->set_point_by_val(get_vertex_index(v), p);
    return;
  }
  Point& converted = get_helper_point_();
  // p is the helper itself when set_point_from_piece_ calls, and then it is converted in place.
  if (&converted != &p) converted = p;
  converted.assign_vertex_description(description_);
  store_impl_->set_point_by_val(get_vertex_index(v), converted);
}

double Edit_shape::get_attribute_as_dbl(Semantics s, int v, int ordinate) const {
  return store_impl_->get_attribute_as_dbl(s, get_vertex_index(v), ordinate);
}

void Edit_shape::set_attribute(Semantics s, int v, int ordinate, double value) {
  store_impl_->set_attribute(s, get_vertex_index(v), ordinate, value);
  if (s == Vertex_description::position) ring_changed_(get_path_from_vertex(v));
}

void Edit_shape::set_attribute(Semantics s, int v, int ordinate, int value) {
  store_impl_->set_attribute(s, get_vertex_index(v), ordinate, value);
  if (s == Vertex_description::position) ring_changed_(get_path_from_vertex(v));
}

double Edit_shape::get_weight(int v) const { return weights_ ? weights_->read(get_vertex_index(v)) : 1.0; }

// Weights below 1 are raised to 1, and the stream is made only for the first weight other than 1.
// So 0.5 on a shape without weights does nothing, and on a vertex of weight 3 it writes 1.
void Edit_shape::set_weight(int v, double w) {
  if (w < 1.0) {
    if (!weights_) return;
    w = 1.0;
  }
  if (!weights_) {
    if (w == 1.0) return;
    weights_ = std::make_shared<Attribute_stream_of_dbl>(store_impl_->get_point_count(), 1.0);
  }
  weights_->write(get_vertex_index(v), w);
}

// Hands the weight and user indices of a vertex about to go to the one that stays. The weight
// replaces the old one and is not added to it. A user index of -1 means unset and leaves the value
// at the target; position and attributes are not touched.
void Edit_shape::transfer_all_data_to_the_vertex(int from, int to) {
  if (weights_) weights_->write(get_vertex_index(to), weights_->read(get_vertex_index(from)));
  for (int i = 0; i < vertex_indices_.size(); ++i) {
    if (!vertex_indices_[i]) continue;
    const int value = get_user_index(from, i);
    if (value != -1) set_user_index(to, i, value);
  }
}

std::shared_ptr<Segment> Edit_shape::get_segment(int) const { return nullptr; }

// Gives the edge that starts at v, or false with the line unchanged where v ends an open path.
bool Edit_shape::query_line_connector(int v, Line& line) const {
  const int next = get_next_vertex(v);
  if (next == -1) return false;
  if (has_attributes_) {
    // The helper is shared and made lazily, so this const method does write to the shape: two
    // threads must not call it at once on a shape with attributes.
    Point& p = const_cast<Edit_shape*>(this)->get_helper_point_();
    query_point(v, p);
    line.set_start(p);
    query_point(next, p);
    line.set_(1, p);
  } else {
    line.set_start_xy(get_xy(v));
    line.set_end_xy(get_xy(next));
  }
  return true;
}

bool Edit_shape::is_equal_xy(int v, int w) const { return is_equal_xy(v, get_xy(w)); }

bool Edit_shape::is_equal_xy(int v, const Point_2D& p) const {
  const Point_2D& q = get_xy(v);
  // Exact, with no tolerance. A NaN equals nothing, so such a vertex is not even equal to itself.
  return q.x == p.x && q.y == p.y;
}

// v must have a next vertex; callers test for the end of an open path first.
double Edit_shape::edge_length_(int v) const { return shape_distance(get_xy(v), get_xy(get_next_vertex(v))); }

// --- vertex editing --------------------------------------------------------------

int Edit_shape::add_point(int path, const Point& p) { return insert_vertex_(path, -1, &p); }

// Appends a copy of v, which may belong to another path. Position and attributes are copied;
// weight and user indices start afresh.
int Edit_shape::add_vertex(int path, int v) {
  if (!has_attributes_) {
    // Read before the new row may move the store.
    const Point_2D xy = get_xy(v);
    const int w = insert_vertex_(path, -1, nullptr);
    xy_->write(2 * get_vertex_index(w), xy);
    return w;
  }
  Point& p = get_helper_point_();
  query_point(v, p);
  return insert_vertex_(path, -1, &p);
}

void Edit_shape::add_vertices(int path, const int* vertices, int count) {
  if (count <= 0) return;
  if (has_attributes_) {
    // With attributes each vertex goes through the helper point, so there is no shared run as
    // there is below.
    for (int i = 0; i < count; ++i) add_vertex(path, vertices[i]);
    return;
  }
  // The store grows once, before any position is read, so that no row
  // taken below moves it; the path's ends, size and counts are set once.
  ensure_rows_for_taking_(count);
  int i = 0;
  append_vertices_(path, count, [&] {
    const int row = take_row_();
    xy_->write(2 * row, get_xy(vertices[i++]));
    return row;
  });
}

// Joins the neighbours and frees the record, nothing more: the ends, size and counts are the
// business of remove_vertex. The path is looked up first, while the record of v still exists.
int Edit_shape::remove_vertex_internal_(int v, bool) {
  ring_changed_(get_path_from_vertex(v));
  const int prev = get_prev_vertex(v);
  const int next = get_next_vertex(v);
  if (prev != -1) vertices_.set_field(prev, v_next_, next);
  if (next != -1) vertices_.set_field(next, v_prev_, prev);
  free_vertex_(v);
  return next;
}

// Removes v and returns the vertex after it. On a ring this wraps, so removing the last vertex
// returns the first, and a loop over a ring cannot wait for -1.
int Edit_shape::remove_vertex(int v, bool keep_previous_segment) {
  const int path = get_path_from_vertex(v);
  const int size = get_path_size(path);
  const int prev = get_prev_vertex(v);
  const int next = get_next_vertex(v);
  // The size decides and not the link: a lone vertex of a ring is its own next, and the path would
  // otherwise keep pointing at a freed record.
  if (get_first_vertex(path) == v) paths_.set_field(path, p_first_, size < 2 ? -1 : next);
  if (get_last_vertex(path) == v) paths_.set_field(path, p_last_, size < 2 ? -1 : prev);
  remove_vertex_internal_(v, keep_previous_segment);
  paths_.set_field(path, p_size_, size - 1);
  const int g = get_geometry_from_path(path);
  geometries_.set_field(g, g_point_count_, get_point_count(g) - 1);
  return next;
}

// Adds a vertex at each parameter along the edge from v and returns how many. The parameters refer
// to the whole edge and must ascend, as each vertex goes in just before its end. For t of 0.25, 0
// and 0.75 on (0,0) to (8,0), it adds (2,0) and (6,0) and returns 2.
int Edit_shape::split_segment(int v, const double* t, int count) {
  // On the closing edge of a ring, next is the first vertex, so the first vertex added there
  // becomes the new start of the path.
  const int next = get_next_vertex(v);
  if (next == -1) throw std::invalid_argument("");
  const int path = get_path_from_vertex(v);
  int inserted = 0;
  for (int i = 0; i < count; ++i) {
    const double f = t[i];
    // Written so that a NaN is skipped as well, along with both ends, where a vertex stands
    // already.
    if (!(f > 0.0 && f < 1.0)) continue;
    if (!has_attributes_) {
      // Only xy: interpolated as the store interpolates every attribute,
      // without a point in between. A NaN makes that point empty, which
      // the insertion refuses: that case takes the point's way.
      const Point_2D a = get_xy(v), b = get_xy(next);
      const Point_2D q((1.0 - f) * a.x + f * b.x, (1.0 - f) * a.y + f * b.y);
      if (!std::isnan(q.x) && !std::isnan(q.y)) {
        const int w = insert_vertex_(path, next, nullptr, -1);
        xy_->write(2 * get_vertex_index(w), q);
        ++inserted;
        continue;
      }
    }
    Point& p = get_helper_point_();
    store_impl_->interpolate_two_vertices_(get_vertex_index(v), get_vertex_index(next), f, p);
    insert_vertex_(path, next, &p);
    ++inserted;
  }
  return inserted;
}

// forward tells whether the edge ran from start to end when the intersector got it. If not, its
// pieces come in the opposite order to the path and have to be read backwards.
void Edit_shape::split_segment_(int v, Segment_intersector& si, int input_index, bool forward) {
  if (forward)
    split_segment_forward_(v, si, input_index);
  else
    split_segment_backward_(v, si, input_index);
}

// Moves vertex v onto one end of a result piece (end 0 the start, 1 the end).
void Edit_shape::set_point_from_piece_(int v, const Segment& piece, int end) {
  if (!has_attributes_) {
    set_xy(v, piece.get_xy_(end));
    return;
  }
  Point& p = get_helper_point_();
  piece.get_(end, p);
  set_point(v, p);
}

int Edit_shape::insert_vertex_from_piece_(int path, int before, const Segment& piece, int end) {
  if (!has_attributes_) {
    // Inserted without a point and positioned right after, which spares going through a Point
    // where only x and y are kept.
    const int v = insert_vertex_(path, before, nullptr, -1);
    set_xy(v, piece.get_xy_(end));
    return v;
  }
  Point& p = get_helper_point_();
  piece.get_(end, p);
  return insert_vertex_(path, before, &p);
}

// Replaces the edge from v by the result pieces. With 3 pieces, v moves to the start of piece 0,
// vertices go in at the ends of pieces 0 and 1, and the next vertex moves to the end of piece 2.
// The end vertices are written too, since the intersector may have moved them.
void Edit_shape::split_segment_forward_(int v, Segment_intersector& si, int input_index) {
  const int m = si.get_result_segment_count(input_index);
  if (m <= 0) return;
  const int n = get_next_vertex(v);
  if (n == -1) throw std::invalid_argument("");
  const int path = get_path_from_vertex(v);
  set_point_from_piece_(v, si.get_result_segment(input_index, 0), 0);
  for (int i = 0; i < m - 1; ++i) insert_vertex_from_piece_(path, n, si.get_result_segment(input_index, i), 1);
  set_point_from_piece_(n, si.get_result_segment(input_index, m - 1), 1);
}

// The mirror of the forward case: with 3 pieces, v moves to the end of piece 2, vertices go in at
// the starts of pieces 2 and 1, and the next vertex moves to the start of piece 0.
void Edit_shape::split_segment_backward_(int v, Segment_intersector& si, int input_index) {
  const int m = si.get_result_segment_count(input_index);
  if (m <= 0) return;
  const int n = get_next_vertex(v);
  if (n == -1) throw std::invalid_argument("");
  const int path = get_path_from_vertex(v);
  set_point_from_piece_(v, si.get_result_segment(input_index, m - 1), 1);
  for (int i = m - 1; i > 0; --i) insert_vertex_from_piece_(path, n, si.get_result_segment(input_index, i), 0);
  set_point_from_piece_(n, si.get_result_segment(input_index, 0), 0);
}

namespace {

// Whether the filter below would find nothing to do: every path of a
// polyline or polygon long enough to stay, and every edge longer than the
// tolerance (measured as the filter measures it). One lean walk, each edge
// once, where the filter's walks go over a ring and a half.
bool no_close_points(const Edit_shape& shape, double tolerance, bool remove_degenerate_paths) {
  for (int g = shape.get_first_geometry(); g != -1; g = shape.get_next_geometry(g)) {
    const int type = shape.get_geometry_type(g);
    if (!Geometry::is_multi_path(type)) continue;
    // Without removal of degenerate paths the limit is still 2, because the filter takes away a
    // lone vertex of an open path in either case.
    const int keep = !remove_degenerate_paths ? 2 : type == Geometry::polygon ? 3 : 2;
    for (int path = shape.get_first_path(g); path != -1; path = shape.get_next_path(path)) {
      const int size = shape.get_path_size(path);
      if (size < keep) return false;
      int v = shape.get_first_vertex(path);
      Point_2D a = shape.get_xy(v);
      for (int i = 0; i < size; ++i) {
        const int next = shape.get_next_vertex(v);
        if (next == -1) break;
        const Point_2D b = shape.get_xy(next);
        // A NaN distance fails this test and so counts as far apart, exactly as in the filter.
        if (tolerance >= shape_distance(a, b)) return false;
        v = next;
        a = b;
      }
    }
  }
  return true;
}

}  // namespace

// Drops vertices within the tolerance of a neighbour and returns 0 if nothing was close, -1 if
// only zero-length edges or empty remains were met, and 1 otherwise. For x of 0, 0.3, 0.6 and 10
// with tolerance 0.5 the forward pass drops 0.3, the backward pass finds the gaps 9.4 and 0.6, and
// the answer is 1.
int Edit_shape::filter_close_points(double tolerance, bool remove_degenerate_paths) {
  if (no_close_points(*this, tolerance, remove_degenerate_paths)) return 0;
  int result = 0;
  // Zero-length edges count -1 unless something else already counted.
  auto meet = [&result](double length) {
    if (length == 0.0) {
      if (result == 0) result = -1;
    } else {
      result = 1;
    }
  };
  for (int g = first_geometry_; g != -1; g = get_next_geometry(g)) {
    const int type = get_geometry_type(g);
    if (!Geometry::is_multi_path(type)) continue;
    const bool polygon = type == Geometry::polygon;
    for (int path = get_first_path(g); path != -1;) {
      if (get_path_size(path) > 1) {
        int c = get_first_vertex(path);
        // The forward pass covers about the first half of the path and keeps the earlier vertex of
        // each close pair. The limit is read anew each time, so it shrinks as vertices go.
        for (int i = 0; i < get_path_size(path) / 2 && get_next_vertex(c) != -1; ++i) {
          const int n = get_next_vertex(c);
          const double length = edge_length_(c);
          if (tolerance >= length) {
            meet(length);
            // The last vertex is not removed here; the backward pass starts from the end and
            // settles that edge by keeping the later vertex.
            if (n != get_last_vertex(path)) {
              // Data moves before the removal, while the record of n can still be read.
              transfer_all_data_to_the_vertex(n, c);
              remove_vertex(n, true);
            }
          } else {
            c = n;
          }
        }
      }
      if (get_path_size(path) > 0) {
        // The backward pass keeps the later vertex of a pair. On a ring it starts at the first
        // vertex, so the closing edge is measured first.
        int c = is_closed_path(path) ? get_first_vertex(path) : get_last_vertex(path);
        int stop = get_first_vertex(path);
        while (get_path_size(path) > 0) {
          const int p = get_prev_vertex(c);
          if (p == -1 || p == c) {
            // The first vertex of an open path, or a lone ring vertex: it
            // goes only when nothing else is left of an open path.
            if (p == -1 && get_path_size(path) == 1) {
              remove_vertex(c, true);
              if (result == 0) result = -1;
            }
            break;
          }
          const double length = edge_length_(p);
          if (tolerance >= length) {
            meet(length);
            transfer_all_data_to_the_vertex(p, c);
            remove_vertex(p, false);
            // When the vertex that marks the end of the walk is itself removed, the new first
            // vertex takes its place; the loop would otherwise wait for a freed record.
            if (p == stop) stop = get_first_vertex(path);
          } else {
            c = p;
            if (c == stop) break;
          }
        }
      }
      // Read before the path may be removed below.
      const int next_path = get_next_path(path);
      if (remove_degenerate_paths && get_path_size(path) <= (polygon ? 2 : 1)) {
        if (get_path_size(path) > 0)
          result = 1;
        else if (result == 0)
          result = -1;
        remove_path(path);
      }
      path = next_path;
    }
  }
  return result;
}

// Tells whether a path has too few vertices or an edge is not longer than the tolerance.
// Multipoints are ignored.
bool Edit_shape::has_degenerate_segments(double tolerance) const {
  for (int g = first_geometry_; g != -1; g = get_next_geometry(g)) {
    const int type = get_geometry_type(g);
    if (!Geometry::is_multi_path(type)) continue;
    const bool polygon = type == Geometry::polygon;
    for (int path = get_first_path(g); path != -1; path = get_next_path(path)) {
      const int size = get_path_size(path);
      if (size < (polygon ? 3 : 2)) return true;
      int v = get_first_vertex(path);
      for (int i = 0; i < size; ++i, v = get_next_vertex(v)) {
        if (get_next_vertex(v) == -1) break;
        // Negated so that a NaN length counts as degenerate, the opposite of how
        // filter_close_points takes it.
        if (!(edge_length_(v) > tolerance)) return true;
      }
    }
  }
  return false;
}

// Compares the vertices of all paths of the geometry with each other, not just neighbours.
bool Edit_shape::has_coincident_vertices(int geometry) const {
  Scratch_vector<Point_2D> points;
  points.reserve(size_t(get_point_count(geometry)));
  for (int path = get_first_path(geometry); path != -1; path = get_next_path(path)) {
    int v = get_first_vertex(path);
    for (int i = 0, size = get_path_size(path); i < size; ++i, v = get_next_vertex(v)) points.push_back(get_xy(v));
  }
  return has_coincident_points(points.data(), int(points.size()));
}

// An open-addressing hash table of point indices, -1 for an empty slot; collisions step on to the
// next slot. Each point is compared with those already in its run of filled slots, and exact
// equality ends the search.
bool Edit_shape::has_coincident_points(const Point_2D* points, int count) {
  // A power of two at least twice the count: 100 points get 256 slots. The mask in first_slot
  // needs the power of two, and the half-empty table guarantees that probing reaches a free slot.
  size_t slots = 16;
  while (slots < 2 * size_t(count)) slots *= 2;
  // Scratch blocks come back mapped and warm, where a fresh one faults in
  // page by page.
  Scratch_vector<int> table(slots, -1);
  const auto first_slot = [&](const Point_2D& p) { return size_t(xy_hash(p)) & (slots - 1); };
  // The points go in batches: the slots of a batch are fetched into the
  // cache first, so that their misses overlap. The answer does not depend
  // on the order.
  constexpr int batch = 16;
  size_t first[batch];
  for (int start = 0; start < count; start += batch) {
    const int end = std::min(count, start + batch);
    for (int i = start; i < end; ++i) {
      first[i - start] = first_slot(points[i]);
      __builtin_prefetch(&table[first[i - start]]);
    }
    for (int i = start; i < end; ++i) {
      const Point_2D p = points[i];
      // A NaN equals nothing and would pass unnoticed, so it is answered as a coincidence.
      if (std::isnan(p.x) || std::isnan(p.y)) return true;
      size_t h = first[i - start];
      for (; table[h] != -1; h = (h + 1) & (slots - 1)) {
        const Point_2D& q = points[table[h]];
        if (q.x == p.x && q.y == p.y) return true;
      }
      table[h] = i;
    }
  }
  return false;
}

// --- paths -----------------------------------------------------------------------

int Edit_shape::insert_path(int geometry, int before_path) {
  // Tested before the record is made, so that a refused call leaves the shape as it was.
  if (before_path != -1 && get_geometry_from_path(before_path) != geometry) throw std::invalid_argument("");
  const int p = new_path_(geometry);
  const int prev = before_path == -1 ? get_last_path(geometry) : get_prev_path(before_path);
  paths_.set_field(p, p_prev_, prev);
  paths_.set_field(p, p_next_, before_path);
  if (prev != -1)
    paths_.set_field(prev, p_next_, p);
  else
    geometries_.set_field(geometry, g_first_path_, p);
  if (before_path != -1)
    paths_.set_field(before_path, p_prev_, p);
  else
    geometries_.set_field(geometry, g_last_path_, p);
  geometries_.set_field(geometry, g_path_count_, get_path_count(geometry) + 1);
  return p;
}

// Frees the vertices but leaves the empty path in its geometry. It keeps its closed flag, so
// vertices appended later form a ring again if it was one.
void Edit_shape::clear_path(int path) {
  const int size = get_path_size(path);
  int v = get_first_vertex(path);
  for (int i = 0; i < size; ++i) {
    // Read before the record is freed.
    const int next = get_next_vertex(v);
    free_vertex_(v);
    v = next;
  }
  const int g = get_geometry_from_path(path);
  geometries_.set_field(g, g_point_count_, get_point_count(g) - size);
  paths_.set_field(path, p_size_, 0);
  paths_.set_field(path, p_first_, -1);
  paths_.set_field(path, p_last_, -1);
  ring_changed_(path);
}

// Unlinks and frees the record alone. The path must be empty by then, and the path count of the
// geometry is left to the caller, as in remove_path.
void Edit_shape::remove_path_only_(int path) {
  const int g = get_geometry_from_path(path);
  const int prev = get_prev_path(path);
  const int next = get_next_path(path);
  if (prev != -1)
    paths_.set_field(prev, p_next_, next);
  else
    geometries_.set_field(g, g_first_path_, next);
  if (next != -1)
    paths_.set_field(next, p_prev_, prev);
  else
    geometries_.set_field(g, g_last_path_, prev);
  free_path_(path);
}

int Edit_shape::remove_path(int path) {
  const int g = get_geometry_from_path(path);
  const int next = get_next_path(path);
  clear_path(path);
  remove_path_only_(path);
  geometries_.set_field(g, g_path_count_, get_path_count(g) - 1);
  return next;
}

// Moves a path with its vertices before before_path, which must be in the target geometry, or to
// the end for -1. Vertices refer to their path and not to the geometry, so no vertex record
// changes.
void Edit_shape::move_path(int geometry, int before_path, int path) {
  if (path == -1) throw std::invalid_argument("");
  if (before_path == path) return;
  const int from = get_geometry_from_path(path);
  const int size = get_path_size(path);
  const int prev = get_prev_path(path);
  const int next = get_next_path(path);
  if (prev != -1)
    paths_.set_field(prev, p_next_, next);
  else
    geometries_.set_field(from, g_first_path_, next);
  if (next != -1)
    paths_.set_field(next, p_prev_, prev);
  else
    geometries_.set_field(from, g_last_path_, prev);
  geometries_.set_field(from, g_path_count_, get_path_count(from) - 1);
  geometries_.set_field(from, g_point_count_, get_point_count(from) - size);

  // Read after unlinking, which matters within one geometry: moving B to the end of A, B must find
  // A as the last path. Read earlier it would be B, which would then be linked to itself.
  const int new_prev = before_path == -1 ? get_last_path(geometry) : get_prev_path(before_path);
  paths_.set_field(path, p_prev_, new_prev);
  paths_.set_field(path, p_next_, before_path);
  if (new_prev != -1)
    paths_.set_field(new_prev, p_next_, path);
  else
    geometries_.set_field(geometry, g_first_path_, path);
  if (before_path != -1)
    paths_.set_field(before_path, p_prev_, path);
  else
    geometries_.set_field(geometry, g_last_path_, path);
  geometries_.set_field(geometry, g_path_count_, get_path_count(geometry) + 1);
  geometries_.set_field(geometry, g_point_count_, get_point_count(geometry) + size);
  paths_.set_field(path, p_geometry_, geometry);
}

// Walks all links both ways and compares them with the stored ends and counts, down to the total
// of points. The number of all paths and the list of free rows are not checked.
bool Edit_shape::check_invariants_() const {
  long long total = 0;
  int previous_geometry = -1;
  for (int g = first_geometry_; g != -1; previous_geometry = g, g = get_next_geometry(g)) {
    if (get_prev_geometry(g) != previous_geometry) return false;
    int paths = 0;
    long long points = 0;
    int previous_path = -1;
    for (int p = get_first_path(g); p != -1; previous_path = p, p = get_next_path(p)) {
      if (get_prev_path(p) != previous_path || get_geometry_from_path(p) != g) return false;
      if (++paths > get_path_count(g)) return false;
      const int size = get_path_size(p), first = get_first_vertex(p), last = get_last_vertex(p);
      if (size <= 0) {
        if (size < 0 || first != -1 || last != -1) return false;
        continue;
      }
      const bool closed = is_closed_path(p);
      int previous_vertex = closed ? last : -1;
      int v = first;
      for (int i = 0; i < size; ++i) {
        // Checking the backward link at each step also covers the first vertex, whose previous one
        // is the last on a ring and -1 on an open path.
        if (v == -1 || get_path_from_vertex(v) != p || get_prev_vertex(v) != previous_vertex) return false;
        if (i + 1 == size && (v != last || get_next_vertex(v) != (closed ? first : -1))) return false;
        previous_vertex = v;
        v = get_next_vertex(v);
      }
      points += size;
    }
    if (previous_path != get_last_path(g) || paths != get_path_count(g) || points != get_point_count(g)) return false;
    total += points;
  }
  return previous_geometry == last_geometry_ && total == total_point_count_;
}

// Changes just the flag and the links between the two ends. An empty path gets the flag alone, and
// vertices appended afterwards follow it.
void Edit_shape::set_closed_path(int path, bool closed) {
  if (is_closed_path(path) == closed) return;
  const int first = get_first_vertex(path);
  const int last = get_last_vertex(path);
  if (first != -1) {
    vertices_.set_field(last, v_next_, closed ? first : -1);
    vertices_.set_field(first, v_prev_, closed ? last : -1);
  }
  set_path_flag_(path, path_closed_, closed);
  ring_changed_(path);
}

void Edit_shape::close_all_paths(int geometry) {
  const int type = get_geometry_type(geometry);
  if (type == Geometry::polygon) return;
  if (type == Geometry::multi_point) throw std::invalid_argument("");
  for (int p = get_first_path(geometry); p != -1; p = get_next_path(p)) set_closed_path(p, true);
}

// Makes a path from vertices already linked in a cycle; on an open chain the loop would not come
// back to its start. The path starts at the preferred vertex if the cycle holds it. Point counts
// of the geometries, and the paths that held the vertices before, are left for the caller to
// update.
int Edit_shape::insert_closed_path_(int geometry, int, int first_vertex, int preferred_first_vertex, bool& found) {
  const int path = insert_path(geometry, -1);
  found = false;
  int count = 0;
  int v = first_vertex;
  do {
    vertices_.set_field(v, v_path_, path);
    if (v == preferred_first_vertex) found = true;
    ++count;
    v = get_next_vertex(v);
  } while (v != first_vertex);
  set_path_flag_(path, path_closed_, true);
  set_path_flag_(path, path_area_valid_, false);
  paths_.set_field(path, p_size_, count);
  const int first = found ? preferred_first_vertex : first_vertex;
  paths_.set_field(path, p_first_, first);
  paths_.set_field(path, p_last_, get_prev_vertex(first));
  return path;
}

// Sums the edges from one vertex forward to the other, wrapping on a ring. Both must lie on the
// same path. Equal vertices give 0, not the length of the whole ring.
double Edit_shape::calculate_sub_length_2D(int, int from, int to) const {
  const int from_row = get_vertex_index(from);
  const int to_row = get_vertex_index(to);
  if (from_row < 0 || to_row >= used_rows_) throw std::runtime_error("invalid call");
  // Rows are reused after removals and so do not follow the path order: on an
  // open path, the walk alone tells that to lies before from.
  double length = 0.0;
  for (int v = from; v != to;) {
    const int next = get_next_vertex(v);
    if (next == -1) throw std::runtime_error("cannot iterate across an open path");
    length += shape_distance(get_xy(v), get_xy(next));
    v = next;
  }
  return length;
}

void Edit_shape::interpolate_attributes_for_closed_path(int path, int from, int to) {
  if (!has_attributes_) return;
  const double total = calculate_sub_length_2D(path, from, to);
  // Equal ends or coincident points give no length to divide by, so the attributes stay as they
  // are.
  if (total == 0.0) return;
  for (int a = 1; a < description_->get_attribute_count(); ++a) {
    const Semantics s = description_->get_semantics(a);
    // Angles wrap around, so a straight blend between two of them could turn the wrong way.
    if (Vertex_description::get_interpolation(s) == Vertex_description::angular) continue;
    for (int j = 0, n = Vertex_description::get_component_count(s); j < n; ++j)
      interpolate_attributes_for_closed_path_(s, path, from, to, total, j);
  }
}

void Edit_shape::interpolate_attributes_for_closed_path_(Semantics s, int, int from, int to, double total_length,
                                                         int ordinate) {
  // Both ends are read before the loop, since its first step writes the value at from again.
  const double a = get_attribute_as_dbl(s, from, ordinate);
  const double b = get_attribute_as_dbl(s, to, ordinate);
  double d = 0.0;
  for (int v = from; v != to;) {
    // The share of the length walked so far: with 10 at from, 20 at to and a total of 8, a vertex
    // 2 along gets 0.75 * 10 + 0.25 * 20 = 12.5. The vertex at to is not written.
    const double f = d / total_length;
    set_attribute(s, v, ordinate, (1.0 - f) * a + f * b);
    const int next = get_next_vertex(v);
    d += shape_distance(get_xy(v), get_xy(next));
    v = next;
  }
}

// Returns the signed area, positive for clockwise rings, and caches it until the ring changes. The
// square (0,0), (0,1), (1,1), (1,0) gives 1, all of it from the top edge; in the opposite order it
// gives -1.
double Edit_shape::get_ring_area(int path) {
  const int index = get_path_index(path);
  if (is_ring_area_valid(path)) return ring_areas_[size_t(index)];
  const int first = get_first_vertex(path);
  if (first == -1) return 0.0;
  // Heights are taken from the first vertex. This cancels over a closed ring and keeps the terms
  // small for one far from the x axis, where rounding would otherwise cost digits.
  const double y0 = get_xy(first).y;
  double area = 0.0;
  int v = first;
  for (int i = 0, n = get_path_size(path); i < n; ++i) {
    const int next = get_next_vertex(v);
    if (next == -1) break;
    const Point_2D& s = get_xy(v);
    const Point_2D& e = get_xy(next);
    area += (e.x - s.x) * (e.y - s.y) * 0.5 + (s.y - y0) * (e.x - s.x);
    v = next;
  }
  ring_areas_[size_t(index)] = area;
  set_ring_area_valid(path, true);
  return area;
}

// Tells whether v and w are on the same cycle. Two walks start at once, one from each, and the
// answer is yes when one meets the other's start. As soon as either gets back to its own start it
// is no, so the shorter ring bounds the work. Both must be closed.
bool Edit_shape::ring_parentage_check_internal_(int v, int w) const {
  if (v == w) return true;
  int a = get_next_vertex(v);
  int b = get_next_vertex(w);
  for (;;) {
    if (a == v || b == w) return false;
    if (a == w || b == v) return true;
    a = get_next_vertex(a);
    b = get_next_vertex(b);
  }
}

// Turns the direction of a cycle by swapping both links of each vertex. next is read beforehand,
// as the swap overwrites it. The last vertex stored for the path and its cached area no longer fit
// afterwards, and the caller has to renew them.
void Edit_shape::reverse_ring_internal_(int v) {
  int c = v;
  do {
    const int prev = get_prev_vertex(c);
    const int next = get_next_vertex(c);
    vertices_.set_field(c, v_prev_, next);
    vertices_.set_field(c, v_next_, prev);
    c = next;
  } while (c != v);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
