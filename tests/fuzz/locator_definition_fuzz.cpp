// Fuzzes the locator definition (".locb") reader: the bytes are a whole
// definition, loaded into a configuration (every section, the grammar's
// terminal and synonym dictionaries, the deferred links), then asked for
// its rows, indexed symbols, search modes and formatted candidates. A load
// may fail only with the geocoding exception, the character-set and pattern
// errors (std::invalid_argument) or a value conversion (std::runtime_error);
// formatting may also meet an input node, which has no input there
// (std::logic_error).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "geocoding/definition/orbisk_configuration.h"
#include "geocoding/expressions/candidate.h"
#include "geocoding/expressions/candidate_formatter.h"
#include "geocoding/expressions/plugin_method.h"
#include "geocoding/plugins/plugin_registry.h"
#include "geocoding/expressions/value_buffer.h"
#include "geocoding/expressions/virtual_row.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/values/property_set.h"

namespace {

namespace gc = Kaldo_pelltide::Geocoding;

// Reads every input once and answers the last one.
class Fuzz_definition_plugin : public gc::Plugin_method {
 public:
  void initialize(gc::Property_set&, const std::vector<gc::Equivalency_table*>*,
                  const std::unordered_map<std::string, unsigned>&) override {}
  void calculate(gc::Value_buffer* inputs, gc::Property_set*, gc::Variant& result) override {
    for (unsigned i = 0; i < inputs->size(); ++i) inputs->get_value(i, result);
  }
};

class Fuzz_definition_record : public gc::Database_record {
 public:
  unsigned get_id() const override { return 1; }
  bool get_value(unsigned field_number, std::wstring& text) const override {
    text = std::to_wstring(field_number);
    return field_number % 3 != 2;
  }
  bool get_geometry(std::shared_ptr<Kaldo_pelltide::Geometry::Geometry>*) const override { return false; }
};

void fuzz_definition_use(gc::Orbisk_configuration& c) {
  std::set<gc::Symbol*> symbols;
  c.get_indexed_symbols(true, symbols);
  c.get_indexed_symbols(false, symbols);
  std::vector<gc::Data_manager_impl::Parameters::Search_mode> modes;
  c.get_dictionaries_search_modes(modes);
  std::vector<std::wstring> separators;
  c.get_dictionaries_word_separators(separators);
  c.get_reverse_query_processor();
  auto row = c.get_query_processor();
  auto record = std::make_shared<Fuzz_definition_record>();
  auto candidate = std::make_shared<gc::Candidate>();
  candidate->set_original_record(record);
  candidate->set_record(record);
  candidate->set_virtual_row(row);
  auto source = std::make_shared<gc::Candidate>();
  source->set_original_record(record);
  source->set_record(record);
  candidate->add_source_candidate(source);
  const std::wstring input = L"12 Main St";
  for (unsigned i = 0; i < row->get_data_fields_count(); ++i) {
    std::wstring text;
    row->set_data(record, candidate.get());
    double score = 0;
    try {
      row->get_data_field(i)->get_text(text);
      row->get_data_field(i)->score(input.c_str(), gc::Variant(L"x"), &score);
    } catch (const std::runtime_error&) {
    }
  }
  for (gc::Candidate_formatter* f : c.get_formatters()) {
    std::wstring text;
    try {
      f->format_candidate(candidate, text);
    } catch (const std::runtime_error&) {
    } catch (const std::logic_error&) {
      // An input node in a formatter: the formatter never has an input.
    }
  }
  c.set_spatial_reference(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = [] {
    gc::register_plugin("NoOp", [] { return std::make_shared<Fuzz_definition_plugin>(); });
    return true;
  }();
  (void)registered;
  auto locator = std::make_shared<gc::Property_set_impl>();
  locator->set_property("ShowZip", gc::Variant(L"true"));
  try {
    gc::Orbisk_configuration c(std::vector<unsigned char>(data, data + size), locator);
    fuzz_definition_use(c);
  } catch (const gc::Geocode_exception&) {
  } catch (const std::invalid_argument&) {
  } catch (const std::runtime_error&) {
  }
  return 0;
}
