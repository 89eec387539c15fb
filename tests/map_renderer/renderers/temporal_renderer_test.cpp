// Temporal_renderer: the symbol choice between the observation and the
// latest-observation renderers with the "latest" mark and the ager, its JSON
// and its copies.
#include "map_renderer/renderers/temporal_renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/json_exception.h"
#include "map_renderer/renderers/simple_renderer.h"
#include "tests/map_renderer/renderers/renderer_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Renderer_test::graphic;
using Renderer_test::line;
using Renderer_test::width_of;

// Wraps a line of the given width in a renderer, so the width of a chosen symbol tells which of
// the inner renderers supplied it.
std::shared_ptr<Simple_renderer> simple(float width) {
  auto renderer = Simple_renderer::create();
  renderer->set_symbol(line(width));
  return renderer;
}

// Records its calls and hands out a line of width 9 instead of the symbol.
class Recording_ager : public Symbol_interpolator {
 public:
  // The text is returned unchanged by to_JSON, so a test can supply good, broken or no JSON.
  explicit Recording_ager(std::string json = "") : json_(std::move(json)) {}
  void age_symbol(const std::shared_ptr<Graphic>&, std::shared_ptr<Symbol>& symbol, const Time_extent& extent,
                  std::int64_t stamp) override {
    stamps.push_back(stamp);
    extents.push_back(extent);
    // The symbol pointer comes by reference, so replacing it changes what get_symbol hands out.
    // The line held by the observation renderer itself stays as it was.
    symbol = line(9);
  }
  std::string to_JSON() const override { return json_; }
  // Filled together with extents, so the same index in both belongs to the same call.
  std::vector<std::int64_t> stamps;
  std::vector<Time_extent> extents;

 private:
  std::string json_;
};

TEST(Temporal_renderer, a_new_renderer_is_empty_and_covers_the_whole_time_line) {
  const auto renderer = Temporal_renderer::create();
  EXPECT_EQ(renderer->renderer_type(), Renderer_type::temporal);
  EXPECT_EQ(Renderer::create(Renderer_type::temporal)->renderer_type(), Renderer_type::temporal);
  EXPECT_FALSE(renderer->observation_renderer() || renderer->latest_observation_renderer() ||
               renderer->track_renderer() || renderer->symbol_ager() || renderer->engine());
  EXPECT_EQ(renderer->time_extent(), Time_extent());
  // No type member is written, unlike the simple renderer's output.
  EXPECT_EQ(renderer->to_JSON(), "{}");
  const auto envelope = renderer->get_symbol_envelope();
  EXPECT_EQ(envelope.xmin, 0);
  EXPECT_EQ(envelope.xmax, 0);
  EXPECT_EQ(envelope.ymin, 0);
  EXPECT_EQ(envelope.ymax, 0);
  renderer->set_rotation_expression("[heading]");
  // The expression is accepted but does not count towards the used attributes, whereas a simple
  // renderer would report "heading".
  EXPECT_FALSE(renderer->uses_attribute("heading"));
}

TEST(Temporal_renderer, latest_marks_choose_the_latest_observation_symbol_once) {
  struct Case {
    Variant latest;  // empty: no mark
    bool latest_symbol;
  };
  // The mark is read as a boolean: text counts only as "true" in any case, and numbers count when
  // they are not 0. 0.5 counts too, so it is not cut down to an integer first.
  const Case cases[] = {
      {Variant(true), true},     {Variant(false), false}, {Variant("TRUE"), true}, {Variant("true"), true},
      {Variant("yes"), false},   {Variant(0), false},     {Variant(2), true},      {Variant(0.5), true},
      {Variant(), false},        {Variant(Variant::Unknown()), false},
  };
  // One renderer serves all the cases; what changes from call to call is kept in the graphic.
  const auto renderer = Temporal_renderer::create();
  renderer->set_observation_renderer(simple(1));
  renderer->set_latest_observation_renderer(simple(2));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.latest.value_as_string());
    auto observed = graphic({});
    // The attribute is set only when the case has a value, so an empty variant here means that the
    // mark is absent.
    if (c.latest.value_type() != type_empty) observed->set_attribute("latest", c.latest);
    // The call has a side effect: choosing the latest symbol removes the mark from the graphic, so
    // asking again is not a repeat of the same question.
    EXPECT_EQ(width_of(renderer->get_symbol(observed)), c.latest_symbol ? 2 : 1);
    // The latest symbol takes the mark away; a false mark stays.
    EXPECT_EQ(observed->get_attribute("latest").value_type() == type_empty,
              c.latest_symbol || c.latest.value_type() == type_empty);
    // The second call yields the observation symbol in each case: a true mark was used up by the
    // first call, and a false one never counted.
    EXPECT_EQ(width_of(renderer->get_symbol(observed)), 1);
  }
}

