// The append-cursors operator (type 1000): one cursor yielding every
// geometry of a first cursor and then every geometry of a second, with the
// IDs the input cursors give (so they may repeat between the two parts).
#pragma once

#include <memory>

#include "geometry/model/geometry_cursor.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Progress_tracker;

class Operator_append_cursors : public Operator,
                                public Operator_accessors<Operator_append_cursors, Operator::type_append_cursors> {
 public:
  Operator_type get_operator_type() const override { return type_append_cursors; }

  /// The tracker is not used.
  virtual std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& first,
                                                   const std::shared_ptr<Geometry_cursor>& second,
                                                   Progress_tracker* tracker) = 0;

 protected:
  using Operator::Operator;
};

class Operator_append_cursors_local final : public Operator_append_cursors {
 public:
  explicit Operator_append_cursors_local(Operator_factory* factory) : Operator_append_cursors(factory) {}

  std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& first,
                                           const std::shared_ptr<Geometry_cursor>& second,
                                           Progress_tracker* tracker) override;
};

class OperatorAppendCursor final : public Geometry_cursor {
 public:
  OperatorAppendCursor(std::shared_ptr<Geometry_cursor> first, std::shared_ptr<Geometry_cursor> second)
      : first_(std::move(first)), second_(std::move(second)) {}

  std::shared_ptr<Geometry> next() override;
  /// The ID the input cursor gave the last geometry; -1 at the start and
  /// after the end.
  int get_geometry_ID() override { return geometry_ID_; }

 private:
  std::shared_ptr<Geometry_cursor> first_;
  std::shared_ptr<Geometry_cursor> second_;
  int geometry_ID_ = -1;
  bool reading_first_ = true;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
