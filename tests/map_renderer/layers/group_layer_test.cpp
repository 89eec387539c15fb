/*
 * Checks what a group passes down its tree and what it takes back. The tests build groups, hang
 * recording layers in them, change the group and read the effect off the leaf: visibility,
 * opacity, scale limits and the bound map. State has to reach layers already present as well as
 * those that join later, and leaving has to undo it. Refused calls are compared by message and by
 * the signature of the throwing method, and the tree must be unchanged after them.
 */
#include "map_renderer/layers/group_layer_2d.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/exception.h"
#include "map_renderer/core/map.h"
#include "tests/map_renderer/test_layers.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Map_test::Recording_layer;

// The message of the exception f throws, with its location.
template <class F>
std::pair<std::string, std::string> failure(F f) {
  // Errors are thrown as shared pointers to the exception, so the handler has to name the pointer
  // type. Anything else passes through and fails the test.
  try {
    f();
  } catch (const std::shared_ptr<Common::Exception>& e) {
    return {e->what(), e->where()};
  }
  // Matches no expected pair, so a call that wrongly succeeds fails the comparison with a readable
  // text.
  return {"no exception", ""};
}

TEST(Group_layer, passes_visibility_and_opacity_down_the_tree) {
  auto outer = Group_layer_2D::create(nullptr);
  auto inner = Group_layer_2D::create(nullptr);
  auto leaf = Recording_layer::create("leaf");
  outer->add_layer(inner);
  inner->add_layer(leaf);

  outer->set_opacity(0.5f);
  inner->set_opacity(0.5f);
  // Opacities multiply down the tree: 0.5 * 0.5 = 0.25. The outer group was set first, so the
  // inner one must combine its own value with the one it was handed.
  EXPECT_FLOAT_EQ(leaf->group_opacity(), 0.25f);
  EXPECT_FLOAT_EQ(leaf->effective_opacity(), 0.25f);

  outer->set_visible(false);
  // The inner group was not hidden itself. It takes the flag from its parent and has to pass it on
  // for the leaf to see it.
  EXPECT_FALSE(inner->group_visible());
  EXPECT_FALSE(leaf->group_visible());
  EXPECT_FALSE(leaf->effective_visibility());
  outer->set_visible(true);
  EXPECT_TRUE(leaf->group_visible());

  // A hidden group hands its state to layers that join later.
  auto hidden = Group_layer_2D::create(nullptr);
  hidden->set_visible(false);
  auto late = Recording_layer::create("late");
  hidden->add_layer(late);
  EXPECT_FALSE(late->group_visible());
  hidden->set_visible(true);
  EXPECT_TRUE(late->group_visible());

  // Opacity 0 hides the children without touching their group-visible flag.
  inner->set_opacity(0);
  // The group flag alone does not tell whether a layer is drawn; effective_visibility also takes
  // the opacity into account.
  EXPECT_TRUE(leaf->group_visible());
  EXPECT_FALSE(leaf->effective_visibility());
}

TEST(Group_layer, hands_scale_limits_to_joining_children) {
  auto group = Group_layer_2D::create(nullptr);
  // Scales are denominators, so the minimum scale is the larger number: 50000 is still in range,
  // the limit being inclusive, and 60000 is too far out.
  group->set_minimum_scale(50000);
  group->set_maximum_scale(1000);
  auto child = Recording_layer::create("child");
  group->add_layer(child);
  EXPECT_EQ(child->effective_minimum_scale(), 50000);
  EXPECT_EQ(child->effective_maximum_scale(), 1000);
  EXPECT_TRUE(child->is_in_scale_range(50000));
  EXPECT_FALSE(child->is_in_scale_range(60000));
  // Leaving the group takes its limits away.
  group->remove_layer(0);
  // 0 means no limit, and the group opacity returns to 1, so nothing of the former group remains
  // in the layer.
  EXPECT_EQ(child->effective_minimum_scale(), 0);
  EXPECT_EQ(child->group_opacity(), 1.0f);
}

TEST(Group_layer, refuses_cycles_and_bad_indexes) {
  // The location is the full signature with return type and namespaces, so a change to either
  // method's signature has to be repeated in these strings.
  const std::string add_where =
      "virtual int Kaldo_pelltide::Map_renderer::Group_layer_2D::add_layer(const "
      "std::shared_ptr<Kaldo_pelltide::Map_renderer::Layer>&)";
  const std::string insert_where =
      "virtual bool Kaldo_pelltide::Map_renderer::Group_layer_2D::insert_layer(const "
      "std::shared_ptr<Kaldo_pelltide::Map_renderer::Layer>&, int)";
  auto top = Group_layer_2D::create(nullptr);
  auto middle = Group_layer_2D::create(nullptr);
  auto bottom = Group_layer_2D::create(nullptr);
  top->add_layer(middle);
  middle->add_layer(bottom);
  const auto cycle = std::make_pair(std::string("Group layer cannot contain itself"), add_where);
  EXPECT_EQ(failure([&] { top->add_layer(top); }), cycle);
  // The check has to look below the joining group, not just compare it with the target: top
  // contains bottom only by way of middle.
  EXPECT_EQ(failure([&] { bottom->add_layer(top); }), cycle);
  // A group already in the tree cannot join it a second time.
  EXPECT_EQ(failure([&] { top->add_layer(bottom); }), cycle);
  EXPECT_EQ(middle->layer_count(), 1);

  auto leaf = Recording_layer::create("leaf");
  // The return value is the index of the new layer; middle already holds index 0.
  EXPECT_EQ(top->add_layer(leaf), 1);
  EXPECT_EQ(top->add_layer(leaf), 2);  // a plain layer may come twice

  const auto bad_index = std::make_pair(std::string("Invalid index."), insert_where);
  // The group has three layers here, so 3 is one past the last. insert_layer does not append; that
  // is left to add_layer.
  EXPECT_EQ(failure([&] { top->insert_layer(Recording_layer::create("x"), 3); }), bad_index);
  EXPECT_EQ(failure([&] { top->insert_layer(Recording_layer::create("x"), -1); }), bad_index);
  EXPECT_TRUE(top->insert_layer(Recording_layer::create("first"), 0));
  EXPECT_EQ(top->get_layers()[0]->name(), "first");

  auto empty = Group_layer_2D::create(nullptr);
  // Equal indexes are accepted before the range check, which would refuse 2 in an empty group.
  empty->move_layer(2, 2);  // nothing, even on an empty group
  EXPECT_EQ(failure([&] { top->move_layer(0, 5); }),
            std::make_pair(std::string("Invalid index."),
                           std::string("virtual void Kaldo_pelltide::Map_renderer::Group_layer_2D::move_layer(int, int)")));
  // The target is the final position: of four layers, the first ends up at index 3, the last.
  top->move_layer(0, 3);
  EXPECT_EQ(top->get_layers()[3]->name(), "first");
  top->remove_layer(17);  // a bad index does nothing
  EXPECT_EQ(top->layer_count(), 4);
}

