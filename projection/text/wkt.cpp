/*
 * Turns bracketed text into a flat token list and back. On reading, clean_copy_ normalises the
 * text into the caller's record, split_ cuts that copy in place, and the reader functions walk the
 * tokens by level, so token texts stay valid only as long as the record. On writing, a
 * pe_wkt_writer_t carries the buffer and a running length from begin through the added pieces to
 * end; once a piece does not fit, appending stops but counting goes on. Synonym lookups translate
 * names in both directions. The from_string functions join the reading steps and send text
 * starting with '<' to the XML reader.
 */
#include "projection/text/wkt.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "projection/core/object_header.h"
#include "projection/core/xml_entry.h"
#include "projection/support/numbers.h"
#include "projection/support/strings.h"
#include "projection/support/text_scan.h"
#include "projection/tables/name_tables.h"
#include "projection/text/synonyms.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// The longest cleaned text; the byte held back is for the terminator.
constexpr int max_copy_ = PE_BUFFER_LEN - 1;

// The cast matters: std::isspace and std::isalpha are undefined for negative char values other
// than EOF, which bytes above 127 give where char is signed.
bool space_(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool alpha_(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// The constant -1 lets a caller record the problem and leave in one statement. For a mere warning
// clean_copy_ ignores it and goes on.
int problem_(pe_wkt_token_rec* rec, int severity, int number) {
  rec->err_severity = severity;
  rec->err_number = number;
  pe_err_num_to_str(rec->err_message, number);
  return -1;
}

int problem_value_(pe_wkt_token_rec* rec, int severity, int number, int value) {
  rec->err_severity = severity;
  rec->err_number = number;
  pe_err_buf(rec->err_message, number, 'd', value);
  return -1;
}

// The element's start: the first occurrence of keyword that opens a bracket
// after its letters; null when there is none.
const char* find_keyword_(const char* text, const char* keyword) {
  for (const char* from = text;;) {
    const char* found = pe_strstr_ci(from, keyword);
    if (!found) return nullptr;
    // A match counts only if letters, blanks, '_' or '-' alone lead from it to a bracket. With
    // keyword unit, the text "unit of x",UNIT["m",1] first matches inside the quotes, where the
    // scan stops at the quote, and then at UNIT[. Letters may follow the keyword, so the exact
    // comparison is left to pe_wkt_reader_begin.
    const char* q = found;
    while (*q && (alpha_(*q) || space_(*q) || *q == '_' || *q == '-')) ++q;
    if (*q == '[' || *q == '(') return found;
    // Resuming one character on, not after the whole match, also finds occurrences that overlap
    // the rejected one.
    from = found + 1;
  }
}

const char* skip_space_(const char* p) {
  while (space_(*p)) ++p;
  return p;
}

// Copies the element into rec->text: one pass, brackets unified, white space
// outside quotes dropped and inside quotes made single blanks, stopping at
// the element's closing bracket. Returns -1 on a refused text.
int clean_copy_(pe_wkt_token_rec* rec, const char* p) {
  char* out = rec->text;
  int n = 0, depth = 0;
  bool quoted = false, after_close = false;
  for (; *p; ++p) {
    char c = *p;
    if (c == '\\') {
      // A backslash escapes nothing: the next character reads as usual.
      c = *++p;
      // A backslash may be the last character; leaving here keeps the loop's own increment from
      // stepping past the terminator.
      if (!c) break;
    }
    if (!quoted && space_(c)) continue;
    // Each pass writes at most one character, so this single check covers every write below and
    // leaves room for the terminator.
    if (n >= max_copy_) return problem_value_(rec, PE_ERR_ERROR, 467, max_copy_);
    if (quoted) {
      if (c != '"') {
        out[n++] = space_(c) ? ' ' : c;
        continue;
      }
      while (n > 0 && out[n - 1] == ' ') --n;
      out[n++] = '"';
      quoted = false;
      // After a closing quote only a closing bracket, a comma or the end may follow. Setting p to
      // q - 1 makes the loop's increment land on that character.
      const char* q = skip_space_(p + 1);
      if (*q && *q != ']' && *q != ')' && *q != ',') return problem_(rec, PE_ERR_ERROR, 458);
      p = q - 1;
      continue;
    }
    // A closed element must be followed by a comma or another closing bracket: A[B[1]C] is refused
    // with 458.
    if (after_close && c != ']' && c != ')' && c != ',') return problem_(rec, PE_ERR_ERROR, 458);
    after_close = false;
    if (c == '"') {
      out[n++] = '"';
      quoted = true;
      // Drops blanks after the opening quote, as the closing quote drops those before it: "  a b "
      // is stored as "a b".
      p = skip_space_(p + 1) - 1;
      continue;
    }
    if (c == '(')
      c = '[';
    else if (c == ')')
      c = ']';
    if (c == ']') {
      // A closing bracket before any opening one ends the copy without being stored, so depth
      // never goes negative.
      if (depth == 0) break;
      out[n++] = c;
      // The outermost element is complete here, so whatever follows it is not looked at.
      if (--depth == 0) break;
      after_close = true;
      continue;
    }
    if (c == '[') ++depth;
    out[n++] = c;
  }
  out[n] = 0;
  if (quoted) return problem_(rec, PE_ERR_ERROR, 469);
  // Only a warning: the result stays 0 and the text is still split, while the record keeps 464
  // with the number of brackets left open.
  if (depth > 0) problem_value_(rec, PE_ERR_WARNING, 464, depth);
  return 0;
}

// Splits the cleaned copy in place into tokens with their levels.
int split_(pe_wkt_token_rec* rec) {
  char* s = rec->text;
  int level = 0;
  bool after_close = false;
  // Stores the level in force at the call, so a keyword must be added before its bracket raises
  // the level. Token texts point into rec->text and are not copied.
  auto add = [&](char* token) {
    if (rec->count >= PE_WKT_TOKEN_MAX) return false;
    rec->tokens[rec->count].text = token;
    rec->tokens[rec->count].level = level;
    ++rec->count;
    return true;
  };
  // A["n",B[1],2] gives A at level 0, n and B at 1, 1 at 2, and 2 at 1. A parent is thus followed
  // directly by its deeper tokens, which is what pe_wkt_element_end relies on.
  while (*s) {
    char* token;
    char delimiter;
    if (*s == '"') {
      token = s + 1;
      char* close = std::strchr(token, '"');
      if (!close) close = token + std::strlen(token);
      delimiter = *close ? close[1] : 0;
      s = *close && delimiter ? close + 2 : close + (*close ? 1 : 0);
      *close = 0;
    } else {
      token = s;
      char* e = s + std::strcspn(s, ",[]");
      // The delimiter has to be saved before the terminator overwrites it.
      delimiter = *e;
      s = delimiter ? e + 1 : e;
      *e = 0;
    }
    const bool empty = token[0] == 0;
    bool stored = true;
    if (delimiter == '[') {
      stored = add(token);
      ++level;
      after_close = false;
    } else if (delimiter == ']') {
      // Nothing is stored for an empty piece before a closing bracket, so A[] and A[""] both give
      // the single token A.
      if (!empty) stored = add(token);
      --level;
      after_close = true;
    } else if (delimiter == ',') {
      // The empty piece between a closing bracket and its comma is no value and is dropped; an
      // empty piece between two commas is kept, so that later values hold their positions.
      if (!(empty && after_close)) stored = add(token);
      after_close = false;
    } else if (!empty) {
      stored = add(token);
    }
    if (!stored) return problem_value_(rec, PE_ERR_ERROR, 468, PE_WKT_TOKEN_MAX);
    // Ends once the outermost element closes, or after the first token when no bracket follows it.
    if (level <= 0 || !delimiter) break;
  }
  return 0;
}

void function_name_(char* out, size_t size, int type, const char* suffix) {
  std::snprintf(out, size, "pe_%s_%s", pe_type_to_name(type), suffix);
}

void append_(pe_wkt_writer_t* w, const char* text, bool comma) {
  // The length grows even when the text does not fit, so it ends as the length of the whole text.
  // With size 10 and length 6, ",ABC" needs 10 characters where 9 are usable: complete becomes 0
  // and length 10. Later pieces are then only counted, even short ones that would fit, so the
  // buffer never holds a text with a gap.
  const int n = static_cast<int>(std::strlen(text)) + (comma ? 1 : 0);
  if (w->complete && w->length + n <= w->size - 1) {
    char* at = w->buf + w->length;
    if (comma) *at++ = ',';
    std::memcpy(at, text, std::strlen(text) + 1);
  } else {
    w->complete = 0;
  }
  w->length += n;
}

// The name an authority writes for the object, or "" when it has none.
void authority_name_(int type, const char* name, const char* auth, char* out) {
  // Takes the engine name the lookup returns, which is not needed here; the answer is the synonym
  // left in out.
  char scratch[PE_NAME_LEN];
  if (type == PE_TYPE_UNIT) {
    // A generic unit is known by either unit table.
    pe_synonym_lookup_by_act(PE_TYPE_LINUNIT, name, auth, scratch, out);
    if (!out[0]) pe_synonym_lookup_by_act(PE_TYPE_ANGUNIT, name, auth, scratch, out);
    return;
  }
  pe_synonym_lookup_by_act(type, name, auth, scratch, out);
}

}  // namespace

extern "C" {

int pe_objstring_to_tokens(pe_wkt_token_rec* record, const char* text, const char* keyword) {
  if (!record) return -1;
  // Clears what an earlier use of the record left, since callers judge by the problem fields as
  // well as by the result.
  record->text[0] = 0;
  record->count = 0;
  record->err_severity = 0;
  record->err_number = 0;
  record->err_message[0] = 0;
  const char* p = text ? text : "";
  if (keyword && *keyword) {
    p = find_keyword_(p, keyword);
    if (!p) {
      record->err_severity = PE_ERR_ERROR;
      record->err_number = 466;
      pe_err_buf(record->err_message, 466, 's', keyword);
      return -1;
    }
  }
  p = skip_space_(p);
  // A blank text is recorded as a warning only, yet still returns -1 because there are no tokens
  // to use.
  if (!*p) return problem_(record, PE_ERR_WARNING, 457);
  if (!alpha_(*p)) return problem_(record, PE_ERR_ERROR, 463);
  if (clean_copy_(record, p) != 0) return -1;
  return split_(record);
}

int pe_wkt_header(char* buffer, const char* keyword, const char* name) {
  if (!buffer) return 0;
  // The element is left open: parts and values follow, and pe_wkt_writer_end adds the closing
  // bracket. A null name is written as an empty quoted one.
  int n = pe_strupper(buffer, keyword);
  buffer[n++] = '[';
  buffer[n++] = '"';
  n += pe_strcpy(buffer + n, name ? name : "");
  buffer[n++] = '"';
  buffer[n] = 0;
  return n;
}

int pe_wkt_element_end(const pe_wkt_token_rec* tokens, int start) {
  // An index outside the list yields the count, so a walk using the result stops instead of
  // reading beyond the tokens.
  if (!tokens || start < 0 || start >= tokens->count) return tokens ? tokens->count : 0;
  int i = start + 1;
  while (i < tokens->count && tokens->tokens[i].level > tokens->tokens[start].level) ++i;
  return i;
}

int pe_wkt_outer_clauses(const char* text, pe_wkt_outer_t* outer) {
  *outer = pe_wkt_outer_t{};
  pe_wkt_token_rec rec;
  if (text == nullptr || pe_objstring_to_tokens(&rec, text, nullptr) != 0 || rec.count < 1) return 0;
  const pe_wkt_token* t = rec.tokens;
  // The texts are copied because the tokens point into the local record, which ends with this
  // call.
  std::snprintf(outer->keyword, sizeof outer->keyword, "%s", t[0].text);
  for (int i = 1; i < rec.count; ++i) {
    if (t[i].level != 1) continue;
    if (pe_strcmp_ci(t[i].text, "extension") == 0) outer->extension = 1;
    // The first AUTHORITY with a non-empty name wins, and it needs two tokens directly inside it.
    // AUTHORITY["ABC","1234"] gives authority ABC and code 1234.
    if (pe_strcmp_ci(t[i].text, "authority") != 0 || outer->authority[0] != '\0' || i + 2 >= rec.count ||
        t[i + 1].level != 2 || t[i + 2].level != 2)
      continue;
    std::snprintf(outer->authority, sizeof outer->authority, "%s", t[i + 1].text);
    char* end = nullptr;
    const long value = std::strtol(t[i + 2].text, &end, 10);
    // The whole token must be a number: "12x" stops the conversion early and leaves the code 0, as
    // do zero and negative values.
    if (end != t[i + 2].text && *end == '\0' && value >= 1 && value <= 0x7fffffff)
      outer->code = static_cast<int32_t>(value);
  }
  return 1;
}

int pe_wkt_writer_start(pe_wkt_writer_t* w, const void* obj, int type, const char* auth, int options, int size,
                        char* buf) {
  *w = pe_wkt_writer_t{};
  w->buf = buf;
  w->size = size < 0 ? PE_BUFFER_LEN : size;
  w->complete = 1;
  w->options = options;
  // Set before the checks, so a null buffer or an invalid object makes the type's writer return
  // -1; only the XML branch replaces it.
  w->result = -1;
  if (!buf) return 0;
  if (w->size > 0) buf[0] = 0;
  if (!pe_header_of_const(obj, type)) return 0;
  if (options & PE_WKTOPT_XML) {
    w->result = pe_xml_object_to_buf(obj, auth, options, w->size, buf);
    return 0;
  }
  return 1;
}

int pe_wkt_writer_begin(pe_wkt_writer_t* w, const void* obj, int type, const char* keyword, const char* auth,
                        int options, int size, char* buf) {
  if (!pe_wkt_writer_start(w, obj, type, auth, options, size, buf)) return 0;
  const pe_header_t* h = pe_header_of_const(obj, type);

  char synonym[PE_NAME_LEN] = "";
  const char* name = h->name;
  // The synonym buffer starts empty and the engine name is the fallback, so an authority that has
  // no name for the object still gets a usable header.
  if (!(options & PE_WKTOPT_OWN_NAME)) {
    if (auth && *auth) {
      authority_name_(type, h->name, auth, synonym);
      if (synonym[0]) name = synonym;
    } else if (h->orig_name[0]) {
      name = h->orig_name;
    }
  }

  // Top-only clause modes are cleared before the options go on to parts.
  int handed = options;
  // Both bits are tested together, since 0x1 and 0x2 set at once mean no clause. For 0x1 this
  // object writes the clause and the bits are removed for its parts; for 0x2 they are handed on;
  // 0x3 is also handed on and means none there too.
  const int authority_mode = options & (PE_WKTOPT_AUTH_TOP | PE_WKTOPT_AUTH_ALL);
  w->want_authority = authority_mode == PE_WKTOPT_AUTH_TOP || authority_mode == PE_WKTOPT_AUTH_ALL;
  if (authority_mode == PE_WKTOPT_AUTH_TOP) handed &= ~(PE_WKTOPT_AUTH_TOP | PE_WKTOPT_AUTH_ALL);
  const int display_mode = options & (PE_WKTOPT_DISP_TOP | PE_WKTOPT_DISP_ALL);
  w->want_dispname = display_mode == PE_WKTOPT_DISP_TOP || display_mode == PE_WKTOPT_DISP_ALL;
  if (display_mode == PE_WKTOPT_DISP_TOP) handed &= ~(PE_WKTOPT_DISP_TOP | PE_WKTOPT_DISP_ALL);
  w->want_metadata = (options & PE_WKTOPT_NO_METADATA) ? 0 : 1;
  // The nested bit keeps the parts' writers from laying out their pieces; the whole text is laid
  // out once, at the top.
  w->part_options = handed | PE_WKTOPT_NESTED;

  char head[PE_NAME_LEN + 64];
  char upper_keyword[48];
  // Bounds the keyword to 48 bytes, so that it fits with the bracket and quotes into the 64 bytes
  // head has beyond a name.
  pe_strncpy(upper_keyword, keyword ? keyword : "", sizeof upper_keyword);
  pe_wkt_header(head, upper_keyword, name);
  append_(w, head, false);
  return 1;
}

void pe_wkt_writer_add(pe_wkt_writer_t* w, const char* piece) {
  // The comma depends on the counted length, not on what the buffer holds, so the count stays
  // right after an overflow.
  if (piece && *piece) append_(w, piece, w->length > 0);
}

void pe_wkt_writer_add_number(pe_wkt_writer_t* w, double value) {
  char text[32];
  // The comma is unconditional, so a header or piece must already have been added.
  append_(w, pe_dtoa(value, text, 16), true);
}

int pe_wkt_writer_end(pe_wkt_writer_t* w) {
  append_(w, "]", false);
  return pe_wkt_writer_finish(w);
}

int pe_wkt_writer_finish(pe_wkt_writer_t* w) {
  if (!w->complete) {
    if (w->size > 0) w->buf[0] = 0;
    // The length does not include the terminator.
    return w->length;
  }
  if (!(w->options & PE_WKTOPT_NESTED) && (w->options & (PE_WKTOPT_EXPAND_SPACES | PE_WKTOPT_EXPAND_TABS))) {
    // Laid out in a work area first: the layout adds line breaks and indents.
    char laid_out[2 * PE_BUFFER_LEN];
    pe_str_expand_wkt(w->buf, "", w->options, sizeof laid_out, laid_out);
    const int n = static_cast<int>(std::strlen(laid_out));
    // The laid-out text must pass the same size test again, as it can be longer than the compact
    // text that did fit.
    if (n > w->size - 1) {
      w->buf[0] = 0;
      return n;
    }
    std::memcpy(w->buf, laid_out, static_cast<size_t>(n) + 1);
  }
  return 0;
}

int pe_wkt_reader_begin(pe_wkt_reader_t* r, int type, const char* keyword, const pe_wkt_token_rec* tokens,
                        const char* auth, int start, int* next, pe_err_t* err) {
  *r = pe_wkt_reader_t{};
  r->tokens = tokens;
  r->auth = auth;
  r->err = err;
  r->type = type;
  function_name_(r->function, sizeof r->function, type, "from_tokens");
  pe_err_clear(err);
  if (!tokens || start < 0 || start >= tokens->count) {
    // The next index is set on this failure too, and below before the remaining checks, so a
    // caller can go on behind an element that was refused.
    if (next) *next = tokens ? tokens->count : 0;
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 462, r->function, 'd', start);
    return 0;
  }
  r->start = start;
  r->end = pe_wkt_element_end(tokens, start);
  if (next) *next = r->end;
  // An element needs at least its keyword and one more token, which is taken as the name.
  if (r->end - start < 2) {
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 459, r->function);
    return 0;
  }
  if (pe_strcmp_ci(tokens->tokens[start].text, keyword) != 0) {
    char lower[48];
    pe_strncpy(lower, keyword ? keyword : "", sizeof lower);
    pe_strlower(lower, lower);
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 466, r->function, 's', lower);
    return 0;
  }
  if (tokens->tokens[start + 1].level > tokens->tokens[start].level + 1) {
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 465, r->function);
    return 0;
  }
  // Points into the token record, which must therefore outlive the reader.
  r->name = tokens->tokens[start + 1].text;
  r->position = start + 2;
  return 1;
}

