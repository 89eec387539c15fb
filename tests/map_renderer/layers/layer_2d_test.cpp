/*
 * Checks how a layer is tied to a map and released, how its work runs on a dispatch thread, and
 * how labeling is registered. In the binding tests bind_to_map_ makes the tie, a lock holds it as
 * a frame would, and unbind_from_map_ either marks it pending or, when forced, waits for the
 * holders. Calls that must block run on a second thread, which reports its return through an
 * atomic, and the lock has to be released before that thread is joined. The labeling tests use an
 * engine that records its calls as text, so their order counts as well.
 */
#include "map_renderer/layers/layer_2d.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/exception.h"
#include "labeling/classes/label_class.h"
#include "labeling/engine/label_engine.h"
#include "map_renderer/core/map.h"
#include "map_renderer/dispatch/dispatch_thread.h"
#include "map_renderer/layers/group_layer_2d.h"
#include "map_renderer/layers/labelable.h"
#include "tests/map_renderer/test_layers.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Map_test::Recording_layer;

TEST(Layer_2D, binds_to_one_map_at_a_time) {
  auto map = Map_test::make_map();
  auto layer = Recording_layer::create("a");
  // A null map is refused, and so is a second bind to the same map. A result of false therefore
  // does not mean that the layer is unbound; bound_map tells that.
  EXPECT_FALSE(layer->bind_to_map_(nullptr));
  EXPECT_TRUE(layer->bind_to_map_(map.get()));
  EXPECT_EQ(layer->binds, 1);
  EXPECT_FALSE(layer->bind_to_map_(map.get()));
  EXPECT_EQ(layer->binds, 1);

  // Unbinding while a frame holds the binding only marks it pending;
  // re-adding to the same map cancels it without running the hook again.
  layer->lock_map_binding_();
  // With false the call returns at once, even though this thread holds the lock. A forced
  // unbinding here would wait for itself.
  layer->unbind_from_map_(false);
  EXPECT_TRUE(layer->unbind_pending());
  EXPECT_EQ(layer->bound_map(), map.get());
  // True this time, unlike the repeated bind above, because there is a pending unbinding to
  // cancel. The hook count stays at 1.
  EXPECT_TRUE(layer->bind_to_map_(map.get()));
  EXPECT_FALSE(layer->unbind_pending());
  EXPECT_EQ(layer->binds, 1);
  // Pending again: the last holder completes it.
  layer->unbind_from_map_(false);
  // The unbinding is completed by whoever releases the last lock, on that thread.
  layer->unlock_map_binding_();
  EXPECT_EQ(layer->bound_map(), nullptr);
  EXPECT_EQ(layer->binding_lock_count(), 0);
}

TEST(Layer_2D, unbinding_sends_the_layer_back_to_verification) {
  auto map = Map_test::make_map();
  auto layer = Recording_layer::create("a", 3857);
  layer->bind_to_map_(map.get());
  EXPECT_TRUE(layer->verify_spatial_reference(Geometry::Spatial_reference::create(3857)));
  EXPECT_EQ(layer->spatial_reference_status(), 3);
  layer->unbind_from_map_(false);
  // A verification holds only for the map it was made for, so the status must not survive into the
  // next binding.
  EXPECT_EQ(layer->spatial_reference_status(), -1);
}

TEST(Layer_2D, joining_a_second_map_waits_for_the_first_to_let_go) {
  auto first = Map_test::make_map();
  auto second = Map_test::make_map();
  auto layer = Recording_layer::create("a");
  layer->bind_to_map_(first.get());
  layer->lock_map_binding_();
  layer->unbind_from_map_(false);
  // Atomic because the joiner writes it while the test thread reads it.
  std::atomic<bool> bound{false};
  std::thread joiner([&] { bound = layer->bind_to_map_(second.get()); });
  // The joiner waits while the frame still holds the first binding.
  while (layer->bound_map() != first.get()) std::this_thread::yield();
  // Holds however far the joiner has come: the bind cannot succeed while the first binding is
  // locked.
  EXPECT_FALSE(bound);
  // Has to come before the join, since the joiner waits for this release and the test would hang.
  layer->unlock_map_binding_();
  joiner.join();
  EXPECT_TRUE(bound);
  EXPECT_EQ(layer->bound_map(), second.get());
}

