// Base64 with the standard alphabet and "=" padding, no line breaks: how binary
// images travel inside JSON. Stateless; callable from any thread.
#pragma once

#include <string>

namespace Kaldo_pelltide {
namespace Common {

// Encodes len bytes: each group of three becomes four characters; a last group
// of one or two bytes is padded with "==" or "=".
std::string base64_encode(const unsigned char* data, unsigned len);

// Decodes text: alphabet characters are collected, a backslash is skipped
// together with the character after it, "=" ends the text and anything else is
// ignored. A final group of two or three characters yields one or two bytes; a
// single leftover character yields nothing. Returns the bytes.
std::string base64_decode(const std::string& text);

}  // namespace Common
}  // namespace Kaldo_pelltide
