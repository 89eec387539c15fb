// Table's change-tracked row sets: the moment a question compares with, the
// inserted, changed and deleted rows after it with their counts, whether
// anything changed, the latest state of every edited row, whether one row
// was edited, the last-upload clock and the switch that stamps edits with the
// last acknowledged upload. Every statement reads the table's own history.
#include <cmath>

#include "geodatabase/core/change_tracking_names.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/ddl/history_queries.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

using Change_tracking::GDB_INFINITE_DATE;

// The clock is at the last upload within this many days (86.4 ms).
constexpr double at_last_upload_days_ = 0.000001;
// The column through which an attachment row set carries its parent's id.
constexpr char rel_objectid_[] = "REL_OBJECTID";
// Version rows carry this end date while they are current, so the statements below take a row with
// gdb_to_date equal to it as the live one and a smaller value as a closed version.
const std::string inf_ = GDB_INFINITE_DATE;

// The table's names as the statements write them.
struct Names_ {
  // The field name may come quoted from the definition, so it is unquoted first. That leaves a
  // bare form to which a prefix can be joined before the whole is quoted again.
  explicit Names_(const Table_definition& definition)
      : t(quote_identifier(definition.get_name())),
        oid_name(unquote_name(definition.get_field_name(Value_type::object_id))),
        oid(quote_name(oid_name)) {}
  std::string t;         // the table
  std::string oid_name;  // the object-id field, unquoted
  std::string oid;       // and quoted
};

}  // namespace

// Turns the caller's choice into one point in time. The optional moment is looked at for
// given_time alone; the other choices take their time from the database. A table without change
// tracking is refused before anything else is considered.
Common::Date_time Table::get_query_moment(Difference_from from,
                                          const boost::optional<Common::Date_time>& moment) const {
  require_open_();
  if (!definition_.get_change_tracked()) throw geodatabase_error(not_change_tracked);
  const Common::Date_time zero = Common::Date_time::from_unix_milliseconds(0);
  const auto value = static_cast<int>(from);
  // A number cast into the enumeration from outside 0 to 3 gives Unix time 0 instead of an error.
  if (value < 0 || value > 3) return zero;
  if (from != Difference_from::given_time) return database_->get_last_upload_time_(definition_.get_name(), from);
  if (!moment) throw geodatabase_error(invalid_date);
  const Common::Date_time acknowledged =
      database_->get_last_upload_time_(definition_.get_name(), Difference_from::last_acknowledged_upload);
  // A given moment may equal the last acknowledged upload but not precede it: with an acknowledged
  // time of 10:00, 10:00 passes and 09:59 throws invalid_date.
  if (*moment < acknowledged) throw geodatabase_error(invalid_date);
  return *moment;
}

// The moment is resolved once, so the three kinds are compared with the same instant even if an
// upload time moves meanwhile. The search stops at the first kind that has a row.
bool Table::has_changes(Difference_from from, const boost::optional<Common::Date_time>& moment) {
  require_open_();
  const Common::Date_time at = get_query_moment(from, moment);
  for (auto kind : {Difference_cursor::Difference_type::inserted, Difference_cursor::Difference_type::changed,
                    Difference_cursor::Difference_type::deleted}) {
    if (get_table_has_changed(database_, definition_, kind, at)) return true;
  }
  return false;
}

// Hands back two SQL fragments that the callers paste in unconditionally, so both stay empty when
// there is nothing to join. The column fragment brings its own leading comma, and the join expects
// the statement to call the attachment table A.
void Table::base_join_(bool with_base_object_id, std::string& column, std::string& join, bool blank_after_dot) {
  column.clear();
  join.clear();
  if (!with_base_object_id || !definition_.is_attachment_table_()) return;
  // An attachment table keyed by object id carries its parent's id itself.
  for (const Field_definition& field : definition_.get_fields_()) {
    // The column is then already among the table's own fields, and adding it from the parent would
    // select it twice.
    if (name_equals(rel_objectid_)(field.get_name())) return;
  }
  const std::string& base = definition_.get_attachment_base_table_();
  // The parent's object-id field is looked up on first need and kept in the definition, which
  // saves describing the parent table again for later queries.
  if (definition_.get_attachment_base_table_oid_().empty()) {
    definition_.set_attachment_table_oid_(database_->describe<Table>(base).get_field_name(Value_type::object_id));
  }
  column = ", " + qualify("Base", definition_.get_attachment_base_table_oid_()) + " AS " + rel_objectid_;
  // The end-date test ties the attachment to the parent's current version. Without it a parent
  // with three versions would return the same attachment three times.
  join = "JOIN " + quote_identifier(base) + " Base" + " ON A.REL_GLOBALID = Base." + (blank_after_dot ? " " : "") +
         quote_identifier(definition_.get_attachment_base_table_key_()) + " AND Base." + Change_tracking::GDB_TO_DATE +
         " = " + GDB_INFINITE_DATE;
}

