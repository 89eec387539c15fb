/*
 * Holds and edits the schema of one relationship between two tables and converts it to and from
 * XML. Much turns on requires_table_(), true for many-to-many or once fields_ is non-empty: it
 * decides whether destination keys are written, whether an RID field is supplied on reading and
 * whether a loaded schema is taken in. The field and index editors share fields_ and indexes_, and
 * field changes also leave names in changed_fields_ until clear_change_tracking_() runs. write_
 * and read_ walk one fixed element order, so an element added to one needs its counterpart at the
 * same place in the other.
 */
#include "geodatabase/schema/relationship_class_definition.h"

#include <algorithm>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/definition_rules.h"
#include "geodatabase/schema/definition_xml.h"
#include "geodatabase/schema/field_rules.h"
#include "geodatabase/schema/xml/xml_reader.h"
#include "geodatabase/schema/xml/xml_values.h"
#include "geodatabase/schema/xml/xml_writer.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// Single exit for the structural errors found here while reading, so they share one error code. As
// it does not return, callers can use it as the last statement of a failed check and carry on
// below as if the check had passed.
[[noreturn]] void relationship_class_definition_invalid_() { throw geodatabase_error(invalid_xml); }

// The object-id field of a relationship table.
const char relationship_oid_[] = "RID";

// Ties one enum value to its XML token and its catalog number. The catalog number is the enum
// value plus one (one_to_many is 1 in the enum and 2 in the catalog), so the two must not be
// interchanged.
struct Cardinality_entry {
  Relationship_class_definition::Cardinality value;
  const char* token;
  int catalog_code;
};
// Serves both directions: cardinality_entry_ searches it by value for writing and for the catalog,
// while read_ searches it by token. A new cardinality needs a row here to be storable.
const Cardinality_entry cardinalities_[] = {
    {Relationship_class_definition::Cardinality::one_to_one, "kaldoRelCardinalityOneToOne", 1},
    {Relationship_class_definition::Cardinality::one_to_many, "kaldoRelCardinalityOneToMany", 2},
    {Relationship_class_definition::Cardinality::many_to_many, "kaldoRelCardinalityManyToMany", 3},
};

// The pointer refers to the static table, so it stays valid and is not to be freed. A value
// without a row gives null, which callers must test before use.
const Cardinality_entry* cardinality_entry_(Relationship_class_definition::Cardinality value) {
  for (const auto& e : cardinalities_) {
    if (e.value == value) return &e;
  }
  return nullptr;
}

// Quotes are taken off the wanted name before comparing, so a quoted and a plain spelling find the
// same field. The result is end() when nothing matches, and any later insertion or erasure in the
// vector may invalidate it.
std::vector<Field_definition>::iterator find_field_(std::vector<Field_definition>& fields, const std::string& name) {
  return std::find_if(fields.begin(), fields.end(), name_equals(unquote_name(name)));
}

// The table name is stored with a path prefix: Parcels becomes \main.Parcels. read_class_names_
// passes the text through unqualify to get the bare name back.
void write_class_names_(Xml_writer& writer, const char* element, const std::string& table) {
  begin_typed_element(writer, element, Xml_types::NAMES);
  write_element(writer, "Name", "\\main." + quote_only_if_required(table));
  writer.add_end_element(element);
}

// The role text is what tells a primary key from a foreign one on reading; read_keys_ sorts keys
// by it and not by position. ClassKeyName is written empty because its place in the order must be
// filled.
void write_key_(Xml_writer& writer, const std::string& key, const char* role) {
  begin_typed_element(writer, "RelationshipClassKey", "typens:RelationshipClassKey");
  write_element(writer, "ObjectKeyName", key);
  write_empty_element(writer, "ClassKeyName");
  write_element(writer, "KeyRole", role);
  writer.add_end_element("RelationshipClassKey");
}

// For places where another element has to follow. Running out of siblings there means a truncated
// document, so it raises the error instead of leaving the reader on the old element.
void relationship_class_definition_move_on_(Xml_reader& reader) {
  if (!reader.move_next()) relationship_class_definition_invalid_();
}

}  // namespace

