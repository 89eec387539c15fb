// Table's row edits: insert (through one cached insert statement) and update
// of a row map, with the values checked against the definition, the fields
// the geodatabase keeps filled in, the layer extent widened and the object-id
// counter raised; each edit lands whole or not at all. Also the default
// values per subtype and the ids a synchronisation replaced.
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/ddl/change_tracking.h"
#include "geodatabase/ddl/table_alteration.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/storage/deferred_id_counters.h"
#include "geodatabase/storage/edit_savepoint.h"
#include "geodatabase/storage/rowid_generators.h"
#include "geodatabase/tables/table.h"
#include "geometry/model/envelope.h"
#include "geometry/model/geometry.h"
#include "geometry/model/map_geometry.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

using Semantics = Geometry::Vertex_description::Semantics;

// Local ids of a replica's tables are -10 and below.
constexpr long long highest_replica_local_id_ = -10;

// Restores the definition's extent unless the edit landed, so that a failed
// edit leaves the extent the stored one follows.
class Extent_guard_ {
 public:
  // Takes a copy of the extent before the edit touches it. Both edits declare the guard after the
  // savepoint, so on an exception the extent is put back before the savepoint is destroyed. The
  // definition must outlive the guard.
  explicit Extent_guard_(Table_definition& definition) : definition_(definition), before_(definition.get_extent()) {}
  ~Extent_guard_() {
    if (!landed_) definition_.set_extent_(std::move(before_));
  }
  // Called after the commit, so that a commit that throws still restores the old extent.
  void landed() { landed_ = true; }

 private:
  Table_definition& definition_;
  Geometry::Envelope before_;
  bool landed_ = false;
};

}  // namespace

// Values for such fields in a caller's row are passed over without an error, which lets a row that
// was read from the table be written back as it is.
bool Table::is_system_or_read_only_(const std::string& name) const {
  return system_fields_.count(name) != 0 || read_only_fields_.count(name) != 0;
}

// Names what an edit writes to: the table itself, or its view when tracked. update calls this
// before make_update_command_, which takes a filled edit_view_ as the sign that a view exists.
std::string Table::edit_target_() {
  if (!definition_.get_change_tracked()) return definition_.get_name();
  // The view, once found, is asked of the schema no more for this
  // definition: every edit needs it.
  if (!edit_view_.empty()) return edit_view_;
  std::string target = get_table_view(database_, definition_.get_name());
  // The plain name is not remembered, so a view that appears later is still found by the next
  // edit.
  if (target != definition_.get_name()) edit_view_ = target;
  return target;
}

// Change queries look for dates strictly later than the last upload, so an edit stamped with that
// very instant would be missed. The loop holds the edit back until the clock is 86.4 ms clear of
// it, about nine sleeps if the upload has just happened.
void Table::wait_for_last_upload_() {
  if (!definition_.get_change_tracked() || use_last_upload_) return;
  while (is_at_last_upload_()) {
    // A signal may cut the sleep short; that does no harm, since the loop tests the clock again.
    const timespec ten_ms{0, 10000000};
    ::nanosleep(&ten_ms, nullptr);
  }
}

// Checks a shape against the table's first geometry field. Missing Z is forgiven when a default Z
// is set, missing M is not; bind_shape_ therefore adds M before it calls this. Surplus Z or M is
// refused, and the geometry type has to match exactly.
void Table::validate_geometry_properties_(const std::shared_ptr<Geometry::Geometry>& shape) {
  const bool has_z = shape->has_attribute(Semantics::z);
  const bool has_m = shape->has_attribute(Semantics::m);
  const Field_definition* field = nullptr;
  for (const Field_definition& f : definition_.get_fields_()) {
    if (f.get_type() == Value_type::geometry) {
      field = &f;
      break;
    }
  }
  if (field == nullptr) throw geodatabase_error(field_not_found);
  if (field->get_has_z() && !has_z && !default_z_) throw geodatabase_error(shape_needs_z);
  if (field->get_has_m() && !has_m) throw geodatabase_error(shape_needs_m);
  if (!field->get_has_z() && has_z) throw geodatabase_error(shape_must_not_have_z);
  if (!field->get_has_m() && has_m) throw geodatabase_error(shape_must_not_have_m);
  if (shape->get_geometry_type() != field->get_shape_type()) throw geodatabase_error(wrong_shape_type);
}

