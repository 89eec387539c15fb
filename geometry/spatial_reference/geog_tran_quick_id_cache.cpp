/*
 * Answers which datum transformation steps lead from one geographic system to another, out of a
 * bounded table seeded with built-in pairs. Paths are stored in one direction, from the smaller
 * system ID to the larger, so both directions of a pair share an entry. Register turns a path
 * round before storing it, and Lookup turns the rebuilt composite back when the caller asked for
 * the opposite direction. The mutex covers the table and its creation on first use; engine objects
 * are made after it is released.
 */
#include "geometry/spatial_reference/geog_tran_quick_id_cache.h"

#include <cstdint>
#include <exception>
#include <utility>

#include "geometry/spatial_reference/composite_geographic_transformation_impl.h"
#include "geometry/spatial_reference/geographic_transformation_impl.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// The 31 built-in pairs leave room for 33 registered ones; the next new pair pushes out the first
// built-in one. Lookups do not renew an entry, since eviction follows storing order.
constexpr size_t kSlots_ = 64;

struct Path_ {
  int a, b;
  int first_id;
  bool first_inverse;
  int second_id;
  bool second_inverse;
};

// With a > b the pair is turned round, and the path with it: one step
// changes direction, two steps also change places.
void normalise_(Path_& p) {
  // Example with one step: {4326, 4267, 1172, inverse} becomes {4267, 4326, 1172, forward}. A path
  // without steps only has an unused flag flipped.
  if (p.a <= p.b) return;
  std::swap(p.a, p.b);
  if (p.second_id == 0) {
    p.first_inverse = !p.first_inverse;
    return;
  }
  // The copy is needed because each step is overwritten before it is read for the other place. The
  // pair 4269 to 4267 by 108190 inverse, 1172 inverse becomes 4267 to 4269 by 1172 forward, 108190
  // forward.
  const Path_ q = p;
  p.first_id = q.second_id;
  p.first_inverse = !q.second_inverse;
  p.second_id = q.first_id;
  p.second_inverse = !q.first_inverse;
}

// The built-in pairs: from, to, step 1 (ID, inverse), step 2; ID 0 needs no
// transformation.
constexpr Path_ kBuilt_in_[] = {
    {4326, 4269, 108190, false, 0, false},  {4326, 4267, 1172, true, 0, false},
    {4326, 4230, 1133, true, 0, false},     {4326, 4258, 1149, true, 0, false},
    {4326, 4284, 15865, true, 0, false},    {4326, 4490, 0, false, 0, false},
    {4269, 4267, 108190, true, 1172, true}, {4269, 4203, 0, false, 0, false},
    {4269, 4230, 0, false, 0, false},       {4269, 4258, 0, false, 0, false},
    {4269, 4314, 0, false, 0, false},       {4269, 4284, 108190, true, 15865, true},
    {4269, 4490, 0, false, 0, false},       {4267, 4203, 0, false, 0, false},
    {4267, 4230, 0, false, 0, false},       {4267, 4258, 0, false, 0, false},
    {4267, 4314, 0, false, 0, false},       {4267, 4490, 0, false, 0, false},
    {4203, 4230, 0, false, 0, false},       {4203, 4258, 0, false, 0, false},
    {4203, 4314, 0, false, 0, false},       {4203, 4284, 0, false, 0, false},
    {4203, 4490, 0, false, 0, false},       {4230, 4258, 1133, false, 1149, true},
    {4230, 4284, 1133, false, 15865, true}, {4230, 4490, 0, false, 0, false},
    {4258, 4284, 1149, false, 15865, true}, {4258, 4490, 0, false, 0, false},
    {4314, 4284, 1778, false, 1310, true},  {4314, 4490, 0, false, 0, false},
    {4284, 4490, 0, false, 0, false},
};

// The step's code and direction; a transformation of another kind counts
// as one without code.
std::pair<int, bool> step_of_(const Geographic_transformation& t) {
  // The interface offers the ID but no direction, so the direction is read through the
  // implementation class.
  const auto* impl = dynamic_cast<const Geographic_transformation_impl*>(&t);
  return {t.get_ID(), impl != nullptr && impl->is_inverse()};
}

}  // namespace

std::shared_ptr<Geog_tran_quick_ID_cache> Geog_tran_quick_ID_cache::st_instance;
Common::Mutex Geog_tran_quick_ID_cache::st_crisec;

