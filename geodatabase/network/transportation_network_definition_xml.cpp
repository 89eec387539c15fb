// The writer of a network dataset's "DENetworkDataset" document: every root
// child in its fixed order, the four source lists, attributes, assignments,
// directions and traffic data, with tokens from the enumeration tables.
#include "geodatabase/network/transportation_network_definition.h"

#include <string>

#include "geodatabase/network/network_enumeration_names.h"
#include "geodatabase/network/network_xml_names.h"
#include "geodatabase/schema/definition_xml.h"
#include "geodatabase/schema/spatial_ref.h"
#include "geodatabase/schema/xml/xml_values.h"
#include "geodatabase/schema/xml/xml_writer.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

using Definition_ = Transportation_network_definition;

// Writes an element that is present but nil: xsi:nil="true" and no content. The writer uses it for
// children it has no value for, because the reader still demands them by name and in their place.
// The attribute has to go in before end_empty_element closes the tag.
void nil_element_network_xml_(Xml_writer& w, const char* name) {
  w.begin_start_element(name);
  w.add_attribute(Xml_types::XSI_IS_NIL, "true");
  w.end_empty_element();
}

// A record element's start tag: xsi:type "typens:" + the record type.
void begin_record_network_xml_(Xml_writer& w, const char* name, const char* type) {
  // A type of "NetworkAssignment" gives xsi:type "typens:NetworkAssignment". The temporary string
  // lives until the end of the full expression, so its c_str() stays valid for the call. The
  // caller closes the element under the same name.
  begin_typed_element(w, name, (std::string(Network_xml::TYPENS_PREFIX) + type).c_str());
}

// A list element's start tag: xsi:type "typens:ArrayOf" + the item type.
void begin_list_network_xml_(Xml_writer& w, const char* name, const char* item_type) {
  // An item type of "NetworkAssignment" gives "typens:ArrayOfNetworkAssignment". The list's own
  // name plays no part in its type, which is why both are passed.
  begin_typed_element(w, name, (std::string(Network_xml::ARRAY_PREFIX) + item_type).c_str());
}

// A property set of (key, type word, value text) items.
void write_property_set_network_xml_(Xml_writer& w, const char* name,
                                     const std::vector<Definition_::Evaluator_datum>& items) {
  // The set is a record holding one array, so two elements are open when the items start and both
  // are closed at the end, inner one first. With no items the array is still written, just empty.
  begin_record_network_xml_(w, name, Network_xml::PROPERTY_SET);
  begin_list_network_xml_(w, Network_xml::PROPERTY_ARRAY, Network_xml::PROPERTY_SET_PROPERTY);
  for (const auto& item : items) {
    begin_record_network_xml_(w, Network_xml::PROPERTY_SET_PROPERTY, Network_xml::PROPERTY_SET_PROPERTY);
    write_element(w, "Key", item.key);
    // item.type holds the bare type word, such as "boolean", and the prefix is put back here. The
    // reader strips the same prefix, so a property read from a document goes out with the type it
    // came in with.
    begin_typed_element(w, "Value", (std::string(Network_xml::XS_PREFIX) + item.type).c_str());
    // The value is stored as text and written as it stands; nothing checks here that it suits the
    // type word beside it.
    w.add_content(item.value);
    w.add_end_element("Value");
    w.add_end_element(Network_xml::PROPERTY_SET_PROPERTY);
  }
  w.add_end_element(Network_xml::PROPERTY_ARRAY);
  w.add_end_element(name);
}

// Value and DefaultValue of a parameter: typed by the value's kind; a value
// of no kind is an empty element without a type.
void write_typed_value_network_xml_(Xml_writer& w, const char* name, const Definition_::Attribute_value& v) {
  using T = Definition_::Attribute_value_type;
  // The kind picks both the xsi:type and the union member that is read, so the two must stay
  // paired in every case. A new kind needs a case here and a branch in the reader's
  // read_typed_value_network_reading_.
  switch (v.type) {
    case T::boolean:
      begin_typed_element(w, name, Network_xml::XS_BOOLEAN);
      w.add_content(v.value.boolean);
      break;
    case T::int32:
      begin_typed_element(w, name, simple_xs_types::XS_INT);
      w.add_content(static_cast<std::int32_t>(v.value.int32));
      break;
    case T::float32:
      begin_typed_element(w, name, simple_xs_types::XS_FLOAT);
      w.add_content(v.value.float32);
      break;
    case T::float64:
      begin_typed_element(w, name, simple_xs_types::XS_DOUBLE);
      w.add_content(v.value.float64);
      break;
    // The start tag is ended here by hand because begin_typed_element, which does so in the other
    // cases, is not called. The closing tag after the switch then serves every case.
    default:
      w.begin_start_element(name);
      w.end_start_element();
      break;
  }
  w.add_end_element(name);
}

