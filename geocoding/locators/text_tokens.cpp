// tokenize.
#include "geocoding/locators/text_tokens.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

bool blank_(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Narrows the range from both ends before copying, so a part of nothing but white space gives no
// token.
void append_trimmed_(const std::string& text, std::size_t begin, std::size_t end, std::vector<std::string>& tokens) {
  while (begin < end && blank_(text[begin])) ++begin;
  while (end > begin && blank_(text[end - 1])) --end;
  if (end > begin) tokens.push_back(text.substr(begin, end - begin));
}

}  // namespace

// With a comma as separator and a single quote as both open and close, "a, 'b,c' ,," gives a and
// 'b,c': the comma inside the quotes stands at depth 1, and the two empty parts at the end are
// dropped.
bool tokenize(const std::string& text, std::vector<std::string>& tokens, char separator, char open, char close) {
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == separator && depth == 0) {
      append_trimmed_(text, start, i, tokens);
      start = i + 1;
    } else if (open == close) {
      if (c == open) depth = depth == 0 ? 1 : 0;
    } else if (c == open) {
      ++depth;
    } else if (c == close) {
      if (depth == 0) return false;
      --depth;
    }
  }
  append_trimmed_(text, start, text.size(), tokens);
  return depth == 0;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
