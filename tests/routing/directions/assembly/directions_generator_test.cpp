// The directions generator over a route task's network: the language
// resources it is handed, the style they name, when the style is rebuilt,
// the exit azimuth carried between legs, and how failures reach the route
// task.
#include "routing/directions/assembly/directions_generator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "routing/directions/recognition/evaluators_manager.h"
#include "routing/solve/route_task.h"
#include "routing/solve/ruvalo_exception.h"
#include "routing/solve/shortest_path_search.h"
#include "routing/solve/traversal_result.h"
#include "test_data_dir.h"
#include "tests/routing/directions/assembly/directions_test_support.h"
#include "tests/routing/route_test_network.h"
#include "tests/routing/route_test_stops.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

struct Directions_generator_test_access {
  static const Directions_configuration::Style* style(const Directions_generator& g) { return g.style_.get(); }
  static const Directions_resources::Language* language(const Directions_generator& g) { return g.language_.get(); }
  static double exit_azimuth(const Directions_generator& g) { return g.previous_exit_azimuth_; }
  static bool has_exit_azimuth(const Directions_generator& g) { return g.has_previous_azimuth_; }
  static const std::string& pending(const Directions_generator& g) { return g.pending_json_content_; }
  static const Evaluators_manager* manager(const Directions_generator& g) { return g.evaluators_manager_.get(); }
};

namespace {

using Access = Directions_generator_test_access;
using View = Geodatabase::Transportation_network_view;

std::string language_document(const std::string& style_id, const std::string& language_id,
                              const std::string& text = "{Turn}") {
  return Directions_test::language_document(
      style_id, language_id, Directions_test::with_instruction_strings(style_id, {{"ManeuverHeader", text}}));
}

// The failure of an execute: value, message and condition codes.
struct Failure {
  Exception_value value;
  std::string message;
  std::vector<Solve_code> conditions;
};

class Directions_generator_test : public testing::Test {
 protected:
  Directions_generator_test()
      : net_(Directions_test::directions_network_options()),
        view_(net_.network, 3),
        traversal_(view_),
        generator_(net_.network, "") {
    settings_.return_directions = true;
    settings_.impedance_attribute_name = "Minutes";
    settings_.stops = {Route_test::make_stop(Route_test::streets_source, 1, 0.1, true, Curb_approach::either_side),
                       Route_test::make_stop(Route_test::streets_source, 1, 0.6, true, Curb_approach::either_side)};
    solve_leg(0, 1);
  }

  // The shortest path between two of the settings' stops into traversal_.
  // Without `with_length` the records have no directions length.
  void solve_leg(std::size_t from, std::size_t to, bool with_length = true) {
    Shortest_path_search search(view_, {});
    Shortest_path_search::Search_settings s;
    s.cost_attribute_names = {"Minutes", "Height"};
    s.cost_attribute_ids = {Route_test::minutes_attribute, Route_test::meters_attribute};
    s.seconds_per_unit = {60.0, -1.0};
    if (!with_length) {
      s.cost_attribute_names.pop_back();
      s.cost_attribute_ids.pop_back();
      s.seconds_per_unit.pop_back();
    }
    std::vector<Solve_condition> conditions;
    ASSERT_TRUE(search.find_shortest_path(settings_.stops[from], settings_.stops[to], s, traversal_, conditions, true));
    ASSERT_FALSE(traversal_.records.empty());
  }

  std::vector<Route_result::Direction_maneuver> leg(unsigned first = 0, unsigned last = 1) {
    std::vector<int> sequence;
    for (std::size_t k = 0; k < settings_.stops.size(); ++k) sequence.push_back(static_cast<int>(k));
    return generator_.execute(traversal_, first, last, sequence, settings_);
  }

  Failure failure_of_leg() {
    try {
      leg();
    } catch (const Ruvalo_exception& e) {
      Failure failure{e.value, e.what(), {}};
      for (const Solve_condition& c : e.conditions) {
        EXPECT_TRUE(c.details.empty());
        failure.conditions.push_back(c.code);
      }
      return failure;
    }
    ADD_FAILURE() << "the leg did not fail";
    return {};
  }

