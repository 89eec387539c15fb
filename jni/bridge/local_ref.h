// Local_ref: a local reference deleted when the holder goes out of scope, for
// the elements of loops over Java arrays (each element's reference is
// dropped at once, so long arrays never fill the local reference table).
#pragma once

#include <jni.h>

namespace Kaldo_pelltide {
namespace Pelltide_java {

template <class Ref>
class Local_ref {
 public:
  Local_ref(JNIEnv* env, Ref ref) : env_(env), ref_(ref) {}
  ~Local_ref() {
    if (ref_ != nullptr) env_->DeleteLocalRef(ref_);
  }
  Local_ref(const Local_ref&) = delete;
  Local_ref& operator=(const Local_ref&) = delete;

  Ref get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }

 private:
  JNIEnv* env_;
  Ref ref_;
};

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
