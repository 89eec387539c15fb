/*
 * Looks a name up in a cache of weak pointers and, on a miss, parks the handler under that name
 * and posts one request to the request thread. A name stays in the pending map from that post
 * until an answer of either kind takes it out, which is what keeps a second request from being
 * posted meanwhile. Answers change the shared state under the mutex and call the handlers after
 * releasing it, so a handler may call back into the manager without deadlock.
 */
#include "map_renderer/pipeline/resource_request_manager.h"

#include <exception>
#include <utility>

#include "common/exception.h"
#include "common/mutex.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Calls each handler; a throwing one does not cost the others their answer.
template <typename Call>
void call_each(const Resource_request_manager::Handler_set& handlers, const Call& call) {
  // If handlers A, B and C wait and both A and C throw, B still runs and the caller gets A's
  // exception; C's is dropped.
  std::exception_ptr first;
  for (const auto& handler : handlers) {
    try {
      call(*handler);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace

Resource_request_manager::Resource_received_handler::~Resource_received_handler() = default;

// One shared object stands for every miss, so exists can recognise a miss by comparing pointers.
const Resource_request_manager::Resource_ptr Resource_request_manager::Resource_cache::ms_null_resource =
    std::make_shared<const Resource>(Resource{std::string(), true});

void Resource_request_manager::Resource_cache::add(const std::string& name, const Resource_ptr& resource) {
  // A new name gets an empty weak pointer here, which counts as expired, so new and dead entries
  // take the same path below.
  auto& entry = items_[name];
  if (!entry.expired()) return;
  entry = resource;
  if (items_.size() >= sweep_at_) sweep_();
}

Resource_request_manager::Resource_ptr Resource_request_manager::Resource_cache::item(const std::string& name) {
  const auto found = items_.find(name);
  if (found == items_.end()) return ms_null_resource;
  // lock tests and takes ownership in one step, so the resource cannot expire between the check
  // and the return.
  if (auto resource = found->second.lock()) return resource;
  items_.erase(found);
  return ms_null_resource;
}

bool Resource_request_manager::Resource_cache::exists(const std::string& name) {
  return item(name) != ms_null_resource;
}

void Resource_request_manager::Resource_cache::sweep_() {
  for (auto it = items_.begin(); it != items_.end();) {
    if (it->second.expired()) {
      it = items_.erase(it);
    } else {
      ++it;
    }
  }
  // With 10 entries left the next sweep comes at 20; with 5 left it stays at 16, so a small map is
  // not swept on every add.
  sweep_at_ = items_.size() * 2 < 16 ? 16 : items_.size() * 2;
}

Resource_request_manager::Resource_request_message::Resource_request_message(
    const std::string& name, const std::shared_ptr<Resource_request_callback>& callback)
    : name_(name), callback_(callback) {}

void Resource_request_manager::Resource_request_message::on_process_() {
  // Nothing may leave a queued message; a host that fails to fetch answers
  // with on_resource_unavailable instead.
  try {
    callback_->request_resource(name_);
  } catch (...) {
  }
}

void Resource_request_manager::throw_not_initialized() {
  Common::throw_exception(
      "Request manager is not initialized",
      "const Kaldo_pelltide::Map_renderer::Resource& "
      "Kaldo_pelltide::Map_renderer::Resource_request_manager::get_or_request_resource(const string&, const "
      "std::shared_ptr<Kaldo_pelltide::Map_renderer::Resource_request_manager::Resource_received_handler>&)");
}

Resource_request_manager::Resource_request_manager() = default;
Resource_request_manager::~Resource_request_manager() = default;

void Resource_request_manager::initialize(Common::Queued_thread* request_thread,
                                          const std::shared_ptr<Resource_request_callback>& callback) {
  Common::Mutex_lock guard(mutex_);
  if (request_thread_ && callback_) return;
  request_thread_ = request_thread;
  callback_ = callback;
}

Resource_request_manager::Resource_ptr Resource_request_manager::get_or_request_resource(const std::string& name,
                                                                                         const Handler_ptr& handler) {
  Resource_ptr resource;
  {
    Common::Mutex_lock guard(mutex_);
    if (!request_thread_ || !callback_) throw_not_initialized();
    resource = cache_.item(name);
    // Tests the flag and not the pointer, so a delivered resource that has is_null set also counts
    // as a miss.
    if (!resource->is_null) return resource;
    const auto pending = pending_handlers_.find(name);
    if (pending != pending_handlers_.end()) {
      if (handler) pending->second.insert(handler);
      return resource;
    }
    // The entry itself marks the name as pending, so it is created even when handler is null and
    // the set stays empty.
    auto& waiting = pending_handlers_[name];
    if (handler) waiting.insert(handler);
    // Posted under the mutex, as the name became pending; posting only
    // queues, it never calls back.
    request_thread_->post_message(std::make_shared<Resource_request_message>(name, callback_));
  }
  return resource;
}

Resource_request_manager::Handler_set Resource_request_manager::take_pending_(const std::string& name) {
  Handler_set handlers;
  const auto found = pending_handlers_.find(name);
  if (found != pending_handlers_.end()) {
    // Swapping hands the set over without copying it, and erasing the name lets the next miss post
    // a new request.
    handlers.swap(found->second);
    pending_handlers_.erase(found);
  }
  return handlers;
}

void Resource_request_manager::on_resource_available(const std::string& name, const Resource& resource) {
  // Held here until every handler has it: a binding on another thread in the
  // meantime is answered from the cache; afterwards the entry is forgotten
  // unless somebody kept it.
  const auto delivered = std::make_shared<const Resource>(resource);
  Handler_set handlers;
  {
    // Caching and taking the handlers share one lock, so another thread finds the name either
    // pending or cached and cannot slip a second request in between.
    Common::Mutex_lock guard(mutex_);
    cache_.add(name, delivered);
    handlers = take_pending_(name);
  }
  call_each(handlers, [&](Resource_received_handler& handler) { handler.on_resource_available(name, *delivered); });
}

void Resource_request_manager::on_resource_unavailable(const std::string& name) {
  Handler_set handlers;
  {
    Common::Mutex_lock guard(mutex_);
    handlers = take_pending_(name);
  }
  call_each(handlers, [&](Resource_received_handler& handler) { handler.on_resource_unavailable(name); });
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