// A member added to the class must be added here, in the move constructor, in operator= and, if it
// counts for equality, in operator==. changed_fields_ is left out on purpose of the list, so a
// copy begins with no recorded field changes.
Relationship_class_definition::Relationship_class_definition(const Relationship_class_definition& other)
    : Item_definition(other),
      origin_table_(other.origin_table_),
      origin_primary_key_(other.origin_primary_key_),
      origin_foreign_key_(other.origin_foreign_key_),
      destination_table_(other.destination_table_),
      destination_primary_key_(other.destination_primary_key_),
      destination_foreign_key_(other.destination_foreign_key_),
      forward_path_label_(other.forward_path_label_),
      backward_path_label_(other.backward_path_label_),
      alias_name_(other.alias_name_),
      model_name_(other.model_name_),
      notification_(other.notification_),
      relationship_rules_(other.relationship_rules_),
      cardinality_(other.cardinality_),
      composite_(other.composite_),
      attachment_relationship_(other.attachment_relationship_),
      fields_(other.fields_),
      indexes_(other.indexes_),
      field_filtering_present_(other.field_filtering_present_),
      filtered_field_names_(other.filtered_field_names_) {}

// Moving the base first takes only the base part of other, so the members read from it afterwards
// still hold their values. The enum and flags are plainly copied, and changed_fields_ starts empty
// as in the copy constructor.
Relationship_class_definition::Relationship_class_definition(Relationship_class_definition&& other) noexcept
    : Item_definition(std::move(other)),
      origin_table_(std::move(other.origin_table_)),
      origin_primary_key_(std::move(other.origin_primary_key_)),
      origin_foreign_key_(std::move(other.origin_foreign_key_)),
      destination_table_(std::move(other.destination_table_)),
      destination_primary_key_(std::move(other.destination_primary_key_)),
      destination_foreign_key_(std::move(other.destination_foreign_key_)),
      forward_path_label_(std::move(other.forward_path_label_)),
      backward_path_label_(std::move(other.backward_path_label_)),
      alias_name_(std::move(other.alias_name_)),
      model_name_(std::move(other.model_name_)),
      notification_(std::move(other.notification_)),
      relationship_rules_(std::move(other.relationship_rules_)),
      cardinality_(other.cardinality_),
      composite_(other.composite_),
      attachment_relationship_(other.attachment_relationship_),
      fields_(std::move(other.fields_)),
      indexes_(std::move(other.indexes_)),
      field_filtering_present_(other.field_filtering_present_),
      filtered_field_names_(std::move(other.filtered_field_names_)) {}

Relationship_class_definition& Relationship_class_definition::operator=(const Relationship_class_definition& other) {
  // Self-assignment leaves at once, so set_name is not called with the object's own name.
  if (this == &other) return *this;
  // The base is updated through its setters and not by base assignment, which would also bring
  // over base state that the target has to keep, such as its change-tracked flag.
  set_name(other.get_name());
  set_dataset_id_(other.get_dataset_id());
  origin_table_ = other.origin_table_;
  origin_primary_key_ = other.origin_primary_key_;
  origin_foreign_key_ = other.origin_foreign_key_;
  destination_table_ = other.destination_table_;
  destination_primary_key_ = other.destination_primary_key_;
  destination_foreign_key_ = other.destination_foreign_key_;
  cardinality_ = other.cardinality_;
  composite_ = other.composite_;
  attachment_relationship_ = other.attachment_relationship_;
  fields_ = other.fields_;
  indexes_ = other.indexes_;
  notification_ = other.notification_;
  forward_path_label_ = other.forward_path_label_;
  backward_path_label_ = other.backward_path_label_;
  alias_name_ = other.alias_name_;
  model_name_ = other.model_name_;
  relationship_rules_ = other.relationship_rules_;
  field_filtering_present_ = other.field_filtering_present_;
  filtered_field_names_ = other.filtered_field_names_;
  return *this;
}

// An empty result doubles as the test for absence: add_field uses it to refuse a second object-id
// or global-id field, and write_ uses it to decide HasGlobalID.
std::string Relationship_class_definition::get_field_name(Value_type type) const {
  for (const auto& field : fields_) {
    if (field.get_type() == type) return field.get_name();
  }
  return std::string();
}

