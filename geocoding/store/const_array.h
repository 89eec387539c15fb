// A read-only array of T as its users see it: the compressed storages are
// the implementations.
#pragma once

namespace Kaldo_pelltide {
namespace Geocoding {

template <typename T>
class Const_array {
 public:
  virtual ~Const_array() = default;
  // The number of values.
  virtual unsigned size() = 0;
  // The value at `index`, by value.
  virtual T at(unsigned index) = 0;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
