// Resource_request_manager: a map's broker for resources its host fetches
// (symbol images by URL, texture fonts by URI), with Resource, what the host
// delivers, and Resource_request_callback, the host's fetcher. Requests and
// their handlers come with the vector pipeline; here the manager is connected
// to its dispatch thread and host and keeps what the host delivers. Any
// thread; the manager serialises its own state.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Kaldo_pelltide {
namespace Common {
class Queued_thread;
}
namespace Map_renderer {

struct Resource {
  std::string data;      // an encoded image or the text of a texture font document
  bool is_null = false;  // stands for nothing, like a missing resource
};

// The host's fetcher: asked once per name; the host answers through
// Map::on_resource_available or Map::on_resource_unavailable.
class Resource_request_callback {
 public:
  virtual void request_resource(const std::string& name) = 0;

 protected:
  ~Resource_request_callback() = default;
};

class Resource_request_manager {
 public:
  // request_thread: where request messages are posted (not owned).
  void initialize(Common::Queued_thread* request_thread, const std::shared_ptr<Resource_request_callback>& callback);
  void on_resource_available(const std::string& name, const Resource& resource);
  void on_resource_unavailable(const std::string& name);

  // The cached resource of name, or a null resource.
  Resource cached_resource(const std::string& name) const;
  bool initialized() const;

 private:
  mutable std::mutex mutex_;
  // Guarded by mutex_.
  Common::Queued_thread* request_thread_ = nullptr;
  std::shared_ptr<Resource_request_callback> callback_;
  std::unordered_map<std::string, Resource> cache_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
