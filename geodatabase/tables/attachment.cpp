#include "geodatabase/tables/attachment.h"

#include <utility>

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/change_tracking.h"
#include "geodatabase/schema/relationship_class_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/relationship_class.h"
#include "geodatabase/tables/relationship_class_schema.h"
#include "geodatabase/tables/table.h"
#include "geodatabase/tables/table_schema.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

const char* const c_attachment_id = "ATTACHMENTID";
const char* const c_rel_global_id = "REL_GLOBALID";
const char* const c_rel_object_id = "REL_OBJECTID";
const char* const c_content_type = "CONTENT_TYPE";
const char* const c_att_name = "ATT_NAME";
const char* const c_data_size = "DATA_SIZE";
const char* const c_data = "DATA";
const char* const c_global_id = "GLOBALID";
constexpr int content_type_width = 150;
constexpr int att_name_width = 250;

std::string suffixed_(const std::string& name, const char* suffix) {
  if (is_quoted_name(name)) return quote_name(unquote_name(name) + suffix);
  return name + suffix;
}

Field_definition required_(const char* name, Value_type type, int width) {
  Field_definition field(name, type, width);
  field.set_nullable(false);
  return field;
}

// The values an insert or update writes for every attachment.
Row_map attachment_row_(const Attachment& attachment) {
  Row_map row;
  row[c_att_name] = attachment.get_name();
  row[c_content_type] = attachment.get_type();
  row[c_data_size] = attachment.get_size();
  row[c_data] = attachment.get_data_();
  return row;
}

}  // namespace

void Attachment_manager::tell_open_table_(Database& database, const std::string& name, bool enabled) {
  std::shared_ptr<Table> open = get_cache<Table, Item_type::table>(database).find(name);
  if (!open || !open->get_database_() || open->describe().get_attachments_enabled() == enabled) return;
  Table_definition definition = open->describe();
  if (enabled) {
    definition.enable_attachments();
  } else {
    definition.disable_attachments();
  }
  open->update_definition_(definition, false);
}

std::string attach_table_name(const std::string& name) { return suffixed_(name, "__ATTACH"); }

std::string attach_rel_name(const std::string& name) { return suffixed_(name, "__ATTACHREL"); }

Attachment::Attachment(std::shared_ptr<Attachment_manager> manager, std::string name, std::string type, int size,
                       long long id, long long parent_id, boost::uuids::uuid global_id,
                       boost::uuids::uuid parent_global_id)
    : id_(id),
      parent_id_(parent_id),
      global_id_(global_id),
      parent_global_id_(parent_global_id),
      name_(std::move(name)),
      type_(std::move(type)),
      size_(size),
      manager_(std::move(manager)) {}

Attachment Attachment::create_placeholder(long long id, const std::string& name, const std::string& type, int size) {
  Attachment attachment;
  attachment.id_ = id;
  attachment.name_ = name;
  attachment.type_ = type;
  attachment.size_ = size;
  return attachment;
}

Attachment Attachment::create_placeholder(boost::uuids::uuid global_id, const std::string& name,
                                          const std::string& type, int size) {
  Attachment attachment = create_placeholder(0, name, type, size);
  attachment.global_id_ = global_id;
  return attachment;
}

Byte_vector Attachment::get_data() const {
  if (!data_.empty() || !manager_) return data_;
  return manager_->get_data(id_);
}

bool Attachment::has_data() const {
  if (!data_.empty()) return true;
  return manager_ && manager_->has_data(id_);
}

void Attachment::set_data(Byte_vector&& data) {
  data_ = std::move(data);
  size_ = static_cast<int>(data_.size());
}

void Attachment::set_data(const Byte_vector& data) {
  data_ = data;
  size_ = static_cast<int>(data_.size());
}

Attachment_manager::Attachment_manager(std::shared_ptr<Database> database, std::string table_name)
    : database_(std::move(database)), table_name_(std::move(table_name)) {
  std::vector<std::pair<std::string, std::string>> found;
  Catalog_item_reference reference{Item_type::table, quote_only_if_required(table_name_)};
  database_->get_catalog_dataset_()->for_each_relationship_class(
      reference, [&](Relationship_class_definition& relationship) {
        if (relationship.get_is_attachment_relationship()) {
          found.emplace_back(relationship.get_name(), relationship.get_destination_table());
        }
        return false;
      });
  // Opened after the walk: opening reads the catalog the walk reads.
  if (found.empty()) return;
  relationship_ = Details::Relationship_class_schema::open(database_, found.back().first);
  attachment_table_ = Details::Table_schema::open(database_, found.back().second);
}