// The last holder completes a pending unbinding outside the binding mutex. A
// bind to another map arriving meanwhile (here: from the unbinding hook, as
// it runs) must wait for the old binding to end, not be refused.
TEST(Layer_2D, a_bind_arriving_while_the_last_holder_completes_the_unbinding_waits_for_it) {
  // Runs a given function in the middle of an unbinding, which is the moment the second bind has
  // to arrive.
  class Hooked_layer : public Layer_2D {
   public:
    // Layer is a virtual base, so the most derived class has to construct it itself.
    Hooked_layer() : Layer(Type::graphics), Layer_2D(nullptr, Type::graphics) {}
    std::function<void()> on_unbind;

   protected:
    void on_unbind_from_map_() override {
      // The function is taken out and the member cleared before the call, so it runs once. A later
      // unbinding, from the second map, finds none and does not start another thread on the test's
      // local variables. The explicit null is needed because a moved-from std::function may still
      // hold something.
      const std::function<void()> hook = std::move(on_unbind);
      on_unbind = nullptr;
      if (hook) hook();
    }
  };
  auto first = Map_test::make_map();
  auto second = Map_test::make_map();
  auto layer = std::make_shared<Hooked_layer>();
  ASSERT_TRUE(layer->bind_to_map_(first.get()));
  std::atomic<bool> bound{false};
  std::atomic<bool> answered{false};
  std::thread joiner;
  // The hook runs on the test thread, inside unlock_map_binding_, so joiner is assigned before the
  // join below reads it.
  layer->on_unbind = [&] {
    joiner = std::thread([&] {
      bound = layer->bind_to_map_(second.get());
      answered = true;
    });
    // A refusal comes at once; a waiting bind is let go when the hook returns.
    for (int i = 0; i < 200 && !answered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  // Lock, unbind, unlock: only in this order does the unlock complete the unbinding and run the
  // hook.
  layer->lock_map_binding_();
  layer->unbind_from_map_(false);
  layer->unlock_map_binding_();
  joiner.join();
  EXPECT_TRUE(bound);
  EXPECT_EQ(layer->bound_map(), second.get());
  // The new binding must not inherit the pending mark of the old one, or the next release would
  // undo it.
  EXPECT_FALSE(layer->unbind_pending());
}

TEST(Layer_2D, forced_unbinding_waits_for_every_holder) {
  auto map = Map_test::make_map();
  auto layer = Recording_layer::create("a");
  layer->bind_to_map_(map.get());
  // Kept by pointer so that the test can release the lock at a chosen moment with reset.
  auto holder = std::make_unique<Layer_2D::Map_binding_locker>(layer);
  ASSERT_TRUE(holder->locked());
  EXPECT_EQ(holder->map(), map.get());
  EXPECT_EQ(layer->binding_lock_count(), 1);
  std::atomic<bool> done{false};
  std::thread remover([&] {
    layer->unbind_from_map_(true);
    done = true;
  });
  std::this_thread::yield();
  // True whether or not the remover has started yet, since a forced unbinding cannot return while
  // the count is 1.
  EXPECT_FALSE(done);
  EXPECT_EQ(layer->bound_map(), map.get());
  holder.reset();
  remover.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(layer->bound_map(), nullptr);
  // An unbound layer's locker holds nothing.
  Layer_2D::Map_binding_locker unbound(layer);
  // A locker can be made without getting a lock, so its user has to ask locked() before relying on
  // the map.
  EXPECT_FALSE(unbound.locked());
  EXPECT_EQ(layer->binding_lock_count(), 0);
}

// A renderer thread still holding a layer when its map goes: the map waits
// for it, whether the layer left the map before or sits in a group.
TEST(Layer_2D, a_map_going_away_waits_for_holders_of_layers_it_no_longer_lists) {
  // Two ways in which a held layer is missing from the map's own list: it was removed earlier, or
  // the map lists only its group. Walking that list would find neither.
  struct Case {
    const char* name;
    bool in_group;
  };
  for (const Case& c : {Case{"removed before", false}, Case{"child of a group", true}}) {
    SCOPED_TRACE(c.name);
    auto map = Map_test::make_map();
    auto layer = Recording_layer::create("a");
    if (c.in_group) {
      auto group = Group_layer_2D::create(nullptr);
      group->add_layer(layer);
      map->add_layer(group);
    } else {
      map->add_layer(layer);
    }
    auto holder = std::make_unique<Layer_2D::Map_binding_locker>(layer);
    ASSERT_TRUE(holder->locked());
    // Returns although this thread holds the binding, so removal leaves the unbinding pending and
    // does not wait for it.
    if (!c.in_group) map->remove_layer(0);
    std::atomic<bool> gone{false};
    std::thread owner([&] {
      // Drops the test's reference, so the map is destroyed on this thread and the wait for the
      // holder takes place inside reset.
      map.reset();
      gone = true;
    });
    // Gives the owner time to enter the destructor. The check after it cannot fail merely because
    // the thread is slow.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(gone);
    // Still whole for the holder (no view yet, so no display properties).
    EXPECT_EQ(holder->map()->copy_display_properties(), nullptr);
    holder.reset();
    owner.join();
    EXPECT_EQ(layer->bound_map(), nullptr);
  }
}

// Counts the messages it handles and can be told to fail. The counter is atomic because the worker
// writes it. The fail flag is plain, so it is changed only while no message is under way.
class Messaging_layer : public Layer_2D {
 public:
  Messaging_layer() : Layer(Type::graphics), Layer_2D(nullptr, Type::graphics) {}
  std::atomic<int> processed{0};
  bool fail = false;

 protected:
  void process_message_(const std::shared_ptr<Message>& message) override {
    if (message->layer().get() != this) return;
    // Counted before the throw, so a failed message counts as well and the test can tell that it
    // ran.
    ++processed;
    if (fail) throw std::runtime_error("layer work failed");
  }
};

TEST(Layer_2D_message, runs_on_a_worker_and_is_dropped_with_its_layer) {
  Dispatch_thread dispatch;
  // Has to run before the first wait_finished, since nothing would handle the posted message
  // otherwise.
  dispatch.run();
  auto layer = std::make_shared<Messaging_layer>();
  auto message = std::make_shared<Layer_2D::Message>(layer);
  dispatch.post_message(message);
  message->wait_finished();
  EXPECT_EQ(layer->processed, 1);

  // A failing layer's work ends with its message, not with the worker.
  layer->fail = true;
  auto failing = std::make_shared<Layer_2D::Message>(layer);
  dispatch.post_message(failing);
  // Returns although the work threw: a failed message must still be marked finished, or its waiter
  // would hang. The same holds for the orphan below, whose layer is gone.
  failing->wait_finished();
  EXPECT_EQ(layer->processed, 2);

  // The message keeps only a weak reference: it does nothing once the layer is gone.
  auto orphan = std::make_shared<Layer_2D::Message>(layer);
  std::weak_ptr<Messaging_layer> watch = layer;
  layer.reset();
  // The two finished messages still exist here, so this also shows that handling a message leaves
  // no strong reference behind.
  EXPECT_TRUE(watch.expired());
  dispatch.post_message(orphan);
  orphan->wait_finished();
}

TEST(Layer_2D_message, base_layer_refuses_messages) {
  // Leaves process_message_ as inherited and opens the protected method to the test through call.
  class Silent_layer : public Layer_2D {
   public:
    Silent_layer() : Layer(Type::graphics), Layer_2D(nullptr, Type::graphics) {}
    void call(const std::shared_ptr<Message>& message) { process_message_(message); }
  };
  auto layer = std::make_shared<Silent_layer>();
  try {
    // Called directly and not posted, so that the exception reaches this test instead of ending
    // with the message on a worker.
    layer->call(std::make_shared<Layer_2D::Message>(layer));
    FAIL() << "no exception";
  } catch (const std::shared_ptr<Common::Exception>& e) {
    EXPECT_STREQ(e->what(), "Layer_2D::process_message_() called.");
    EXPECT_STREQ(e->where(),
                 "virtual void Kaldo_pelltide::Map_renderer::Layer_2D::process_message_(const "
                 "std::shared_ptr<Kaldo_pelltide::Map_renderer::Layer_2D::Message>&)");
  }
}

// Keeps the calls Labelable makes as text, in order, so that one comparison checks the calls,
// their arguments and their sequence. The remaining overrides only make the class complete.
struct Recording_engine : Labeling::Label_engine {
  using Id = Labeling::Feature_data::Id;
  using Point = Geometry::Point_2D;
  std::vector<std::string> calls;
  void cancel_update_labels() override { calls.push_back("cancel"); }
  void schedule_reload_extent() override { calls.push_back("reload"); }
  void schedule_remove_label_class(const int& id) override { calls.push_back("remove class " + std::to_string(id)); }
  void schedule_remove_data_source(const int& id) override { calls.push_back("remove source " + std::to_string(id)); }
  // The largest scale comes first, which is the smaller denominator. The casts drop the decimals:
  // 100.0 and 50000.0 for id 11 become "range 11 100 50000".
  void schedule_set_data_source_scale_range(const int& id, double largest, double smallest) override {
    calls.push_back("range " + std::to_string(id) + " " + std::to_string(int(largest)) + " " +
                    std::to_string(int(smallest)));
  }
  // Not used by the mixin.
  int schedule_add_data_source(const std::shared_ptr<Labeling::Label_data_source>&) override { return 0; }
  int schedule_add_label_class(const std::shared_ptr<Labeling::Label_class>&) override { return 0; }
  int schedule_add_label_class(const std::shared_ptr<Labeling::Label_class>&, const int&) override { return 0; }
  void schedule_set_label_class_scale_range(const int&, double, double) override {}
  void schedule_add_feature(const Id&, const Point&, double, const int&, const std::string&) override {}
  void schedule_line_add_feature(const Id&, const std::vector<Point>&, double, const int&,
                                 const std::string&) override {}
  void schedule_add_feature(const Labeling::Feature_data&) override {}
  void schedule_remove_feature(const Id&) override {}
  void schedule_set_feature_location(const Id&, const Point&) override {}
  void schedule_set_feature_text(const Id&, const std::string&) override {}
  void schedule_immediate_invisible_labels() override {}
  void schedule_update_features(const std::vector<Id>&, const int&) override {}
  void schedule_reload_extent(const Normalized_extent_2D&, double, double, double, double) override {}
  bool does_need_to_reload(const Normalized_extent_2D&, double) const override { return false; }
  bool has_pending_events() const override { return false; }
  void update_labels() override {}
};

// A minimal user of the mixin. Its registration hands out the fixed ids 7, 11 and 12 without
// calling the engine, so the recorded calls come from Labelable alone.
class Labeled : public Labelable {
 public:
  std::vector<std::shared_ptr<Labeling::Label_class>> classes;
  void enable_labeling(bool) override {}
  void add_label_class(const std::shared_ptr<Labeling::Label_class>& c) override { classes.push_back(c); }
  void clear_label_classes() override { classes.clear(); }
  std::set<std::string> labeling_attributes() const override { return labeling_attributes_(classes); }
  void register_label_classes_and_sources_(const std::shared_ptr<Labeling::Label_engine>&, std::vector<int>& class_ids,
                                           std::vector<int>& source_ids) override {
    class_ids = {7};
    source_ids = {11, 12};
  }
};

TEST(Labelable, registers_only_while_wanted_and_shown) {
  auto engine = std::make_shared<Recording_engine>();
  Labeled layer;
  layer.configure_labeling_(engine, true, false);  // hidden: nothing
  // The wish for labels is remembered apart from the registration, so a hidden layer is enabled
  // but not registered.
  EXPECT_TRUE(layer.labeling_enabled());
  EXPECT_FALSE(layer.registered());
  EXPECT_TRUE(engine->calls.empty());
  layer.configure_labeling_(engine, true, true);
  EXPECT_TRUE(layer.registered());
  // Pending label work is cancelled before the registration changes, and the extent is reloaded
  // after it.
  EXPECT_EQ(engine->calls, (std::vector<std::string>{"cancel", "reload"}));
  // Cleared between the steps, so each expectation lists only the calls of the step before it.
  engine->calls.clear();
  layer.set_label_source_scale_range(engine, 50000, 100);
  // Minimum 1:50000, maximum 1:100: the maximum is the engine's largest scale.
  EXPECT_EQ(engine->calls, (std::vector<std::string>{"cancel", "range 11 100 50000", "range 12 100 50000"}));
  engine->calls.clear();
  layer.configure_labeling_(engine, true, false);  // hidden again: unregistered
  EXPECT_FALSE(layer.registered());
  // The reload comes last, once the class and both sources are out of the engine.
  EXPECT_EQ(engine->calls,
            (std::vector<std::string>{"cancel", "remove class 7", "remove source 11", "remove source 12", "reload"}));
  // The ids are forgotten along with the registration, so they cannot be used for sources the
  // engine was told to drop.
  EXPECT_TRUE(layer.data_source_ids().empty());
}

TEST(Labelable, attributes_are_the_union_of_the_classes) {
  Labeled layer;
  layer.add_label_class(std::make_shared<Labeling::Label_class_>(nullptr, "[A] CONCAT [B]"));
  EXPECT_EQ(layer.labeling_attributes(), (std::set<std::string>{"A", "B"}));
  // Blanks inside the brackets are trimmed: "[ B ]" gives "B", which merges with the B of the
  // first class, so the union has three names, not four.
  layer.add_label_class(std::make_shared<Labeling::Label_class_>(nullptr, "[ B ] + [C]"));
  EXPECT_EQ(layer.labeling_attributes(), (std::set<std::string>{"A", "B", "C"}));
  layer.clear_label_classes();
  EXPECT_TRUE(layer.labeling_attributes().empty());
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
