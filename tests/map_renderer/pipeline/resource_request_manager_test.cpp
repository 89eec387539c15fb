#include "map_renderer/pipeline/resource_request_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/exception.h"
#include "map_renderer/dispatch/dispatch_thread.h"
#include "tests/map_renderer/pipeline/resource_test_support.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Resource_test::File_host;
using Resource_test::Temp_dir;
using Manager = Resource_request_manager;

// A handler with a chosen key that records its calls in a shared log.
class Logging_handler : public Manager::Resource_received_handler {
 public:
  Logging_handler(std::size_t key, std::vector<std::string>& log) : key_(key), log_(log) {}
  std::size_t key() const override { return key_; }
  void on_resource_available(const std::string& name, const Resource& resource) override {
    log_.push_back(std::to_string(key_) + " got " + name + "=" + resource.data);
    if (during) during();
  }
  void on_resource_unavailable(const std::string& name) override {
    log_.push_back(std::to_string(key_) + " lacks " + name);
    if (during) during();
  }
  std::function<void()> during;

 private:
  std::size_t key_;
  std::vector<std::string>& log_;
};

class Resource_request_manager_test : public ::testing::Test {
 protected:
  void SetUp() override {
    dispatch_.run();
    manager_.initialize(&dispatch_, host_);
  }
  std::shared_ptr<Logging_handler> handler(std::size_t key) { return std::make_shared<Logging_handler>(key, log_); }
  // Requests name for a new handler of that key; true when it was cached.
  bool request(const std::string& name, std::size_t key) {
    return !manager_.get_or_request_resource(name, handler(key))->is_null;
  }
  void serve(const std::string& name, const std::string& bytes) { host_->serve(name, dir_.write(name, bytes)); }

  Temp_dir dir_;
  Dispatch_thread dispatch_;
  std::shared_ptr<File_host> host_ = std::make_shared<File_host>();
  Manager manager_;
  std::vector<std::string> log_;
};

TEST_F(Resource_request_manager_test, one_request_per_pending_name_and_every_handler_answered_in_key_order) {
  serve("a.png", "AAA");
  EXPECT_FALSE(request("a.png", 7));
  EXPECT_FALSE(request("a.png", 3));
  EXPECT_FALSE(request("a.png", 7));  // the same key: one handler
  EXPECT_FALSE(request("b.png", 5));
  ASSERT_TRUE(host_->wait_for_requests(2));
  host_->answer_all(manager_);
  EXPECT_EQ(host_->sorted_requests(), (std::vector<std::string>{"a.png", "b.png"}));
  std::sort(log_.begin(), log_.end());  // the names are answered in arrival order
  EXPECT_EQ(log_, (std::vector<std::string>{"3 got a.png=AAA", "5 lacks b.png", "7 got a.png=AAA"}));

  // Unavailable names are asked for again.
  log_.clear();
  EXPECT_FALSE(request("b.png", 5));
  ASSERT_TRUE(host_->wait_for_requests(3));
  EXPECT_EQ(host_->requests().back(), "b.png");
}

TEST_F(Resource_request_manager_test, a_cached_resource_is_answered_at_once_while_somebody_holds_it) {
  // Held by a caller: later requests get it without asking the host.
  manager_.on_resource_available("c.png", Resource{"CCC", false});  // never asked for
  EXPECT_FALSE(request("c.png", 1));                                // nobody held it: asked for
  ASSERT_TRUE(host_->wait_for_requests(1));

  Manager::Resource_ptr held;
  const auto keeper = handler(2);
  keeper->during = [&] { held = manager_.get_or_request_resource("c.png", handler(9)); };
  manager_.get_or_request_resource("c.png", keeper);
  manager_.on_resource_available("c.png", Resource{"CCC", false});
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->data, "CCC");  // answered from the cache during the delivery
  EXPECT_TRUE(request("c.png", 3));
  EXPECT_EQ(log_, (std::vector<std::string>{"1 got c.png=CCC", "2 got c.png=CCC"}));  // 9 and 3 never called

  // A second answer keeps the first cached resource.
  manager_.on_resource_available("c.png", Resource{"DDD", false});
  EXPECT_EQ(manager_.get_or_request_resource("c.png", handler(4))->data, "CCC");

  // Once nobody holds it the entry is freed and the next request asks again.
  held.reset();
  EXPECT_FALSE(request("c.png", 5));
  ASSERT_TRUE(host_->wait_for_requests(2));
  EXPECT_EQ(host_->requests().size(), 2u);
}

