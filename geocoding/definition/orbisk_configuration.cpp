#include "geocoding/definition/orbisk_configuration.h"

#include <cstring>
#include <utility>

#include "common/string_utils.h"
#include "geocoding/definition/data_reader.h"
#include "geocoding/expressions/candidate_formatter.h"
#include "geocoding/expressions/plugin_method.h"
#include "geocoding/expressions/virtual_row.h"
#include "geocoding/grammar/synonym_dictionary.h"
#include "geocoding/store/input_stream.h"
#include "geocoding/values/gc_string.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/values/property_set.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// The sections by id, as failures name them.
const char* configuration_section_name(std::uint8_t id) {
  switch (id) {
    case 1: return "properties";
    case 2: return "inputs";
    case 3: return "mapping schema";
    case 4: return "synonym dictionaries";
    case 5: return "grammar";
    case 6: return "formatters";
    case 7: return "equivalency tables";
    default: return "a section";
  }
}

// The least number of bytes of each record the loader reads, by which each
// count is checked against the rest of its section before the records are.
constexpr unsigned directory_entry_bytes = 9;
constexpr unsigned property_bytes = 4;
constexpr unsigned input_bytes = 12;
constexpr unsigned formatter_bytes = 2;
constexpr unsigned formatter_entry_bytes = 7;
constexpr unsigned table_bytes = 12;
constexpr unsigned character_item_bytes = 11;
constexpr unsigned penalties_item_bytes = 6;
constexpr unsigned transition_bytes = 15;

}  // namespace

Orbisk_configuration::Initialized_plugin::Initialized_plugin(std::shared_ptr<Plugin_method> plugin,
                                                             std::shared_ptr<Property_set> properties)
    : plugin_(std::move(plugin)), properties_(std::move(properties)) {}

Orbisk_configuration::Initialized_plugin::~Initialized_plugin() = default;

void Orbisk_configuration::Initialized_plugin::reinitialize(
    Property_set* locator_properties, const std::vector<Equivalency_table*>& tables,
    const std::unordered_map<std::string, unsigned>& field_indexes) {
  auto merged = std::make_shared<Property_set_impl>();
  if (properties_) merged->copy(*properties_);
  if (locator_properties) merged->copy(*locator_properties);
  plugin_->initialize(*merged, &tables, field_indexes);
}

Orbisk_configuration::Orbisk_configuration(const std::shared_ptr<Input_stream>& definition,
                                           const std::shared_ptr<Property_set>& locator_properties) {
  if (!definition) throw Geocode_exception::damaged("no definition to read");
  Data_reader in(*definition);
  load_(in, locator_properties);
}

Orbisk_configuration::Orbisk_configuration(std::vector<unsigned char> definition,
                                           const std::shared_ptr<Property_set>& locator_properties) {
  Data_reader in(std::move(definition));
  load_(in, locator_properties);
}

Orbisk_configuration::~Orbisk_configuration() {
  // The formatters and symbols are only borrowed by what else is freed here.
  for (Symbol* s : grammar_.symbols) delete s;
  for (Synonym_dictionary* d : synonym_dictionaries_) delete d;
  for (Candidate_formatter* f : formatters_) delete f;
  for (Equivalency_table* t : equivalency_tables_) delete t;
}

bool Orbisk_configuration::seek_(const Section_map& sections, std::uint8_t id, Data_reader& in) {
  const auto found = sections.find(id);
  if (found == sections.end()) return false;
  // Nothing but the directory says where a section ends: at the next
  // section's start, or at the end of the file.
  std::uint64_t end = in.size();
  for (const auto& section : sections)
    if (section.second > found->second && section.second < end) end = section.second;
  in.enter_section(found->second, end, configuration_section_name(id));
  return true;
}

