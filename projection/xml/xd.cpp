/*
 * Builds, links, searches and frees the trees that the XML writer and reader work on. Elements and
 * attributes are separate allocator blocks, zero-filled on creation so that links start null and
 * texts empty. The makers check text lengths before copying, which is what keeps the fixed-size
 * name and value arrays terminated. Searches compare names without regard to ASCII case and return
 * pointers into the tree, so a result is valid only until its element is freed.
 */
#include "projection/xml/xd.h"

#include <cstring>

#include "projection/support/memory.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

int lower_(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Length of text when it is shorter than limit, else -1 (never reads past
// limit bytes).
int bounded_length_(const char* text, int limit) {
  // The terminator must fit too: with limit 64 a 63-character name returns 63, while one of 64
  // characters returns -1.
  for (int i = 0; i < limit; ++i)
    if (!text[i]) return i;
  return -1;
}

pe_xd_t* new_named_(const char* name, const char* value, int flags, int kind) {
  // Both lengths are checked before anything is allocated, so a refusal leaves nothing to release
  // and the strcpy calls below stay within their arrays.
  if (!name || !*name || bounded_length_(name, PE_XD_NAME_LEN) < 0) return nullptr;
  if (value && bounded_length_(value, PE_XD_VALUE_LEN) < 0) return nullptr;
  pe_xd_t* e = pe_xd_new();
  if (!e) return nullptr;
  std::strcpy(e->name, name);
  if (flags & PE_XD_UPPER)
    for (char* p = e->name; *p; ++p)
      if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - ('a' - 'A'));
  if (value) std::strcpy(e->value, value);
  e->kind = kind;
  return e;
}

void free_attrs_(pe_xd_attr_t* a) {
  while (a) {
    // The link must be read before the block that holds it is released.
    pe_xd_attr_t* next = a->next;
    pe_vxml_free(a);
    a = next;
  }
}

}  // namespace

extern "C" {

void* pe_vxml_malloc(size_t size) { return pe_allocate_rtn(size, 0, 0); }
void pe_vxml_free(void* block) { pe_deallocate_rtn(block, 0, 0); }

int pe_vxml_strcmp_ci(const char* a, const char* b) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(a ? a : "");
  const unsigned char* q = reinterpret_cast<const unsigned char*>(b ? b : "");
  for (;; ++p, ++q) {
    const int x = lower_(*p), y = lower_(*q);
    // Stops at the first differing pair or at a common end. "A" against "ab" gives equal first
    // bytes, then 0 - 98 = -98. Bytes are unsigned, so those above 127 sort after ASCII.
    if (x != y || !x) return x - y;
  }
}

pe_xd_t* pe_xd_new(void) {
  auto* e = static_cast<pe_xd_t*>(pe_vxml_malloc(sizeof(pe_xd_t)));
  if (e) std::memset(e, 0, sizeof *e);
  return e;
}

pe_xd_t* pe_xd_new_item(const char* name, const char* value) { return new_named_(name, value, 0, PE_XD_ITEM); }
pe_xd_t* pe_xd_new_item_e(const char* name, const char* value, int flags) {
  return new_named_(name, value, flags, PE_XD_ITEM);
}
pe_xd_t* pe_xd_new_grp(const char* name) { return new_named_(name, nullptr, 0, PE_XD_GRP); }
pe_xd_t* pe_xd_new_grp_e(const char* name, int flags) { return new_named_(name, nullptr, flags, PE_XD_GRP); }

pe_xd_t* pe_xd_append(pe_xd_t* list, pe_xd_t* element) {
  if (!list) return element;
  if (!element) return list;
  pe_xd_t* last = list;
  while (last->next) last = last->next;
  // Only prev of element is rewritten, so element should be the head of its own chain. Appending
  // an element that is already in this list would close a loop.
  last->next = element;
  element->prev = last;
  return list;
}

pe_xd_t* pe_xd_add_item(pe_xd_t* parent, pe_xd_t* element) {
  if (parent && element) {
    parent->child = pe_xd_append(parent->child, element);
    // Siblings chained behind element came along with the append, so each needs the parent as
    // well. Children added earlier lie before element and are not visited.
    for (pe_xd_t* e = element; e; e = e->next) e->parent = parent;
  }
  return parent;
}

int pe_xd_count(const pe_xd_t* list) {
  int n = 0;
  for (; list; list = list->next) ++n;
  return n;
}

