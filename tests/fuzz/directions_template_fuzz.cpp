// Fuzzes the directions template language: the first line is the template
// of "T", each further line the template of "L1", "L2", ... (so templates
// can reference one another, also in cycles), beside a fixed lookup "Side"
// and a style whose system, sector, select and position tokens name "L1",
// "L2" and "L3" (so functions lead back into the fuzzed templates too). Each template is built by the text
// generator factory and rendered for a maneuver over evaluators that answer
// every query the tokens ask, or fails with std::runtime_error. Anything
// else (a crash, a hang, a sanitizer report, another exception) is a
// finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "routing/directions/core/outgoing_adjacents_access.h"
#include "routing/directions/core/recognition_data.h"
#include "routing/directions/core/recognition_result.h"
#include "routing/directions/language/text_generator_factory.h"
#include "tests/fuzz/fuzz_lines.h"

namespace {

using namespace Kaldo_pelltide;

// Answers every query with one fixed value of its type, whatever the record.
class Template_fuzz_evaluator : public Ruvalo::Recognition_data::Evaluator_base,
                                public Ruvalo::Outgoing_adjacents_access {
 public:
  // The declared type is none for every key because one evaluator answers queries of several
  // types; the overload called, not the key, picks the answer.
  explicit Template_fuzz_evaluator(std::string key)
      : Evaluator_base(std::move(key), Geodatabase::Value_type::none) {}

  // Two records, 0 and 1. The maneuver record, cross record and end position set on the result
  // further down use record 1, so they stay within this count; lowering it means changing them
  // too.
  void get_table_info(int& out) override { out = 2; }
  void get_edge_info(int, int& out) override { out = 3600; }
  void get_edge_info(int, double& out) override { out = 90.5; }
  // The padding blanks are deliberate: this name and " Exit 5 " have them while "North" has none,
  // so templates meet both forms.
  void get_edge_info(int, std::string& out) override { out = " Main "; }
  void get_edge_info(int, Common::Date_time& out) override { out = Common::Date_time::from_time_t(1797343559); }
  void get_edge_info(int, std::vector<int>& out) override { out.assign({0, 1}); }
  void get_edge_info(int, std::vector<std::string>& out) override { out.assign({"North", " Exit 5 "}); }
  void get_adjacent_info(int, int, std::string& out) override { out = "Side"; }
  void get_from_junction_info(int, std::string& out) override { out = "From"; }
  void get_to_junction_info(int, std::string& out) override { out = "To"; }
  void get_stop_info(int, int& out) override { out = 1; }
  void get_stop_info(int, double& out) override { out = 120.0; }
  void get_stop_info(int, std::string& out) override { out = "Depot"; }
  // 16559 seconds (4 h 35 min 59 s) before the edge time above, which is also the result's arrive
  // time, so stop and edge times differ.
  void get_stop_info(int, Common::Date_time& out) override { out = Common::Date_time::from_time_t(1797327000); }
  // Returns a reference, so the list has to be a member that lives as long as the evaluator; a
  // local vector would dangle.
  const std::vector<int>& get_outgoing_adjacents(int, bool) override { return outgoing_; }

 private:
  const std::vector<int> outgoing_{0, 1};
};

struct Template_fuzz_data {
  Template_fuzz_data() {
    std::vector<std::string> names(Ruvalo::Recognition_data::get_required_keys().size());
    // The mapped number of a required key is its slot, so evaluators must be created in that
    // order, whatever order the map iterates in. The numbers have to run from 0 to size - 1, or
    // this write leaves the vector.
    for (const auto& key : Ruvalo::Recognition_data::get_required_keys())
      names[static_cast<std::size_t>(key.second)] = key.first;
    // Appended only after the required slots are filled, so these keys do not shift the required
    // ones.
    for (const char* key : {"UTC_SHIFT", "ETA", "STOP_DEPART_TIME", "STOP_TIME_WINDOW_START", "STOP_TIME_WINDOW_END",
                            "NAME", "DIRECTION", "ADJACENCIES", "BRANCH", "DESTINATION", "EXIT_NAME",
                            "STOP_STAY_TIME", "STOP_WAIT_TIME", "STOP_VIOLATION_TIME"})
      names.emplace_back(key);
    for (const auto& name : names) {
      evaluators.push_back(std::make_unique<Template_fuzz_evaluator>(name));
      // Refers to the evaluator on the heap, not to the unique_ptr, so it stays valid when the
      // evaluators vector grows and moves its pointers.
      references.emplace_back(*evaluators.back());
    }
    data = std::make_unique<Ruvalo::Recognition_data>(references, std::vector<std::string>{},
                                                      std::vector<std::string>{});
  }

