#include "projection/support/strings.h"

#include <cctype>
#include <cstring>

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// Byte and wide strings share every algorithm; these traits hold the rules
// that differ between them (which units fold, which are significant).
struct Byte_rules {
  using Unit = char;
  static int value(char c) { return static_cast<unsigned char>(c); }
  static int lower(char c) { return std::tolower(value(c)); }
  static int upper(char c) { return std::toupper(value(c)); }
  static bool space(char c) { return std::isspace(value(c)) != 0; }
  static bool significant(char c) { return !(space(c) || c == '(' || c == ')' || c == '-' || c == '_'); }
};

struct Wide_rules {
  using Unit = pe_uchar;
  static int value(pe_uchar u) { return u; }
  static int lower(pe_uchar u) { return u <= 254 ? std::tolower(u) : u; }
  static int upper(pe_uchar u) { return u <= 254 ? std::toupper(u) : u; }
  static bool space(pe_uchar u) { return u <= 254 && std::isspace(u) != 0; }
  // Parentheses stay significant in wide names.
  static bool significant(pe_uchar u) { return !(space(u) || u == '-' || u == '_'); }
};

template <class R>
const typename R::Unit* or_empty_(const typename R::Unit* s) {
  static const typename R::Unit empty[1] = {0};
  return s ? s : empty;
}

template <class R>
int significant_count_(const typename R::Unit* s) {
  int n = 0;
  for (; s && *s; ++s) n += R::significant(*s) ? 1 : 0;
  return n;
}

template <class R>
int exact_compare_(const typename R::Unit* a, const typename R::Unit* b) {
  for (;; ++a, ++b) {
    int ca = R::upper(*a == '-' ? '_' : *a);
    int cb = R::upper(*b == '-' ? '_' : *b);
    if (ca != cb || *a == 0) return ca - cb;
  }
}

template <class R>
int loose_compare_(const typename R::Unit* a, const typename R::Unit* b, int n) {
  a = or_empty_<R>(a);
  b = or_empty_<R>(b);
  if (n == 0) return 0;
  for (;;) {
    while (*a && !R::significant(*a)) ++a;
    while (*b && !R::significant(*b)) ++b;
    int ca = R::lower(*a), cb = R::lower(*b);
    if (ca != cb || *a == 0) return ca - cb;
    ++a;
    ++b;
    if (n > 0 && --n == 0) return 0;
  }
}

template <class R>
int bounded_copy_(typename R::Unit* dst, const typename R::Unit* src, int size) {
  if (!dst || size <= 0) return 0;
  src = or_empty_<R>(src);
  int n = 0;
  while (n < size - 1 && src[n]) {
    dst[n] = src[n];
    ++n;
  }
  dst[n] = 0;
  return n;
}

template <class R>
int case_copy_(char* dst, const char* src, int (*fold)(int)) {
  if (!dst) return 0;
  src = or_empty_<R>(src);
  int n = 0;
  for (; src[n]; ++n) dst[n] = static_cast<char>(fold(static_cast<unsigned char>(src[n])));
  dst[n] = 0;
  return n;
}

// Writes one unit unless the limit is reached; a negative limit is none.
// Counts every unit written so that a null destination measures.
struct Unit_sink {
  pe_uchar* dst;
  int limit;
  int count = 0;
  bool put(int unit) {
    if (limit >= 0 && count >= limit) return false;
    if (dst) dst[count] = static_cast<pe_uchar>(unit);
    ++count;
    return true;
  }
  int finish() {
    if (dst) dst[count] = 0;
    return count;
  }
};

int utf8_decode_(pe_uchar* dst, const char* src, int limit) {
  Unit_sink out{dst, limit};
  bool open = false;
  int expected = 0;
  uint32_t bits = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(or_empty_<Byte_rules>(src)); *p; ++p) {
    unsigned char c = *p;
    bool ok = true;
    if (c < 0x80) {
      // A plain byte inside an open sequence ends it and is itself lost.
      ok = open ? out.put('?') : out.put(c);
      open = false;
    } else if ((c & 0xC0) == 0x80) {
      if (open) {
        bits = (bits << 6) | (c & 0x3F);
        if (--expected == 0) {
          ok = out.put(static_cast<int>(bits & 0xFFFF));
          open = false;
        }
      }
    } else if (c >= 0xF8) {
      ok = out.put('?');
      open = false;
    } else if (open) {
      ok = out.put('?');
      open = false;
    } else {
      open = true;
      expected = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
      bits = c & (c >= 0xF0 ? 0x07 : c >= 0xE0 ? 0x0F : 0x1F);
    }
    if (!ok) break;
  }
  return out.finish();
}

