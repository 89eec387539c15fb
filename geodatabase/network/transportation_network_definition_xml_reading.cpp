// The reader of a network dataset's "DENetworkDataset" document: the root's
// children in their order, required and optional ones, the source lists,
// attributes, assignments, directions and traffic data; fixed values are
// read (tested for name and form) and dropped, tokens turned back into
// numbers by the enumeration tables.
#include <cstring>
#include <string>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/network/network_enumeration_names.h"
#include "geodatabase/network/network_xml_names.h"
#include "geodatabase/network/transportation_network_definition.h"
#include "geodatabase/schema/spatial_ref.h"
#include "geodatabase/schema/xml/xml_reader.h"
#include "geodatabase/schema/xml/xml_values.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

using Definition_ = Transportation_network_definition;

// Tests the element at the cursor without moving it, so callers can go on to read its attributes
// or content. A different name ends the whole reading with invalid_xml.
void require_name_network_reading_(const Xml_reader& r, const char* name) {
  if (!r.is_element_name_equals(name)) throw geodatabase_error(invalid_xml);
}

// Enters the current element, which must be named so; without a child
// that fails when `children_required`, else reports false.
bool enter_network_reading_(Xml_reader& r, const char* name, bool children_required) {
  require_name_network_reading_(r, name);
  // On success the cursor stands on the first child, and the caller has to call move_out_of_inner
  // later. On false it has not entered, so there must be no matching move out.
  if (r.move_to_inner()) return true;
  if (children_required) throw geodatabase_error(invalid_xml);
  return false;
}

// Walks the list element at the cursor: every item must be named `item`
// and have children, which `read_item` reads. Leaves the cursor on the
// list's next sibling when there is one (else on the list).
template <class Read_item>
void walk_list_network_reading_(Xml_reader& r, const char* list, const char* item, bool children_required,
                                Read_item&& read_item) {
  if (enter_network_reading_(r, list, children_required)) {
    // Entering the list already put the cursor on the first item, hence a loop that tests at its
    // end. move_out_of_inner returns from the item's children to the item itself, from where
    // move_next finds the next one; without it the loop would step through the children of the
    // first item.
    do {
      r.move_to_nonempty_inner(item);
      read_item();
      r.move_out_of_inner();
    } while (r.move_next());
    r.move_out_of_inner();
  }
  // The result is ignored on purpose: a list may be the last child of its parent, and then the
  // cursor simply stays on it.
  r.move_next();
}

// A property: the Key text, then a Value of an accepted xsi:type, whose
// text is kept unparsed. Moves on when a sibling follows.
Definition_::Evaluator_datum read_property_network_reading_(Xml_reader& r) {
  // Types outside this list are refused, even though the value is kept as text and not parsed.
  static const char* const accepted[] = {Network_xml::XS_BOOLEAN,       simple_xs_types::XS_SHORT,
                                         simple_xs_types::XS_INT,       simple_xs_types::XS_FLOAT,
                                         simple_xs_types::XS_DOUBLE,    simple_xs_types::XS_STRING};
  Definition_::Evaluator_datum datum;
  datum.key = r.read_string("Key", true);
  require_name_network_reading_(r, "Value");
  const std::string type = r.get_attribute_value(Xml_types::XSITYPE);
  bool known = false;
  for (const char* a : accepted) known = known || type == a;
  if (!known) throw geodatabase_error(invalid_xml);
  // Every accepted name begins with the prefix, so what remains is the bare word, such as
  // "boolean". The writer puts the same prefix in front again.
  datum.type = type.substr(std::strlen(Network_xml::XS_PREFIX));
  datum.value = r.get_content_as_string();
  r.move_next();
  return datum;
}