// Binds the shape and returns its envelope, from which the caller widens the layer extent. Without
// a shape nothing is bound, the column becomes null and the envelope stays empty.
Geometry::Envelope Table::bind_shape_(Database_command& command, int index, const Field_definition& field,
                                      const Row_value& value) {
  std::shared_ptr<Geometry::Geometry> shape = value;
  // A geometry value that holds no shape stores none.
  if (!shape) return Geometry::Envelope();
  // The caller's shape itself gains the field's M.
  if (!shape->has_attribute(Semantics::m) && field.get_has_m()) shape->add_attribute(Semantics::m);
  // The default Z has to reach the command before the shape is bound, as it applies to that
  // binding.
  if (!shape->has_attribute(Semantics::z) && field.get_has_z() && default_z_) command.set_default_z(default_z_);
  validate_geometry_properties_(shape);
  return command.bind_map_geometry(index, Geometry::Map_geometry(shape, value.get_spatial_reference()));
}

// Converts by the field's type, unlike update, which goes by the type of the value. insert has
// already checked that the two agree.
void Table::bind_insert_value_(int index, const Field_definition& field, const Row_value& value,
                               Geometry::Envelope& shape_envelope) {
  Database_command& command = *insert_command_;
  switch (field.get_type()) {
    case Value_type::int16: command.bind(index, static_cast<short>(value)); break;
    case Value_type::int32: command.bind(index, static_cast<int>(value)); break;
    case Value_type::int64:
    case Value_type::object_id: command.bind(index, static_cast<long long>(value)); break;
    case Value_type::guid:
    case Value_type::global_id: command.bind(index, static_cast<boost::uuids::uuid>(value)); break;
    case Value_type::float32: command.bind(index, static_cast<float>(value)); break;
    case Value_type::float64: command.bind(index, static_cast<double>(value)); break;
    case Value_type::date: command.bind(index, static_cast<Common::Date_time>(value)); break;
    case Value_type::text:
    case Value_type::xml: command.bind(index, static_cast<std::string>(value)); break;
    case Value_type::blob: command.bind(index, static_cast<Byte_vector>(value)); break;
    case Value_type::geometry:
      // Spatial reference and storage form are set ahead of the binding that depends on them.
      command.set_spatial_ref(spatial_ref_of_(field));
      command.set_geometry_storage(field.get_geometry_storage());
      shape_envelope = bind_shape_(command, index, field, value);
      break;
    default: throw geodatabase_error(raster_not_supported);
  }
}

// Chooses the id for a tracked table's new row. counter_read tells insert whether the stored
// counter was read, in which case stored_oid_counter_ holds a value worth passing on when the
// counter is raised.
long long Table::next_change_tracked_oid_(bool& counter_read) {
  // The counter as this connection's held raises leave it, else as stored.
  long long id = 0;
  counter_read = !database_->get_connection_().get_deferred_id_counters().next_id(definition_.get_name(), id);
  if (counter_read) {
    if (!next_oid_query_) next_oid_query_.emplace(prepare_oid_for_base_table(database_.get()));
    id = generate_oid_for_base_table(*next_oid_query_, definition_.get_name());
    stored_oid_counter_ = id;
  }
  // Whether the table belongs to a local replica is asked once and kept for the life of this
  // object.
  if (!in_replica_) {
    in_replica_ = database_->holds_local_replica_() && database_->belongs_to_replica_(definition_.get_name());
  }
  if (*in_replica_) {
    // In a replica the counter's value is negated and held at -10 or below: 25 becomes -25, while
    // 3 becomes -3 and then -10.
    id = -id;
    if (id > highest_replica_local_id_) id = highest_replica_local_id_;
  }
  return id;
}

