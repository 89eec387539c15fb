#pragma once
// The projection engine's growable array: fixed-size elements copied in and
// out by value, appending, ordered insertion with replacement, deletion,
// binary or linear search and sorting through caller compare routines. The
// array owns its storage (engine allocator); it has no lock, so callers that
// share one guard it themselves. Pointers into it stay valid only until the
// next operation that grows it or moves elements.

#include <cstddef>

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_vector_t;

// Compare routine: (key or element, element) -> negative, 0 or positive.
typedef int (*pe_vector_compare_rtn)(const void* key, const void* element);

// A new empty array, or null when elemsize is 0 or memory runs out. With
// capacity 0 no storage is allocated yet; a growth step of 0 or less means the
// array never grows (capacity grows by the step, not by doubling).
pe_vector_t* pe_vector_create(int elemsize, int capacity, int growth_step);
// Frees the storage and the record; null is accepted.
void pe_vector_destroy(pe_vector_t* vector);
// Sets the length to 0 and keeps the storage; returns the array.
pe_vector_t* pe_vector_empty(pe_vector_t* vector);

// The field; 0 for a null array.
int pe_vector_capacity(const pe_vector_t* vector);
int pe_vector_length(const pe_vector_t* vector);
int pe_vector_elemsize(const pe_vector_t* vector);

// Results below: 0 on success, -1 on failure (null array or element, index
// out of range, no room and no growth possible, nothing found).
int pe_vector_add(pe_vector_t* vector, const void* element);
int pe_vector_set(pe_vector_t* vector, int index, const void* element);
// Pointer to the element inside the storage; null outside 0 .. length - 1.
void* pe_vector_get_ptr(const pe_vector_t* vector, int index);
// Copies the element to destination and returns it; null on failure.
void* pe_vector_get(const pe_vector_t* vector, int index, void* destination);
int pe_vector_del(pe_vector_t* vector, int index);
// Removes the element containing the address (any byte of the used storage).
int pe_vector_del_ptr(pe_vector_t* vector, const void* pointer);
// Ordered insertion: an element comparing equal to key is overwritten; else
// the element goes before the first one that key orders before. Kept in
// ascending order by one routine, the array stays sorted without duplicates.
int pe_vector_insert(pe_vector_t* vector, const void* key, const void* element, pe_vector_compare_rtn compare);
// The matching element by binary search (sorted set) or the first match in
// index order; null when nothing matches.
void* pe_vector_find_ptr(const pe_vector_t* vector, const void* key, int sorted, pe_vector_compare_rtn compare);
void* pe_vector_find(const pe_vector_t* vector, const void* key, void* destination, int sorted,
                     pe_vector_compare_rtn compare);
int pe_vector_find_del(pe_vector_t* vector, const void* key, int sorted, pe_vector_compare_rtn compare);
// Sorts (not stably) when there are at least two elements.
void pe_vector_sort(pe_vector_t* vector, int (*compare)(const void*, const void*));

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
