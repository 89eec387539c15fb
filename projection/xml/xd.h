#pragma once
// The XD tree: the small in-memory XML document the engine's XML form is
// built in. Elements and attributes are fixed-size records allocated through
// the engine allocator; the holder of a list's first element owns the whole
// chain with every descendant and attribute and frees it with
// pe_xd_free_list. No shared state: trees are not locked, and calls on
// different trees may run on any thread.

#include <cstddef>

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

constexpr int PE_XD_NAME_LEN = 64;     // at most 63 characters
constexpr int PE_XD_VALUE_LEN = 1024;  // at most 1023 characters

// Kind of an element: 0 while unclassified (fresh from pe_xd_new).
constexpr int PE_XD_GRP = 1;   // group: may have children
constexpr int PE_XD_ITEM = 2;  // item: a leaf whose text is its value

// One attribute; attributes keep their insertion order.
struct pe_xd_attr_t {
  pe_xd_attr_t* prev;
  pe_xd_attr_t* next;
  char name[PE_XD_NAME_LEN];    // 1 .. 63 characters
  char value[PE_XD_VALUE_LEN];  // 0 .. 1023 characters
};

// One element. Siblings are chained by prev/next; parent is set by
// pe_xd_add_item and by the reader; child is the first child.
struct pe_xd_t {
  pe_xd_t* prev;  // null for the first of a chain
  pe_xd_t* next;  // null for the last
  pe_xd_t* parent;
  pe_xd_t* child;
  pe_xd_attr_t* attr;  // first attribute
  int kind;            // 0, PE_XD_GRP or PE_XD_ITEM
  char name[PE_XD_NAME_LEN];    // never empty in a finished tree
  char value[PE_XD_VALUE_LEN];  // empty when the element has no text
};

// Flag of the _e makers: the name is stored in upper case (ASCII only).
constexpr int PE_XD_UPPER = 0x20;

// A zero-filled element (kind 0); null when memory is exhausted.
pe_xd_t* pe_xd_new(void);
// An item, or a group, named name (1 .. 63 characters) with value (null as
// empty, at most 1023 characters); null when a text does not fit or memory
// is exhausted. The _e forms take flags (PE_XD_UPPER).
pe_xd_t* pe_xd_new_item(const char* name, const char* value);
pe_xd_t* pe_xd_new_item_e(const char* name, const char* value, int flags);
pe_xd_t* pe_xd_new_grp(const char* name);
pe_xd_t* pe_xd_new_grp_e(const char* name, int flags);
// Links element (with the siblings after it) behind the last element of
// list; returns the list, or element when the list is null.
pe_xd_t* pe_xd_append(pe_xd_t* list, pe_xd_t* element);
// Appends element to parent's children and sets its parent; returns parent.
pe_xd_t* pe_xd_add_item(pe_xd_t* parent, pe_xd_t* element);
// Elements from list to the end of its chain (0 for null).
int pe_xd_count(const pe_xd_t* list);
// Appends an attribute; -1 for a null element, a name null, empty or of 64
// characters or more, a value of 1024 or more, or no memory; else 0.
int pe_xd_add_attr(pe_xd_t* element, const char* name, const char* value);
// Value of the first attribute named name (case-insensitive), else dflt
// (also for a null element or a null or empty name).
const char* pe_xd_get_attr(const pe_xd_t* element, const char* name, const char* dflt);
// Along the next links from list: the value text of the first element named
// element_name (null or empty: any) holding an attribute attr_name equal to
// attr_value (both case-insensitive); else dflt.
const char* pe_xd_find_attr(const pe_xd_t* list, const char* element_name, const char* attr_name,
                            const char* attr_value, const char* dflt);
// First element from list along the next links named name; null if none.
pe_xd_t* pe_xd_find_next(const pe_xd_t* list, const char* name);
// The element, its first child, that one's first child ...: the first named
// name; null if none.
pe_xd_t* pe_xd_find_down(const pe_xd_t* element, const char* name);
// Depth-first in document order (each element, then its subtree, before its
// next sibling): the first named name; null if none.
pe_xd_t* pe_xd_find(const pe_xd_t* list, const char* name);
// The element matching a dotted path of names, looked up component by
// component among the children (the first among element's own children);
// null for a null or empty path, a component over 63 characters, a missing
// component or a path ending with a dot.
pe_xd_t* pe_xd_find_patt(const pe_xd_t* element, const char* path);
// Frees the element and its attributes, not its children or siblings; 0.
int pe_xd_free(pe_xd_t* element);
// Frees every element of the chain with all its descendants; 0.
int pe_xd_free_list(pe_xd_t* list);

// The tree's allocator: pe_allocate_rtn and pe_deallocate_rtn.
void* pe_vxml_malloc(size_t size);
void pe_vxml_free(void* block);
// Byte-wise comparison after ASCII lower-casing, null read as "": the
// difference of the first differing pair of mapped bytes.
int pe_vxml_strcmp_ci(const char* a, const char* b);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
