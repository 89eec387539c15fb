// Candidates of the named searches: records of a search context scored
// against the parse result tree, ranked, filtered by the search extent and
// collected best first.
#include "geocoding/parsing/search_candidates.h"

#include "geocoding/definition/mapping_schema.h"
#include "geocoding/definition/orbisk_configuration.h"
#include "geocoding/expressions/candidate.h"
#include "geocoding/expressions/virtual_row.h"
#include "geocoding/grammar/result_evaluator.h"
#include "geocoding/parsing/parser.h"
#include "geocoding/parsing/record_cursor.h"
#include "geocoding/parsing/result_matcher.h"
#include "geocoding/parsing/result_tree.h"
#include "geocoding/values/geocode_exception.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/model/envelope.h"
#include "geometry/model/geometry.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geocoding {

// Wrapping in x is considered only for a reference that is present and geographic; a null
// reference counts as not geographic.
Envelope_filter::Envelope_filter(const std::shared_ptr<Geometry::Envelope>& extent,
                                 const std::shared_ptr<Geometry::Spatial_reference>& reference)
    : geographic_(reference && reference->get_coordinate_system_type() == Geometry::Spatial_reference::geographic),
      extent_(extent) {}

bool Envelope_filter::filter(const std::shared_ptr<Geometry::Geometry>& geometry) const {
  if (!extent_) return true;
  // With an extent set, a missing geometry fails. generate_search_candidates relies on this when
  // reading the geometry throws and its pointer stays null.
  if (!geometry) return false;
  Geometry::Envelope_2D e;
  extent_->query_envelope(e);
  if (geometry->get_geometry_type() == Geometry::Geometry::point) {
    const Geometry::Point_2D p = static_cast<const Geometry::Point&>(*geometry).get_xy();
    if (extent_->contains(p.x, p.y)) return true;
    if (!geographic_) return false;
    if (e.xmin < 180.0) return extent_->contains(p.x - 360.0, p.y);
    if (e.xmax > 180.0) return extent_->contains(p.x + 360.0, p.y);
    return false;
  }
  Geometry::Envelope_2D g;
  geometry->query_envelope(g);
  // Boxes that only touch still meet: x ranges 0..10 and 10..20 pass, provided the y ranges meet
  // as well.
  auto meet = [&e](const Geometry::Envelope_2D& b) {
    return e.xmax >= b.xmin && b.xmax >= e.xmin && e.ymax >= b.ymin && b.ymax >= e.ymin;
  };
  // Only bounding boxes are compared, so a diagonal line can pass although none of its points lies
  // in the extent.
  if (meet(g)) return true;
  if (!geographic_) return false;
  if (g.xmin < 180.0) {
    g.xmin -= 360.0;
    g.xmax -= 360.0;
  } else if (g.xmax > 180.0) {
    g.xmin += 360.0;
    g.xmax += 360.0;
  } else {
    return false;
  }
  return meet(g);
}

// The search runs on first use and its candidates stay with the named search. Later calls return
// that list whatever `use_original_values` says; an empty list makes the search run again.
void Parser::get_candidates(const std::string& name, bool use_original_values,
                            std::vector<std::shared_ptr<Candidate>>& out) {
  Named_search* search = search_context_array_ ? search_context_array_->find_named_search(name) : nullptr;
  if (!search)
    throw Geocode_exception::of_definition(
        Geocode_error::cannot_compute,
        "a value reads the search " + quoted_name(name) + ", which the parse did not make");
  if (search->results->get_candidates().empty()) generate_search_candidates(search, use_original_values);
  out = search->results->get_candidates();
}