void Orbisk_configuration::load_(Data_reader& in, const std::shared_ptr<Property_set>& locator_properties) {
  // A failed load frees what it made: the destructor does not run for a
  // constructor that throws.
  try {
    in.enter_section(0, in.size(), "header");
    unsigned char magic[4];
    for (unsigned char& b : magic) b = in.read_uint8();
    const std::uint32_t version = in.read_uint32();
    if (std::memcmp(magic, "OLBS", 4) != 0) in.fail_at(0, "not a locator definition (no \"OLBS\")");
    if (version != 1) in.fail_at(4, "format version " + std::to_string(version) + ", not 1");
    Section_map sections;
    const std::uint16_t count = in.read_count(directory_entry_bytes);
    for (unsigned i = 0; i < count; ++i) {
      const std::uint8_t id = in.read_uint8();
      sections[id] = static_cast<std::uint32_t>(static_cast<std::uint64_t>(in.read_int64()));
    }
    // Every section lies in the file after the directory (each holds a
    // count at least).
    for (const auto& section : sections)
      if (section.second < in.get_position() || section.second >= in.size())
        in.fail(std::string("the directory places section ") + std::to_string(section.first) + " at byte " +
                std::to_string(section.second) + ", not within bytes " + std::to_string(in.get_position()) + " to " +
                std::to_string(in.size() - 1) + " after the directory");

    properties_ = std::make_shared<Property_set_impl>();
    load_equivalency_tables(sections, in);
    load_properties(sections, in, properties_);
    if (locator_properties) {
      std::vector<std::string> keys;
      locator_properties->get_property_keys(keys);
      for (const std::string& key : keys) {
        Variant value;
        if (locator_properties->get_property(key, value)) properties_->set_property(key, value);
      }
    }
    std::map<unsigned, unsigned> input_fields;
    load_multiline_inputs(sections, in, input_fields);
    unsigned single_line_symbol = 0;
    load_singleline_input(sections, in, single_line_symbol);
    Deferred_steps deferred;
    load_mapping_schema(sections, in, deferred);
    load_formatters(sections, in);
    std::unordered_map<Symbol*, unsigned> symbol_dictionaries;
    load_grammar(sections, in, input_fields, symbol_dictionaries);
    // Values read before the datasource fields and the grammar were known.
    check_value_references_();
    load_aliases(sections, in);
    complete_grammar_(single_line_symbol, symbol_dictionaries);
    for (auto& step : deferred) step();
    update_grammar_with_dictionaries();
    if (spatial_reference_) set_spatial_reference(spatial_reference_);
  } catch (...) {
    for (Symbol* s : grammar_.symbols) delete s;
    grammar_.symbols.clear();
    for (Synonym_dictionary* d : synonym_dictionaries_) delete d;
    synonym_dictionaries_.clear();
    for (Candidate_formatter* f : formatters_) delete f;
    formatters_.clear();
    for (Equivalency_table* t : equivalency_tables_) delete t;
    equivalency_tables_.clear();
    throw;
  }
}

void Orbisk_configuration::register_plugin_(const std::shared_ptr<Plugin_method>& plugin,
                                            const std::shared_ptr<Property_set>& properties) {
  plugins_.emplace_back(plugin, properties);
  plugins_.back().reinitialize(properties_.get(), equivalency_tables_, field_indexes_);
}

void Orbisk_configuration::load_properties(const Section_map& sections, Data_reader& in,
                                           const std::shared_ptr<Property_set>& set) {
  if (seek_(sections, 1, in)) load_properties(in, set);
}

void Orbisk_configuration::load_properties(Data_reader& in, const std::shared_ptr<Property_set>& set) {
  const std::uint16_t count = in.read_count(property_bytes);
  for (unsigned i = 0; i < count; ++i) {
    const std::string name = in.read_string();
    const std::uint16_t values = in.read_count(Data_reader::string_min_size);
    if (values == 1) {
      set->set_property(name, Variant(in.read_wstring()));
      continue;
    }
    std::vector<Variant> items;
    items.reserve(values);
    for (unsigned k = 0; k < values; ++k) items.emplace_back(in.read_wstring());
    set->set_property(name, Variant(std::move(items)));
  }
}

namespace {

// One input record; `kind` 0 is the single-line input.
struct Configuration_input_record {
  std::uint8_t kind = 0;
  unsigned symbol = 0;
  Field_impl field;
};

Configuration_input_record configuration_read_input(Data_reader& in) {
  Configuration_input_record r;
  r.kind = in.read_uint8();
  r.field.name = in.read_name("an input");
  in.read_uint16();
  r.field.alias = in.read_string();
  r.symbol = in.read_uint16();
  r.field.required = in.read_flag();
  const std::uint16_t names = in.read_count(Data_reader::string_min_size);
  for (unsigned i = 0; i < names; ++i) r.field.name_list.push_back(in.read_string());
  return r;
}

}  // namespace

void Orbisk_configuration::load_multiline_inputs(const Section_map& sections, Data_reader& in,
                                                 std::map<unsigned, unsigned>& input_fields) {
  address_fields_.clear();
  input_fields.clear();
  if (!seek_(sections, 2, in)) return;
  const std::uint16_t count = in.read_count(input_bytes);
  for (unsigned i = 0; i < count; ++i) {
    Configuration_input_record r = configuration_read_input(in);
    if (r.kind == 0) continue;
    input_fields[i] = static_cast<unsigned>(address_fields_.size());
    address_fields_.push_back(std::move(r.field));
  }
}

void Orbisk_configuration::load_singleline_input(const Section_map& sections, Data_reader& in,
                                                 unsigned& single_line_symbol) {
  single_line_symbol = 0;
  has_single_line_field_ = false;
  if (!seek_(sections, 2, in)) return;
  const std::uint16_t count = in.read_count(input_bytes);
  for (unsigned i = 0; i < count; ++i) {
    Configuration_input_record r = configuration_read_input(in);
    if (r.kind != 0) continue;
    single_line_field_ = std::move(r.field);
    has_single_line_field_ = true;
    single_line_symbol = r.symbol;
  }
}

