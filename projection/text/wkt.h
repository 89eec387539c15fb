#pragma once
// The bracketed text form shared by every engine object: the tokenizer that
// cuts a text into a token list, the element header, the writer that joins
// an element's pieces under the writers' buffer protocol, the reader
// skeleton every _from_tokens follows, and the text reader entry point of
// every _from_string_auth_errext. Work happens in caller-owned records and
// fixed buffers; nothing here allocates except the objects readers make.

#include <cstdint>

#include "projection/core/object_types.h"
#include "projection/errors/errors.h"

namespace Kaldo_pelltide {
namespace Projection {

// Writer options of every pe_TYPE_to_string_*; bits not listed pass down to
// the parts unchanged.
// AUTHORITY clause (bits 0x3): 1 top object only, 2 the object and every
// part, 0 or 3 none.
constexpr int PE_WKTOPT_AUTH_MASK = 0x3;
constexpr int PE_WKTOPT_AUTH_TOP = 0x1;
constexpr int PE_WKTOPT_AUTH_ALL = 0x2;
// The authority writer quotes "name:version".
constexpr int PE_WKTOPT_AUTH_VERSION = 0x4;
// DISPNAME clause (bits 0x30): 0x10 top object only, 0x20 the object and
// every part, 0 or 0x30 none.
constexpr int PE_WKTOPT_DISP_MASK = 0x30;
constexpr int PE_WKTOPT_DISP_TOP = 0x10;
constexpr int PE_WKTOPT_DISP_ALL = 0x20;
// 0x40 (units also write their display texts) belongs to the unit writers.
// The header carries the object's own name: no synonym lookup, no original name.
constexpr int PE_WKTOPT_OWN_NAME = 0x80;
// The finished top-level text is laid out on indented lines; tabs with 0x200,
// spaces with 0x100 alone.
constexpr int PE_WKTOPT_EXPAND_MASK = 0x300;
constexpr int PE_WKTOPT_EXPAND_SPACES = 0x100;
constexpr int PE_WKTOPT_EXPAND_TABS = 0x200;
// The XML form is written instead.
constexpr int PE_WKTOPT_XML = 0x2000;
// METADATA clauses are left out.
constexpr int PE_WKTOPT_NO_METADATA = 0x4000;
// Set on the options handed to parts: the text is nested and never laid out.
constexpr int PE_WKTOPT_NESTED = 0x8000;

extern "C" {

constexpr int PE_WKT_TOKEN_MAX = 256;
// Largest piece buffer of the small parts (authorities, units, spheroids ...).
constexpr int PE_WKT_PIECE_LEN = 512;

struct pe_wkt_token {
  char* text;     // inside the record's text
  int32_t level;  // 0 the outermost keyword, +1 inside each bracket
};

// Filled by pe_objstring_to_tokens, read by every _from_tokens.
struct pe_wkt_token_rec {
  char text[PE_BUFFER_LEN];
  pe_wkt_token tokens[PE_WKT_TOKEN_MAX];
  int32_t count;
  int32_t err_severity;  // 0, 2 (warning) or 4 (error)
  int32_t err_number;
  char err_message[PE_ERR_TEXT_LEN];
};

// Cuts the element that starts at the first occurrence of keyword opening a
// bracket (the text's start for a null or empty keyword) into tokens. '('
// and ')' read as brackets; white space outside quotes is dropped; text
// after the outermost element is ignored. 0 when the token list is usable
// (a missing final bracket is only warning 464), -1 otherwise; the problem
// fields say what was found (457, 458, 463, 466, 467, 468, 469). Never reads
// past the text's terminator nor writes past the record.
int pe_objstring_to_tokens(pe_wkt_token_rec* record, const char* text, const char* keyword);

// Writes KEYWORD (upper case), '[', '"', name and '"' and terminates; the
// length written. Requires: buffer holds the keyword, the name and 4 more.
int pe_wkt_header(char* buffer, const char* keyword, const char* name);

// First token after element start: the first later token not deeper than
// the start token (or the count).
int pe_wkt_element_end(const pe_wkt_token_rec* tokens, int start);

// --- Writing -------------------------------------------------------------
// A type's writer: begin; add its parts' pieces (written by the parts'
// writers with part_options into piece buffers) and its values in its
// order, then the metadata, display-name and authority pieces when wanted;
// end.
struct pe_wkt_writer_t {
  char* buf;
  int size;
  int length;    // length of the complete text so far
  int complete;  // 1 while every item so far was appended
  int options;
  int part_options;    // options for the parts' and the clauses' writers
  int want_authority;  // this object writes its AUTHORITY clause
  int want_dispname;   // ... its DISPNAME clause
  int want_metadata;   // ... its METADATA clause
  int result;          // what the type's writer returns when begin gives 0
};

// Steps shared by every writer: a null buf gives -1, a negative size counts
// as 3072, buf is emptied, an object invalid under type gives -1, the XML
// option hands over to the XML writer; then the header with the chosen name
// (engine name under PE_WKTOPT_OWN_NAME; else with an authority the name
// that authority writes; else the name as read, or the engine name).
// Returns 1 to go on, 0 when the writer must return w->result.
int pe_wkt_writer_begin(pe_wkt_writer_t* w, const void* obj, int type, const char* keyword, const char* auth,
                        int options, int size, char* buf);
// The steps of pe_wkt_writer_begin before the header, for a text that is
// not one element: the pieces are then added as they come, the first one
// without a comma, and pe_wkt_writer_finish ends the text.
int pe_wkt_writer_start(pe_wkt_writer_t* w, const void* obj, int type, const char* auth, int options, int size,
                        char* buf);
// Appends "," (unless the text is still empty) and the piece; an empty
// piece (a part that was missing or did not fit its piece buffer) is left
// out.
void pe_wkt_writer_add(pe_wkt_writer_t* w, const char* piece);
// Appends "," and the value as pe_dtoa writes it with 16 digits.
void pe_wkt_writer_add_number(pe_wkt_writer_t* w, double value);
// Appends "]" and finishes the text.
int pe_wkt_writer_end(pe_wkt_writer_t* w);
// Returns 0 with the text in buf (laid out when the options ask for it and
// the text is not nested), or the length the complete text needs with buf
// emptied.
int pe_wkt_writer_finish(pe_wkt_writer_t* w);

// --- Reading -------------------------------------------------------------
struct pe_wkt_reader_t {
  const pe_wkt_token_rec* tokens;
  const char* auth;
  pe_err_t* err;
  int type;
  char function[64];  // "pe_TYPE_from_tokens", the name errors go under
  int start;          // the keyword token
  int end;            // first token after the element
  int position;       // next token the child walk looks at
  int failed;
  const char* name;  // the name token's text
};

// Steps shared by every _from_tokens: clears err; checks the start (462),
// the element's extent (459), the keyword under pe_strcmp_ci (466, keyword
// in lower case as value) and the name (465); stores the element's end in
// *next when next is given, whatever follows. 1 to go on, 0 with the error
// recorded.
int pe_wkt_reader_begin(pe_wkt_reader_t* r, int type, const char* keyword, const pe_wkt_token_rec* tokens,
                        const char* auth, int start, int* next, pe_err_t* err);
// Value k (0 the first after the name) when it is a bare value inside the
// element; else null.
const char* pe_wkt_reader_value(const pe_wkt_reader_t* r, int k);
// Index of the next child element's keyword token (bare values are
// stepped over), or -1 at the element's end. After reading the child with
// its type's _from_tokens, call pe_wkt_reader_continue with the index it
// gave; an unknown child is stepped over with pe_wkt_reader_skip.
int pe_wkt_reader_next_child(pe_wkt_reader_t* r);
void pe_wkt_reader_continue(pe_wkt_reader_t* r, int next);
void pe_wkt_reader_skip(pe_wkt_reader_t* r, int child);
// Marks the read as failed (a child that could not be read); 1 when
// reading must stop now (an error record is given), 0 when it goes on to
// see every problem.
int pe_wkt_reader_fail(pe_wkt_reader_t* r);
// Reports error number (severity 4, class 16) with the element's name as
// value and fails as pe_wkt_reader_fail: for duplicate and missing parts.
int pe_wkt_reader_error(pe_wkt_reader_t* r, int number);
// The name to make the object with: the engine name of the name token (held
// in scratch, 80 characters) or the token itself when no synonym matched;
// orig_name (80) receives the synonym to keep as the name as read.
// Requires: scratch and orig_name not null.
const char* pe_wkt_reader_names(const pe_wkt_reader_t* r, char* scratch, char* orig_name);
// Marks a new object as read from text: name as read and status string.
void pe_wkt_reader_finish(const pe_wkt_reader_t* r, void* obj, const char* orig_name);

// What sits directly inside a text's outermost element, also of a text no
// reader can make an object of: filled by pe_wkt_outer_clauses.
struct pe_wkt_outer_t {
  char keyword[16];             // the outermost keyword as written, cut to 15 characters
  char authority[PE_NAME_LEN];  // the AUTHORITY element's authority name, cut to 79; empty without one
  int32_t code;                 // its code when a whole number of 1 or more, else 0
  int32_t extension;            // 1 when an EXTENSION element sits there
};

// 1 with outer filled when the text tokenizes, else 0 with outer emptied.
// Requires: outer not null.
int pe_wkt_outer_clauses(const char* text, pe_wkt_outer_t* outer);

// Reads one object of a type from its token list.
typedef void* (*pe_wkt_from_tokens_rtn)(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next,
                                        pe_err_t* err);
// The text reader entry point of every type: clears err; a null or blank
// text is error 456 under "pe_TYPE_from_string_errext"; '<' first goes to
// the XML reader; otherwise the text is tokenized with the keyword (problems
// recorded under "pe_TYPE_from_wkt_errext") and read from token 0.
void* pe_wkt_from_string(int type, const char* keyword, const char* text, const char* auth, pe_err_t* err,
                         pe_wkt_from_tokens_rtn from_tokens);
// The same for a type with two keywords: when the text holds no element of
// the first (tokenizer error 466), it is tokenized again with the other.
void* pe_wkt_from_string_either(int type, const char* keyword, const char* other, const char* text, const char* auth,
                                pe_err_t* err, pe_wkt_from_tokens_rtn from_tokens);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
