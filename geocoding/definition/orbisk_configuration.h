// Orbisk_configuration: a loaded locator definition (".locb"): properties,
// inputs, equivalency tables, the mapping schema with its value expressions
// and plugins, candidate formatters, the address grammar and the synonym
// dictionaries; and the queries the locator and the parser ask of it.
// Also the text-setting helpers of Prop. Built on the calling thread (the
// constructor either finishes or throws); afterwards read under the
// locator's lock, which also covers set_spatial_reference.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "geocoding/definition/mapping_schema.h"
#include "geocoding/expressions/equivalency_table.h"
#include "geocoding/grammar/symbol.h"
#include "geocoding/store/data_manager.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Spatial_reference;
}  // namespace Geometry

namespace Geocoding {

class Candidate_formatter;
class Data_reader;
class Input_stream;
class Plugin_method;
class Property_set;
class Synonym_dictionary;
class Virtual_row;
class Virtual_value;
class Virtual_value_method;

// An input field of the locator (always text).
struct Field_impl {
  std::string name;
  std::string alias;
  std::uint8_t type = 1;
  bool required = false;
  bool third_flag = true;
  std::vector<std::string> name_list;
};

// The address grammar: the definition's symbols, then the extra symbols
// alternatives made, owned by the configuration; two built-in symbols.
struct Grammar {
  Symbol text_symbol;
  Symbol terminator_symbol;
  Symbol* start_symbol = nullptr;
  Symbol* single_line_symbol = nullptr;
  std::vector<Symbol*> symbols;
};

// Limits the loader sets on outside bytes (failures: Geocode_exception code 1).
// Nesting of value expressions (methods inside methods): deeper is refused.
constexpr unsigned definition_max_expression_depth = 64;
// Walk steps of value generation over the whole definition (terminal and
// synonym dictionaries).
constexpr std::uint64_t definition_value_steps = std::uint64_t{1} << 24;

class Orbisk_configuration {
 public:
  class Initialized_plugin {
   public:
    Initialized_plugin(std::shared_ptr<Plugin_method> plugin, std::shared_ptr<Property_set> properties);
    Initialized_plugin(const Initialized_plugin&) = default;
    ~Initialized_plugin();
    // Merges the plugin's own properties with the locator's over them and
    // initialises the plugin with the merged set.
    void reinitialize(Property_set* locator_properties, const std::vector<Equivalency_table*>& tables,
                      const std::unordered_map<std::string, unsigned>& field_indexes);
    const std::shared_ptr<Plugin_method>& get_plugin() const { return plugin_; }

   private:
    std::shared_ptr<Plugin_method> plugin_;
    std::shared_ptr<Property_set> properties_;
  };

  // Loads the whole definition; `locator_properties` (may be empty) are the
  // locator file's, copied over the definition's. Throws Geocode_exception
  // code 1 for a structural fault, 7 for an unknown plugin; std::invalid_argument
  // from character sets and patterns; std::runtime_error "Variant casting
  // issue" for a constant its type cannot take.
  Orbisk_configuration(const std::shared_ptr<Input_stream>& definition,
                       const std::shared_ptr<Property_set>& locator_properties);
  // The same over the definition's bytes.
  Orbisk_configuration(std::vector<unsigned char> definition, const std::shared_ptr<Property_set>& locator_properties);
  Orbisk_configuration(const Orbisk_configuration&) = delete;
  Orbisk_configuration& operator=(const Orbisk_configuration&) = delete;
  virtual ~Orbisk_configuration();

  // The first table whose name equals `name` ignoring ASCII case; null when none.
  Equivalency_table* get_equivalency_table(const std::string& name) const;
  // The symbols of the data-source fields of the dictionaries whose `indexed`
  // equals `indexed` (fields with a method or without a symbol left out).
  void get_indexed_symbols(bool indexed, std::set<Symbol*>& symbols) const;
  // A new row for forward (reverse) geocoding.
  std::shared_ptr<Virtual_row> get_query_processor();
  std::shared_ptr<Virtual_row> get_reverse_query_processor();
  void get_dictionaries_search_modes(std::vector<Data_manager_impl::Parameters::Search_mode>& modes) const;
  void get_dictionaries_word_separators(std::vector<std::wstring>& separators) const;
  bool requires_data() const { return !mapping_schema_.datasource_fields.empty(); }
  // Stores `sr`, also as the property "Locator.SpatialReference", and
  // re-initialises every plugin.
  void set_spatial_reference(const std::shared_ptr<Geometry::Spatial_reference>& sr);
  void reinitialize_plugins();
  void update_grammar_with_dictionaries();

  const std::vector<Equivalency_table*>& get_equivalency_tables() const { return equivalency_tables_; }
  const std::vector<Candidate_formatter*>& get_formatters() const { return formatters_; }
  Grammar& get_grammar() { return grammar_; }
  const std::shared_ptr<Property_set>& get_properties() const { return properties_; }
  const std::vector<Field_impl>& get_address_fields() const { return address_fields_; }
  const Field_impl& get_single_line_field() const { return single_line_field_; }
  bool has_single_line_field() const { return has_single_line_field_; }
  const std::vector<Synonym_dictionary*>& get_synonym_dictionaries() const { return synonym_dictionaries_; }
  Mapping_schema& get_mapping_schema() { return mapping_schema_; }
  const std::shared_ptr<Geometry::Spatial_reference>& get_spatial_reference() const { return spatial_reference_; }
  const std::unordered_map<std::string, unsigned>& get_field_indexes() const { return field_indexes_; }
  const std::vector<Initialized_plugin>& get_plugins() const { return plugins_; }
  // The equivalency table each terminal dictionary and synonym dictionary
  // searches with (index into the tables), for the fuzzy strategies.
  const std::unordered_map<Symbol*, unsigned>& get_symbol_tables() const { return symbol_tables_; }
  const std::unordered_map<Synonym_dictionary*, unsigned>& get_synonym_tables() const { return synonym_tables_; }

