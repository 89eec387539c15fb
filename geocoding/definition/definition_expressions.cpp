// The mapping-schema section and the records it shares with the formatters
// and result evaluators: methods, value expressions, output fields.
#include <memory>
#include <utility>

#include "geocoding/definition/data_reader.h"
#include "geocoding/definition/orbisk_configuration.h"
#include "geocoding/expressions/candidate_formatter.h"
#include "geocoding/expressions/plugin_method.h"
#include "geocoding/grammar/result_evaluator.h"
#include "geocoding/plugins/plugin_registry.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/values/property_set.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// The least number of bytes of each record, by which each count is checked
// against the rest of its section.
constexpr unsigned value_bytes = 1;
// Type and source bytes (2), three empty strings (6), two uint16 (4), two flags (2) and the
// shortest source tail, a uint16 or an empty string (2): 16. A minimum set too high would refuse
// sound files, so these change with the record layout.
constexpr unsigned output_field_bytes = 16;
constexpr unsigned datasource_field_bytes = 6;
constexpr unsigned field_method_bytes = 3;
// Two uint16-sized strings, a uint16 index and three single bytes: 4 + 2 + 3 = 9.
constexpr unsigned dictionary_bytes = 9;
constexpr unsigned ranking_pair_bytes = 4;
// An empty name (2), the search flag (1), an output field count of 0 (2) and a zero plugin flag
// (1).
constexpr unsigned reverse_kind_bytes = 6;

// Codes without a case, such as 0 or 3, are not refused: their value stays text.
Variant::Variant_type expressions_value_type(std::uint8_t code) {
  switch (code) {
    case 1:
    case 5:
    case 8: return Variant::Variant_type::integer;
    case 2: return Variant::Variant_type::boolean;
    case 4: return Variant::Variant_type::real;
    default: return Variant::Variant_type::text;
  }
}

// Constants are stored as text whatever their type, so the text is wrapped first and then
// converted to the type its code names.
Variant expressions_typed_value(std::uint8_t code, std::wstring text) {
  Variant value(std::move(text));
  value.change_type(expressions_value_type(code));
  return value;
}

// The codes differ from the field types used in memory: 3 and 4 change places, and 1, 2 and 8 all
// become 2. Unlisted codes give 0. Only code 7 gives 7, the type for which load_output_fields
// reads a spatial reference.
std::uint8_t expressions_field_type(std::uint8_t code) {
  switch (code) {
    case 0: return 1;
    case 1:
    case 2:
    case 8: return 2;
    case 3: return 4;
    case 4: return 3;
    case 5: return 5;
    case 6: return 6;
    case 7: return 7;
    default: return 0;
  }
}

// Counts the nesting of value expressions while one is read.
class Expression_depth_guard {
 public:
  // A depth equal to the limit is accepted, one more fails. The count is taken back before failing
  // because a constructor that throws gets no destructor call.
  Expression_depth_guard(unsigned& depth, const Data_reader& in) : depth_(depth) {
    if (++depth_ > definition_max_expression_depth) {
      --depth_;
      in.fail("value expressions nested deeper than " + std::to_string(definition_max_expression_depth));
    }
  }
  // Runs on a failed read too, so the shared count returns to what it was before the method.
  ~Expression_depth_guard() { --depth_; }
  // A copy would lower the count a second time.
  Expression_depth_guard(const Expression_depth_guard&) = delete;
  Expression_depth_guard& operator=(const Expression_depth_guard&) = delete;

 private:
  unsigned& depth_;
};

}  // namespace

// Reads an optional method: a zero flag means none and gives null. Parameters are read by
// load_virtual_value, which calls back here for kind 2, so a file can nest methods at will; the
// guard bounds that recursion. The caller owns the result.
Virtual_value_method* Orbisk_configuration::load_method(Data_reader& in) {
  if (!in.read_flag()) return nullptr;
  Expression_depth_guard depth(expression_depth_, in);
  const std::string name = in.read_string();
  auto plugin_properties = std::make_shared<Property_set_impl>();
  load_properties(in, plugin_properties);
  std::shared_ptr<Plugin_method> plugin = create_plugin(name);
  register_plugin_(plugin, plugin_properties);
  // Held by a unique_ptr until the end, so a parameter that fails to read does not leak the
  // method.
  std::unique_ptr<Virtual_value_method> method(new Virtual_value_method());
  method->set_method(plugin);
  const std::uint16_t parameters = in.read_count(value_bytes);
  for (unsigned i = 0; i < parameters; ++i) method->add_parameter(load_virtual_value(in));
  return method.release();
}

