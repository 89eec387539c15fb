// Strings across the boundary: Java strings as modified UTF-8 bytes copied
// without conversion, and the Java string arrays natives return. The
// results are local references of the calling native's frame.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Pelltide_java {

/// NewStringUTF of the text; an empty text gives null, not an empty string.
/// A failed allocation throws Java_exception_pending.
jstring string_to_jstring(JNIEnv* env, const std::string& text);

/// The same for a text that is mostly or wholly 7-bit ASCII, as the JSON
/// documents the bridge writes are: an ASCII text is handed to Java as
/// bytes and copied once, without the VM's UTF-8 decoding (much faster for
/// large texts); any other text goes through string_to_jstring.
jstring ascii_to_jstring(JNIEnv* env, const std::string& text);
/// The same for the text of the pieces one after the other.
jstring ascii_to_jstring(JNIEnv* env, const std::vector<std::string>& pieces);

/// The modified UTF-8 bytes of a Java string; null gives an empty text.
std::string jstring_to_string(JNIEnv* env, jstring string);

/// A String[] of the texts in order, each element made by string_to_jstring
/// (so an empty text is a null element) and its local reference deleted at
/// once. Failed allocations throw Java_exception_pending.
jobjectArray strings_to_java_array(JNIEnv* env, const std::vector<std::string>& texts);

/// The elements of a String[] through jstring_to_string, each element's
/// local reference deleted at once; null gives an empty list.
std::vector<std::string> java_array_to_strings(JNIEnv* env, jobjectArray array);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
