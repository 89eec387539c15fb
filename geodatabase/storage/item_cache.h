// Items (open tables, relationship classes, networks) and the per-type caches
// of open items that a Database holds: Cache<T> maps names (in iless order)
// to weak references, so an open item is shared while someone holds it. Used
// on the thread of its database.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/value_types.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

/// An open catalog item.
class Item {
 public:
  virtual ~Item() = default;
  virtual Item_type get_item_type() const = 0;
};

/// The cache of one item class.
class Item_cache {
 public:
  virtual ~Item_cache() = default;
};

template <class T>
class Cache : public Item_cache {
 public:
  /// The live item of that name, or empty (an expired entry is dropped).
  std::shared_ptr<T> find(const std::string& name) {
    auto it = items_.find(name);
    if (it == items_.end()) return nullptr;
    auto item = it->second.lock();
    if (!item) items_.erase(it);
    return item;
  }
  /// The weak reference of a live item of that name, else empty (an
  /// expired entry is dropped).
  std::weak_ptr<T> get(const std::string& name) { return find(name); }
  /// Records the item under the name unless the name (ignoring case) is
  /// already there, whose entry then stays as it is.
  void add(const std::string& name, const std::shared_ptr<T>& item) { items_.emplace(name, item); }
  void remove(const std::string& name) { items_.erase(name); }
  /// Calls `f` in name order on every item still alive, holding it meanwhile.
  void for_each(const std::function<void(std::shared_ptr<T>&)>& f) {
    for (auto& entry : items_) {
      if (auto item = entry.second.lock()) f(item);
    }
  }

 private:
  std::map<std::string, std::weak_ptr<T>, iless> items_;
};

/// The item's get_item_type().
inline Item_type get_type(const std::shared_ptr<Item>& item) { return item->get_item_type(); }

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
