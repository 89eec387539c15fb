// The catalog document of a table or feature class: Table_definition's
// write_ and read_, in the element order the stored documents keep.
#include <boost/uuid/uuid.hpp>
#include <cstring>

#include "common/date_time.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/row_value.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/definition_xml.h"
#include "geodatabase/schema/spatial_ref.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/schema/xml/xml_reader.h"
#include "geodatabase/schema/xml/xml_values.h"
#include "geodatabase/schema/xml/xml_writer.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// Common exit for a document that does not fit: it throws invalid_xml (28). Being noreturn, it
// lets callers use an iterator or position straight after the check that guards it.
[[noreturn]] void table_definition_xml_invalid_() { throw geodatabase_error(invalid_xml); }

// Written as CLSID according to whether the table has a geometry field. read_ steps over that
// element without comparing it, so the choice between table and feature class rests on the root
// element's name.
const char feature_class_clsid_[] = "52353152-891A-11D0-BEC6-00805F7C4268";
const char table_clsid_[] = "7A566981-C114-11D2-8A28-006097AFF44E";
// Carries its own start and end tags, which is why write_ emits it as raw content and does not
// wrap it in begin_typed_element as it does for stored properties.
const char empty_extension_properties_[] =
    "<ExtensionProperties xsi:type=\"typens:PropertySet\"><PropertyArray "
    "xsi:type=\"typens:ArrayOfPropertySetProperty\"/></ExtensionProperties>";
// The one feature type written. read_feature_class_ still reads a document with another type but
// marks the definition as not editable.
const char simple_feature_type_[] = "kaldoFTSimple";

// Pairs the integer value of a Geometry_type with its document text. Both directions cast between
// the enum and this integer, so a code here must equal the enum's value.
struct Shape_token {
  int type;
  const char* token;
};
// Written and read alike.
const Shape_token shape_tokens_[] = {
    {0x201, "kaldoGeometryPoint"},     {0x2206, "kaldoGeometryMultipoint"}, {0x1402, "kaldoGeometryLine"},
    {0x6407, "kaldoGeometryPolyline"}, {0x6C08, "kaldoGeometryPolygon"},    {0xC05, "kaldoGeometryEnvelope"},
};
// Read as "no type"; of these only "kaldoGeometryNull" and the Bezier token are
// ever written.
const char* const null_shape_tokens_[] = {
    "kaldoGeometryNull",   "kaldoGeometryCircularArc",   "kaldoGeometryBezier3Curve", "kaldoGeometryPath",
    "kaldoGeometryRing",   "kaldoGeometryAny",           "kaldoGeometryBag",          "kaldoGeometryMultiPatch",
    "kaldoGeometryTriangleStrip", "kaldoGeometryTriangleFan", "kaldoGeometryRay",     "kaldoGeometrySphere",
    "kaldoGeometryTriangles",
};

// Gives the text for a shape code, with "kaldoGeometryNull" for a code it does not know. The two
// curve codes tested after the table do not come back as themselves: the Bezier token reads as 0,
// and the elliptic arc token is in neither table, so it reads as -1.
const char* shape_token_(int type) {
  for (const auto& t : shape_tokens_) {
    if (t.type == type) return t.token;
  }
  if (type == 0x1403) return "kaldoGeometryBezier3Curve";
  if (type == 0x1404) return "kaldoGeometryEllipticArc";
  return "kaldoGeometryNull";
}

// The type a read token sets: its code, 0 for the "no type" tokens, -1 to
// keep the field's own.
int shape_type_of_token_(const std::string& token) {
  for (const auto& t : shape_tokens_) {
    if (token == t.token) return t.type;
  }
  for (const char* t : null_shape_tokens_) {
    if (token == t) return 0;
  }
  // An unlisted token is not an error. The caller leaves the geometry field with the shape type
  // that its own field record gave it.
  return -1;
}