int utf8_encode_(char* dst, const pe_uchar* src, int limit) {
  int n = 0;
  for (const pe_uchar* p = or_empty_<Wide_rules>(src); *p; ++p) {
    unsigned u = *p;
    int len = u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
    if (limit >= 0 && n + len > limit) break;
    if (dst) {
      unsigned char* o = reinterpret_cast<unsigned char*>(dst) + n;
      if (len == 1) {
        o[0] = static_cast<unsigned char>(u);
      } else if (len == 2) {
        o[0] = static_cast<unsigned char>(0xC0 | (u >> 6));
        o[1] = static_cast<unsigned char>(0x80 | (u & 0x3F));
      } else {
        o[0] = static_cast<unsigned char>(0xE0 | (u >> 12));
        o[1] = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
        o[2] = static_cast<unsigned char>(0x80 | (u & 0x3F));
      }
    }
    n += len;
  }
  if (dst) dst[n] = 0;
  return n;
}

// ASCII stand-ins for typographic characters that have no byte form.
int fold_to_ascii_(unsigned u) {
  switch (u) {
    case 0x02B9:
    case 0x2018:
    case 0x2019:
    case 0x201B:
    case 0x2032:
    case 0x2035:
      return '\'';
    case 0x02BA:
    case 0x02BB:
    case 0x02BC:
    case 0x02BD:
    case 0x02DD:
    case 0x201C:
    case 0x201D:
    case 0x201F:
    case 0x2033:
    case 0x2036:
      return '"';
    case 0x02DA:
      return '^';
    case 0x2010:
    case 0x2011:
    case 0x2013:
      return '_';
    case 0x2212:
      return '-';
    default:
      return -1;
  }
}

constexpr int name_units_ = 80;

}  // namespace

