// Multi_point: the geometry of a list of points with attributes (type 0x2206,
// dimension 0). A handle owning one Multi_point_impl and forwarding to it;
// const use may be concurrent, modification is exclusive.
#pragma once

#include <memory>

#include "geometry/multi_point_impl.h"
#include "geometry/multi_vertex_geometry.h"

namespace Kaldo_pelltide {
namespace Geometry {

// The forwarding members dereference impl_ without testing it, so they need a handle that holds
// storage. Those answering with a constant, such as get_dimension(), do not touch it. Apart from
// get_xy(), which tests its index first, the point accessors pass indexes on as given and leave
// the range to the storage.
class Multi_point : public Multi_vertex_geometry {
 public:
  /// Empty, with the default 2D description.
  Multi_point();
  // Explicit, so that a bare description pointer is not silently converted to a multipoint in a
  // call.
  explicit Multi_point(Vertex_description const* d);
  /// The default 2D description filled with points[0 .. count).
  Multi_point(Point_2D const* points, int count);
  /// Takes the source's description, values and cached state.
  Multi_point(Multi_point const& other);
  /// The source holds no storage afterwards and may only be destroyed or assigned.
  Multi_point(Multi_point&& other) noexcept = default;
  // Deep copy: afterwards the two handles have separate storage, and a change to one does not show
  // in the other.
  Multi_point& operator=(Multi_point const& other);
  // Takes over the source's storage object and destroys the one held before, so pointers from this
  // handle's earlier get_impl_() dangle. Copy assignment, in contrast, keeps the object.
  Multi_point& operator=(Multi_point&& other) noexcept = default;
  ~Multi_point() override;

  // copy_to(), equals() and swap() test this value before they touch the other object's storage.
  Geometry_type get_geometry_type() const override { return Geometry_type::multi_point; }
  int get_dimension() const override { return 0; }
  Vertex_description const* get_description() const override { return impl_->get_description(); }
  void assign_vertex_description(Vertex_description const* d) override { impl_->assign_vertex_description(d); }
  void merge_vertex_description(Vertex_description const* d) override { impl_->merge_vertex_description(d); }
  bool has_attribute(Semantics s) const override { return impl_->has_attribute(s); }
  void add_attribute(Semantics s) override { impl_->add_attribute(s); }
  void drop_attribute(Semantics s) override { impl_->drop_attribute(s); }
  void drop_all_attributes() override { impl_->drop_all_attributes(); }
  Envelope_1D query_interval(Semantics s, int ordinate) const override { return impl_->query_interval(s, ordinate); }
  void query_envelope(Envelope& out) const override { impl_->query_envelope(out); }
  void query_envelope(Envelope_2D& out) const override { impl_->query_envelope(out); }
  void query_envelope(Envelope_3D& out) const override { impl_->query_envelope(out); }
  void query_loose_envelope(Envelope_2D& out) const override { impl_->query_loose_envelope(out); }
  void query_loose_envelope(Envelope_3D& out) const override { impl_->query_loose_envelope(out); }
  bool is_empty() const override { return impl_->is_empty(); }
  void set_empty() override { impl_->set_empty(); }
  void apply_transformation(Transformation_2D const& t) override { impl_->apply_transformation(t); }
  void apply_transformation(Transformation_3D const& t) override { impl_->apply_transformation(t); }
  std::unique_ptr<Geometry> create_instance() const override;
  /// Requires: target is a multipoint, else std::invalid_argument.
  void copy_to(Geometry& target) const override;
  // Points cover no area and have no length, so both measures are 0 whatever the count.
  double calculate_area_2D() const override { return 0.0; }
  double calculate_length_2D() const override { return 0.0; }
  // Null stands for "no boundary"; a caller has to test the result before using it.
  std::unique_ptr<Geometry> get_boundary() const override { return nullptr; }
  std::unique_ptr<Geometry> clone() const override;
  /// False unless `other` is a multipoint with equal storage.
  bool equals(Geometry const& other) const override;
  // The tolerance applies to the comparison of the storages only; a geometry of another type is
  // unequal at any tolerance.
  bool equals(Geometry const& other, double tolerance) const override;
  /// Requires: other is a multipoint handle, else std::invalid_argument.
  void swap(Geometry& other) override;
  int estimate_memory_size() const override;
  int get_state_flag() const override { return impl_->get_state_flag(); }
  int get_hash_code() const override { return impl_->get_hash_code(); }
  // Lends the storage without giving up ownership. The result is never the handle itself, which is
  // how equals() and swap() tell a handle from a bare implementation object. After a swap, a
  // pointer taken earlier belongs to the other handle's storage.
  Geometry* get_impl_() override { return impl_.get(); }
  Geometry const* get_impl_() const override { return impl_.get(); }

