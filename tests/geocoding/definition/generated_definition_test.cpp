// Definitions written by the test-locator writer, loaded and checked section
// by section against what its manifest says they hold; the writer's faulty
// definitions each with their failure.
#include "geocoding/definition/orbisk_configuration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "common/json_value.h"
#include "common/string_utils.h"
#include "geocoding/expressions/candidate.h"
#include "geocoding/expressions/candidate_formatter.h"
#include "geocoding/expressions/plugin_method.h"
#include "geocoding/expressions/virtual_row.h"
#include "geocoding/grammar/charset.h"
#include "geocoding/grammar/grammar_dictionary.h"
#include "geocoding/grammar/regexp.h"
#include "geocoding/grammar/result_evaluator.h"
#include "geocoding/grammar/synonym_dictionary.h"
#include "geocoding/store/plain_file.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/values/property_set.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "test_locators.h"
#include "tests/geocoding/definition/definition_test_support.h"
#include "tests/geocoding/expressions/expression_test_support.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Definition_test::load_definition;
using Definition_test::wide;

const Common::JSON_object& manifest_() {
  static const Common::JSON_object manifest = [] {
    std::ifstream in(std::string(PELLTIDE_TEST_LOCATORS) + "/manifest.json");
    std::stringstream text;
    text << in.rdbuf();
    return Common::JSON_object(text.str());
  }();
  return manifest;
}

std::shared_ptr<Common::JSON_object> town_() { return manifest_().get_JSON_object("town.locb"); }

std::shared_ptr<Orbisk_configuration> town_configuration_() {
  auto locator = std::make_shared<Property_set_impl>();
  locator->set_property("MinimumMatchScore", Variant(L"90"));
  locator->set_property("Mode", Variant(L"locator"));
  return load_definition("town.locb", locator);
}

TEST(Generated_definition, properties_inputs_and_tables) {
  auto c = town_configuration_();
  auto expected = town_();
  auto properties = expected->get_JSON_object("properties");
  auto it = properties->get_iterator();
  while (it.next()) {
    const std::string& name = it.get_current_key();
    auto values = properties->get_JSON_array(name);
    Variant v;
    ASSERT_TRUE(c->get_properties()->get_property(name, v)) << name;
    if (values->size() == 1 && name != "MinimumMatchScore") {
      EXPECT_EQ(v.type, Variant::Variant_type::text) << name;
      EXPECT_EQ(v.text, wide(values->get_string(0)));
    } else if (values->size() != 1) {
      ASSERT_EQ(v.type, Variant::Variant_type::array) << name;
      ASSERT_EQ(v.items.size(), values->size());
      for (unsigned i = 0; i < values->size(); ++i) EXPECT_EQ(v.items[i].text, wide(values->get_string(i)));
    }
  }
  // The locator file's value wins.
  Variant score;
  c->get_properties()->get_property("MinimumMatchScore", score);
  EXPECT_EQ(score.text, L"90");

  auto fields = expected->get_JSON_array("address_fields");
  ASSERT_EQ(c->get_address_fields().size(), fields->size());
  for (unsigned i = 0; i < fields->size(); ++i) {
    auto f = fields->get_JSON_array(i);
    const Field_impl& field = c->get_address_fields()[i];
    EXPECT_EQ(field.name, f->get_string(0));
    EXPECT_EQ(field.alias, f->get_string(1));
    EXPECT_EQ(field.required, f->get_bool(2));
    EXPECT_EQ(field.type, 1);
    EXPECT_TRUE(field.third_flag);
    ASSERT_EQ(field.name_list.size(), f->get_JSON_array(3)->size());
  }
  auto single = expected->get_JSON_array("single_line");
  ASSERT_TRUE(c->has_single_line_field());
  EXPECT_EQ(c->get_single_line_field().name, single->get_string(0));
  EXPECT_EQ(c->get_single_line_field().alias, single->get_string(1));
  ASSERT_NE(c->get_grammar().single_line_symbol, nullptr);
  EXPECT_EQ(c->get_grammar().single_line_symbol->name, single->get_string(2));

  auto tables = expected->get_JSON_array("tables");
  ASSERT_EQ(c->get_equivalency_tables().size(), tables->size());
  EXPECT_EQ(c->get_equivalency_table("DEFAULT"), c->get_equivalency_tables()[0]);
  EXPECT_EQ(c->get_equivalency_table("scoring"), c->get_equivalency_tables()[2]);
  EXPECT_EQ(c->get_equivalency_table("scorin"), nullptr);
  const Equivalency_table& d = *c->get_equivalency_tables()[0];
  ASSERT_EQ(d.character_list_1.size(), 1u);
  EXPECT_EQ(d.character_list_1[0].characters, L"aeiou");
  EXPECT_EQ(d.character_list_1[0].cost, 0.5);
  EXPECT_EQ(d.character_list_1[0].level, 0.25);
  EXPECT_FALSE(d.character_list_1[0].verbatim);
  EXPECT_TRUE(d.character_list_2[0].verbatim);
  EXPECT_EQ(d.character_list_3[0].characters, L".,");
  ASSERT_EQ(d.penalties.size(), 2u);
  EXPECT_EQ(d.penalties[0].max_penalties, (std::vector<std::uint32_t>{1, 2, 3}));
  EXPECT_EQ(d.penalties[1].level, 0.75);
  ASSERT_EQ(d.transitions.size(), 4u);
  EXPECT_EQ(d.transitions[0].from_text, L"ab");
  EXPECT_EQ(d.transitions[0].to_text, L"xy");
  EXPECT_EQ(d.transitions[0].cost, 0.75);
  EXPECT_EQ(d.transitions[0].level, 0.25);
  EXPECT_TRUE(d.transitions[0].second_flag);
  EXPECT_TRUE(d.transitions[0].symmetric);
  // Type byte 1 is type 2; 0, 2 and 255 are type 1.
  const int types[] = {2, 1, 1, 1};
  for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(d.transitions[i].transition_type, types[i]);
  EXPECT_EQ(c->get_equivalency_tables()[2]->character_list_1[0].characters, std::wstring(1, wchar_t(0xE9)));
}

