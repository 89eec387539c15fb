// The dictionary tree: navigation over built and hand-made node tables,
// memory figures, and refusal of tables that do not fit or whose links loop.
#include "geocoding/store/dictionary_tree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "geocoding/store/dictionary_impl.h"
#include "geocoding/values/geocode_exception.h"
#include "tests/geocoding/store/dictionary_test_support.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Node_id = Dictionary_tree::Node_id;
using Test_support::Vector_array;

std::shared_ptr<Dictionary_tree> tree_of_(std::vector<unsigned> words, bool load_whole = false) {
  auto tree = std::make_shared<Dictionary_tree>();
  tree->initialize(std::make_shared<Vector_array>(std::move(words)), load_whole);
  return tree;
}

// Walks the key from the root; its key id, or -1 when it is not in the tree.
long long walk_(Dictionary_tree& tree, const std::wstring& key) {
  Node_id at = tree.get_root_node();
  for (wchar_t c : key)
    if (!tree.find_child(at, c, at)) return -1;
  if (!tree.find_child(at, 0, at)) return -1;
  return tree.get_first(at);
}

// Table of the single key AB: placeholder, then the chain record.
const std::vector<unsigned> single_ab_{1, 0, 0, 2, 'A', 'B', 0, 0};

TEST(Dictionary_tree, single_key_is_a_chain) {
  auto tree = tree_of_(single_ab_);
  EXPECT_EQ(tree->num_keys(), 1u);
  Node_id at = tree->get_root_node();
  EXPECT_EQ(tree->get_num_children(at), 1u);
  EXPECT_TRUE(tree->is_terminal(at));
  for (wchar_t expected : std::wstring(L"AB") + L'\0') {
    EXPECT_EQ(tree->get_child_char(at, 0), expected);
    EXPECT_EQ(tree->get_first(at), 0u);
    tree->get_child(at, 0, at);
    EXPECT_EQ(tree->get_char(at), expected);
    EXPECT_TRUE(tree->is_terminal(at));
    EXPECT_EQ(tree->get_num_children(at), 1u);
  }
  EXPECT_EQ(walk_(*tree, L"AB"), 0);
  EXPECT_EQ(walk_(*tree, L"A"), -1);
  EXPECT_EQ(walk_(*tree, L"ABC"), -1);
}

TEST(Dictionary_tree, built_keys_walk_to_their_ids) {
  const std::vector<std::vector<std::wstring>> lists{
      {L"A", L"AB", L"B"}, {L"MAIN", L"MAINE"}, {L""}, {L"", L"X"}, {L"ab", L"b\x42F", L"b\x44F"}};
  for (const auto& words : lists) {
    auto dictionary = std::static_pointer_cast<Dictionary_impl>(build_dictionary(words));
    ASSERT_EQ(dictionary->num_keys(), words.size());
    for (size_t k = 0; k < words.size(); ++k) {
      const wchar_t* text = nullptr;
      ASSERT_TRUE(dictionary->get_key_by_id(static_cast<unsigned>(k), &text));
      EXPECT_EQ(std::wstring(text), words[k]);
    }
  }
}

// MAIN (0), MAINE (1), laid out children first: empty records of both
// keys, key 1's node (a single-key node ending at its depth), the branching
// node after MAIN, then the one-edge nodes N, I, A, M up to the root.
const std::vector<unsigned> main_maine_{34, 0, 0, 0, 1, 1, 0, 1, 1, 1, 0, 4,
                                        0, 1, 2, 0, 'E', 1, 7,
                                        0, 1, 1, 'N', 12, 0, 1, 1, 'I', 19, 0, 1, 1, 'A', 24, 0, 1, 1, 'M', 29};

TEST(Dictionary_tree, prefix_key_ends_with_character_0_first) {
  auto tree = tree_of_(main_maine_);
  EXPECT_EQ(tree->num_keys(), 2u);
  Node_id at = tree->get_root_node();
  for (wchar_t c : std::wstring(L"MAIN")) ASSERT_TRUE(tree->find_child(at, c, at));
  EXPECT_EQ(tree->get_num_children(at), 2u);
  EXPECT_EQ(tree->get_child_char(at, 0), 0);
  EXPECT_EQ(tree->get_child_char(at, 1), L'E');
  Node_id end;
  tree->get_child(at, 0, end);
  EXPECT_EQ(tree->get_first(end), 0u);
  EXPECT_EQ(walk_(*tree, L"MAIN"), 0);
  EXPECT_EQ(walk_(*tree, L"MAINE"), 1);
  EXPECT_EQ(walk_(*tree, L"MAI"), -1);

  // has_id over the range and just outside it; a miss leaves out alone.
  EXPECT_TRUE(tree->has_id(at, 0));
  EXPECT_TRUE(tree->has_id(at, 1));
  EXPECT_FALSE(tree->has_id(at, 2));
  EXPECT_FALSE(tree->is_terminal(at));
  Node_id untouched{77, L'Q', 3};
  EXPECT_FALSE(tree->find_child(at, L'X', untouched));
  EXPECT_EQ(untouched.node_index, 77u);
  EXPECT_EQ(untouched.character, L'Q');
  EXPECT_EQ(untouched.chain_index, 3);
}

TEST(Dictionary_tree, memory_figures_of_both_modes) {
  auto whole = tree_of_(main_maine_, true);
  EXPECT_EQ(whole->mc_get_unajustable_mem(), 32u + 4u * main_maine_.size());
  EXPECT_EQ(walk_(*whole, L"MAINE"), 1);
  auto through = tree_of_(main_maine_, false);
  EXPECT_EQ(through->mc_get_unajustable_mem(), 32u);
  EXPECT_EQ(through->mc_get_adjustable_mem_max(), 0u);  // no storage: no inner consumer
  through->deinitialize();
  EXPECT_EQ(through->num_keys(), 0u);
}

TEST(Dictionary_tree, refuses_tables_that_do_not_fit_or_loop) {
  const std::vector<std::vector<unsigned>> refused{
      {},                                  // no root word
      {0, 0, 0, 0},                        // root at word 0
      {5, 0, 0, 0},                        // root outside
      {1, 0, 0, 3, 'A'},                   // record runs past the end
      {1, 0, 0xFFFFFFFF, 0},               // key count beyond the table
      {1, 0, 0xFFFFFFFE, 0},               // ...by far
  };
  for (const auto& words : refused) {
    Dictionary_tree tree;
    try {
      tree.initialize(std::make_shared<Vector_array>(words), false);
      ADD_FAILURE() << "accepted a table of " << words.size() << " words";
    } catch (const Geocode_exception& e) {
      EXPECT_EQ(e.code, Geocode_error::bad_format);
    }
    EXPECT_EQ(tree.num_keys(), 0u);
  }
  // A branching node whose child link points to itself, or forwards: a walk
  // is refused rather than looping. Keys 0..1, edges A and B.
  for (unsigned link : {1u, 8u, 40u}) {
    auto tree = tree_of_({1, 0, 1, 2, 'A', 'B', link, link, 0, 0, 0, 0});
    Node_id out;
    try {
      tree->find_child(tree->get_root_node(), L'A', out);
      ADD_FAILURE() << "followed link " << link;
    } catch (const Geocode_exception& e) {
      EXPECT_EQ(e.code, Geocode_error::bad_format);
    }
  }
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