int pe_xd_add_attr(pe_xd_t* element, const char* name, const char* value) {
  // Duplicate names are not refused; a second attribute of the same name is stored, but
  // pe_xd_get_attr keeps returning the first.
  if (!element || !name || !*name || bounded_length_(name, PE_XD_NAME_LEN) < 0) return -1;
  if (value && bounded_length_(value, PE_XD_VALUE_LEN) < 0) return -1;
  auto* a = static_cast<pe_xd_attr_t*>(pe_vxml_malloc(sizeof(pe_xd_attr_t)));
  if (!a) return -1;
  std::memset(a, 0, sizeof *a);
  std::strcpy(a->name, name);
  if (value) std::strcpy(a->value, value);
  if (!element->attr) {
    element->attr = a;
  } else {
    pe_xd_attr_t* last = element->attr;
    while (last->next) last = last->next;
    last->next = a;
    a->prev = last;
  }
  return 0;
}

const char* pe_xd_get_attr(const pe_xd_t* element, const char* name, const char* dflt) {
  if (!element || !name || !*name) return dflt;
  for (const pe_xd_attr_t* a = element->attr; a; a = a->next)
    if (pe_vxml_strcmp_ci(a->name, name) == 0) return a->value;
  return dflt;
}

const char* pe_xd_find_attr(const pe_xd_t* list, const char* element_name, const char* attr_name,
                            const char* attr_value, const char* dflt) {
  if (!list || !attr_name || !*attr_name || !attr_value || !*attr_value) return dflt;
  const bool any = !element_name || !*element_name;
  for (const pe_xd_t* e = list; e; e = e->next) {
    if (!any && pe_vxml_strcmp_ci(e->name, element_name) != 0) continue;
    for (const pe_xd_attr_t* a = e->attr; a; a = a->next)
      if (pe_vxml_strcmp_ci(a->name, attr_name) == 0 && pe_vxml_strcmp_ci(a->value, attr_value) == 0)
        return e->value;
  }
  return dflt;
}

pe_xd_t* pe_xd_find_next(const pe_xd_t* list, const char* name) {
  for (; list; list = list->next)
    if (pe_vxml_strcmp_ci(list->name, name) == 0) return const_cast<pe_xd_t*>(list);
  return nullptr;
}

pe_xd_t* pe_xd_find_down(const pe_xd_t* element, const char* name) {
  for (; element; element = element->child)
    if (pe_vxml_strcmp_ci(element->name, name) == 0) return const_cast<pe_xd_t*>(element);
  return nullptr;
}

pe_xd_t* pe_xd_find(const pe_xd_t* list, const char* name) {
  for (; list; list = list->next) {
    if (pe_vxml_strcmp_ci(list->name, name) == 0) return const_cast<pe_xd_t*>(list);
    // The recursion goes as deep as the elements are nested; siblings are handled by the loop.
    if (pe_xd_t* found = pe_xd_find(list->child, name)) return found;
  }
  return nullptr;
}

// For "a.b" the first child named a is chosen, then the first b among its children. There is no
// backtracking: if that a has no b, the result is null even when a later sibling a has one.
pe_xd_t* pe_xd_find_patt(const pe_xd_t* element, const char* path) {
  if (!element || !path || !*path) return nullptr;
  const pe_xd_t* at = element;
  const char* p = path;
  for (;;) {
    const char* dot = std::strchr(p, '.');
    const size_t n = dot ? static_cast<size_t>(dot - p) : std::strlen(p);
    // Leaves room for the terminator in component, so 63 characters is the longest that passes.
    if (n >= PE_XD_NAME_LEN) return nullptr;
    char component[PE_XD_NAME_LEN];
    std::memcpy(component, p, n);
    component[n] = 0;
    at = pe_xd_find_next(at->child, component);
    if (!at) return nullptr;
    if (!dot) return const_cast<pe_xd_t*>(at);
    p = dot + 1;
    if (!*p) return nullptr;
  }
}

int pe_xd_free(pe_xd_t* element) {
  if (element) {
    free_attrs_(element->attr);
    pe_vxml_free(element);
  }
  return 0;
}

int pe_xd_free_list(pe_xd_t* list) {
  while (list) {
    // Saved first because pe_xd_free releases list itself. The children go before their parent,
    // since the child link is lost with it.
    pe_xd_t* next = list->next;
    pe_xd_free_list(list->child);
    pe_xd_free(list);
    list = next;
  }
  return 0;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
