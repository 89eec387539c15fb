/*
 * Turns an XML stream into a tree by feeding chunks from a read callback to expat, whose events
 * run handlers sharing one state record inside pe_vxml_get_cb. A start tag leaves its element
 * pending in current; the next tag decides its kind, a group if a child starts and an item if the
 * element ends, and a non-root element is linked only then. The file, stream and text loaders end
 * in pe_vxml_get_cb with their own read functions. An element callback can consume the root's
 * children as they complete, so a long document need not be held whole.
 */
#include "projection/xml/vxml_reader.h"

#include <expat.h>

#include <cctype>
#include <cstring>

#include "projection/xml/vxml_writer.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// The unsigned parameter keeps the argument of isspace within its valid range; byte 0xFF does not
// count as white space in any locale.
bool white_(unsigned char c) { return c != 0xFF && std::isspace(c); }

// Cuts in place. Leading white space stays, and a value of nothing but white space becomes empty.
void strip_trailing_(char* value) {
  size_t n = std::strlen(value);
  while (n > 0 && white_(static_cast<unsigned char>(value[n - 1]))) --n;
  value[n] = 0;
}

// Counts one for each element and one for each attribute: an element with two attributes and one
// plain child gives 4. The recursion goes as deep as the tree, which the reader's depth limit
// bounds.
int count_records_(const pe_xd_t* list) {
  int n = 0;
  for (; list; list = list->next) {
    ++n;
    for (const pe_xd_attr_t* a = list->attr; a; a = a->next) ++n;
    n += count_records_(list->child);
  }
  return n;
}

// Frees what the caller was done with and takes it off the record count.
void release_(pe_vxml_state_t* s, pe_xd_t* list) {
  // Must come before the free, since the count walks the records. Taking them off lets a callback
  // read pass more than PE_VXML_MAX_RECORDS records in total, as the limit is on live ones.
  s->records -= count_records_(list);
  pe_xd_free_list(list);
}

// Links e, an element at depth level, as the last child of the current
// parent.
void link_(pe_vxml_state_t* s, int level, pe_xd_t* e) {
  e->parent = s->parent;
  // An empty slot means that the open parent has no linked child yet, so e becomes its first.
  if (pe_xd_t* last = s->tail[level]) {
    last->next = e;
    e->prev = last;
  } else {
    s->parent->child = e;
  }
  s->tail[level] = e;
}

// Stops the parse from inside a handler; the read then fails with the
// reason in the parser's line and column form.
void stop_(pe_vxml_state_t* s, const char* reason) {
  // The first reason wins. The handlers test failed too, because expat may still deliver some
  // events after XML_StopParser.
  if (s->failed) return;
  s->failed = 1;
  // Copies at most 63 bytes; the last byte stays zero from the state's initialisation and ends the
  // text.
  std::strncpy(s->error, reason, sizeof s->error - 1);
  XML_StopParser(static_cast<XML_Parser>(s->parser), XML_FALSE);
}

// Expat requires its XMLCALL calling convention, so these wrappers stand between it and the plain
// handlers.
void XMLCALL beg_(void* s, const XML_Char* name, const XML_Char** atts) { pe_vxml_beg_elem(s, name, atts); }
void XMLCALL end_(void* s, const XML_Char* name) { pe_vxml_end_elem(s, name); }
void XMLCALL chars_(void* s, const XML_Char* text, int len) { pe_vxml_char_data(s, text, len); }
void XMLCALL pi_(void* s, const XML_Char* target, const XML_Char* data) { pe_vxml_proc_inst(s, target, data); }

int read_fp_(void* handle, char* chunk, int capacity, char* errtext) {
  FILE* fp = static_cast<FILE*>(handle);
  chunk[0] = 0;
  if (!std::fgets(chunk, capacity, fp)) chunk[0] = 0;
  // fgets gives null both at the end of input and on failure; ferror tells them apart, so that 0
  // keeps meaning the end.
  if (std::ferror(fp)) {
    pe_vxml_error_text(errtext, "Error in read");
    return -1;
  }
  return static_cast<int>(std::strlen(chunk));
}

int read_text_(void* handle, char* chunk, int capacity, char*) {
  // handle points to the caller's position, not to the text, so each call moves on: 1500 bytes
  // asked for in chunks of 1024 give 1024, 476 and then 0.
  const char** at = static_cast<const char**>(handle);
  int n = 0;
  while (n < capacity && (*at)[n]) ++n;
  std::memcpy(chunk, *at, static_cast<size_t>(n));
  *at += n;
  return n;
}

}  // namespace

