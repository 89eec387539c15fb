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

/// The open items of one class: name (ignoring case) to weak reference, so
/// every open of a name returns the same live object.
template <class T>
class Cache : public Item_cache {
 public:
  /// The live item of that name, or empty; an expired entry is erased.
  std::weak_ptr<T> get(const std::string& name) {
    auto it = items_.find(name);
    if (it == items_.end()) return {};
    if (it->second.expired()) {
      items_.erase(it);
      return {};
    }
    return it->second;
  }
  /// Records the item under the name; an entry already there stays.
  void add(const std::string& name, const std::shared_ptr<T>& item) { items_.emplace(name, item); }
  void erase(const std::string& name) { items_.erase(name); }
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
