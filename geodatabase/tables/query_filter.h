// Query_filter: what a read of a table asks for (sub-fields, where clause,
// grouping, ordering, distinct, a limit, statistics, a spatial filter, the
// output spatial reference), and the one SQL select it becomes; and
// Query_definition, the same over a free from clause. Plain values, used on
// one thread at a time. The caller's clauses are inserted verbatim (they
// are the application's own SQL); every name the engine adds is quoted.
#pragma once

#include <boost/optional.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geodatabase/core/value_types.h"
#include "geometry/model/envelope.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
class Point;
class Spatial_reference;
}  // namespace Geometry

namespace Geodatabase {

class Table_definition;

/// The aggregate of a statistics field.
enum class Statistic : int { avg = 0, count = 1, group_concat = 2, max = 3, min = 4, sum = 5, total = 6 };

class Query_filter {
 public:
  Query_filter() = default;

  /// Comma-separated columns; "" or "*" selects all.
  void set_subfields(std::string subfields) { subfields_ = std::move(subfields); }
  void set_where_clause(std::string where_clause) { where_clause_ = std::move(where_clause); }
  void set_group_by(std::string group_by) { group_by_ = std::move(group_by); }
  /// Written only with a grouping.
  void set_having(std::string having) { having_ = std::move(having); }
  void set_order_by(std::string order_by) { order_by_ = std::move(order_by); }
  /// 0 or less: no limit.
  void set_limit(std::int64_t limit) { limit_ = limit; }
  void set_distinct() { distinct_ = true; }
  void set_output_spatial_reference(std::shared_ptr<Geometry::Spatial_reference> spatial_reference) {
    output_spatial_ref_ = std::move(spatial_reference);
  }
  /// Rows whose boxes meet the envelope (relation 10); the envelope is
  /// shared, not copied.
  void set_search_envelope(std::shared_ptr<Geometry::Envelope> envelope);
  /// Rows whose shapes intersect the geometry (relation 4).
  void set_intersects(std::shared_ptr<Geometry::Geometry> geometry);
  /// The relation and its geometry (in `spatial_reference` when given,
  /// else the earlier input spatial reference); the envelopes are emptied.
  void set_search_geometry(Spatial_operator relation, std::shared_ptr<Geometry::Geometry> geometry,
                           std::shared_ptr<Geometry::Spatial_reference> spatial_reference = nullptr);
  /// The relation alone: geometry, envelopes and input spatial reference
  /// are cleared.
  void set_spatial_relation(Spatial_operator relation);
  /// The nine-character DE-9IM pattern of relation 1.
  void set_spatial_relation_string(std::string pattern) { relation_string_ = std::move(pattern); }
  /// Several windows of the index sub-query (relation 10); the search
  /// geometry is kept.
  void set_search_envelopes(std::vector<Geometry::Envelope> envelopes);
  /// True: relation 10 without a geometry, the window bound later on the
  /// cursor (Binding::bind_search_envelope); false: no spatial filter.
  void set_will_bind_spatial(bool will_bind);
  /// Both throw geodatabase_error 26.
  void set_search_point(const Geometry::Point& point, int distance);
  void set_bind_search_point(bool bind);
  /// Appends "function(field)" (with " as alias" when given) to the
  /// sub-fields.
  void add_statistics_field(Statistic statistic, const std::string& field, const std::string& alias);

  // For the table query; callable on a constant filter.

  void set_spindex_name_(const std::string& name) const { spindex_name_ = name; }
  void force_order_by_() const { force_order_by_rowid_ = true; }
  /// Clears what an earlier table query wrote into the filter.
  void reset_table_settings_() const;
  /// The select statement over `table` (inserted as given, already
  /// quoted), adding the id, shape and key columns the cursor needs when
  /// those names are not empty.
  std::string get_sql_(const std::string& table, const std::string& oid, const std::string& gid,
                       const std::string& shape, const std::string& key) const;
  /// The same statement answered by the spatial index alone, when the
  /// filter asks for the object id `oid` (the rowid of `table`) of the rows
  /// whose shape's envelope meets one window, and no more: the ids and, as
  /// column `shape`, the shape of the rows whose index box crosses the
  /// window's edge (null for those inside it), which the cursor tests
  /// exactly. The rows come in the index's order and without the limit:
  /// the command puts them in rowid order and keeps the first get_limit_().
  /// Empty for any other filter.
  std::string get_index_sql_(const std::string& table, const std::string& oid, const std::string& shape) const;
  std::int64_t get_limit_() const { return limit_; }
  boost::optional<Spatial_operator> get_spatial_relation_() const { return spatial_relation_; }
  boost::optional<std::string> get_relate_string_() const { return relation_string_; }
  std::shared_ptr<Geometry::Geometry> get_search_geometry_() const { return search_geometry_; }
  std::shared_ptr<Geometry::Spatial_reference> get_input_spatial_ref_() const { return input_spatial_ref_; }
  std::shared_ptr<Geometry::Spatial_reference> get_output_spatial_ref_() const { return output_spatial_ref_; }
  std::vector<Geometry::Envelope> get_search_envelopes_() const { return search_envelopes_; }
  /// Copies the spatial relation, pattern, search geometry, envelopes and
  /// both spatial references of another filter.
  void copy_spatial_filter_(const Query_filter& other);

 private:
  // Members in the order of the data model; the two mutable ones are
  // written by the table query through a constant filter.
  std::string subfields_;
  std::string where_clause_;
  std::string group_by_;
  std::string having_;
  std::string order_by_;
  std::int64_t limit_ = 0;
  bool distinct_ = false;
  mutable std::string spindex_name_;
  mutable bool force_order_by_rowid_ = false;
  boost::optional<Spatial_operator> spatial_relation_;
  boost::optional<std::string> relation_string_;
  std::shared_ptr<Geometry::Geometry> search_geometry_;
  std::vector<Geometry::Envelope> search_envelopes_;
  std::shared_ptr<Geometry::Spatial_reference> input_spatial_ref_;
  std::shared_ptr<Geometry::Spatial_reference> output_spatial_ref_;
};

/// A filter over a free from clause, inserted unquoted; "rowid" is the
/// object-id column it adds.
class Query_definition : public Query_filter {
 public:
  Query_definition() = default;
  void set_from_clause(std::string from_clause) { from_clause_ = std::move(from_clause); }
  std::string get_sql_() const;

 private:
  std::string from_clause_;
};

/// Each field as qualifier + quoted name + " AS " + quoted (prefix + name),
/// comma-separated, ending in a blank.
std::string select_fields(const Table_definition& definition, const std::string& qualifier,
                          const std::string& alias_prefix);
/// Each field as quoted (prefix + name), comma-separated, ending in a blank.
std::string select_join_fields(const Table_definition& definition, const std::string& prefix);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