// Inserted means that the current version began after the moment and no closed version had begun
// by then. With moment 100, a row with versions 110-130 and 130-open is inserted and shows its
// values from 130; one with 50-120 and 120-open is left out by NOT IN, since it existed before and
// counts as changed.
Difference_cursor Table::get_inserted_rows(Difference_from from, const boost::optional<Common::Date_time>& moment,
                                           bool with_base_object_id) {
  require_open_();
  const Common::Date_time at = get_query_moment(from, moment);
  const Names_ n(definition_);
  std::string base_column, base_join;
  base_join_(with_base_object_id, base_column, base_join, false);
  // A row has one current version (the history's unique index on object
  // id and end date): the current versions begun after the moment are read
  // as they are, no second look-up of each by its object id.
  const std::string sql = "select " + select_fields(definition_, "A.", "") + base_column + " from " + n.t + " A " +
                          base_join + " where A.gdb_from_date > ? AND A.gdb_to_date = " + inf_ + " AND A." + n.oid +
                          " NOT IN (select " + n.oid + " from " + n.t +
                          " where gdb_from_date <=  ?  AND gdb_to_date < " + inf_ + ")";
  // The moment is passed twice because the statement has two unnamed placeholders, filled from
  // left to right.
  return get_rows_({at, at}, sql, at, Difference_cursor::Difference_type::inserted);
}

// Pairs the version that was valid at the moment (B, under prefixed names) with the current one
// (A), if that began later. With moment 100, versions 50-120, 120-150 and 150-open give one row:
// old values from 50, new ones from 150. A deleted row has no current version and gives none.
Difference_cursor Table::get_changed_rows(Difference_from from, const boost::optional<Common::Date_time>& moment,
                                          bool with_base_object_id) {
  require_open_();
  const Common::Date_time at = get_query_moment(from, moment);
  const Names_ n(definition_);
  const std::string old = Change_tracking::GDB_ORIGINAL_QUALIFIER;
  std::string base_column, base_join;
  base_join_(with_base_object_id, base_column, base_join, true);
  // The inner WHERE uses the aliases given in its own select list, which SQLite accepts. The
  // validity test is half open, start included and end excluded, so adjoining versions cannot both
  // match one moment.
  const std::string sql =
      "select " + select_fields(definition_, "A.", "") + ", " + select_join_fields(definition_, old) + base_column +
      " from (select " + select_fields(definition_, "", old) +
      ", gdb_to_date AS old$gdb_to_date, gdb_from_date AS old$gdb_from_date from " + n.t +
      " where old$gdb_from_date <=  ?  AND ? < old$gdb_to_date) B JOIN " + n.t + " A on A." + n.oid + " = " +
      quote_name(old + n.oid_name) + " AND A.gdb_from_date > ?  AND A.gdb_to_date = " + inf_ + base_join;
  return get_rows_({at, at, at}, sql, at, Difference_cursor::Difference_type::changed);
}

// The test for a deletion comes from deleted_version_condition, which get_deleted_rows_count uses
// too, so rows and count follow one definition. Here it is written with unnamed placeholders, and
// the two bound moments must match the number it contains.
Difference_cursor Table::get_deleted_rows(Difference_from from, const boost::optional<Common::Date_time>& moment,
                                          bool with_base_object_id) {
  require_open_();
  const Common::Date_time at = get_query_moment(from, moment);
  const Names_ n(definition_);
  std::string base_column, base_join;
  base_join_(with_base_object_id, base_column, base_join, true);
  // In object-id order, as the rows have always come.
  const std::string sql = "select " + select_fields(definition_, "A.", "") + base_column + " from " + n.t + " A " +
                          base_join + " where " + deleted_version_condition(n.t, n.oid, "?") + " order by A." + n.oid;
  return get_rows_({at, at}, sql, at, Difference_cursor::Difference_type::deleted);
}

