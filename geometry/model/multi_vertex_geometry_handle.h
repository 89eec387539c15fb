// Multi_vertex_geometry_handle<Impl>: what every multi-vertex handle does the
// same way, written once. It owns one storage object of type Impl (a
// Multi_vertex_geometry_impl) and forwards the shared operations to it; the
// handle classes add what differs by kind. Sharing rules are the storage's.
#pragma once

#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/model/multi_vertex_geometry_impl.h"

namespace Kaldo_pelltide {
namespace Geometry {

// Impl supplies the storage and must also offer reserve(int). The forwarding calls dereference
// impl_ without a test, so a moved-from handle has to be given a storage again before one of them
// runs.
template <class Impl>
class Multi_vertex_geometry_handle : public Multi_vertex_geometry {
  // Multi_vertex_geometry_impl::copy_to and Multi_point_impl::add cast the result of get_impl_()
  // to Multi_vertex_geometry_impl without a run-time check. This assertion is what makes those
  // casts valid for handles built on this template.
  static_assert(std::is_base_of<Multi_vertex_geometry_impl, Impl>::value,
                "a multi-vertex handle owns a multi-vertex storage");

 public:
  ~Multi_vertex_geometry_handle() override = default;

  const Vertex_description* get_description() const override { return impl_->get_description(); }
  // Values of attributes that d lacks are lost; those of attributes in both descriptions are kept.
  void assign_vertex_description(const Vertex_description* d) override { impl_->assign_vertex_description(d); }
  void merge_vertex_description(const Vertex_description* d) override { impl_->merge_vertex_description(d); }
  bool has_attribute(Semantics s) const override { return impl_->has_attribute(s); }
  void add_attribute(Semantics s) override { impl_->add_attribute(s); }
  void drop_attribute(Semantics s) override { impl_->drop_attribute(s); }
  void drop_all_attributes() override { impl_->drop_all_attributes(); }
  Envelope_1D query_interval(Semantics s, int ordinate) const override { return impl_->query_interval(s, ordinate); }
  void query_envelope(Envelope& out) const override { impl_->query_envelope(out); }
  void query_envelope(Envelope_2D& out) const override { impl_->query_envelope(out); }
  void query_envelope(Envelope_3D& out) const override { impl_->query_envelope(out); }
  // The loose queries accept a cached envelope that is marked as no longer exact, as long as it is
  // not marked stale altogether.
  void query_loose_envelope(Envelope_2D& out) const override { impl_->query_loose_envelope(out); }
  void query_loose_envelope(Envelope_3D& out) const override { impl_->query_loose_envelope(out); }
  bool is_empty() const override { return impl_->is_empty(); }
  void set_empty() override { impl_->set_empty(); }
  void apply_transformation(const Transformation_2D& t) override { impl_->apply_transformation(t); }
  void apply_transformation(const Transformation_3D& t) override { impl_->apply_transformation(t); }
  /// A new handle of the same class, description and values.
  std::unique_ptr<Geometry> clone() const override {
    // create_instance is virtual and yields the derived handle, so copy_to finds a target of the
    // matching geometry type. Copying goes through the handles because a storage such as
    // Multi_point_impl throws from its own clone.
    std::unique_ptr<Geometry> copy = create_instance();
    copy_to(*copy);
    return copy;
  }
  // Reading the counter also clears the storage's change mark, even on a const handle, so the next
  // edit is counted anew.
  int get_state_flag() const override { return impl_->get_state_flag(); }
  int get_hash_code() const override { return impl_->get_hash_code(); }
  // The handle keeps ownership; the pointer is good until the storage is replaced or the handle is
  // destroyed.
  Geometry* get_impl_() override { return impl_.get(); }
  const Geometry* get_impl_() const override { return impl_.get(); }

  int get_point_count() const override { return impl_->get_point_count(); }
  void get_point_by_val(int index, Point& out) const override { impl_->get_point_by_val(index, out); }
  // Can widen the description of the whole geometry, since attributes that p has and the storage
  // lacks are merged in.
  void set_point_by_val(int index, const Point& p) override { impl_->set_point_by_val(index, p); }
  /// std::out_of_range unless 0 ≤ index < point count.
  Point_2D get_xy(int index) const override {
    // One unsigned comparison covers both ends: an index of -1 turns into 4294967295, which is not
    // below any point count.
    if (unsigned(index) >= unsigned(impl_->get_point_count())) throw std::out_of_range("");
    return impl_->get_xy(index);
  }
  void set_xy(int index, const Point_2D& p) override { impl_->set_xy(index, p); }
  void set_xy(int index, double x, double y) override { impl_->set_xy(index, x, y); }
  Point_3D get_xyz(int index) const override { return impl_->get_xyz(index); }
  void set_xyz(int index, const Point_3D& p) override { impl_->set_xyz(index, p); }
  int query_coordinates(Point_2D* dst, int dst_size, int begin, int end) const override {
    // Returns the index after the last vertex copied, so a caller with a small buffer can pass it
    // as the next begin until it reaches the point count.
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
  void set_attribute(Semantics s, int index, int ordinate, int value) override {
    impl_->set_attribute(s, index, ordinate, value);
  }
  // The stream is shared with the storage and not a copy, even when obtained from a const handle.
  // An empty geometry or an absent attribute throws.
  std::shared_ptr<Attribute_stream_base> get_attribute_stream_ref(Semantics s) const override {
    return impl_->get_attribute_stream_ref(s);
  }
  std::shared_ptr<Attribute_stream_base> get_attribute_stream_ref(Semantics s) override {
    return impl_->get_attribute_stream_ref(s);
  }
  // Passes the same mask as the coordinate setters, so values written straight into a stream make
  // the same cached state stale.
  void notify_modified() override { impl_->notify_modified(Multi_vertex_geometry_impl::dirty_coordinates); }
  void reserve(int n) override { impl_->reserve(n); }

 protected:
  // Takes over the storage; derived handles create the kind they need and pass it in.
  explicit Multi_vertex_geometry_handle(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
  // Copying needs the derived kind's storage rules, so only the handles copy.
  Multi_vertex_geometry_handle(const Multi_vertex_geometry_handle&) = delete;
  Multi_vertex_geometry_handle& operator=(const Multi_vertex_geometry_handle&) = delete;
  /// The source holds no storage afterwards.
  Multi_vertex_geometry_handle(Multi_vertex_geometry_handle&&) noexcept = default;
  Multi_vertex_geometry_handle& operator=(Multi_vertex_geometry_handle&&) noexcept = default;

  // Null only in a moved-from handle; the handles replace or swap it whole.
  std::unique_ptr<Impl> impl_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