  int get_point_count() const override { return impl_->get_point_count(); }
  void get_point_by_val(int index, Point& out) const override { impl_->get_point_by_val(index, out); }
  void set_point_by_val(int index, Point const& p) override { impl_->set_point_by_val(index, p); }
  Point_2D get_xy(int index) const override;
  void set_xy(int index, Point_2D const& p) override { impl_->set_xy(index, p); }
  void set_xy(int index, double x, double y) override { impl_->set_xy(index, x, y); }
  Point_3D get_xyz(int index) const override { return impl_->get_xyz(index); }
  void set_xyz(int index, Point_3D const& p) override { impl_->set_xyz(index, p); }
  // dst_size, begin and end are all int, so arguments in the wrong order still compile; the
  // buffer's size comes first, then the range.
  int query_coordinates(Point_2D* dst, int dst_size, int begin, int end) const override {
    return impl_->query_coordinates(dst, dst_size, begin, end);
  }
  int query_coordinates(Point_3D* dst, int dst_size, int begin, int end) const override {
    return impl_->query_coordinates(dst, dst_size, begin, end);
  }
  double get_attribute_as_dbl(Semantics s, int index, int ordinate) const override {
    return impl_->get_attribute_as_dbl(s, index, ordinate);
  }
  int get_attribute_as_int(Semantics s, int index, int ordinate) const override {
    return impl_->get_attribute_as_int(s, index, ordinate);
  }
  void set_attribute(Semantics s, int index, int ordinate, double value) override {
    impl_->set_attribute(s, index, ordinate, value);
  }
  // The type of the value picks the overload: passing 1 comes here, passing 1.0 goes to the double
  // version above.
  void set_attribute(Semantics s, int index, int ordinate, int value) override {
    impl_->set_attribute(s, index, ordinate, value);
  }
  // Even the const overload returns a stream that can be written to. Writing through it changes
  // this multipoint, so it counts as modification and needs exclusive use. The shared pointer may
  // keep the stream alive after the handle is gone.
  std::shared_ptr<Attribute_stream_base> get_attribute_stream_ref(Semantics s) const override {
    return impl_->get_attribute_stream_ref(s);
  }
  std::shared_ptr<Attribute_stream_base> get_attribute_stream_ref(Semantics s) override {
    return impl_->get_attribute_stream_ref(s);
  }
  // Reports a change of coordinates, whichever attribute was really written, since the call has no
  // argument to say which.
  void notify_modified() override { impl_->notify_modified(Multi_vertex_geometry_impl::dirty_coordinates); }
  void reserve(int n) override { impl_->reserve(n); }

  // Editing; see Multi_point_impl.
  void insert_point(int index, Point_2D const& p) { impl_->insert_point(index, p); }
  void insert_point(int index, Point const& p) { impl_->insert_point(index, p); }
  void remove_point(int index) { impl_->remove_point(index); }
  void add(Point const& p) { impl_->add(p); }
  void add(double x, double y) { impl_->add(x, y); }
  void add(Point_2D const& p) { impl_->add(p); }
  void add(double x, double y, double z) { impl_->add(x, y, z); }
  void add(Point_3D const& p) { impl_->add(p); }
  // The source may be any multi-vertex geometry, not just another multipoint.
  void add(Multi_vertex_geometry const& source, int begin, int end) { impl_->add(source, begin, end); }
  void add_points(Point_2D const* points, int size, int begin, int end) { impl_->add_points(points, size, begin, end); }
  void add_points(Point_3D const* points, int size, int begin, int end) { impl_->add_points(points, size, begin, end); }

 private:
  // Sole owner of the storage. The move operations leave it null in the source, and a later copy
  // assignment allocates it anew. Because a unique_ptr cannot be copied, the copy operations are
  // written out by hand.
  std::unique_ptr<Multi_point_impl> impl_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
