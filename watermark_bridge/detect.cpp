// The natives of com.ondrel.openapi.Detect: a camera frame or a photo handed
// to the outside watermark detector, its answer returned unchanged. They hold
// no state and run on the calling Java thread; the detector raises whatever
// Java exception it raises, the natives none of their own.
#include <jni.h>

#include "watermark_bridge/markvane.h"

extern "C" JNIEXPORT jint JNICALL Java_com_ondrel_openapi_Detect_getCameraDetect(JNIEnv* env, jobject object,
                                                                                 jint first, jint second,
                                                                                 jint third, jint /*fourth*/) {
  return Java_com_ondrel_watermark_AndroidWMDetector_detect(env, object, first, second, third);
}

extern "C" JNIEXPORT jint JNICALL Java_com_ondrel_openapi_Detect_getPhotoDetect(JNIEnv* env, jobject object,
                                                                                jint first, jint /*second*/) {
  return Java_com_ondrel_watermark_AndroidWMDetector_bmpdetect(env, object, first);
}