TEST(Temporal_renderer, without_the_renderers_a_mark_changes_nothing) {
  const auto renderer = Temporal_renderer::create();
  // The same graphic is used for both halves of the test, which works only because neither
  // get_symbol call below takes its mark away.
  auto own = graphic({{"latest", Variant(true)}});
  own->set_symbol(line(5));
  // No observation renderer: the graphic's own symbol, mark kept.
  renderer->set_latest_observation_renderer(simple(2));
  // Without an observation renderer the latest one is not asked, even for a marked graphic.
  EXPECT_EQ(width_of(renderer->get_symbol(own)), 5);
  // With no symbol of its own either, the graphic gets null.
  EXPECT_TRUE(renderer->get_symbol(graphic({})) == nullptr);
  EXPECT_TRUE(renderer->get_symbol(nullptr) == nullptr);
  // An observation renderer only: its symbol, mark kept.
  renderer->set_latest_observation_renderer(nullptr);
  renderer->set_observation_renderer(simple(1));
  EXPECT_EQ(width_of(renderer->get_symbol(own)), 1);
  EXPECT_TRUE(own->get_attribute("latest").value_as_bool());
  // A null graphic is still passed to the observation renderer, and a simple renderer answers
  // without one.
  EXPECT_EQ(width_of(renderer->get_symbol(nullptr)), 1);
}

TEST(Temporal_renderer, the_ager_sees_non_negative_stamps_of_the_time_stamp_field) {
  struct Case {
    const char* field;
    Variant stamp;  // of attribute "t"; empty: none
    bool aged;
    std::int64_t expected;
  };
  // An empty field name turns ageing off. A named field that the graphic lacks counts as stamp 0,
  // which is not negative, so the ager is still called. Text is converted, "17" to 17.
  const Case cases[] = {
      {"t", Variant(40), true, 40},      {"t", Variant("17"), true, 17}, {"t", Variant(), true, 0},
      {"t", Variant(-1), false, 0},      {"", Variant(40), false, 0},    {"u", Variant(40), true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.stamp.value_as_string());
    const auto renderer = Temporal_renderer::create();
    // A new ager for each case, so the number of stamps is the number of calls made in this case.
    const auto ager = std::make_shared<Recording_ager>();
    renderer->set_observation_renderer(simple(1));
    renderer->set_symbol_ager(ager);
    renderer->set_time_stamp_field_(c.field);
    renderer->set_time_extent_(Time_extent{10, 50});
    auto observed = graphic({});
    if (c.stamp.value_type() != type_empty) observed->set_attribute("t", c.stamp);
    EXPECT_EQ(width_of(renderer->get_symbol(observed)), c.aged ? 9 : 1);
    // Has to stop the test on a mismatch, since the lines below index the first element.
    ASSERT_EQ(ager->stamps.size(), c.aged ? 1u : 0u);
    if (c.aged) {
      EXPECT_EQ(ager->stamps[0], c.expected);
      // The extent is passed on as set, and does not filter: stamp 0 reaches the ager although the
      // extent is 10 to 50.
      EXPECT_EQ(ager->extents[0], (Time_extent{10, 50}));
    }
  }
  // The latest observation is never aged.
  const auto renderer = Temporal_renderer::create();
  const auto ager = std::make_shared<Recording_ager>();
  renderer->set_observation_renderer(simple(1));
  renderer->set_latest_observation_renderer(simple(2));
  renderer->set_symbol_ager(ager);
  renderer->set_time_stamp_field_("t");
  // Stamp 5 would qualify for ageing, but the mark decides first and width 2 comes back instead of
  // the ager's 9.
  EXPECT_EQ(width_of(renderer->get_symbol(graphic({{"t", Variant(5)}, {"latest", Variant(true)}}))), 2);
  EXPECT_TRUE(ager->stamps.empty());
  // Text that is no number fails as the variant's conversion does.
  EXPECT_THROW(renderer->get_symbol(graphic({{"t", Variant("soon")}})), std::runtime_error);
}

