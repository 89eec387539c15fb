// Multi_vertex_geometry: the abstract handle of multipoints, polylines and
// polygons. A handle owns one storage object (Multi_vertex_geometry_impl)
// and forwards these operations to it. Sharing rules are the storage's.
#pragma once

#include <memory>
#include <vector>

#include "geometry/core/point_2d.h"
#include "geometry/core/point_3d.h"
#include "geometry/model/geometry.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Attribute_stream_base;
class Point;

class Multi_vertex_geometry : public Geometry {
 public:
  using Semantics = Vertex_description::Semantics;

  virtual int get_point_count() const = 0;
  virtual void get_point_by_val(int index, Point& out) const = 0;
  virtual void set_point_by_val(int index, const Point& p) = 0;
  /// std::out_of_range unless 0 ≤ index < point count.
  virtual Point_2D get_xy(int index) const = 0;
  virtual void set_xy(int index, const Point_2D& p) = 0;
  virtual void set_xy(int index, double x, double y) = 0;
  virtual Point_3D get_xyz(int index) const = 0;
  virtual void set_xyz(int index, const Point_3D& p) = 0;
  virtual int query_coordinates(Point_2D* dst, int dst_size, int begin, int end) const = 0;
  virtual int query_coordinates(Point_3D* dst, int dst_size, int begin, int end) const = 0;
  virtual double get_attribute_as_dbl(Semantics semantics, int index, int ordinate) const = 0;
  virtual int get_attribute_as_int(Semantics semantics, int index, int ordinate) const = 0;
  virtual void set_attribute(Semantics semantics, int index, int ordinate, double value) = 0;
  virtual void set_attribute(Semantics semantics, int index, int ordinate, int value) = 0;
  virtual std::shared_ptr<Attribute_stream_base> get_attribute_stream_ref(Semantics semantics) const = 0;
  virtual std::shared_ptr<Attribute_stream_base> get_attribute_stream_ref(Semantics semantics) = 0;
  /// For callers that wrote into attribute streams directly.
  virtual void notify_modified() = 0;
  virtual void reserve(int point_count) = 0;

  /// Every vertex's x,y.
  std::vector<Point_2D> get_coordinates_2D() const;
  /// Every vertex's x,y,z (z 0 when absent).
  std::vector<Point_3D> get_coordinates_3D() const;

 protected:
  Multi_vertex_geometry() = default;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
