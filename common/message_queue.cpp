#include "common/message_queue.h"

#include <utility>

namespace Kaldo_pelltide {
namespace Common {

Message_queue::Message::~Message() = default;

void Message_queue::Message::signal_finished_() {}

Message_queue::Queue_iterator::Queue_iterator(Message_queue& queue)
    : queue_(&queue), lock_(queue.mutex_), position_(queue.messages_.begin()) {}

Message_queue::Queue_iterator::~Queue_iterator() = default;

std::shared_ptr<Message_queue::Message> Message_queue::Queue_iterator::current() const {
  return at_end() ? nullptr : *position_;
}

void Message_queue::Queue_iterator::next() {
  if (!at_end()) ++position_;
}

bool Message_queue::Queue_iterator::at_end() const { return position_ == queue_->messages_.end(); }

bool Message_queue::Queue_iterator::remove_message() {
  if (at_end()) return false;
  const std::shared_ptr<Message> removed = std::move(*position_);
  position_ = queue_->messages_.erase(position_);
  removed->signal_finished_();
  return true;
}

Message_queue::Message_queue() = default;

Message_queue::~Message_queue() = default;

void Message_queue::post_message(const std::shared_ptr<Message>& message) {
  std::lock_guard<std::mutex> guard(mutex_);
  messages_.push_back(message);
  not_empty_.set();
  on_queue_post_();
}

std::shared_ptr<Message_queue::Message> Message_queue::get_message(bool wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (!messages_.empty()) {
      std::shared_ptr<Message> oldest = std::move(messages_.front());
      messages_.pop_front();
      return oldest;
    }
    if (!wait) {
      on_queue_empty_();
      return nullptr;
    }
    // Reset under the queue mutex, so a post after the unlock sets it again.
    not_empty_.reset();
    lock.unlock();
    not_empty_.wait();
    lock.lock();
  }
}

void Message_queue::clear() {
  std::lock_guard<std::mutex> guard(mutex_);
  for (const auto& message : messages_) message->signal_finished_();
  messages_.clear();
}

std::shared_ptr<Message_queue::Queue_iterator> Message_queue::get_iterator() {
  return std::make_shared<Queue_iterator>(*this);
}

void Message_queue::on_queue_post_() {}

void Message_queue::on_queue_empty_() {}

}  // namespace Common
}  // namespace Kaldo_pelltide
