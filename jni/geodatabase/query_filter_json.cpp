/*
 * Turns query JSON into a Query_filter by building the SQL text of its where clause, field lists,
 * grouping and order. query_filter_from_json drives the work: it parses the document, has
 * check_where_clause judge the app's where, and sends field names through the split, trim and
 * quote helpers. Object ids take another path: the clause holds only numbered parameters for them,
 * and their values travel beside the filter in Json_query. A caller therefore has to run
 * bind_object_ids on the cursor before it reads rows. The functions share no changing state.
 */
#include "jni/geodatabase/query_filter_json.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "common/json_value.h"
#include "geodatabase/core/value_types.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/tables/query_filter.h"
#include "geometry/factory/operator_factory_local.h"
#include "geometry/formats/json/operator_import_from_json.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "jni/bridge/caller_json.h"
#include "map_renderer/features/feature_cache.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

const Caller_json query_text{"The query", "a JSON object"};

namespace {

// The casts are needed because std::isspace is undefined for a negative char, which a non-ASCII
// byte can be. An all-blank text ends with begin == end and gives an empty string.
std::string query_filter_trim_(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

// Empty pieces are kept so that callers can refuse them: "A, B," gives "A", "B" and "", and an
// empty text gives one empty piece, not zero. Quotes are not considered, so a comma inside a
// quoted name still splits it.
std::vector<std::string> query_filter_split_(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    pieces.push_back(query_filter_trim_(text.substr(start, comma == std::string::npos ? std::string::npos
                                                                                        : comma - start)));
    if (comma == std::string::npos) return pieces;
    start = comma + 1;
  }
}

bool query_filter_iequals_(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  // Both texts must end together: "AS" against "ASC" leaves the loop at i == 2 with 'C' still
  // unread, so they differ.
  return i == a.size() && b[i] == '\0';
}

std::string query_filter_quote_(const std::string& name) {
  if (name.empty()) throw std::invalid_argument("Invalid field name in the query.");
  return Map_renderer::Feature_cache::quote_identifier(name);
}

// "name [ASC|DESC], …" with each name quoted.
std::string query_filter_order_by_(const std::string& text) {
  std::string out;
  for (const std::string& item : query_filter_split_(text)) {
    std::string name = item;
    std::string direction;
    // Only a last word of ASC or DESC counts as a direction. "POP desc" gives the quoted POP and "
    // DESC", "CITY NAME" is quoted whole as one name, and "DESC" alone has no blank and is taken
    // as a field name.
    const std::size_t blank = item.find_last_of(" \t\r\n");
    if (blank != std::string::npos) {
      const std::string last = item.substr(blank + 1);
      if (query_filter_iequals_(last, "ASC") || query_filter_iequals_(last, "DESC")) {
        direction = query_filter_iequals_(last, "ASC") ? " ASC" : " DESC";
        name = query_filter_trim_(item.substr(0, blank));
      }
    }
    if (!out.empty()) out += ',';
    out += query_filter_quote_(name) + direction;
  }
  return out;
}

// The aggregate function of a statistic type, or a refusal.
const char* query_filter_statistic_(const std::string& type) {
  static const char* const names[] = {"avg", "count", "group_concat", "max", "min", "sum", "total"};
  for (const char* name : names) {
    // Returns the table's own spelling, so "SUM" becomes sum and the caller's text never enters
    // the SQL.
    if (query_filter_iequals_(type, name)) return name;
  }
  throw std::invalid_argument("Invalid statistic type: " + type + ".");
}

// Whether the comma-separated list already names the field (ignoring case).
bool query_filter_lists_(const std::string& list, const std::string& field) {
  for (const std::string& name : query_filter_split_(list)) {
    if (query_filter_iequals_(name, field.c_str())) return true;
  }
  return false;
}

std::shared_ptr<Geometry::Spatial_reference> query_filter_spatial_reference_(const Common::JSON_object& json,
                                                                             const char* key) {
  return Geometry::Spatial_reference::create(json.get_int32(key));
}

}  // namespace