TEST(Temporal_renderer, JSON_writes_what_is_set_in_its_order_and_reads_nothing) {
  const auto renderer = Temporal_renderer::create();
  const auto track = simple(3);
  // The track renderer is set first but written after the latest observation below, so the output
  // follows the writer's order, not the order of the calls.
  renderer->set_track_renderer(track);
  EXPECT_EQ(renderer->to_JSON(), R"({"trackLinesRenderer":)" + track->to_JSON() + "}");

  const auto observation = simple(1);
  const auto latest = simple(2);
  renderer->set_observation_renderer(observation);
  renderer->set_latest_observation_renderer(latest);
  renderer->set_symbol_ager(std::make_shared<Recording_ager>(R"({"kind":"fade"})"));
  const std::string expected = R"({"observationAger":{"kind":"fade"},"latestObservationRenderer":)" +
                               latest->to_JSON() + R"(,"trackLinesRenderer":)" + track->to_JSON() +
                               R"(,"renderer":)" + observation->to_JSON() + "}";
  EXPECT_EQ(renderer->to_JSON(), expected);

  // The text forms of the reader change nothing.
  renderer->from_JSON(std::string(R"({"renderer":{"type":"simple"},"trackIdField":"x"})"));
  // Even text that is not JSON raises nothing and leaves the renderer as it was.
  renderer->from_JSON(std::string("not JSON"));
  EXPECT_EQ(renderer->to_JSON(), expected);

  // An ager without JSON is left out; one with broken JSON fails the writer.
  renderer->set_symbol_ager(std::make_shared<Recording_ager>());
  EXPECT_EQ(renderer->to_JSON().find("observationAger"), std::string::npos);
  // The ager's text is cut off after the colon. The writer reads it instead of pasting it in, so
  // the fault surfaces as an exception and not as broken output.
  renderer->set_symbol_ager(std::make_shared<Recording_ager>(R"({"kind":)"));
  // The exception is thrown as a shared_ptr, so the expected type has to be that pointer type and
  // not the class itself.
  EXPECT_THROW(renderer->to_JSON(), std::shared_ptr<Common::JSON_exception>);
}

TEST(Temporal_renderer, copies_share_the_renderers_and_take_no_engine) {
  const auto renderer = Temporal_renderer::create();
  renderer->set_observation_renderer(simple(1));
  renderer->set_latest_observation_renderer(simple(2));
  renderer->set_track_renderer(simple(3));
  renderer->set_symbol_ager(std::make_shared<Recording_ager>());
  renderer->set_track_id_field("track");
  renderer->set_time_stamp_field_("t");
  renderer->set_time_extent_(Time_extent{1, 2});
  renderer->set_rotation_expression("[heading]");

  const auto clone = std::dynamic_pointer_cast<Temporal_renderer>(renderer->clone());
  ASSERT_TRUE(clone);
  // Equal pointers mean that the parts are shared: changing an inner renderer through the clone
  // changes the original too. A simple renderer's clone, in contrast, gets a symbol of its own.
  EXPECT_EQ(clone->observation_renderer(), renderer->observation_renderer());
  EXPECT_EQ(clone->latest_observation_renderer(), renderer->latest_observation_renderer());
  EXPECT_EQ(clone->track_renderer(), renderer->track_renderer());
  EXPECT_EQ(clone->symbol_ager(), renderer->symbol_ager());
  EXPECT_EQ(clone->track_id_field(), "track");
  EXPECT_EQ(clone->time_stamp_field(), "t");
  EXPECT_EQ(clone->time_extent(), (Time_extent{1, 2}));
  EXPECT_EQ(clone->rotation_expression(), "[heading]");
  // The clone is owned: it hands itself out.
  EXPECT_EQ(clone->shared_from_this(), clone);

  // Assignment differs from clone in what it carries over: the members of the temporal renderer
  // come along, but the rotation expression, which clone copied, does not.
  const auto assigned = Temporal_renderer::create();
  *assigned = *renderer;
  EXPECT_EQ(assigned->track_renderer(), renderer->track_renderer());
  EXPECT_EQ(assigned->time_stamp_field(), "t");
  // The base part stays.
  EXPECT_EQ(assigned->rotation_expression(), "");
  EXPECT_EQ(assigned->renderer_type(), Renderer_type::temporal);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
