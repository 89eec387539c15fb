// The two functions of the outside watermark detector libmarkvane.so, as the
// bridge reaches them through the dynamic linker. Each takes the caller's JNI
// environment, the Java object and the Java arguments of the calling native
// as they came, and returns the detector's answer; their Java types and
// meaning are the detector's own.
#pragma once

#include <jni.h>

extern "C" {

JNIIMPORT jint Java_com_ondrel_watermark_AndroidWMDetector_detect(JNIEnv* env, jobject object, jint first,
                                                                  jint second, jint third);

JNIIMPORT jint Java_com_ondrel_watermark_AndroidWMDetector_bmpdetect(JNIEnv* env, jobject object, jint first);
}