// Builds the tree once, then walks it for each record that the context delivers in batches. In
// optimistic mode a walk without a record comes first and yields the row weights and score limit
// with which the context can drop weak combinations before their records are read.
void Parser::generate_search_candidates(Named_search* search, bool use_original_values) {
  Search_context& context = *search->context;
  Parser_results_array& results = *search->results;
  const bool optimistic = best_only_ && !use_original_values;
  if (!context.prepare_context()) return;
  std::vector<Result_node> nodes;
  generate_parse_result_tree(nodes);
  Optimistic_matcher optimistic_matcher(this, search->name);
  double uncovered = 0.0;
  if (optimistic) {
    std::int32_t key = 0;
    double score = 0.0;
    for (unsigned row = 0; context.get_context(row, &key, &score); ++row)
      optimistic_matcher.add_context_element(static_cast<unsigned>(key), score);
  }
  Result_matcher matcher(this, search->name);
  auto candidate = std::make_shared<Candidate>();
  if (optimistic) {
    // These component scores land in a placeholder candidate that is never collected, because the
    // first record of a batch gets a new one.
    optimistic_matcher.reset(&candidate->get_component_scores());
    walk_result_tree(nodes, optimistic_matcher);
    std::vector<double> weights;
    optimistic_matcher.get_field_weights(weights, uncovered);
    context.set_context_weights(weights.data(), static_cast<unsigned>(weights.size()));
    // Components without a row can add at most their share, so the rows must supply the rest. With
    // a best score of 0.8 and an uncovered share of 0.3, combinations whose rows sum to less than
    // 0.5 are dropped.
    context.set_score_limit(best_score_ - uncovered);
  }
  Envelope_filter filter(search_extent_, spatial_reference_);
  const Ranking_strategy* ranking = configuration_->get_mapping_schema().ranking_strategy;
  const std::shared_ptr<Database_record> row_record = query_processor_;
  bool improved = false;
  while (context.finilize_intermediate_result()) {
    std::shared_ptr<Record_cursor> cursor = context.get_result(search_extent_);
    if (!cursor) break;
    cursor->reset();
    // A false result from push_back lets the next record reuse the same Candidate, with its
    // component scores cleared. With original values the flag stays true, so each record gets an
    // object of its own.
    bool need_new = true;
    std::shared_ptr<Database_record> record;
    while (cursor->next(&record)) {
      if (need_new)
        candidate = std::make_shared<Candidate>();
      else
        candidate->get_component_scores().clear();
      query_processor_->set_data(record, candidate.get());
      matcher.reset(&candidate->get_component_scores());
      walk_result_tree(nodes, matcher);
      const double score = matcher.get_score();
      candidate->set_score(score);
      if (score > best_score_) {
        best_score_ = score;
        improved = true;
      }
      candidate->use_original_values(use_original_values);
      candidate->set_virtual_row(query_processor_);
      if (ranking) ranking->calculate_rank(record, candidate);
      candidate->set_original_record(record);
      candidate->set_record(use_original_values ? record : row_record);
      if (filter.has_extent()) {
        std::shared_ptr<Geometry::Geometry> geometry;
        try {
          geometry = candidate->get_geometry();
        } catch (const Geocode_exception&) {
          // No geometry: outside any extent.
        }
        if (!filter.filter(geometry)) continue;
      }
      // With original values a stop decided earlier still ends this search after one collected
      // record. Otherwise the value is replaced below by a fresh decision.
      bool stop = stop_parsing_;
      if (use_original_values) {
        results.push_back(candidate, false, false);
      } else {
        // The limit is checked against the parser's overall results, not the list of this named
        // search.
        const bool reject_worse = static_cast<std::size_t>(max_candidates_) < results_.get_candidates().size();
        need_new = results.push_back(candidate, optimistic, reject_worse);
        // Optimistic mode stops at a score below 1.0 once more than one perfect candidate is held.
        // The other mode needs both counts: with limits of 1 perfect and 10 in total, a perfect
        // hit among 4 candidates does not stop it.
        if (optimistic)
          stop = score < 1.0 && results.get_perfect_count() > 1;
        else
          stop = results.get_perfect_count() >= static_cast<std::uint32_t>(max_perfect_candidates_) &&
                 results.get_candidates().size() >= static_cast<std::size_t>(max_candidates_);
        stop_parsing_ = stop;
      }
      if (stop) return;
    }
    // The limit rises only between batches, as the context tests it while building the next one.
    // If the best score went from 0.8 to 0.95 with 0.3 uncovered, the limit moves from 0.5 to
    // 0.65.
    if (optimistic && improved) {
      context.set_score_limit(best_score_ - uncovered);
      improved = false;
    }
  }
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