std::vector<long long> parse_object_ids(const std::string& text) {
  std::vector<long long> ids;
  // Must precede the split, which would turn a blank text into one empty piece and so into a
  // refusal.
  if (query_filter_trim_(text).empty()) return ids;
  for (const std::string& piece : query_filter_split_(text)) {
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would refuse a good id.
    errno = 0;
    const long long id = std::strtoll(piece.c_str(), &end, 10);
    // The whole piece must be consumed: "12a" stops after two of its three characters and is
    // refused, and 9223372036854775808 fails with ERANGE. A sign is accepted, and duplicates are
    // kept.
    if (piece.empty() || end != piece.c_str() + piece.size() || errno == ERANGE || !std::isdigit(
            static_cast<unsigned char>(piece.back()))) {
      throw std::invalid_argument("Invalid object id.");
    }
    ids.push_back(id);
  }
  return ids;
}

void check_where_clause(const std::string& where) {
  static const char refused[] = "The where clause is not one complete expression.";
  // The text is judged with one pair of brackets around it, so a where of "a) OR (b" passes as
  // "(a) OR (b)". That is why callers add a second pair: "((a) OR (b))" is one group again, and a
  // condition joined with AND applies to all of it.
  const std::string text = "(" + where + ")";
  int depth = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // Brackets and refused characters inside a literal or quoted name are plain text, so the scan
    // jumps to its end: in NAME = 'a;)' neither the semicolon nor the bracket counts.
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      const char close = c == '[' ? ']' : c;
      std::size_t j = i + 1;
      for (;;) {
        if (j >= text.size()) throw std::invalid_argument(refused);  // literal or name never closed
        if (text[j] == close) {
          // A doubled quote continues the literal, as in 'it''s'. Square brackets have no such
          // escape, so the first ']' closes the name.
          if (close != ']' && j + 1 < text.size() && text[j + 1] == close) {
            j += 2;  // a doubled quote inside
            continue;
          }
          break;
        }
        ++j;
      }
      i = j + 1;
      continue;
    }
    // A comment could hide the closing bracket; a statement end or a
    // parameter could make the text more than one expression over the
    // table's own parameters.
    if ((c == '-' && i + 1 < text.size() && text[i + 1] == '-') ||
        (c == '/' && i + 1 < text.size() && text[i + 1] == '*') || c == ';' || c == '?' || c == ':' ||
        c == '@' || c == '$') {
      throw std::invalid_argument(refused);
    }
    if (c == '(') ++depth;
    // The depth falls only on a closing bracket, thanks to the short circuit. Checking at every
    // step refuses "a)) OR ((b", whose totals balance but which closes more than was opened.
    if (c == ')' && --depth < 0) throw std::invalid_argument(refused);
    ++i;
  }
  if (depth != 0) throw std::invalid_argument(refused);
}

std::string quoted_field_list(const std::string& text) {
  std::string out;
  for (const std::string& name : query_filter_split_(text)) {
    if (!out.empty()) out += ',';
    out += query_filter_quote_(name);
  }
  return out;
}

void bind_object_ids(Geodatabase::Cursor& cursor, const std::vector<long long>& ids) {
  // Parameters are numbered from 1 and the vector from 0. This must match the numbering that
  // query_filter_from_json writes into the clause.
  for (std::size_t i = 0; i < ids.size(); ++i) cursor.bind(static_cast<int>(i + 1), ids[i]);
}