// Clears the tracking in the base and the list of field names kept here. Calling the base version
// alone would leave old names in get_changed_fields_().
void Relationship_class_definition::clear_change_tracking_() {
  Item_definition::clear_change_tracking_();
  changed_fields_.clear();
}

// Appends a field after settling a name collision and checking its type. Adding the first field to
// a one-to-one or one-to-many relationship makes requires_table_() true, which changes how the
// foreign key is treated and what write_ emits.
void Relationship_class_definition::add_field(Field_definition field, Create_option option) {
  const auto existing = find_field_(fields_, field.get_name());
  // add_goes_on settles the collision by the option, and a false result ends the call. The removal
  // it may run goes through delete_field, so a field that may not be deleted cannot be replaced
  // either. That removal invalidates existing, which is why it is not used below this test.
  if (existing != fields_.end() &&
      !add_goes_on(option, *existing, field, field_already_exists, [&] { delete_field(field.get_name()); })) {
    return;
  }
  const Value_type type = field.get_type();
  if (type == Value_type::geometry || type == Value_type::raster) throw geodatabase_error(attributed_relationship_geometry);
  // A table has at most one object id and one global id. With RID already present, adding a second
  // object-id field under another name, say OID2, fails with duplicate_special_field.
  if ((type == Value_type::object_id || type == Value_type::global_id) && !get_field_name(type).empty()) {
    throw geodatabase_error(duplicate_special_field);
  }
  // The name has to be recorded before the move on the next step, since a moved-from field no
  // longer has a dependable name.
  changed_fields_.push_back(field.get_name());
  fields_.push_back(std::move(field));
}

// Removes a field together with the indexes that list it and records the name as changed. All
// checks come before the first erasure, so a refused call leaves fields_, indexes_ and
// changed_fields_ as they were.
void Relationship_class_definition::delete_field(const std::string& name) {
  const auto found = find_field_(fields_, name);
  if (found == fields_.end()) throw geodatabase_error(field_not_found);
  const Value_type type = found->get_type();
  // Row identity and geometry fields are protected by type, whatever their deletable flag says;
  // for other types the flag decides.
  if (type == Value_type::object_id || type == Value_type::global_id || type == Value_type::geometry ||
      !found->get_deletable()) {
    throw geodatabase_error(cannot_delete_field);
  }
  fields_.erase(found);
  // An index that lists the name goes as a whole, even if it covers other fields too: deleting B
  // removes an index on A and B, not just its second column.
  indexes_.erase(std::remove_if(indexes_.begin(), indexes_.end(),
                                [&](const Index_definition& index) {
                                  const auto names = index.get_fields();
                                  return std::find(names.begin(), names.end(), name) != names.end();
                                }),
                 indexes_.end());
  changed_fields_.push_back(name);
}

// Replaces a field's definition, finding the held one by the name it had before the change. The
// new definition must therefore still carry its original name, as one obtained from get_fields()
// and then edited would.
void Relationship_class_definition::alter_field(const Field_definition& field) {
  const auto existing = find_field_(fields_, field.get_original_name_());
  // Tested before the missing-field check, so a rename to a taken name reports
  // field_already_exists even when the original is missing too.
  if (field.is_renamed_() && find_field_(fields_, field.get_name()) != fields_.end()) {
    throw geodatabase_error(field_already_exists, field.get_name());
  }
  if (existing == fields_.end()) throw geodatabase_error(field_not_found);
  // Must run while the old definition is still held, since it compares old and new. If it throws,
  // nothing has been changed yet.
  validate_field_update(*existing, field);
  *existing = field;
  // Changes other than a rename end here and leave no entry in changed_fields_.
  if (!field.is_renamed_()) return;
  // Indexes refer to fields by name, so each one is told of the rename; otherwise it would go on
  // naming a column that no longer exists.
  for (auto& index : indexes_) index.field_renamed_(field);
  // The old name is recorded, not the new one: renaming A to B adds A to the list.
  changed_fields_.push_back(field.get_original_name_());
}

