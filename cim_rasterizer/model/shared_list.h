// Shared_list: the ordered list of shared pointers behind the effect and
// layer lists of symbols and layers. Getting, adding and removing move shared
// pointers, never copies of the objects; an empty pointer may be stored.
#pragma once

#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

template <typename T>
class Shared_list {
 public:
  using const_iterator = typename std::vector<std::shared_ptr<T>>::const_iterator;

  unsigned size() const { return static_cast<unsigned>(items_.size()); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

  /// Throws std::out_of_range with message when index ≥ size.
  const std::shared_ptr<T>& at(unsigned index, const char* message) const {
    if (index >= items_.size())
      throw std::out_of_range(message);
    return items_[index];
  }
  void append(std::shared_ptr<T> item) { items_.push_back(std::move(item)); }
  // Appends the items in order; an empty list takes over their storage.
  void append(std::vector<std::shared_ptr<T>>&& items) {
    if (items_.empty()) {
      items_.swap(items);
    } else {
      items_.insert(items_.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    }
    items.clear();
  }
  /// Before the element at index; an index ≥ size appends.
  void insert(unsigned index, std::shared_ptr<T> item) {
    if (index >= items_.size())
      items_.push_back(std::move(item));
    else
      items_.insert(items_.begin() + index, std::move(item));
  }
  /// Throws std::out_of_range with message when index ≥ size, the list
  /// unchanged.
  void remove(unsigned index, const char* message) {
    if (index >= items_.size())
      throw std::out_of_range(message);
    items_.erase(items_.begin() + index);
  }
  void clear() { items_.clear(); }

 private:
  std::vector<std::shared_ptr<T>> items_;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
