// The fixture of the military tests: every log line a test writes outside a
// capture of its own fails the test, with the lines shown. A test that
// expects lines takes them with an Android_log_capture of its own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/log/android_log.h"

namespace Kaldo_pelltide {
namespace Military_test {

class Log_checked_test : public ::testing::Test {
 protected:
  void SetUp() override { log_.reset(new Platform::Android_log_capture()); }
  void TearDown() override {
    std::string lines;
    for (const auto& line : log_->lines()) lines += line.text + "\n";
    EXPECT_TRUE(lines.empty()) << "unexpected log lines:\n" << lines;
    log_.reset();
  }

 private:
  std::unique_ptr<Platform::Android_log_capture> log_;
};

}  // namespace Military_test
}  // namespace Kaldo_pelltide