  // Owns what the references point to. Declared first, hence destroyed last, after the references
  // and the recognition data built from them.
  std::vector<std::unique_ptr<Template_fuzz_evaluator>> evaluators;
  std::vector<Ruvalo::Recognition_data::Evaluator_reference> references;
  std::unique_ptr<Ruvalo::Recognition_data> data;
};

std::unique_ptr<Ruvalo::Directions_configuration::Style> template_fuzz_style() {
  using Key = Ruvalo::Directions_configuration::Token_resource_key;
  auto style = std::make_unique<Ruvalo::Directions_configuration::Style>();
  Ruvalo::Directions_configuration::System_token side;
  side.id = "StopSide";
  side.resources = {{Key::side_left, "L1"}, {Key::side_right, "L2"}};
  style->system_tokens.push_back(side);
  Ruvalo::Directions_configuration::System_token zone;
  zone.id = "TZChange";
  zone.resources = {{Key::standard, "L1"}};
  style->system_tokens.push_back(zone);
  using Config = Ruvalo::Directions_configuration;
  // Threshold and single-template system tokens over the fuzzed templates.
  for (const char* id : {"TotalLength", "ItemLength", "TravelTime", "ItemTime", "StopLength", "StopFullTime",
                         "StopStayTime", "StopWaitTime", "StopViolationTime"}) {
    Config::System_token threshold;
    threshold.id = id;
    threshold.parameters = {{Config::Token_parameter_type::threshold, "0.1"}};
    // Two resources, so the value's side of the threshold decides whether rendering goes on in L1
    // or L2.
    threshold.resources = {{Key::below_threshold, "L1"}, {Key::standard, "L2"}};
    style->system_tokens.push_back(threshold);
  }
  for (const char* id : {"CrossNames", "Branch", "Destination", "CumulativeDistance"}) {
    Config::System_token single;
    single.id = id;
    single.resources = {{Key::standard, "L3"}};
    style->system_tokens.push_back(single);
  }
  Config::Unit unit;
  // The context of the fuzz entry is set to miles as well; change both together, or this entry no
  // longer matches the unit being rendered.
  unit.id = Config::Attribute_units::miles;
  unit.resources = {{Config::Unit_style_type::neutral, "L2"}};
  style->formatting.units.push_back(unit);
  Config::Sector_token turn;
  turn.id = "Turn";
  turn.feed_type = Config::Token_feed_type::turn_angle;
  turn.sectors.resize(2);
  turn.sectors[0].to = 180.0;
  turn.sectors[0].maneuver_type = Ruvalo::Route_result::Direction_maneuver_type::turn_right;
  turn.sectors[0].string_id = "L1";
  // The result's turn angle of 200.0 falls between 180 and 360, so it belongs to this sector (turn
  // left, L2) and not to the first one, which ends at 180.
  turn.sectors[1].from = 180.0;
  turn.sectors[1].to = 360.0;
  turn.sectors[1].maneuver_type = Ruvalo::Route_result::Direction_maneuver_type::turn_left;
  turn.sectors[1].string_id = "L2";
  // Set by hand because no parser fills in this style; none_sector keeps its defaults.
  turn.other_sector.span_type = Config::Sector_type::other;
  turn.other_sector.string_id = "L3";
  style->sector_tokens.push_back(turn);
  Config::Select_token fork;
  fork.id = "Fork";
  fork.feed_type = Config::Token_feed_type::fork_side;
  // The only case listed, so any other fork side finds no case here.
  fork.cases = {{"eCVTForkSideLeft", Ruvalo::Route_result::Direction_maneuver_type::fork_left, "L1"}};
  style->select_tokens.push_back(fork);
  Config::Position_token_definition at_end;
  at_end.id = "AtEnd";
  at_end.parameters = {{Config::Token_parameter_type::origin, "eOTEnd"},
                       {Config::Token_parameter_type::position, "ePTPrevious"}};
  style->position_tokens.push_back(at_end);
  Config::Position_token_definition here;
  here.id = "Here";
  here.parameters = {{Config::Token_parameter_type::system_key, "eSKTDestination"}};
  style->position_tokens.push_back(here);
  return style;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Fuzz::Lines lines = Fuzz::split_lines(data, size);
  Ruvalo::Directions_resources::Language language;
  language.language = "en";
  language.style_id = "ZA Duruzed";
  // Three input lines become "T", "L1" and "L2"; the style's references to "L3" then name a string
  // that does not exist.
  for (int i = 0; i < lines.count(); ++i)
    language.strings.emplace_back(i == 0 ? std::string("T") : "L" + std::to_string(i), lines.texts[i]);
  auto side = std::make_unique<Ruvalo::Directions_resources::Lookup>();
  side->id = "Side";
  // The second value calls L1, so a fuzzed template that uses this lookup can come back to itself.
  side->values = {{"L", "{left}"}, {"1", "(@L1 {x})"}};
  language.lookups.push_back(std::move(side));

  // Style and recognition data are built on the first input and shared by later ones, so nothing
  // below may change them; language, factory and result are new for each input.
  static const auto style = template_fuzz_style();
  static const Template_fuzz_data recognition;
  Ruvalo::Text_generator_factory factory(*style, language);
  using Extra = Ruvalo::Recognition_result::Extra_data_type;
  auto result = std::make_unique<Ruvalo::Recognition_result>("Turn", Ruvalo::Recognition_result::Result_type::maneuver);
  result->end = Ruvalo::Recognition_result::Position(1, 1.0);
  result->arrive_time = Common::Date_time::from_time_t(1797343559);
  result->set_extra(Extra::stop_index, 0);
  result->set_extra(Extra::stop_side, 1);
  result->set_extra(Extra::maneuver_record, 1);
  result->set_extra(Extra::restriction_text, std::string("No trucks"));
  result->set_extra(Extra::fork_side, 1);
  result->set_extra(Extra::cross_record, 1);
  result->turn_angle = 200.0;
  // The unique_ptr is passed without a move, so the result stays owned here and must outlive the
  // context.
  Ruvalo::Text_generator::Context context(result, *recognition.data, Ruvalo::Distance_units::miles,
                                          Ruvalo::Text_generator::Attribute_units::minutes,
                                          Ruvalo::Text_generator::Attribute_units::miles, false, false);
  context.add_additional_data(5400.0);
  // Wrapped so that a std::string is passed and not a const char*.
  context.add_additional_data(std::string("extra"));
  for (const auto& string : language.strings) {
    // The try sits inside the loop so that one refused template does not keep the following ones
    // from being rendered with the same context.
    try {
      const auto generator = factory.create(string.first, *recognition.data);
      // A factory that cannot build a template has to throw; a null generator is a finding, and
      // the trap is no exception that the catch below could swallow.
      if (!generator) __builtin_trap();
      std::string text;
      generator->generate(context, text);
    } catch (const std::runtime_error&) {
    }
  }
  return 0;
}
