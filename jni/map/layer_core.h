// The C-level interface of every layer handle: the exported LayerCore_
// functions the Java natives of Layer forward to, for other code of the
// library to call the same operations. Each takes the JNI environment, the
// calling object (unused) and the layer handle first; the environment is
// used only to convert strings and raise a failure. Any thread.
#pragma once

#include <jni.h>

extern "C" {

JNIEXPORT void JNICALL LayerCore_nativeSetInitialExtent(JNIEnv* env, jobject, jlong handle, jdouble xmin,
                                                        jdouble ymin, jdouble xmax, jdouble ymax);
JNIEXPORT jdoubleArray JNICALL LayerCore_navtiveGetInitialExtent(JNIEnv* env, jobject, jlong handle);
JNIEXPORT void JNICALL LayerCore_nativeSetFullExtent(JNIEnv* env, jobject, jlong handle, jdouble xmin,
                                                     jdouble ymin, jdouble xmax, jdouble ymax);
JNIEXPORT jdoubleArray JNICALL LayerCore_nativeGetFullExtent(JNIEnv* env, jobject, jlong handle);
JNIEXPORT void JNICALL LayerCore_nativeSetVisible(JNIEnv* env, jobject, jlong handle, jboolean visible);
JNIEXPORT void JNICALL LayerCore_nativeSetOpacity(JNIEnv* env, jobject, jlong handle, jfloat opacity);
JNIEXPORT jdouble JNICALL LayerCore_nativeGetMinScale(JNIEnv* env, jobject, jlong handle);
JNIEXPORT jdouble JNICALL LayerCore_nativeGetMaxScale(JNIEnv* env, jobject, jlong handle);
JNIEXPORT void JNICALL LayerCore_nativeSetMinScale(JNIEnv* env, jobject, jlong handle, jdouble scale);
JNIEXPORT void JNICALL LayerCore_nativeSetMaxScale(JNIEnv* env, jobject, jlong handle, jdouble scale);
JNIEXPORT void JNICALL LayerCore_nativeSetName(JNIEnv* env, jobject, jlong handle, jstring name);
JNIEXPORT jlong JNICALL LayerCore_nativeLock(JNIEnv* env, jobject, jlong handle);
JNIEXPORT jlong JNICALL LayerCore_nativeUnlock(JNIEnv* env, jobject, jlong handle);
JNIEXPORT void JNICALL LayerCore_nativeRelease(JNIEnv* env, jobject, jlong handle);

}  // extern "C"
