/*
 * Schedules events on a Label_engine, applies them with update_labels() and checks the calls and
 * visible labels that reach a Recording_layer. Scheduling a class returns its id at once, while
 * its effects on the layer wait for update_labels(), so each test schedules first, updates, then
 * looks. Tests call take_calls() to drop the calls of their setup, which leaves the next
 * comparison with just the step under test. Event_queue feeds graphic features straight to the
 * engine, while Reloads has a data source deliver them by view.
 */
#include "labeling/engine/label_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/labeling/engine/engine_test_support.h"

namespace Kaldo_pelltide {
namespace Labeling {
namespace {

using Testing::extent;
using Testing::xy;
using Testing::make_class;
using Testing::Recording_layer;
using Testing::Table_data_source;
using Testing::Table_feature;

using Strings = std::vector<std::string>;

// The -1 stands for "no data source". It matches the default in add_class() and cannot clash with
// a real source, whose ids count up from 0.
Feature_data::Id graphic(std::int64_t feature) { return Feature_data::Id{-1, feature}; }

// The layer comes first: the engine holds a reference to it.
class Engine_fixture : public ::testing::Test {
 protected:
  Recording_layer layer_;
  std::shared_ptr<Label_engine> engine_ = Label_engine::create(layer_);

  // The id is valid for further scheduling right away, before the class itself has been applied.
  int add_class(const std::shared_ptr<Label_class_>& label_class, int data_source = -1) {
    return engine_->schedule_add_label_class(label_class, data_source);
  }
  // The default world_width of -1 means the world does not wrap around.
  void reload(const Map_renderer::Normalized_extent_2D& view, double scale, double units_per_pixel = 1,
              double world_width = -1) {
    engine_->schedule_reload_extent(view, scale, units_per_pixel, 0, world_width);
  }
  // The class id is not checked here, so tests may pass one that does not exist yet or never will.
  void add_point(std::int64_t id, double x, double y, int label_class, const std::string& text, double width = 0) {
    engine_->schedule_add_feature(graphic(id), Geometry::Point_2D(x, y), width, label_class, text);
  }
};

using Event_queue = Engine_fixture;

// Classes and sources each start at 0, so equal numbers do not mean related objects. A source
// already holds its id when schedule_add_data_source() returns, before any update.
TEST_F(Event_queue, ids_count_up_separately_and_the_source_learns_its_own) {
  const auto first = std::make_shared<Table_data_source>();
  const auto second = std::make_shared<Table_data_source>();
  EXPECT_EQ(engine_->schedule_add_data_source(first), 0);
  EXPECT_EQ(engine_->schedule_add_data_source(second), 1);
  EXPECT_EQ(first->source_id, 0);
  EXPECT_EQ(second->source_id, 1);
  EXPECT_EQ(add_class(make_class(Point_above_right)), 0);
  EXPECT_EQ(engine_->schedule_add_label_class(make_class(Point_above_right)), 1);
  EXPECT_TRUE(engine_->has_pending_events());
  engine_->update_labels();
  EXPECT_FALSE(engine_->has_pending_events());
  // Graphic classes and sources alone place nothing.
  EXPECT_EQ(layer_.take_calls(), (Strings{"before add class", "after add class", "before add class",
                                          "after add class"}));
}

TEST_F(Event_queue, a_class_gets_its_unset_settings_by_placement) {
  struct Row {
    Label_position position;
    int priority;
    Label_class::Stacking stacking;
  };
  const Row rows[] = {{Point_above_right, 1, Label_class::stacking_on},
                      {Point_feature_offset_angle, 1, Label_class::stacking_on},
                      {Line_center_along, 2, Label_class::stacking_off},
                      {Line_below_end, 2, Label_class::stacking_off},
                      {Polygon_always_horizontal, 3, Label_class::stacking_on}};
  // Every row adds a fresh class to the same engine, and each update fills in just the settings
  // still unset.
  for (const Row& row : rows) {
    const auto label_class = make_class(row.position);
    add_class(label_class);
    EXPECT_EQ(label_class->label_priority(), -1);  // filled only when applied
    engine_->update_labels();
    EXPECT_EQ(label_class->label_priority(), row.priority) << row.position;
    EXPECT_EQ(label_class->remove_duplicates(), Label_class::no_removal) << row.position;
    EXPECT_EQ(label_class->stacking(), row.stacking) << row.position;
  }
  // Settings that were set stay.
  const auto set = make_class(Point_above_right);
  // All three values differ from what a point class gets by default (1, no_removal, stacking_on),
  // so a default written over them would show.
  set->set_label_priority(7);
  set->set_remove_duplicates(Label_class::Remove_duplicates(3));
  set->set_stacking(Label_class::stacking_off);
  add_class(set);
  engine_->update_labels();
  EXPECT_EQ(set->label_priority(), 7);
  EXPECT_EQ(set->remove_duplicates(), 3);
  EXPECT_EQ(set->stacking(), Label_class::stacking_off);
}

TEST_F(Event_queue, does_need_to_reload_compares_with_the_last_applied_view) {
  const auto view = extent(0, 0, 100, 50);
  reload(view, 5000);
  engine_->update_labels();
  // The first rectangle stays equal to the view's, so a difference can come only from the count or
  // the second rectangle.
  auto two = view;
  two.count = 2;
  two.second.set_coords(170, 0, 180, 50);
  // Differs from two in the second rectangle's xmin alone, 160 against 170, which shows that the
  // second rectangle is compared as well.
  auto other_second = two;
  other_second.second.set_coords(160, 0, 180, 50);
  struct Row {
    Map_renderer::Normalized_extent_2D extent;
    double scale;
    bool expected;
  };
  // NaN compares unequal to every number, itself included, so an unknown scale asks for a reload.
  const Row rows[] = {{view, 5000, false},
                      {view, 5001, true},
                      {view, std::numeric_limits<double>::quiet_NaN(), true},
                      {extent(0, 0, 100, 51), 5000, true},
                      {two, 5000, true}};
  for (const Row& row : rows) EXPECT_EQ(engine_->does_need_to_reload(row.extent, row.scale), row.expected);
  reload(two, 5000);
  engine_->update_labels();
  EXPECT_FALSE(engine_->does_need_to_reload(two, 5000));
  EXPECT_TRUE(engine_->does_need_to_reload(other_second, 5000));
  // A degenerate reload keeps the view.
  reload(extent(3, 3, 3, 9), 1);
  engine_->update_labels();
  EXPECT_FALSE(engine_->does_need_to_reload(two, 5000));
}

TEST_F(Event_queue, a_newer_reload_replaces_the_pending_one_unless_it_is_degenerate) {
  const auto source = std::make_shared<Table_data_source>();
  source->table = {{1, {{{10, 10}}}, "near"}, {2, {{{500, 500}}}, "far"}};
  const int id = engine_->schedule_add_data_source(source);
  add_class(make_class(Point_above_right), id);
  engine_->update_labels();
  layer_.take_calls();

  // Of three scheduled reloads just the middle one counts. Had the first survived, "near" at (10,
  // 10) would show; had the third, the view would not be 400 to 600.
  reload(extent(0, 0, 100, 100), 1000);
  reload(extent(400, 400, 600, 600), 1000);
  reload(extent(7, 7, 7, 7), 1000);  // dropped: the second stays pending
  engine_->update_labels();
  EXPECT_EQ(layer_.shown(), Strings{"far"});
  EXPECT_FALSE(engine_->does_need_to_reload(extent(400, 400, 600, 600), 1000));

  // With none pending a degenerate reload is queued and keeps the view.
  reload(extent(7, 7, 7, 7), 1000);
  // The degenerate reload is still an event, so the queue is not empty even though applying it
  // leaves the view alone.
  EXPECT_TRUE(engine_->has_pending_events());
  engine_->update_labels();
  EXPECT_FALSE(engine_->does_need_to_reload(extent(400, 400, 600, 600), 1000));
  EXPECT_EQ(layer_.shown(), Strings{"far"});
}

TEST_F(Event_queue, zooming_out_past_40_percent_hides_every_label_first) {
  const int label_class = add_class(make_class(Point_above_right));
  add_point(1, 10, 10, label_class, "a");
  reload(extent(0, 0, 100, 100), 10000);
  engine_->update_labels();
  ASSERT_EQ(layer_.shown(), Strings{"a"});
  layer_.take_calls();

  struct Row {
    double from, to;
    Strings calls;
  };
  // The limit is 1.4 times the old scale and is exclusive: 10000 to 14000 hides nothing, 14001
  // does. The label is hidden first and then placed again in the same update, hence "hide 0"
  // before "show 0". An old scale of 0 gives no ratio to judge by, so even 1e9 hides nothing.
  const Row rows[] = {{10000, 14000, {}}, {10000, 14001, {"hide 0", "show 0"}}, {0, 1e9, {}}};
  for (const Row& row : rows) {
    reload(extent(0, 0, 100, 100), row.from);
    engine_->update_labels();
    // Going from the previous row's last scale to row.from may cause calls of its own, so they are
    // dropped before the step being measured.
    layer_.take_calls();
    reload(extent(0, 0, 100, 100), row.to);
    engine_->update_labels();
    EXPECT_EQ(layer_.take_calls(), row.calls) << row.from << " -> " << row.to;
  }
}

TEST_F(Event_queue, immediate_invisible_labels_runs_before_earlier_events) {
  const int label_class = add_class(make_class(Point_above_right));
  add_point(1, 0, 0, label_class, "a");
  engine_->update_labels();
  layer_.take_calls();
  // Queued before the hide request, yet "hide 0" must come out ahead of the call that adds "b".
  // The placement that follows shows both labels.
  add_point(2, 100, 0, label_class, "b");
  engine_->schedule_immediate_invisible_labels();
  engine_->update_labels();
  const Strings calls = layer_.take_calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "hide 0");
  EXPECT_EQ(layer_.shown(), (Strings{"a", "b"}));
}

TEST_F(Event_queue, an_event_scheduled_while_events_run_is_applied_in_the_same_call) {
  bool scheduled = false;
  // Runs inside update_labels(), while the class is being added. The feature names class 0, the id
  // the first class gets, and its event is applied after the class's own, so the class exists by
  // then. The flag keeps the hook from scheduling the feature twice.
  layer_.on_before_add = [&](const std::shared_ptr<Label_class>&) {
    if (scheduled) return;
    scheduled = true;
    add_point(1, 0, 0, 0, "inside");
  };
  add_class(make_class(Point_above_right));
  engine_->update_labels();
  EXPECT_FALSE(engine_->has_pending_events());
  EXPECT_EQ(layer_.shown(), Strings{"inside"});
}

TEST_F(Event_queue, cancel_stops_the_pass_until_the_next_reload_is_dequeued) {
  const int label_class = add_class(make_class(Point_above_right));
  add_point(1, 0, 0, label_class, "a");
  // Cancelling stops placement but not the events: "a" is still stored and appears once a reload
  // has lifted the cancel. Adding "b" and updating again does not lift it.
  engine_->cancel_update_labels();
  engine_->update_labels();
  EXPECT_TRUE(layer_.shown().empty());
  add_point(2, 100, 0, label_class, "b");
  engine_->update_labels();
  EXPECT_TRUE(layer_.shown().empty());
  reload(extent(-10, -10, 200, 200), 1000);
  engine_->update_labels();
  EXPECT_EQ(layer_.shown(), (Strings{"a", "b"}));
}

TEST_F(Event_queue, unknown_ids_change_nothing) {
  const int label_class = add_class(make_class(Point_above_right));
  add_point(1, 0, 0, label_class, "a");
  engine_->update_labels();
  layer_.take_calls();
  engine_->schedule_remove_feature(graphic(99));
  engine_->schedule_set_feature_location(graphic(99), Geometry::Point_2D(5, 5));
  engine_->schedule_set_feature_text(graphic(99), "x");
  engine_->schedule_remove_label_class(42);
  engine_->schedule_remove_data_source(42);
  // Here the feature is known and the source is not, so feature 1 must be neither reloaded nor
  // removed.
  engine_->schedule_update_features({graphic(1)}, 42);
  engine_->schedule_set_label_class_scale_range(42, 1, 2);
  engine_->schedule_set_data_source_scale_range(42, 1, 2);
  // A feature whose class is unknown never reaches the layer, not even as a hidden label.
  add_point(3, 50, 50, 42, "no class");
  // The same location again marks nothing.
  engine_->schedule_set_feature_location(graphic(1), Geometry::Point_2D(0, 0));
  engine_->update_labels();
  EXPECT_TRUE(layer_.take_calls().empty());
  EXPECT_EQ(layer_.shown(), Strings{"a"});
}

TEST_F(Event_queue, features_move_change_text_and_leave) {
  const int label_class = add_class(make_class(Point_above_right));
  add_point(1, 0, 0, label_class, "a");
  engine_->update_labels();
  EXPECT_EQ(layer_.take_calls(), (Strings{"before add class", "after add class", "add 0 a"}));

  // A move reaches the layer as a single position call on the existing label, which keeps its
  // index 0 instead of being removed and added again.
  engine_->schedule_set_feature_location(graphic(1), Geometry::Point_2D(30, 40));
  engine_->update_labels();
  EXPECT_EQ(layer_.take_calls(), Strings{"position 0"});
  EXPECT_EQ(xy(layer_.labels.at(0).anchor), xy(Geometry::Point_2D(30, 40)));

  engine_->schedule_set_feature_text(graphic(1), "abc");
  engine_->update_labels();
  // The longer text keeps the lower-left corner at the anchor: no offset change.
  EXPECT_EQ(layer_.take_calls(), Strings{"text 0 abc"});

  engine_->schedule_remove_feature(graphic(1));
  engine_->update_labels();
  EXPECT_EQ(layer_.take_calls(), Strings{"remove 0"});
  EXPECT_TRUE(layer_.labels.empty());
}

TEST_F(Event_queue, removing_a_class_removes_its_labels_and_calls_the_hooks) {
  const int kept = add_class(make_class(Point_above_right));
  const int removed = add_class(make_class(Point_below_left));
  add_point(1, 0, 0, kept, "kept");
  // 500 units from the first point, so both labels find room and "gone" gets index 1, the one
  // expected in "remove 1".
  add_point(2, 500, 0, removed, "gone");
  engine_->update_labels();
  layer_.take_calls();
  engine_->schedule_remove_label_class(removed);
  engine_->update_labels();
  EXPECT_EQ(layer_.take_calls(), (Strings{"before remove class", "remove 1", "after remove class"}));
  EXPECT_EQ(layer_.shown(), Strings{"kept"});
}

TEST_F(Event_queue, threads_schedule_at_once_without_losing_events_or_sharing_ids) {
  constexpr int k_threads = 4, k_each = 50;
  // Sized before the threads start: each thread writes its own element, so the vector needs no
  // lock.
  std::vector<int> class_ids(k_threads);
  std::vector<std::thread> threads;
  for (int t = 0; t < k_threads; ++t)
    threads.emplace_back([&, t] {
      class_ids[size_t(t)] = add_class(make_class(Point_above_right));
      for (int i = 0; i < k_each; ++i) {
        // Gives each thread its own block of 50 ids, 0 to 199 in all. At 100 units apart the
        // labels do not collide, and the last point, at 19900, lies inside the view that ends at
        // 20000.
        const int n = t * k_each + i;
        add_point(n, n * 100.0, 0, class_ids[size_t(t)], "p");
        engine_->cancel_update_labels();
        // Every cancel is made before the threads are joined, so the reload dequeued by the later
        // update lifts them all.
        reload(extent(-100, -100, 100.0 * k_threads * k_each, 100), 1000);
      }
    });
  for (auto& thread : threads) thread.join();
  // Which thread gets which id depends on timing; only the set of ids is fixed.
  std::sort(class_ids.begin(), class_ids.end());
  EXPECT_EQ(class_ids, (std::vector<int>{0, 1, 2, 3}));
  engine_->update_labels();
  // All features carry the same text "p", and they all stay because a class without the setting
  // gets no_removal.
  EXPECT_EQ(layer_.shown().size(), size_t(k_threads * k_each));
}

// A view of 100 x 100 map units with a source of three points.
class Reloads : public Engine_fixture {
 protected:
  // Leaves "a" and "b" shown as labels 0 and 1, with "c" outside the view and not yet delivered.
  // The class gets id 0, which the scale range test relies on.
  void SetUp() override {
    source_->table = {{1, {{{10, 10}}}, "a"}, {2, {{{50, 50}}}, "b"}, {3, {{{500, 500}}}, "c"}};
    source_id_ = engine_->schedule_add_data_source(source_);
    add_class(make_class(Point_above_right), source_id_);
    reload(extent(0, 0, 100, 100), 1000);
    engine_->update_labels();
  }
  std::shared_ptr<Table_data_source> source_ = std::make_shared<Table_data_source>();
  int source_id_ = -1;
};

TEST_F(Reloads, a_reload_loads_only_new_features_and_drops_those_that_left) {
  EXPECT_EQ(layer_.shown(), (Strings{"a", "b"}));
  // The count runs on over all reloads, so 3 after the next one means that "c" alone was handed
  // over.
  EXPECT_EQ(source_->delivered, 2);

  reload(extent(0, 0, 600, 600), 1000);
  engine_->update_labels();
  EXPECT_EQ(source_->delivered, 3);  // a and b were known
  EXPECT_EQ(layer_.shown(), (Strings{"a", "b", "c"}));

  // The current view again: nothing is delivered twice, nothing dropped.
  layer_.take_calls();
  engine_->schedule_reload_extent();
  engine_->update_labels();
  EXPECT_EQ(source_->delivered, 3);
  EXPECT_TRUE(layer_.take_calls().empty());

  reload(extent(400, 400, 600, 600), 1000);
  engine_->update_labels();
  EXPECT_EQ(layer_.take_calls(), (Strings{"remove 0", "remove 1"}));
  EXPECT_EQ(layer_.shown(), Strings{"c"});

  // Moved out of a view reloaded as it is, c leaves at the next reload.
  engine_->schedule_reload_extent();
  engine_->update_labels();
  // Moving "c" does not remove it; that waits for the next reload. The source's table still has it
  // at (500, 500), inside the view, yet that reload brings just the removal and no new label.
  engine_->schedule_set_feature_location(Feature_data::Id{source_id_, 3}, Geometry::Point_2D(10, 10));
  engine_->update_labels();
  layer_.take_calls();
  engine_->schedule_reload_extent();
  engine_->update_labels();
  EXPECT_EQ(layer_.take_calls(), Strings{"remove 2"});
}

TEST_F(Reloads, an_update_reloads_the_listed_features_and_removes_those_not_delivered) {
  source_->table[0].text = "a2";
  source_->table.erase(source_->table.begin() + 1);  // b is gone
  layer_.take_calls();
  // Both ids are listed but the source can deliver just feature 1. The removal of "b" reaches the
  // layer before the new text of "a", and "a" keeps its label index.
  engine_->schedule_update_features({{source_id_, 1}, {source_id_, 2}}, source_id_);
  engine_->update_labels();
  EXPECT_EQ(layer_.shown(), Strings{"a2"});
  EXPECT_EQ(layer_.take_calls(), (Strings{"remove 1", "text 0 a2"}));
}

TEST_F(Reloads, removing_the_source_removes_its_classes) {
  layer_.take_calls();
  engine_->schedule_remove_data_source(source_id_);
  engine_->update_labels();
  EXPECT_EQ(layer_.take_calls(), (Strings{"before remove class", "remove 0", "remove 1", "after remove class"}));
  // This view would bring in "c" as well, so an empty layer shows that the source is no longer
  // asked or that nothing it has gets labeled.
  reload(extent(0, 0, 600, 600), 1000);
  engine_->update_labels();
  EXPECT_TRUE(layer_.labels.empty());
}

TEST_F(Reloads, scale_ranges_hide_the_labels_outside_them) {
  // Visible between 1:500 and 1:2000 only.
  engine_->schedule_set_data_source_scale_range(source_id_, 500, 2000);
  engine_->update_labels();
  EXPECT_EQ(layer_.shown(), (Strings{"a", "b"}));
  reload(extent(0, 0, 100, 100), 2100);
  engine_->update_labels();
  EXPECT_TRUE(layer_.shown().empty());
  reload(extent(0, 0, 100, 100), 1500);
  engine_->update_labels();
  EXPECT_EQ(layer_.shown(), (Strings{"a", "b"}));
  // The source's range still admits the current scale of 1500, but the class's ends at 1000. A
  // label needs both ranges to hold, so it is hidden.
  engine_->schedule_set_label_class_scale_range(0, 100, 1000);
  engine_->update_labels();
  EXPECT_TRUE(layer_.shown().empty());
}

}  // namespace
}  // namespace Labeling
}  // namespace Kaldo_pelltide