// Writes one row and returns its id. The statement covers all fields of the definition, so one
// prepared command serves any row. Values come from the caller where allowed, otherwise from the
// geodatabase, and a column given neither is stored as null; the defaults of get_defaults are not
// filled in here.
long long Table::insert(const Row_map& row, bool keep_system_values) {
  require_open_();
  if_not_editable_throw(definition_);
  const std::string target = edit_target_();
  const bool change_tracked = definition_.get_change_tracked();
  // Waiting first lets the edit's own transaction begin past the last upload.
  wait_for_last_upload_();
  Edit_savepoint savepoint(database_);
  Extent_guard_ extent_guard(definition_);

  const std::vector<Field_definition>& fields = definition_.get_fields_();
  if (insert_command_) {
    // SQLite keeps bindings from one run to the next. Without this, a column missing from this row
    // would take the value of the previous one.
    insert_command_->clear_bindings();
  } else {
    insert_command_.reset();
    auto command = database_->create_database_command_();
    command->set_table_to_write(target);
    std::vector<std::string> names;
    names.reserve(fields.size());
    for (const Field_definition& field : fields) {
      names.push_back(field.get_name());
      if (field.get_type() == Value_type::geometry) command->set_spatial_index(definition_.get_spatial_index_name());
      if (field.get_type() == Value_type::object_id) command->set_oid_field(field.get_name());
    }
    // The names stand in the definition's field order, so the field at position k has parameter k
    // + 1 in the loop below.
    command->set_fields_to_write(names);
    // Its triggers (the spatial index's, an edit view's with the id given)
    // leave the counters alone.
    command->set_leaves_id_counters();
    command->prepare(Database_command::insert, nullptr);
    // Kept only after prepare has succeeded, so a failure leaves no unusable command behind.
    insert_command_ = std::move(command);
  }

  // The row's names are distinct ignoring case, as a table's columns are:
  // all were fields when as many matched.
  std::size_t matched = 0;
  const bool editor_tracking = definition_.get_editor_tracking_enabled();
  boost::optional<Common::Date_time> edit_time;
  long long id = 0;
  bool id_supplied = false;
  bool counter_read = false;
  Geometry::Envelope shape_envelope;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const Field_definition& field = fields[k];
    const int index = static_cast<int>(k) + 1;
    const auto found = row.find(field.get_name());
    bool kept = false;
    if (found != row.end()) {
      // Counted even if the value is then ignored, because the later check asks whether the name
      // exists, not whether it was used.
      ++matched;
      const auto system = system_fields_.find(field.get_name());
      if (keep_system_values) {
        // When system values are kept, for instance ids from another copy of the data, the
        // history's start and end dates are still not taken from the caller.
        kept = system == system_fields_.end() ||
               (system->second != System_field::from_date && system->second != System_field::to_date);
      } else {
        kept = !is_system_or_read_only_(field.get_name());
      }
    }
    if (kept) {
      const Row_value& value = found->second;
      if (!check_data_type_match(value, field)) throw geodatabase_error(data_type_mismatch, field.get_name());
      bind_insert_value_(index, field, value, shape_envelope);
      if (field.get_type() == Value_type::object_id) {
        id = static_cast<long long>(value);
        // Needed because a supplied id may be 0, which would otherwise look like a missing one
        // after the statement has run.
        id_supplied = true;
      }
      continue;
    }
    if (field.get_type() == Value_type::global_id) {
      insert_command_->bind(index, database_->create_guid());
    } else if (field.get_type() == Value_type::object_id) {
      // SQLite gives a plain table's row its id.
      if (change_tracked) {
        id = next_change_tracked_oid_(counter_read);
        insert_command_->bind(index, id);
      }
    } else if (editor_tracking) {
      const auto system = system_fields_.find(field.get_name());
      if (system == system_fields_.end()) continue;
      switch (system->second) {
        case System_field::editor_name: insert_command_->bind(index, editor_tracking_name_); break;
        case System_field::editor_time:
          // Read once per row, so that several time fields of a new row get the identical value.
          if (!edit_time) edit_time = database_->get_connection_().get_transaction_time();
          insert_command_->bind(index, *edit_time);
          break;
        default: throw geodatabase_error(internal_error);
      }
    }
  }
  // A row of three names with two matches has an unknown one, and the slower search runs just to
  // name it in the error. It comes before execute, so nothing has been written yet.
  if (matched != row.size()) {
    const iless less;
    for (const auto& entry : row) {
      const bool field = std::any_of(fields.begin(), fields.end(), [&](const Field_definition& f) {
        return !less(f.get_name(), entry.first) && !less(entry.first, f.get_name());
      });
      if (!field) throw geodatabase_error(field_not_found, entry.first);
    }
  }

  insert_command_->execute();
  // SQLite knows a plain table's id after the insert has run. For a tracked table the id was fixed
  // beforehand, as the write goes to the view.
  if (!change_tracked) id = insert_command_->get_inserted_rowid();
  if (id == 0 && !id_supplied) throw geodatabase_error(internal_error, "OID not assigned");
  // The stored extent is written when the definition reports a change, so a shape inside the
  // present extent costs no extra statement.
  if (definition_.update_extent_(shape_envelope)) {
    if (!extent_update_) extent_update_.emplace(database_->prepare_extent_update_());
    database_->update_extent_(*extent_update_, definition_.get_name(), definition_.get_extent());
  }
  // Raised once per table before the next statement that may read it (the
  // commit at the latest), not once per row.
  database_->get_connection_().get_deferred_id_counters().raise(definition_.get_name(), std::llabs(id),
                                                                counter_read ? &stored_oid_counter_ : nullptr);
  savepoint.commit();
  extent_guard.landed();
  return id;
}

