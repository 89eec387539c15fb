/*
 * Writes an element tree as XML by building short string pieces and handing each to a write
 * callback; the stream, file and buffer front ends differ in the callback they pass to
 * pe_vxml_put. That function writes the prolog unless a fragment is asked for, then the listed
 * elements in turn. Groups recurse through pe_vxml_save_list, while child items are written in
 * their parent's loop. The shared context carries the sink, the flags and the depth, which is
 * raised for children and put back afterwards. A nonzero callback result ends the writing.
 */
#include "projection/xml/vxml_writer.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "projection/errors/guard.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// True for 0x80 to 0xBF, the bytes that follow a UTF-8 lead byte.
bool continuation_(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence at p (2 to 4), else 0.
int utf8_sequence_(const unsigned char* p) {
  // Following bytes are tested in order and the first mismatch ends the test. The terminating zero
  // is such a mismatch, so a sequence cut off by the end of the text is not read past it.
  const unsigned char c = p[0];
  // 0xC0 and 0xC1 are left out because they could just begin overlong forms of ASCII characters.
  if (c >= 0xC2 && c <= 0xDF) return continuation_(p[1]) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    // After 0xE0 a second byte below 0xA0 would be an overlong form; after 0xED one above 0x9F
    // would be a surrogate.
    const unsigned char lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    return p[1] >= lo && p[1] <= hi && continuation_(p[2]) ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    // After 0xF0 a second byte below 0x90 would be overlong; after 0xF4 one above 0x8F would pass
    // U+10FFFF, the last code point.
    const unsigned char lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    return p[1] >= lo && p[1] <= hi && continuation_(p[2]) && continuation_(p[3]) ? 4 : 0;
  }
  return 0;
}

// The escaping rule of attribute and element values. Well-formed UTF-8
// sequences pass unchanged, since the objects hand their texts over in
// UTF-8; any other byte of 128 and above is taken as Latin-1.
void escape_(std::string& out, const char* text) {
  static const char hex[] = "0123456789abcdef";
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    const unsigned char c = *p;
    switch (c) {
      case '&':
        out += "&amp;";
        continue;
      case '<':
        out += "&lt;";
        continue;
      case '>':
        out += "&gt;";
        continue;
      case '"':
        out += "&quot;";
        continue;
      case '\'':
        out += "&apos;";
        continue;
      // Written as character references because a parser turns a literal tab or line break in an
      // attribute into a space. Two hex digits are always given: byte 10 becomes 0a.
      case 9:
      case 10:
      case 13:
        out += "&#x";
        out += hex[c >> 4];
        out += hex[c & 15];
        out += ';';
        continue;
      default:
        break;
    }
    // XML 1.0 does not allow the other control characters, so they are spelled with a caret: byte
    // 1 becomes ^A, as 1 + 64 is 65. The reader does not turn this back.
    if (c < 32) {
      out += '^';
      out += static_cast<char>(c + 64);
    } else if (c == 127) {
      out += "^?";
    } else if (c >= 128) {
      if (const int n = utf8_sequence_(p)) {
        out.append(reinterpret_cast<const char*>(p), n);
        // The loop's own step covers the last byte of the sequence.
        p += n - 1;
      } else {
        // Spreads the eight bits over two UTF-8 bytes: 0xE9 gives 0xC3 (0xC0 with the top bits 3)
        // and 0xA9 (0x80 with the low bits 0x29).
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
      }
    } else {
      out += static_cast<char>(c);
    }
  }
}

struct Layout_ {
  bool line_feeds;
  char indent;  // 0 for none
};

Layout_ layout_(int flags) {
  // Value 0 puts everything on one line, 1 indents with spaces and 2 with tabs; any other value
  // gives line feeds without indentation.
  const int low = flags & PE_VXML_INDENT_MASK;
  return {low != 0, low == 1 ? ' ' : low == 2 ? '\t' : '\0'};
}

void indent_(std::string& out, const Layout_& l, int n) {
  if (l.indent && n > 0) out.append(static_cast<size_t>(n), l.indent);
}

void line_feed_(std::string& out, const Layout_& l) {
  if (l.line_feeds) out += '\n';
}

// Hands a piece to the callback; empty pieces are not offered.
int emit_(pe_vxml_ctx_t* ctx, pe_vxml_write_fn fn, std::string& piece) {
  // Keeps zero-length writes from the sinks; fwrite returns 0 for one, which put_fn_file_ would
  // report as a failed write.
  if (piece.empty()) return 0;
  const int rc = fn(ctx->handle, piece.data(), static_cast<int>(piece.size()), ctx->errtext);
  piece.clear();
  return rc;
}