// Indexes come after fields: one that names a field not yet in fields_ is refused. As in
// add_field, the option settles a collision, and colliding is not used once the removal may have
// run.
void Relationship_class_definition::add_index(const Index_definition& index, Create_option option) {
  const auto colliding = find_colliding_index(indexes_, index);
  if (colliding != indexes_.end() &&
      !add_goes_on(option, *colliding, index, index_exists, [&] { delete_index(index.get_name()); })) {
    return;
  }
  // Each listed field is looked up before the index is appended, so an index with one unknown
  // field out of three is not added in part.
  for (const auto& name : index.get_fields()) {
    if (find_field_(fields_, name) == fields_.end()) throw geodatabase_error(field_not_found);
  }
  indexes_.push_back(index);
}

void Relationship_class_definition::delete_index(const std::string& name) {
  const name_equals matches(unquote_name(name));
  indexes_.erase(std::remove_if(indexes_.begin(), indexes_.end(),
                                [&](const Index_definition& index) { return matches(index.get_name()); }),
                 indexes_.end());
}

// Takes in the schema of the relationship's own table, merging it with the definitions already
// held. Both arguments are ignored when requires_table_() is false, for instance for a one-to-many
// relationship without fields.
void Relationship_class_definition::set_fields_and_indexes_(std::vector<Field_definition>&& fields,
                                                            std::vector<Index_definition>&& indexes) {
  if (!requires_table_()) return;
  // The held fields are set aside first because fields_ becomes the incoming list, which fixes
  // which fields exist and in what order.
  std::vector<Field_definition> previous = std::move(fields_);
  fields_ = std::move(fields);
  // For a name on both sides the held definition wins. With A and B held and B and C incoming, the
  // result is the held B followed by the incoming C, and A is dropped.
  for (const auto& held : previous) {
    const auto found = find_field_(fields_, held.get_name());
    if (found != fields_.end()) *found = held;
  }
  std::string oid;
  std::string global_id;
  for (const auto& field : fields_) {
    if (field.get_type() == Value_type::object_id) oid = field.get_name();
    if (field.get_type() == Value_type::global_id) global_id = field.get_name();
  }
  indexes_ = std::move(indexes);
  // Drops indexes whose sole column is the object id or global id. With object id RID, an index on
  // RID goes, but one on RID and another column stays. The tests for empty names skip a kind of id
  // field the table lacks.
  indexes_.erase(std::remove_if(indexes_.begin(), indexes_.end(),
                                [&](const Index_definition& index) {
                                  const auto names = index.get_fields();
                                  return names.size() == 1 && ((!oid.empty() && iequals(names[0], oid)) ||
                                                               (!global_id.empty() && iequals(names[0], global_id)));
                                }),
                 indexes_.end());
}

void Relationship_class_definition::item_renamed_(Item_type type, const std::string& old_name,
                                                  const std::string& new_name) {
  // Names are compared for tables alone, so renaming another kind of item that shares a table's
  // name leaves both ends untouched.
  if (type != Item_type::table) return;
  if (iequals(origin_table_, old_name)) {
    origin_table_ = new_name;
  } else if (iequals(destination_table_, old_name)) {
    destination_table_ = new_name;
  }
}

// Repoints a key after a column rename and reports whether the definition changed. A false result
// means this relationship did not use that column as a key here.
bool Relationship_class_definition::field_renamed_(const std::string& table, const std::string& old_name,
                                                   const std::string& new_name) {
  if (iequals(table, origin_table_)) {
    if (!iequals(old_name, origin_primary_key_)) return false;
    origin_primary_key_ = new_name;
    return true;
  }
  if (!iequals(table, destination_table_)) return false;
  if (iequals(old_name, destination_primary_key_)) {
    destination_primary_key_ = new_name;
    return true;
  }
  // Without a table of its own, the relationship keeps its origin foreign key as a column of the
  // destination table, so it follows renames there. With its own table that key is a column of the
  // relationship table, and a rename in the destination must not touch it.
  if (!requires_table_() && iequals(old_name, origin_foreign_key_)) {
    origin_foreign_key_ = new_name;
    return true;
  }
  return false;
}