TEST(Generated_definition, mapping_schema) {
  auto c = town_configuration_();
  auto expected = town_();
  Mapping_schema& schema = c->get_mapping_schema();
  EXPECT_EQ(schema.geometry_type, 0x6407u);
  auto datasource = expected->get_JSON_array("datasource");
  ASSERT_EQ(schema.datasource_fields.size(), datasource->size());
  for (unsigned i = 0; i < datasource->size(); ++i) {
    auto e = datasource->get_JSON_array(i);
    const auto& f = schema.datasource_fields[i];
    EXPECT_EQ(f.name, e->get_string(0));
    EXPECT_EQ(f.flag, e->get_bool(1));
    EXPECT_EQ(f.symbol ? f.symbol->name : std::string(), e->get_string(2)) << f.name;
    EXPECT_EQ(f.method != nullptr, e->get_bool(3)) << f.name;
    EXPECT_EQ(schema.field_methods.count(f.name) == 1, e->get_bool(4)) << f.name;
    EXPECT_EQ(c->get_field_indexes().at(f.name), i);
  }
  EXPECT_EQ(schema.find_datasource_field("STREET"), 1);
  EXPECT_EQ(schema.find_datasource_field("Stree"), -1);
  EXPECT_EQ(schema.geometry_method, nullptr);

  auto outputs = expected->get_JSON_array("outputs");
  ASSERT_EQ(schema.output_fields.size(), outputs->size());
  for (unsigned i = 0; i < outputs->size(); ++i) {
    auto e = outputs->get_JSON_array(i);
    const auto& f = schema.output_fields[i];
    EXPECT_EQ(f.name, e->get_string(0));
    EXPECT_EQ(f.alias, e->get_string(1));
    EXPECT_EQ(f.field_type, e->get_int32(2)) << f.name;
    EXPECT_EQ(f.enabled, e->get_bool(3)) << f.name;
    EXPECT_EQ(static_cast<int>(f.data_field_index), e->get_int32(4)) << f.name;
    const int formatter = e->get_int32(5);
    EXPECT_EQ(f.formatter, formatter ? c->get_formatters()[formatter - 1] : nullptr) << f.name;
    EXPECT_EQ(f.first_number, e->get_int32(6));
    EXPECT_EQ(static_cast<int>(f.length), e->get_int32(7));
    EXPECT_EQ(f.result_output, e->get_bool(8));
    EXPECT_EQ(f.candidate_output, e->get_bool(9));
    if (f.value_calculator) {
      EXPECT_EQ(f.value_calculator->get_host(), &schema.virtual_record);
    }
  }
  EXPECT_EQ(c->get_spatial_reference(), nullptr);
  Variant unset;
  EXPECT_FALSE(c->get_properties()->get_property("Locator.SpatialReference", unset));

  std::vector<Data_manager_impl::Parameters::Search_mode> modes;
  c->get_dictionaries_search_modes(modes);
  auto expected_modes = expected->get_JSON_array("search_modes");
  ASSERT_EQ(modes.size(), expected_modes->size());
  for (unsigned i = 0; i < modes.size(); ++i) EXPECT_EQ(static_cast<int>(modes[i]), expected_modes->get_int32(i));
  std::vector<std::wstring> separators;
  c->get_dictionaries_word_separators(separators);
  auto expected_separators = expected->get_JSON_array("word_separators");
  ASSERT_EQ(separators.size(), expected_separators->size());
  for (unsigned i = 0; i < separators.size(); ++i) EXPECT_EQ(separators[i], wide(expected_separators->get_string(i)));
  EXPECT_TRUE(schema.dictionaries[0].first_flag);
  EXPECT_FALSE(schema.dictionaries[1].first_flag);  // the byte 2 is no first flag

  auto groups = expected->get_JSON_array("groups");
  const std::vector<std::vector<std::uint32_t>>* lists[] = {&schema.field_groups_1, &schema.field_groups_2};
  for (unsigned l = 0; l < 2; ++l) {
    auto g = groups->get_JSON_array(l);
    ASSERT_EQ(lists[l]->size(), g->size());
    for (unsigned i = 0; i < g->size(); ++i) {
      auto group = g->get_JSON_array(i);
      ASSERT_EQ((*lists[l])[i].size(), group->size());
      for (unsigned k = 0; k < group->size(); ++k) EXPECT_EQ(static_cast<int>((*lists[l])[i][k]), group->get_int32(k));
    }
  }
  auto ranking = expected->get_JSON_array("ranking");
  ASSERT_NE(schema.ranking_strategy, nullptr);
  EXPECT_EQ(static_cast<int>(schema.ranking_strategy->get_rank_field()), ranking->get_int32(0));
  EXPECT_EQ(schema.ranking_strategy->is_ascending(), ranking->get_bool(1));
  EXPECT_EQ(schema.ranking_strategy->get_second_flag(), ranking->get_bool(2));
  EXPECT_EQ(schema.ranking_strategy->get_rank_texts().at(L"1"), L"10");

  auto reverse = expected->get_JSON_object("reverse");
  ASSERT_EQ(schema.reverse_geocodings.size(), reverse->size());
  for (const auto& entry : schema.reverse_geocodings) {
    auto e = reverse->get_JSON_array(entry.first);
    ASSERT_NE(e, nullptr) << entry.first;
    EXPECT_EQ(entry.second.uses_reverse_search, e->get_bool(0));
    auto names = e->get_JSON_array(1);
    ASSERT_EQ(entry.second.output_fields.size(), names->size());
    for (unsigned i = 0; i < names->size(); ++i) EXPECT_EQ(entry.second.output_fields[i].name, names->get_string(i));
    EXPECT_EQ(entry.second.plugin != nullptr, e->get_bool(2));
  }
  EXPECT_EQ(schema.reverse_geocodings.at("Intersection").output_fields[0].formatter, c->get_formatters()[1]);
  EXPECT_EQ(c->get_plugins().size(), static_cast<std::size_t>(expected->get_int32("plugins")));
}