TEST(Group_layer, finds_children_by_name_ignoring_case) {
  auto group = Group_layer_2D::create(nullptr);
  group->add_layer(Recording_layer::create("Roads"));
  // ASSERT, because the next line dereferences the result, and a name without a match gives null.
  ASSERT_NE(group->get_layer_by_name("roads"), nullptr);
  EXPECT_EQ(group->get_layer_by_name("roads")->name(), "Roads");
  EXPECT_EQ(group->get_layer_by_name("rivers"), nullptr);
}

TEST(Group_layer, copies_sub_groups_and_shares_plain_children) {
  auto group = Group_layer_2D::create(nullptr);
  auto sub = Group_layer_2D::create(nullptr);
  auto plain = Recording_layer::create("plain");
  group->add_layer(sub);
  group->add_layer(plain);
  group->set_opacity(0.5f);
  const auto copy = std::dynamic_pointer_cast<Group_layer_2D>(group->copy());
  ASSERT_NE(copy, nullptr);
  // A copy keeps the id of its source, so ids cannot tell the two apart; compare pointers for
  // that.
  EXPECT_EQ(copy->id(), group->id());
  const auto children = copy->get_layers();
  ASSERT_EQ(children.size(), 2u);
  EXPECT_NE(children[0], sub);
  EXPECT_EQ(children[0]->id(), sub->id());
  EXPECT_EQ(children[1], plain);
  // Clearing the copy leaves the shared children as they were.
  copy->clear();
  // Removing a child normally resets its group opacity to 1. The plain child still belongs to the
  // source group, so clearing the copy must not do that to it.
  EXPECT_FLOAT_EQ(plain->group_opacity(), 0.5f);
  EXPECT_EQ(group->layer_count(), 2);
}

TEST(Group_layer, wrap_around_support_follows_the_children) {
  auto group = Group_layer_2D::create(nullptr);
  auto wraps = Recording_layer::create("wraps");
  auto stays = Recording_layer::create("stays");
  stays->wraps = false;
  group->add_layer(wraps);
  group->add_layer(stays);
  // One child that cannot wrap is enough to deny it for the whole group.
  EXPECT_FALSE(group->supports_wrap_around());
  EXPECT_EQ(group->wrap_around_support(), 1);
  // Removing the child that cannot wrap keeps the answer until a child joins.
  group->remove_layer(1);
  // Only the wrapping child is left, yet the answer is still 1. It is worked out again when a
  // layer joins, not when one leaves.
  EXPECT_EQ(group->wrap_around_support(), 1);
  group->add_layer(Recording_layer::create("another"));
  EXPECT_TRUE(group->supports_wrap_around());
  group->remove_layer(0);
  group->remove_layer(0);
  EXPECT_EQ(group->wrap_around_support(), 2);
}

TEST(Group_layer, bound_group_binds_its_children_to_the_map) {
  auto map = Map_test::make_map();
  auto group = Group_layer_2D::create(nullptr);
  auto early = Recording_layer::create("early");
  group->add_layer(early);
  EXPECT_EQ(early->bound_map(), nullptr);
  // Binding reaches the children by two ways: here for those already in the group, and in
  // add_layer for those that join a bound group.
  map->add_layer(group);
  EXPECT_EQ(early->bound_map(), map.get());
  auto late = Recording_layer::create("late");
  group->add_layer(late);
  EXPECT_EQ(late->bound_map(), map.get());
  // A layer of another map cannot join the bound group.
  auto other_map = Map_test::make_map();
  auto elsewhere = Recording_layer::create("elsewhere");
  other_map->add_layer(elsewhere);
  // A layer belongs to one map at a time, and the group's map would have been its second.
  EXPECT_EQ(failure([&] { group->add_layer(elsewhere); }).first, "Unable to bind layer to map.");
  group->remove_layer(1);
  EXPECT_EQ(late->bound_map(), nullptr);
  // The map lists only the group, so the group has to release the child.
  map->remove_layer(0);
  EXPECT_EQ(early->bound_map(), nullptr);
  EXPECT_EQ(group->spatial_reference_status(), -2);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
