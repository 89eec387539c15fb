/*
 * Turns a filter's settings into the SQL of a table query. The setters record the columns, the
 * spatial relation and its search geometry or envelopes; get_sql_ joins them into one select whose
 * window values stay named parameters, to be bound before it runs. The spatial index takes part
 * only while spindex_name_ is set, a setting that belongs to one table and is cleared by
 * reset_table_settings_. get_index_sql_ offers a cheaper statement for queries that want only ids,
 * and an empty string where it does not apply. The functions at the end build column lists whose
 * names agree with each other.
 */
#include "geodatabase/tables/query_filter.h"

#include <strings.h>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/spatial_relations.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/table_definition.h"
#include "geometry/model/geometry.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// add_statistics_field indexes this array with the number of a Statistic, so the order must follow
// that enumeration. is_aggregate_ searches the same names.
constexpr const char* statistic_functions[] = {"avg", "count", "group_concat", "max", "min", "sum", "total"};

// The items of a column list: split at every comma outside double quotes;
// empty items stay, nothing is trimmed.
std::vector<std::string> split_subfields_(const std::string& subfields) {
  // There is always at least one item, even for an empty list. Parentheses do not protect a comma:
  // group_concat(a,b) gives "group_concat(a" and "b)", and the first piece is still recognised as
  // an aggregate.
  std::vector<std::string> items(1);
  bool quoted = false;
  for (const char c : subfields) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) {
      items.emplace_back();
    } else {
      items.back() += c;
    }
  }
  return items;
}

// Whether the item calls an aggregate: the text from its first non-blank
// up to its first "(" names one, ignoring case (" COUNT(*)" does, "count
// (*)" does not).
bool is_aggregate_(const std::string& item) {
  const std::size_t open = item.find('(');
  if (open == std::string::npos) return false;
  std::size_t start = item.find_first_not_of(' ');
  // Nothing but blanks stands before the parenthesis, as in " (a+b)", so no function is named.
  if (start >= open) return false;
  const std::string name = item.substr(start, open - start);
  for (const char* function : statistic_functions) {
    if (::strcasecmp(name.c_str(), function) == 0) return true;
  }
  return false;
}

// The index condition on the spatial index's boxes, with numbered windows
// for several envelopes.
void append_index_condition_(std::string& sql, const std::string& index, std::size_t envelopes) {
  // The index is matched through its pkid, which holds the table's rowid. Boxes that only touch
  // the window count as hits, since the comparisons include equality.
  sql += "rowid in (select pkid from ";
  // Index names are stored in quotes.
  sql += quote_identifier(index);
  if (envelopes == 0) {
    sql += " where maxx >= :xmin and minx <= :xmax and maxy >= :ymin and miny <= :ymax)";
    return;
  }
  sql += " where ";
  // Windows are numbered from 1, so two envelopes need :xmin1 to :ymax1 and :xmin2 to :ymax2. The
  // "or" between them stays inside the subselect and cannot loosen the caller's where clause.
  for (std::size_t i = 1; i <= envelopes; ++i) {
    const std::string n = std::to_string(i);
    if (i > 1) sql += "or ";
    sql += "(maxx >= :xmin" + n + " and minx <= :xmax" + n + " and maxy >= :ymin" + n + " and miny <= :ymax" + n +
           ") ";
  }
  sql += ") ";
}

}  // namespace

void Query_filter::set_search_envelope(std::shared_ptr<Geometry::Envelope> envelope) {
  search_geometry_ = std::move(envelope);
  spatial_relation_ = Spatial_operator::envelope_intersects;
}

void Query_filter::set_intersects(std::shared_ptr<Geometry::Geometry> geometry) {
  search_geometry_ = std::move(geometry);
  spatial_relation_ = Spatial_operator::intersects;
}

// Envelopes from an earlier call are dropped, since their number decides which parameter names
// get_sql_ writes. A null spatial reference keeps the one set before.
void Query_filter::set_search_geometry(Spatial_operator relation, std::shared_ptr<Geometry::Geometry> geometry,
                                       std::shared_ptr<Geometry::Spatial_reference> spatial_reference) {
  spatial_relation_ = relation;
  search_geometry_ = std::move(geometry);
  search_envelopes_.clear();
  if (spatial_reference) input_spatial_ref_ = std::move(spatial_reference);
}