// One bind is enough however often the statement mentions :moment, since SQLite gives a repeated
// named parameter a single index. The statement must select a column called exactly count(*), as
// the result is read by that name.
long long Table::count_(const std::string& sql, Difference_from from,
                        const boost::optional<Common::Date_time>& moment) {
  const Common::Date_time at = get_query_moment(from, moment);
  std::unique_ptr<Database_command> command = database_->create_database_command_();
  command->set_sql(sql);
  command->prepare(Database_command::query, nullptr);
  command->bind(1, at);
  Cursor cursor(command);
  // An aggregate without GROUP BY yields one row even over an empty table, so the result of next
  // needs no test.
  cursor.next();
  return cursor["count(*)"];
}

// Applies the same test as get_inserted_rows. The join back to the current version does not
// multiply rows, as an id has one such version.
long long Table::get_inserted_rows_count(Difference_from from, const boost::optional<Common::Date_time>& moment) {
  require_open_();
  const Names_ n(definition_);
  return count_("select count(*) from (select " + n.oid + " from " + n.t +
                    " where gdb_from_date > :moment AND gdb_to_date = " + inf_ + " AND " + n.oid + " NOT IN (select " +
                    n.oid + " from " + n.t + " where gdb_from_date <=  :moment  AND gdb_to_date < " + inf_ +
                    ")) B JOIN " + n.t + " A on A." + n.oid + " = B." + n.oid + " AND A.gdb_to_date = " + inf_,
                from, moment);
}

// Counts the pairs that get_changed_rows would return, without fetching the old values; the two
// conditions have to be altered together.
long long Table::get_changed_rows_count(Difference_from from, const boost::optional<Common::Date_time>& moment) {
  require_open_();
  const Names_ n(definition_);
  return count_("select count(*) from (select " + n.oid + " from " + n.t +
                    " where gdb_from_date <= :moment  AND :moment < gdb_to_date) B JOIN " + n.t + " A ON A." + n.oid +
                    " = B." + n.oid + " AND A.gdb_from_date > :moment  AND A.gdb_to_date = " + inf_,
                from, moment);
}

long long Table::get_deleted_rows_count(Difference_from from, const boost::optional<Common::Date_time>& moment) {
  require_open_();
  const Names_ n(definition_);
  return count_("select count(*) from " + n.t + " A where " + deleted_version_condition(n.t, n.oid, ":moment"), from,
                moment);
}

// Returns the latest version of a row touched after the moment, whether it was inserted, changed
// or deleted. With moment 100, a lone version 50-120 is returned as a deletion, 50-open is
// untouched, and 50-90 was deleted too early to count.
Cursor Table::get_all_edited_rows_(Difference_from from, const boost::optional<Common::Date_time>& moment,
                                   const std::vector<std::string>& columns,
                                   const std::vector<boost::uuids::uuid>& global_ids) {
  require_open_();
  const Common::Date_time at = get_query_moment(from, moment);
  const std::string ids_table = create_temp_table(database_, global_ids);
  std::string list;
  for (const std::string& column : columns) list += quote_identifier(column) + ",";
  // Without named columns the star also brings the columns of the grouped subquery, its alias and
  // two maximum dates. With names, the last comma becomes the blank before FROM.
  if (list.empty()) {
    list = "*";
  } else {
    list.back() = ' ';
  }
  // Every name reaches the SQL quoted, the alias of the object id too.
  const Names_ n(definition_);
  // The select list names its columns without a table prefix. If the subquery exposed the object
  // id under its own name, a list asking for it would be ambiguous.
  const std::string alias = quote_name(Change_tracking::GDB_ALIAS_QUALIFIER + n.oid_name);
  std::string sql = "SELECT " + list + " FROM " + n.t + " A JOIN (SELECT  " + n.oid + " AS " + alias +
                    ", MAX(gdb_from_date) AS gdb_max_from_date, MAX(gdb_to_date) AS gdb_max_to_date FROM " + n.t +
                    " GROUP BY " + alias +
                    " HAVING gdb_max_from_date > ?   OR (gdb_max_from_date <= ? AND (gdb_max_to_date > ? AND "
                    "gdb_max_to_date < " +
                    inf_ + "))) B ON A." + n.oid + " = B." + alias +
                    " AND A.gdb_from_date = B.gdb_max_from_date AND A.gdb_to_date = B.gdb_max_to_date";
  // An empty table name means that no restriction to global ids applies.
  if (!ids_table.empty()) {
    sql += " and " + quote_identifier(definition_.get_field_name(Value_type::global_id)) +
           " in (select guid from " + ids_table + ")";
  }
  // The cursor is marked as changed for all these rows, including the inserted and deleted ones
  // among them.
  return get_rows_({at, at, at}, sql, at, Difference_cursor::Difference_type::changed);
}

