// Search contexts: the dictionary matches of several address components of
// one search, each a list of scored ids keyed by the data field it matched,
// combined through the locator data's relationships (and, for relationships
// keyed by several fields, a second-level dictionary) into record ids that
// the context's record cursor walks. Also the records near a point.
// One thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "geocoding/store/results_browser.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Envelope;
struct Point_2D;
}  // namespace Geometry

namespace Geocoding {

class Data_manager;
class Dictionary_l2;
class Record_cursor;
class Record_cursor_impl;
class Relationship;

class Search_context {
 public:
  virtual ~Search_context() = default;
  virtual void start() = 0;
  virtual void push_context(const std::shared_ptr<Results_browser<Search_result_item>>& browser,
                            std::uint32_t key) = 0;
  virtual void pop_context() = 0;
  virtual bool has_result() = 0;
  // The next batch of record ids; true when it is not empty.
  virtual bool finilize_intermediate_result() = 0;
  // The cursor over the current batch, filtered by `envelope` when set.
  virtual std::shared_ptr<Record_cursor> get_result(const std::shared_ptr<Geometry::Envelope>& envelope) = 0;
  virtual void dispose_intermediate_result() = 0;
  virtual bool find_reverse(const Geometry::Point_2D& point, double distance,
                            std::shared_ptr<Record_cursor>* cursor_out) = 0;
  virtual bool get_context(unsigned row, std::int32_t* key_out, double* score_out) = 0;
  virtual void set_context_weights(const double* weights, unsigned count) = 0;
  virtual unsigned get_context_size() = 0;
  virtual void set_score_limit(double limit) = 0;
  // Chooses the relationship (and second-level dictionary) for the pushed keys.
  virtual bool prepare_context() = 0;
};

class Search_context_impl : public Search_context {
 public:
  struct Scored_id {
    std::uint32_t id;
    double score;
  };
  struct Context_item {
    std::uint32_t key = 0;
    double weight = 0.0;
    std::vector<Scored_id> ids;
    std::uint32_t position = 0;
  };

  Search_context_impl() = default;
  // Every operation but set_score_limit and get_context_size throws
  // std::runtime_error "Search context is not initialized" before this, and
  // all but has_result and find_reverse "Search context is not started"
  // before start.
  void initialize(const std::shared_ptr<Data_manager>& data_manager);
  void start() override;
  void push_context(const std::shared_ptr<Results_browser<Search_result_item>>& browser, std::uint32_t key) override;
  void pop_context() override;
  bool has_result() override;
  bool finilize_intermediate_result() override;
  std::shared_ptr<Record_cursor> get_result(const std::shared_ptr<Geometry::Envelope>& envelope) override;
  void dispose_intermediate_result() override;
  // Uses geometry store 0 and the first single-field relationship keyed by
  // its field; false (cursor untouched) when either is missing.
  bool find_reverse(const Geometry::Point_2D& point, double distance, std::shared_ptr<Record_cursor>* cursor_out) override;
  bool get_context(unsigned row, std::int32_t* key_out, double* score_out) override;
  // Throws std::invalid_argument "Number of weights should match number of
  // context elements" for a count other than the row count.
  void set_context_weights(const double* weights, unsigned count) override;
  unsigned get_context_size() override { return static_cast<unsigned>(items_.size()); }
  void set_score_limit(double limit) override { score_limit_ = limit; }
  bool prepare_context() override;

  const std::vector<Context_item>& get_items() const { return items_; }
  const std::shared_ptr<Relationship>& get_relationship() const { return relationship_; }
  const std::shared_ptr<Dictionary_l2>& get_level2_dictionary() const { return level2_dictionary_; }

 private:
  void check_initialized_() const;
  void check_started_() const;
  bool filter_cursor_by_score_() const;
  bool move_to_next_cursor_state_();
  bool get_l2_results_();
  void append_links_(std::uint32_t id);

  std::shared_ptr<Data_manager> data_manager_;
  std::shared_ptr<Record_cursor_impl> cursor_;
  double score_limit_ = 0.0;
  bool initialized_ = false;
  std::shared_ptr<Search_browser_simple> results_;
  std::vector<Context_item> items_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> undo_log_;
  bool exhausted_ = false;
  std::shared_ptr<Dictionary_l2> level2_dictionary_;
  std::vector<std::uint32_t> level2_positions_;
  std::shared_ptr<Relationship> relationship_;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
