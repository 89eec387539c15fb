/*
 * Builds the object that carries a projection from one spatial reference to another, and picks the
 * datum steps when the caller gives none. That choice goes from cheap to costly: local references
 * and a shared geographic system need no search, then the projection cache is tried, then the
 * lookup by geographic IDs, and last the engine. The results of the search go into a small
 * process-wide cache, which initialize_caches must create before it is read. Its lock is released
 * during the engine query and the projection of the area, so two threads may work out the same
 * answer at once.
 */
#include "geometry/spatial_reference/projection_transformation.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <utility>

#include "common/mutex.h"
#include "geometry/model/envelope.h"
#include "geometry/spatial_reference/composite_geographic_transformation_impl.h"
#include "geometry/spatial_reference/geog_tran_quick_id_cache.h"
#include "geometry/spatial_reference/pe_coord_sys_value.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation_impl.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "geometry/spatial_reference/unit.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

using Key = Projection_transformation_impl::Proj_transform_key;

// Folds both halves of the bit pattern together, so 0.0 gives 5381. The mask clears the top bit,
// which keeps the value within the range of int.
int double_hash(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return static_cast<int>((static_cast<uint32_t>(bits) ^ 5381u ^ static_cast<uint32_t>(bits >> 32)) & 0x7FFFFFFFu);
}

// The projection cache: ten slots, first in first out; hits do not refresh.
class Projection_cache {
 public:
  static constexpr size_t slots = 10;

  // The hash is compared first as a cheap filter. equal_to looks at the reference IDs only, so the
  // area needs its own test. The caller must hold the cache lock; the returned shared pointer
  // stays valid after the entry is evicted.
  std::shared_ptr<Projection_transformation> find(const Key& key) const {
    for (const auto& entry : entries_) {
      if (entry.first->get_hash_code() == key.get_hash_code() && entry.first->equal_to(key) &&
          same_area(entry.first->area(), key.area())) {
        return entry.second;
      }
    }
    return nullptr;
  }
  // Does not look for duplicates: the caller runs find first under the same lock. An eleventh
  // entry pushes out the oldest.
  void add(const std::shared_ptr<Key>& key, const std::shared_ptr<Projection_transformation>& value) {
    if (entries_.size() == slots) entries_.pop_front();
    entries_.emplace_back(key, value);
  }

 private:
  // The hash folds the area in; equal hashes of different areas must not hit.
  static bool same_area(const Envelope_2D& a, const Envelope_2D& b) {
    // Two empty areas match whatever their bounds hold, and an empty one does not match a real
    // one. Real bounds must be exactly equal, with no tolerance.
    if (a.is_empty() || b.is_empty()) return a.is_empty() == b.is_empty();
    return a.xmin == b.xmin && a.ymin == b.ymin && a.xmax == b.xmax && a.ymax == b.ymax;
  }
  std::deque<std::pair<std::shared_ptr<Key>, std::shared_ptr<Projection_transformation>>> entries_;
};

// The process-wide projection cache, reached from any thread: made once by
// initialize_caches, then read and filled under st_crisec_cache. Nothing
// called while the lock is held takes it again.
Common::Mutex st_crisec_cache;
// Null until initialize_caches has run.
std::shared_ptr<Projection_cache> st_projection_cache PELLTIDE_GUARDED_BY(st_crisec_cache);
bool st_caches_initialized PELLTIDE_GUARDED_BY(st_crisec_cache) = false;

// An unchecked downcast: it relies on the reference being a Spatial_reference_impl.
std::shared_ptr<Spatial_reference_impl> as_impl(const std::shared_ptr<Spatial_reference>& sr) {
  return std::static_pointer_cast<Spatial_reference_impl>(sr);
}

// Gives null for a reference without a horizontal value.
void* projection_transformation_engine_coordsys_(const Spatial_reference& sr) {
  const auto& value = static_cast<const Spatial_reference_impl&>(sr).get_horizontal_value();
  return value ? value->get_coordsys() : nullptr;
}

}  // namespace

// Projection_transformation

bool Projection_transformation::equals(const Projection_transformation& other) const {
  const auto& a = static_cast<const Projection_transformation_impl&>(*this);
  const auto& b = static_cast<const Projection_transformation_impl&>(other);
  // A transformation with a local side holds no references, so two of these are compared by their
  // units. One with references and one without are unequal.
  if (!a.input_impl() || !b.input_impl()) {
    if (a.input_impl() || b.input_impl()) return false;
    return a.get_input_unit()->equals(*b.get_input_unit()) && a.get_output_unit()->equals(*b.get_output_unit());
  }
  if (!a.input_impl()->equals(*b.input_impl()) || !a.output_impl()->equals(*b.output_impl())) return false;
  const auto ga = a.get_geographic_transformations(), gb = b.get_geographic_transformations();
  // Having no datum steps equals only having none.
  if (!ga || !gb) return !ga && !gb;
  return ga->equals(*gb);
}