// When the relationship has its own table, just the two primary keys block a drop, each tested
// together with its table, so a column of the same name in an unrelated table can go.
bool Relationship_class_definition::field_dropped_(const std::string& table, const std::string& field) const {
  const bool keys = (iequals(table, origin_table_) && iequals(field, origin_primary_key_)) ||
                    (iequals(table, destination_table_) && iequals(field, destination_primary_key_)) ||
                    (!requires_table_() && iequals(field, origin_foreign_key_));
  if (keys) throw geodatabase_error(cannot_delete_relationship_key, table + "." + field);
  return false;
}

void Relationship_class_definition::get_catalog_dataset_fields_(std::string& path, int& subtype1, int& subtype2,
                                                                std::string& info1, std::string& info2,
                                                                std::string& text6, std::string& text7,
                                                                int& properties) const {
  path = "\\" + get_name();
  // A cardinality without a table row leaves the caller's subtype1 unchanged, unlike the other
  // outputs, which are set in every case.
  if (const Cardinality_entry* entry = cardinality_entry_(cardinality_)) subtype1 = entry->catalog_code;
  // Looks at the fields alone, not at requires_table_(). A many-to-many relationship with an empty
  // field list therefore gives subtype1 3 and subtype2 0.
  subtype2 = fields_.empty() ? 0 : 1;
  info1.clear();
  info2.clear();
  text6.clear();
  text7.clear();
  properties = 1;
}

// Compares the stored definition and leaves out changed_fields_ and the change-tracked flag.
// Names, labels and keys ignore case, while notification and rules must match exactly. Fields and
// indexes are compared in order, so the same fields in another order count as different.
bool Relationship_class_definition::operator==(const Relationship_class_definition& other) const {
  return iequals(get_name(), other.get_name()) &&
         (get_dataset_id() == other.get_dataset_id() || get_dataset_id() == -1 || other.get_dataset_id() == -1) &&
         iequals(origin_table_, other.origin_table_) && iequals(origin_primary_key_, other.origin_primary_key_) &&
         iequals(origin_foreign_key_, other.origin_foreign_key_) &&
         iequals(destination_table_, other.destination_table_) &&
         iequals(destination_primary_key_, other.destination_primary_key_) &&
         iequals(destination_foreign_key_, other.destination_foreign_key_) && cardinality_ == other.cardinality_ &&
         composite_ == other.composite_ && attachment_relationship_ == other.attachment_relationship_ &&
         fields_ == other.fields_ && indexes_ == other.indexes_ && notification_ == other.notification_ &&
         iequals(forward_path_label_, other.forward_path_label_) &&
         iequals(backward_path_label_, other.backward_path_label_) && iequals(alias_name_, other.alias_name_) &&
         iequals(model_name_, other.model_name_) && relationship_rules_ == other.relationship_rules_ &&
         field_filtering_present_ == other.field_filtering_present_ &&
         iequals(filtered_field_names_, other.filtered_field_names_);
}