// The next sibling, which must exist.
void table_definition_xml_move_on_(Xml_reader& reader) {
  // For places where the fixed order demands a further element. Where the current element may be
  // the last one, the readers call move_next directly and accept false.
  if (!reader.move_next()) table_definition_xml_invalid_();
}

// Checks the name without moving, so the caller can still take the element's content or attributes
// afterwards.
void must_be_(Xml_reader& reader, const char* name) {
  if (!reader.is_element_name_equals(name)) table_definition_xml_invalid_();
}

// Returns the last match, or null when there is none. With geometry fields at positions 1 and 4 it
// gives the one at 4, the same choice read_ makes. The pointer refers into the vector and lasts
// only while the vector is not changed.
const Field_definition* last_of_type_(const std::vector<Field_definition>& fields, Value_type type) {
  const Field_definition* found = nullptr;
  for (const auto& field : fields) {
    if (field.get_type() == type) found = &field;
  }
  return found;
}

}  // namespace

// Both checks come before the first output, so a refused definition leaves the writer untouched.
// The element order is a contract: read_ passes over several elements by counting moves, not by
// name, so adding, dropping or swapping one here needs the matching change there.
void Table_definition::write_(Xml_writer& writer, bool add_namespaces_flag) const {
  if_not_editable_throw(*this);
  if (get_name().empty()) throw geodatabase_error(null_row_value);
  const Field_definition* geometry = last_of_type_(fields_, Value_type::geometry);
  const Field_definition* global_id = last_of_type_(fields_, Value_type::global_id);
  const Field_definition* object_id = last_of_type_(fields_, Value_type::object_id);
  const Field_definition* raster = last_of_type_(fields_, Value_type::raster);
  const bool feature_class = geometry != nullptr;
  // Kept in a variable because the same name must close the document at the end.
  const char* root = feature_class ? Xml_types::FEATURE_CLASS : Xml_types::TABLE;

  writer.begin_start_element(root);
  writer.add_attribute(Xml_types::XSITYPE, feature_class ? Xml_types::FEATURE_CLASS_FULLNAME : Xml_types::TABLE_FULLNAME);
  // Namespace declarations belong to the root's start tag, so they have to be added before
  // end_start_element.
  if (add_namespaces_flag) add_namespaces(writer);
  writer.end_start_element();
  // Quoted before the "main." prefix is added, so that quotes enclose the table name alone. A
  // table roads gives CatalogPath "\main.roads" and Name "main.roads"; read_ removes the qualifier
  // again with unqualify.
  const std::string name = quote_only_if_required(get_name());
  write_element(writer, "CatalogPath", "\\main." + name);
  write_element(writer, "Name", "main." + name);
  write_element(writer, "ChildrenExpanded", false);
  write_element(writer, "DatasetType", feature_class ? "kaldoDTFeatureClass" : "kaldoDTTable");
  write_element(writer, "DSID", static_cast<std::int64_t>(get_dataset_id()));
  write_element(writer, "Versioned", false);
  write_element(writer, "CanVersion", false);
  write_empty_element(writer, "ConfigurationKeyword");
  write_element(writer, "RequiredGeodatabaseClientVersion", "10.0");
  // This flag and the name after it are derived from the field list, like the global id, raster
  // and spatial index entries below. read_ skips them, since the fields already hold the facts.
  write_element(writer, "HasOID", object_id != nullptr);
  write_element(writer, "OIDFieldName", object_id != nullptr ? object_id->get_name() : std::string());
  begin_typed_element(writer, "GPFieldInfoExs", "typens:ArrayOfGPFieldInfoEx");
  // Written in vector order, and read_ appends in document order, so column order survives a round
  // trip.
  for (const auto& field : fields_) field.write_(writer, false);
  writer.add_end_element("GPFieldInfoExs");
  write_element(writer, "CLSID", from_string(feature_class ? feature_class_clsid_ : table_clsid_));
  write_empty_element(writer, "EXTCLSID");
  begin_typed_element(writer, "RelationshipClassNames", Xml_types::NAMES);
  writer.add_end_element("RelationshipClassNames");
  write_element(writer, "AliasName", alias_name_);
  write_element(writer, "ModelName", model_name_);
  write_element(writer, "HasGlobalID", global_id != nullptr);
  write_element(writer, "GlobalIDFieldName", global_id != nullptr ? global_id->get_name() : std::string());
  write_element(writer, "RasterFieldName", raster != nullptr ? raster->get_name() : std::string());
  if (extension_properties_.empty()) {
    writer.add_raw_content(empty_extension_properties_);
  } else {
    begin_typed_element(writer, "ExtensionProperties", "typens:PropertySet");
    writer.add_content(extension_properties_);
    writer.add_end_element("ExtensionProperties");
  }
  // The three subtype elements appear together or not at all. read_ decides by the presence of
  // SubtypeFieldName whether to expect the other two.
  if (!subtypes_.empty()) {
    write_element(writer, "SubtypeFieldName", subtype_field_);
    write_element(writer, "DefaultSubtypeCode", static_cast<std::int32_t>(default_subtype_));
    write_subtypes_(writer);
  }
  begin_typed_element(writer, "ControllerMemberships", "typens:ArrayOfControllerMembership");
  for (const auto& membership : controller_memberships_) {
    begin_typed_element(writer, "ControllerMembership", membership.first.c_str());
    writer.add_content(membership.second);
    writer.add_end_element("ControllerMembership");
  }
  writer.add_end_element("ControllerMemberships");
  write_element(writer, "EditorTrackingEnabled", get_editor_tracking_enabled());
  write_element(writer, "CreatorFieldName", creator_field_);
  write_element(writer, "CreatedAtFieldName", creation_time_field_);
  write_element(writer, "EditorFieldName", editor_field_);
  write_element(writer, "EditedAtFieldName", edit_time_field_);
  write_element(writer, "IsTimeInUTC", time_in_utc_);
  // The shape block describes the geometry field chosen above, and read_feature_class_ puts its
  // shape type and M and Z flags back on that field.
  if (feature_class) {
    write_element(writer, "FeatureType", simple_feature_type_);
    write_element(writer, "ShapeType", shape_token_(static_cast<int>(geometry->get_shape_type())));
    write_element(writer, "ShapeFieldName", geometry->get_name());
    write_element(writer, "HasM", geometry->get_has_m());
    write_element(writer, "HasZ", geometry->get_has_z());
    write_element(writer, "HasSpatialIndex", !get_spatial_index_name().empty());
    write_empty_element(writer, "AreaFieldName");
    write_empty_element(writer, "LengthFieldName");
    if (geometry->get_spatial_ref()) geometry->get_spatial_ref()->write(writer);
  }
  write_element(writer, "ChangeTracked", get_change_tracked());
  // Written last, after ChangeTracked; read_ accepts the filtering elements here and also directly
  // after IsTimeInUTC.
  if (field_filtering_present_) write_field_filtering(writer, filtered_field_names_);
  writer.add_end_element(root);
}