  // The readers of the sections and records (used by the constructor).
  using Section_map = std::map<std::uint8_t, std::uint32_t>;
  using Deferred_steps = std::vector<std::function<void()>>;
  void load_properties(const Section_map& sections, Data_reader& in, const std::shared_ptr<Property_set>& set);
  void load_properties(Data_reader& in, const std::shared_ptr<Property_set>& set);
  void load_multiline_inputs(const Section_map& sections, Data_reader& in, std::map<unsigned, unsigned>& input_fields);
  void load_singleline_input(const Section_map& sections, Data_reader& in, unsigned& single_line_symbol);
  void load_formatters(const Section_map& sections, Data_reader& in);
  Candidate_formatter* load_formatter(Data_reader& in);
  void load_equivalency_tables(const Section_map& sections, Data_reader& in);
  void load_mapping_schema(const Section_map& sections, Data_reader& in, Deferred_steps& deferred);
  void load_output_fields(Data_reader& in, std::vector<Mapping_schema::Output_field>& fields, Deferred_steps& deferred);
  // Owned by the caller; null when the record says no method.
  Virtual_value_method* load_method(Data_reader& in);
  // Owned by the caller; null for a method value without its method.
  Virtual_value* load_virtual_value(Data_reader& in);
  void load_grammar(const Section_map& sections, Data_reader& in, const std::map<unsigned, unsigned>& input_fields,
                    std::unordered_map<Symbol*, unsigned>& symbol_dictionaries);
  void load_aliases(const Section_map& sections, Data_reader& in);

 private:
  void load_(Data_reader& in, const std::shared_ptr<Property_set>& locator_properties);
  static bool seek_(const Section_map& sections, std::uint8_t id, Data_reader& in);
  // Whether one of the inputs read so far has the name `name` (ASCII case
  // ignored, as the parser compares).
  bool declares_input_(const std::string& name) const;
  // Refuses (code 1) a value read so far that reads a datasource field the
  // schema does not have, or a named search that no state of the grammar
  // tags.
  void check_value_references_() const;
  void register_plugin_(const std::shared_ptr<Plugin_method>& plugin, const std::shared_ptr<Property_set>& properties);
  void load_alternatives_(Data_reader& in, const std::map<unsigned, unsigned>& input_fields, Symbol& symbol,
                          std::vector<Symbol*>& extra);
  void load_state_(Data_reader& in, const std::map<unsigned, unsigned>& input_fields, State& state,
                   std::vector<Symbol*>& extra);
  void complete_grammar_(unsigned single_line_symbol, const std::unordered_map<Symbol*, unsigned>& symbol_dictionaries);
  std::shared_ptr<Virtual_row> make_row_(bool forward);

  std::vector<Equivalency_table*> equivalency_tables_;
  std::vector<Candidate_formatter*> formatters_;
  Grammar grammar_;
  std::shared_ptr<Property_set> properties_;
  std::vector<Field_impl> address_fields_;
  Field_impl single_line_field_;
  bool has_single_line_field_ = false;
  std::vector<Synonym_dictionary*> synonym_dictionaries_;
  Mapping_schema mapping_schema_;
  std::shared_ptr<Geometry::Spatial_reference> spatial_reference_;
  std::unordered_map<std::string, unsigned> field_indexes_;
  std::vector<Initialized_plugin> plugins_;
  std::unordered_map<Symbol*, unsigned> symbol_tables_;
  std::unordered_map<Synonym_dictionary*, unsigned> synonym_tables_;
  // Set while loading only.
  unsigned expression_depth_ = 0;
  // Where a value was read that names what is declared later: the highest
  // datasource field number a value reads (1-based, 0 none), and each named
  // search a value reads (the tag of a grammar state), checked once the
  // fields and the grammar are known.
  struct Value_read {
    unsigned number = 0;
    std::string name;
    const char* section = "";
    std::uint64_t position = 0;
  };
  Value_read widest_value_field_;
  std::vector<Value_read> search_values_;
  std::vector<std::pair<Symbol*, Symbol*>> wrapper_targets_;
  std::uint64_t value_steps_ = definition_value_steps;
};

// Settings in a multimap of texts ordered by exact key.
namespace Prop {
// The first value under `key` is "true", "1" or "-1" (ASCII case ignored).
// An absent key: false, or Geocode_exception code 1 when `required`.
bool get_property_bool(const std::multimap<std::string, std::string>& properties, const std::string& key,
                       bool required);
// The first value under `key`; absent: "" or code 1 when `required`.
std::string get_property_string(const std::multimap<std::string, std::string>& properties, const std::string& key,
                                bool required);
}  // namespace Prop

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