// The start tag's slash and the omission of the end tag both depend on this test, so they have to
// ask it with the same flags.
bool empty_form_(const pe_xd_t* e, int flags) { return !(flags & PE_VXML_NO_EMPTY_TAG) && !e->child && !e->value[0]; }

// The start tag at the context's depth; with_line_feed ends the closing part
// with a line feed.
int start_tag_(pe_vxml_ctx_t* ctx, pe_vxml_write_fn fn, const pe_xd_t* e, bool with_line_feed) {
  const Layout_ l = layout_(ctx->flags);
  const int level = ctx->depth;
  std::string piece;
  indent_(piece, l, level);
  piece += '<';
  piece += e->name;
  if (int rc = emit_(ctx, fn, piece)) return rc;

  // Attributes get lines of their own just when there is an indent character; otherwise each
  // follows a space on the tag's line.
  const bool own_lines = e->attr && (ctx->flags & PE_VXML_ATTR_LINES) && l.indent;
  if (own_lines) line_feed_(piece, l);
  for (const pe_xd_attr_t* a = e->attr; a; a = a->next) {
    if (own_lines)
      indent_(piece, l, level + 1);
    else
      piece += ' ';
    piece += a->name;
    piece += "=\"";
    escape_(piece, a->value);
    piece += '"';
    if (own_lines) line_feed_(piece, l);
  }
  if (int rc = emit_(ctx, fn, piece)) return rc;

  if (own_lines) indent_(piece, l, level + 1);
  // With the slash written, the element is complete and the callers leave out the end tag.
  if (empty_form_(e, ctx->flags)) piece += '/';
  piece += '>';
  if (with_line_feed) line_feed_(piece, l);
  return emit_(ctx, fn, piece);
}

int put_fn_file_(void* handle, const char* text, int len, char* errtext) {
  // The piece is written as one item, so a partial write returns 0 and counts as a failure.
  if (std::fwrite(text, static_cast<size_t>(len), 1, static_cast<FILE*>(handle)) != 1) {
    pe_vxml_error_text(errtext, "Error in write");
    return -1;
  }
  return 0;
}

struct Buffer_sink_ {
  char* buf;
  // One byte is held back for the terminating zero.
  int capacity;  // size - 1
  int stored;
  long long total;
  bool overflow;
};

int put_fn_buf_(void* handle, const char* text, int len, char* errtext) {
  auto* s = static_cast<Buffer_sink_*>(handle);
  // Counts what is offered, not what fits, so the full length is known at the end even after the
  // buffer has filled.
  s->total += len;
  // With capacity 7 and 5 bytes stored, a piece of 4 stores 2 bytes and sets overflow, while total
  // reaches 9.
  const int room = s->capacity - s->stored;
  const int n = len < room ? len : room;
  if (n > 0) std::memcpy(s->buf + s->stored, text, static_cast<size_t>(n));
  s->stored += n > 0 ? n : 0;
  if (n < len && !s->overflow) {
    s->overflow = true;
    pe_vxml_error_text(errtext, "Buffer length exceeded");
  }
  s->buf[s->stored] = 0;
  // Success even on overflow, so that the writing goes on and total covers the whole text.
  return 0;
}

// The front ends' common start: errtext (local when the caller gave none)
// cleared; false with "NULL object pointer" for a null list.
bool save_start_(char*& errtext, char* local, const pe_xd_t* list) {
  // errtext is a reference, so the caller's own variable is redirected; local must therefore be an
  // array of the caller, which outlives this call.
  if (!errtext) errtext = local;
  errtext[0] = 0;
  if (list) return true;
  pe_vxml_error_text(errtext, "NULL object pointer");
  return false;
}

}  // namespace

void pe_vxml_error_text(char* errtext, const char* format, ...) {
  if (!errtext) return;
  va_list args;
  va_start(args, format);
  // Longer messages are cut and still terminated. The size is assumed, not passed, so errtext must
  // have PE_VXML_ERR_LEN bytes.
  std::vsnprintf(errtext, PE_VXML_ERR_LEN, format, args);
  va_end(args);
}