// Subtypes come out in ascending code order because the map is sorted by code. Domains and
// defaults are stored on the fields, so for each subtype the whole field list is searched for
// them.
void Table_definition::write_subtypes_(Xml_writer& writer) const {
  begin_typed_element(writer, "Subtypes", "typens:ArrayOfSubtype");
  for (const auto& subtype : subtypes_) {
    begin_typed_element(writer, "Subtype", "typens:Subtype");
    write_element(writer, "SubtypeName", subtype.second);
    write_element(writer, "SubtypeCode", static_cast<std::int32_t>(subtype.first));
    begin_typed_element(writer, "FieldInfos", "typens:ArrayOfSubtypeFieldInfo");
    for (const auto& field : fields_) {
      const std::string domain = field.get_domain_for_subtype(subtype.first);
      const Row_value default_value = field.get_default_value_for_subtype(subtype.first);
      // Keeps the list sparse: a field with neither a domain nor a default for this subtype gets
      // no entry, and on reading it simply has nothing set.
      if (domain.empty() && default_value.is_null()) continue;
      begin_typed_element(writer, "SubtypeFieldInfo", "typens:SubtypeFieldInfo");
      write_element(writer, "FieldName", field.get_name());
      // An empty DomainName is still written. The reader makes one move after the domain to reach
      // DefaultValue, so leaving the element out would carry it past the default.
      if (domain.empty()) {
        writer.begin_start_element("DomainName");
        writer.end_empty_element();
      } else {
        write_element(writer, "DomainName", domain);
      }
      if (!default_value.is_null()) {
        // Dates travel as OLE automation dates.
        write_value_with_type(writer, "DefaultValue",
                              default_value.get_type() == Value_type::date
                                  ? Row_value(static_cast<Common::Date_time>(default_value).to_ole())
                                  : default_value);
      }
      writer.add_end_element("SubtypeFieldInfo");
    }
    writer.add_end_element("FieldInfos");
    writer.add_end_element("Subtype");
  }
  writer.add_end_element("Subtypes");
}

