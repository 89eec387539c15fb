/*
 * Turns bytes into base64 text and back by moving 24 bits at a time through an integer, as three
 * bytes on one side and four six-bit values on the other. Encoding indexes the alphabet directly,
 * while decoding uses a reverse table built from that same alphabet at compile time, so the two
 * cannot drift apart. Neither function reports errors; the decoder returns whatever bytes it could
 * gather.
 */
#include "common/base64.h"

#include <array>

namespace Kaldo_pelltide {
namespace Common {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Cannot clash with a decoded value, since those end at 63.
constexpr unsigned char not_in_alphabet = 0xFF;

constexpr std::array<unsigned char, 256> make_decode_table() {
  std::array<unsigned char, 256> table{};
  for (auto& entry : table) entry = not_in_alphabet;
  for (unsigned i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<unsigned char>(i);
  return table;
}
constexpr std::array<unsigned char, 256> decode_table = make_decode_table();

}  // namespace

std::string base64_encode(const unsigned char* data, unsigned len) {
  std::string text;
  text.reserve((len + 2) / 3 * 4);
  unsigned i = 0;
  for (; i + 3 <= len; i += 3) {
    const unsigned group = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    const char chars[] = {alphabet[group >> 18], alphabet[(group >> 12) & 63], alphabet[(group >> 6) & 63],
                          alphabet[group & 63]};
    text.append(chars, 4);
  }
  if (len - i == 1) {
    const unsigned group = data[i] << 16;
    const char chars[] = {alphabet[group >> 18], alphabet[(group >> 12) & 63], '=', '='};
    text.append(chars, 4);
  } else if (len - i == 2) {
    // The bytes 4D 61 give group 0x4D6100, whose six-bit values 19, 22 and 4 print as TWE=.
    const unsigned group = (data[i] << 16) | (data[i + 1] << 8);
    const char chars[] = {alphabet[group >> 18], alphabet[(group >> 12) & 63], alphabet[(group >> 6) & 63], '='};
    text.append(chars, 4);
  }
  return text;
}

std::string base64_decode(const std::string& text) {
  std::string bytes;
  // An upper bound: the extra 2 covers an unpadded tail, as 7 characters give 3 + 2 bytes.
  bytes.reserve(text.size() / 4 * 3 + 2);
  unsigned group = 0;
  unsigned collected = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '=') break;
    if (c == '\\') {
      ++i;  // an escape (such as a written-out line break) is skipped whole
      continue;
    }
    const unsigned char value = decode_table[c];
    if (value == not_in_alphabet) continue;
    group = (group << 6) | value;
    if (++collected == 4) {
      const char chunk[] = {static_cast<char>(group >> 16), static_cast<char>(group >> 8), static_cast<char>(group)};
      bytes.append(chunk, 3);
      group = 0;
      collected = 0;
    }
  }
  // Two or three leftover characters, completed with zero values, give one or two bytes.
  if (collected >= 2) {
    // Moves the values to where a full group has them: 19, 22, 4 make 0x13584, shifted by 6 to
    // 0x4D6100, which yields 4D 61.
    group <<= 6 * (4 - collected);
    bytes.push_back(static_cast<char>(group >> 16));
    if (collected == 3) bytes.push_back(static_cast<char>(group >> 8));
  }
  return bytes;
}

}  // namespace Common
}  // namespace Kaldo_pelltide
