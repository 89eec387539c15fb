// Resource_request_manager: a map's broker for the resources its host fetches
// (symbol images by URL, texture fonts by URI). It answers from its cache,
// asks the host once per name through a Resource_request_callback posted to
// the request thread, and hands an arrived resource to every handler waiting
// for that name. Any thread; the manager's mutex guards its state and
// handlers are always called after it is released.
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "common/mutex.h"
#include "common/queued_thread.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

// A resource as the host delivers it.
struct Resource {
  std::string data;      // an encoded image or the text of a texture font document
  bool is_null = false;  // stands for nothing, like a missing resource
};

// The host's fetcher. For each request_resource(name), called on a dispatch
// worker, the host answers once, from any thread, with
// Map::on_resource_available(name, resource) or Map::on_resource_unavailable(name).
class Resource_request_callback {
 public:
  virtual void request_resource(const std::string& name) = 0;

 protected:
  ~Resource_request_callback() = default;
};

class Resource_request_manager {
 public:
  using Resource_ptr = std::shared_ptr<const Resource>;

  // Knows what to do with one arrived resource. Handlers are immutable once
  // made, so their keys never change while they wait.
  class Resource_received_handler : public std::enable_shared_from_this<Resource_received_handler> {
   public:
    virtual ~Resource_received_handler();
    // Identity for de-duplication: two handlers with one key are one handler.
    virtual std::size_t key() const = 0;
    virtual void on_resource_available(const std::string& name, const Resource& resource) = 0;
    virtual void on_resource_unavailable(const std::string& name) = 0;
  };
  using Handler_ptr = std::shared_ptr<Resource_received_handler>;

  struct Handler_less {
    bool operator()(const Handler_ptr& a, const Handler_ptr& b) const { return a->key() < b->key(); }
  };
  using Handler_set = std::set<Handler_ptr, Handler_less>;

  // Resources by name, held for as long as somebody holds them: an entry
  // lives while a handler is being given it or a caller keeps what
  // get_or_request_resource returned, and is forgotten once nobody does.
  class Resource_cache {
   public:
    // Empty data, is_null set: what item returns for a name not cached.
    static const Resource_ptr ms_null_resource;

    // Keeps an existing live entry of that name unchanged.
    void add(const std::string& name, const Resource_ptr& resource);
    // The cached resource, or ms_null_resource. Never null.
    Resource_ptr item(const std::string& name);
    bool exists(const std::string& name);

   private:
    // Drops the entries nobody holds any more, once the map has doubled
    // since the last sweep (so a sweep costs O(1) per add on average).
    void sweep_();

    std::unordered_map<std::string, std::weak_ptr<const Resource>> items_;
    std::size_t sweep_at_ = 16;
  };

  // Asks the captured callback for the name; run on a dispatch worker.
  class Resource_request_message : public Common::Queued_thread::Queued_thread_message {
   public:
    Resource_request_message(const std::string& name, const std::shared_ptr<Resource_request_callback>& callback);
    void on_process_() override;

   private:
    std::string name_;
    std::shared_ptr<Resource_request_callback> callback_;
  };

  Resource_request_manager();
  // Drops the cache and every pending handler without calling them.
  ~Resource_request_manager();
  Resource_request_manager(const Resource_request_manager&) = delete;
  Resource_request_manager& operator=(const Resource_request_manager&) = delete;

  // Sets both while either is unset; once both are set, later calls change
  // nothing. request_thread is not owned and must outlive the manager's use.
  void initialize(Common::Queued_thread* request_thread, const std::shared_ptr<Resource_request_callback>& callback);

  // The cached resource of name, which the caller binds at once (handler is
  // then neither kept nor called). Otherwise a null resource: handler waits
  // for the name (one with the same key already waiting is kept instead),
  // and the host is asked unless the name is pending already. Throws
  // std::shared_ptr<Common::Exception> "Request manager is not initialized"
  // before initialize, recording nothing.
  Resource_ptr get_or_request_resource(const std::string& name, const Handler_ptr& handler);

  // The host's answer: caches the resource while it is handed to every
  // handler waiting for the name, in ascending key order, on this thread.
  // Every handler is called even when one throws; the first exception is
  // rethrown after the last.
  void on_resource_available(const std::string& name, const Resource& resource);
  // The host cannot deliver: the waiting handlers are told, nothing is
  // cached, so the next request asks the host again. Throws as above.
  void on_resource_unavailable(const std::string& name);

  // Throws std::shared_ptr<Common::Exception> "Request manager is not
  // initialized" with get_or_request_resource's signature.
  [[noreturn]] static void throw_not_initialized();

 private:
  // Takes the handlers waiting for name out of the pending map.
  Handler_set take_pending_(const std::string& name) PELLTIDE_REQUIRES(mutex_);

  Common::Mutex mutex_;
  // Guarded by mutex_.
  Common::Queued_thread* request_thread_ PELLTIDE_GUARDED_BY(mutex_) = nullptr;
  std::shared_ptr<Resource_request_callback> callback_ PELLTIDE_GUARDED_BY(mutex_);
  std::unordered_map<std::string, Handler_set> pending_handlers_ PELLTIDE_GUARDED_BY(mutex_);
  Resource_cache cache_ PELLTIDE_GUARDED_BY(mutex_);
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