// Walks the document in the order write_ produces, with the reader standing on the next sibling
// after each step. Fields, memberships and subtypes are added to what is already held and nothing
// is cleared first, hence the need for a fresh definition.
void Table_definition::read_(Xml_reader& reader) {
  const bool feature_class =
      reader.is_element_name_equals(Xml_types::FEATURE_CLASS) || reader.is_element_name_equals(Xml_types::FEATURE_CLASS_FULLNAME);
  if (!feature_class && !reader.is_element_name_equals(Xml_types::TABLE) &&
      !reader.is_element_name_equals(Xml_types::TABLE_FULLNAME)) {
    table_definition_xml_invalid_();
  }
  if (!reader.move_to_inner()) table_definition_xml_invalid_();
  reader.read_string("CatalogPath", true);
  set_name(unqualify(reader.read_string("Name", true)));
  reader.skip_element("ChildrenExpanded", true);
  table_definition_xml_move_on_(reader);  // DatasetType
  set_dataset_id_(reader.read_int64("DSID", true));
  // Six moves lead from Versioned over CanVersion, ConfigurationKeyword,
  // RequiredGeodatabaseClientVersion, HasOID and OIDFieldName to the field list. The name check
  // that follows catches a document with a different number of elements.
  for (int i = 0; i < 6; ++i) table_definition_xml_move_on_(reader);  // Versioned … OIDFieldName

  must_be_(reader, "GPFieldInfoExs");
  std::size_t geometry_index = fields_.size();
  if (reader.has_content()) {
    if (!reader.move_to_inner()) table_definition_xml_invalid_();
    while (reader.is_element_name_equals(Xml_types::FIELDINFO)) {
      Field_definition field;
      field.read_(reader);
      // Taken before push_back, so the size is the slot this field is about to fill. An index is
      // kept instead of a pointer because later push_backs may move the vector's storage. A later
      // geometry field replaces an earlier one.
      if (field.get_type() == Value_type::geometry) geometry_index = fields_.size();
      fields_.push_back(std::move(field));
      if (!reader.move_next()) break;
    }
    reader.move_out_of_inner();
  }
  for (int i = 0; i < 3; ++i) table_definition_xml_move_on_(reader);  // GPFieldInfoExs, CLSID, EXTCLSID
  reader.skip_element("RelationshipClassNames", true);
  alias_name_ = reader.read_string("AliasName", true);
  model_name_ = reader.read_string("ModelName", true);
  for (int i = 0; i < 3; ++i) table_definition_xml_move_on_(reader);  // HasGlobalID, GlobalIDFieldName, RasterFieldName

  must_be_(reader, "ExtensionProperties");
  // Kept as text without interpretation, so that write_ can put it back.
  extension_properties_ = reader.get_content_as_string();
  table_definition_xml_move_on_(reader);

  // Must come after the fields are loaded, because the subtype entries look up their fields by
  // name and store domains and defaults on them.
  if (reader.is_element_name_equals("SubtypeFieldName")) read_subtypes_(reader);

  must_be_(reader, "ControllerMemberships");
  // False means an empty list, which is the usual document written here. Otherwise the reader
  // already stands on the first membership, so the loop tests for a sibling only after handling
  // one.
  if (reader.move_to_inner()) {
    do {
      must_be_(reader, "ControllerMembership");
      // The type is required because write_ gives it back as the element's xsi:type.
      std::string type = reader.get_attribute_value(Xml_types::XSITYPE);
      if (type.empty()) table_definition_xml_invalid_();
      controller_memberships_.emplace_back(std::move(type), reader.get_content_as_string());
    } while (reader.move_next());
    reader.move_out_of_inner();
  }
  // A table that belongs to a controller is changed only by that controller.
  if (!controller_memberships_.empty()) is_editable_ = false;

  table_definition_xml_move_on_(reader);
  reader.skip_element("EditorTrackingEnabled", true);
  creator_field_ = reader.read_string("CreatorFieldName", true);
  creation_time_field_ = reader.read_string("CreatedAtFieldName", true);
  editor_field_ = reader.read_string("EditorFieldName", true);
  edit_time_field_ = reader.read_string("EditedAtFieldName", true);
  must_be_(reader, "IsTimeInUTC");
  // An empty element leaves the default, true, in place.
  if (reader.has_content()) time_in_utc_ = reader.get_content_as_bool();
  // Editor times in local time cannot be kept right by this engine.
  if (get_editor_tracking_enabled() && !time_in_utc_) is_editable_ = false;
  table_definition_xml_move_on_(reader);

  // First of two places where filtering may stand. This call clears the flag when the element is
  // absent, so the later call is made only when the element is there; otherwise it would wipe out
  // what was found here.
  read_field_filtering_(reader, false);
  if (feature_class && geometry_index < fields_.size()) read_feature_class_(reader, fields_[geometry_index]);

  if (reader.is_element_name_equals("ChangeTracked")) {
    if (reader.has_content() && reader.get_content_as_bool()) set_change_tracked(true);
    // The result is ignored because ChangeTracked may be the last element.
    reader.move_next();
  }
  if (reader.is_element_name_equals("FieldFilteringEnabled")) read_field_filtering_(reader, true);
  reader.move_out_of_inner();
}