// The first-slice start as "1899-12-30T00::00::00" with the hour and the
// minute of m put in characters 11-12 and 15-16.
std::string first_time_slice_text_network_xml_(int m) {
  std::string text = Network_xml::FIRST_TIME_SLICE_TEMPLATE;
  // m counts minutes after midnight, and the four digits are computed one by one. For m = 510 the
  // hour digits are 510 / 600 = 0 and 8 - 0 = 8, and the minute digits 30 / 10 = 3 and 30 % 10 =
  // 0, which gives 08 and 30. A time of day, 0 to 1439, keeps every result a single digit.
  text[11] = static_cast<char>('0' + m / 600);
  text[12] = static_cast<char>('0' + (m / 60 - 10 * (m / 600)));
  text[15] = static_cast<char>('0' + (m % 60) / 10);
  text[16] = static_cast<char>('0' + (m % 60) % 10);
  return text;
}

// The name of the length attribute stands for the whole directions block: while it is empty,
// neither the network's directions nor those of any source are written, whatever else is set.
// write_ and write_source_ share this test so that they agree.
bool directions_present_network_xml_(const Definition_::Directions& d) { return !d.length_attribute_name.empty(); }

}  // namespace

// Writes the root and its children in the order in which read_ asks for them. Most children are
// required there by name, so moving, dropping or renaming one here makes the document unreadable
// unless read_ changes with it. Values the definition doesn't hold go out as fixed ones, such as
// -1 for the logical network's ID.
void Transportation_network_definition::write_(Xml_writer& w, bool top_level) const {
  w.begin_start_element(Xml_types::TRANSPORTATION_NETWORK);
  w.add_attribute(Xml_types::XSITYPE, Xml_types::TRANSPORTATION_NETWORK_FULLNAME);
  // The prefixes used below must be declared on this element or on one around it. A nested network
  // leaves that to the enclosing document. Attributes can be added only until end_start_element
  // ends the tag.
  if (top_level) add_namespaces(w);
  w.end_start_element();
  // The path is a backslash and the name, so a network named "Roads" gets "\Roads". The reader
  // checks that the element is there but takes the name from the next one.
  write_element(w, "CatalogPath", "\\" + get_name());
  write_element(w, "Name", get_name());
  write_element(w, "ChildrenExpanded", false);
  write_element(w, "DatasetType", Network_xml::DATASET_TYPE);
  write_element(w, "DSID", static_cast<std::int64_t>(get_dataset_id()));
  write_element(w, "Versioned", false);
  write_element(w, "CanVersion", false);
  write_empty_element(w, "ConfigurationKeyword");
  // Code 0 names no spatial reference: the empty record writes a nil extent.
  (spatial_reference_code_ != 0 ? Spatial_ref::create(spatial_reference_code_) : Spatial_ref::init())->write(w);
  write_element(w, "LogicalNetworkName", get_name());
  write_element(w, "NetworkType", static_cast<std::int32_t>(1));
  write_element(w, "Buildable", false);
  write_element(w, "SupportsTurns", true);
  // Without directions the element is left out altogether rather than written nil; the reader
  // looks at the element's name to see whether it came.
  if (directions_present_network_xml_(directions_)) write_directions_(w);
  nil_element_network_xml_(w, "Properties");
  nil_element_network_xml_(w, "UserData");
  write_sources_(w);
  write_attributes_(w);
  write_assignments_(w);
  // The first attribute whose usage is hierarchy gives the name; later ones are ignored, and with
  // none the element is written with empty text. The reader drops this name, since the usage type
  // of the attribute itself carries the same fact.
  std::string hierarchy_name;
  for (const Attribute& a : attributes_) {
    if (a.usage_type == Attribute_type::hierarchy) {
      hierarchy_name = a.name;
      break;
    }
  }
  write_element(w, "HierarchyAttributeName", hierarchy_name);
  write_empty_element(w, "HierarchyMaxValues");
  write_element(w, "NetworkElevationModel", static_cast<std::int32_t>(-1));
  write_element(w, "LogicalNetworkID", static_cast<std::int32_t>(-1));
  write_element(w, "SchemaGeneration", static_cast<std::int32_t>(-1));
  // The name of the profiles table decides whether traffic data exists. If it is empty, the block
  // is omitted and the other traffic settings don't reach the document.
  if (!traffic_data_.profiles_table_name.empty()) write_traffic_data_(w);
  // The two time zone elements are independent of each other and omitted when empty, but their
  // order is fixed: the reader tests for the attribute name first and then for the table name.
  if (!time_zone_attribute_name_.empty()) write_element(w, "TimeZoneAttributeName", time_zone_attribute_name_);
  if (!time_zone_table_name_.empty()) write_element(w, "TimeZoneTableName", time_zone_table_name_);
  // This has to stay the last child, because the reader expects no sibling after it.
  write_element(w, "BuildTime", static_cast<std::int32_t>(-1));
  w.add_end_element(Xml_types::TRANSPORTATION_NETWORK);
}