extern "C" {

int pe_vxml_save_prolog(pe_vxml_ctx_t* ctx, pe_vxml_write_fn fn) {
  // The body builds strings, which can throw, while the function has C linkage and reports by
  // result code.
  return guarded_call(nullptr, "pe_vxml_save_prolog", -1, [&]() -> int {
    std::string piece = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    line_feed_(piece, layout_(ctx->flags));
    return emit_(ctx, fn, piece);
  });
}

int pe_vxml_save_epilog(pe_vxml_ctx_t*, pe_vxml_write_fn) { return 0; }

int pe_vxml_save_list(pe_vxml_ctx_t* ctx, pe_vxml_write_fn fn, const pe_xd_t* e) {
  return guarded_call(nullptr, "pe_vxml_save_list", -1, [&]() -> int {
    const Layout_ l = layout_(ctx->flags);
    const int level = ctx->depth;
    if (int rc = start_tag_(ctx, fn, e, true)) return rc;
    std::string piece;
    // A group's own text goes on its own line, one level in, ahead of its children.
    if (e->value[0]) {
      indent_(piece, l, level + 1);
      escape_(piece, e->value);
      line_feed_(piece, l);
      if (int rc = emit_(ctx, fn, piece)) return rc;
    }
    ctx->depth = level + 1;
    for (const pe_xd_t* c = e->child; c; c = c->next) {
      int rc = 0;
      if (c->kind == PE_XD_GRP) {
        rc = pe_vxml_save_list(ctx, fn, c);
      } else if (c->kind == PE_XD_ITEM) {
        // An item stays on one line: its tag is written without a line feed, so layout adds no
        // white space to the value.
        rc = start_tag_(ctx, fn, c, false);
        if (!rc) {
          if (!empty_form_(c, ctx->flags)) {
            escape_(piece, c->value);
            piece += "</";
            piece += c->name;
            piece += '>';
          }
          line_feed_(piece, l);
          rc = emit_(ctx, fn, piece);
        }
      }
      // The depth is put back on failure too, leaving the context as it was found.
      if (rc) {
        ctx->depth = level;
        return rc;
      }
    }
    ctx->depth = level;
    // The start tag has already closed an element in the empty form.
    if (empty_form_(e, ctx->flags)) return 0;
    indent_(piece, l, level);
    piece += "</";
    piece += e->name;
    piece += '>';
    line_feed_(piece, l);
    return emit_(ctx, fn, piece);
  });
}

int pe_vxml_put(void* handle, pe_vxml_write_fn fn, const pe_xd_t* list, int mode, char* errtext) {
  if (errtext) errtext[0] = 0;
  if (!list) {
    pe_vxml_error_text(errtext, "NULL data object");
    return -1;
  }
  pe_vxml_ctx_t ctx{handle, errtext, 0, mode};
  if (!(mode & PE_VXML_FRAGMENT))
    if (int rc = pe_vxml_save_prolog(&ctx, fn)) return rc;
  for (const pe_xd_t* e = list; e; e = e->next)
    if (int rc = pe_vxml_save_list(&ctx, fn, e)) return rc;
  return pe_vxml_save_epilog(&ctx, fn);
}

int pe_vxml_save_fp(FILE* fp, const pe_xd_t* list, int mode, char* errtext) {
  char local[PE_VXML_ERR_LEN];
  if (!save_start_(errtext, local, list)) return -1;
  if (!fp) {
    pe_vxml_error_text(errtext, "NULL stream pointer");
    return -1;
  }
  // Folds any nonzero callback result into -1.
  return pe_vxml_put(fp, put_fn_file_, list, mode, errtext) == 0 ? 0 : -1;
}

int pe_vxml_save_file(const char* path, const pe_xd_t* list, int mode, char* errtext) {
  char local[PE_VXML_ERR_LEN];
  if (!save_start_(errtext, local, list)) return -1;
  if (!path) path = "";
  // Standard output goes to the stream form directly and is not closed.
  if (std::strcmp(path, "-") == 0) return pe_vxml_save_fp(stdout, list, mode, errtext);
  FILE* fp = std::fopen(path, "w");
  if (!fp) {
    pe_vxml_error_text(errtext, "Cannot open output file %s", path);
    return -1;
  }
  const int rc = pe_vxml_save_fp(fp, list, mode, errtext);
  // Buffered text may reach the disk just at fclose, so a full disk can first show here. Testing
  // rc keeps the message of an earlier failure.
  if (std::fclose(fp) != 0 && rc == 0) {
    pe_vxml_error_text(errtext, "Error in write");
    return -1;
  }
  return rc;
}

int pe_vxml_save_buf(char* buf, int size, const pe_xd_t* list, int mode, char* errtext) {
  char local[PE_VXML_ERR_LEN];
  if (!save_start_(errtext, local, list)) return -1;
  if (!buf || size < 1) {
    pe_vxml_error_text(errtext, "NULL buffer pointer");
    return -1;
  }
  // Leaves a valid empty string even if nothing gets written.
  buf[0] = 0;
  Buffer_sink_ sink{buf, size - 1, 0, 0, false};
  pe_vxml_put(&sink, put_fn_buf_, list, mode, errtext);
  if (!sink.overflow) return 0;
  if (!errtext[0]) pe_vxml_error_text(errtext, "Buffer length exceeded");
  // The length needed without the terminating zero, capped at the largest int: a text of 100 bytes
  // offered a buffer of 64 gives 100, so 101 bytes would hold it.
  return sink.total > 0x7fffffff ? 0x7fffffff : static_cast<int>(sink.total);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