// Reads the filtering elements if the reader stands on them. move_after is true for the call at
// the end of the document, where FilteredFieldNames may have no sibling, so the result of
// move_next is ignored there.
void Table_definition::read_field_filtering_(Xml_reader& reader, bool move_after) {
  if (!reader.is_element_name_equals("FieldFilteringEnabled")) {
    field_filtering_present_ = false;
    return;
  }
  field_filtering_present_ = true;
  reader.skip_element("FieldFilteringEnabled", true);
  if (reader.is_element_name_equals("FilteredFieldNames")) {
    filtered_field_names_ = reader.get_content_as_string();
    if (move_after) {
      reader.move_next();
    } else {
      reader.skip_element("FilteredFieldNames", true);
    }
  }
}

// geometry_field refers to an element of fields_, so nothing in here may add or remove fields.
void Table_definition::read_feature_class_(Xml_reader& reader, Field_definition& geometry_field) {
  if (reader.read_string("FeatureType", true) != simple_feature_type_) is_editable_ = false;
  must_be_(reader, "ShapeType");
  if (reader.has_content()) {
    const int type = shape_type_of_token_(reader.get_content_as_string());
    // Zero counts as a value: "kaldoGeometryPolygon" sets 0x6C08, "kaldoGeometryRing" sets 0 over
    // whatever the field record held, and an unknown token gives -1 and changes nothing.
    if (type >= 0) geometry_field.set_shape_type(static_cast<Geometry::Geometry::Geometry_type>(type));
  }
  table_definition_xml_move_on_(reader);
  table_definition_xml_move_on_(reader);  // ShapeFieldName
  must_be_(reader, "HasM");
  // M, and Z below, are only ever switched on. A false or empty element leaves the flag that the
  // field's own record set.
  if (reader.has_content() && reader.get_content_as_bool()) geometry_field.set_has_m(true);
  table_definition_xml_move_on_(reader);
  must_be_(reader, "HasZ");
  if (reader.has_content() && reader.get_content_as_bool()) geometry_field.set_has_z(true);
  table_definition_xml_move_on_(reader);
  table_definition_xml_move_on_(reader);  // HasSpatialIndex
  reader.skip_element("AreaFieldName", true);
  reader.skip_element("LengthFieldName", true);
  // Optional, and not produced by write_. When it is present it must hold 0 or 1, checked before
  // the cast so that no other number becomes an enum value.
  if (reader.is_element_name_equals("GeometryStorage")) {
    if (!reader.has_content()) table_definition_xml_invalid_();
    const std::int32_t storage = reader.get_content_as_int32();
    if (storage != 0 && storage != 1) table_definition_xml_invalid_();
    geometry_field.set_geometry_storage(static_cast<Field_definition::Geometry_storage>(storage));
    table_definition_xml_move_on_(reader);
  }
  geometry_field.read_spatial_ref(reader);
  table_definition_xml_move_on_(reader);
}

