/*
 * Finds records for a set of rows, each a key with scored ids, by joining the rows' ids through a
 * relationship and handing the records to one shared cursor. The calls go in order: initialize,
 * start, push_context and pop_context, prepare_context, optionally weights and a score limit, then
 * finilize_intermediate_result with get_result after each true. Each of those rounds yields the
 * next batch, and the row positions and `exhausted_` carry the progress between them. find_reverse
 * stands apart and needs only initialize.
 */
#include "geocoding/parsing/search_context.h"

#include <functional>
#include <stdexcept>

#include "geocoding/parsing/record_cursor.h"
#include "geocoding/store/data_manager.h"
#include "geocoding/store/dictionary_l2.h"
#include "geocoding/store/geometry_storage.h"
#include "geocoding/store/relationship.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/envelope.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// Marks an id or key slot that holds nothing yet and, in the undo log, a row that its push
// created.
constexpr std::uint32_t search_context_none = 0xFFFFFFFFu;

// The object whose fields cover the keys best: an exact cover wins at once,
// else the most keys covered, then the fewest fields; earlier ones win ties.
// Objects covering none of (at least one) key are passed over.
template <class Object>
std::shared_ptr<Object> search_context_choose(const std::vector<std::uint32_t>& keys, unsigned count,
                                              const std::function<std::shared_ptr<Object>(unsigned)>& get) {
  std::shared_ptr<Object> best;
  unsigned best_covered = 0;
  unsigned best_fields = 0xFFFFFFFFu;
  for (unsigned i = 0; i < count; ++i) {
    std::shared_ptr<Object> candidate = get(i);
    if (!candidate) continue;
    const unsigned fields = candidate->num_fields();
    unsigned covered = 0;
    for (std::size_t k = 0; k < keys.size(); ++k) {
      bool seen = false;
      for (std::size_t j = 0; j < k; ++j) seen = seen || keys[j] == keys[k];
      // Repeated keys count once. `covered` then stays below keys.size(), so the early return for
      // an exact cover cannot happen with duplicates.
      if (seen) continue;
      for (unsigned f = 0; f < fields; ++f) {
        if (candidate->get_field(f) == keys[k]) {
          ++covered;
          break;
        }
      }
    }
    // For keys {3, 5}, an object with fields {3, 5, 7} replaces one with {3}, but a later {3, 5}
    // is returned at once.
    if (covered == keys.size() && covered == fields) return candidate;
    if (covered == 0 && !keys.empty()) continue;
    if (covered > best_covered || (covered == best_covered && fields < best_fields)) {
      best = candidate;
      best_covered = covered;
      best_fields = fields;
    }
  }
  return best;
}

}  // namespace

void Search_context_impl::check_initialized_() const {
  if (!initialized_) throw std::runtime_error("Search context is not initialized");
}

void Search_context_impl::check_started_() const {
  check_initialized_();
  if (!results_) throw std::runtime_error("Search context is not started");
}

void Search_context_impl::initialize(const std::shared_ptr<Data_manager>& data_manager) {
  // The flag stays false until the end, so if the cursor's initialize throws, later calls report
  // an uninitialized context. Dropping `results_` also makes a new start necessary.
  initialized_ = false;
  auto cursor = std::make_shared<Record_cursor_impl>();
  cursor->initialize(data_manager);
  data_manager_ = data_manager;
  cursor_ = std::move(cursor);
  results_.reset();
  score_limit_ = -1.0;
  items_.clear();
  exhausted_ = false;
  undo_log_.clear();
  initialized_ = true;
}

void Search_context_impl::start() {
  check_initialized_();
  // A limit of -1 lets every non-negative weighted sum through until a real limit is set.
  score_limit_ = -1.0;
  items_.clear();
  exhausted_ = false;
  undo_log_.clear();
  results_ = Search_browser_simple::create();
}

void Search_context_impl::push_context(const std::shared_ptr<Results_browser<Search_result_item>>& browser,
                                       std::uint32_t key) {
  check_started_();
  Context_item* row = nullptr;
  for (Context_item& item : items_) {
    if (item.key == key) {
      row = &item;
      break;
    }
  }
  if (row) {
    // The undo entry keeps the row's length before this push, so pop_context can cut off just the
    // ids added here. A key pushed for the first time logs the marker instead, and its whole row
    // is erased on pop.
    undo_log_.emplace_back(key, static_cast<std::uint32_t>(row->ids.size()));
  } else {
    undo_log_.emplace_back(key, search_context_none);
    items_.emplace_back();
    row = &items_.back();
    row->key = key;
  }
  // A null browser still leaves a row, without ids if it is new, and an undo entry, so pushes and
  // pops stay paired.
  if (!browser) return;
  browser->reset();
  Search_result_item item;
  item.id = search_context_none;
  while (browser->next(&item)) row->ids.push_back({item.id, item.score});
}

