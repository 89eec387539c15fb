/*
 * Turns the parser's pushes and pops into one separate search per name. Search_context_array
 * passes them to the Delayed_search_context of each entry it holds, which only records them;
 * prepare_context replays the records into a Search_context_impl, and dispose_intermediate_result
 * takes them out again. Between those two calls the records must not change. Candidates gather
 * apart from this, in each entry's Parser_results_array: push_back filters them as they arrive,
 * and remove_duplicates later sorts and thins the whole list.
 */
#include "geocoding/parsing/named_searches.h"

#include <algorithm>
#include <cmath>

#include "geocoding/expressions/candidate.h"
#include "geocoding/values/geocode_exception.h"
#include "geometry/model/geometry.h"
#include "geometry/model/point.h"
#include "geometry/operators/predicates/operator_simple_relation.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// Defers the parser's pushes until candidates are generated, then replays
// them into the working context (once per prepare, undone by dispose).
class Delayed_search_context : public Search_context {
 public:
  explicit Delayed_search_context(std::shared_ptr<Search_context> inner) : inner_(std::move(inner)) {}

  void start() override {
    pending_.clear();
    inner_->start();
  }
  void push_context(const std::shared_ptr<Results_browser<Search_result_item>>& browser, std::uint32_t key) override {
    pending_.emplace_back(static_cast<std::int32_t>(key), browser);
  }
  // An entry made after a push has no record of it but may still receive its pop, so an empty list
  // is left alone.
  void pop_context() override {
    if (!pending_.empty()) pending_.pop_back();
  }
  // The inner context has not seen the pushes yet and cannot judge them, so no match is turned
  // down at this stage.
  bool has_result() override { return true; }
  bool prepare_context() override {
    // Replayed oldest first, so that a row of the inner context and the same index in pending_
    // mean the same push, as get_context expects.
    for (const auto& entry : pending_) inner_->push_context(entry.second, static_cast<std::uint32_t>(entry.first));
    return inner_->prepare_context();
  }
  bool finilize_intermediate_result() override { return inner_->finilize_intermediate_result(); }
  std::shared_ptr<Record_cursor> get_result(const std::shared_ptr<Geometry::Envelope>& envelope) override {
    return inner_->get_result(envelope);
  }
  bool find_reverse(const Geometry::Point_2D& point, double distance, std::shared_ptr<Record_cursor>* cursor) override {
    return inner_->find_reverse(point, distance, cursor);
  }
  void set_context_weights(const double* weights, unsigned count) override {
    inner_->set_context_weights(weights, count);
  }
  void set_score_limit(double limit) override { inner_->set_score_limit(limit); }
  void dispose_intermediate_result() override {
    // One pop for each replayed push. Records added or removed since prepare_context would make
    // the counts differ and leave the inner context out of step.
    for (std::size_t i = 0; i < pending_.size(); ++i) inner_->pop_context();
    inner_->dispose_intermediate_result();
  }
  bool get_context(unsigned row, std::int32_t* key_out, double* score_out) override {
    if (row >= pending_.size()) return false;
    if (!inner_->get_context(row, key_out, score_out)) return false;
    *key_out = pending_[row].first;
    return true;
  }
  unsigned get_context_size() override { return static_cast<unsigned>(pending_.size()); }

 private:
  std::shared_ptr<Search_context> inner_;
  std::vector<std::pair<std::int32_t, std::shared_ptr<Results_browser<Search_result_item>>>> pending_;
};

const Geometry::Point* named_searches_point(const Geometry::Geometry* g) {
  return g && g->get_geometry_type() == Geometry::Geometry::point ? static_cast<const Geometry::Point*>(g) : nullptr;
}

// Same position: equal points exactly, other geometries by the equals
// relation; a missing geometry is only at the same position as another one.
bool named_searches_same_position(const Geometry::Geometry* a, const Geometry::Geometry* b) {
  if (!a || !b) return !a && !b;
  const Geometry::Point* pa = named_searches_point(a);
  const Geometry::Point* pb = named_searches_point(b);
  if (pa && pb) return pa->is_equal_xy(pb->get_xy());
  return Geometry::Operator_equals::local()->execute(*a, *b, nullptr, nullptr);
}

// A candidate without a geometry (none stored, none computable) has none here.
std::shared_ptr<Geometry::Geometry> named_searches_geometry(Candidate& candidate) {
  // Other exceptions pass through; remove_duplicates calls this before it changes candidates_, so
  // the list then stays whole.
  try {
    return candidate.get_geometry();
  } catch (const Geocode_exception&) {
    return nullptr;
  }
}

// Text order: a non-empty text first, else by code.
int named_searches_text_order(const std::wstring& a, const std::wstring& b) {
  if (a.empty() != b.empty()) return a.empty() ? 1 : -1;
  return a.compare(b) < 0 ? -1 : (b.compare(a) < 0 ? 1 : 0);
}

}  // namespace

void Parser_results_array::clear(bool reset_best) {
  // The start value lies above 0, so a score of 0 is refused under best_only or reject_worse even
  // when the list is empty.
  if (reset_best) best_score_ = 2.2250738585072014e-308;
  perfect_count_ = 0;
  candidates_.clear();
}