// Prepares the update for one set of fields. The last entry of to_write is the target, not a
// field, so the list must not be empty. The old command and its key are dropped first, so a failed
// prepare cannot leave them matching a later edit.
void Table::make_update_command_(const std::vector<std::string>& to_write, bool through_view) {
  update_command_.reset();
  update_command_fields_.clear();
  update_writes_history_ = false;
  const std::vector<std::string> fields(to_write.begin(), to_write.end() - 1);
  boost::optional<Edit_view_writes> writes;
  // Tries to replace the view's own update with direct writes, provided a view is known and the
  // caller has not insisted on it.
  if (!through_view && !edit_view_.empty()) {
    // Asked again after any schema change (a statement prepared before one
    // notices it itself).
    const auto versions = get_schema_versions(database_);
    // The analysis of the view is reused while the schema versions stay the same.
    if (!own_edit_view_asked_ || versions != own_edit_view_schema_) {
      own_edit_view_ = get_own_edit_view(database_, definition_);
      own_edit_view_schema_ = versions;
    }
    own_edit_view_asked_ = true;
    if (own_edit_view_) writes = get_edit_view_update(*own_edit_view_, fields);
  }
  // Runs at most twice: if preparing the direct writes fails, they are dropped and the second
  // round prepares the update on the view, whose error is passed on.
  for (;;) {
    auto made = database_->create_database_command_();
    made->set_spatial_index(definition_.get_spatial_index_name());
    made->set_table_to_write(to_write.back());
    made->set_fields_to_write(fields);
    made->set_oid_field(definition_.get_field_name(Value_type::object_id));
    if (writes) made->set_edit_view_writes(*writes);
    try {
      made->prepare(Database_command::update, nullptr);
    } catch (const geodatabase_error&) {
      // The view's own update reports what stands in the way.
      if (!writes) throw;
      writes.reset();
      continue;
    }
    for (const Field_definition& field : definition_.get_fields_()) {
      if (field.get_type() != Value_type::geometry) continue;
      made->set_spatial_ref(spatial_ref_of_(field));
      made->set_geometry_storage(field.get_geometry_storage());
    }
    update_command_ = std::move(made);
    // The target is part of the key, so the command is not reused once edits go to a different
    // table or view.
    update_command_fields_ = to_write;
    update_writes_history_ = writes.has_value();
    return;
  }
}