void Search_context_impl::pop_context() {
  check_started_();
  if (undo_log_.empty()) return;
  const std::pair<std::uint32_t, std::uint32_t> last = undo_log_.back();
  undo_log_.pop_back();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].key != last.first) continue;
    if (last.second == search_context_none)
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
    else
      items_[i].ids.resize(last.second);
    return;
  }
}

bool Search_context_impl::has_result() {
  check_initialized_();
  return results_ && results_->has_results();
}

bool Search_context_impl::get_context(unsigned row, std::int32_t* key_out, double* score_out) {
  check_started_();
  if (row >= items_.size()) return false;
  const Context_item& item = items_[row];
  // False means either no such row or a row with no id at its current position; the outputs are
  // then not written.
  if (item.position >= item.ids.size()) return false;
  *key_out = static_cast<std::int32_t>(item.key);
  *score_out = item.ids[item.position].score;
  return true;
}

void Search_context_impl::set_context_weights(const double* weights, unsigned count) {
  check_started_();
  if (count != items_.size()) throw std::invalid_argument("Number of weights should match number of context elements");
  for (unsigned i = 0; i < count; ++i) items_[i].weight = weights[i];
}

// Chooses how rows lead to records. A relationship on one field serves exactly one row directly;
// one on several fields needs a level 2 dictionary that turns a combination of row ids into joined
// ids. False means the rows cannot be answered with the data at hand.
bool Search_context_impl::prepare_context() {
  check_started_();
  std::vector<std::uint32_t> keys;
  keys.reserve(items_.size());
  for (const Context_item& item : items_) keys.push_back(item.key);
  Data_manager& data = *data_manager_;
  std::shared_ptr<Relationship> relationship = search_context_choose<Relationship>(
      keys, data.num_relationships(), [&data](unsigned i) { return data.get_relationship(i); });
  if (!relationship) return false;
  if (relationship->num_fields() <= 1) {
    if (items_.size() != 1) return false;
    relationship_ = relationship;
    level2_dictionary_.reset();
    return true;
  }
  std::shared_ptr<Dictionary_l2> level2 = search_context_choose<Dictionary_l2>(
      keys, data.num_dictionaries_l2(), [&data](unsigned i) { return data.get_dictionary_l2(i); });
  if (!level2) return false;
  level2_positions_.assign(items_.size(), 0);
  std::size_t mapped = 0;
  const unsigned fields = level2->num_fields();
  for (unsigned k = 0; k < fields; ++k) {
    const unsigned field = level2->get_field(k);
    for (std::size_t r = 0; r < items_.size(); ++r) {
      if (items_[r].key == field) {
        // The dictionary has its own field order, so each row remembers its slot. Rows with keys
        // {5, 3} and dictionary fields {3, 5} give positions {1, 0}.
        level2_positions_[r] = k;
        ++mapped;
        break;
      }
    }
  }
  // A row whose key is no field of the dictionary would be ignored by the join, so the context is
  // refused. The relationship and dictionary are replaced only after this check.
  if (mapped != items_.size()) return false;
  relationship_ = relationship;
  level2_dictionary_ = level2;
  return true;
}

// Reads the current id of each row, so no position may be past its end. Weights 0.6 and 0.4 with
// scores 1.0 and 0.5 sum to 0.8, which passes a limit of 0.75.
bool Search_context_impl::filter_cursor_by_score_() const {
  double sum = 0.0;
  for (const Context_item& item : items_) sum += item.weight * item.ids[item.position].score;
  return sum >= score_limit_;
}

// Advances the positions like an odometer with row 0 fastest. Rows of 2 and 3 ids go (0,0), (1,0),
// (0,1), (1,1), (0,2), (1,2), then return false with all positions back at 0. Combinations under
// the score limit are skipped. Rows must not be empty, which get_l2_results_ checks beforehand.
bool Search_context_impl::move_to_next_cursor_state_() {
  if (items_.empty()) return false;
  for (;;) {
    std::size_t r = 0;
    ++items_[0].position;
    while (items_[r].position >= items_[r].ids.size()) {
      items_[r].position = 0;
      if (++r == items_.size()) return false;
      ++items_[r].position;
    }
    if (filter_cursor_by_score_()) return true;
  }
}

