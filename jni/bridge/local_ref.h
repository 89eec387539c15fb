// Local_ref: a local reference deleted when the holder goes out of scope, for
// the elements of loops over Java arrays (each element's reference is
// dropped at once, so long arrays never fill the local reference table);
// Local_frame: the same for a block of elements at a time.
#pragma once

#include <jni.h>

#include "jni/bridge/java_exceptions.h"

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
  void reset(Ref ref) {
    if (ref_ != nullptr) env_->DeleteLocalRef(ref_);
    ref_ = ref;
  }

 private:
  JNIEnv* env_;
  Ref ref_;
};

/// A local reference frame of `capacity` references, popped (freeing every
/// local reference made in it) when the holder goes: loops over long arrays
/// free their elements' references a block at a time instead of one JNI
/// call each. A failed push throws Java_exception_pending.
class Local_frame {
 public:
  Local_frame(JNIEnv* env, jint capacity) : env_(env) {
    if (env->PushLocalFrame(capacity) != 0) throw Java_exception_pending{};
  }
  ~Local_frame() { env_->PopLocalFrame(nullptr); }
  Local_frame(const Local_frame&) = delete;
  Local_frame& operator=(const Local_frame&) = delete;

 private:
  JNIEnv* env_;
};

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