void Transportation_network_definition::write_sources_(Xml_writer& w) const {
  // A system junction source carries no flag of its own. It is recognised by its name, the
  // network's name plus a fixed suffix, so a change of the network's name alone would move that
  // source into the ordinary junction list.
  const std::string system_junctions = get_name() + Network_xml::SYSTEM_JUNCTIONS_SUFFIX;
  // The counter runs on across the lists, so IDs are unique in the document and follow the order
  // of output, not that of sources_. With two edge sources and one junction source, the edges get
  // 1 and 2 and the junction 3, wherever it stands in sources_.
  int id = 0;
  // The reader walks the same table, so the order of its rows is the order of the lists in the
  // document. A list is opened and closed even when no source falls into it, because the reader
  // requires its element.
  for (const auto& list : Network_xml::source_lists) {
    begin_list_network_xml_(w, list.list_name, list.item_name);
    for (const Source& s : sources_) {
      if (static_cast<int>(s.element_type) != list.element_type) continue;
      // Two lists share the junction element type, and the name test splits the sources between
      // them. A source is skipped when its name says one list and the row is the other, so each
      // junction source lands in just one of the two.
      if (list.element_type == static_cast<int>(Element_type::junction) &&
          (s.name == system_junctions) != list.system_junctions) {
        continue;
      }
      begin_record_network_xml_(w, list.item_name, list.item_name);
      write_source_(w, s, ++id);
      // The closing children depend on the kind of list and follow the common part that
      // write_source_ wrote. They hold no data: empty names and empty property sets. Turn sources
      // have none. The reader's tail tables name the same elements in the same order.
      switch (list.kind) {
        case Network_xml::Source_list_kind::edges:
          write_empty_element(w, "FromElevationFieldName");
          write_empty_element(w, "ToElevationFieldName");
          write_property_set_network_xml_(w, "Connectivity", {});
          break;
        case Network_xml::Source_list_kind::junctions:
          write_empty_element(w, "ElevationFieldName");
          write_property_set_network_xml_(w, "Connectivity", {});
          break;
        case Network_xml::Source_list_kind::system_junctions:
          write_empty_element(w, "ElevationFieldName");
          break;
        case Network_xml::Source_list_kind::turns:
          break;
      }
      w.add_end_element(list.item_name);
    }
    w.add_end_element(list.list_name);
  }
}