const char* pe_wkt_reader_value(const pe_wkt_reader_t* r, int k) {
  // k counts tokens after the name, including those nested in children. In A["n",B[1],2], k = 0 is
  // the keyword B and k = 1 lies inside it, so both give null; k = 2 gives "2".
  const int i = r->start + 2 + k;
  if (k < 0 || i >= r->end) return nullptr;
  const pe_wkt_token* t = r->tokens->tokens;
  const int level = t[r->start].level + 1;
  if (t[i].level != level || (i + 1 < r->end && t[i + 1].level > level)) return nullptr;
  return t[i].text;
}

int pe_wkt_reader_next_child(pe_wkt_reader_t* r) {
  const pe_wkt_token* t = r->tokens->tokens;
  const int level = t[r->start].level + 1;
  // The position stays on the child that is returned. Without pe_wkt_reader_continue or
  // pe_wkt_reader_skip before the next call, the same child comes back again. A child with empty
  // brackets has no deeper token and is passed over like a bare value.
  for (; r->position < r->end; ++r->position) {
    const int i = r->position;
    if (t[i].level == level && i + 1 < r->end && t[i + 1].level > level) return i;
  }
  return -1;
}

void pe_wkt_reader_continue(pe_wkt_reader_t* r, int next) {
  // If the child's reader did not move the index forward, the child is stepped over by its levels,
  // so the walk always advances.
  r->position = next > r->position ? next : pe_wkt_element_end(r->tokens, r->position);
}