// A typed value (a parameter's Value or DefaultValue) by its xsi:type; a
// sibling must follow.
Definition_::Attribute_value read_typed_value_network_reading_(Xml_reader& r, const char* name) {
  require_name_network_reading_(r, name);
  const std::string type = r.get_attribute_value(Xml_types::XSITYPE);
  Definition_::Attribute_value value;
  // Each branch reads the content in the form its type calls for and records the kind along with
  // it, from which the writer later picks the xsi:type. Short and int both become int32, so a
  // short parameter is written back as an int.
  if (type == Network_xml::XS_BOOLEAN) {
    value = Definition_::Attribute_value::of_bool(r.get_content_as_bool());
  } else if (type == simple_xs_types::XS_SHORT || type == simple_xs_types::XS_INT) {
    value = Definition_::Attribute_value::of_int32(r.get_content_as_int32());
  } else if (type == simple_xs_types::XS_FLOAT) {
    value = Definition_::Attribute_value::of_float32(r.get_content_as_float());
  } else if (type == simple_xs_types::XS_DOUBLE) {
    value = Definition_::Attribute_value::of_float64(r.get_content_as_double());
  } else {
    throw geodatabase_error(invalid_xml);
  }
  // In a parameter, Value is followed by DefaultValue and that by ParameterUsageType, so neither
  // can be the last child. The move also puts the cursor where the next read expects it.
  if (!r.move_next()) throw geodatabase_error(invalid_xml);
  return value;
}

// Minutes after midnight from the writer's "1899-12-30T08::30::00" form,
// read by character position: the hour at 11-12, the minute at 15-16. A
// text too short to hold them is refused rather than read past its end.
int read_first_slice_start_network_reading_(const std::string& text) {
  // The highest position read below is 16, so 17 characters are the least that will do.
  if (text.size() < 17) throw geodatabase_error(invalid_xml);
  // For "1899-12-30T08::30::00" this takes 0 and 8 as the hour and 3 and 0 as the minute, and
  // returns 60 * 8 + 30 = 510. The doubled colons put the minute at 15-16; the date and the
  // seconds are ignored.
  const int hours = 10 * (text[11] - '0') + (text[12] - '0');
  const int minutes = 10 * (text[15] - '0') + (text[16] - '0');
  return 60 * hours + minutes;
}

}  // namespace

// Reads the root at the cursor and its children strictly in sequence. In the read and skip calls,
// true as the second argument is used where another child must follow and moves the cursor on to
// it; false is used for a last child, and leaves the cursor there. Children that are read without
// keeping the result are checked for their place and form.
void Transportation_network_definition::read_(Xml_reader& r) {
  // The sources, attributes, assignments and mappings are appended below, so the old contents must
  // go first or they would be doubled. Since this comes before any test, a document that is
  // refused does not leave the former definition in place.
  reset_();
  if (!r.is_element_name_equals(Xml_types::TRANSPORTATION_NETWORK) &&
      !r.is_element_name_equals(Xml_types::TRANSPORTATION_NETWORK_FULLNAME)) {
    throw geodatabase_error(invalid_xml);
  }
  if (!r.move_to_inner()) throw geodatabase_error(invalid_xml);
  r.read_string("CatalogPath", true);
  // The name is stored without its qualification. The writer derives the catalog path and the
  // logical network name from it, which is why those two can be dropped here.
  set_name(unqualify(r.read_string("Name", true)));
  r.read_bool("ChildrenExpanded", true);
  r.read_string("DatasetType", true);
  set_dataset_id_(r.read_int64("DSID", true));
  r.read_bool("Versioned", true);
  r.read_bool("CanVersion", true);
  r.skip_element("ConfigurationKeyword", true);
  // An optional child that this program's writer does not produce; it is stepped over when a
  // document has it.
  if (r.is_element_name_equals("RequiredGeodatabaseClientVersion")) {
    r.skip_element("RequiredGeodatabaseClientVersion", true);
  }
  // The object is a scratch reader: of the whole spatial reference only the code is kept, and the
  // writer builds the element anew from it. The cursor is still on that element afterwards, so the
  // move to the next child is made here and has to succeed.
  const auto spatial_ref = Spatial_ref::init();
  spatial_ref->read(r);
  spatial_reference_code_ = spatial_ref->get_wkid();
  if (!r.move_next()) throw geodatabase_error(invalid_xml);
  r.read_string("LogicalNetworkName", true);
  r.read_int32("NetworkType", true);
  r.read_bool("Buildable", true);
  r.read_bool("SupportsTurns", true);
  // Optional children are recognised by the name at the cursor. If the test fails, the cursor
  // hasn't moved and the next line tests the same element for its own name.
  if (r.is_element_name_equals("NetworkDirections")) read_directions_(r);
  r.skip_element("Properties", true);
  r.skip_element("UserData", true);
  // The same table drives the writer. Every list in it must be present in this order, though it
  // may be empty.
  for (const auto& list : Network_xml::source_lists) read_sources_(r, list.list_name, list.item_name);
  // Sources and attributes must be complete before the assignments, which are checked against
  // both.
  read_attributes_(r);
  read_assignments_(r);
  if (r.is_element_name_equals("HierarchyAttributeName")) r.read_string("HierarchyAttributeName", true);
  r.skip_element("HierarchyMaxValues", true);
  r.read_int32("NetworkElevationModel", true);
  r.read_int32("LogicalNetworkID", true);
  r.read_int32("SchemaGeneration", true);
  if (r.is_element_name_equals("TrafficData")) read_traffic_data_(r);
  if (r.is_element_name_equals("TimeZoneAttributeName")) {
    time_zone_attribute_name_ = r.read_string("TimeZoneAttributeName", true);
  }
  if (r.is_element_name_equals("TimeZoneTableName")) {
    time_zone_table_name_ = unqualify_table_name(r.read_string("TimeZoneTableName", true));
  }
  r.read_int32("BuildTime", false);
  // Returns to the root and then steps to whatever follows it, so that a network nested in a
  // larger document leaves the cursor ready for its next element. For a top-level root there is no
  // sibling, and the result of the move is ignored.
  r.move_out_of_inner();
  r.move_next();
}

