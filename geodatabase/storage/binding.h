// Binding, the owner of a prepared Database_command with its typed binds, and
// the two classes built on it: Command (statements without rows, run by
// execute) and Cursor (the rows of a query, read by column name or index).
// Each is movable, not copyable, and used on the thread of its database.
#pragma once

#include <boost/optional.hpp>
#include <boost/uuid/uuid.hpp>
#include <memory>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "geodatabase/core/database_command.h"
#include "geodatabase/core/row_value.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Envelope;
class Geometry;
class Point;
class Spatial_reference;
struct Map_geometry;
}  // namespace Geometry

namespace Geodatabase {

class Binding {
 public:
  /// Takes the command over (the source is left empty).
  explicit Binding(std::unique_ptr<Database_command> command) : command_(std::move(command)) {}
  Binding(Binding&&) noexcept = default;
  Binding& operator=(Binding&&) noexcept = default;
  virtual ~Binding() = default;

  // Parameter indexes are SQLite's: 1-based in the order of the "?", or the
  // index of a named parameter. Failures: the translated SQLite code.
  void bind(int index, short value) { command_->bind(index, value); }
  void bind(int index, int value) { command_->bind(index, value); }
  void bind(int index, long long value) { command_->bind(index, value); }
  void bind(int index, const boost::uuids::uuid& value) { command_->bind(index, value); }
  void bind(int index, float value) { command_->bind(index, value); }
  void bind(int index, double value) { command_->bind(index, value); }
  void bind(int index, const std::string& value) { command_->bind(index, value); }
  void bind(int index, const char* value) { command_->bind(index, std::string(value)); }
  void bind(int index, const Byte_vector& value) { command_->bind(index, value); }
  void bind(int index, const Common::Date_time& value) { command_->bind(index, value); }
  void clear_bindings() { command_->clear_bindings(); }

  /// The geometry's shape blob in the table's spatial reference.
  void bind_geometry(int index, const std::shared_ptr<Geometry::Geometry>& geometry);
  void bind_map_geometry(int index, const Geometry::Map_geometry& geometry);
  /// Sets the search geometry (in `spatial_reference` when given); the
  /// relation is not changed.
  void bind_search_geometry(std::shared_ptr<Geometry::Geometry> geometry,
                            std::shared_ptr<Geometry::Spatial_reference> spatial_reference = nullptr);
  /// Relation envelope intersects with the envelope as search geometry.
  void bind_search_envelope(const Geometry::Envelope& envelope);
  /// Relation intersects with the geometry as search geometry.
  void bind_intersects(std::shared_ptr<Geometry::Geometry> geometry);
  /// Throws geodatabase_error 26 (not implemented).
  void bind_search_point(const Geometry::Point& point, double distance);

  /// The command, for its settings.
  Database_command& get_command_() { return *command_; }

 protected:
  std::unique_ptr<Database_command> command_;
};

class Command : public Binding {
 public:
  using Binding::Binding;
  void execute() { command_->execute(); }
};

/// The rows of a prepared query. Before the first next and after reset the
/// binds of Binding apply.
class Cursor : public Binding {
 public:
  using Binding::Binding;
  /// Steps to the next row; false after the last.
  bool next() { return command_->next(); }
  /// Rewinds so the query can be stepped again with its binds.
  void reset() { command_->reset(); }
  bool is_on_row() const { return command_->is_on_row(); }
  /// The column of that name in the current row; geodatabase_error 42 when
  /// no result column has the name (always before the first row).
  Bound_row_value& operator[](const std::string& name) { return (*command_)[name]; }
  /// The column of that 0-based index in the current row.
  Bound_row_value operator[](int column) { return Bound_row_value(command_.get(), column); }
  long long get_row_id() { return command_->get_row_id(); }
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
