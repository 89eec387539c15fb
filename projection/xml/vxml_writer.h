#pragma once
// The XML writer of XD trees: pe_vxml_put turns a list into text piece by
// piece through a write callback; the file, stream and buffer front ends
// wrap it. Everything lives in the call's context, so calls may run in
// parallel on different trees. Error texts go into the caller's buffer of
// PE_VXML_ERR_LEN bytes (null allowed).

#include <cstdio>

#include "projection/xml/xd.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

constexpr int PE_VXML_ERR_LEN = 256;

// Write mode bits. The low three bits: 0 one line, 1 one space per level,
// 2 one tab per level, 3 .. 7 line breaks without indentation.
constexpr int PE_VXML_INDENT_MASK = 0x07;
constexpr int PE_VXML_ATTR_LINES = 0x08;     // attributes on lines of their own (with 1 or 2)
constexpr int PE_VXML_NO_EMPTY_TAG = 0x10;   // every element gets an end tag
constexpr int PE_VXML_FRAGMENT = 0x40;       // no XML declaration

// Takes len bytes of text; 0 to go on, any other value stops the writing.
typedef int (*pe_vxml_write_fn)(void* handle, const char* text, int len, char* errtext);

// The write context of one document.
struct pe_vxml_ctx_t {
  void* handle;   // passed to the write callback
  char* errtext;  // the caller's error text (may be null)
  int depth;      // nesting level being written, 0 for top-level elements
  int flags;      // the write mode
};

// Writes the declaration (unless PE_VXML_FRAGMENT) and every element of
// list: 0, the first non-zero callback result, or -1 with "NULL data object"
// for a null list.
int pe_vxml_put(void* handle, pe_vxml_write_fn fn, const pe_xd_t* list, int mode, char* errtext);
int pe_vxml_save_prolog(pe_vxml_ctx_t* ctx, pe_vxml_write_fn fn);
// The element and its subtree at the context's depth.
int pe_vxml_save_list(pe_vxml_ctx_t* ctx, pe_vxml_write_fn fn, const pe_xd_t* element);
int pe_vxml_save_epilog(pe_vxml_ctx_t* ctx, pe_vxml_write_fn fn);

// To a named file ("-": standard output) or an open stream: 0 or -1.
int pe_vxml_save_file(const char* path, const pe_xd_t* list, int mode, char* errtext);
int pe_vxml_save_fp(FILE* fp, const pe_xd_t* list, int mode, char* errtext);
// Into buf of size bytes (at least 1, NUL-terminated): 0 when the whole
// text fits; else the length of the whole text (without the NUL) with
// "Buffer length exceeded" and as much as fits stored; -1 for a null list
// or buffer or a size below 1.
int pe_vxml_save_buf(char* buf, int size, const pe_xd_t* list, int mode, char* errtext);

}  // extern "C"

// Sets errtext (when not null) to the formatted message cut to 255
// characters. Shared by the writer and the reader.
void pe_vxml_error_text(char* errtext, const char* format, ...);

}  // namespace Projection
}  // namespace Kaldo_pelltide