// Emits the elements in the order read_ demands. The name is checked before the first output, so a
// nameless definition throws without leaving a half-written element in the writer.
void Relationship_class_definition::write_(Xml_writer& writer, bool add_namespaces_flag) const {
  if (get_name().empty()) throw geodatabase_error(null_row_value);
  writer.begin_start_element(Xml_types::RELATIONSHIP_CLASS);
  writer.add_attribute(Xml_types::XSITYPE, Xml_types::RELATIONSHIP_CLASS_FULLNAME);
  if (add_namespaces_flag) add_namespaces(writer);
  writer.end_start_element();
  // Quoted once, then used in both forms: Parcels gives the path \main.Parcels and the name
  // main.Parcels.
  const std::string name = quote_only_if_required(get_name());
  write_element(writer, "CatalogPath", "\\main." + name);
  write_element(writer, "Name", "main." + name);
  write_element(writer, "ChildrenExpanded", false);
  write_element(writer, "DatasetType", "kaldoDTRelationshipClass");
  write_element(writer, "DSID", static_cast<std::int64_t>(get_dataset_id()));
  write_element(writer, "Versioned", false);
  write_element(writer, "CanVersion", false);
  write_empty_element(writer, "ConfigurationKeyword");
  write_element(writer, "RequiredGeodatabaseClientVersion", "10.0");
  write_element(writer, "HasOID", false);
  write_empty_element(writer, "OIDFieldName");
  begin_typed_element(writer, "GPFieldInfoExs", "typens:ArrayOfGPFieldInfoEx");
  for (const auto& field : fields_) field.write_(writer, false);
  writer.add_end_element("GPFieldInfoExs");
  write_empty_element(writer, "CLSID");
  write_empty_element(writer, "EXTCLSID");
  begin_typed_element(writer, "RelationshipClassNames", Xml_types::NAMES);
  writer.add_end_element("RelationshipClassNames");
  write_element(writer, "AliasName", alias_name_);
  write_element(writer, "ModelName", model_name_);
  // Flag and name come from one lookup, so they agree: without a global-id field the flag is false
  // and the name is empty, and read_ then skips the name.
  const std::string global_id = get_field_name(Value_type::global_id);
  write_element(writer, "HasGlobalID", !global_id.empty());
  write_element(writer, "GlobalIDFieldName", global_id);
  write_empty_element(writer, "RasterFieldName");
  begin_typed_element(writer, "ExtensionProperties", "typens:PropertySet");
  begin_typed_element(writer, "PropertyArray", "typens:ArrayOfPropertySetProperty");
  writer.add_end_element("PropertyArray");
  writer.add_end_element("ExtensionProperties");
  begin_typed_element(writer, "ControllerMemberships", "typens:ArrayOfControllerMembership");
  writer.add_end_element("ControllerMemberships");
  write_element(writer, "EditorTrackingEnabled", false);
  write_empty_element(writer, "CreatorFieldName");
  write_empty_element(writer, "CreatedAtFieldName");
  write_empty_element(writer, "EditorFieldName");
  write_empty_element(writer, "EditedAtFieldName");
  write_element(writer, "IsTimeInUTC", true);
  const Cardinality_entry* cardinality = cardinality_entry_(cardinality_);
  write_element(writer, "Cardinality", cardinality != nullptr ? cardinality->token : "");
  write_element(writer, "Notification", notification_);
  // Follows the fields alone, so a many-to-many relationship with no fields is written as not
  // attributed even though it has a table. read_ skips this element and relies on the field list.
  write_element(writer, "IsAttributed", !fields_.empty());
  write_element(writer, "IsComposite", composite_);
  write_class_names_(writer, "OriginClassNames", origin_table_);
  write_class_names_(writer, "DestinationClassNames", destination_table_);
  write_element(writer, "KeyType", "kaldoRelKeyTypeSingle");
  write_element(writer, "ClassKey", "kaldoRelClassKeyUndefined");
  write_element(writer, "ForwardPathLabel", forward_path_label_);
  write_element(writer, "BackwardPathLabel", backward_path_label_);
  write_element(writer, "IsReflexive", false);
  begin_typed_element(writer, "OriginClassKeys", "typens:ArrayOfRelationshipClassKey");
  write_key_(writer, origin_primary_key_, "kaldoRelKeyRoleOriginPrimary");
  write_key_(writer, origin_foreign_key_, "kaldoRelKeyRoleOriginForeign");
  writer.add_end_element("OriginClassKeys");
  // Destination keys have a meaning just where a separate table links both sides. read_ accepts
  // their absence, so leaving them out keeps the document readable.
  if (requires_table_()) {
    begin_typed_element(writer, "DestinationClassKeys", "typens:ArrayOfRelationshipClassKey");
    write_key_(writer, destination_primary_key_, "kaldoRelKeyRoleDestinationPrimary");
    write_key_(writer, destination_foreign_key_, "kaldoRelKeyRoleDestinationForeign");
    writer.add_end_element("DestinationClassKeys");
  }
  begin_typed_element(writer, "RelationshipRules", "typens:ArrayOfRelationshipRule");
  writer.add_content(relationship_rules_);
  writer.add_end_element("RelationshipRules");
  write_element(writer, "IsAttachmentRelationship", attachment_relationship_);
  write_element(writer, "ChangeTracked", get_change_tracked());
  // Filtering goes at the end of the document. read_ also accepts it just before Cardinality, but
  // this is the place where it is written.
  if (field_filtering_present_) write_field_filtering(writer, filtered_field_names_);
  writer.add_end_element(Xml_types::RELATIONSHIP_CLASS);
}

