#include "map_renderer/pipeline/resource_request_manager.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

void Resource_request_manager::initialize(Common::Queued_thread* request_thread,
                                          const std::shared_ptr<Resource_request_callback>& callback) {
  std::lock_guard<std::mutex> guard(mutex_);
  request_thread_ = request_thread;
  callback_ = callback;
}

void Resource_request_manager::on_resource_available(const std::string& name, const Resource& resource) {
  std::lock_guard<std::mutex> guard(mutex_);
  cache_[name] = resource;
}

void Resource_request_manager::on_resource_unavailable(const std::string&) {}

Resource Resource_request_manager::cached_resource(const std::string& name) const {
  std::lock_guard<std::mutex> guard(mutex_);
  const auto found = cache_.find(name);
  if (found == cache_.end()) return Resource{std::string(), true};
  return found->second;
}

bool Resource_request_manager::initialized() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return request_thread_ != nullptr && callback_ != nullptr;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