TEST(Generated_definition, query_processors_and_plugins) {
  auto c = town_configuration_();
  Mapping_schema& schema = c->get_mapping_schema();
  auto row = c->get_query_processor();
  ASSERT_EQ(row->get_data_fields_count(), schema.datasource_fields.size());
  EXPECT_NE(dynamic_cast<Real_field*>(row->get_data_field(1)), nullptr);
  EXPECT_NE(dynamic_cast<Virtual_field*>(row->get_data_field(4)), nullptr);
  EXPECT_EQ(row->get_data_field(1)->get_mapped_symbol(), schema.datasource_fields[1].symbol);
  EXPECT_NE(c->get_query_processor(), row);
  EXPECT_EQ(c->get_reverse_query_processor()->get_data_fields_count(), schema.datasource_fields.size());

  std::set<Symbol*> indexed;
  c->get_indexed_symbols(true, indexed);
  std::set<std::string> names;
  for (Symbol* s : indexed) names.insert(s->name);
  auto expected = town_()->get_JSON_array("indexed_symbols");
  ASSERT_EQ(names.size(), expected->size());
  for (unsigned i = 0; i < expected->size(); ++i) EXPECT_EQ(names.count(expected->get_string(i)), 1u);
  for (Symbol* s : indexed) EXPECT_TRUE(s->indexed);
  c->get_indexed_symbols(false, indexed);
  EXPECT_TRUE(indexed.empty());

  // Every plugin saw the locator file's properties over its own; setting the
  // spatial reference initialises each again with the reference.
  for (const auto& p : c->get_plugins()) {
    auto* plugin = dynamic_cast<Expression_test::Test_plugin*>(p.get_plugin().get());
    if (!plugin) continue;  // the engine's own plugin of that name
    EXPECT_EQ(plugin->initialize_calls, 1);
    EXPECT_EQ(plugin->last_settings.at("MinimumMatchScore").text, L"90");
    // Initialised as it was read: the fields after it are not known yet.
    EXPECT_EQ(plugin->last_field_indexes.count("House"), 1u);
  }
  c->set_spatial_reference(nullptr);
  Variant sr;
  EXPECT_TRUE(c->get_properties()->get_property("Locator.SpatialReference", sr));
  EXPECT_EQ(sr.type, Variant::Variant_type::spatial_reference);
  for (const auto& p : c->get_plugins()) {
    auto* plugin = dynamic_cast<Expression_test::Test_plugin*>(p.get_plugin().get());
    if (!plugin) continue;
    EXPECT_EQ(plugin->initialize_calls, 2);
    EXPECT_EQ(plugin->last_settings.count("Locator.SpatialReference"), 1u);
    EXPECT_EQ(plugin->last_settings.at("Mode").text, L"locator");
    EXPECT_EQ(plugin->last_field_indexes.at("Zip"), 3u);
  }
}

