// Recognition data: key lookups, the road-name and restriction key lists,
// and the evaluator interface's defaults.
#include "routing/directions/core/recognition_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Evaluator_base = Recognition_data::Evaluator_base;

class Named_evaluator : public Evaluator_base {
 public:
  explicit Named_evaluator(std::string name) : Evaluator_base(std::move(name), Geodatabase::Value_type::none) {}
};

// Answers the to-junction integer query only: record * 10.
class To_junction_evaluator : public Evaluator_base {
 public:
  To_junction_evaluator() : Evaluator_base("TOVALENCY", Geodatabase::Value_type::int32) {}
  using Evaluator_base::get_to_junction_info;
  void get_to_junction_info(int record, int& out) override { out = record * 10; }
};

// Evaluators under the given names, in order, and the handle list over them.
struct Evaluator_list {
  explicit Evaluator_list(const std::vector<std::string>& names) {
    for (const std::string& name : names) owned.push_back(std::make_unique<Named_evaluator>(name));
    for (const auto& e : owned) references.emplace_back(*e);
  }
  std::vector<std::unique_ptr<Evaluator_base>> owned;
  std::vector<Recognition_data::Evaluator_reference> references;
};

TEST(Recognition_data, key_lookups) {
  // Slot 0 is RECORDS_COUNT, so that 0 never stands for a road-name key.
  const Evaluator_list list({"RECORDS_COUNT", "NAME", "ROADGROUP", "Oneway", "ALT_NAME2", "ROADGROUP"});
  const Recognition_data data(list.references, {"NAME", "ALT_NAME", "ALT_NAME2"}, {"NoTrucks", "Oneway", "Height"});
  EXPECT_EQ(data.find_key("ROADGROUP"), 5);  // borne twice: the later index
  EXPECT_EQ(data.find_key("roadgroup"), Recognition_data::s_invalid_key_index);
  EXPECT_EQ(data.find_key(Recognition_data::s_turns_evaluator), -1);
  EXPECT_EQ(data.find_key("NAME"), 1);
  EXPECT_EQ(&data.get_evaluator(1), list.owned[1].get());
  EXPECT_EQ(data.get_road_name_keys(), (std::vector<int>{1, 4}));  // "ALT_NAME" has no evaluator
  EXPECT_EQ(data.get_restriction_keys(), (std::vector<int>{0, 3, 0}));  // aligned with the names
  EXPECT_EQ(&data.get_evaluators(), &list.references);
}

TEST(Recognition_data, names_no_evaluator_bears) {
  const Evaluator_list list({"RECORDS_COUNT", "NAME"});
  const Recognition_data data(list.references, {"NAME", "ALT_NAME"}, {"Oneway", "NoTrucks"});
  EXPECT_EQ(data.get_road_name_keys(), (std::vector<int>{1}));
  EXPECT_EQ(data.get_restriction_keys(), (std::vector<int>{0, 0}));
  // A name that is a road name is not looked up among the restrictions.
  const Evaluator_list both({"RECORDS_COUNT", "NAME"});
  const Recognition_data shared(both.references, {"NAME"}, {"NAME"});
  EXPECT_EQ(shared.get_road_name_keys(), (std::vector<int>{1}));
  EXPECT_EQ(shared.get_restriction_keys(), (std::vector<int>{0}));
}

TEST(Recognition_data, required_keys) {
  const std::map<std::string, int>& keys = Recognition_data::get_required_keys();
  ASSERT_EQ(keys.size(), 14u);
  std::vector<bool> used(14, false);
  for (const auto& key : keys) {
    ASSERT_GE(key.second, 0);
    ASSERT_LT(key.second, 14);
    EXPECT_FALSE(used[static_cast<std::size_t>(key.second)]) << key.first;
    used[static_cast<std::size_t>(key.second)] = true;
  }
  EXPECT_EQ(keys.at("RECORDS_COUNT"), 0);
  EXPECT_EQ(keys.at("LENGTH"), 5);
  EXPECT_EQ(keys.at("ROADGROUP"), 13);
}

TEST(Recognition_data, evaluator_defaults) {
  To_junction_evaluator evaluator;
  int value = 0;
  evaluator.get_from_junction_info(5, value);  // where record 5 starts, record 4 ends
  EXPECT_EQ(value, 40);
  try {
    evaluator.get_from_junction_info(0, value);
    FAIL() << "record 0 has no previous record";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "The evaluation method is not implemented.");
  }
  double real = 0.0;
  EXPECT_THROW(evaluator.get_from_junction_info(3, real), std::runtime_error);  // no double to-junction answer
  EXPECT_THROW(evaluator.get_fact(0, 1), std::runtime_error);
  std::shared_ptr<Geometry::Polyline> shape;
  EXPECT_THROW(evaluator.get_edge_info(0, shape), std::runtime_error);
  EXPECT_EQ(evaluator.get_key_name(), "TOVALENCY");
  EXPECT_EQ(evaluator.get_value_type(), Geodatabase::Value_type::int32);
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
