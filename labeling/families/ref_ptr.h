// ref_ptr: a handle to an engine object that neither owns nor frees it;
// handles compare and order by address. The key of the engine's ordered maps
// and sets of label classes, label families and labels.
#pragma once

#include <functional>

namespace Kaldo_pelltide {
namespace Labeling {

template <class T>
class ref_ptr {
 public:
  ref_ptr() = default;
  ref_ptr(T* object) : object_(object) {}  // NOLINT: a handle converts from the address it holds
  ref_ptr(T& object) : object_(&object) {}  // NOLINT: likewise from the object

  T* get() const { return object_; }
  T& operator*() const { return *object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

  friend bool operator==(const ref_ptr& a, const ref_ptr& b) { return a.object_ == b.object_; }
  friend bool operator!=(const ref_ptr& a, const ref_ptr& b) { return a.object_ != b.object_; }
  friend bool operator<(const ref_ptr& a, const ref_ptr& b) { return std::less<T*>()(a.object_, b.object_); }

 private:
  T* object_ = nullptr;
};

}  // namespace Labeling
}  // namespace Kaldo_pelltide
