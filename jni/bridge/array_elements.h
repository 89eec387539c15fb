// Array_elements: the elements of a Java primitive array read in place and
// released with JNI_ABORT (never written back) when the holder goes, on
// every path. Used within one native; the length comes from the array.
#pragma once

#include <jni.h>

#include "jni/bridge/java_exceptions.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

template <class Array, class Element>
struct Array_access_;

template <>
struct Array_access_<jbyteArray, jbyte> {
  static jbyte* get(JNIEnv* env, jbyteArray a) { return env->GetByteArrayElements(a, nullptr); }
  static void release(JNIEnv* env, jbyteArray a, jbyte* e) { env->ReleaseByteArrayElements(a, e, JNI_ABORT); }
};

template <>
struct Array_access_<jdoubleArray, jdouble> {
  static jdouble* get(JNIEnv* env, jdoubleArray a) { return env->GetDoubleArrayElements(a, nullptr); }
  static void release(JNIEnv* env, jdoubleArray a, jdouble* e) { env->ReleaseDoubleArrayElements(a, e, JNI_ABORT); }
};

template <>
struct Array_access_<jintArray, jint> {
  static jint* get(JNIEnv* env, jintArray a) { return env->GetIntArrayElements(a, nullptr); }
  static void release(JNIEnv* env, jintArray a, jint* e) { env->ReleaseIntArrayElements(a, e, JNI_ABORT); }
};

template <>
struct Array_access_<jlongArray, jlong> {
  static jlong* get(JNIEnv* env, jlongArray a) { return env->GetLongArrayElements(a, nullptr); }
  static void release(JNIEnv* env, jlongArray a, jlong* e) { env->ReleaseLongArrayElements(a, e, JNI_ABORT); }
};

template <class Array, class Element>
class Array_elements {
 public:
  /// Requires: array is not null. A failed read throws Java_exception_pending.
  Array_elements(JNIEnv* env, Array array) : env_(env), array_(array), size_(env->GetArrayLength(array)) {
    elements_ = Array_access_<Array, Element>::get(env, array);
    if (elements_ == nullptr) throw Java_exception_pending{};
  }
  ~Array_elements() { Array_access_<Array, Element>::release(env_, array_, elements_); }
  Array_elements(const Array_elements&) = delete;
  Array_elements& operator=(const Array_elements&) = delete;

  jsize size() const { return size_; }
  Element* data() const { return elements_; }
  Element operator[](jsize i) const { return elements_[i]; }

 private:
  JNIEnv* env_;
  Array array_;
  jsize size_;
  Element* elements_ = nullptr;
};

using Byte_array_elements = Array_elements<jbyteArray, jbyte>;

/// The bytes of a Java byte[] in place without a copy where the VM can
/// (GetPrimitiveArrayCritical), released with JNI_ABORT on every path.
/// Requires: no JNI call and nothing that waits on Java while it lives.
class Critical_byte_array {
 public:
  /// Requires: array is not null. A failed read throws Java_exception_pending.
  Critical_byte_array(JNIEnv* env, jbyteArray array) : env_(env), array_(array), size_(env->GetArrayLength(array)) {
    bytes_ = static_cast<jbyte*>(env->GetPrimitiveArrayCritical(array, nullptr));
    if (bytes_ == nullptr) throw Java_exception_pending{};
  }
  ~Critical_byte_array() { env_->ReleasePrimitiveArrayCritical(array_, bytes_, JNI_ABORT); }
  Critical_byte_array(const Critical_byte_array&) = delete;
  Critical_byte_array& operator=(const Critical_byte_array&) = delete;

  jsize size() const { return size_; }
  jbyte* data() const { return bytes_; }

 private:
  JNIEnv* env_;
  jbyteArray array_;
  jsize size_;
  jbyte* bytes_ = nullptr;
};
using Double_array_elements = Array_elements<jdoubleArray, jdouble>;
using Int_array_elements = Array_elements<jintArray, jint>;
using Long_array_elements = Array_elements<jlongArray, jlong>;

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