extern "C" {

int pe_strcmp_i(const char* a, const char* b) { return exact_compare_<Byte_rules>(a, b); }
int pe_strcmp_i_u(const pe_uchar* a, const pe_uchar* b) { return exact_compare_<Wide_rules>(a, b); }

int pe_strncmp_ci(const char* a, const char* b, int n) { return loose_compare_<Byte_rules>(a, b, n); }
int pe_strcmp_ci(const char* a, const char* b) { return loose_compare_<Byte_rules>(a, b, -1); }
int pe_strncmp_ci1(const char* a, const char* b) {
  return loose_compare_<Byte_rules>(a, b, significant_count_<Byte_rules>(a));
}
int pe_strncmp_ci2(const char* a, const char* b) {
  return loose_compare_<Byte_rules>(a, b, significant_count_<Byte_rules>(b));
}
int pe_strncmp_ci_u(const pe_uchar* a, const pe_uchar* b, int n) { return loose_compare_<Wide_rules>(a, b, n); }
int pe_strcmp_ci_u(const pe_uchar* a, const pe_uchar* b) { return loose_compare_<Wide_rules>(a, b, -1); }
int pe_strncmp_ci1_u(const pe_uchar* a, const pe_uchar* b) {
  return loose_compare_<Wide_rules>(a, b, significant_count_<Wide_rules>(a));
}
int pe_strncmp_ci2_u(const pe_uchar* a, const pe_uchar* b) {
  return loose_compare_<Wide_rules>(a, b, significant_count_<Wide_rules>(b));
}

const char* pe_strstr_ci(const char* text, const char* needle) {
  if (!text) return nullptr;
  needle = or_empty_<Byte_rules>(needle);
  if (!*needle) return text;
  const int wanted = significant_count_<Byte_rules>(needle);
  const int first = Byte_rules::lower(*needle);
  // Significant characters from p to the end, kept as p advances.
  int remaining = significant_count_<Byte_rules>(text);
  for (const char* p = text; *p && remaining >= wanted; ++p) {
    if (Byte_rules::lower(*p) == first && loose_compare_<Byte_rules>(p, needle, wanted) == 0) return p;
    remaining -= Byte_rules::significant(*p) ? 1 : 0;
  }
  return nullptr;
}

int pe_strcpy(char* dst, const char* src) {
  int n = static_cast<int>(std::strlen(src));
  std::memcpy(dst, src, static_cast<size_t>(n) + 1);
  return n;
}

int pe_strcpy_u(pe_uchar* dst, const pe_uchar* src) {
  int n = pe_strlen_u(src);
  std::memcpy(dst, src, (static_cast<size_t>(n) + 1) * sizeof(pe_uchar));
  return n;
}

int pe_str_first_file_callback(void* context, const pe_uchar* path) {
  pe_strcpy_u(static_cast<pe_uchar*>(context), path);
  return 1;
}

int pe_strncpy(char* dst, const char* src, int size) { return bounded_copy_<Byte_rules>(dst, src, size); }
int pe_strncpy_u(pe_uchar* dst, const pe_uchar* src, int size) { return bounded_copy_<Wide_rules>(dst, src, size); }

int pe_strupper(char* dst, const char* src) {
  return case_copy_<Byte_rules>(dst, src, [](int c) { return std::toupper(c); });
}
int pe_strlower(char* dst, const char* src) {
  return case_copy_<Byte_rules>(dst, src, [](int c) { return std::tolower(c); });
}

int pe_strlen_u(const pe_uchar* s) {
  int n = 0;
  while (s && s[n]) ++n;
  return n;
}

char* pe_str_strip(char* s) {
  if (!s) return nullptr;
  size_t n = std::strlen(s);
  while (n > 0 && Byte_rules::space(s[n - 1])) --n;
  s[n] = 0;
  return s;
}

char* pe_str_trim(char* s) {
  if (!s) return nullptr;
  while (Byte_rules::space(*s)) ++s;
  return pe_str_strip(s);
}

char* pe_str_trim_buf(char* s) {
  if (!s) return nullptr;
  char* t = pe_str_trim(s);
  if (t != s) std::memmove(s, t, std::strlen(t) + 1);
  return s;
}

int pe_str_isnumeric(const char* s, int allow_blanks) {
  for (; s && *s; ++s) {
    bool ok = std::isdigit(Byte_rules::value(*s)) || *s == '+' || *s == '-' || (allow_blanks && Byte_rules::space(*s));
    if (!ok) return 0;
  }
  return 1;
}

unsigned int pe_str_hashcode(const char* s) {
  uint32_t h = 0;
  for (; s && *s; ++s) h = h * 65599u + static_cast<unsigned char>(*s);
  return h;
}

int pe_str_uni_is_ascii(const char* s) {
  for (; s && *s; ++s)
    if (Byte_rules::value(*s) & 0x80) return 0;
  return 1;
}

int pe_str_uni_is_ascii_u(const pe_uchar* s) {
  for (; s && *s; ++s)
    if (*s > 127) return 0;
  return 1;
}

int pe_str_asc_to_uni(pe_uchar* dst, const char* src, int size) {
  if (!dst) return 0;
  Unit_sink out{dst, size > 0 ? size - 1 : -1};
  for (src = or_empty_<Byte_rules>(src); *src && out.put(Byte_rules::value(*src)); ++src) {
  }
  return out.finish();
}

int pe_str_uni_to_asc(char* dst, const pe_uchar* src, int size) {
  if (!dst) return 0;
  src = or_empty_<Wide_rules>(src);
  int n = 0;
  for (int examined = 0; src[examined] && (size <= 0 || examined < size - 1); ++examined) {
    unsigned u = src[examined];
    int c = u <= 255 ? static_cast<int>(u) : fold_to_ascii_(u);
    if (c >= 0) dst[n++] = static_cast<char>(c);
  }
  dst[n] = 0;
  return n;
}

int pe_str_utf8_to_uni(pe_uchar* dst, const char* src, int size) {
  if (!dst) return 0;
  return utf8_decode_(dst, src, size > 0 ? size - 1 : -1);
}

int pe_str_uni_to_utf8(char* dst, const pe_uchar* src, int size) {
  if (!dst || size == 0) return 0;
  return utf8_encode_(dst, src, size > 0 ? size - 1 : -1);
}

int pe_str_uni_to_utf8_len(const pe_uchar* src) { return src ? utf8_encode_(nullptr, src, -1) : 0; }
int pe_str_utf8_to_uni_len(const char* src) { return src ? utf8_decode_(nullptr, src, -1) : 0; }

pe_uchar* pe_str_names_to_buf(pe_uchar* dst, const char* name, const pe_uchar* display, int mode) {
  if (!dst) return nullptr;
  const bool has_name = name && *name;
  const bool has_display = display && *display;
  static const pe_uchar open[] = {' ', '(', 0};
  static const pe_uchar close[] = {')', 0};
  auto append_name = [&](pe_uchar* at) { return at + pe_str_asc_to_uni(at, name, name_units_); };
  auto append = [](pe_uchar* at, const pe_uchar* text) { return at + pe_strcpy_u(at, text); };
  if (has_name && has_display) {
    pe_uchar* at = dst;
    switch (mode) {
      case 0:
        append(dst, display);
        break;
      case 1:
        append_name(dst);
        break;
      case 2:
        at = append(at, display);
        at = append(at, open);
        at = append_name(at);
        append(at, close);
        break;
      case 3:
        at = append_name(at);
        at = append(at, open);
        at = append(at, display);
        append(at, close);
        break;
      default:
        break;
    }
  } else if (has_display) {
    append(dst, display);
  } else if (has_name) {
    append_name(dst);
  } else {
    dst[0] = 0;
  }
  return dst;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