void Transportation_network_definition::read_sources_(Xml_reader& r, const char* list_name, const char* item_name) {
  // The item name is handed on because read_source_ needs it twice over: it tells the kind of
  // source, and with it the children to expect at the end.
  walk_list_network_reading_(r, list_name, item_name, false, [&] { read_source_(r, item_name); });
}

void Transportation_network_definition::read_source_(Xml_reader& r, const char* item_name) {
  Source source;
  // Both numbers are dropped. IDs are given afresh when the definition is written, and the other
  // parts of the document refer to a source by its name.
  r.read_int32("ID", true);
  r.read_int32("ClassID", true);
  // Assignments put their source names through the same function, so the two forms match in
  // find_source.
  source.name = unqualify_table_name(r.read_string("Name", true));
  source.element_type = static_cast<Element_type>(element_type_names.get_value(r.read_string("ElementType", true)));
  // The default has to be set before the properties are read, since an empty Properties element,
  // or a set without this key, leaves it as it is. Properties with other keys are read, and so
  // checked, but not kept.
  source.default_locatable = true;
  if (enter_network_reading_(r, "Properties", false)) {
    walk_list_network_reading_(r, Network_xml::PROPERTY_ARRAY, Network_xml::PROPERTY_SET_PROPERTY, false, [&] {
      const Evaluator_datum property = read_property_network_reading_(r);
      if (property.key == Network_xml::DEFAULT_LOCATABLE) source.default_locatable = property.value == "true";
    });
    // Needed only if Properties was entered. The move after it applies in both cases, because the
    // cursor is on Properties either way.
    r.move_out_of_inner();
  }
  r.move_next();
  Directions::Source_directions directions;
  // An entry is made even for a source without directions, so source_directions gets one for each
  // source read. Its empty street name list then tells the writer to leave the element out. The
  // name must be copied here, before source is moved from below.
  directions.source_name = source.name;
  if (r.is_element_name_equals("NetworkSourceDirections")) {
    r.move_to_nonempty_inner("NetworkSourceDirections");
    directions.admin_area_field_name = r.read_string("AdminAreaFieldName", true);
    r.skip_element("Shields", true);
    // The street name list is required once the directions element is there; the three lists after
    // it are optional and tested for by name, in the order in which the writer puts them.
    read_source_directions_street_name_fields_(r, directions);
    if (r.is_element_name_equals("FieldMappings")) read_source_directions_field_mappings_(r, directions);
    if (r.is_element_name_equals("LandmarkEventSources")) read_source_directions_landmark_event_sources_(r, directions);
    if (r.is_element_name_equals("LandmarkManeuverSources")) {
      read_source_directions_landmark_maneuver_sources_(r, directions);
    }
    r.move_out_of_inner();
    r.move_next();
  }
  sources_.push_back(std::move(source));
  directions_.source_directions.push_back(std::move(directions));
  // The trailing children are only tested by name; their contents are not
  // used.
  static const char* const edge_tail[] = {"FromElevationFieldName", "ToElevationFieldName", "Connectivity"};
  static const char* const junction_tail[] = {"ElevationFieldName", "Connectivity"};
  static const char* const system_junction_tail[] = {"ElevationFieldName"};
  // A turn source matches none of the names, so the pointer stays null and the count zero, and the
  // loop below doesn't run.
  const char* const* tail = nullptr;
  std::size_t tail_count = 0;
  if (std::strcmp(item_name, "EdgeFeatureSource") == 0) {
    tail = edge_tail;
    tail_count = 3;
  } else if (std::strcmp(item_name, "JunctionFeatureSource") == 0) {
    tail = junction_tail;
    tail_count = 2;
  } else if (std::strcmp(item_name, "SystemJunctionSource") == 0) {
    tail = system_junction_tail;
    tail_count = 1;
  }
  // A missing element is passed over without an error: the cursor stays put and is tested against
  // the next name. An edge source with "Connectivity" alone fails the first two tests and passes
  // the third. At the last child move_next fails, which does no harm here.
  for (std::size_t k = 0; k < tail_count; ++k) {
    if (r.is_element_name_equals(tail[k])) r.move_next();
  }
}