Json_query query_filter_from_json(const Map_renderer::Feature_cache::Data_source& source, const std::string& text) {
  Json_query query;
  query.filter = std::make_shared<Geodatabase::Query_filter>();
  Geodatabase::Query_filter& filter = *query.filter;
  const std::shared_ptr<Common::JSON_object> document = read_caller_json_object(query_text, text);
  const Common::JSON_object& json = *document;
  const std::string oid = query_filter_quote_(source.object_id_field);

  // The app's where as the text "(where)": balanced, so one more pair of
  // brackets around it makes one group that nothing after it can reopen.
  std::string where = json.has_pair("where") ? json.get_string("where") : std::string();
  if (!query_filter_trim_(where).empty()) {
    check_where_clause(where);
    where = "((" + where + "))";
  }
  if (json.has_pair("objectIds")) {
    // The ids come first, as ?1…?n, so that nothing in the app's where can
    // take their places; the where follows as one group.
    query.object_ids = parse_object_ids(json.get_string("objectIds"));
    // With objectIds "4, 7" and a where of A>1 the clause becomes the quoted id field followed by
    // IN(?1,?2) AND ((A>1)), and object_ids holds 4 and 7 in that order.
    std::string clause = oid + " IN(";
    for (std::size_t i = 0; i < query.object_ids.size(); ++i) {
      if (i != 0) clause += ',';
      clause += '?' + std::to_string(i + 1);
    }
    clause += ')';
    if (!where.empty()) clause += " AND " + where;
    where = clause;
  }
  filter.set_where_clause(where);

  if (json.has_pair("geometry")) {
    const auto import = Geometry::Operator_import_from_JSON::from_engine(*Geometry::Operator_factory_local::get_instance());
    const std::shared_ptr<Common::JSON_object> shape = json.get_JSON_object("geometry");
    std::shared_ptr<Geometry::Geometry> geometry =
        import->import_geometry(0, static_cast<Geometry::Geometry::Geometry_type>(0), *shape, nullptr);
    filter.set_search_geometry(Geodatabase::Spatial_operator::intersects, std::move(geometry),
                               json.has_pair("inSR") ? query_filter_spatial_reference_(json, "inSR") : nullptr);
  }
  if (json.has_pair("maxFeatures")) filter.set_limit(json.get_int64("maxFeatures"));
  // Only the outFields branch below uses this flag.
  const bool with_geometry = json.has_pair("returnGeometry") && json.get_bool("returnGeometry");
  if (json.has_pair("outSR")) filter.set_output_spatial_reference(query_filter_spatial_reference_(json, "outSR"));

  // The branches exclude each other: outStatistics wins over returnIdsOnly, which wins over
  // outFields. With none of them the filter's subfields stay unset.
  if (json.has_pair("outStatistics")) {
    std::string selected;
    if (json.has_pair("groupByFieldsForStatistics")) {
      const std::string group = quoted_field_list(json.get_string("groupByFieldsForStatistics"));
      filter.set_group_by(group);
      // Group fields are selected too, so that each statistics row carries the values it was
      // grouped by. Grouping by STATE with a sum of POP named TOTAL selects STATE,sum(POP) TOTAL,
      // each name quoted.
      selected = group;
    }
    const std::shared_ptr<Common::JSON_array> statistics = json.get_JSON_array("outStatistics");
    for (unsigned i = 0; i < statistics->size(); ++i) {
      const std::shared_ptr<Common::JSON_object> statistic = statistics->get_JSON_object(i);
      if (!selected.empty()) selected += ',';
      selected += query_filter_statistic_(statistic->get_string("statisticType"));
      selected += '(' + query_filter_quote_(query_filter_trim_(statistic->get_string("onStatisticField"))) + ") ";
      selected += query_filter_quote_(query_filter_trim_(statistic->get_string("outStatisticFieldName")));
    }
    filter.set_subfields(selected);
  } else if (json.has_pair("returnIdsOnly")) {
    filter.set_subfields(oid);
  } else if (json.has_pair("outFields")) {
    const std::string fields = json.get_string("outFields");
    // A lone "*" leaves the subfields unset; it must not reach quoted_field_list, which would
    // quote it as a field name.
    if (query_filter_trim_(fields) != "*") {
      std::string selected = quoted_field_list(fields);
      if (with_geometry && !source.geometry_field.empty()) {
        selected += ',' + query_filter_quote_(source.geometry_field);
      }
      // The object id is added unless the app listed it in any letter case. The search uses the
      // raw list, because the names in selected are already quoted and would not match.
      if (!query_filter_lists_(fields, source.object_id_field)) selected += ',' + oid;
      filter.set_subfields(selected);
    }
  }
  if (json.has_pair("orderByFields")) filter.set_order_by(query_filter_order_by_(json.get_string("orderByFields")));
  return query;
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