void Search_context_impl::append_links_(std::uint32_t id) {
  std::shared_ptr<Results_browser<Search_result_item>> links = relationship_->get_links(id);
  if (!links) return;
  links->reset();
  Search_result_item item;
  item.id = search_context_none;
  while (links->next(&item)) results_->append(item.id);
}

// Replaces the previous batch with the next one that has records. With a single row, ids without
// links are passed over and the loop ends at the first id below the limit. The position stays on
// the next unread id, so the following call resumes there.
bool Search_context_impl::finilize_intermediate_result() {
  check_started_();
  results_->clear();
  if (exhausted_ || items_.empty() || !relationship_) return false;
  if (relationship_->num_fields() != 1) return get_l2_results_();
  Context_item& row = items_[0];
  while (!results_->has_results()) {
    if (row.position >= row.ids.size() || !filter_cursor_by_score_()) break;
    append_links_(row.ids[row.position].id);
    ++row.position;
  }
  return results_->has_results();
}

bool Search_context_impl::get_l2_results_() {
  // Slots of dictionary fields that no row supplies keep the marker, as the dictionary may have
  // more fields than there are rows.
  std::vector<std::uint32_t> keys(level2_dictionary_->num_fields(), search_context_none);
  results_->clear();
  if (exhausted_) return false;
  // A row without matches has no combination at all.
  for (const Context_item& item : items_) {
    if (item.ids.empty()) {
      exhausted_ = true;
      return false;
    }
  }
  std::vector<unsigned> joined;
  // The current combination is looked up before the positions advance, so between calls they rest
  // on the next one to try. The loop runs on past combinations that lead to no record.
  do {
    for (std::size_t r = 0; r < items_.size(); ++r)
      keys[level2_positions_[r]] = items_[r].ids[items_[r].position].id;
    joined.clear();
    level2_dictionary_->find(keys.data(), joined);
    for (unsigned id : joined) append_links_(id);
    exhausted_ = !move_to_next_cursor_state_();
  } while (!exhausted_ && !results_->has_results());
  return results_->has_results();
}

// The same cursor object is handed out each time, so a later call, or find_reverse, redirects a
// cursor that the caller still holds.
std::shared_ptr<Record_cursor> Search_context_impl::get_result(const std::shared_ptr<Geometry::Envelope>& envelope) {
  check_started_();
  if (envelope)
    cursor_->set_search_result(results_, *envelope);
  else
    cursor_->set_search_result(results_);
  return cursor_;
}

void Search_context_impl::dispose_intermediate_result() {
  check_started_();
  results_->clear();
  // Lets the enumeration run again. When move_to_next_cursor_state_ ran out it left the positions
  // at 0, so the join restarts from the first combination.
  exhausted_ = false;
}

// Goes from geometries near the point to records through a relationship whose single field is that
// of the first geometry storage. False means the data has no such path; true with an empty cursor
// means that nothing was nearby.
bool Search_context_impl::find_reverse(const Geometry::Point_2D& point, double distance,
                                       std::shared_ptr<Record_cursor>* cursor_out) {
  check_initialized_();
  Data_manager& data = *data_manager_;
  if (data.num_geometry_storages() == 0) return false;
  std::shared_ptr<Geometry_storage> storage = data.get_geometry_storage(0);
  if (!storage) return false;
  const unsigned field = storage->get_field();
  std::shared_ptr<Relationship> relationship;
  const unsigned count = data.num_relationships();
  for (unsigned i = 0; i < count && !relationship; ++i) {
    std::shared_ptr<Relationship> r = data.get_relationship(i);
    if (r && r->num_fields() == 1 && r->get_field(0) == field) relationship = r;
  }
  if (!relationship) return false;
  const std::vector<std::uint32_t> indexes = storage->get_geometries_indexes(point, distance);
  auto found = Search_browser_simple::create();
  Search_result_item item;
  for (std::uint32_t index : indexes) {
    std::shared_ptr<Results_browser<Search_result_item>> links = relationship->get_links(index);
    if (!links) continue;
    links->reset();
    item.id = search_context_none;
    while (links->next(&item)) found->append(item.id);
  }
  cursor_->set_search_result(found);
  *cursor_out = cursor_;
  return true;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
