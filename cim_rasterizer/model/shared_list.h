// Shared_list: the ordered list of shared pointers behind the effect and
// layer lists of symbols and layers. Getting, adding and removing move shared
// pointers, never copies of the objects; an empty pointer may be stored.
#pragma once

#include <algorithm>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>

#include "geometry/core/dynamic_array.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

template <typename T>
class Shared_list {
 public:
  using const_iterator = const std::shared_ptr<T>*;

  unsigned size() const { return static_cast<unsigned>(items_.size()); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

  /// Throws std::out_of_range with message when index ≥ size.
  const std::shared_ptr<T>& at(unsigned index, const char* message) const {
    if (index >= size())
      throw std::out_of_range(message);
    return items_[static_cast<int>(index)];
  }
  void append(std::shared_ptr<T> item) { items_.add(std::move(item)); }
  /// Before the element at index; an index ≥ size appends.
  void insert(unsigned index, std::shared_ptr<T> item) {
    const unsigned count = size();
    items_.add(std::move(item));
    if (index < count)
      std::rotate(items_.begin() + index, items_.end() - 1, items_.end());
  }
  /// Throws std::out_of_range with message when index ≥ size, the list
  /// unchanged.
  void remove(unsigned index, const char* message) {
    if (index >= size())
      throw std::out_of_range(message);
    std::move(items_.begin() + index + 1, items_.end(), items_.begin() + index);
    items_.resize(items_.size() - 1);
  }
  void clear() { items_.clear(); }

 private:
  // Most lists hold a single entry (or none): that one is kept inline.
  Geometry::Dynamic_array<std::shared_ptr<T>, 1> items_;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