// 5381, then hash * 33 + each byte of the two IDs, little-endian, first ID
// first; kept to 31 bits.
Geog_tran_quick_ID_cache::Geog_transform_key::Geog_transform_key(int a, int b)
    : first_(a < b ? a : b), second_(a < b ? b : a) {
  // Hashing the already sorted IDs gives (a, b) and (b, a) the same hash. ID 4326 feeds the bytes
  // 230, 16, 0, 0.
  uint32_t hash = 5381;
  for (int id : {first_, second_}) {
    const uint32_t bits = static_cast<uint32_t>(id);
    for (int shift = 0; shift < 32; shift += 8) hash = hash * 33u + ((bits >> shift) & 0xFFu);
  }
  // Dropping the top bit keeps the int non-negative.
  hash_ = static_cast<int>(hash & 0x7FFFFFFFu);
}

Geog_tran_quick_ID_cache::Geog_tran_quick_ID_cache() : table_(std::make_shared<Table>(kSlots_)) {
  for (const Path_& p : kBuilt_in_) add_(p.a, p.b, p.first_id, p.first_inverse, p.second_id, p.second_inverse);
}

void Geog_tran_quick_ID_cache::add_(int a, int b, int first_id, bool first_inverse, int second_id,
                                    bool second_inverse) {
  Path_ p{a, b, first_id, first_inverse, second_id, second_inverse};
  // The key sorts its own two IDs but knows nothing of the steps, so the path has to be turned
  // before key and descriptor are made.
  normalise_(p);
  table_->add(std::make_shared<Geog_transform_key>(p.a, p.b),
              std::make_shared<GeogTransformDescriptor>(p.first_id, p.first_inverse, p.second_id, p.second_inverse));
}

Geog_tran_quick_ID_cache& Geog_tran_quick_ID_cache::instance_() {
  // The caller's lock is what keeps two threads from each making an instance.
  if (!st_instance) st_instance = std::make_shared<Geog_tran_quick_ID_cache>();
  return *st_instance;
}

std::shared_ptr<Composite_geographic_transformation> Geog_tran_quick_ID_cache::Lookup(int a, int b) {
  std::shared_ptr<GeogTransformDescriptor> path;
  {
    Common::Mutex_lock lock(st_crisec);
    // The shared pointer keeps the descriptor alive after the lock is released, even if another
    // thread evicts the entry.
    path = instance_().table_->find(std::make_shared<Geog_transform_key>(a, b));
  }
  if (!path) return nullptr;
  // Built outside the lock: the engine's factory may be slow.
  try {
    auto composite = Composite_geographic_transformation::create();
    // A first ID of 0 leaves the composite empty, which tells "nothing to do" apart from the null
    // of an unknown pair.
    if (path->first_step_id > 0) {
      composite->add(Geographic_transformation::create(path->first_step_id, path->first_step_inverse));
      if (path->second_step_id > 0) {
        composite->add(Geographic_transformation::create(path->second_step_id, path->second_step_inverse));
      }
    }
    for (int i = 0; i < composite->count(); ++i) {
      if (composite->get_geog_tran(i)->get_ID() == 0) return nullptr;
    }
    // The stored path runs from smaller to larger ID. Lookup(4326, 4267) finds 1172 forward and
    // returns its inverse.
    return a > b ? composite->get_inverse() : composite;
  } catch (const std::exception&) {
    return nullptr;
  }
}

void Geog_tran_quick_ID_cache::Register(int a, int b,
                                        const std::shared_ptr<Composite_geographic_transformation>& composite) {
  // The descriptor has room for two steps, so a longer composite cannot be stored.
  if (!composite || composite->count() > 2) return;
  Path_ p{a, b, 0, false, 0, false};
  if (composite->count() >= 1) std::tie(p.first_id, p.first_inverse) = step_of_(*composite->get_geog_tran(0));
  if (composite->count() == 2) std::tie(p.second_id, p.second_inverse) = step_of_(*composite->get_geog_tran(1));
  normalise_(p);
  auto key = std::make_shared<Geog_transform_key>(p.a, p.b);
  Common::Mutex_lock lock(st_crisec);
  Table& table = *instance_().table_;
  // The first path registered for a pair stays. Without this test add would replace it and, with
  // the ring full, also evict the oldest pair. Test and add share one lock, so no other thread can
  // store the pair in between.
  if (table.find(key)) return;
  table.add(key, std::make_shared<GeogTransformDescriptor>(p.first_id, p.first_inverse, p.second_id, p.second_inverse));
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