void pe_wkt_reader_skip(pe_wkt_reader_t* r, int child) { r->position = pe_wkt_element_end(r->tokens, child); }

int pe_wkt_reader_fail(pe_wkt_reader_t* r) {
  // Set whether or not reading stops, so the failure can still be seen after the walk has gone on.
  r->failed = 1;
  return r->err ? 1 : 0;
}

int pe_wkt_reader_error(pe_wkt_reader_t* r, int number) {
  pe_err_arg(r->err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, number, r->function, 's', r->name ? r->name : "");
  return pe_wkt_reader_fail(r);
}

const char* pe_wkt_reader_names(const pe_wkt_reader_t* r, char* scratch, char* orig_name) {
  const char* name = r->name ? r->name : "";
  // The lookups hand back a copy cut to a name's capacity: equal to the
  // token's start and no synonym kept means no row matched.
  auto unmatched = [&](const char* engine) {
    // Only the first PE_NAME_LEN - 1 characters are compared: an unknown name of 100 characters
    // comes back cut to 79 and must still count as unmatched.
    return !orig_name[0] && std::strncmp(engine, name, PE_NAME_LEN - 1) == 0;
  };
  // A generic unit is looked up among the linear units first, and among the angular ones only when
  // no row matched.
  const int type = r->type == PE_TYPE_UNIT ? PE_TYPE_LINUNIT : r->type;
  const char* engine = pe_synonym_lookup_by_syn(type, name, r->auth, scratch, orig_name);
  if (r->type == PE_TYPE_UNIT && unmatched(engine))
    engine = pe_synonym_lookup_by_syn(PE_TYPE_ANGUNIT, name, r->auth, scratch, orig_name);
  // An unknown name goes to the constructor whole, so that a name too long
  // is reported there.
  return unmatched(engine) ? name : engine;
}

