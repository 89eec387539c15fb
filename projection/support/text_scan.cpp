/*
 * Scans and lays out text in buffers the caller owns. The tokenizer copies its input into the
 * record and cuts it up in place, so tokens are pointers into that record. The line reader joins
 * continued lines inside one buffer, and the WKT layout pass copies its input, cuts it at commas
 * and writes the pieces through a bounded writer. Both glob entry points share one template that
 * differs only in the character unit.
 */
#include "projection/support/text_scan.h"

#include <cctype>
#include <cstring>

namespace Kaldo_pelltide {
namespace Projection {

namespace {

bool is_space_(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Wildcard match with one backtracking point (the last '*'), linear in
// practice and free of the exponential blow-up of naive recursion.
template <class Unit>
int glob_(const Unit* name, const char* pattern) {
  // The name is tested before the pattern, so an empty name fails even against "*" or a null
  // pattern.
  if (!name || !*name) return 0;
  if (!pattern || !*pattern) return 1;
  // tolower is defined only for unsigned char values and EOF, so larger units are compared
  // unchanged.
  auto fold = [](unsigned u) { return u <= 254 ? static_cast<unsigned>(std::tolower(static_cast<int>(u))) : u; };
  const Unit* n = name;
  const char* p = pattern;
  const Unit* star_name = nullptr;
  const char* star = nullptr;
  while (*n) {
    if (*p == '*') {
      star = ++p;
      star_name = n;
    } else if (*p && (*p == '?' || fold(static_cast<unsigned char>(*p)) == fold(*n))) {
      ++p;
      ++n;
    } else if (star) {
      p = star;
      // On a mismatch the last star takes in one more unit and the pattern restarts just after it.
      // With name "a.b.c" and pattern "*.c", ".b" fails at "b", the star grows to "a.b", and ".c"
      // then matches.
      n = ++star_name;
    } else {
      return 0;
    }
  }
  while (*p == '*') ++p;
  return *p == 0;
}

// Appends to a bounded output; characters beyond size - 1 are dropped.
struct Bounded_out {
  char* out;
  // Set to the buffer size less one, so the closing zero written at out[length] always has room.
  int capacity;
  int length = 0;
  void put(char c) {
    if (length < capacity) out[length++] = c;
  }
  void put(const char* s) {
    while (*s) put(*s++);
  }
};

}  // namespace

extern "C" {

int pe_str_tokenize(pe_str_token_rec* record, const char* text, const char* delimiters, int max) {
  if (!record) return -1;
  record->text[0] = 0;
  record->count = 0;
  if (!text) text = "";
  const size_t length = std::strlen(text);
  if (length >= static_cast<size_t>(PE_STR_TOKEN_TEXT_LEN)) return -1;
  std::memcpy(record->text, text, length + 1);
  pe_str_trim_buf(record->text);
  if (!record->text[0]) return 0;

  // Only the first delimiter character counts; zero selects white space.
  const char delimiter = delimiters ? delimiters[0] : 0;
  auto is_delimiter = [delimiter](char c) { return delimiter ? c == delimiter : is_space_(c); };
  if (max <= 0 || max > PE_STR_TOKEN_MAX) max = PE_STR_TOKEN_MAX;

  int count = 0;
  record->tokens[count++] = record->text;
  bool quoted = false;
  // The scan stops once max tokens exist, which leaves later delimiters inside the last token.
  for (char* p = record->text; *p && count < max; ++p) {
    if (*p == '"') {
      quoted = !quoted;
    } else if (!quoted && is_delimiter(*p)) {
      *p = 0;
      pe_str_strip(record->tokens[count - 1]);
      char* next = p + 1;
      while (is_space_(*next)) ++next;
      record->tokens[count++] = next;
      // The loop's ++p then lands on the first character of the new token, so "a,,b" split at a
      // comma gives "a", an empty token and "b".
      p = next - 1;
    }
  }
  for (int i = 0; i < count; ++i) {
    char* t = record->tokens[i];
    const size_t n = std::strlen(t);
    // Quotes come off only after all cuts are made, when each token has its final end. The length
    // test keeps a lone quote from serving as both opening and closing mark.
    if (n >= 2 && (t[0] == '"' || t[0] == '\'') && t[n - 1] == t[0]) {
      t[n - 1] = 0;
      record->tokens[i] = pe_str_trim(t + 1);
    }
  }
  record->count = count;
  return count;
}

const char* pe_str_token_get(const pe_str_token_rec* record, int index, const char* fallback) {
  if (!record || index < 0 || index >= record->count) return fallback;
  return record->tokens[index];
}

int pe_str_readline(FILE* file, char* buffer, int size) {
  if (!buffer || size <= 0) return -1;
  buffer[0] = 0;
  if (!file) return -1;
  int lines = 0;
  char* at = buffer;
  for (;;) {
    const int room = size - static_cast<int>(at - buffer);
    if (!std::fgets(at, room, file)) return -1;
    ++lines;
    pe_str_trim_buf(at);
    size_t length = std::strlen(buffer);
    if (length == 0 || buffer[length - 1] != '\\') return lines;
    buffer[length - 1] = ' ';
    pe_str_strip(buffer);
    // The guard below leaves fgets a room of at least 2, one character and the terminator. When it
    // fails, the rest of the logical line stays in the file for the next call.
    length = std::strlen(buffer);
    // The joining blank and at least one more character must fit.
    if (static_cast<int>(length) + 2 >= size) return lines;
    buffer[length] = ' ';
    buffer[length + 1] = 0;
    at = buffer + length + 1;
  }
}

int pe_str_glob_match(const char* name, const char* pattern) {
  return glob_(reinterpret_cast<const unsigned char*>(name), pattern);
}

int pe_str_glob_match_u(const pe_uchar* name, const char* pattern) { return glob_(name, pattern); }

char* pe_str_expand_wkt(const char* text, const char* prefix, int options, int size, char* output) {
  if (!output) return nullptr;
  if (size <= 0) return output;
  // The input is copied first: text and output may be the same buffer.
  char work[PE_STR_TOKEN_TEXT_LEN];
  pe_strncpy(work, text ? text : "", PE_STR_TOKEN_TEXT_LEN);
  if (!prefix) prefix = "";
  const char indent = (options & 0x200) ? '\t' : ' ';

  Bounded_out out{output, size - 1};
  if (work[0]) {
    out.put(prefix);
    int depth = 0;
    bool quoted = false;
    for (const char* segment = work; *segment;) {
      // A segment runs to just after a comma outside quotes, or to the end;
      // quoted names keep their commas and brackets.
      const int start_depth = depth;
      bool has_bracket = false;
      const char* end = segment;
      for (; *end; ++end) {
        const char c = *end;
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '[') {
          has_bracket = true;
          ++depth;
        } else if (c == ']') {
          --depth;
        } else if (c == ',') {
          ++end;
          break;
        }
      }
      // Indentation uses the depth before the segment. In A["x",B["y",1]], the segment A["x",
      // starts at depth 0 and stays on the first line, B["y", starts at depth 1 and gets a new
      // line with one indent, and 1]] opens no bracket, so it follows after a blank.
      if (has_bracket && start_depth >= 1) {
        out.put('\n');
        out.put(prefix);
        for (int i = 0; i < start_depth; ++i) out.put(indent);
      } else if (!has_bracket) {
        out.put(' ');
      }
      for (; segment < end; ++segment) out.put(*segment);
    }
  }
  output[out.length] = 0;
  return output;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
