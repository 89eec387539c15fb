/*
 * Walks forward over a route's records, keeping the current stretch of equal names, its last named
 * record and the run of fillable records after it. A record that cannot join the run ends it: the
 * run then either takes the stretch's full names or stays as it is, and the walk goes on. A run
 * that reaches the route's end has a tighter length limit of its own. The walk's state lives in
 * members set anew by update_names, and lengths come from the evaluator, so update has to come
 * first.
 */
#include "routing/directions/recognition/fix_unnamed_plugin.h"

#include <algorithm>

#include "routing/directions/core/attribute_units_converter.h"
#include "routing/directions/recognition/evaluator_observer.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

// The limits at sensitivity 0.5, in miles and as a ratio of lengths.
constexpr double Fix_unnamed_gap_miles_ = 0.1;
constexpr double Fix_unnamed_trailing_gap_miles_ = 0.00625;
constexpr double Fix_unnamed_ratio_ = 70.0;

// Gives 1 at a sensitivity of 0.5 and grows towards both 0 and 1: 0.75 and 0.25 both give 2, hence
// a gap limit of 0.2 miles and a ratio limit of 140.
double fix_unnamed_scale(double sensitivity) {
  return sensitivity > 0.5 ? 0.5 / (1.0 - sensitivity) : 0.5 / sensitivity;
}

const std::string& fix_unnamed_full(const Road_name& name) {
  return name.get_component(Road_name::Component_type::full_name);
}

}  // namespace

Fix_unnamed_plugin::Fix_unnamed_plugin(double sensitivity, Evaluator_observer& length_evaluator,
                                       Geodatabase::Transportation_network_definition::Attribute_units units)
    : gap_length_limit_(
          Attribute_units_converter(true, Fix_unnamed_gap_miles_ * fix_unnamed_scale(sensitivity)).to(units)),
      trailing_gap_length_limit_(
          Attribute_units_converter(true, Fix_unnamed_trailing_gap_miles_ * fix_unnamed_scale(sensitivity)).to(units)),
      ratio_limit_(Fix_unnamed_ratio_ * fix_unnamed_scale(sensitivity)),
      length_evaluator_(length_evaluator) {}

void Fix_unnamed_plugin::update(const Evaluators_manager::Evaluators_settings& settings) {
  length_evaluator_.update(settings);
}

int Fix_unnamed_plugin::calculate_empty_names_count_(const Names& list) {
  return static_cast<int>(std::count_if(list.begin(), list.end(), [](const Name& n) { return n.is_empty(); }));
}

// Both ends are included, so (r, r) measures one record; a `from` past `to` gives 0.
double Fix_unnamed_plugin::calculate_length_(int from, int to) {
  double total = 0.0;
  for (int r = from; r <= to; ++r) {
    double length = 0.0;
    length_evaluator_.get_edge_info(r, length);
    total += length;
  }
  return total;
}

bool Fix_unnamed_plugin::is_equal_(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// Goes by the length of `a`: a shorter `b` throws std::out_of_range, and further names in `b` are
// not compared.
bool Fix_unnamed_plugin::compare_name_sets_(const Names& a, const Names& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!is_equal_(fix_unnamed_full(a[i]), fix_unnamed_full(b.at(i)))) return false;
  }
  return true;
}

// One disagreement rules the record out even when another position could be filled: against (Main
// St, Route 5), (empty, Route 5) passes and (empty, Route 6) does not.
bool Fix_unnamed_plugin::can_fix_current_names_(const Names& current, const Names& reference) const {
  bool fillable = false;
  for (std::size_t i = 0; i < reference.size(); ++i) {
    const Name& c = current.at(i);
    if (c.is_empty() && !reference[i].is_empty()) {
      fillable = true;
    } else if (!is_equal_(fix_unnamed_full(c), fix_unnamed_full(reference[i]))) {
      return false;
    }
  }
  return fillable;
}

bool Fix_unnamed_plugin::skip_unnamed_roads_in_begin_(int& next) {
  std::vector<Names>& names = *names_;
  for (std::size_t f = 0; f < names.size(); ++f) {
    if (!fully_unnamed_(names[f])) {
      // Unnamed records before the first named one are not filled, but their length counts towards
      // this first stretch.
      stretch_start_ = 0;
      last_named_ = static_cast<int>(f);
      reference_names_ = &names[f];
      next = last_named_ + 1;
      return true;
    }
  }
  return false;
}

