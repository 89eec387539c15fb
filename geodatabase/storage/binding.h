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
  // index of a named parameter. Failures: the translated SQLite code, with
  // SQLite's message and the statement. A command that has run takes new
  // binds after clear_bindings (which resets it).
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

class Attachment;
class Attachment_manager;
class Field_definition;

/// The rows of one prepared query, stepped forward and read by column name.
/// Before the first next and after reset the binds of Binding apply. It
/// holds no row data: a column reference reads whatever row the cursor
/// stands on when it is converted. A moved-from cursor owns no command and
/// no attachment manager and may only be destroyed.
class Cursor : public Binding {
 public:
  /// Takes the command over (the caller's pointer is left empty).
  explicit Cursor(std::unique_ptr<Database_command>& command) : Binding(std::move(command)) {}
  /// The same, sharing the queried table's attachment manager (may be empty).
  Cursor(std::unique_ptr<Database_command>& command, std::shared_ptr<Attachment_manager>& manager)
      : Binding(std::move(command)), attachment_manager_(manager) {}
  Cursor(Cursor&&) noexcept = default;
  Cursor& operator=(Cursor&&) noexcept = default;
  /// Releases the manager before the command finalises its statement.
  ~Cursor() override { attachment_manager_.reset(); }

  /// The field definitions of the result columns, in column order.
  std::vector<Field_definition> describe() const;
  /// Steps to the next row (the first call runs the query), passing over
  /// rows that fail the query's spatial relation; false after the last row,
  /// and again until reset. A failing step throws the translated code.
  bool next() { return command_->next(); }
  /// Rewinds to before the first row; the bound values stay bound.
  void reset() { command_->reset(); }
  bool is_on_row() const { return command_->is_on_row(); }
  /// The object id of the current row from the query's object-id column;
  /// 55 without such a column or off a row.
  long long get_id() const { return command_->get_row_id(); }
  /// The global id of the current row; 55 without a global-id column.
  boost::uuids::uuid get_global_id() const { return command_->get_global_id(); }
  /// The column of that name in the current row (exact, unquoted, an
  /// object-id alias, qualified, ignoring case); geodatabase_error 42 when
  /// no result column has the name (always before the first row).
  Bound_row_value& operator[](const std::string& name) const { return (*command_)[name]; }
  /// The column of that 0-based index in the current row.
  Bound_row_value operator[](int column) const { return Bound_row_value(command_.get(), column); }
  /// The output spatial reference set on the command, else that of the
  /// queried geometry column.
  std::shared_ptr<Geometry::Spatial_reference> get_output_spatial_reference() {
    return command_->get_output_spatial_reference();
  }

  // Attachments of the current row through the queried table's attachment
  // manager (tables/cursor_attachments.cpp); each reads the current row's
  // ids when called. Without a manager: no attachments, nothing done, and
  // has_no_attachments answers true.

  std::vector<Attachment> get_attachments() const;
  /// Keyed by the row's global id when the query has a global-id column,
  /// else by its object id; the attachment gets its new id.
  void add_attachment(Attachment& attachment);
  void update_attachment(Attachment& attachment);
  void delete_attachment(Attachment& attachment);
  void mark_no_attachments();
  bool has_no_attachments() const;

 private:
  // Shared with the queried table; empty for queries that are not table
  // queries and for tables without attachments.
  std::shared_ptr<Attachment_manager> attachment_manager_;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