// Reads one kind byte and the value it announces. The result is a new object owned by the caller,
// or null for a kind 2 whose method is absent.
Virtual_value* Orbisk_configuration::load_virtual_value(Data_reader& in) {
  const std::uint8_t kind = in.read_uint8();
  switch (kind) {
    case 0: {
      // Read into a local first: the order in which C++ evaluates call arguments is not fixed, and
      // the type byte comes before the text.
      const std::uint8_t type = in.read_uint8();
      return new Virtual_value_variant(expressions_typed_value(type, in.read_wstring()));
    }
    case 1: {
      // Field numbers count from 1 here, with 0 standing for the geometry: 5 in the file becomes
      // index 4.
      const std::uint16_t n = in.read_uint16();
      if (n == 0) return new Virtual_value_geometry();
      // Datasource fields have methods of their own, read while the field list is still growing,
      // so a number cannot be checked against the final count here. The largest one is kept with
      // the place of its first use; the position less 2 is where its uint16 starts.
      if (n > widest_value_field_.number)
        widest_value_field_ = {n, std::string(), in.get_section(), in.get_position() - 2};
      return new Virtual_value_db(n - 1u);
    }
    case 2: return load_method(in);
    case 3: return new Virtual_value_input();
    case 4: {
      const std::string name = in.read_string();
      const std::uint8_t type = in.read_uint8();
      return new Virtual_value_component(expressions_typed_value(type, in.read_wstring()), name);
    }
    case 5: {
      // Taken before the key is read, so the record points at the key's first byte.
      const std::uint64_t at = in.get_position();
      const std::string key = in.read_string();
      search_values_.push_back({0, key, in.get_section(), at});
      return new Virtual_value_search(key, in.read_flag());
    }
    // The kind byte is already consumed, so the failure names the byte before the position: a bad
    // kind at byte 120 is reported as 120, not 121.
    default: in.fail_at(in.get_position() - 1, "a value of kind " + std::to_string(kind) + " (kinds go to 5)");
  }
}