// Sets the relation alone and forgets everything it was to be tested against.
void Query_filter::set_spatial_relation(Spatial_operator relation) {
  spatial_relation_ = relation;
  search_geometry_.reset();
  search_envelopes_.clear();
  input_spatial_ref_.reset();
}

void Query_filter::set_search_envelopes(std::vector<Geometry::Envelope> envelopes) {
  search_envelopes_ = std::move(envelopes);
  spatial_relation_ = Spatial_operator::envelope_intersects;
}

// With true, the relation is set without a geometry, so get_sql_ can still write the window
// condition and the caller supplies the numbers by binding. With false there is no spatial
// relation at all.
void Query_filter::set_will_bind_spatial(bool will_bind) {
  if (will_bind) {
    spatial_relation_ = Spatial_operator::envelope_intersects;
    search_geometry_.reset();
  } else {
    spatial_relation_ = boost::none;
  }
}

void Query_filter::set_search_point(const Geometry::Point&, int) { throw geodatabase_error(not_implemented); }

void Query_filter::set_bind_search_point(bool) { throw geodatabase_error(not_implemented); }

// Appends to the column list: after "type", a count of * with alias n gives "type,count(*) as n".
// get_sql_ recognises the aggregate and adds no id columns. Field and alias enter the SQL as
// given, without quoting.
void Query_filter::add_statistics_field(Statistic statistic, const std::string& field, const std::string& alias) {
  if (!subfields_.empty()) subfields_ += ",";
  subfields_ += statistic_functions[static_cast<int>(statistic)];
  subfields_ += "(" + field + ")";
  if (!alias.empty()) subfields_ += " as " + alias;
}

// Callable on a const filter because these two members describe the table being queried, not the
// query.
void Query_filter::reset_table_settings_() const {
  spindex_name_.clear();
  force_order_by_rowid_ = false;
}

// Only the spatial part is taken over; columns, where clause and ordering stay. The geometry and
// spatial references are shared with the other filter, not cloned.
void Query_filter::copy_spatial_filter_(const Query_filter& other) {
  spatial_relation_ = other.spatial_relation_;
  relation_string_ = other.relation_string_;
  search_geometry_ = other.search_geometry_;
  search_envelopes_ = other.search_envelopes_;
  input_spatial_ref_ = other.input_spatial_ref_;
  output_spatial_ref_ = other.output_spatial_ref_;
}

std::string Query_filter::get_sql_(const std::string& table, const std::string& oid, const std::string& gid,
                                   const std::string& shape, const std::string& key) const {
  std::string sql = "select ";
  if (distinct_) sql += "distinct ";

  if (subfields_.empty() || subfields_ == "*") {
    sql += "* ";
  } else {
    const std::vector<std::string> items = split_subfields_(subfields_);
    bool aggregate = false;
    for (const std::string& item : items) aggregate = aggregate || is_aggregate_(item);
    sql += subfields_;
    // The id, shape and key columns are added only to plain row queries. Under distinct an added
    // id would make every row different, and a grouped or aggregate row stands for many rows, so
    // it has no id of its own.
    if (!distinct_ && group_by_.empty() && !aggregate) {
      const auto listed = [&](const std::string& name) {
        for (const std::string& item : items) {
          if (item == name) return true;
        }
        return false;
      };
      // With the index, relation 11 is answered by its boxes alone; relation
      // 10 tests each candidate's envelope, which the shape gives.
      const bool shape_needed = spatial_relation_ && !(!spindex_name_.empty() &&
                                                       *spatial_relation_ == Spatial_operator::index_intersects);
      if (!oid.empty() && !listed(oid)) sql += "," + quote_name(oid);
      if (!gid.empty() && !listed(gid)) sql += "," + quote_name(gid);
      if (!shape.empty() && shape_needed && !listed(shape)) sql += "," + quote_name(shape);
      if (!key.empty() && !listed(key)) sql += "," + quote_name(key);
    }
    sql += " ";
  }

  sql += "from " + table + " ";

  std::string base_table = unquote_name(table);
  const std::string view_suffix = "_evw";
  const bool is_view = base_table.size() > view_suffix.size() &&
                       base_table.compare(base_table.size() - view_suffix.size(), view_suffix.size(), view_suffix) == 0;
  // From here a non-empty base_table means that a view is queried: parcels_evw gives parcels. A
  // table named just _evw is not taken for a view.
  if (is_view) {
    base_table.resize(base_table.size() - view_suffix.size());
  } else {
    base_table.clear();
  }

  const bool index_used = !spindex_name_.empty() && is_spatial_indexable(spatial_relation_, relation_string_);
  if (!where_clause_.empty()) {
    // The caller's clause stays its own SQL, closed in parentheses before
    // anything is appended, so that it cannot take in the index condition
    // or the ordering.
    sql += "where (" + where_clause_ + (index_used ? ") and " : ") ");
  } else if (index_used) {
    sql += "where ";
  }
  if (index_used) {
    // The index knows the rowids of the base table, so a view is filtered by object id: the inner
    // select finds the base rows in the window, the outer one keeps the view's rows with those
    // ids.
    if (!base_table.empty()) {
      sql += quote_name(oid) + " in (select " + quote_name(oid) + " from " + quote_name(base_table) + " where ";
    }
    append_index_condition_(sql, spindex_name_, search_envelopes_.size());
    if (!base_table.empty()) sql += ") ";
  }

  if (!group_by_.empty()) {
    sql += "group by " + group_by_ + " ";
    if (!having_.empty()) sql += "having " + having_ + " ";
  }
  if (!order_by_.empty()) {
    sql += "order by " + order_by_ + " ";
  } else if (force_order_by_rowid_) {
    sql += "order by rowid ";
  }
  // A limit of zero or less means no limit.
  if (limit_ > 0) sql += "limit " + std::to_string(limit_);
  return sql;
}