void pe_wkt_reader_finish(const pe_wkt_reader_t* r, void* obj, const char* orig_name) {
  // The stored name is the one pe_wkt_writer_begin prefers when no authority is given, so an
  // object read from text is written back under the name it was read with.
  pe_header_orig_name_set(obj, r->type, orig_name);
  pe_header_status_set(obj, r->type, PE_STATUS_STRING);
}

void* pe_wkt_from_string(int type, const char* keyword, const char* text, const char* auth, pe_err_t* err,
                         pe_wkt_from_tokens_rtn from_tokens) {
  return pe_wkt_from_string_either(type, keyword, nullptr, text, auth, err, from_tokens);
}

void* pe_wkt_from_string_either(int type, const char* keyword, const char* other, const char* text, const char* auth,
                                pe_err_t* err, pe_wkt_from_tokens_rtn from_tokens) {
  pe_err_clear(err);
  char function[64];
  const char* t = text;
  while (t && space_(*t)) ++t;
  if (!t || !*t) {
    function_name_(function, sizeof function, type, "from_string_errext");
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 456, function);
    return nullptr;
  }
  // Leading blanks are already skipped, so indented XML is recognised too. The keywords and
  // from_tokens play no part on this path.
  if (*t == '<') return pe_xml_buf_to_object(type, t, auth, err);
  pe_wkt_token_rec tokens;
  int rc = pe_objstring_to_tokens(&tokens, t, keyword);
  // Only a missing keyword leads to the second attempt; any other problem belongs to an element
  // that was found. The second call resets the record, so the first 466 is not reported if it
  // succeeds.
  if (rc != 0 && other && tokens.err_severity == PE_ERR_ERROR && tokens.err_number == 466)
    rc = pe_objstring_to_tokens(&tokens, t, other);
  if (tokens.err_severity) {
    function_name_(function, sizeof function, type, "from_wkt_errext");
    pe_err_str(err, tokens.err_severity, PE_ERR_CLASS_WKT, tokens.err_number, function, tokens.err_message);
  }
  if (rc != 0 || !from_tokens) return nullptr;
  // The token record lives in this call's frame, so from_tokens must copy whatever the new object
  // keeps.
  return from_tokens(&tokens, auth, 0, nullptr, err);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
