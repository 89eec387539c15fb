/*
 * Traces symbol identifiers through the rule engines to JSON ids, a geometry type and a conversion
 * type. Most tests go through a Symbol_dictionary, which selects the engine for an identifier;
 * others build engines directly to check their character mapping, names and behaviour without a
 * provider. An engine first finds the central icon, falling back to a friendly variant or an
 * unknown symbol, and then adds ids for the modifiers. Central icon answers are kept for the whole
 * process, so tests that depend on a fresh answer use identifiers of their own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "military/dictionary/appendix_line_area_rule_engines.h"
#include "military/dictionary/appendix_point_rule_engines.h"
#include "military/dictionary/dictionary_data_provider.h"
#include "military/dictionary/symbol_dictionary.h"
#include "platform/log/android_log.h"
#include "tests/military/data_gen/dictionary_writer.h"
#include "tests/military/log_checked_test.h"

namespace {

namespace Cim_rule_engine = Kaldo_pelltide::Cim_rule_engine;
namespace Military_test = Kaldo_pelltide::Military_test;
class Rule_engines : public Military_test::Log_checked_test {};
using Kaldo_pelltide::Platform::Android_log_capture;
using Kaldo_pelltide::Platform::Android_log_priority;

// One dictionary over the standard fixture, made on first use and kept alive by the static for the
// tests that share it.
std::shared_ptr<Cim_rule_engine::Symbol_dictionary> rule_engines_dictionary_() {
  static const auto dictionary = Cim_rule_engine::Symbol_dictionary::get_instance(
      Military_test::write_temporary_dictionary("mil2525c.dat", Military_test::standard_dictionary()));
  return dictionary;
}

struct Rule_case {
  const char* symbol_id;  // 15 characters
  // The central icon comes first, the modifiers after it; the order is part of the expectation.
  std::vector<std::string> json_ids;
  const char* geometry_type;
  const char* conversion_type;
};

// Identity and status mapping, frames, modifiers, echelons and the line and
// area exceptions, by appendix, through the dictionary's engine selection.
TEST_F(Rule_engines, identifiers_to_json_ids_geometry_and_kind) {
  // Example: in SHGCUCI---AE--- the fourth character C becomes P, giving the icon SHGPUCI---, and
  // C itself adds SC. The A in eleventh place adds HQ_H and the E in twelfth adds SE-. In
  // SKGPUCA-------- K maps to H, but the fixture has no hostile row, so the icon is SFGPUCA---,
  // followed by FAKER.
  const Rule_case cases[] = {
      // Appendix A: identity and status mapped; the friendly present variant
      // stands in for a missing central icon; the unknown symbol for none.
      {"SFGPUCI--------", {"SFGPUCI---"}, "Point", "GCT_Point"},
      {"SFGPUCI----D---", {"SFGPUCI---", "SD-"}, "Point", "GCT_Point"},
      {"SHGCUCI---AE---", {"SHGPUCI---", "SC", "HQ_H", "SE-"}, "Point", "GCT_Point"},
      {"SJGPUCI---DB---", {"SHGPUCI---", "JOKER", "SF-", "SE", "HQ_H", "SB"}, "Point", "GCT_Point"},
      {"SKGPUCA--------", {"SFGPUCA---", "FAKER"}, "Point", "GCT_Point"},
      {"SDGPUCI---HB---", {"SFGPUCI---", "EX_F", "SF-", "SINSTALLF"}, "Point", "GCT_Point"},
      {"SFGPUCI---NL---", {"SFGPUCI---", "SNL"}, "Point", "GCT_Point"},
      {"SFGPUCI---MO---", {"SFGPUCI---", "SMO"}, "Point", "GCT_Point"},
      {"SFGXUCI--------", {"SFGPUCI---", "SX"}, "Point", "GCT_Point"},
      {"SLGPUCR---C----", {"SNGPUCR---", "EX_F", "SF-", "HQ_N"}, "Point", "GCT_Point"},
      {"SZGPUXX--------", {"SUGPU-----"}, "Point", "GCT_Point"},
      {"sfgpuci----d---", {"SFGPUCI---", "SD-"}, "Point", "GCT_Point"},
      // Appendix E, G and D.
      {"OHVPA-----A----", {"OFVPA-----", "HQ_H"}, "Point", "GCT_Point"},
      {"EFOPA-----H----", {"EFOPA-----", "SINSTALLF"}, "Point", "GCT_Point"},
      {"EFOPA-----MO---", {"EFOPA-----", "SMO"}, "Point", "GCT_Point"},
      {"IFGPSCC---H----", {"IFGPSCC---"}, "Point", "GCT_Point"},
      {"IFGDSCC---AB---", {"IFGPSCC---", "SD"}, "Point", "GCT_Point"},
      // Appendix C keeps identity and status and adds no echelon.
      {"WAS-PHT--------", {"WAS-PHT---"}, "Point", "GCT_Point"},
      {"WA-DPFC----B---", {"WA-DPFC---"}, "Line", "GCT_Polyline"},
      {"WA-DBAIF---A---", {"WA-DBAIF--"}, "Area", "GCT_Polygon"},
      // Appendix B: echelons with their suffix, kinds from the exceptions.
      {"GFGPGPRI-------", {"GFGPGPRI--"}, "Point", "GCT_Point"},
      {"GHGAGPRI-------", {"GFGPGPRI--"}, "Point", "GCT_Point"},
      {"GFGPGLF----B---", {"GFGPGLF---", "SB/L"}, "Line", "GCT_Polyline"},
      {"GFGPOLAV-------", {"GFGPOLAV--"}, "Line", "GCT_Arrow"},
      {"GFGPGAY----F---", {"GFGPGAY---", "SFF/A"}, "Area", "GCT_Circle"},
      {"GFGPGAA--------", {"GFGPGAA---"}, "Area", "GCT_Polygon"},
  };
  const auto dictionary = rule_engines_dictionary_();
  ASSERT_TRUE(dictionary);
  Android_log_capture log;
  for (const auto& c : cases) {
    // The stale entry shows that the list is replaced, not extended.
    std::vector<std::string> ids{"stale"};
    dictionary->symbol_id_to_json_ids(c.symbol_id, ids);
    EXPECT_EQ(ids, c.json_ids) << c.symbol_id;
    std::string geometry_type, conversion_type;
    dictionary->symbol_id_to_geometry_type(c.symbol_id, geometry_type);
    dictionary->symbol_id_to_geometry_conversion_type(c.symbol_id, conversion_type);
    EXPECT_EQ(geometry_type, c.geometry_type) << c.symbol_id;
    EXPECT_EQ(conversion_type, c.conversion_type) << c.symbol_id;
  }
  // None of these identifiers may log anything, including those that had to use a fallback icon.
  EXPECT_TRUE(log.lines().empty());
}

// Identifiers no engine takes fall back with the dictionary's warnings.
TEST_F(Rule_engines, identifiers_without_an_engine) {
  const auto dictionary = rule_engines_dictionary_();
  // None of the three selects an engine, though each begins differently; the third has a first
  // letter that no case above uses.
  for (const char* symbol_id : {"WXS-XXXX-------", "GFGPZZZ--------", "XFGPUCI--------"}) {
    Android_log_capture log;
    std::vector<std::string> ids;
    dictionary->symbol_id_to_json_ids(symbol_id, ids);
    // The list form never comes back empty: it falls back to the unknown symbol, and the geometry
    // calls fall back to a point.
    EXPECT_EQ(ids, std::vector<std::string>{"SUGPU-----"}) << symbol_id;
    std::string geometry_type, conversion_type;
    dictionary->symbol_id_to_geometry_type(symbol_id, geometry_type);
    dictionary->symbol_id_to_geometry_conversion_type(symbol_id, conversion_type);
    EXPECT_EQ(geometry_type, "Point");
    EXPECT_EQ(conversion_type, "GCT_Point");
    // The single form does not fall back, so its caller has to handle an empty id.
    EXPECT_EQ(dictionary->symbol_id_to_json_id(symbol_id), "");
    // Each of the four calls above selects an engine anew and warns once. Only the list form adds
    // the second warning, which names the identifier.
    EXPECT_EQ(log.count(Android_log_priority::warn, "Could not select a correct rule engine."), 4);
    EXPECT_EQ(log.count(Android_log_priority::warn, std::string("Warning: get_json_ids empty for ") + symbol_id), 1);
  }
}

TEST_F(Rule_engines, identity_and_status_replacement) {
  Cim_rule_engine::Appendix_a_point_rule_engine a;
  Cim_rule_engine::Appendix_c_line_rule_engine c;
  // The two texts are read in pairs: A becomes F, J becomes H, L becomes N and P becomes U. The
  // last one, a lower-case a, gives U because this step does not change case.
  const std::string identities = "ADFMHJKSLNUPGWZa";
  const std::string mapped = "FFFFHHHHNNUUUUUU";
  for (std::size_t i = 0; i < identities.size(); ++i) {
    EXPECT_EQ(a.replace_second_character(identities[i]), mapped[i]) << identities[i];
    EXPECT_EQ(c.replace_second_character(identities[i]), identities[i]);
    // In appendix A the fourth character becomes P whatever it was, while the appendix C engine
    // returns both characters unchanged.
    EXPECT_EQ(a.replace_fourth_character(identities[i]), 'P');
    EXPECT_EQ(c.replace_fourth_character(identities[i]), identities[i]);
  }
}

TEST_F(Rule_engines, names_geometries_and_unknown_ids) {
  // The engines are held by their base type, so the calls below go through the interface that a
  // dictionary would use. The unknown id depends on geometry as well as appendix: the lines and
  // areas of appendix C share theirs with appendix B, its points with appendix A.
  const struct {
    std::unique_ptr<Cim_rule_engine::Military_rule_engine> engine;
    const char* name;
    const char* geometry;
    const char* unknown;
  } cases[] = {
      {std::make_unique<Cim_rule_engine::Appendix_a_point_rule_engine>(), "Mil2525CAppendix APointRule Engine", "Point", "SUGPU-----"},
      {std::make_unique<Cim_rule_engine::Appendix_e_point_rule_engine>(), "Mil2525CAppendix EPointRule Engine", "Point", "SUGPU-----"},
      {std::make_unique<Cim_rule_engine::Appendix_g_point_rule_engine>(), "Mil2525CAppendix GPointRule Engine", "Point", "SUGPU-----"},
      {std::make_unique<Cim_rule_engine::Appendix_d_point_rule_engine>(), "Mil2525CAppendix DPointRule Engine", "Point", "SUGPU-----"},
      {std::make_unique<Cim_rule_engine::Appendix_c_point_rule_engine>(), "Mil2525CAppendix CPointRule Engine", "Point", "SUGPU-----"},
      {std::make_unique<Cim_rule_engine::Appendix_c_line_rule_engine>(), "Mil2525CAppendix CLineRule Engine", "Line", "GUGPGLB---"},
      {std::make_unique<Cim_rule_engine::Appendix_c_area_rule_engine>(), "Mil2525CAppendix CAreaRule Engine", "Area", "GUGPGAG---"},
      {std::make_unique<Cim_rule_engine::Appendix_b_point_rule_engine>(), "Mil2525CAppendix BPointRule Engine", "Point", "GUGPGPP---"},
      {std::make_unique<Cim_rule_engine::Appendix_b_line_rule_engine>(), "Mil2525CAppendix BLineRule Engine", "Line", "GUGPGLB---"},
      {std::make_unique<Cim_rule_engine::Appendix_b_area_rule_engine>(), "Mil2525CAppendix BAreaRule Engine", "Area", "GUGPGAG---"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.engine->name(), c.name);
    EXPECT_EQ(c.engine->base_rule_engine_geometry(), c.geometry);
    EXPECT_EQ(c.engine->unknown_symbol_json_id(), c.unknown);
    // An empty identifier is rejected without an exception by every engine listed.
    EXPECT_FALSE(c.engine->is_symbol_id_valid_for_engine(""));
  }
}

// An engine without a provider logs once, answers only from its table and
// never reads past a short identifier.
TEST_F(Rule_engines, without_a_provider_and_short_identifiers) {
  Cim_rule_engine::Appendix_b_point_rule_engine engine;
  Android_log_capture log;
  // The error is logged when the null provider is set, before any lookup needs it.
  engine.set_data_provider(nullptr);
  EXPECT_EQ(log.count(Android_log_priority::error, "Data Provider not set in the Rule Engine!!"), 1);
  // The identifier is this test's own: an answer that a dictionary had already stored for the
  // process could be found even without a provider.
  EXPECT_FALSE(engine.is_point("GFGPNOPROVIDER-"));
  // The list holds the engine's own unknown symbol, not the SUGPU----- of the dictionary's
  // fallback.
  EXPECT_EQ(engine.get_json_ids("GFGPNOPROVIDER-"), std::vector<std::string>{"GUGPGPP---"});
  EXPECT_EQ(engine.get_geometry_conversion_type("GFGPNOPROVIDER-"), "GCT_Point");
  // The empty identifier does throw here, unlike in is_symbol_id_valid_for_engine.
  EXPECT_THROW(engine.is_point(""), std::out_of_range);
  // Characters that exist are mapped and missing ones are not padded: "ghgc" turns into G, F, G,
  // P, and "gh" stops after GF.
  const struct {
    const char* symbol_id;
    const char* central_icon_id;
  } short_cases[] = {{"", ""}, {"g", "G"}, {"gh", "GF"}, {"ghg", "GFG"}, {"ghgc", "GFGP"}};
  for (const auto& c : short_cases) EXPECT_EQ(engine.symbold_id_to_central_icon_id(c.symbol_id), c.central_icon_id);
  Cim_rule_engine::Appendix_a_point_rule_engine a;
  // Two characters are enough for the J in second place to add JOKER; the places after it add
  // nothing, and the icon is the unknown symbol.
  EXPECT_EQ(a.get_json_ids("SJ"), (std::vector<std::string>{"SUGPU-----", "JOKER"}));
}

TEST_F(Rule_engines, central_icon_ids_case_and_fallback) {
  const auto dictionary = rule_engines_dictionary_();
  // A lower-case identity maps to U; the other characters are upper-cased.
  EXPECT_EQ(dictionary->symbol_id_to_json_id("Sagpu----------"), "SUGPU-----");
  // An upper-case A maps to F, so it leads to a friendly icon where the lower-case one above led
  // to the unknown symbol.
  EXPECT_EQ(dictionary->symbol_id_to_json_id("SAGPUCI--------"), "SFGPUCI---");
  // No length test here: a short identifier finds no central icon or engine.
  Android_log_capture log;
  // Only seven characters: the result is empty, with a single warning and no exception.
  EXPECT_EQ(dictionary->symbol_id_to_json_id("WAS-PHT"), "");
  EXPECT_EQ(log.count(Android_log_priority::warn, "Could not select a correct rule engine."), 1);
}

// Central icon answers belong to the process: the dictionary that answers an
// id first answers it for every other dictionary too.
TEST_F(Rule_engines, central_icon_answers_are_shared_by_dictionaries) {
  Military_test::Dictionary_content content = Military_test::standard_dictionary();
  // An ID that no other test uses, since an answer stored earlier would decide the outcome. Only
  // the first file gets this row.
  content.symbols.push_back(Military_test::Symbol_row{"SFGPUSHARE", "Shared", "SFGPUSHARE-----", "P", "GCT_Point",
                                                      "Land Unit", "Units", "x", "{}", "-1"});
  const auto first = Cim_rule_engine::Symbol_dictionary::get_instance(
      Military_test::write_temporary_dictionary("mil2525c.dat", content));
  // Takes the added row out again, so the second file is the plain standard fixture.
  content.symbols.pop_back();
  const auto second = Cim_rule_engine::Symbol_dictionary::get_instance(
      Military_test::write_temporary_dictionary("app6b.dat", content));
  std::vector<std::string> ids;
  // The first dictionary must be asked before the second; its answer is what the second one then
  // finds.
  first->symbol_id_to_json_ids("SFGPUSHARE-----", ids);
  EXPECT_EQ(ids, std::vector<std::string>{"SFGPUSHARE"});
  // The second file has no such row, yet the answer stands.
  second->symbol_id_to_json_ids("SFGPUSHARE-----", ids);
  EXPECT_EQ(ids, std::vector<std::string>{"SFGPUSHARE"});
  // The hostile variant is in neither file, so the friendly one stands in, and that too is known
  // only from the first dictionary's answer.
  second->symbol_id_to_json_ids("SHGPUSHARE-----", ids);
  EXPECT_EQ(ids, std::vector<std::string>{"SFGPUSHARE"});
  bool found = false;
  // Misses are stored as well: find returns true because the id has an entry, and the entry says
  // that there is no such icon.
  EXPECT_TRUE(Cim_rule_engine::Dictionary_data_provider::s_appendix_a_icon_ids.find("SHGPUSHARE", found));
  EXPECT_FALSE(found);
}

}  // namespace