void Attachment_manager::enable_attachments(std::shared_ptr<Database> database, Table_definition& table) {
  create_attachment_items_(database, table);
  tell_open_table_(*database, table.get_name(), true);
}

void Attachment_manager::create_attachment_items_(std::shared_ptr<Database>& database, Table_definition& table) {
  const std::string& name = table.get_name();
  const bool by_global_id = !table.get_field_name(Value_type::global_id).empty();
  const char* const key = by_global_id ? c_rel_global_id : c_rel_object_id;
  Table_definition attachments(attach_table_name(name));
  attachments.set_change_tracked(table.get_change_tracked());
  attachments.add_field(Field_definition(c_attachment_id, Value_type::object_id, 0), Create_option::fail_existing);
  attachments.add_field(required_(key, by_global_id ? Value_type::guid : Value_type::int64, 0),
                        Create_option::fail_existing);
  attachments.add_field(required_(c_content_type, Value_type::text, content_type_width), Create_option::fail_existing);
  attachments.add_field(required_(c_att_name, Value_type::text, att_name_width), Create_option::fail_existing);
  attachments.add_field(required_(c_data_size, Value_type::int32, 0), Create_option::fail_existing);
  attachments.add_field(Field_definition(c_data, Value_type::blob, Nullable::nullable, 0), Create_option::fail_existing);
  if (by_global_id) {
    attachments.add_field(Field_definition(c_global_id, Value_type::global_id, 0), Create_option::fail_existing);
  }

  Relationship_class_definition relationship;
  relationship.set_name(attach_rel_name(name));
  relationship.set_origin_table(name);
  relationship.set_origin_foreign_key(key);
  relationship.set_destination_table(attachments.get_name());
  relationship.set_cardinality(Relationship_class_definition::Cardinality::one_to_many);
  relationship.set_composite(true);
  relationship.set_is_attachment_relationship_();

  // A second enabling names what exists: 79, before anything is written.
  if (Details::Table_schema::exists(database, attachments.get_name()) ||
      Details::Relationship_class_schema::exists(database, relationship.get_name())) {
    throw geodatabase_error(item_exists);
  }
  Details::Table_schema::create(database, attachments, Create_option::fail_existing);
  Details::Relationship_class_schema::create(database, relationship, Create_option::fail_existing);
}

void Attachment_manager::disable_attachments() {
  // The open table drops its manager, which may be this one.
  const std::shared_ptr<Attachment_manager> keep = weak_from_this().lock();
  delete_attachment_items_();
  tell_open_table_(*database_, table_name_, false);
}

void Attachment_manager::delete_attachment_items_() {
  require_attachments_();
  Details::Relationship_class_schema::delete_item(database_, relationship_->describe().get_name());
  Details::Table_schema::delete_item(database_, attachment_table_->describe().get_name());
}

bool Attachment_manager::holds_attachments_() const {
  // Deleting either item (a disabling through any manager, the table's
  // deletion) closes the open one every manager of the table shares.
  return relationship_ && relationship_->get_database_() && attachment_table_ && attachment_table_->get_database_();
}

void Attachment_manager::require_attachments_() const {
  if (!holds_attachments_()) {
    throw geodatabase_error(item_not_found, "Attachments are not enabled on the table. Table: " + table_name_);
  }
}

void Attachment_manager::set_change_tracked(bool change_tracked) {
  require_attachments_();
  Table_definition definition = attachment_table_->describe();
  definition.set_change_tracked(change_tracked);
  Details::Table_schema::update(database_, definition);
}

void Attachment_manager::add_attachment(long long parent_id, Attachment& attachment) {
  require_attachments_();
  Row_map row = attachment_row_(attachment);
  row[c_rel_object_id] = parent_id;
  if (attachment.get_id() > 0) row[c_attachment_id] = attachment.get_id();
  attachment.set_id_(attachment_table_->insert(row, false));
  rows_without_attachments_.erase(parent_id);
}