// Appends to `fields`, for the schema itself and for each reverse kind. The source byte selects
// where a value comes from: 1 a named component, 2 a datasource field, anything else a formatter.
// Deferred steps keep a reference to `fields`, so that vector must outlive them.
void Orbisk_configuration::load_output_fields(Data_reader& in, std::vector<Mapping_schema::Output_field>& fields,
                                              Deferred_steps& deferred) {
  const std::uint16_t count = in.read_count(output_field_bytes);
  for (unsigned i = 0; i < count; ++i) {
    Mapping_schema::Output_field field;
    field.field_type = expressions_field_type(in.read_uint8());
    const std::uint8_t source = in.read_uint8();
    field.name = in.read_name("an output field");
    field.alias = in.read_string();
    field.enabling_property = in.read_string();
    field.first_number = in.read_uint16();
    field.length = in.read_uint16();
    field.result_output = in.read_flag();
    field.candidate_output = in.read_flag();
    if (source == 1) {
      field.value_calculator = new Virtual_value_component(Variant(), in.read_string());
      field.value_calculator->set_host(&mapping_schema_.virtual_record);
    } else if (source == 2) {
      // Counts from 0, unlike the field numbers in value expressions. The check needs the
      // datasource fields loaded beforehand: with 3 of them, index 3 is refused.
      const std::uint16_t index = in.read_uint16();
      if (index >= mapping_schema_.datasource_fields.size())
        in.fail("output field " + quoted_name(field.name) + " reads datasource field " + std::to_string(index) +
                " of " + std::to_string(mapping_schema_.datasource_fields.size()));
      field.data_field_index = index;
      field.value_calculator = new Virtual_value_db(index);
      field.value_calculator->set_host(&mapping_schema_.virtual_record);
    } else {
      const std::uint16_t formatter = in.read_uint16();
      if (formatter != 0) {
        // The list may be replaced before the step runs (a reverse kind read
        // again): the step finds its field by position, if it still exists.
        const std::size_t position = fields.size();
        deferred.push_back([this, &fields, position, formatter] {
          if (formatter > formatters_.size())
            throw Geocode_exception::damaged("mapping schema: an output field names formatter " +
                                             std::to_string(formatter) + " of " + std::to_string(formatters_.size()));
          if (position < fields.size()) fields[position].formatter = formatters_[formatter - 1u];
        });
      }
    }
    // Tests the converted type, not the byte in the file. A non-empty reference replaces the
    // configuration's single spatial reference, so the last such field decides it.
    if (field.field_type == 7) {
      const std::string reference = in.read_string();
      if (!reference.empty()) spatial_reference_ = Geometry::Spatial_reference::create(reference);
      // Two bytes whose values are not used; they must still be consumed or the next field would
      // be read from the wrong place.
      in.read_uint8();
      in.read_uint8();
    }
    if (field.enabling_property.empty()) {
      field.enabled = true;
    } else {
      // A property that is missing or false disables the field. It is looked up now, so
      // properties_ must be filled before this section is read.
      Variant value;
      field.enabled = properties_->get_property(field.enabling_property, value) && static_cast<bool>(value);
    }
    fields.push_back(std::move(field));
  }
}