TEST(Generated_definition, formatters_over_candidate_rows) {
  auto c = town_configuration_();
  auto expected = town_();
  auto row = c->get_query_processor();
  auto candidate_of = [&](const std::shared_ptr<Common::JSON_array>& fields) {
    std::vector<std::pair<unsigned, std::wstring>> values;
    for (unsigned i = 0; i < fields->size(); ++i) values.emplace_back(i, wide(fields->get_string(i)));
    auto record = std::make_shared<Expression_test::Test_record>(1, values);
    auto candidate = std::make_shared<Candidate>();
    candidate->set_original_record(record);
    candidate->set_record(record);
    candidate->set_virtual_row(row);
    return candidate;
  };
  auto rows = expected->get_JSON_array("rows");
  for (unsigned i = 0; i < rows->size(); ++i) {
    auto r = rows->get_JSON_array(i);
    auto candidate = candidate_of(r->get_JSON_array(0));
    c->get_formatters()[0]->format_candidate(candidate);
    EXPECT_EQ(candidate->get_text(), wide(r->get_string(1)));
  }
  auto intersection = expected->get_JSON_array("intersection");
  auto sources = intersection->get_JSON_array(0);
  auto combined = std::make_shared<Candidate>();
  for (unsigned i = 0; i < sources->size(); ++i) combined->add_source_candidate(candidate_of(sources->get_JSON_array(i)));
  std::wstring text;
  c->get_formatters()[1]->format_candidate(combined, text);
  EXPECT_EQ(text, wide(intersection->get_string(1)));
}

