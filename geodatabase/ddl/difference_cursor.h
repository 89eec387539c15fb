// Difference_cursor: the cursor over one kind of change of a change-tracked
// table since a moment (its inserted, changed or deleted rows), made by the
// table's row-set queries. It owns its command like any cursor and lives
// independently of the table; one thread at a time.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/storage/binding.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

/// Whether a field of the list has the name (enclosing quotes removed,
/// letter case ignored).
bool field_exists(const std::vector<Field_definition>& fields, const std::string& name);
/// ("old$" + base name, base name) once per base name, in the order of the
/// fields; the base name is a field's name without a leading "old$".
std::vector<std::pair<std::string, std::string>> pair_fields(const std::vector<Field_definition>& fields);

class Difference_cursor : public Cursor {
 public:
  /// The kinds of change a change query asks for.
  enum class Difference_type : int { inserted = 0, changed = 1, deleted = 2 };

  /// Over the prepared query of the table's rows of the kind, taking the
  /// command over (the caller's pointer is left empty); `moment` is the
  /// query moment as a Julian day.
  Difference_cursor(const std::string& table_name, std::unique_ptr<Database_command>& command, double moment,
                    Difference_type type)
      : Cursor(command), moment_(moment), difference_type_(type), table_name_(table_name) {}
  Difference_cursor(Difference_cursor&&) noexcept = default;
  Difference_cursor& operator=(Difference_cursor&&) noexcept = default;

  /// The fields whose value on the current row differs from their value at
  /// the moment (the "old$" columns), in column order; always empty for
  /// inserted and deleted rows, which have no such columns.
  std::vector<std::string> get_changed_fields() const;
  /// Puts the current row's history back to the moment: its versions begun
  /// after it are deleted, those ended after it reopened. No transaction of
  /// its own; the cursor stays where it is. Off a row 55; a table the catalog
  /// does not know 35 (tables/difference_cursor_revert.cpp).
  void revert_changes();

  double get_moment_() const { return moment_; }
  Difference_type get_difference_type_() const { return difference_type_; }
  /// The table's unquoted name.
  const std::string& get_table_name_() const { return table_name_; }

 private:
  // Set once in the constructor; the name is released before the cursor part.
  double moment_;
  Difference_type difference_type_;
  std::string table_name_;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
