// Strings across the boundary: Java strings as modified UTF-8 bytes copied
// without conversion, and the Java string arrays natives return. The
// results are local references of the calling native's frame.
#pragma once

#include <jni.h>

#include <string>
#include <string_view>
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

/// Whether Java's String.isBlank holds for the (modified UTF-8) text: it is
/// empty or holds only what Character.isWhitespace takes, U+0009 to U+000D,
/// U+001C to U+001F, the space, U+1680, U+2000 to U+2006, U+2008 to U+200A,
/// U+2028, U+2029, U+205F and U+3000 (the no-break spaces U+00A0, U+2007
/// and U+202F are none).
bool is_java_blank(std::string_view text);

/// "The <what> path is null, empty or blank.".
std::string blank_path_refusal(const char* what);

/// Throws std::invalid_argument blank_path_refusal(what) when is_java_blank
/// holds for the path: as a file's name it is none a user sees (an empty
/// one the database engine would take for a private temporary database).
void refuse_blank_path(std::string_view path, const char* what);

/// The path of a Java string, refused by refuse_blank_path when null or
/// blank.
std::string path_from_java(JNIEnv* env, jstring path, const char* what);

/// A String[] of the texts in order, each element made by string_to_jstring
/// (so an empty text is a null element) and its local reference deleted at
/// once. Failed allocations throw Java_exception_pending.
jobjectArray strings_to_java_array(JNIEnv* env, const std::vector<std::string>& texts);

/// The elements of a String[] through jstring_to_string, each element's
/// local reference deleted at once; null gives an empty list.
std::vector<std::string> java_array_to_strings(JNIEnv* env, jobjectArray array);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