// Answers an id query from the index, reading a shape only where needed. An empty string means the
// caller must use get_sql_. Any setting that would filter, group or order the rows rules it out,
// as does a column list other than the object id.
std::string Query_filter::get_index_sql_(const std::string& table, const std::string& oid,
                                        const std::string& shape) const {
  if (spindex_name_.empty() || spatial_relation_ != Spatial_operator::envelope_intersects ||
      !search_envelopes_.empty() || oid.empty() || shape.empty() || distinct_ || !where_clause_.empty() ||
      !group_by_.empty() || !having_.empty() || !order_by_.empty()) {
    return std::string();
  }
  if (subfields_ != oid && subfields_ != quote_name(oid)) return std::string();
  // A row in the index has a shape; the table is read only where the box
  // alone cannot tell whether the shape's envelope meets the window.
  const std::string inside = "r.minx >= :xmin and r.maxx <= :xmax and r.miny >= :ymin and r.maxy <= :ymax";
  // The shape's column is an expression, not the shape itself, so it has
  // no declared type: the command is told which column it is.
  std::string sql = "select r.pkid as " + quote_name(oid) + ", case when " + inside + " then null else (select t." +
                    quote_name(shape) + " from " + table + " t where t.rowid = r.pkid) end as " + quote_name(shape) +
                    " from " + quote_identifier(spindex_name_) +
                    " r where r.maxx >= :xmin and r.minx <= :xmax and r.maxy >= :ymin and r.miny <= :ymax";
  return sql;
}

// The from clause takes the table's place and rowid that of the object id; the empty names add no
// columns.
std::string Query_definition::get_sql_() const { return Query_filter::get_sql_(from_clause_, "rowid", "", "", ""); }

// With qualifier "t." and prefix "p_", the field NAME is selected from t as p_NAME. The last comma
// becomes a blank, so the list can be followed directly by "from"; no fields give an empty string.
std::string select_fields(const Table_definition& definition, const std::string& qualifier,
                          const std::string& alias_prefix) {
  std::string list;
  for (const Field_definition& field : definition.get_fields_()) {
    list += qualifier + quote_name(field.get_name()) + " AS " +
            quote_name(alias_prefix + unquote_name(field.get_name())) + ",";
  }
  if (!list.empty()) list.back() = ' ';
  return list;
}

// Lists the aliases that select_fields makes with the same prefix, so an outer select can name the
// columns of an inner one. Both must build the names alike.
std::string select_join_fields(const Table_definition& definition, const std::string& prefix) {
  std::string list;
  for (const Field_definition& field : definition.get_fields_()) {
    list += quote_name(prefix + unquote_name(field.get_name())) + ",";
  }
  if (!list.empty()) list.back() = ' ';
  return list;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