void Orbisk_configuration::check_value_references_() const {
  const auto fail = [](const Value_read& read, const std::string& what) {
    throw Geocode_exception::damaged(std::string(read.section) + ", byte " + std::to_string(read.position) + ": " +
                                     what);
  };
  const std::size_t fields = mapping_schema_.datasource_fields.size();
  if (widest_value_field_.number > fields)
    fail(widest_value_field_, "a value reads datasource field " + std::to_string(widest_value_field_.number - 1u) +
                                  " of " + std::to_string(fields));
  if (search_values_.empty()) return;
  // The parser makes a named search for each tag of a state it enters.
  std::set<std::string> tags;
  for (const Symbol* s : grammar_.symbols)
    for (const Alternative* a = s->alternatives; a; a = a->next)
      for (unsigned k = 1; k <= a->get_state_count(); ++k)
        if (!a->states[k].named_search.empty()) tags.insert(a->states[k].named_search);
  for (const Value_read& read : search_values_)
    if (tags.count(read.name) == 0)
      fail(read, "a value reads the search " + quoted_name(read.name) + ", which no state tags");
}

bool Orbisk_configuration::declares_input_(const std::string& name) const {
  if (has_single_line_field_ && gc_stricmp(single_line_field_.name, name) == 0) return true;
  for (const Field_impl& field : address_fields_)
    if (gc_stricmp(field.name, name) == 0) return true;
  return false;
}

void Orbisk_configuration::load_formatters(const Section_map& sections, Data_reader& in) {
  if (!seek_(sections, 6, in)) return;
  const std::uint16_t count = in.read_count(formatter_bytes);
  for (unsigned i = 0; i < count; ++i) load_formatter(in);
}

Candidate_formatter* Orbisk_configuration::load_formatter(Data_reader& in) {
  formatters_.push_back(new Candidate_formatter());
  Candidate_formatter* formatter = formatters_.back();
  const std::uint16_t entries = in.read_count(formatter_entry_bytes);
  for (unsigned e = 0; e < entries; ++e) {
    const std::wstring separator = in.read_wstring();
    const std::wstring null_text = in.read_wstring();
    std::vector<unsigned> path(in.read_count(Data_reader::uint16_size));
    for (unsigned& k : path) k = in.read_uint16();
    formatter->add_entry(load_virtual_value(in), separator, null_text, path);
  }
  return formatter;
}

namespace {

void configuration_read_characters(Data_reader& in, std::vector<Character_list_item>& list) {
  list.clear();
  const std::uint16_t count = in.read_count(character_item_bytes);
  for (unsigned i = 0; i < count; ++i) {
    Character_list_item item;
    item.characters = in.read_wstring();
    item.cost = in.read_float32();
    item.level = in.read_float32();
    item.verbatim = in.read_flag();
    list.push_back(std::move(item));
  }
}

}  // namespace

void Orbisk_configuration::load_equivalency_tables(const Section_map& sections, Data_reader& in) {
  if (!seek_(sections, 7, in)) return;
  const std::uint16_t count = in.read_count(table_bytes);
  for (unsigned t = 0; t < count; ++t) {
    equivalency_tables_.push_back(new Equivalency_table());
    Equivalency_table& table = *equivalency_tables_.back();
    table.name = in.read_string();
    configuration_read_characters(in, table.character_list_1);
    configuration_read_characters(in, table.character_list_2);
    configuration_read_characters(in, table.character_list_3);
    const std::uint16_t penalties = in.read_count(penalties_item_bytes);
    for (unsigned i = 0; i < penalties; ++i) {
      Penalties_list_item item;
      item.max_penalties.resize(in.read_count(Data_reader::uint16_size));
      for (std::uint32_t& p : item.max_penalties) p = in.read_uint16();
      item.level = in.read_float32();
      table.penalties.push_back(std::move(item));
    }
    const std::uint16_t transitions = in.read_count(transition_bytes);
    for (unsigned i = 0; i < transitions; ++i) {
      Transition_item item;
      item.from_text = in.read_wstring();
      item.to_text = in.read_wstring();
      item.transition_type = in.read_uint8() == 1 ? 2 : 1;
      item.cost = in.read_float32();
      item.level = in.read_float32();
      item.second_flag = in.read_flag();
      item.symmetric = in.read_flag();
      table.transitions.push_back(std::move(item));
    }
  }
}

Equivalency_table* Orbisk_configuration::get_equivalency_table(const std::string& name) const {
  for (Equivalency_table* t : equivalency_tables_)
    if (t->name.size() == name.size() && gc_stricmp(t->name, name) == 0) return t;
  return nullptr;
}