void Transportation_network_definition::read_source_directions_street_name_fields_(Xml_reader& r,
                                                                                    Directions::Source_directions& d) {
  // List and items share one element name. The walk tells them apart by depth: it tests the outer
  // element, enters it, and then tests each child against the same name.
  walk_list_network_reading_(r, "StreetNameFields", "StreetNameFields", false, [&] {
    Directions::Street_name_fields f;
    f.prefix_direction_field = r.read_string("PrefixDirectionFieldName", true);
    f.prefix_type_field = r.read_string("PrefixTypeFieldName", true);
    f.street_name_field = r.read_string("StreetNameFieldName", true);
    f.suffix_direction_field = r.read_string("SuffixDirectionsFieldName", true);
    f.suffix_type_field = r.read_string("SuffixTypeFieldName", true);
    f.priority = r.read_int32("Priority", true);
    f.highway_direction_field = r.read_string("HighwayDirectionFieldName", true);
    f.language_field = r.read_string("LanguageFieldName", true);
    // The last child of the record, so no sibling is demanded after it. Every other field must be
    // there, though its text may be empty.
    f.full_name_field = r.read_string("FullNameFieldName", false);
    d.street_name_fields.push_back(std::move(f));
  });
}

void Transportation_network_definition::read_source_directions_field_mappings_(Xml_reader& r,
                                                                                Directions::Source_directions& d) {
  walk_list_network_reading_(r, "FieldMappings", "DirectionsFieldMapping", false, [&] {
    Directions::Field_mapping m;
    m.key_name = r.read_string("KeyName", false);
    // KeyName was read without moving on, so the first move_next goes to the element after it, if
    // any. The three field names may come in any order or be absent, and an element with another
    // name is ignored. What is missing stays empty, and the writer leaves it out again.
    while (r.move_next()) {
      if (r.is_element_name_equals("UndirectedFieldName")) {
        m.undirected_field = r.get_content_as_string();
      } else if (r.is_element_name_equals("AlongFieldName")) {
        m.along_field = r.get_content_as_string();
      } else if (r.is_element_name_equals("AgainstFieldName")) {
        m.against_field = r.get_content_as_string();
      }
    }
    d.field_mappings.push_back(std::move(m));
  });
}

namespace {

void read_landmarks_network_reading_(Xml_reader& r, const char* list,
                                     std::vector<Definition_::Directions::Landmark_source>& out) {
  // Serves both landmark lists, whose records are alike. The callers are reached only after the
  // name of the list has been seen at the cursor, so its own name test acts as a safeguard.
  walk_list_network_reading_(r, list, "DirectionsLandmarkSource", false, [&] {
    Definition_::Directions::Landmark_source s;
    s.feature_class_name = Definition_::unqualify_table_name(r.read_string("FeatureClassName", true));
    s.label_field_name = r.read_string("LabelFieldName", true);
    s.level_field_name = r.read_string("LevelFieldName", true);
    s.search_tolerance = r.read_double("SearchTolerance", true);
    // The units token is not kept; the writer puts its fixed one beside the tolerance again.
    r.skip_element("SearchToleranceUnits", true);
    s.use_spatial_search = r.read_bool("UseSpatialSearch", false);
    out.push_back(std::move(s));
  });
}

}  // namespace

