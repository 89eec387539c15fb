/*
 * Finds the fields of a changed row that differ from their value at the query moment, by comparing
 * each column with its "old$" counterpart. The pairs come from names alone, so get_changed_fields
 * checks that both columns exist before it reads them.
 */
#include "geodatabase/ddl/difference_cursor.h"

#include <boost/algorithm/string/predicate.hpp>

#include "geodatabase/core/change_tracking_names.h"
#include "geodatabase/core/row_value.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/field_definition.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

std::vector<std::string> Difference_cursor::get_changed_fields() const {
  std::vector<std::string> changed;
  if (difference_type_ != Difference_type::changed) return changed;
  const std::vector<Field_definition> columns = describe();
  for (const auto& pair : pair_fields(columns)) {
    if (!field_exists(columns, pair.first) || !field_exists(columns, pair.second)) continue;
    // Both values come from the current row, so the cursor has to stand on one.
    if (Row_value((*this)[pair.first]) != Row_value((*this)[pair.second])) changed.push_back(pair.second);
  }
  return changed;
}

bool field_exists(const std::vector<Field_definition>& fields, const std::string& name) {
  const std::string wanted = unquote_name(name);
  for (const Field_definition& field : fields) {
    if (boost::algorithm::iequals(unquote_name(field.get_name()), wanted)) return true;
  }
  return false;
}

std::vector<std::pair<std::string, std::string>> pair_fields(const std::vector<Field_definition>& fields) {
  const std::string prefix = Change_tracking::GDB_ORIGINAL_QUALIFIER;
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const Field_definition& field : fields) {
    const std::string& name = field.get_name();
    // Fields old$name, name and size give the pairs (old$name, name) and (old$size, size),
    // although there is no column old$size; the caller skips that pair.
    const std::string base = name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
    bool seen = false;
    for (const auto& pair : pairs) seen = seen || pair.second == base;
    if (!seen) pairs.emplace_back(prefix + base, base);
  }
  return pairs;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