TEST(Generated_definition, grammar) {
  auto c = town_configuration_();
  auto expected = town_();
  Grammar& g = c->get_grammar();
  auto names = expected->get_JSON_array("symbols");
  ASSERT_GE(g.symbols.size(), names->size());
  for (unsigned i = 0; i < names->size(); ++i) {
    EXPECT_EQ(g.symbols[i]->name, names->get_string(i));
    EXPECT_EQ(g.symbols[i]->type, Symbol::non_terminal);
  }
  Symbol& address = *g.symbols[0];
  EXPECT_EQ(g.start_symbol, &address);
  Symbol& street = *g.symbols[1];
  EXPECT_EQ(street.synonyms, c->get_synonym_dictionaries()[0]);
  EXPECT_EQ(c->get_symbol_tables().at(&street), 0u);
  // Its terminal dictionary searches with the "default" table: x stands for a
  // (the classes hold the characters as written: X has none).
  ASSERT_NE(street.dictionary, nullptr);
  ASSERT_NE(street.dictionary->strategy, nullptr);
  const Grammar_dictionary<Symbol>::Value* found = nullptr;
  EXPECT_TRUE(street.dictionary->find(L"Mxin St", &found));
  EXPECT_FALSE(street.dictionary->find(L"Mzin St", &found));
  EXPECT_FALSE(street.dictionary->find(L"MXIN ST", &found));
  EXPECT_TRUE(g.symbols[3]->value_owner);
  EXPECT_EQ(g.symbols[4]->base_symbol, &street);
  EXPECT_EQ(g.symbols[4]->get_first_alternative(true), Alternative::null_instance());

  // The full production: weights of the non-terminals normalised, the literal's kept.
  const Alternative* full = address.alternatives;
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->text, "Full");
  EXPECT_DOUBLE_EQ(full->weight, 0.8);
  EXPECT_TRUE(full->has_weight);
  ASSERT_EQ(full->get_state_count(), 4u);
  const double weights[] = {0.25, 0.25, 0.5, 3.0};
  for (unsigned k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(full->states[k + 1].weight, weights[k]);
  EXPECT_EQ(full->states[4].symbol->type, Symbol::terminal);
  EXPECT_EQ(full->states[4].symbol->text, L",");
  EXPECT_EQ(full->states[4].pre_separators, 0);
  EXPECT_EQ(full->states[4].post_separators, 1);
  const Result_evaluator* evaluator = full->states[5].evaluator;
  ASSERT_NE(evaluator, nullptr);
  EXPECT_EQ(evaluator->get_address_type(), "StreetAddress");
  EXPECT_EQ(evaluator->get_formatter(), c->get_formatters()[0]);

  const Alternative* single = full->next;
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->text, "StreetOnly");
  EXPECT_TRUE(single->extent_only);
  EXPECT_EQ(single->weight, -1.0);
  ASSERT_EQ(single->get_state_count(), 1u);
  EXPECT_EQ(single->states[1].symbol, &street);
  EXPECT_EQ(single->states[1].named_search, "street");
  EXPECT_DOUBLE_EQ(single->states[1].weight, 1.0);  // normalised: the only non-terminal
  EXPECT_EQ(single->states[1].pre_separators, 1);
  EXPECT_EQ(single->states[1].post_separators, 2);
  ASSERT_NE(single->states[1].separators, nullptr);
  EXPECT_TRUE(single->states[1].separators->contains(L';'));
  EXPECT_FALSE(single->states[1].separators->contains(L'-'));

  const Alternative* inputs = single->next;
  ASSERT_NE(inputs, nullptr);
  ASSERT_EQ(inputs->get_state_count(), 6u);
  EXPECT_EQ(inputs->states[1].symbol->type, Symbol::input_switch);
  EXPECT_EQ(inputs->states[1].switch_input, 0u);
  EXPECT_EQ(inputs->states[2].switch_input, 1u);
  Symbol* wrapper = inputs->states[3].symbol;
  EXPECT_EQ(wrapper->name, "Street");
  EXPECT_EQ(wrapper->base_symbol, g.symbols[4]);
  EXPECT_EQ(wrapper->alternatives->states[1].symbol, &street);
  ASSERT_NE(inputs->states[4].symbol->regexp, nullptr);
  EXPECT_EQ(inputs->states[4].symbol->regexp->get_elements().size(), 1u);
  EXPECT_EQ(inputs->states[4].symbol->text, L"");
  EXPECT_EQ(inputs->states[5].symbol->text, L"``");
  EXPECT_EQ(inputs->states[6].symbol->text, L"`x");
  EXPECT_EQ(inputs->states[6].symbol->base_symbol, g.symbols[5]);
  EXPECT_TRUE(inputs->states[6].separators->contains(L'-'));

  // Built-in symbols.
  EXPECT_EQ(g.text_symbol.name, "$TEXT");
  EXPECT_EQ(g.text_symbol.alternatives->states[2].symbol, &g.terminator_symbol);
  EXPECT_EQ(g.text_symbol.alternatives->states[1].pre_separators, 2);
  EXPECT_EQ(g.terminator_symbol.text, std::wstring(1, wchar_t(0xFFFF)));

  // Terminal dictionaries: every derived text with its value owner.
  auto dictionaries = expected->get_JSON_object("terminal_dictionaries");
  for (Symbol* s : g.symbols) {
    if (!s->has_dictionary) continue;
    auto texts = dictionaries->get_JSON_array(s->name);
    ASSERT_NE(texts, nullptr) << s->name;
    ASSERT_NE(s->dictionary, nullptr);
    for (unsigned i = 0; i < texts->size(); ++i) {
      auto t = texts->get_JSON_array(i);
      const Grammar_dictionary<Symbol>::Value* values = nullptr;
      ASSERT_TRUE(s->dictionary->find(wide(t->get_string(0)).c_str(), &values)) << t->get_string(0);
      EXPECT_EQ(values->item ? values->item->name : std::string(), t->get_string(1));
    }
  }

  // Synonym groups: head first, then the later members, the latest first.
  auto synonyms = expected->get_JSON_array("synonyms");
  ASSERT_EQ(c->get_synonym_dictionaries().size(), synonyms->size());
  for (unsigned d = 0; d < synonyms->size(); ++d) {
    auto e = synonyms->get_JSON_array(d);
    Synonym_dictionary* dictionary = c->get_synonym_dictionaries()[d];
    EXPECT_EQ(dictionary->word_mode, e->get_bool(0));
    const auto table = c->get_synonym_tables().find(dictionary);
    EXPECT_EQ(table == c->get_synonym_tables().end() ? -1 : static_cast<int>(table->second), e->get_int32(1));
    auto groups = e->get_JSON_array(2);
    std::vector<const Synonym*> heads;
    for (const Synonym* s : dictionary->get_all_synonyms())
      if (std::find(heads.begin(), heads.end(), s) == heads.end()) {
        bool is_member = false;
        for (const Synonym* h : heads)
          for (const Synonym* m = h; m; m = m->next) is_member = is_member || m == s;
        if (!is_member) heads.push_back(s);
      }
    ASSERT_EQ(heads.size(), groups->size());
    for (unsigned i = 0; i < groups->size(); ++i) {
      auto group = groups->get_JSON_array(i);
      std::vector<std::wstring> got;
      for (const Synonym* m = heads[i]; m; m = m->next) got.push_back(m->text);
      ASSERT_EQ(got.size(), group->size());
      for (unsigned k = 0; k < group->size(); ++k) EXPECT_EQ(got[k], wide(group->get_string(k)));
    }
  }
}