void Transportation_network_definition::read_source_directions_landmark_event_sources_(
    Xml_reader& r, Directions::Source_directions& d) {
  // Differs from the maneuver variant below in the list name and the vector filled; the two
  // vectors are kept apart so that the writer can put each under its own element.
  read_landmarks_network_reading_(r, "LandmarkEventSources", d.landmark_event_sources);
}

void Transportation_network_definition::read_source_directions_landmark_maneuver_sources_(
    Xml_reader& r, Directions::Source_directions& d) {
  read_landmarks_network_reading_(r, "LandmarkManeuverSources", d.landmark_maneuver_sources);
}

void Transportation_network_definition::read_attributes_(Xml_reader& r) {
  walk_list_network_reading_(r, "EvaluatedNetworkAttributes", "EvaluatedNetworkAttribute", false, [&] {
    Attribute a;
    // Dropped: an attribute's number is its position, which the order of appending preserves.
    r.read_int32("ID", true);
    a.name = r.read_string("Name", true);
    // Tokens are turned into numbers by the table the writer took them from, and the cast makes
    // the number the enumeration value again.
    a.units = static_cast<Attribute_units>(attribute_units_names.get_value(r.read_string("Units", true)));
    a.data_type =
        static_cast<Attribute_value_type>(attribute_data_type_names.get_value(r.read_string("DataType", true)));
    a.usage_type =
        static_cast<Attribute_type>(attribute_usage_type_names.get_value(r.read_string("UsageType", true)));
    r.skip_element("UserData", true);
    a.use_by_default = r.read_bool("UseByDefault", true);
    walk_list_network_reading_(r, "AttributeParameters", "NetworkAttributeParameter", false, [&] {
      Attribute::Parameter p;
      p.name = r.read_string("Name", true);
      r.read_int32("VarType", true);
      // The current value is discarded, but it has to be read: the call checks its type and
      // content and moves the cursor on to DefaultValue. A document in which the two differ keeps
      // only the default, which the writer then puts in both places.
      read_typed_value_network_reading_(r, "Value");
      p.value = read_typed_value_network_reading_(r, "DefaultValue");
      p.usage_type = static_cast<Parameter_usage_type>(
          parameter_usage_type_names.get_value(r.read_string("ParameterUsageType", false)));
      a.parameters.push_back(std::move(p));
    });
    // The last child, read as a check of its form; the definition has no member for it.
    r.read_bool("TimeAware", false);
    attributes_.push_back(std::move(a));
  });
}

void Transportation_network_definition::read_assignments_(Xml_reader& r) {
  walk_list_network_reading_(r, "NetworkAssignments", "NetworkAssignment", false, [&] {
    Assignment a;
    // The flag comes first because the children after the attribute name depend on it: an element
    // type for a default, a source name otherwise.
    const bool is_default = r.read_bool("IsDefault", true);
    r.read_int32("ID", true);
    a.attribute_name = r.read_string("NetworkAttributeName", true);
    // The attributes were read before this, so an unknown name means that the document contradicts
    // itself. That is reported as network_corrupt with the name in the message, unlike the
    // invalid_xml used for errors of structure.
    if (find_attribute(a.attribute_name) < 0) {
      const std::string where = "Transportation_network_definition::read_assignment";
      throw geodatabase_error(network_corrupt, where + ": an assignment of \"" + a.attribute_name +
                                                   "\", none of the definition's attributes");
    }
    if (is_default) {
      a.element_type =
          static_cast<Element_type>(element_type_names.get_value(r.read_string("NetworkElementType", true)));
      a.evaluator_clsid = r.read_string("NetworkEvaluatorCLSID", true);
      // A default applies to an element type as a whole, so the direction holds a fixed token and
      // is stepped over. The source name stays empty, which is how the writer recognises a
      // default.
      r.skip_element("NetworkEdgeDirection", true);
    } else {
      a.source_name = unqualify_table_name(r.read_string("NetworkSourceName", true));
      a.evaluator_clsid = r.read_string("NetworkEvaluatorCLSID", true);
      a.edge_direction =
          static_cast<Edge_direction>(edge_direction_names.get_value(r.read_string("NetworkEdgeDirection", true)));
      // find_source gives an index into sources_, or a negative number when there is no such
      // source. The test must come before the index is used below.
      const int source = find_source(a.source_name);
      if (source < 0) {
        const std::string where = "Transportation_network_definition::read_network_assignments_";
        throw geodatabase_error(network_corrupt, where + ": an assignment on source \"" + a.source_name +
                                                     "\", none of the definition's sources");
      }
      // The document gives no element type for an assignment on a source, so it is taken over from
      // the source. The writer needs it to decide whether the edge direction is to be written.
      a.element_type = sources_[static_cast<std::size_t>(source)].element_type;
    }
    // Both this element and the property array inside it must have children, unlike the Properties
    // of a source, which may be empty.
    enter_network_reading_(r, "NetworkEvaluatorData", true);
    walk_list_network_reading_(r, Network_xml::PROPERTY_ARRAY, Network_xml::PROPERTY_SET_PROPERTY, true,
                               [&] { a.evaluator_data.push_back(read_property_network_reading_(r)); });
    r.move_out_of_inner();
    assignments_.push_back(std::move(a));
  });
}

