#pragma once
// The XML reader: builds an XD tree from text with the expat parser, read in
// chunks through a read callback; the file, stream and text front ends wrap
// it. Every input is outside input: malformed, truncated or oversized text
// fails with a message in the caller's error text (PE_VXML_ERR_LEN bytes,
// null allowed) and frees what was built. The caller owns the returned tree
// (pe_xd_free_list). Everything lives in the call, so calls may run in
// parallel.

#include <cstdio>

#include "projection/xml/xd.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// Size of the chunks asked of a read callback.
constexpr int PE_VXML_CHUNK_LEN = 1024;
// Limits that keep a hostile document's tree small and its walks shallow
// (the engine's element forms nest fewer than ten levels and hold a few
// hundred records): deeper nesting or more live elements and attributes
// fail the read.
constexpr int PE_VXML_MAX_DEPTH = 256;
constexpr int PE_VXML_MAX_RECORDS = 65536;

// Places up to capacity bytes in chunk: their count, 0 at the end of the
// input, a negative value on failure (a message may be left in errtext).
typedef int (*pe_vxml_read_fn)(void* handle, char* chunk, int capacity, char* errtext);
// Offered each complete direct child of the root: 0 when the caller is done
// with it (the reader frees it), any other value leaves it in the tree.
typedef int (*pe_vxml_elem_fn)(void* data, pe_xd_t* element);

// The reader state the parser handlers share (the parser's user data).
struct pe_vxml_state_t {
  void* parser;       // the expat parser
  pe_xd_t* current;   // start tag read, no child yet (not linked unless root)
  pe_xd_t* root;
  pe_xd_t* parent;    // the current parent
  int done;           // root's end tag seen or input ended
  int length;         // bytes in current's value
  pe_vxml_elem_fn callback;
  void* data;
  int depth;          // open elements
  int records;        // live elements and attributes
  int failed;         // a handler stopped the parser
  char error[64];     // what it stopped for
  // tail[d]: the last child linked so far to the open group at depth d - 1
  // (the root at depth 1), so that appending stays linear.
  pe_xd_t* tail[PE_VXML_MAX_DEPTH + 2];
};

// Reads one document; the root, or null with the message in errtext.
pe_xd_t* pe_vxml_get_cb(void* handle, pe_vxml_read_fn fn, pe_vxml_elem_fn callback, void* data, char* errtext);
pe_xd_t* pe_vxml_get(void* handle, pe_vxml_read_fn fn, char* errtext);
// path "-" is standard input.
pe_xd_t* pe_vxml_load_file_cb(const char* path, pe_vxml_elem_fn callback, void* data, char* errtext);
pe_xd_t* pe_vxml_load_file(const char* path, char* errtext);
pe_xd_t* pe_vxml_load_fp_cb(FILE* fp, pe_vxml_elem_fn callback, void* data, char* errtext);
pe_xd_t* pe_vxml_load_fp(FILE* fp, char* errtext);
// text is NUL-terminated.
pe_xd_t* pe_vxml_load_buf_cb(const char* text, pe_vxml_elem_fn callback, void* data, char* errtext);
pe_xd_t* pe_vxml_load_buf(const char* text, char* errtext);

// The parser handlers; state is the pe_vxml_state_t. attributes holds
// name/value pairs ending with a null name.
void pe_vxml_beg_elem(void* state, const char* name, const char** attributes);
void pe_vxml_end_elem(void* state, const char* name);
void pe_vxml_char_data(void* state, const char* bytes, int count);
void pe_vxml_proc_inst(void* state, const char* target, const char* data);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