TEST(Generated_definition, geometry_fields_set_the_spatial_reference) {
  auto c = load_definition("spatial_reference.locb", nullptr);
  auto expected = manifest_().get_JSON_object("spatial_reference.locb");
  const auto last = Geometry::Spatial_reference::create(expected->get_string("last"));
  const auto first = Geometry::Spatial_reference::create(expected->get_string("first"));
  ASSERT_NE(c->get_spatial_reference(), nullptr);
  EXPECT_EQ(c->get_spatial_reference()->get_ID(), last->get_ID());
  EXPECT_NE(c->get_spatial_reference()->get_ID(), first->get_ID());
  Variant sr;
  ASSERT_TRUE(c->get_properties()->get_property("Locator.SpatialReference", sr));
  EXPECT_EQ(sr.spatial_reference, c->get_spatial_reference());
  // Set once the definition is read: the plugin is initialised a second time.
  for (const auto& p : c->get_plugins())
    if (auto* plugin = dynamic_cast<Expression_test::Test_plugin*>(p.get_plugin().get())) {
      EXPECT_EQ(plugin->initialize_calls, 2);
    }
}

TEST(Generated_definition, schema_only_and_faults) {
  auto c = load_definition("schema_only.locb", nullptr);
  EXPECT_EQ(c->get_mapping_schema().geometry_type, 0x6C08u);
  EXPECT_TRUE(c->get_equivalency_tables().empty());
  EXPECT_TRUE(c->get_formatters().empty());
  EXPECT_TRUE(c->get_grammar().symbols.empty());
  EXPECT_TRUE(c->get_synonym_dictionaries().empty());
  EXPECT_FALSE(c->has_single_line_field());
  EXPECT_FALSE(c->requires_data());
  EXPECT_EQ(c->get_grammar().text_symbol.name, "$TEXT");
  std::vector<std::string> keys;
  c->get_properties()->get_property_keys(keys);
  EXPECT_TRUE(keys.empty());

  auto faults = manifest_().get_JSON_object("locb_faults");
  ASSERT_GT(faults->size(), 30u);
  auto it = faults->get_iterator();
  while (it.next()) {
    const std::string& file = it.get_current_key();
    const auto& failure = it.get_current_value();
    std::string got;
    try {
      load_definition(file, nullptr);
      got = "loaded";
    } catch (const Geocode_exception& e) {
      got = std::to_string(e.code);
    } catch (const std::exception& e) {
      got = e.what();
    }
    const std::string want = failure->get_value_type() == Common::JSON_value::value_string
                                 ? faults->get_string(file)
                                 : std::to_string(faults->get_int32(file));
    EXPECT_EQ(got, want) << file;
  }
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