void Transportation_network_definition::read_directions_(Xml_reader& r) {
  enter_network_reading_(r, "NetworkDirections", true);
  directions_.length_units =
      static_cast<Attribute_units>(directions_length_units_names.get_value(r.read_string("DefaultOutputLengthUnits", true)));
  directions_.length_attribute_name = r.read_string("LengthAttributeName", true);
  directions_.time_attribute_name = r.read_string("TimeAttributeName", true);
  directions_.road_class_attribute_name = r.read_string("RoadClassAttributeName", true);
  directions_.signpost_feature_class_name = unqualify_table_name(r.read_string("SignpostFeatureClassName", true));
  directions_.signpost_streets_table_name = unqualify_table_name(r.read_string("SignpostStreetsTableName", false));
  // The table name before this may be the last child, so it was read without demanding a sibling.
  // The move comes first in the condition: if it fails there are no mappings, and the cursor is
  // still on the table name.
  if (r.move_next() && r.is_element_name_equals("AttributeMappings")) {
    walk_list_network_reading_(r, "AttributeMappings", "DirectionsAttributeMapping", true, [&] {
      std::pair<std::string, std::string> mapping;
      mapping.first = r.read_string("KeyName", false);
      // A key without an attribute name is accepted and leaves the second half of the pair empty,
      // which the writer turns back into a missing element.
      if (r.move_next() && r.is_element_name_equals("AttributeName")) mapping.second = r.get_content_as_string();
      directions_.attribute_mappings.push_back(std::move(mapping));
    });
  }
  // Out to NetworkDirections and on to its sibling, so that read_ finds the cursor on
  // "Properties".
  r.move_out_of_inner();
  r.move_next();
}

void Transportation_network_definition::read_traffic_data_(Xml_reader& r) {
  enter_network_reading_(r, "TrafficData", true);
  traffic_data_.profiles_table_name = unqualify_table_name(r.read_string("ProfilesTableName", true));
  traffic_data_.time_slice_minutes = r.read_int32("TimeSliceDurationInMinutes", true);
  // The text becomes minutes after midnight, the unit that the writer's template function takes.
  traffic_data_.first_time_slice_start =
      read_first_slice_start_network_reading_(r.read_string("FirstTimeSliceStartTime", true));
  traffic_data_.first_time_slice_field_name = r.read_string("FirstTimeSliceFieldName", true);
  traffic_data_.last_time_slice_field_name = r.read_string("LastTimeSliceFieldName", true);
  r.read_string("JoinTableName", true);
  traffic_data_.join_table_travel_time_field_name = r.read_string("JoinTableBaseTravelTimeFieldName", true);
  r.read_string("JoinTableBaseTravelTimeUnits", true);
  // This may be the last child, so no sibling is demanded. If one does follow, the whole group
  // below is required in its order; a document can end here or carry all six, but not just some of
  // them.
  r.skip_element("JoinTableProfileIDFieldNames", false);
  if (r.move_next()) {
    r.read_string("TrafficLengthAttributeName", true);
    r.read_string("JoinTableBaseSpeedFieldName", true);
    r.read_string("JoinTableBaseSpeedUnits", true);
    r.read_string("DynamicTrafficTableName", true);
    r.read_string("DynamicTrafficTMCFieldName", true);
    r.skip_element("TrafficFeedLocation", false);
  }
  r.move_out_of_inner();
  r.move_next();
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