// Reads section 3 in its stored order. Datasource fields come first because field methods, output
// fields and dictionaries are checked against their count. Links to grammar symbols and formatters
// are left to `deferred`, to be run once those lists are loaded.
void Orbisk_configuration::load_mapping_schema(const Section_map& sections, Data_reader& in,
                                               Deferred_steps& deferred) {
  if (!seek_(sections, 3, in)) throw Geocode_exception::damaged("no mapping schema (section 3)");
  Mapping_schema& schema = mapping_schema_;
  const std::uint8_t geometry = in.read_uint8();
  switch (geometry) {
    case 1: schema.geometry_type = 0x201; break;
    case 2: schema.geometry_type = 0x6407; break;
    case 3: schema.geometry_type = 0x6C08; break;
    default: in.fail_at(in.get_position() - 1, "geometry type " + std::to_string(geometry) + " (types go 1 to 3)");
  }
  const std::uint16_t datasource_count = in.read_count(datasource_field_bytes);
  for (unsigned i = 0; i < datasource_count; ++i) {
    Mapping_schema::Datasource_field field;
    field.name = in.read_string();
    field.flag = in.read_flag();
    const std::uint16_t symbol = in.read_uint16();
    field.method = load_method(in);
    // With a repeated name the later field's index wins, though both fields stay in the list.
    field_indexes_[field.name] = i;
    schema.datasource_fields.push_back(std::move(field));
    if (symbol != 0) {
      // Captures the index rather than a reference to the field, since the vector moves its
      // elements as it grows. Symbol numbers count from 1, with 0 for none.
      deferred.push_back([this, i, symbol] {
        if (symbol > grammar_.symbols.size())
          throw Geocode_exception::damaged("mapping schema: datasource field " + std::to_string(i) +
                                           " names grammar symbol " + std::to_string(symbol) + " of " +
                                           std::to_string(grammar_.symbols.size()));
        mapping_schema_.datasource_fields[i].symbol = grammar_.symbols[symbol - 1u];
      });
    }
  }
  const std::size_t fields = schema.datasource_fields.size();
  const std::uint16_t method_count = in.read_count(field_method_bytes);
  for (unsigned i = 0; i < method_count; ++i) {
    const std::uint16_t index = in.read_uint16();
    if (index == 0xFFFF || index >= fields)
      in.fail("a field method of datasource field " + std::to_string(index) + " of " + std::to_string(fields));
    std::unique_ptr<Virtual_value_method> method(load_method(in));
    // Methods are keyed by field name, so a second one for the same name frees and replaces the
    // first. An absent method leaves null in the slot.
    Virtual_value_method*& slot = schema.field_methods[schema.datasource_fields[index].name];
    delete slot;
    slot = method.release();
  }
  load_output_fields(in, schema.output_fields, deferred);
  schema.geometry_method = load_method(in);
  const std::uint16_t dictionary_count = in.read_count(dictionary_bytes);
  for (unsigned i = 0; i < dictionary_count; ++i) {
    Mapping_schema::Dictionary_info info;
    const std::uint16_t index = in.read_uint16();
    if (index == 0xFFFF || index >= fields)
      in.fail("a dictionary of datasource field " + std::to_string(index) + " of " + std::to_string(fields));
    info.field_index = index;
    // Only 1 sets this flag, while read_flag below accepts any non-zero byte.
    info.first_flag = in.read_uint8() == 1;
    info.indexed = in.read_flag();
    const std::uint64_t input_at = in.get_position();
    info.input_name = in.read_string();
    // The input a dictionary feeds is named; a name that no input of the
    // definition has is a damaged name (here or in the inputs).
    if (!info.input_name.empty() && !declares_input_(info.input_name))
      in.fail_at(input_at,
                 "a dictionary feeds the input " + quoted_name(info.input_name) + ", which the inputs do not declare");
    info.word_separators = in.read_string();
    // Kinds other than 1 and 2 are accepted and leave both flags false.
    const std::uint8_t kind = in.read_uint8();
    info.kind_1_flag = kind == 1;
    info.kind_2_flag = kind == 2;
    schema.dictionaries.push_back(std::move(info));
  }
  // The two lists have the same encoding and follow one another, so their order here is the
  // file's.
  for (auto* groups : {&schema.field_groups_1, &schema.field_groups_2}) {
    const std::uint16_t group_count = in.read_count(Data_reader::uint16_size);
    for (unsigned g = 0; g < group_count; ++g) {
      // read_count bounds the size by the bytes left before the vector is allocated, so a damaged
      // count cannot ask for more than the section could hold.
      std::vector<std::uint32_t> group(in.read_count(Data_reader::uint16_size));
      for (std::uint32_t& index : group) {
        index = in.read_uint16();
        if (index == 0xFFFF) in.fail("a field group of field 0xFFFF");
      }
      if (group.empty()) in.fail("an empty field group");
      groups->push_back(std::move(group));
    }
  }
  if (in.read_flag()) {
    const std::uint16_t index = in.read_uint16();
    if (index == 0xFFFF) in.fail("a ranking by field 0xFFFF");
    const bool first = in.read_flag();
    const bool second = in.read_flag();
    schema.ranking_strategy = new Ranking_strategy();
    schema.ranking_strategy->initialize(index, first, second);
    const std::uint16_t pairs = in.read_count(ranking_pair_bytes);
    for (unsigned i = 0; i < pairs; ++i) {
      // Read in its own statement so that the source text is taken before its replacement.
      const std::wstring from = in.read_wstring();
      schema.ranking_strategy->map(from, in.read_wstring());
    }
  }
  const std::uint16_t reverse_count = in.read_count(reverse_kind_bytes);
  for (unsigned i = 0; i < reverse_count; ++i) {
    const std::string name = in.read_string();
    Mapping_schema::Reverse_geocoding& entry = schema.reverse_geocodings[name];
    // A name that occurs again starts afresh; without the reset load_output_fields would append
    // the new fields to the old ones.
    entry = Mapping_schema::Reverse_geocoding();
    entry.uses_reverse_search = in.read_flag();
    load_output_fields(in, entry.output_fields, deferred);
    if (in.read_flag()) {
      const std::string plugin_name = in.read_string();
      auto plugin_properties = std::make_shared<Property_set_impl>();
      load_properties(in, plugin_properties);
      entry.plugin = create_plugin(plugin_name);
      register_plugin_(entry.plugin, plugin_properties);
    }
  }
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
