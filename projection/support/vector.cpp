/*
 * Keeps fixed-size elements in one contiguous block and copies them by byte, so elements must be
 * trivially copyable. Appending and ordered insertion meet in one helper that opens a slot and
 * grows the block when it is full; deletion closes the gap by moving the tail down. Lookups return
 * addresses inside the block, and deletion by key turns such an address back into an index. Length
 * never exceeds capacity, and a failed growth leaves the array as it was.
 */
#include "projection/support/vector.h"

#include <cstring>

#include "projection/support/memory.h"
#include "projection/support/numbers.h"
#include "projection/support/system.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_vector_t {
  int elemsize;
  int capacity;
  int growth_step;
  // Elements in use; slots from length up to capacity are allocated but hold no valid data.
  int length;
  char* storage;
};

}  // extern "C"

namespace {

char* slot_(const pe_vector_t* v, int index) {
  return v->storage + static_cast<size_t>(index) * static_cast<size_t>(v->elemsize);
}

// Grows a full array by its step, leaving slot `gap` free (elements from gap
// on move one higher) so that an insertion there needs no further move.
int grow_(pe_vector_t* v, int gap) {
  if (v->growth_step <= 0) return -1;
  const int capacity = v->capacity + v->growth_step;
  const size_t elemsize = static_cast<size_t>(v->elemsize);
  char* storage = static_cast<char*>(pe_allocate_rtn(static_cast<size_t>(capacity) * elemsize, 0, 0));
  if (storage == nullptr) return -1;
  // An array created with capacity 0 still has null storage here, which must not reach memcpy.
  if (v->length > 0) {
    std::memcpy(storage, v->storage, static_cast<size_t>(gap) * elemsize);
    std::memcpy(storage + static_cast<size_t>(gap + 1) * elemsize, slot_(v, gap),
                static_cast<size_t>(v->length - gap) * elemsize);
  }
  // The old block goes only after both parts are copied; from here every pointer into it is dead.
  pe_deallocate_rtn(v->storage, 0, 0);
  v->storage = storage;
  v->capacity = capacity;
  return 0;
}

// Makes room at `index` (0 .. length) and copies the element there.
int insert_at_(pe_vector_t* v, int index, const void* element) {
  // Growing already leaves the slot at index free, so the tail is moved in one branch or the
  // other, never in both. The element is read after that move, so it must not lie inside this
  // array.
  if (v->length == v->capacity) {
    if (grow_(v, index) != 0) return -1;
  } else if (index < v->length) {
    std::memmove(slot_(v, index + 1), slot_(v, index),
                 static_cast<size_t>(v->length - index) * static_cast<size_t>(v->elemsize));
  }
  std::memcpy(slot_(v, index), element, static_cast<size_t>(v->elemsize));
  ++v->length;
  return 0;
}

}  // namespace

