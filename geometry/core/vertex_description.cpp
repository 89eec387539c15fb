// Vertex_description: per-semantics tables, layout of one vertex, counting.
#include "geometry/core/vertex_description.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>

#include "geometry/core/vertex_description_hash.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

using Semantics = Vertex_description::Semantics;

// Indexed by the value of Semantics, like the tables below, so the entries must keep the order of
// the enum. The counts add up to 14, the size of defaults_.
constexpr int component_count[Vertex_description::semantics_count] = {2, 1, 1, 1, 3, 1, 2, 3};

constexpr Vertex_description::Persistence persistence[Vertex_description::semantics_count] = {
    Vertex_description::persist_double, Vertex_description::persist_double, Vertex_description::persist_double,
    Vertex_description::persist_int32,  Vertex_description::persist_float,  Vertex_description::persist_float,
    Vertex_description::persist_float,  Vertex_description::persist_float};

// The two entries that are not linear belong to id (none) and normal (angular).
constexpr Vertex_description::Interpolation interpolation[Vertex_description::semantics_count] = {
    Vertex_description::linear,  Vertex_description::linear, Vertex_description::linear, Vertex_description::none,
    Vertex_description::angular, Vertex_description::linear, Vertex_description::linear, Vertex_description::linear};

// All 0 except m, whose default is the quiet NaN (bit pattern 0x7FF8000000000000).
constexpr double default_value[Vertex_description::semantics_count] = {
    0, 0, std::numeric_limits<double>::quiet_NaN(), 0, 0, 0, 0, 0};

// Indexed by the value of Persistence: float, double, int32, int64, int8.
constexpr int persistence_size[] = {4, 8, 4, 8, 1};

}  // namespace

int Vertex_description::get_component_count(Semantics s) { return component_count[s]; }

Vertex_description::Persistence Vertex_description::get_persistence(Semantics s) { return persistence[s]; }

Vertex_description::Interpolation Vertex_description::get_interpolation(Semantics s) { return interpolation[s]; }

double Vertex_description::get_default_value(Semantics s) { return default_value[s]; }

int Vertex_description::get_persistence_size(Persistence p) { return persistence_size[p]; }

int Vertex_description::get_persistence_size(Semantics s) {
  // For example, position takes 8 * 2 = 16 bytes and normal 4 * 3 = 12.
  return persistence_size[persistence[s]] * component_count[s];
}

bool Vertex_description::is_default_value(Semantics s, double value) {
  // Compares bytes because NaN == NaN is false, so the default of m would never match with ==. A
  // NaN with other bits does not match either.
  return std::memcmp(&value, &default_value[s], sizeof value) == 0;
}

Vertex_description::Vertex_description(int mask) : mask_(mask) {
  // index_ is looked up by semantics, while order_ and offset_ are looked up by attribute
  // position.
  index_.fill(-1);
  offset_.fill(0);
  int h = 0;
  // Bits are visited from low to high, so attributes are ordered by their enum value and equal
  // masks give equal layouts. Mask 19 (position, z, normal) gets offsets 0, 2 and 3, six
  // components in total, and index_[normal] = 2.
  for (int s = 0; s < semantics_count; ++s) {
    if (!((mask >> s) & 1)) continue;
    const Semantics semantics = Semantics(s);
    index_[s] = attribute_count_;
    order_[attribute_count_] = semantics;
    offset_[attribute_count_] = h;
    for (int k = 0; k < component_count[s]; ++k) defaults_[h + k] = default_value[s];
    h += component_count[s];
    ++attribute_count_;
  }
  total_component_count_ = h;
  // This pointer exists only to hand out weak references. The null deleter keeps it from deleting
  // the object, whose lifetime is governed by ref_count_ alone.
  self_ = std::shared_ptr<Vertex_description>(this, Null_deleter());
}

Vertex_description::~Vertex_description() = default;  // releasing self_ expires the table's entry

std::shared_ptr<const Vertex_description> Vertex_description::get_shared_ptr() const {
  // The reference is taken first because the deleter of the new pointer will give one back.
  intrusive_ptr_add_ref(this);
  return std::shared_ptr<const Vertex_description>(this, &Vertex_description::const_release_);
}

bool Vertex_description::try_add_ref_() const {
  int count = ref_count_.load(std::memory_order_relaxed);
  while (count > 0) {
    // A failed exchange reloads count, so the loop tests again for zero before the next try.
    if (ref_count_.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel)) return true;
  }
  return false;
}

void Vertex_description::const_release_(const Vertex_description* d) {
  // fetch_sub returns the value before the subtraction, so 1 means this call gave back the last
  // reference. From then until the delete the count stays zero, and try_add_ref_ refuses the
  // description.
  if (d->ref_count_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  // The last reference: a lookup may hold the table's lock and be looking at
  // this description, so it is destroyed only under that lock.
  std::lock_guard<std::recursive_mutex> lock(VertexDescriptionHash::st_cri_sec);
  delete d;
}

// The caller must already hold a reference or know that one is held; unlike try_add_ref_, this
// does not check for zero.
void intrusive_ptr_add_ref(const Vertex_description* d) { d->ref_count_.fetch_add(1, std::memory_order_relaxed); }

void intrusive_ptr_release(const Vertex_description* d) { Vertex_description::const_release_(d); }

}  // namespace Geometry
}  // namespace Kaldo_pelltide
