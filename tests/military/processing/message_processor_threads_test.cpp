// One processor used by several threads at once: two threads insert, move
// and remove messages of their own, one reads the identifier maps, the
// graphics and the messages back, and one adds and removes children of the
// group layer meanwhile, so the walk over the children that finds a
// graphic's layer meets a list that changes under it.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "military/processing/military_message_processor.h"
#include "tests/military/log_checked_test.h"
#include "tests/military/processing/message_processor_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Military_test::message;
class Message_processor_threads : public Military_test::Log_checked_test {};

TEST_F(Message_processor_threads, messages_getters_and_changing_children) {
  constexpr int rounds = 60;
  Military_test::Bound_group bound;
  auto processor = Message_processor::create(Message_processor::Processor_type::mil2525c, nullptr, nullptr,
                                             bound.group, Military_test::standard_symbol_set(), 1.0);
  ASSERT_NE(processor, nullptr);
  // The bottom child stays, so that index 0 is always one to insert at;
  // the processor only appends its point layers on top.
  auto base = Graphics_layer::create(nullptr);
  base->initialize(nullptr, nullptr, nullptr);
  bound.group->add_layer(base);
  std::atomic<bool> writing{true};
  std::atomic<int> failures{0};

  std::vector<std::thread> threads;
  for (const char* prefix : {"a", "b"}) {
    threads.emplace_back([&, prefix] {
      for (int i = 0; i < rounds; ++i) {
        const std::string id = std::string(prefix) + std::to_string(i % 8);
        const std::string where = std::to_string(i % 40) + "," + std::to_string(i % 30);
        try {
          processor->process_message(message({{"_ID", id},
                                              {"_Action", "update"},
                                              {"_Type", "spotrep"},
                                              {"SIC", "SFGPUCI--------"},
                                              {"_Control_Points", where}}));
          if (i % 5 == 4) processor->process_message(message({{"_ID", id}, {"_Action", "remove"}}));
          if (i % 7 == 3) processor->process_message(message({{"_ID", id}, {"_Action", "select"}}));
        } catch (...) {
          ++failures;
        }
      }
    });
  }
  threads.emplace_back([&] {
    while (writing) {
      for (const char* prefix : {"a", "b"}) {
        for (int i = 0; i < 8; ++i) {
          const std::string id = prefix + std::to_string(i);
          int graphic_id = -1;
          std::string back;
          if (processor->get_graphic_id(id, graphic_id) && processor->get_message_id(graphic_id, back) && back != id &&
              !back.empty())
            ++failures;
          processor->get_graphic(id);
          Property_set out;
          processor->create_message_from(id, out);
        }
      }
    }
  });
  threads.emplace_back([&] {
    while (writing) {
      auto extra = Graphics_layer::create(nullptr);
      extra->initialize(nullptr, nullptr, nullptr);
      bound.group->insert_layer(extra, 0);
      std::this_thread::yield();
      bound.group->remove_layer(0);
    }
  });
  threads[0].join();
  threads[1].join();
  writing = false;
  threads[2].join();
  threads[3].join();
  EXPECT_EQ(failures, 0);

  // Every mapped message stands for a graphic of the type's point layer.
  const auto points = std::dynamic_pointer_cast<Graphics_layer>(bound.group->get_layer_by_name("Spot Reports"));
  ASSERT_NE(points, nullptr);
  for (const char* prefix : {"a", "b"}) {
    for (int i = 0; i < 8; ++i) {
      int graphic_id = -1;
      if (processor->get_graphic_id(prefix + std::to_string(i), graphic_id)) {
        EXPECT_TRUE(points->has_graphic(graphic_id));
      }
    }
  }
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