// Writes the children that all kinds of source have in common, then the source's directions if
// there are any. The caller opens and closes the record, since it still has to add the children of
// its kind.
void Transportation_network_definition::write_source_(Xml_writer& w, const Source& s, int id) const {
  write_element(w, "ID", static_cast<std::int32_t>(id));
  write_element(w, "ClassID", static_cast<std::int32_t>(-1));
  write_element(w, "Name", s.name);
  write_element(w, "ElementType", element_type_names.get_name(static_cast<int>(s.element_type)));
  // True is the default, so it is expressed by a nil Properties element; only false needs a
  // property. The reader starts from true and lets the property override it.
  if (s.default_locatable) {
    nil_element_network_xml_(w, "Properties");
  } else {
    write_property_set_network_xml_(w, "Properties", {{Network_xml::DEFAULT_LOCATABLE, "boolean", "false"}});
  }
  if (!directions_present_network_xml_(directions_)) return;
  // The directions are matched to the source by name, and the first entry of that name settles the
  // matter, hence the return in both branches. The reader adds an entry for every source, with or
  // without directions, and the empty street name list marks those that had none.
  for (const Directions::Source_directions& d : directions_.source_directions) {
    if (d.source_name != s.name) continue;
    if (d.street_name_fields.empty()) return;
    begin_record_network_xml_(w, "NetworkSourceDirections", "NetworkSourceDirections");
    write_element(w, "AdminAreaFieldName", d.admin_area_field_name);
    nil_element_network_xml_(w, "Shields");
    write_source_directions_street_name_fields_(w, d);
    write_source_directions_field_mappings_(w, d);
    write_source_directions_landmark_event_sources_(w, d);
    write_source_directions_landmark_maneuver_sources_(w, d);
    w.add_end_element("NetworkSourceDirections");
    return;
  }
}

void Transportation_network_definition::write_source_directions_street_name_fields_(
    Xml_writer& w, const Directions::Source_directions& d) const {
  // The list and its items bear the same element name, so the nesting alone tells them apart. The
  // caller has already made sure that there is at least one entry.
  begin_list_network_xml_(w, "StreetNameFields", "StreetNameFields");
  for (const Directions::Street_name_fields& f : d.street_name_fields) {
    begin_record_network_xml_(w, "StreetNameFields", "StreetNameFields");
    write_element(w, "PrefixDirectionFieldName", f.prefix_direction_field);
    write_element(w, "PrefixTypeFieldName", f.prefix_type_field);
    write_element(w, "StreetNameFieldName", f.street_name_field);
    write_element(w, "SuffixDirectionsFieldName", f.suffix_direction_field);
    write_element(w, "SuffixTypeFieldName", f.suffix_type_field);
    write_element(w, "Priority", static_cast<std::int32_t>(f.priority));
    write_element(w, "HighwayDirectionFieldName", f.highway_direction_field);
    write_element(w, "LanguageFieldName", f.language_field);
    write_element(w, "FullNameFieldName", f.full_name_field);
    w.add_end_element("StreetNameFields");
  }
  w.add_end_element("StreetNameFields");
}

void Transportation_network_definition::write_source_directions_field_mappings_(
    Xml_writer& w, const Directions::Source_directions& d) const {
  // An empty list is left out, not written empty. The reader tests the name of the element before
  // it goes into the list.
  if (d.field_mappings.empty()) return;
  begin_list_network_xml_(w, "FieldMappings", "DirectionsFieldMapping");
  for (const Directions::Field_mapping& m : d.field_mappings) {
    begin_record_network_xml_(w, "DirectionsFieldMapping", "DirectionsFieldMapping");
    write_element(w, "KeyName", m.key_name);
    // A mapping names either one field for both directions or separate ones along and against, so
    // any of the three may be missing. An absent element reads back as an empty field name, the
    // same state that suppressed it here.
    if (!m.undirected_field.empty()) write_element(w, "UndirectedFieldName", m.undirected_field);
    if (!m.along_field.empty()) write_element(w, "AlongFieldName", m.along_field);
    if (!m.against_field.empty()) write_element(w, "AgainstFieldName", m.against_field);
    w.add_end_element("DirectionsFieldMapping");
  }
  w.add_end_element("FieldMappings");
}

namespace {

// Event and maneuver landmarks have the same record layout and differ in the name of the list,
// which the caller supplies. An empty vector writes nothing at all.
void write_landmarks_network_xml_(Xml_writer& w, const char* name,
                                  const std::vector<Definition_::Directions::Landmark_source>& sources) {
  if (sources.empty()) return;
  begin_list_network_xml_(w, name, "DirectionsLandmarkSource");
  for (const auto& s : sources) {
    begin_record_network_xml_(w, "DirectionsLandmarkSource", "DirectionsLandmarkSource");
    write_element(w, "FeatureClassName", s.feature_class_name);
    write_element(w, "LabelFieldName", s.label_field_name);
    write_element(w, "LevelFieldName", s.level_field_name);
    // The tolerance goes out as the stored number, with no conversion, next to a units token that
    // is the same for every source.
    write_element(w, "SearchTolerance", s.search_tolerance);
    write_element(w, "SearchToleranceUnits", Network_xml::LANDMARK_TOLERANCE_UNITS);
    write_element(w, "UseSpatialSearch", s.use_spatial_search);
    w.add_end_element("DirectionsLandmarkSource");
  }
  w.add_end_element(name);
}

}  // namespace

