// Test support: what a call throws, checked by its message.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace Kaldo_pelltide {
namespace Test_support {

// The message an exception carries: what() of the standard exceptions and
// of the engine's own, get_message() of the JSON errors, through the shared
// pointer the engine's own are thrown in.
template <class E>
auto message_text(const E& e) -> decltype(std::string(e.what())) {
  return e.what();
}
template <class E>
auto message_text(const E& e) -> decltype(std::string(e.get_message())) {
  return e.get_message();
}
template <class E>
std::string message_text(const std::shared_ptr<E>& e) {
  return message_text(*e);
}

// The message of the E that call throws; "" when it throws nothing.
template <class E, class Call>
std::string message_of(Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (const E& e) {
    return message_text(e);
  }
  return "";
}

// A failure unless call throws an E with that message.
template <class E, class Call>
void expect_throw_with_message(Call&& call, const std::string& message) {
  try {
    std::forward<Call>(call)();
    ADD_FAILURE() << "no exception, expected " << message;
  } catch (const E& e) {
    EXPECT_EQ(message_text(e), message);
  }
}

}  // namespace Test_support
}  // namespace Kaldo_pelltide
