// Fuzzes symbol identifiers through every rule engine and through the symbol
// dictionary, one identifier per line, over the standard test dictionary:
// nothing throws but an engine's geometry test of an empty identifier
// (std::out_of_range, as documented), every answer is one of the documented
// values, and the dictionary falls back for garbage ("SUGPU-----", "Point",
// "GCT_Point") and never answers with an empty list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "military/dictionary/appendix_line_area_rule_engines.h"
#include "military/dictionary/appendix_point_rule_engines.h"
#include "military/dictionary/dictionary_data_provider.h"
#include "military/dictionary/symbol_dictionary.h"
#include "platform/log/android_log.h"
#include "tests/fuzz/fuzz_lines.h"
#include "tests/military/data_gen/dictionary_writer.h"

namespace {

namespace Cim_rule_engine = Kaldo_pelltide::Cim_rule_engine;
namespace Military_test = Kaldo_pelltide::Military_test;

// Built once and shared by every input: the dictionary and the engines' provider both read the
// same temporary file. Every engine is handed the address of the provider member, so the object
// must stay where it was built for as long as the engines are used.
struct Symbol_ids_fuzz_state {
  std::shared_ptr<Cim_rule_engine::Symbol_dictionary> dictionary;
  std::vector<std::unique_ptr<Cim_rule_engine::Military_rule_engine>> engines;
  Cim_rule_engine::Dictionary_data_provider provider;

  Symbol_ids_fuzz_state() {
    const std::string path =
        Military_test::write_temporary_dictionary("mil2525c.dat", Military_test::standard_dictionary());
    dictionary = Cim_rule_engine::Symbol_dictionary::get_instance(path);
    // Without a readable dictionary every later check would be meaningless, so a failed setup ends
    // the run.
    if (!dictionary || !provider.set_database_source(path)) std::abort();
    engines.emplace_back(new Cim_rule_engine::Appendix_a_point_rule_engine());
    engines.emplace_back(new Cim_rule_engine::Appendix_e_point_rule_engine());
    engines.emplace_back(new Cim_rule_engine::Appendix_g_point_rule_engine());
    engines.emplace_back(new Cim_rule_engine::Appendix_d_point_rule_engine());
    engines.emplace_back(new Cim_rule_engine::Appendix_c_point_rule_engine());
    engines.emplace_back(new Cim_rule_engine::Appendix_c_line_rule_engine());
    engines.emplace_back(new Cim_rule_engine::Appendix_c_area_rule_engine());
    engines.emplace_back(new Cim_rule_engine::Appendix_b_point_rule_engine());
    engines.emplace_back(new Cim_rule_engine::Appendix_b_line_rule_engine());
    engines.emplace_back(new Cim_rule_engine::Appendix_b_area_rule_engine());
    // Runs after the last engine is added; one appended below this loop would have no provider.
    for (auto& engine : engines) engine->set_data_provider(&provider);
  }
};

// The match is exact and case-sensitive, and an empty string fails it, so an answer left unset is
// caught too.
bool symbol_ids_fuzz_geometry_(const std::string& g) { return g == "Point" || g == "Line" || g == "Area"; }

// The first two calls stand outside the try block because they must not throw for any identifier,
// even an empty one.
void symbol_ids_fuzz_engine_(Cim_rule_engine::Military_rule_engine& engine, const std::string& symbol_id) {
  engine.is_symbol_id_valid_for_engine(symbol_id);
  const std::string central = engine.symbold_id_to_central_icon_id(symbol_id);
  // Only the length is checked: 15 characters must give 10, 4 must give 4, and an empty identifier
  // an empty answer.
  if (central.size() != std::min<std::size_t>(symbol_id.size(), 10)) std::abort();
  try {
    const std::vector<std::string> ids = engine.get_json_ids(symbol_id);
    if (ids.empty() || ids.size() > 9) std::abort();
    if (!symbol_ids_fuzz_geometry_(engine.get_geometry_type(symbol_id))) std::abort();
    // Comparing from position 0 does not throw on a short or empty answer, it just finds it
    // unequal, so the handler below sees only the engine's own exceptions.
    if (engine.get_geometry_conversion_type(symbol_id).compare(0, 4, "GCT_") != 0) std::abort();
  } catch (const std::out_of_range&) {
    // An empty identifier may throw but does not have to; for any other, the exception is a
    // finding.
    if (!symbol_id.empty()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Symbol_ids_fuzz_state* state = new Symbol_ids_fuzz_state();
  Kaldo_pelltide::Platform::Android_log_capture log;
  const Kaldo_pelltide::Fuzz::Lines lines = Kaldo_pelltide::Fuzz::split_lines(data, size);
  for (const std::string& symbol_id : lines.texts) {
    // Each engine gets each identifier, including those it would not call valid, since that answer
    // is ignored.
    for (auto& engine : state->engines) symbol_ids_fuzz_engine_(*engine, symbol_id);
    auto& dictionary = *state->dictionary;
    std::vector<std::string> ids, jsons;
    dictionary.symbol_id_to_json_ids(symbol_id, ids);
    if (ids.empty()) std::abort();
    dictionary.symbol_id_to_json(symbol_id, jsons);
    // The two lists run in parallel, one JSON text for each id.
    if (jsons.size() != ids.size()) std::abort();
    std::string geometry_type, kind, name;
    dictionary.symbol_id_to_geometry_type(symbol_id, geometry_type);
    dictionary.symbol_id_to_geometry_conversion_type(symbol_id, kind);
    if (!symbol_ids_fuzz_geometry_(geometry_type) || kind.compare(0, 4, "GCT_") != 0) std::abort();
    // Any length but 15 must fall back completely: a 10-character "SFGPUCI---" has to give the
    // single id "SUGPU-----" and "Point". Garbage of exactly 15 characters is held only to the
    // looser checks above.
    if (symbol_id.size() != 15 && (ids != std::vector<std::string>{"SUGPU-----"} || geometry_type != "Point"))
      std::abort();
    dictionary.symbol_id_to_name(symbol_id, name);
    std::string value;
    dictionary.get_symbol_attribute(symbol_id, Cim_rule_engine::Symbol_dictionary::Database_field::tags, value);
    // The identifier is passed here as if it were a name. The results of these last lookups are
    // not compared with anything; they only must not throw.
    dictionary.symbol_name_to_id(symbol_id, name);
  }
  return 0;
}
