// The evaluator bases: the manager's update reaches the traversal, and what
// an evaluator does not answer throws the base's message.
#include "routing/directions/recognition/evaluator_observer.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "routing/solve/route_settings.h"
#include "routing/solve/traversal_result.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

// Answers from whatever traversal() gives at the moment of the call, so its count shows which
// traversal the base class holds after an update.
class Record_total_evaluator : public Traversal_result_access_evaluator {
 public:
  Record_total_evaluator() : Traversal_result_access_evaluator("TOTAL", Geodatabase::Value_type::int32) {}
  using Evaluator_base::get_edge_info;
  void get_table_info(int& out) override { out = static_cast<int>(traversal()->records.size()); }
};

TEST(Evaluator_bases, update_keeps_the_traversal) {
  Route_test::Test_network net;
  Geodatabase::Transportation_network_view view(net.network, 3);
  Traversal_result first(view), second(view);
  first.records.resize(3);
  second.records.resize(5);
  Route_settings settings;
  Record_total_evaluator evaluator;
  EXPECT_EQ(evaluator.get_key_name(), "TOTAL");

  // The update goes through the observer base, the type the manager's settings are handed to, and
  // must still reach the traversal that the evaluator reads.
  Evaluators_manager::Observer_base& observer = evaluator;
  observer.update({first, settings, 0, 1, {0, 1}, 0.0, 0.0, false});
  int count = -1;
  evaluator.get_table_info(count);
  EXPECT_EQ(count, 3);
  // A second update must replace the first traversal: the count moves from 3 to 5, and an
  // evaluator that kept its first one would still say 3.
  observer.update({second, settings, 0, 1, {0, 1}, 0.0, 0.0, false});
  evaluator.get_table_info(count);
  EXPECT_EQ(count, 5);

  double value = 0.0;
  try {
    // Only get_table_info is overridden above, so this edge query falls through to the base, which
    // must throw.
    evaluator.get_edge_info(0, value);
    FAIL() << "an unanswered query returned";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "The evaluation method is not implemented.");
  }
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