// Walks the document strictly in order, moving the reader past each element as it goes. Fields are
// appended and absent optional parts leave members alone, so the target must be freshly built:
// reading twice into one object would pile up fields.
void Relationship_class_definition::read_(Xml_reader& reader) {
  if (!reader.is_element_name_equals(Xml_types::RELATIONSHIP_CLASS) &&
      !reader.is_element_name_equals(Xml_types::RELATIONSHIP_CLASS_FULLNAME)) {
    relationship_class_definition_invalid_();
  }
  if (!reader.move_to_inner()) relationship_class_definition_invalid_();
  // The value is dropped; the call serves to move the reader past the element. The name itself
  // comes from the next one.
  reader.read_string("CatalogPath", true);
  set_name(unqualify(reader.read_string("Name", true)));
  reader.skip_element("ChildrenExpanded", true);
  reader.skip_element("DatasetType", true);
  set_dataset_id_(reader.read_int64("DSID", true));
  for (const char* skipped : {"Versioned", "CanVersion", "ConfigurationKeyword", "RequiredGeodatabaseClientVersion",
                              "HasOID", "OIDFieldName"}) {
    reader.skip_element(skipped, true);
  }
  if (!reader.is_element_name_equals("GPFieldInfoExs")) relationship_class_definition_invalid_();
  // An empty list has no inner level to enter, so the matching step out sits inside this branch.
  // Stepping out without having gone in would leave the enclosing element instead.
  if (reader.move_to_inner()) {
    while (reader.is_element_name_equals(Xml_types::FIELDINFO)) {
      Field_definition field;
      field.read_(reader);
      fields_.push_back(std::move(field));
      // When no sibling follows, the reader stays where it is, so without this break the loop
      // would read the last field again.
      if (!reader.move_next()) break;
    }
    reader.move_out_of_inner();
  }
  relationship_class_definition_move_on_(reader);
  for (const char* skipped : {"CLSID", "EXTCLSID", "RelationshipClassNames"}) reader.skip_element(skipped, true);
  alias_name_ = reader.read_string("AliasName", true);
  model_name_ = reader.read_string("ModelName", true);
  if (reader.read_bool("HasGlobalID", true)) {
    const std::string global_id = reader.read_string("GlobalIDFieldName", true);
    // The document can name a global-id field without listing it among the fields. It is added
    // here so that get_field_name finds it, and not added twice if it was listed. This also makes
    // fields_ non-empty, which the RID step below depends on.
    if (find_field_(fields_, global_id) == fields_.end()) {
      fields_.emplace_back(global_id, Value_type::global_id, 0);
    }
  } else {
    reader.skip_element("GlobalIDFieldName", true);
  }
  for (const char* skipped : {"RasterFieldName", "ExtensionProperties", "ControllerMemberships",
                              "EditorTrackingEnabled", "CreatorFieldName", "CreatedAtFieldName", "EditorFieldName",
                              "EditedAtFieldName", "IsTimeInUTC"}) {
    reader.skip_element(skipped, true);
  }
  // First of two places where filtering may stand. More elements follow here, hence false for
  // last.
  read_field_filtering_(reader, false);
  const std::string cardinality = reader.read_string("Cardinality", true);
  for (const auto& entry : cardinalities_) {
    if (cardinality == entry.token) cardinality_ = entry.value;
  }
  // Needs both the fields and the cardinality, so it cannot move further up. Many-to-many with an
  // empty list gains RID, as does one-to-many with a global id, while one-to-many without fields
  // gains nothing.
  if (requires_table_() && find_field_(fields_, relationship_oid_) == fields_.end()) {
    fields_.emplace_back(relationship_oid_, Value_type::object_id, 0);
  }
  notification_ = reader.read_string("Notification", true);
  reader.skip_element("IsAttributed", true);
  composite_ = reader.read_bool("IsComposite", true);
  read_class_names_(reader, "OriginClassNames", origin_table_);
  read_class_names_(reader, "DestinationClassNames", destination_table_);
  reader.read_string("KeyType", true);
  reader.read_string("ClassKey", true);
  forward_path_label_ = reader.read_string("ForwardPathLabel", true);
  backward_path_label_ = reader.read_string("BackwardPathLabel", true);
  reader.skip_element("IsReflexive", true);
  read_keys_(reader, "OriginClassKeys", "kaldoRelKeyRoleOriginPrimary", origin_primary_key_,
             "kaldoRelKeyRoleOriginForeign", origin_foreign_key_);
  // Optional, matching write_, which leaves it out when the relationship has no table of its own.
  if (reader.is_element_name_equals("DestinationClassKeys")) {
    read_keys_(reader, "DestinationClassKeys", "kaldoRelKeyRoleDestinationPrimary", destination_primary_key_,
               "kaldoRelKeyRoleDestinationForeign", destination_foreign_key_);
  }
  relationship_rules_ = reader.read_string("RelationshipRules", true);
  attachment_relationship_ = reader.read_bool("IsAttachmentRelationship", true);
  // Optional, and it can switch tracking on but not off. Content is checked before it is
  // converted, and the result of moving on is ignored because this may be the last element.
  if (reader.is_element_name_equals("ChangeTracked")) {
    if (reader.has_content() && reader.get_content_as_bool()) set_change_tracked(true);
    reader.move_next();
  }
  // The test out here matters: read_field_filtering_ starts by setting the presence flag, so
  // calling it without the element would wipe what the earlier place had found.
  if (reader.is_element_name_equals("FieldFilteringEnabled")) read_field_filtering_(reader, true);
  reader.move_out_of_inner();
}

