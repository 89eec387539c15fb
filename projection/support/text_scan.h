#pragma once
// Small text scanners of the projection engine: a tokenizer into a fixed
// record, a reader of backslash-continued lines, glob matching of file names
// and the layout pass that turns a one-line WKT text into indented lines.
// Re-entrant; records and buffers belong to the caller.

#include <cstdint>
#include <cstdio>

#include "projection/support/strings.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

constexpr int PE_STR_TOKEN_TEXT_LEN = 3072;
constexpr int PE_STR_TOKEN_MAX = 256;

// Filled by pe_str_tokenize: the tokens point into text.
struct pe_str_token_rec {
  char text[PE_STR_TOKEN_TEXT_LEN];
  char* tokens[PE_STR_TOKEN_MAX];
  int32_t count;
};

// Splits text at the first character of delimiters (any white space when
// null or empty), outside double quotes, into at most max tokens (256 when
// max <= 0; the last token keeps the rest). Tokens are trimmed and lose one
// pair of surrounding quotes. Returns the count; -1 for a null record or a
// text longer than 3071 characters (the record is then empty).
int pe_str_tokenize(pe_str_token_rec* record, const char* text, const char* delimiters, int max);
// Token index, or fallback when the record is null or index out of range.
const char* pe_str_token_get(const pe_str_token_rec* record, int index, const char* fallback);

// Reads one logical line (physical lines ending in a backslash continue on
// the next, joined by one blank) into buffer of size bytes, trimmed.
// Returns the number of physical lines read, -1 at end of file.
int pe_str_readline(FILE* file, char* buffer, int size);

// 1 when the name matches the pattern ('*' any run, '?' any one character,
// others equal ignoring ASCII case). A null or empty name never matches; a
// null or empty pattern matches every other name.
int pe_str_glob_match(const char* name, const char* pattern);
int pe_str_glob_match_u(const pe_uchar* name, const char* pattern);

// Lays a one-line WKT text out on lines: each bracketed element below the
// top level starts a new line with prefix and one indent per depth (a tab
// with options bit 0x200, else a blank). text and output may be the same
// buffer; output holds at most size - 1 characters. Returns output.
char* pe_str_expand_wkt(const char* text, const char* prefix, int options, int size, char* output);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