  Route_test::Test_network net_;
  View view_;
  Traversal_result traversal_;
  Directions_generator generator_;
  Route_settings settings_;
};

TEST_F(Directions_generator_test, no_directions_asked) {
  generator_.set_directions_json_content(language_document("ZA Duruzed", "en"));
  settings_.return_directions = false;
  EXPECT_TRUE(leg().empty());
  EXPECT_FALSE(Access::pending(generator_).empty());  // still pending
  EXPECT_EQ(Access::style(generator_), nullptr);
  EXPECT_FALSE(Access::has_exit_azimuth(generator_));
}

TEST_F(Directions_generator_test, empty_content) {
  const Failure never_set = failure_of_leg();
  EXPECT_EQ(never_set.value, Exception_value::set_up_errors);
  EXPECT_EQ(never_set.message, "JSON-content is empty.");
  EXPECT_EQ(never_set.conditions, std::vector<Solve_code>{Solve_code::directions_language_invalid});
  EXPECT_EQ(Access::language(generator_), nullptr);
  EXPECT_EQ(Access::style(generator_), nullptr);

  const std::string document = language_document("ZA Duruzed", "en");
  generator_.set_directions_json_content(document);
  try {
    generator_.set_directions_json_content("");
    FAIL() << "the empty text was taken";
  } catch (const Ruvalo_exception& e) {
    EXPECT_EQ(e.value, Exception_value::set_up_errors);
    EXPECT_STREQ(e.what(), "JSON-content is empty.");
    ASSERT_EQ(e.conditions.size(), 1u);
    EXPECT_EQ(e.conditions[0].code, Solve_code::directions_language_invalid);
  }
  EXPECT_EQ(Access::pending(generator_), document);  // the earlier document is kept
}

TEST_F(Directions_generator_test, language_and_style_from_the_document) {
  generator_.set_directions_json_content(language_document("ZA Duruzed", "en"));
  settings_.directions_language = "de";  // neither of these plays a part
  settings_.directions_style_name = "DE Revidavozo";
  EXPECT_FALSE(leg().empty());
  EXPECT_EQ(generator_.get_directions_language(), "en");
  EXPECT_EQ(generator_.get_directions_style(), "ZA Duruzed");
  EXPECT_TRUE(Access::pending(generator_).empty());
  const Directions_configuration::Style* style = Access::style(generator_);

  // Same language and style, other strings: the new strings are spoken, the
  // style stays.
  generator_.set_directions_json_content(language_document("ZA Duruzed", "en", "{Other}"));
  leg();
  EXPECT_EQ(Access::language(generator_)->strings.at(0).second, "{Other}");
  EXPECT_EQ(Access::style(generator_), style);

  // Another language of the same style: the language changes, the style stays.
  generator_.set_directions_json_content(language_document("ZA Duruzed", "en-GB"));
  leg();
  EXPECT_EQ(generator_.get_directions_language(), "en-GB");
  EXPECT_EQ(Access::style(generator_), style);

  // A language of another style releases the installed style with its
  // evaluators. The style cannot be built for a time attribute the network
  // lacks: the leg fails, and no style stays installed.
  generator_.set_directions_json_content(language_document("ZE Videdi", "en"));
  settings_.directions_time_attribute_name = "NoSuchTime";
  const Failure failure = failure_of_leg();
  EXPECT_EQ(failure.value, Exception_value::directions_failure);
  EXPECT_EQ(failure.message.rfind("Invalid cost specified: ", 0), 0u) << failure.message;
  EXPECT_EQ(generator_.get_directions_language(), "en");
  EXPECT_EQ(Access::style(generator_), nullptr);
  EXPECT_EQ(Access::manager(generator_), nullptr);
  // The next leg that can build a style builds the one its language names.
  settings_.directions_time_attribute_name = "Minutes";
  generator_.set_directions_json_content(language_document("ZA Duruzed", "en-GB"));
  EXPECT_FALSE(leg().empty());
  EXPECT_EQ(generator_.get_directions_style(), "ZA Duruzed");
  EXPECT_NE(Access::manager(generator_), nullptr);
}

TEST_F(Directions_generator_test, style_rebuilt_only_for_a_new_time_attribute) {
  generator_.set_directions_json_content(language_document("ZA Duruzed", "en"));
  leg();
  const Directions_configuration::Style* first = Access::style(generator_);
  const Evaluators_manager* first_manager = Access::manager(generator_);
  ASSERT_NE(first, nullptr);
  settings_.directions_language = "fr";
  settings_.directions_style_name = "ZE Videdi";
  leg();
  EXPECT_EQ(Access::style(generator_), first);  // nothing changed that the style depends on
  EXPECT_EQ(Access::manager(generator_), first_manager);

  settings_.directions_time_attribute_name = "Minutes";
  const std::vector<Route_result::Direction_maneuver> timed = leg();
  const Directions_configuration::Style* second = Access::style(generator_);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->id, "ZA Duruzed");
  EXPECT_EQ(Access::manager(generator_)->get_language(), "en");  // handed to the new evaluators
  // The evaluators built for the new name give the leg its time.
  double minutes = 0.0;
  for (const auto& m : timed) minutes += m.time;
  EXPECT_GT(minutes, 0.0);
  leg();
  EXPECT_EQ(Access::style(generator_), second);  // the same name again: kept

