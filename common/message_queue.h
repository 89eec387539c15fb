// Common::Message_queue: a thread-safe FIFO of shared messages, with hooks that
// a queued thread uses to start and stop working. Any thread may post, take,
// clear or iterate.
#pragma once

#include <list>
#include <memory>
#include <mutex>

#include "common/event.h"

namespace Kaldo_pelltide {
namespace Common {

class Message_queue {
 public:
  // Base of every queued message; always owned by shared pointers.
  class Message : public std::enable_shared_from_this<Message> {
   public:
    virtual ~Message();
    // Tells a waiting poster the message is done (processed or dropped).
    // Does nothing in the base.
    virtual void signal_finished_();
  };

  // Walks the pending messages, oldest first, holding the queue mutex from
  // construction to destruction: do not post to the same queue from the same
  // thread while an iterator lives.
  class Queue_iterator {
   public:
    explicit Queue_iterator(Message_queue& queue);
    virtual ~Queue_iterator();
    Queue_iterator(const Queue_iterator&) = delete;
    Queue_iterator& operator=(const Queue_iterator&) = delete;

    // The message it stands on; null at the end.
    std::shared_ptr<Message> current() const;
    void next();
    bool at_end() const;
    // Unlinks the current message, steps to the next and signals the removed
    // one finished. False at the end.
    bool remove_message();

   private:
    Message_queue* queue_;
    std::unique_lock<std::mutex> lock_;
    std::list<std::shared_ptr<Message>>::iterator position_;
  };

  Message_queue();
  // Drops the pending messages without signalling them.
  virtual ~Message_queue();
  Message_queue(const Message_queue&) = delete;
  Message_queue& operator=(const Message_queue&) = delete;

  // Appends message and calls on_queue_post_.
  void post_message(const std::shared_ptr<Message>& message);
  // Removes and returns the oldest message. When none is pending: with wait,
  // blocks until a post; without, calls on_queue_empty_ and returns null.
  std::shared_ptr<Message> get_message(bool wait);
  // Signals every pending message finished, oldest first, and drops them all.
  void clear();
  std::shared_ptr<Queue_iterator> get_iterator();

 protected:
  // Hooks, called with the queue mutex held; they do nothing here.
  virtual void on_queue_post_();
  virtual void on_queue_empty_();

 private:
  // Taken before the events' and, in on_queue_empty_, a pool's mutex.
  std::mutex mutex_;
  Event not_empty_{false};
  std::list<std::shared_ptr<Message>> messages_;  // guarded by mutex_
};

}  // namespace Common
}  // namespace Kaldo_pelltide