void Transportation_network_definition::write_source_directions_landmark_event_sources_(
    Xml_writer& w, const Directions::Source_directions& d) const {
  write_landmarks_network_xml_(w, "LandmarkEventSources", d.landmark_event_sources);
}

void Transportation_network_definition::write_source_directions_landmark_maneuver_sources_(
    Xml_writer& w, const Directions::Source_directions& d) const {
  write_landmarks_network_xml_(w, "LandmarkManeuverSources", d.landmark_maneuver_sources);
}

void Transportation_network_definition::write_attributes_(Xml_writer& w) const {
  begin_list_network_xml_(w, "EvaluatedNetworkAttributes", "EvaluatedNetworkAttribute");
  int id = 0;
  for (const Attribute& a : attributes_) {
    begin_record_network_xml_(w, "EvaluatedNetworkAttribute", "EvaluatedNetworkAttribute");
    // The ID is the attribute's position counted from 1. It isn't stored: the reader drops it, and
    // assignments refer to attributes by name instead.
    write_element(w, "ID", static_cast<std::int32_t>(++id));
    write_element(w, "Name", a.name);
    write_element(w, "Units", attribute_units_names.get_name(static_cast<int>(a.units)));
    write_element(w, "DataType", attribute_data_type_names.get_name(static_cast<int>(a.data_type)));
    write_element(w, "UsageType", attribute_usage_type_names.get_name(static_cast<int>(a.usage_type)));
    nil_element_network_xml_(w, "UserData");
    write_element(w, "UseByDefault", a.use_by_default);
    begin_list_network_xml_(w, "AttributeParameters", "NetworkAttributeParameter");
    for (const Attribute::Parameter& p : a.parameters) {
      begin_record_network_xml_(w, "NetworkAttributeParameter", "NetworkAttributeParameter");
      write_element(w, "Name", p.name);
      // The numeric variant type repeats what the xsi:type of the value says. The reader goes by
      // the xsi:type and drops this number.
      write_element(w, "VarType",
                    static_cast<std::int32_t>(attribute_data_type_names.get_variant_type(static_cast<int>(p.value.type))));
      // The definition keeps a single value per parameter, which fills both elements. On the way
      // back DefaultValue is the one that counts.
      write_typed_value_network_xml_(w, "Value", p.value);
      write_typed_value_network_xml_(w, "DefaultValue", p.value);
      write_element(w, "ParameterUsageType", parameter_usage_type_names.get_name(static_cast<int>(p.usage_type)));
      w.add_end_element("NetworkAttributeParameter");
    }
    w.add_end_element("AttributeParameters");
    write_element(w, "TimeAware", false);
    w.add_end_element("EvaluatedNetworkAttribute");
  }
  w.add_end_element("EvaluatedNetworkAttributes");
}

void Transportation_network_definition::write_assignments_(Xml_writer& w) const {
  begin_list_network_xml_(w, "NetworkAssignments", "NetworkAssignment");
  for (const Assignment& a : assignments_) {
    begin_record_network_xml_(w, "NetworkAssignment", "NetworkAssignment");
    // An assignment without a source name is the default for an element type. The flag decides
    // which children follow: a default names an element type, any other assignment names a source.
    const bool is_default = a.source_name.empty();
    write_element(w, "IsDefault", is_default);
    write_element(w, "ID", static_cast<std::int32_t>(-1));
    write_element(w, "NetworkAttributeName", a.attribute_name);
    if (is_default) {
      write_element(w, "NetworkElementType", element_type_names.get_name(static_cast<int>(a.element_type)));
      write_element(w, "NetworkEvaluatorCLSID", a.evaluator_clsid);
      write_element(w, "NetworkEdgeDirection", Network_xml::NO_EDGE_DIRECTION);
    } else {
      write_element(w, "NetworkSourceName", a.source_name);
      write_element(w, "NetworkEvaluatorCLSID", a.evaluator_clsid);
      // Only edges have a direction to tell apart; an assignment on a source of any other type
      // gets the fixed token instead of its edge_direction member. This relies on element_type
      // being set for source assignments too, which the reader does by looking up the source.
      write_element(w, "NetworkEdgeDirection", a.element_type == Element_type::edge
                                                   ? edge_direction_names.get_name(static_cast<int>(a.edge_direction))
                                                   : Network_xml::NO_EDGE_DIRECTION);
    }
    write_property_set_network_xml_(w, "NetworkEvaluatorData", a.evaluator_data);
    w.add_end_element("NetworkAssignment");
  }
  w.add_end_element("NetworkAssignments");
}