  // A rebuild that fails keeps the style and evaluators in use, and the
  // next leg tries again.
  const Evaluators_manager* second_manager = Access::manager(generator_);
  settings_.directions_time_attribute_name = "NoSuchTime";
  EXPECT_EQ(failure_of_leg().message, "Invalid cost specified: NoSuchTime");
  EXPECT_EQ(Access::style(generator_), second);
  EXPECT_EQ(Access::manager(generator_), second_manager);
  EXPECT_EQ(failure_of_leg().message, "Invalid cost specified: NoSuchTime");
}

// A language of the style whose template names a string it lacks: the
// leg's directions fail, naming the string (a directions failure, value 4).
TEST_F(Directions_generator_test, a_string_the_language_lacks_is_named) {
  generator_.set_directions_json_content(language_document("ZA Duruzed", "en", "{Turn} @Nowhere"));
  const Failure failure = failure_of_leg();
  EXPECT_EQ(failure.value, Exception_value::directions_failure);
  EXPECT_EQ(failure.message, "Failed to parse string: the language \"en\" has no string \"Nowhere\"");
}

TEST_F(Directions_generator_test, failing_documents_stay_pending_and_change_nothing) {
  generator_.set_directions_json_content(language_document("ZA Duruzed", "en"));
  leg();
  const Directions_resources::Language* language = Access::language(generator_);
  const Directions_configuration::Style* style = Access::style(generator_);

  struct Case {
    std::string document;
    Exception_value value;
    std::string message;  // a prefix
    std::vector<Solve_code> conditions;
  };
  const Case cases[] = {
      // A syntax error, text after the root too, says the document is no JSON.
      {R"({"directions":{"settings":{"style":[{"id":"ZA Duruzed",]}}})",
       Exception_value::directions_failure,
       std::string(Directions_resources::not_valid_json_message) + "invalid start of field name",
       {}},
      {language_document("ZA Duruzed", "en") + "]",
       Exception_value::directions_failure,
       std::string(Directions_resources::not_valid_json_message) + "invalid character : ] : ",
       {}},
      {language_document("ZZ Unknown", "en"),
       Exception_value::directions_failure,
       "Unknown directions style: ZZ Unknown",
       {}},
      {language_document("ZA Duruzed", ""),
       Exception_value::directions_failure,
       "Required item is empty: language.id",
       {}},
      {"[1]", Exception_value::directions_failure, "Start object not found ", {}},
      {R"({"directions":{}})",
       Exception_value::set_up_errors,
       "Language was not recognized.",
       {Solve_code::directions_language_invalid}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    generator_.set_directions_json_content(c.document);
    for (int attempt = 0; attempt < 2; ++attempt) {  // it stays pending and fails again
      const Failure failure = failure_of_leg();
      EXPECT_EQ(failure.value, c.value);
      EXPECT_EQ(failure.message.compare(0, c.message.size(), c.message), 0) << failure.message;
      EXPECT_EQ(failure.conditions, c.conditions);
      EXPECT_EQ(Access::pending(generator_), c.document);
    }
    EXPECT_EQ(Access::language(generator_), language);
    EXPECT_EQ(Access::style(generator_), style);
  }
  generator_.set_directions_json_content(language_document("ZA Duruzed", "en"));
  EXPECT_NO_THROW(leg());
}

TEST_F(Directions_generator_test, network_failures_become_directions_failures) {
  generator_.set_directions_json_content(language_document("ZA Duruzed", "en"));
  traversal_.records.back().edge.eid = 1 << 30;  // beyond the view's edges
  const Failure failure = failure_of_leg();
  EXPECT_EQ(failure.value, Exception_value::directions_failure);
  EXPECT_FALSE(failure.message.empty());
  EXPECT_TRUE(failure.conditions.empty());
}

// A leg that fails after the language changed or the style was rebuilt,
// before the later stages took them: the next leg configures those stages
// (never running over the released language, style or evaluators).
TEST_F(Directions_generator_test, a_failed_leg_leaves_the_stages_to_the_next) {
  const auto drive_text = [](const std::vector<Route_result::Direction_maneuver>& maneuvers) {
    for (const auto& m : maneuvers)
      for (const auto& s : m.strings)
        if (s.second == Route_result::Direction_string_type::summary) return s.first;
    return std::string();
  };
  const auto language = [](const std::string& id, const std::string& drive) {
    return Directions_test::language_document(
        "ZA Duruzed", id, Directions_test::with_instruction_strings("ZA Duruzed", {{"DirectionDrive", "{" + drive + "}"}}));
  };
  generator_.set_directions_json_content(language("en", "Drive A"));
  EXPECT_EQ(drive_text(leg()), "Drive A");

  generator_.set_directions_json_content(language("en-GB", "Drive B"));
  settings_.directions_time_attribute_name = "Minutes";  // and a rebuild
  solve_leg(0, 1, false);                                // the evaluators' update fails
  EXPECT_EQ(failure_of_leg().message, "Invalid cost attribute name.");
  EXPECT_EQ(generator_.get_directions_language(), "en-GB");

  solve_leg(0, 1);
  const std::vector<Route_result::Direction_maneuver> maneuvers = leg();
  EXPECT_EQ(drive_text(maneuvers), "Drive B");
  double minutes = 0.0;
  for (const auto& m : maneuvers) minutes += m.time;
  EXPECT_GT(minutes, 0.0);  // the launcher runs over the evaluators built for the new time attribute
}

TEST_F(Directions_generator_test, exit_azimuth_between_legs) {
  generator_.set_directions_json_content(language_document("ZA Duruzed", "en"));
  settings_.stops.push_back(
      Route_test::make_stop(Route_test::streets_source, 9, 0.5, true, Curb_approach::either_side));
  const auto to_azimuth = [this] { return view_.get_from_to_azimuths(traversal_.records.back().edge.eid).second; };
  const auto cover_nothing_at_the_end = [this] {
    Traversal_result::Traversal_result_record& last = traversal_.records.back();
    last.edge.from_position = last.edge.to_position;
    last.edge_source.from_position = last.edge_source.to_position;
  };

  // A first leg whose last record covers none of its edge stores the azimuth
  // all the same: there is none yet.
  cover_nothing_at_the_end();
  const double first = to_azimuth();
  leg();
  EXPECT_TRUE(Access::has_exit_azimuth(generator_));
  EXPECT_EQ(Access::exit_azimuth(generator_), first);

  solve_leg(1, 2);
  const double second = to_azimuth();
  ASSERT_NE(second, first);
  leg(1, 2);
  EXPECT_EQ(Access::exit_azimuth(generator_), second);

  // Now such a record keeps the azimuth from before the leg.
  solve_leg(0, 1);
  cover_nothing_at_the_end();
  leg();
  EXPECT_EQ(Access::exit_azimuth(generator_), second);

  // A leg without an edge at its end, or without records, changes nothing.
  solve_leg(0, 1);
  traversal_.records.back().edge = {-1, 0.0, 1.0};
  traversal_.records.back().edge_source = {{-1, -1}, -1.0, -1.0};
  leg();
  traversal_.records.clear();
  EXPECT_TRUE(leg().empty());
  EXPECT_EQ(Access::exit_azimuth(generator_), second);
}

TEST_F(Directions_generator_test, the_test_language) {
  std::ifstream file(PELLTIDE_TEST_DATA "/directions_language_en.json");
  std::stringstream text;
  text << file.rdbuf();
  generator_.set_directions_json_content(text.str());
  // Its templates need every text token; what the leg gives depends on
  // which are built, but the language and its style are installed.
  try {
    leg();
  } catch (const Ruvalo_exception& e) {
    EXPECT_EQ(e.value, Exception_value::directions_failure);
  }
  EXPECT_EQ(generator_.get_directions_language(), "en");
  EXPECT_EQ(generator_.get_directions_style(), "ZA Duruzed");
  ASSERT_NE(Access::style(generator_), nullptr);
  EXPECT_TRUE(Access::style(generator_)->is_default);
}

TEST(Route_task_directions, resources_through_the_task) {
  Route_test::Test_network net;
  Route_task task(net.network);
  try {
    task.set_directions_json_content("");
    FAIL() << "the empty text was taken";
  } catch (const Ruvalo_exception& e) {
    EXPECT_EQ(e.value, Exception_value::set_up_errors);
    EXPECT_STREQ(e.what(), "JSON-content is empty.");
    ASSERT_EQ(e.conditions.size(), 1u);
    EXPECT_EQ(e.conditions[0].code, Solve_code::directions_language_invalid);
  }
  // The mutex was released: a later call goes through.
  EXPECT_NO_THROW(task.set_directions_json_content(language_document("ZA Duruzed", "en")));
  Common::Mutex_lock lock(task.directions_mutex);
  EXPECT_EQ(Access::pending(*task.directions_generator), language_document("ZA Duruzed", "en"));
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