TEST_F(Resource_request_manager_test, a_null_resource_counts_as_missing) {
  Manager::Resource_ptr held;
  const auto keeper = handler(1);
  keeper->during = [&] { held = manager_.get_or_request_resource("n.png", handler(2)); };
  manager_.get_or_request_resource("n.png", keeper);
  manager_.on_resource_available("n.png", Resource{"", true});
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(held->is_null);  // not served from the cache: handler 2 waits for a new request
  ASSERT_TRUE(host_->wait_for_requests(2));
}

TEST_F(Resource_request_manager_test, requests_before_initialize_throw_and_initialize_keeps_the_first_host) {
  Manager fresh;
  Test_support::expect_throw_with_message<std::shared_ptr<Common::Exception>>(
      [&] { fresh.get_or_request_resource("x", handler(1)); }, "Request manager is not initialized");
  const auto second = std::make_shared<File_host>();
  fresh.initialize(&dispatch_, host_);
  fresh.initialize(&dispatch_, second);
  EXPECT_TRUE(fresh.get_or_request_resource("x", handler(1))->is_null);
  ASSERT_TRUE(host_->wait_for_requests(1));
  EXPECT_EQ(host_->requests(), std::vector<std::string>{"x"});  // nothing was recorded before initialize
  EXPECT_TRUE(second->requests().empty());
}

TEST_F(Resource_request_manager_test, a_throwing_handler_does_not_cost_the_others_their_answer) {
  const auto thrower = handler(1);
  thrower->during = [] { throw std::runtime_error("bad bytes"); };
  manager_.get_or_request_resource("t", thrower);
  manager_.get_or_request_resource("t", handler(2));
  EXPECT_EQ(Test_support::message_of<std::runtime_error>([&] { manager_.on_resource_available("t", {"T", false}); }),
            "bad bytes");
  EXPECT_EQ(log_, (std::vector<std::string>{"1 got t=T", "2 got t=T"}));
}

TEST_F(Resource_request_manager_test, destroying_the_manager_drops_waiting_handlers_uncalled) {
  std::weak_ptr<Logging_handler> waiting;
  {
    Manager manager;
    manager.initialize(&dispatch_, host_);
    const auto h = handler(1);
    waiting = h;
    manager.get_or_request_resource("w", h);
    ASSERT_TRUE(host_->wait_for_requests(1));
  }
  EXPECT_TRUE(waiting.expired());
  EXPECT_TRUE(log_.empty());
}

// Counts its calls; many threads share one.
class Counting_handler : public Manager::Resource_received_handler {
 public:
  Counting_handler(std::size_t key, std::atomic<int>& calls) : key_(key), calls_(calls) {}
  std::size_t key() const override { return key_; }
  void on_resource_available(const std::string&, const Resource&) override { ++calls_; }
  void on_resource_unavailable(const std::string&) override { ++calls_; }

 private:
  std::size_t key_;
  std::atomic<int>& calls_;
};

TEST_F(Resource_request_manager_test, every_waiting_handler_is_answered_once_while_workers_request_and_the_host_answers) {
  const std::string names[] = {"n0", "n1", "n2", "n3"};
  for (const auto& name : {"n0", "n2"}) serve(name, name);  // n1 and n3 cannot be had
  std::atomic<int> calls{0}, waiting{0}, running{4};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < 150; ++i) {
        const auto h = std::make_shared<Counting_handler>(std::size_t(t) * 1000 + std::size_t(i), calls);
        if (manager_.get_or_request_resource(names[(t + i) % 4], h)->is_null) ++waiting;
      }
      --running;
    });
  }
  // The host answers until the workers are done and nobody waits any more
  // (bounded: a round without requests pauses a millisecond).
  for (int round = 0; round < 100000 && (running > 0 || calls < waiting); ++round) {
    if (host_->answer_all(manager_) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(calls.load(), waiting.load());
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