void Orbisk_configuration::get_indexed_symbols(bool indexed, std::set<Symbol*>& symbols) const {
  symbols.clear();
  for (const auto& d : mapping_schema_.dictionaries) {
    if (d.field_index >= mapping_schema_.datasource_fields.size())
      throw Geocode_exception::damaged("mapping schema: a dictionary of field " + std::to_string(d.field_index) +
                                       " of " + std::to_string(mapping_schema_.datasource_fields.size()));
    if (d.indexed != indexed) continue;
    const auto& field = mapping_schema_.datasource_fields[d.field_index];
    if (!field.symbol || mapping_schema_.field_methods.count(field.name)) continue;
    symbols.insert(field.symbol);
  }
}

std::shared_ptr<Virtual_row> Orbisk_configuration::make_row_(bool forward) {
  auto row = std::make_shared<Virtual_row_impl>();
  const auto& fields = mapping_schema_.datasource_fields;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto method = mapping_schema_.field_methods.find(fields[i].name);
    Data_field_base* field = method != mapping_schema_.field_methods.end()
                                 ? static_cast<Data_field_base*>(new Virtual_field(fields[i].name, method->second))
                                 : new Real_field(fields[i].name, static_cast<unsigned>(i), fields[i].method);
    field->set_mapped_symbol(fields[i].symbol);
    row->add_data_field(field);
  }
  if (forward && mapping_schema_.geometry_method)
    row->set_get_geometry_method(new Get_virtual_geometry_method(mapping_schema_.geometry_method));
  else
    row->set_get_geometry_method(new Get_db_geometry_method());
  return row;
}

std::shared_ptr<Virtual_row> Orbisk_configuration::get_query_processor() { return make_row_(true); }

std::shared_ptr<Virtual_row> Orbisk_configuration::get_reverse_query_processor() { return make_row_(false); }

void Orbisk_configuration::get_dictionaries_search_modes(
    std::vector<Data_manager_impl::Parameters::Search_mode>& modes) const {
  using Mode = Data_manager_impl::Parameters::Search_mode;
  modes.assign(mapping_schema_.datasource_fields.size(), Mode::plain);
  for (const auto& d : mapping_schema_.dictionaries) {
    if (d.field_index >= modes.size()) continue;
    if (d.kind_2_flag)
      modes[d.field_index] = Mode::digits_only;
    else if (d.kind_1_flag)
      modes[d.field_index] = Mode::skip_leading_zeros;
  }
}

void Orbisk_configuration::get_dictionaries_word_separators(std::vector<std::wstring>& separators) const {
  separators.assign(mapping_schema_.datasource_fields.size(), std::wstring());
  for (const auto& d : mapping_schema_.dictionaries) {
    if (d.field_index >= separators.size()) continue;
    Common::String_utils::string_to_wstring(d.word_separators, separators[d.field_index]);
  }
}

void Orbisk_configuration::set_spatial_reference(const std::shared_ptr<Geometry::Spatial_reference>& sr) {
  spatial_reference_ = sr;
  properties_->set_property("Locator.SpatialReference", Variant(sr));
  reinitialize_plugins();
}

void Orbisk_configuration::reinitialize_plugins() {
  for (auto& plugin : plugins_) plugin.reinitialize(properties_.get(), equivalency_tables_, field_indexes_);
}

void Orbisk_configuration::update_grammar_with_dictionaries() {
  for (const auto& d : mapping_schema_.dictionaries) {
    if (!d.indexed || d.field_index >= mapping_schema_.datasource_fields.size()) continue;
    if (Symbol* s = mapping_schema_.datasource_fields[d.field_index].symbol) s->indexed = true;
  }
}

namespace Prop {

namespace {

const std::string* prop_first_value(const std::multimap<std::string, std::string>& properties,
                                    const std::string& key, bool required) {
  // Equal keys keep their insertion order: the first stored value leads.
  const auto found = properties.lower_bound(key);
  if (found != properties.end() && found->first == key) return &found->second;
  if (required) throw Geocode_exception::damaged("no setting \"" + key + "\"");
  return nullptr;
}

}  // namespace

bool get_property_bool(const std::multimap<std::string, std::string>& properties, const std::string& key,
                       bool required) {
  const std::string* value = prop_first_value(properties, key, required);
  if (!value) return false;
  for (const char* yes : {"true", "1", "-1"})
    if (value->size() == std::strlen(yes) && gc_stricmp(*value, yes) == 0) return true;
  return false;
}

std::string get_property_string(const std::multimap<std::string, std::string>& properties, const std::string& key,
                                bool required) {
  const std::string* value = prop_first_value(properties, key, required);
  return value ? *value : std::string();
}

}  // namespace Prop

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