// With best_only, scores 0.8, 0.9, 0.9, 0.7 leave the two of 0.9: the first 0.9 clears the list,
// the second ties and joins, and 0.7 is refused. With neither flag everything is added.
bool Parser_results_array::push_back(const std::shared_ptr<Candidate>& candidate, bool best_only, bool reject_worse) {
  const double s = candidate->get_score();
  if (best_only && s > best_score_) clear(true);
  if ((best_only || reject_worse) && (s < best_score_ || std::isnan(s) || std::isnan(best_score_))) return false;
  if (s > best_score_) best_score_ = s;
  if (s == 1.0) ++perfect_count_;
  candidates_.push_back(candidate);
  return true;
}

// Take three points at one position: text A with 0.9, A with 0.8 and an empty text with 1.0. They
// sort in that order, since text comes before score. With compare_text the first and third stay;
// without it only the first does.
void Parser_results_array::remove_duplicates(bool compare_text) {
  // Geometries are read once: a candidate computes its geometry on request.
  struct Entry {
    std::shared_ptr<Candidate> candidate;
    std::shared_ptr<Geometry::Geometry> geometry;
  };
  std::vector<Entry> entries;
  entries.reserve(candidates_.size());
  for (auto& c : candidates_) entries.push_back({c, named_searches_geometry(*c)});
  const bool ascending = ranking_order_;
  std::stable_sort(entries.begin(), entries.end(), [ascending](const Entry& a, const Entry& b) {
    const Geometry::Point* pa = named_searches_point(a.geometry.get());
    const Geometry::Point* pb = named_searches_point(b.geometry.get());
    if (pa && pb) {
      const Geometry::Point_2D p = pa->get_xy();
      const Geometry::Point_2D q = pb->get_xy();
      if (!(p.x == q.x && p.y == q.y)) return p.x < q.x || (p.x == q.x && p.y < q.y);
    } else if (a.geometry && b.geometry && named_searches_same_position(a.geometry.get(), b.geometry.get())) {
      // Such geometries count as equal whatever their text or score, so the stable sort does not
      // reorder them between themselves.
      return false;
    }
    const int text = named_searches_text_order(a.candidate->get_text(), b.candidate->get_text());
    if (text != 0) return text < 0;
    if (a.candidate->get_score() != b.candidate->get_score()) return a.candidate->get_score() > b.candidate->get_score();
    if (a.candidate->get_rank() != b.candidate->get_rank())
      return ascending ? a.candidate->get_rank() < b.candidate->get_rank()
                       : a.candidate->get_rank() > b.candidate->get_rank();
    return false;
  });
  candidates_.clear();
  const Entry* kept = nullptr;
  for (const Entry& e : entries) {
    if (kept && named_searches_same_position(kept->geometry.get(), e.geometry.get()) &&
        (!compare_text || kept->candidate->get_text() == e.candidate->get_text())) {
      continue;
    }
    candidates_.push_back(e.candidate);
    kept = &e;
  }
  // Perfect candidates may have been dropped, so the count is taken again; best_score_ keeps its
  // value.
  perfect_count_ = 0;
  for (const auto& c : candidates_)
    if (c->get_score() == 1.0) ++perfect_count_;
}

// The ranking order matters only when the entry is made; later callers get the existing results as
// they are. Two symbols of one name bring the count to 2, and the second discard removes the
// entry.
Named_search& Search_context_array::add_or_find_named_search(const std::string& name, bool ranking_order) {
  auto found = named_searches_.find(name);
  if (found == named_searches_.end()) {
    auto inner = std::make_shared<Search_context_impl>();
    inner->initialize(data_manager_);
    auto wrapper = std::make_shared<Delayed_search_context>(inner);
    wrapper->start();
    auto results = std::make_shared<Parser_results_array>();
    results->set_ranking_order(ranking_order);
    found = named_searches_.emplace(name, std::make_pair(Named_search{name, wrapper, results}, 0)).first;
  }
  ++found->second.second;
  return found->second.first;
}

Named_search* Search_context_array::find_named_search(const std::string& name) {
  const auto found = named_searches_.find(name);
  return found == named_searches_.end() ? nullptr : &found->second.first;
}

void Search_context_array::discard_named_search(const std::string& name) {
  const auto found = named_searches_.find(name);
  if (found == named_searches_.end()) return;
  // Erasing destroys the Named_search, so pointers to it must be given up first, as
  // Parser::backtrack does.
  if (--found->second.second <= 0) named_searches_.erase(found);
}

int Search_context_array::use_count(const std::string& name) const {
  const auto found = named_searches_.find(name);
  return found == named_searches_.end() ? 0 : found->second.second;
}

void Search_context_array::start() {
  for (auto& entry : named_searches_) entry.second.first.context->start();
}

void Search_context_array::push_context(const std::shared_ptr<Results_browser<Search_result_item>>& browser,
                                        std::uint32_t key) {
  // Only entries that exist now receive the push; one made later starts without it.
  for (auto& entry : named_searches_) entry.second.first.context->push_context(browser, key);
}

void Search_context_array::pop_context() {
  for (auto& entry : named_searches_) entry.second.first.context->pop_context();
}

bool Search_context_array::finilize_intermediate_result() {
  // The answers of the single searches are not passed on.
  for (auto& entry : named_searches_) entry.second.first.context->finilize_intermediate_result();
  return true;
}

void Search_context_array::dispose_intermediate_result() {
  for (auto& entry : named_searches_) {
    entry.second.first.context->dispose_intermediate_result();
    // Candidates and best score go too, so whatever is still wanted from the results must be taken
    // before this call.
    entry.second.first.results->clear(true);
  }
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
