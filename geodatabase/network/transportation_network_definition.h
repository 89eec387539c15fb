// Transportation_network_definition: the catalog item definition of a
// network dataset (item type 7), stored as a "DENetworkDataset" document:
// its sources, attributes with parameters, evaluator assignments, directions
// settings, historical traffic and time-zone settings, and the unit factors
// of route solving. A plain value: filled once, then read by any number of
// threads as long as nobody changes it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "geodatabase/schema/item_definition.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Transportation_network_definition : public Item_definition {
 public:
  // Enumerations, stored and compared as 32-bit integers; their document
  // tokens are the tables of network_enumeration_names.h.
  enum class Element_type : int { junction = 0, edge = 1, turn = 2 };
  enum class Edge_direction : int { along_digitized = 0, against_digitized = 1 };
  enum class Attribute_type : int { cost = 0, restriction = 1, descriptor = 2, hierarchy = 3 };
  enum class Attribute_value_type : int { none = 0, boolean = 1, int32 = 2, float32 = 3, float64 = 4 };
  enum class Attribute_units : int {
    unknown = 0,
    feet = 1,
    miles = 2,
    meters = 3,
    kilometers = 4,
    nautical_miles = 5,
    decimal_degrees = 6,
    minutes = 7,
    hours = 8,
  };
  enum class Parameter_usage_type : int { general = 0, restriction = 1 };

  /// A feature class feeding the network; its position in the source list
  /// is its source index.
  struct Source {
    std::string name;  // unqualified feature class name
    Element_type element_type = Element_type::junction;
    bool default_locatable = true;
  };

  /// One typed value; `type` tells which member of `value` is held
  /// (none: no value).
  struct Attribute_value {
    Attribute_value_type type = Attribute_value_type::none;
    union {
      bool boolean;
      int int32;
      float float32;
      double float64;
    } value{};

    static Attribute_value of_bool(bool v);
    static Attribute_value of_int32(int v);
    static Attribute_value of_float32(float v);
    static Attribute_value of_float64(double v);
    /// Same type and the same held value.
    bool operator==(const Attribute_value& other) const;
    bool operator!=(const Attribute_value& other) const { return !(*this == other); }
  };

  /// A network attribute; its position in the attribute list is its
  /// attribute index.
  struct Attribute {
    struct Parameter {
      std::string name;
      Parameter_usage_type usage_type = Parameter_usage_type::general;
      Attribute_value value;
    };
    std::string name;
    Attribute_type usage_type = Attribute_type::cost;
    Attribute_value_type data_type = Attribute_value_type::none;
    Attribute_units units = Attribute_units::unknown;
    bool use_by_default = false;
    std::vector<Parameter> parameters;
  };

  /// One (key, type word, value text) item of an evaluator's data; the type
  /// word is an XML Schema type name without "xs:".
  struct Evaluator_datum {
    std::string key;
    std::string type;
    std::string value;
  };

  /// Which evaluator computes an attribute for an element type (empty
  /// source name: the default of the type) or for one source.
  struct Assignment {
    std::string attribute_name;
    Element_type element_type = Element_type::junction;
    std::string source_name;
    Edge_direction edge_direction = Edge_direction::along_digitized;  // edge sources only
    std::string evaluator_clsid;                                      // a braced GUID
    std::vector<Evaluator_datum> evaluator_data;
  };

  /// The settings directions generation reads; present when
  /// `length_attribute_name` is not empty.
  struct Directions {
    struct Street_name_fields {
      std::string prefix_direction_field;
      std::string prefix_type_field;
      std::string street_name_field;
      std::string suffix_direction_field;
      std::string suffix_type_field;
      int priority = -1;
      std::string highway_direction_field;
      std::string language_field;
      std::string full_name_field;
    };
    struct Field_mapping {
      std::string key_name;
      std::string undirected_field;  // this and the next two may be empty
      std::string along_field;
      std::string against_field;
    };
    struct Landmark_source {
      std::string feature_class_name;
      std::string label_field_name;
      std::string level_field_name;
      double search_tolerance = 0.0;  // meters
      bool use_spatial_search = false;
    };
    struct Source_directions {
      std::string source_name;
      std::string admin_area_field_name;
      std::vector<Street_name_fields> street_name_fields;
      std::vector<Field_mapping> field_mappings;
      std::vector<Landmark_source> landmark_event_sources;
      std::vector<Landmark_source> landmark_maneuver_sources;
    };

    Attribute_units length_units = Attribute_units::unknown;
    std::string length_attribute_name;
    std::string time_attribute_name;
    std::string road_class_attribute_name;
    std::string signpost_feature_class_name;
    std::string signpost_streets_table_name;
    std::vector<std::pair<std::string, std::string>> attribute_mappings;  // key name, attribute name
    std::vector<Source_directions> source_directions;
  };

  /// Historical traffic settings; present when `profiles_table_name` is not
  /// empty.
  struct Traffic_data {
    std::string profiles_table_name;
    int time_slice_minutes = -1;
    int first_time_slice_start = -1;  // minutes after midnight
    std::string first_time_slice_field_name;
    std::string last_time_slice_field_name;
    std::string join_table_travel_time_field_name;
  };

  /// Empty: no name, dataset id -1, no sources or attributes.
  Transportation_network_definition() = default;
  explicit Transportation_network_definition(std::string name) : Item_definition(std::move(name)) {}
  Transportation_network_definition(const Transportation_network_definition&) = default;
  /// The source keeps empty texts and lists.
  Transportation_network_definition(Transportation_network_definition&& other) noexcept;
  Transportation_network_definition& operator=(const Transportation_network_definition&) = default;
  Transportation_network_definition& operator=(Transportation_network_definition&&) = default;
  ~Transportation_network_definition() override = default;

  Item_type get_item_type() const override { return Item_type::network_dataset; }
  /// The whole "DENetworkDataset" document (with the namespaces when top
  /// level). Never fails.
  void write_(Xml_writer& writer, bool top_level) const override;
  /// Resets the definition, then reads the document whose root the reader
  /// stands on and moves past it. Malformed or incomplete documents throw
  /// geodatabase_error 28; an assignment naming an attribute or source not
  /// read throws 93. The definition keeps what was read before a failure.
  void read_(Xml_reader& reader) override;
  /// Empty path, both subtypes -1, empty texts, properties 0.
  void get_catalog_dataset_fields_(std::string& path, int& subtype1, int& subtype2, std::string& info1,
                                   std::string& info2, std::string& text1, std::string& text2,
                                   int& properties) const override;

  // Getters; references stay valid until the definition changes.
  int get_spatial_reference_code() const { return spatial_reference_code_; }
  int get_source_count() const { return static_cast<int>(sources_.size()); }
  const std::vector<Source>& get_sources() const { return sources_; }
  /// The index of the first source of exactly that name (letter case
  /// included), or -1.
  int find_source(const std::string& name) const;
  int get_attribute_count() const { return static_cast<int>(attributes_.size()); }
  const std::vector<Attribute>& get_attributes() const { return attributes_; }
  /// The index of the first attribute of exactly that name, or -1.
  int find_attribute(const std::string& name) const;
  const std::vector<Assignment>& get_assignments() const { return assignments_; }
  const Directions& get_directions() const { return directions_; }
  const Traffic_data& get_traffic_data() const { return traffic_data_; }
  std::string get_time_zone_attribute_name() const { return time_zone_attribute_name_; }
  std::string get_time_zone_table_name() const { return time_zone_table_name_; }

  // Mutators. The add_ operations append a copy and check nothing.
  void set_spatial_reference_code(int code) { spatial_reference_code_ = code; }
  void set_time_zone_attribute_name(const std::string& name) { time_zone_attribute_name_ = name; }
  void set_time_zone_table_name(const std::string& name) { time_zone_table_name_ = name; }
  void set_traffic_data(const Traffic_data& traffic_data) { traffic_data_ = traffic_data; }
  void set_directions(const Directions& directions) { directions_ = directions; }
  void add_source(const Source& source) { sources_.push_back(source); }
  void add_attribute(const Attribute& attribute) { attributes_.push_back(attribute); }
  void add_assignment(const Assignment& assignment) { assignments_.push_back(assignment); }

  /// The factor turning one unit into meters, miles or seconds; -1.0 where
  /// the conversion does not apply (any unlisted number included). A
  /// decimal degree counts as 111120 meters.
  static double convert_units_to_meters(Attribute_units units);
  static double convert_units_to_miles(Attribute_units units);
  static double convert_units_to_seconds(Attribute_units units);
  /// What follows the first '.', or the whole text without one (quotes are
  /// not looked at).
  static std::string unqualify_table_name(const std::string& text);

 private:
  void reset_();
  // The writer's parts (transportation_network_definition_xml.cpp).
  void write_sources_(Xml_writer& writer) const;
  void write_source_(Xml_writer& writer, const Source& source, int id) const;
  void write_attributes_(Xml_writer& writer) const;
  void write_assignments_(Xml_writer& writer) const;
  void write_directions_(Xml_writer& writer) const;
  void write_source_directions_street_name_fields_(Xml_writer& writer, const Directions::Source_directions& d) const;
  void write_source_directions_field_mappings_(Xml_writer& writer, const Directions::Source_directions& d) const;
  void write_source_directions_landmark_event_sources_(Xml_writer& writer,
                                                       const Directions::Source_directions& d) const;
  void write_source_directions_landmark_maneuver_sources_(Xml_writer& writer,
                                                          const Directions::Source_directions& d) const;
  void write_traffic_data_(Xml_writer& writer) const;
  // The reader's parts (transportation_network_definition_xml_reading.cpp).
  void read_sources_(Xml_reader& reader, const char* list_name, const char* item_name);
  void read_source_(Xml_reader& reader, const char* item_name);
  void read_attributes_(Xml_reader& reader);
  void read_assignments_(Xml_reader& reader);
  void read_directions_(Xml_reader& reader);
  void read_source_directions_street_name_fields_(Xml_reader& reader, Directions::Source_directions& d);
  void read_source_directions_field_mappings_(Xml_reader& reader, Directions::Source_directions& d);
  void read_source_directions_landmark_event_sources_(Xml_reader& reader, Directions::Source_directions& d);
  void read_source_directions_landmark_maneuver_sources_(Xml_reader& reader, Directions::Source_directions& d);
  void read_traffic_data_(Xml_reader& reader);

  int spatial_reference_code_ = 0;
  std::vector<Source> sources_;
  std::vector<Attribute> attributes_;
  std::string time_zone_attribute_name_;
  std::string time_zone_table_name_;
  Directions directions_;
  Traffic_data traffic_data_;
  std::vector<Assignment> assignments_;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