extern "C" {

pe_vector_t* pe_vector_create(int elemsize, int capacity, int growth_step) {
  if (elemsize <= 0 || capacity < 0) return nullptr;
  auto* v = static_cast<pe_vector_t*>(pe_allocate_rtn(sizeof(pe_vector_t), 0, 0));
  if (v == nullptr) return nullptr;
  v->elemsize = elemsize;
  v->capacity = capacity;
  v->growth_step = growth_step;
  v->length = 0;
  v->storage = nullptr;
  if (capacity > 0) {
    v->storage =
        static_cast<char*>(pe_allocate_rtn(static_cast<size_t>(capacity) * static_cast<size_t>(elemsize), 0, 0));
    if (v->storage == nullptr) {
      pe_deallocate_rtn(v, 0, 0);
      return nullptr;
    }
  }
  return v;
}

void pe_vector_destroy(pe_vector_t* vector) {
  if (vector == nullptr) return;
  pe_deallocate_rtn(vector->storage, 0, 0);
  pe_deallocate_rtn(vector, 0, 0);
}

pe_vector_t* pe_vector_empty(pe_vector_t* vector) {
  if (vector != nullptr) vector->length = 0;
  return vector;
}

int pe_vector_capacity(const pe_vector_t* vector) { return vector ? vector->capacity : 0; }
int pe_vector_length(const pe_vector_t* vector) { return vector ? vector->length : 0; }
int pe_vector_elemsize(const pe_vector_t* vector) { return vector ? vector->elemsize : 0; }

int pe_vector_add(pe_vector_t* vector, const void* element) {
  if (vector == nullptr || element == nullptr) return -1;
  return insert_at_(vector, vector->length, element);
}

int pe_vector_set(pe_vector_t* vector, int index, const void* element) {
  // A null array also yields a null slot, so elemsize is read only from a real one.
  void* slot = pe_vector_get_ptr(vector, index);
  if (slot == nullptr || element == nullptr) return -1;
  std::memcpy(slot, element, static_cast<size_t>(vector->elemsize));
  return 0;
}

void* pe_vector_get_ptr(const pe_vector_t* vector, int index) {
  // The limit is the length, not the capacity, so slots that are allocated but unused cannot be
  // reached.
  if (vector == nullptr || index < 0 || index >= vector->length) return nullptr;
  return slot_(vector, index);
}

void* pe_vector_get(const pe_vector_t* vector, int index, void* destination) {
  const void* slot = pe_vector_get_ptr(vector, index);
  if (slot == nullptr || destination == nullptr) return nullptr;
  std::memcpy(destination, slot, static_cast<size_t>(vector->elemsize));
  return destination;
}

int pe_vector_del(pe_vector_t* vector, int index) {
  if (pe_vector_get_ptr(vector, index) == nullptr) return -1;
  // For the last element the byte count is 0 and only the length changes. The storage never
  // shrinks.
  std::memmove(slot_(vector, index), slot_(vector, index + 1),
               static_cast<size_t>(vector->length - index - 1) * static_cast<size_t>(vector->elemsize));
  --vector->length;
  return 0;
}

int pe_vector_del_ptr(pe_vector_t* vector, const void* pointer) {
  if (vector == nullptr || pointer == nullptr || vector->length == 0) return -1;
  const char* p = static_cast<const char*>(pointer);
  const char* begin = vector->storage;
  const char* end = slot_(vector, vector->length);
  if (p < begin || p >= end) return -1;
  // The division rounds down to the element that holds the byte: with 8-byte elements, offset 19
  // gives index 2.
  return pe_vector_del(vector, static_cast<int>((p - begin) / vector->elemsize));
}

int pe_vector_insert(pe_vector_t* vector, const void* key, const void* element, pe_vector_compare_rtn compare) {
  if (vector == nullptr || key == nullptr || element == nullptr || compare == nullptr) return -1;
  int index = 0;
  for (; index < vector->length; ++index) {
    const int order = compare(key, slot_(vector, index));
    // An equal element is replaced in place, so this succeeds even in a full array that cannot
    // grow.
    if (order == 0) {
      std::memcpy(slot_(vector, index), element, static_cast<size_t>(vector->elemsize));
      return 0;
    }
    if (order < 0) break;
  }
  // With 10, 20 and 30 stored, key 25 stops at 30 and goes to index 2; a key above all of them
  // leaves index at length and is appended.
  return insert_at_(vector, index, element);
}

void* pe_vector_find_ptr(const pe_vector_t* vector, const void* key, int sorted, pe_vector_compare_rtn compare) {
  if (vector == nullptr || vector->length == 0 || key == nullptr || compare == nullptr) return nullptr;
  // A nonzero sorted flag needs the elements ascending under this same compare routine; otherwise
  // a present key can be missed.
  return pe_search(key, vector->storage, vector->length, vector->elemsize, sorted, compare);
}

void* pe_vector_find(const pe_vector_t* vector, const void* key, void* destination, int sorted,
                     pe_vector_compare_rtn compare) {
  const void* found = pe_vector_find_ptr(vector, key, sorted, compare);
  if (found == nullptr || destination == nullptr) return nullptr;
  std::memcpy(destination, found, static_cast<size_t>(vector->elemsize));
  return destination;
}

int pe_vector_find_del(pe_vector_t* vector, const void* key, int sorted, pe_vector_compare_rtn compare) {
  // A key that is not found passes a null pointer on, which the deletion answers with -1.
  return pe_vector_del_ptr(vector, pe_vector_find_ptr(vector, key, sorted, compare));
}

void pe_vector_sort(pe_vector_t* vector, int (*compare)(const void*, const void*)) {
  if (vector == nullptr || vector->length < 2 || compare == nullptr) return;
  // Elements change places, so a pointer taken earlier still points into the block but may show a
  // different element.
  pe_qsort(vector->storage, vector->length, vector->elemsize, compare);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