std::shared_ptr<Projection_transformation> Projection_transformation::create(
    const std::shared_ptr<Spatial_reference>& input, const std::shared_ptr<Spatial_reference>& output,
    Envelope_2D area) {
  return Projection_transformation_impl::create_impl(input, output, area);
}

// Uses the caller's composite as given, with neither cache nor search. Null means no datum step.
std::shared_ptr<Projection_transformation> Projection_transformation::create_ex(
    const std::shared_ptr<Spatial_reference>& input, const std::shared_ptr<Spatial_reference>& output,
    const std::shared_ptr<Composite_geographic_transformation>& composite, const Extended_params* params) {
  return Projection_transformation_impl::create_impl(input, output, composite, params);
}

// Projection_transformation_impl

std::shared_ptr<Spatial_reference> Projection_transformation_impl::get_input_SR() const { return input_; }
// Null, like the input, when either side is local, because init_ then keeps only the units.
std::shared_ptr<Spatial_reference> Projection_transformation_impl::get_output_SR() const { return output_; }

// Swaps the fields directly instead of going through init_, so it works for local transformations
// too, whose references are null. The identity flag holds in both directions.
std::shared_ptr<Projection_transformation> Projection_transformation_impl::get_inverse() const {
  auto inverse = std::shared_ptr<Projection_transformation_impl>(new Projection_transformation_impl());
  inverse->input_ = output_;
  inverse->output_ = input_;
  inverse->input_unit_ = output_unit_;
  inverse->output_unit_ = input_unit_;
  inverse->identity_ = identity_;
  if (geographic_transformations_) {
    auto steps = geographic_transformations_->get_inverse();
    // Locked before it is shared, as init_ does with a composite it receives.
    static_cast<Composite_geographic_transformation_impl&>(*steps).lock();
    inverse->geographic_transformations_ = steps;
  }
  return inverse;
}

void Projection_transformation_impl::init_(const std::shared_ptr<Spatial_reference>& input,
                                           const std::shared_ptr<Spatial_reference>& output,
                                           const std::shared_ptr<Composite_geographic_transformation>& composite,
                                           const Extended_params* params) {
  if (!input || !output) throw std::invalid_argument("!input_SR || !output_SR");
  input_unit_ = input->get_unit();
  output_unit_ = output->get_unit();
  // References are kept only when neither side is local. The units are stored before this test
  // because both cases need them.
  if (input->get_coordinate_system_type() != Spatial_reference::local &&
      output->get_coordinate_system_type() != Spatial_reference::local) {
    input_ = as_impl(input);
    output_ = as_impl(output);
    identity_ = Spatial_reference_impl::horizontal_equal_(*input_, *output_);
    if (params != nullptr) params_ = *params;
    if (composite) {
      // The composite is shared with the caller, not copied.
      static_cast<Composite_geographic_transformation_impl&>(*composite).lock();
      geographic_transformations_ = composite;
    }
    return;
  }
  // A local reference has no geographic system for a datum step to act on.
  if (composite) throw std::invalid_argument("geog_tran");
  // With a local side the units alone decide: metres to metres is an identity, metres to feet is
  // not.
  identity_ = input_unit_->equals(*output_unit_);
}

std::shared_ptr<Projection_transformation_impl> Projection_transformation_impl::create_impl(
    const std::shared_ptr<Spatial_reference>& input, const std::shared_ptr<Spatial_reference>& output,
    const std::shared_ptr<Composite_geographic_transformation>& composite, const Extended_params* params) {
  auto transformation = std::make_shared<Projection_transformation_impl>();
  transformation->init_(input, output, composite, params);
  return transformation;
}

std::shared_ptr<Composite_geographic_transformation> Projection_transformation_impl::quick_lookup_(int input_gcs_id,
                                                                                                   int output_gcs_id) {
  return Geog_tran_quick_ID_cache::Lookup(input_gcs_id, output_gcs_id);
}

void Projection_transformation_impl::initialize_caches() {
  // Runs before the lock is taken, which keeps to the rule that nothing called under it may take
  // it again.
  Spatial_reference_impl::initialize_caches();
  Common::Mutex_lock lock(st_crisec_cache);
  // Repeated calls change nothing, so a cache already filled is not replaced.
  if (st_caches_initialized) return;
  st_projection_cache = std::make_shared<Projection_cache>();
  st_caches_initialized = true;
}