// Answers false for an untracked table, where get_query_moment would throw. The statement is
// prepared once and kept, as this may be asked row by row.
bool Table::is_edited(long long oid) {
  require_open_();
  if (!definition_.get_change_tracked()) return false;
  if (!is_edited_command_) {
    const Names_ n(definition_);
    std::unique_ptr<Database_command> command = database_->create_database_command_();
    command->set_sql("select 1 from " + n.t + " where " + n.oid +
                     " = ?1 and (gdb_from_date > ?2 or (gdb_to_date > ?2 and gdb_to_date < " + inf_ + "))");
    command->prepare(Database_command::query, nullptr);
    is_edited_command_ = std::move(command);
  }
  Database_command& command = *is_edited_command_;
  // A call that ended in an exception may have left the kept statement in mid-run, and SQLite
  // refuses to bind to a statement that has not been reset.
  command.reset();
  command.bind(1, oid < 0 ? check_negative_id(oid) : oid);
  // The sync time is read at each call, so the kept statement follows a later synchronisation.
  // Bound once, it serves the three places that name ?2.
  command.bind(2, database_->get_last_upload_time_(definition_.get_name(), Difference_from::last_sync));
  const bool edited = command.next();
  // A SQLite statement left standing on a row would keep its read transaction open.
  command.reset();
  return edited;
}

// Throws on an untracked table through get_query_moment, so wait_for_last_upload_ tests for
// tracking before calling it.
bool Table::is_at_last_upload_() const {
  require_open_();
  const double last_sync = get_query_moment(Difference_from::last_sync).to_julian_date();
  // The absolute difference also catches a clock running slightly behind the recorded sync time.
  return std::fabs(Common::Date_time::now().to_julian_date() - last_sync) < at_last_upload_days_;
}

// The time goes to the connection while the flag stays with this table, where it makes
// wait_for_last_upload_ return at once: edits stamped with the upload time on purpose have nothing
// to wait for.
void Table::use_last_upload_as_transaction_time(bool use) {
  require_open_();
  use_last_upload_ = use;
  if (use) {
    database_->get_connection_().set_last_upload_time(
        database_->get_last_upload_time_(definition_.get_name(), Difference_from::last_acknowledged_upload));
  } else {
    database_->get_connection_().clear_last_upload_time();
  }
}

// Common end of the row queries. Dates are bound by position from 1, so the list must hold one
// entry per placeholder in the order of the text. Spatial index and column settings are given to
// the command before it is prepared.
Difference_cursor Table::get_rows_(const std::vector<Common::Date_time>& parameters, const std::string& sql,
                                   Common::Date_time moment, Difference_cursor::Difference_type type) {
  require_open_();
  std::unique_ptr<Database_command> command = database_->create_database_command_();
  if (has_spindex()) command->set_spatial_index(definition_.get_spatial_index_name());
  command->set_sql(sql);
  set_column_settings_(*command, nullptr);
  command->prepare(Database_command::query, nullptr);
  int index = 1;
  for (const Common::Date_time& date : parameters) command->bind(index++, date);
  return Difference_cursor(unquote_name(definition_.get_name()), command, moment.to_julian_date(), type);
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