void Transportation_network_definition::write_directions_(Xml_writer& w) const {
  begin_record_network_xml_(w, "NetworkDirections", "NetworkDirections");
  // Directions have a units table of their own. The value is of the same kind as an attribute's
  // units, but the tokens here come from directions_length_units_names, and the reader must look
  // them up in that same table.
  write_element(w, "DefaultOutputLengthUnits",
                directions_length_units_names.get_name(static_cast<int>(directions_.length_units)));
  write_element(w, "LengthAttributeName", directions_.length_attribute_name);
  write_element(w, "TimeAttributeName", directions_.time_attribute_name);
  write_element(w, "RoadClassAttributeName", directions_.road_class_attribute_name);
  write_element(w, "SignpostFeatureClassName", directions_.signpost_feature_class_name);
  write_element(w, "SignpostStreetsTableName", directions_.signpost_streets_table_name);
  // The list is omitted when empty because the reader insists on at least one mapping once the
  // element is there. Within a mapping the key is always written, the attribute name only if one
  // is set.
  if (!directions_.attribute_mappings.empty()) {
    begin_list_network_xml_(w, "AttributeMappings", "DirectionsAttributeMapping");
    for (const auto& m : directions_.attribute_mappings) {
      begin_record_network_xml_(w, "DirectionsAttributeMapping", "DirectionsAttributeMapping");
      write_element(w, "KeyName", m.first);
      if (!m.second.empty()) write_element(w, "AttributeName", m.second);
      w.add_end_element("DirectionsAttributeMapping");
    }
    w.add_end_element("AttributeMappings");
  }
  w.add_end_element("NetworkDirections");
}

void Transportation_network_definition::write_traffic_data_(Xml_writer& w) const {
  begin_record_network_xml_(w, "TrafficData", "TrafficData");
  write_element(w, "ProfilesTableName", traffic_data_.profiles_table_name);
  write_element(w, "TimeSliceDurationInMinutes", static_cast<std::int32_t>(traffic_data_.time_slice_minutes));
  // The start is held as minutes after midnight and written as a full date and time text; 510
  // becomes half past eight on the template's fixed date.
  write_element(w, "FirstTimeSliceStartTime", first_time_slice_text_network_xml_(traffic_data_.first_time_slice_start));
  write_element(w, "FirstTimeSliceFieldName", traffic_data_.first_time_slice_field_name);
  write_element(w, "LastTimeSliceFieldName", traffic_data_.last_time_slice_field_name);
  write_empty_element(w, "JoinTableName");
  write_element(w, "JoinTableBaseTravelTimeFieldName", traffic_data_.join_table_travel_time_field_name);
  write_element(w, "JoinTableBaseTravelTimeUnits", Network_xml::UNKNOWN_UNITS);
  // An empty array of strings that still states its type. end_empty_element closes the tag at
  // once, so no end element follows, unlike in the lists above.
  w.begin_start_element("JoinTableProfileIDFieldNames");
  w.add_attribute(Xml_types::XSITYPE, Network_xml::ARRAY_OF_STRING);
  w.end_empty_element();
  // From here to the end the children have no counterpart in the definition and are written empty
  // or with a fixed token. Once the reader finds anything after the array, it requires all of them
  // in this order.
  write_empty_element(w, "TrafficLengthAttributeName");
  write_empty_element(w, "JoinTableBaseSpeedFieldName");
  write_element(w, "JoinTableBaseSpeedUnits", Network_xml::UNKNOWN_UNITS);
  write_empty_element(w, "DynamicTrafficTableName");
  write_empty_element(w, "DynamicTrafficTMCFieldName");
  write_empty_element(w, "TrafficFeedLocation");
  w.add_end_element("TrafficData");
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
