// Feature_data: the record in which a label data source hands one feature to
// the label engine (identity, parts in map units, symbol width, label text,
// offset angle, label class). The engine makes one record per class and
// query and reuses it for each feature; the record owns its parts, not its
// class. Used on the label update thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/core/point_2d.h"
#include "labeling/placement/points.h"

namespace Kaldo_pelltide {
namespace Labeling {

class Label_class;

class Feature_data {
 public:
  // A feature across the engine: the data source's id (as
  // schedule_add_data_source gave it) and the feature's id within it (a
  // graphic id sign-extended, or an object id). Ordered by source, then
  // feature.
  struct Id {
    std::int32_t source = 0;
    std::int64_t feature = 0;

    Id() = default;
    Id(std::int32_t source_, std::int64_t feature_) : source(source_), feature(feature_) {}
    bool operator==(const Id& o) const { return source == o.source && feature == o.feature; }
    bool operator!=(const Id& o) const { return !(*this == o); }
    bool operator<(const Id& o) const { return source != o.source ? source < o.source : feature < o.feature; }
  };

  virtual ~Feature_data() = default;

  virtual void set_id(const Id& id) = 0;
  virtual const Id& get_id() const = 0;
  // Appends a part of one point.
  virtual void add_point(const Geometry::Point_2D& point) = 0;
  virtual void add_line(const std::vector<Geometry::Point_2D>& points) = 0;
  // Appends a ring, closing it when its last point differs from its first.
  virtual void add_ring(const std::vector<Geometry::Point_2D>& points) = 0;
  // Exchanges all parts with the other record. Throws std::bad_cast when
  // the other is not a Feature_data_.
  virtual void swap_geometry(Feature_data& other) = 0;
  virtual void set_width_pixel(double width) = 0;
  virtual double get_width_pixel() const = 0;
  virtual void set_text(const std::string& text) = 0;
  virtual const std::string& text() const = 0;
  virtual std::string& text() = 0;
  // Radians.
  virtual void set_offset_angle(double radians) = 0;
  virtual double offset_angle() const = 0;
  virtual const Label_class& get_label_class() const = 0;
  // Removes every part; id, width, text, offset angle and class stay.
  virtual void clear() = 0;
};

class Feature_data_ : public Feature_data {
 public:
  // The class must outlive the record.
  explicit Feature_data_(const Label_class& label_class) : label_class_(&label_class) {}

  void set_id(const Id& id) override { id_ = id; }
  const Id& get_id() const override { return id_; }
  void add_point(const Geometry::Point_2D& point) override;
  void add_line(const std::vector<Geometry::Point_2D>& points) override;
  void add_ring(const std::vector<Geometry::Point_2D>& points) override;
  void swap_geometry(Feature_data& other) override;
  void set_width_pixel(double width) override { width_pixel_ = width; }
  double get_width_pixel() const override { return width_pixel_; }
  void set_text(const std::string& text) override { text_ = text; }
  const std::string& text() const override { return text_; }
  std::string& text() override { return text_; }
  void set_offset_angle(double radians) override { offset_angle_ = radians; }
  double offset_angle() const override { return offset_angle_; }
  const Label_class& get_label_class() const override { return *label_class_; }
  void clear() override { geometry_.clear(); }

  // One part per point of a (multi)point, per path of a line, per ring of a
  // polygon.
  virtual const std::vector<Points>& geometry() const { return geometry_; }
  virtual std::vector<Points>& geometry() { return geometry_; }

 private:
  Id id_;
  std::vector<Points> geometry_;
  double width_pixel_ = 0.0;
  std::string text_;
  double offset_angle_ = 0.0;
  const Label_class* label_class_;
};

}  // namespace Labeling
}  // namespace Kaldo_pelltide