void Attachment_manager::add_attachment(long long parent_id, boost::uuids::uuid parent_global_id,
                                        Attachment& attachment) {
  require_attachments_();
  Row_map row = attachment_row_(attachment);
  row[c_rel_global_id] = parent_global_id;
  if (!attachment.get_global_id().is_nil()) row[c_global_id] = attachment.get_global_id();
  if (attachment.get_id() > 0) row[c_attachment_id] = attachment.get_id();
  attachment.set_id_(attachment_table_->insert(row, false));
  rows_without_attachments_.erase(parent_id);
}

void Attachment_manager::update_attachment(const Attachment& attachment) {
  require_attachments_();
  attachment_table_->update(attachment.get_id(), attachment_row_(attachment));
}

void Attachment_manager::delete_attachment(long long parent_id, const Attachment& attachment) {
  require_attachments_();
  attachment_table_->delete_rows(to_vector(attachment.get_id()));
  std::vector<long long> parent = to_vector(parent_id);
  Cursor remaining = relationship_->get_related(table_name_, parent);
  if (!remaining.next()) rows_without_attachments_.insert(parent_id);
}

std::vector<Attachment> Attachment_manager::get_attachments(long long parent_id) {
  require_attachments_();
  std::vector<Attachment> attachments;
  std::vector<long long> parent = to_vector(parent_id);
  Cursor cursor = relationship_->get_related(table_name_, parent);
  // The cursor's columns are the attachment table's: it has global ids when
  // its definition has a global-id field.
  const bool global_ids = !attachment_table_->describe().get_field_name(Value_type::global_id).empty();
  while (cursor.next()) {
    const long long id = cursor[c_attachment_id];
    const int size = cursor[c_data_size];
    const std::string type = cursor[c_content_type];
    const std::string name = cursor[c_att_name];
    boost::uuids::uuid global_id{};
    boost::uuids::uuid parent_global_id{};
    if (global_ids) {
      parent_global_id = cursor[c_rel_global_id];
      global_id = cursor.get_global_id();
    }
    attachments.emplace_back(shared_from_this(), name, type, size, id, parent_id, global_id, parent_global_id);
  }
  return attachments;
}

Byte_vector Attachment_manager::get_data(long long id) {
  require_attachments_();
  Query_filter filter;
  filter.set_subfields(c_data);
  filter.set_where_clause(std::string(c_attachment_id) + " = ?");
  Cursor cursor = attachment_table_->query(filter);
  cursor.bind(1, id);
  if (!cursor.next() || cursor[c_data].is_null()) return Byte_vector();
  return cursor[c_data];
}

bool Attachment_manager::has_data(long long id) {
  require_attachments_();
  Query_filter filter;
  filter.set_subfields("1");
  filter.set_where_clause(std::string(c_attachment_id) + " = ? AND " + c_data + " IS NOT NULL");
  Cursor cursor = attachment_table_->query(filter);
  cursor.bind(1, id);
  return cursor.next();
}

std::string Attachment_manager::get_attachment_table_name() const {
  return holds_attachments_() ? attachment_table_->describe().get_name() : std::string();
}

void Attachment_manager::truncate_table() {
  require_attachments_();
  attachment_table_->truncate_table();
}

void Attachment_manager::trim_history() {
  require_attachments_();
  attachment_table_->trim_history();
}

void Attachment_manager::delete_non_edited_rows() {
  require_attachments_();
  if (!attachment_table_->describe().get_change_tracked()) return;
  const Relationship_class_definition& relationship = relationship_->describe();
  std::string parents = table_name_;
  try {
    parents = get_table_view(database_, table_name_);
  } catch (const geodatabase_error& e) {
    // A parent table without history has no edit view: the table itself.
    if (e.get_error() != internal_error) throw;
  }
  const std::string attachments = attachment_table_->describe().get_name();
  const std::string infinite = Change_tracking::GDB_INFINITE_DATE;
  Command remove = database_->create_command(
      "delete from " + quote_name(attachments) + " where (" + Change_tracking::GDB_FROM_DATE + " <= ?1 and (" +
      Change_tracking::GDB_TO_DATE + " <= ?1 or " + Change_tracking::GDB_TO_DATE + " = " + infinite + ")) and " +
      quote_name(relationship.get_origin_foreign_key()) + " not in (select " +
      quote_name(relationship.get_origin_primary_key()) + " from " + quote_name(parents) + ")");
  remove.bind(1, database_->get_last_upload_time_(attachments, Difference_from::last_acknowledged_upload));
  remove.execute();
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