extern "C" {

void pe_vxml_beg_elem(void* state, const char* name, const char** attributes) {
  auto* s = static_cast<pe_vxml_state_t*>(state);
  if (s->failed) return;
  // A start tag while an element is pending shows that the pending one has a child: it becomes a
  // group, is linked unless it is the root, and takes over as parent.
  if (pe_xd_t* c = s->current) {
    c->kind = PE_XD_GRP;
    strip_trailing_(c->value);
    if (!s->root)
      s->root = c;
    else if (c != s->root)
      link_(s, s->depth, c);
    s->parent = c;
    // Children of c sit one level deeper. Their slot may still hold the last child of an earlier
    // group, to which the first child here would otherwise be appended.
    s->tail[s->depth + 1] = nullptr;
    s->current = nullptr;
  }
  // Depth 256 is the deepest accepted. A child begun there first clears tail[257], the last slot
  // of the array, and is then refused.
  if (++s->depth > PE_VXML_MAX_DEPTH) return stop_(s, "elements nested too deeply");
  if (std::strlen(name) >= PE_XD_NAME_LEN) return stop_(s, "element name too long");
  if (++s->records > PE_VXML_MAX_RECORDS) return stop_(s, "too many elements");
  pe_xd_t* e = pe_xd_new();
  if (!e) return stop_(s, "out of memory");
  std::strcpy(e->name, name);
  // Set before the attributes are read, so that a stop in the loop below still leaves the element
  // reachable for the final cleanup.
  s->current = e;
  s->length = 0;
  if (!s->root) s->root = e;
  for (const char** a = attributes; a && a[0]; a += 2) {
    if (++s->records > PE_VXML_MAX_RECORDS) return stop_(s, "too many elements");
    if (pe_xd_add_attr(e, a[0], a[1]) != 0) --s->records;  // too long for the record: dropped
  }
}

void pe_vxml_char_data(void* state, const char* bytes, int count) {
  auto* s = static_cast<pe_vxml_state_t*>(state);
  // Text is kept just while an element is pending, that is up to its first child or its end tag;
  // text between later tags is dropped.
  if (s->failed || !s->current || count <= 0) return;
  // Expat may deliver one run of text in several calls, so length carries the fill. Bytes beyond
  // the value's room are cut without failing the read.
  const int room = PE_XD_VALUE_LEN - 1 - s->length;
  const int n = count < room ? count : room;
  if (n <= 0) return;
  std::memcpy(s->current->value + s->length, bytes, static_cast<size_t>(n));
  s->length += n;
  s->current->value[s->length] = 0;
}

void pe_vxml_end_elem(void* state, const char* name) {
  auto* s = static_cast<pe_vxml_state_t*>(state);
  if (s->failed) return;
  // Keeps the closing element's own depth for link_, since s->depth now stands for its parent.
  const int level = s->depth--;
  if (pe_xd_t* c = s->current) {
    strip_trailing_(c->value);
    c->kind = PE_XD_ITEM;
    s->current = nullptr;
    s->length = 0;
    // A root without children stays an item. done is not set here, so reading goes on until the
    // input ends.
    if (c == s->root) return;
    // A plain item directly under the root is offered before it is linked, so a release needs no
    // unlinking.
    if (s->callback && s->parent == s->root && s->callback(s->data, c) == 0) {
      release_(s, c);
      return;
    }
    link_(s, level, c);
    return;
  }
  pe_xd_t* closing = s->parent;
  if (!closing) return;
  pe_xd_t* up = closing->parent;  // closing itself may be released below
  if (s->root && std::strcmp(name, s->root->name) == 0) s->done = 1;
  if (s->callback && up && up == s->root && s->root->child && s->callback(s->data, s->root->child) == 0) {
    release_(s, s->root->child);
    s->root->child = nullptr;
    // Depth 2 is the root's child level. Its list has just been freed, and link_ would otherwise
    // append to a freed element.
    s->tail[2] = nullptr;
  }
  s->parent = up;
}

void pe_vxml_proc_inst(void*, const char*, const char*) {}

pe_xd_t* pe_vxml_get_cb(void* handle, pe_vxml_read_fn fn, pe_vxml_elem_fn callback, void* data, char* errtext) {
  char local[PE_VXML_ERR_LEN];
  if (!errtext) errtext = local;
  errtext[0] = 0;
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (!parser) {
    pe_vxml_error_text(errtext, "Cannot create parser struct");
    return nullptr;
  }
  pe_vxml_state_t s{};
  s.parser = parser;
  s.callback = callback;
  s.data = data;
  XML_SetUserData(parser, &s);
  XML_SetElementHandler(parser, beg_, end_);
  XML_SetCharacterDataHandler(parser, chars_);
  XML_SetProcessingInstructionHandler(parser, pi_);

  char chunk[PE_VXML_CHUNK_LEN];
  bool given = false;
  bool ok = false;
  for (;;) {
    errtext[0] = 0;
    int n = fn(handle, chunk, PE_VXML_CHUNK_LEN, errtext);
    if (n < 0) {
      if (!errtext[0]) pe_vxml_error_text(errtext, "Error in read");
      break;
    }
    // Keeps a callback that reports more than it was offered from making the parser read past
    // chunk.
    if (n > PE_VXML_CHUNK_LEN) n = PE_VXML_CHUNK_LEN;
    const bool final = n == 0;
    if (final) s.done = 1;
    const char* p = chunk;
    // An XML declaration must be the first thing expat sees, so leading white space is dropped,
    // over several chunks if need be. Line numbers in messages therefore start at the first chunk
    // with content.
    if (!given) {
      while (n > 0 && white_(static_cast<unsigned char>(*p))) ++p, --n;
      if (n == 0 && !final) continue;
      if (n == 0) {
        pe_vxml_error_text(errtext, "Empty input stream");
        break;
      }
      given = true;
    }
    if (XML_Parse(parser, p, n, final) == XML_STATUS_ERROR) {
      // After a stop by a handler expat knows just that it was aborted, so the stored reason is
      // reported instead.
      const char* reason = s.failed ? s.error : XML_ErrorString(XML_GetErrorCode(parser));
      pe_vxml_error_text(errtext, "line %d: col %d: %s", static_cast<int>(XML_GetCurrentLineNumber(parser)),
                         static_cast<int>(XML_GetCurrentColumnNumber(parser)), reason ? reason : "");
      break;
    }
    // Tested after the parse result, so input that ends inside an open element fails even though
    // its end has already set done.
    if (s.done) {
      ok = s.root != nullptr;
      if (!ok) pe_vxml_error_text(errtext, "Empty input stream");
      break;
    }
  }
  XML_ParserFree(parser);
  // An element begun but not linked: left after a failure, or after an
  // inner element named like the root ended the document early.
  if (s.current && s.current != s.root) pe_xd_free(s.current);
  if (ok) return s.root;
  pe_xd_free_list(s.root);
  return nullptr;
}

pe_xd_t* pe_vxml_get(void* handle, pe_vxml_read_fn fn, char* errtext) {
  return pe_vxml_get_cb(handle, fn, nullptr, nullptr, errtext);
}

pe_xd_t* pe_vxml_load_fp_cb(FILE* fp, pe_vxml_elem_fn callback, void* data, char* errtext) {
  if (!fp) {
    pe_vxml_error_text(errtext, "NULL stream pointer");
    return nullptr;
  }
  return pe_vxml_get_cb(fp, read_fp_, callback, data, errtext);
}

pe_xd_t* pe_vxml_load_fp(FILE* fp, char* errtext) { return pe_vxml_load_fp_cb(fp, nullptr, nullptr, errtext); }

pe_xd_t* pe_vxml_load_file_cb(const char* path, pe_vxml_elem_fn callback, void* data, char* errtext) {
  if (!path) path = "";
  // Goes to the stream form directly, so standard input is not closed.
  if (std::strcmp(path, "-") == 0) return pe_vxml_load_fp_cb(stdin, callback, data, errtext);
  FILE* fp = std::fopen(path, "r");
  if (!fp) {
    pe_vxml_error_text(errtext, "Cannot open input file %s", path);
    return nullptr;
  }
  pe_xd_t* root = pe_vxml_load_fp_cb(fp, callback, data, errtext);
  std::fclose(fp);
  return root;
}

pe_xd_t* pe_vxml_load_file(const char* path, char* errtext) {
  return pe_vxml_load_file_cb(path, nullptr, nullptr, errtext);
}

pe_xd_t* pe_vxml_load_buf_cb(const char* text, pe_vxml_elem_fn callback, void* data, char* errtext) {
  if (!text) {
    pe_vxml_error_text(errtext, "NULL buffer pointer");
    return nullptr;
  }
  // Catches just the zero-length text; one of white space alone fails later with "Empty input
  // stream".
  if (!*text) {
    pe_vxml_error_text(errtext, "Empty buffer");
    return nullptr;
  }
  // A local cursor that read_text_ advances; the caller's pointer is untouched.
  const char* at = text;
  return pe_vxml_get_cb(&at, read_text_, callback, data, errtext);
}

pe_xd_t* pe_vxml_load_buf(const char* text, char* errtext) {
  return pe_vxml_load_buf_cb(text, nullptr, nullptr, errtext);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
