// The query JSON of the local query natives read into a query filter. The
// app's where clause stays its own SQL but only ever as one parenthesised
// expression; every other member is read as data: field names become quoted
// identifiers, order-by items names with an optional ASC or DESC, statistic
// types one of the aggregate names, object ids numbers bound to the cursor.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "jni/bridge/caller_json.h"
#include "map_renderer/features/data_source.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
class Cursor;
class Query_filter;
}  // namespace Geodatabase

namespace Pelltide_java {

/// A filter and the object ids its where clause takes as the parameters
/// ?1…?n (bind them with bind_object_ids before the first row).
struct Json_query {
  std::shared_ptr<Geodatabase::Query_filter> filter;
  std::vector<long long> object_ids;
};

/// How the local queries' refusals name a query text.
extern const Caller_json query_text;

/// The query of the JSON text over the data source's table. Throws
/// std::invalid_argument for a member it refuses (a where that is not one
/// complete expression, a malformed field list, an unknown statistic type,
/// an object id that is not an integer), Caller_json_refusal for a text
/// that does not parse ("The query is not valid JSON: <the parser's message
/// and position>", text after the root included) or is no object, and the
/// document's errors as they come.
Json_query query_filter_from_json(const Map_renderer::Feature_cache::Data_source& source, const std::string& text);

/// Binds the ids to ?1…?n of the cursor.
void bind_object_ids(Geodatabase::Cursor& cursor, const std::vector<long long>& ids);

/// The comma-separated decimal 64-bit integers of the text (blanks around
/// each allowed); an empty or blank text gives none. Throws
/// std::invalid_argument "Invalid object id." for any other piece.
std::vector<long long> parse_object_ids(const std::string& text);

/// Throws std::invalid_argument unless the brackets of "(" + where + ")"
/// balance (never closing more than were opened) outside literals and
/// quoted names, and it holds no statement end, comment or parameter.
void check_where_clause(const std::string& where);

/// The names of a comma-separated field list, each as a quoted identifier,
/// joined by commas. Throws std::invalid_argument for an empty name.
std::string quoted_field_list(const std::string& text);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