std::shared_ptr<Projection_transformation> Projection_transformation_impl::create_impl(
    const std::shared_ptr<Spatial_reference>& input, const std::shared_ptr<Spatial_reference>& output,
    const Envelope_2D& area) {
  // init_ makes the same check, but the references are used here before it runs.
  if (!input || !output) throw std::invalid_argument("!input_SR || !output_SR");
  const bool any_local = input->get_coordinate_system_type() == Spatial_reference::local ||
                         output->get_coordinate_system_type() == Spatial_reference::local;
  // Must come before the get_GCS() calls below. The four-argument overload does not search, so
  // this cannot recurse.
  if (any_local) return create_impl(input, output, nullptr, nullptr);
  initialize_caches();
  const int input_gcs = input->get_GCS()->get_ID();
  const int output_gcs = output->get_GCS()->get_ID();
  // One geographic system needs no datum step, and so no cache.
  if (input_gcs == output_gcs && input_gcs > 0) return create_impl(input, output, nullptr, nullptr);
  auto key = std::make_shared<Key>(as_impl(input), as_impl(output), area);
  {
    // The braces end the lock before the slow work below, so other threads can use the cache
    // meanwhile.
    Common::Mutex_lock lock(st_crisec_cache);
    if (auto hit = st_projection_cache->find(*key)) return hit;
  }
  Envelope_2D working;
  // A separate copy, because it may be replaced by geographic bounds while the tests on area below
  // still need the caller's value.
  working.set_coords(area.xmin, area.ymin, area.xmax, area.ymax);
  if (!working.is_empty() && input->get_coordinate_system_type() == Spatial_reference::projected) {
    // The engine rates datum paths by geographic bounds.
    const auto to_gcs = create_impl(input, input->get_GCS(), nullptr, nullptr);
    const auto geographic = Operator_project::local()->execute(std::make_shared<Envelope>(working), to_gcs, nullptr);
    geographic->query_envelope(working);
  }
  std::shared_ptr<Composite_geographic_transformation> composite;
  // This lookup knows only the two IDs, so it cannot serve a request whose best path depends on an
  // area, nor references without a code.
  if (area.is_empty() && input_gcs > 0 && output_gcs > 0) composite = quick_lookup_(input_gcs, output_gcs);
  if (!composite) {
    // The engine's best path; without an area it is remembered by the two
    // geographic IDs, an empty composite standing for "none".
    auto best = Composite_geographic_transformation_impl::query_engine_(projection_transformation_engine_coordsys_(*input),
                                                                        projection_transformation_engine_coordsys_(*output), working, 1);
    if (best.empty()) {
      composite = Composite_geographic_transformation::create();
    } else {
      composite = best.front();
      // Only coded pairs are ever looked up again.
      if (area.is_empty() && input_gcs > 0 && output_gcs > 0) {
        Geog_tran_quick_ID_cache::Register(input_gcs, output_gcs, composite);
      }
    }
  }
  // A composite without steps becomes null, so that equals() treats it the same as having no datum
  // steps.
  if (composite->count() == 0) composite.reset();
  std::shared_ptr<Projection_transformation> transformation = create_impl(input, output, composite, nullptr);
  Common::Mutex_lock lock(st_crisec_cache);
  // Another thread may have added the same key while the lock was free. Looking again keeps
  // duplicates from using up slots; this call still returns the transformation it built.
  if (!st_projection_cache->find(*key)) st_projection_cache->add(key, transformation);
  return transformation;
}

// Proj_transform_key

Projection_transformation_impl::Proj_transform_key::Proj_transform_key(
    const std::shared_ptr<Spatial_reference_impl>& input, const std::shared_ptr<Spatial_reference_impl>& output,
    const Envelope_2D& area)
    : input_(input), output_(output), area_(area) {
  // Unsigned arithmetic lets the sum wrap without undefined behaviour. The factor makes direction
  // count: hashes 1 and 2 give 1 + 53 * 2 = 107, the reverse 2 + 53 * 1 = 55.
  uint32_t h = static_cast<uint32_t>(input->get_hash_code()) + 53u * static_cast<uint32_t>(output->get_hash_code());
  // An empty area adds nothing, so its key hashes by the references alone.
  if (!area.is_empty()) {
    for (double bound : {area.xmin, area.xmax, area.ymin, area.ymax}) {
      h = h * 53u + static_cast<uint32_t>(double_hash(bound));
    }
  }
  hash_ = static_cast<int>(h);
}

// Ignores the area and the hash, which the cache compares itself.
bool Projection_transformation_impl::Proj_transform_key::equal_to(const Proj_transform_key& other) const {
  return input_->get_ID() == other.input_->get_ID() && output_->get_ID() == other.output_->get_ID();
}

// Orders by input ID, then output ID, so (1, 9) comes before (2, 3). Keys with the same IDs are
// equivalent here, in agreement with equal_to.
bool Projection_transformation_impl::Proj_transform_key::less(const Proj_transform_key& other) const {
  if (input_->get_ID() != other.input_->get_ID()) return input_->get_ID() < other.input_->get_ID();
  return output_->get_ID() < other.output_->get_ID();
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