void Fix_unnamed_plugin::copy_record_values_(int from, int to, const Names& source) {
  for (int r = from; r <= to; ++r) {
    Names& list = (*names_)[static_cast<std::size_t>(r)];
    for (std::size_t i = 0; i < source.size(); ++i) {
      list.at(i).set_component(Name::Component_type::full_name, fix_unnamed_full(source[i]));
    }
  }
}

bool Fix_unnamed_plugin::check_unnamed_length_ratio_(int end) {
  const std::vector<Names>& names = *names_;
  const double gap = calculate_length_(last_named_ + 1, end - 1);
  // Below the limit the neighbours do not matter. Above it both sides must be long enough: at a
  // sensitivity of 0.5 a gap of 0.2 miles needs more than 14 miles before it and after it.
  if (gap < gap_length_limit_) return true;
  const double before = calculate_length_(stretch_start_, last_named_);
  double after = 0.0;
  for (std::size_t r = static_cast<std::size_t>(end); r < names.size(); ++r) {
    last_compared_names_ = &names[r];
    if (!compare_name_sets_(names[static_cast<std::size_t>(end)], names[r])) break;
    after += calculate_length_(static_cast<int>(r), static_cast<int>(r));
  }
  return before / gap > ratio_limit_ && after / gap > ratio_limit_;
}

int Fix_unnamed_plugin::try_fix_unnamed_chain_(int end, int unnamed) {
  const Names& at_end = (*names_)[static_cast<std::size_t>(end)];
  if (compare_name_sets_(*reference_names_, at_end)) {
    if (check_unnamed_length_ratio_(end)) {
      copy_record_values_(last_named_ + 1, end - 1, at_end);
      // stretch_start_ stays, so the filled gap lengthens the stretch that the next gap is
      // measured against.
      last_named_ = end;
      return end + 1;
    }
    // Not filled: the first record past the fully unnamed ones becomes the last named. That is
    // `end`, or a partly named record inside the gap: with last_named_ 4, unnamed 1 and end 7 it
    // is record 6, and 7 is looked at again.
    last_named_ += unnamed + 1;
    return last_named_ + 1;
  }
  // The names differ across the gap, so the same step also begins a new stretch with that record
  // as the reference.
  last_named_ += unnamed + 1;
  stretch_start_ = last_named_;
  reference_names_ = &(*names_)[static_cast<std::size_t>(last_named_)];
  return last_named_ + 1;
}

void Fix_unnamed_plugin::try_fix_trailing_chain_() {
  const int last = static_cast<int>(names_->size()) - 1;
  if (calculate_length_(last_named_ + 1, last) < trailing_gap_length_limit_) {
    copy_record_values_(last_named_ + 1, last, (*names_)[static_cast<std::size_t>(last_named_)]);
  }
}

void Fix_unnamed_plugin::update_names(std::vector<Names>& names) {
  names_ = &names;
  int i = 0;
  if (!skip_unnamed_roads_in_begin_(i)) return;
  const int count = static_cast<int>(names.size());
  int gap = 0, unnamed = 0;
  while (i < count) {
    current_names_ = &names[static_cast<std::size_t>(i)];
    if (can_fix_current_names_(*current_names_, *reference_names_)) {
      // Counts just the fully unnamed records that open the gap; the first partly named one ends
      // the count.
      if (unnamed == gap && fully_unnamed_(*current_names_)) ++unnamed;
      ++gap;
      ++i;
    } else if (gap == 0) {
      if (!compare_name_sets_(*reference_names_, *current_names_)) {
        stretch_start_ = i;
        reference_names_ = current_names_;
      }
      last_named_ = i;
      ++i;
    } else {
      i = try_fix_unnamed_chain_(i, unnamed);
      gap = unnamed = 0;
    }
  }
  // The gap runs to the route's end with no record behind it to confirm the names, so length alone
  // decides. A gap that opens with a partly named record is left alone.
  if (gap > 0 && unnamed > 0) try_fix_trailing_chain_();
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