// Changes the fields named in the row and leaves the others as they are. Field order, not row
// order, decides the parameters: NAME and AGE take 1 and 2, editor and edit time 3 and 4 if
// tracked, and the object id comes last as 5.
void Table::update(long long oid, const Row_map& row) {
  require_open_();
  if_not_editable_throw(definition_);
  const std::vector<Field_definition>& fields = definition_.get_fields_();
  std::vector<std::string> to_write;
  std::map<std::string, int, iless> parameters;
  for (const Field_definition& field : fields) {
    const auto found = row.find(field.get_name());
    if (found == row.end() || is_system_or_read_only_(field.get_name())) continue;
    // Null suits a field of any type here, so it skips the type check.
    if (!found->second.is_null() && !check_data_type_match(found->second, field)) {
      throw geodatabase_error(data_type_mismatch, field.get_name());
    }
    to_write.push_back(field.get_name());
    parameters[field.get_name()] = static_cast<int>(to_write.size());
  }
  const bool editor_tracking = definition_.get_editor_tracking_enabled();
  if (editor_tracking) {
    if (!definition_.get_editor_field().empty()) to_write.push_back(definition_.get_editor_field());
    if (!definition_.get_edit_time_field().empty()) to_write.push_back(definition_.get_edit_time_field());
  }
  const std::string target = edit_target_();
  wait_for_last_upload_();
  Edit_savepoint savepoint(database_);
  Extent_guard_ extent_guard(definition_);

  // Edits of the same fields (an application's edit session, a sync) take
  // the statement prepared by the last one.
  to_write.push_back(target);
  // Field list and target together are the key of the kept command. On reuse the bindings must be
  // cleared, since a null is written by leaving its parameter unbound.
  if (!update_command_ || update_command_fields_ != to_write) {
    make_update_command_(to_write, false);
  } else {
    update_command_->clear_bindings();
  }

  // A function of its own because the fallback below has to bind the same values again to a second
  // command.
  const auto bind_values = [&](Database_command& command) {
    Geometry::Envelope shape_envelope;
    for (const auto& [name, value] : row) {
      const auto parameter = parameters.find(name);
      // A name without a parameter is either a field the caller may not write, which is skipped,
      // or unknown, which throws before anything is executed.
      if (parameter == parameters.end()) {
        if (is_system_or_read_only_(name)) continue;
        throw geodatabase_error(field_not_found, name);
      }
      const int index = parameter->second;
      if (value.is_null()) continue;
      switch (value.get_type()) {
        case Value_type::int16: command.bind(index, static_cast<short>(value)); break;
        case Value_type::int32: command.bind(index, static_cast<int>(value)); break;
        case Value_type::int64: command.bind(index, static_cast<long long>(value)); break;
        case Value_type::guid: command.bind(index, static_cast<boost::uuids::uuid>(value)); break;
        case Value_type::float32: command.bind(index, static_cast<float>(value)); break;
        case Value_type::float64: command.bind(index, static_cast<double>(value)); break;
        case Value_type::date: command.bind(index, static_cast<Common::Date_time>(value)); break;
        case Value_type::text: command.bind(index, static_cast<std::string>(value)); break;
        case Value_type::blob: command.bind(index, static_cast<Byte_vector>(value)); break;
        case Value_type::geometry: {
          const Field_definition field = definition_.get_field(name);
          const Geometry::Envelope envelope = bind_shape_(command, index, field, value);
          shape_envelope.merge(envelope);
          break;
        }
        // The text conversion refuses the tag with 19.
        case Value_type::xml: command.bind(index, static_cast<std::string>(value)); break;
        case Value_type::raster: throw geodatabase_error(raster_not_supported);
        default: throw geodatabase_error(field_type_not_updatable);
      }
    }
    // Continues after the row's fields in the order in which the editor fields were appended to
    // to_write; the two places have to stay in step.
    int next = static_cast<int>(parameters.size()) + 1;
    if (editor_tracking) {
      if (!definition_.get_editor_field().empty()) command.bind(next++, editor_tracking_name_);
      if (!definition_.get_edit_time_field().empty()) {
        command.bind(next++, database_->get_connection_().get_transaction_time());
      }
    }
    // The id belongs to the WHERE part, hence the last parameter. An id replaced by a
    // synchronisation is translated first.
    command.bind(next, oid < 0 ? check_negative_id(oid) : oid);
    return shape_envelope;
  };
  Geometry::Envelope shape_envelope = bind_values(*update_command_);
  if (!update_writes_history_) {
    update_command_->execute();
  } else if (!update_command_->execute_edit_view_writes(!savepoint.owns_transaction())) {
    // The schema changed, or the view holds more than one current row of
    // the id: this edit goes through the view, and the next asks anew.
    own_edit_view_asked_ = false;
    make_update_command_(to_write, true);
    // The new command starts without bindings, so all values are bound again before it runs.
    shape_envelope = bind_values(*update_command_);
    update_command_->execute();
    // to_write holds at least the target, so an empty key matches no edit and the next one
    // prepares its command afresh.
    update_command_fields_.clear();
  }
  if (definition_.update_extent_(shape_envelope)) {
    if (!extent_update_) extent_update_.emplace(database_->prepare_extent_update_());
    database_->update_extent_(*extent_update_, definition_.get_name(), shape_envelope);
  }
  savepoint.commit();
  extent_guard.landed();
}

// Fields without a default for the subtype are left out, so a missing key means no default and not
// a default of null.
Row_map Table::get_defaults(int subtype) {
  Row_map defaults;
  for (const Field_definition& field : definition_.get_fields_()) {
    Row_value value = field.get_default_value_for_subtype(subtype);
    if (!value.is_null()) defaults.emplace(field.get_name(), std::move(value));
  }
  return defaults;
}

// Uses the defaults of the fields themselves, with no subtype taken into account.
Row_map Table::get_defaults() {
  Row_map defaults;
  for (const Field_definition& field : definition_.get_fields_()) {
    Row_value value = field.get_default_value();
    if (!value.is_null()) defaults.emplace(field.get_name(), std::move(value));
  }
  return defaults;
}

// Returns an unknown id unchanged, so callers need not know whether it was replaced: with -12
// recorded as 40, -12 gives 40 and -13 gives -13.
long long Table::check_negative_id(long long id) const {
  const auto found = negative_ids_.find(id);
  return found != negative_ids_.end() ? found->second : id;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
