// libmarkvane.so of our own: a double of the outside watermark detector that
// libzintaro.so is linked against. Its two detector functions record what
// they were handed and return fixed values; the test class
// com.kaldo.test.DetectorDouble reads the record back. One Java thread at a
// time (the tests'); the record is not guarded.
#include <jni.h>

namespace {

// What the double answers, distinct and with the sign bit set in one, so
// that a result changed on its way to Java shows.
constexpr jint Markvane_detect_result_ = 0x5A3C0F17;
constexpr jint Markvane_bmpdetect_result_ = -0x2B1D4E6F;

struct Markvane_call_ {
  jint function = 0;  // 0 none yet, 1 detect, 2 bmpdetect
  jint calls = 0;     // calls of either function since the last reset
  jint words[3] = {0, 0, 0};
  jint word_count = 0;
  bool callers_env = false;  // env was the calling thread's own
  jobject object = nullptr;  // global reference to the object handed in
};

Markvane_call_ markvane_record_;

void markvane_record_call_(JNIEnv* env, jobject object, jint function, const jint* words, jint count) {
  Markvane_call_& call = markvane_record_;
  call.function = function;
  ++call.calls;
  call.word_count = count;
  for (jint i = 0; i < 3; ++i) call.words[i] = i < count ? words[i] : 0;
  JavaVM* vm = nullptr;
  void* current = nullptr;
  call.callers_env = env->GetJavaVM(&vm) == JNI_OK && vm->GetEnv(&current, JNI_VERSION_1_6) == JNI_OK &&
                     current == env;
  if (call.object != nullptr) env->DeleteGlobalRef(call.object);
  call.object = object != nullptr ? env->NewGlobalRef(object) : nullptr;
}

}  // namespace

extern "C" JNIEXPORT jint Java_com_ondrel_watermark_AndroidWMDetector_detect(JNIEnv* env, jobject object, jint a,
                                                                             jint b, jint c) {
  const jint words[] = {a, b, c};
  markvane_record_call_(env, object, 1, words, 3);
  return Markvane_detect_result_;
}

extern "C" JNIEXPORT jint Java_com_ondrel_watermark_AndroidWMDetector_bmpdetect(JNIEnv* env, jobject object,
                                                                                jint a) {
  markvane_record_call_(env, object, 2, &a, 1);
  return Markvane_bmpdetect_result_;
}

// The record, as com.kaldo.test.DetectorDouble reads it: {function, calls,
// callers_env (0 or 1), word count, the three words}.
extern "C" JNIEXPORT jintArray Java_com_kaldo_test_DetectorDouble_lastCall(JNIEnv* env, jclass) {
  const Markvane_call_& call = markvane_record_;
  const jint values[] = {call.function,  call.calls,    call.callers_env ? 1 : 0, call.word_count,
                         call.words[0], call.words[1], call.words[2]};
  const jsize count = static_cast<jsize>(sizeof values / sizeof values[0]);
  jintArray array = env->NewIntArray(count);
  if (array != nullptr) env->SetIntArrayRegion(array, 0, count, values);
  return array;
}

extern "C" JNIEXPORT jobject Java_com_kaldo_test_DetectorDouble_lastObject(JNIEnv* env, jclass) {
  return markvane_record_.object != nullptr ? env->NewLocalRef(markvane_record_.object) : nullptr;
}

extern "C" JNIEXPORT jint Java_com_kaldo_test_DetectorDouble_detectResult(JNIEnv*, jclass) {
  return Markvane_detect_result_;
}

extern "C" JNIEXPORT jint Java_com_kaldo_test_DetectorDouble_bmpdetectResult(JNIEnv*, jclass) {
  return Markvane_bmpdetect_result_;
}

extern "C" JNIEXPORT void Java_com_kaldo_test_DetectorDouble_reset(JNIEnv* env, jclass) {
  if (markvane_record_.object != nullptr) env->DeleteGlobalRef(markvane_record_.object);
  markvane_record_ = Markvane_call_{};
}
