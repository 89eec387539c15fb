#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "labeling/classes/label_class.h"

namespace Kaldo_pelltide {
namespace Labeling {
namespace {

// A layer constrains its class again each time it registers (on the host's
// thread) while the engine's update thread reads the range: with the same
// limits the reader only ever sees the constrained range.
TEST(Label_class_threads, a_class_constrained_again_keeps_its_range_for_a_reader) {
  Label_class_ label_class;
  label_class.set_scale_range(500, 0);
  label_class.constrain_scale_range(1000, 3000);
  std::atomic<bool> stop{false};
  std::thread registrar([&] {
    for (int i = 0; i < 20000; ++i) label_class.constrain_scale_range(1000, 3000);
    stop = true;
  });
  int wrong = 0;
  while (!stop) {
    if (!is_visible_at_scale(label_class, 2000) || is_visible_at_scale(label_class, 4000)) ++wrong;
  }
  registrar.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace Labeling
}  // namespace Kaldo_pelltide