// Sets the flag from the presence of the element and then skips its content. The names are
// optional even when the flag is set.
void Relationship_class_definition::read_field_filtering_(Xml_reader& reader, bool last) {
  field_filtering_present_ = reader.is_element_name_equals("FieldFilteringEnabled");
  if (!field_filtering_present_) return;
  reader.skip_element("FieldFilteringEnabled", true);
  // At the end of the document nothing need follow the names.
  if (reader.is_element_name_equals("FilteredFieldNames")) {
    filtered_field_names_ = reader.read_string("FilteredFieldNames", !last);
  }
}

// Stores the bare table name in the given member. If several Name elements are present the last
// one wins, and with none the member keeps its value. Another element has to follow the list, or
// the read fails.
void Relationship_class_definition::read_class_names_(Xml_reader& reader, const char* element, std::string& table) {
  reader.move_to_nonempty_inner(element);
  while (reader.is_element_name_equals("Name")) {
    table = unqualify(reader.get_content_as_string());
    if (!reader.move_next()) break;
  }
  reader.move_out_of_inner();
  relationship_class_definition_move_on_(reader);
}

// Fills a primary and a foreign key from a list that may hold them in either order. A role that
// does not appear leaves its string unchanged; a role matching neither expected text is an error.
void Relationship_class_definition::read_keys_(Xml_reader& reader, const char* element, const char* primary_role,
                                               std::string& primary, const char* foreign_role,
                                               std::string& foreign) {
  reader.move_to_nonempty_inner(element);
  while (reader.is_element_name_equals("RelationshipClassKey")) {
    reader.move_to_nonempty_inner("RelationshipClassKey");
    // Held in a local because the role, which decides where the key belongs, comes later in the
    // element.
    std::string key = reader.read_string("ObjectKeyName", true);
    reader.skip_element("ClassKeyName", true);
    const std::string role = reader.read_string("KeyRole", false);
    if (role == primary_role) {
      primary = std::move(key);
    } else if (role == foreign_role) {
      foreign = std::move(key);
    } else {
      relationship_class_definition_invalid_();
    }
    // Leaves the single key first, then looks for its next sibling. Moving on before stepping out
    // would search inside the key just read.
    reader.move_out_of_inner();
    if (!reader.move_next()) break;
  }
  reader.move_out_of_inner();
  relationship_class_definition_move_on_(reader);
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