// Starts on SubtypeFieldName and ends on the sibling after Subtypes. Each move into an element is
// paired with a move_out_of_inner, also when a loop ends by break, so the reader is back at the
// right level for the next move.
void Table_definition::read_subtypes_(Xml_reader& reader) {
  subtype_field_ = reader.read_string("SubtypeFieldName", true);
  default_subtype_ = reader.read_int32("DefaultSubtypeCode", true);
  reader.move_to_nonempty_inner("Subtypes");
  while (reader.is_element_name_equals("Subtype")) {
    reader.move_to_nonempty_inner("Subtype");
    std::string name = reader.read_string("SubtypeName", true);
    must_be_(reader, "SubtypeCode");
    const std::int32_t code = reader.get_content_as_int32();
    // A repeated code is refused; otherwise the second entry would overwrite the first one's name
    // and mix both sets of domains and defaults.
    if (subtypes_.count(code) != 0) table_definition_xml_invalid_();
    subtypes_[code] = std::move(name);
    table_definition_xml_move_on_(reader);
    must_be_(reader, "FieldInfos");
    if (reader.move_to_inner()) {
      while (reader.is_element_name_equals("SubtypeFieldInfo")) {
        reader.move_to_nonempty_inner("SubtypeFieldInfo");
        const std::string field_name = reader.read_string("FieldName", true);
        // An entry for the subtype field itself is passed over, so that field gets no domain or
        // default per subtype.
        if (!iequals(field_name, subtype_field_)) {
          std::string domain;
          Row_value default_value;
          if (reader.is_element_name_equals("DomainName")) domain = reader.get_content_as_string();
          // Steps from DomainName to DefaultValue. False means the entry ends with the domain, and
          // default_value stays null.
          if (reader.move_next() && reader.is_element_name_equals("DefaultValue")) {
            default_value = read_value_with_type(reader);
          }
          const auto field = find_by_name(fields_, field_name);
          // The lookup ignores case and quotes, but an entry naming a field the table lacks makes
          // the document invalid.
          if (field == fields_.end()) table_definition_xml_invalid_();
          if (!domain.empty()) field->set_domain_for_subtype(code, domain);
          if (!default_value.is_null()) {
            // The document holds a plain double, so the field's type decides that it is a date.
            // For example, 2.5 becomes 1900-01-01 12:00, as OLE dates count days from 1899-12-30.
            if (field->get_type() == Value_type::date) {
              default_value = Row_value(Common::Date_time::from_ole(static_cast<double>(default_value)));
            }
            field->set_default_value_for_subtype(code, default_value);
          }
        }
        reader.move_out_of_inner();
        if (!reader.move_next()) break;
      }
      reader.move_out_of_inner();
    }
    reader.move_out_of_inner();
    if (!reader.move_next()) break;
  }
  reader.move_out_of_inner();
  table_definition_xml_move_on_(reader);
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
