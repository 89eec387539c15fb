/*
 * Turns the style's conflict rules into a table of action functions ordered by priority, then runs
 * that table over the results of a leg. For each priority, every result still present acts as
 * primary and is paired with results that start within its span; the first rule matching both ids
 * decides, after an optional distance check. Actions empty a slot or put a new result in it, and
 * the scan watches the primary's id to see whether it must start again. Emptied slots stay in
 * place until all priorities are done, which keeps indexes and references valid.
 */
#include "routing/directions/recognition/conflict_resolver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "routing/directions/core/attribute_units_converter.h"
#include "routing/directions/recognition/extra_data_mixer.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {
using Conflict_action_ = Directions_configuration::Conflict_resolve_action;
using Conflict_position_ = Recognition_result::Position;
using Conflict_extra_ = Recognition_result::Extra_data_type;

constexpr double s_no_conflict_threshold_ = Directions_configuration::Conflict::s_invalid_distance_threshold;

// The recognition id the resolver gives a new result: the rule's result,
// else the primary's own.
const std::string& conflict_result_id_(const Conflict_resolver::Conflict_description& description,
                                       const Recognition_result& primary) {
  return description.result.empty() ? primary.recognizer_name() : description.result;
}

// The position's record + fraction truncated to an integer; its record
// when that sum is not a number or beyond int (never a cast's undefined
// behaviour).
int truncated_conflict_position_(const Conflict_position_& position) {
  // Record 3 with fraction 0.5 gives 3. The range test is negated so that NaN, which fails both
  // comparisons, also takes the fallback.
  const double value = std::trunc(position.value());
  if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())) return position.record;
  return static_cast<int>(value);
}

// A result of `id` over start-end, with the kind, angles and arrival time
// of `source`.
std::unique_ptr<Recognition_result> new_conflict_result_(const std::string& id, const Recognition_result& source,
                                                         const Conflict_position_& start,
                                                         const Conflict_position_& end) {
  auto result = std::make_unique<Recognition_result>(id, source.type);
  result->set_position(start, end);
  result->turn_angle = source.turn_angle;
  result->depart_bearing = source.depart_bearing;
  result->arrive_time = source.arrive_time;
  return result;
}
}  // namespace

Conflict_resolver::Conflict_resolver() = default;

Conflict_resolver::Conflict_resolver(Conflict_resolver&&) noexcept = default;

Conflict_resolver& Conflict_resolver::operator=(Conflict_resolver&&) noexcept = default;

Conflict_resolver::~Conflict_resolver() = default;

void Conflict_resolver::initialize(const std::vector<Directions_configuration::Conflict>& conflicts,
                                   Attribute_units units) {
  // Built aside and swapped in at the end, so an exception from the action lookup or the unit
  // conversion leaves the present table untouched.
  std::map<int, Descriptions_> descriptions;
  for (const Directions_configuration::Conflict& conflict : conflicts) {
    Conflict_description description;
    description.primary = conflict.primary;
    description.secondary = conflict.secondary;
    description.result = conflict.result;
    description.origin = conflict.origin;
    description.primary_id = recognition_id_hash(conflict.primary);
    description.secondary_id = recognition_id_hash(conflict.secondary);
    description.result_id = recognition_id_hash(conflict.result);
    description.origin_id = recognition_id_hash(conflict.origin);
    description.action = get_resolve_action_(conflict.action);
    // The sentinel must stay unconverted, because resolve_conflict_ compares against that exact
    // value to skip the distance check.
    if (conflict.distance_threshold != s_no_conflict_threshold_)
      description.distance_threshold = Attribute_units_converter(true, conflict.distance_threshold).to(units);
    descriptions[conflict.priority].push_back(std::move(description));
  }
  descriptions_.swap(descriptions);
}

void Conflict_resolver::resolve(const Recognition_data& data, Result_groups& results) const {
  for (const auto& priority : descriptions_)
    for (std::size_t record = 0; record < results.size(); ++record)
      for (std::size_t slot = 0; slot < results[record].size(); ++slot)
        process_result_(priority.second, data, results, record, slot);
  for (auto& list : results) list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

void Conflict_resolver::process_result_(const Descriptions_& descriptions, const Recognition_data& data,
                                        Result_groups& results, std::size_t record, std::size_t slot) {
  Slot& primary = results[record][slot];
  if (!primary) return;
  // The id the primary is scanned for; a rule may change it.
  std::uint32_t id_hash = primary->recognizer_id();
  std::string id = primary->recognizer_name();
  // Fixed for the whole scan, whatever the primary becomes.
  const Conflict_position_ begin = primary->start;
  // A copy, like begin, since an action may destroy the result it came from. A primary extended
  // from 2-4 to 2-6 still meets only results starting within 2-4.
  const Conflict_position_ end = primary->end;
  // A span closing at the end of record 4 also touches a result opening record 5, so the next
  // record is scanned too; the position test below still decides. The sum is a long long so that
  // it cannot overflow, and the minimum keeps the index inside the leg.
  const long long end_record = end.fraction == Conflict_position_::s_feature_end ? end.record + 1LL : end.record;
  const int last = static_cast<int>(std::min(end_record, static_cast<long long>(results.size()) - 1));
  const int first = std::max(begin.record, 0);
  // With 3 rules the scan may restart 4 times, and each deletion adds 4 more. Deletions are
  // bounded by the number of results, so the loop ends even when rules feed each other.
  const std::size_t restarts_per_deletion = descriptions.size() + 1;
  std::size_t restarts_left = restarts_per_deletion;
  while (true) {
    bool changed = false;
    for (int scanned = first; scanned <= last && primary && !changed; ++scanned) {
      auto& list = results[static_cast<std::size_t>(scanned)];
      for (std::size_t other = 0; other < list.size() && primary; ++other) {
        // Tested before the next pairing, so an id changed by the last action stops the scan at
        // once and the new id meets the secondaries from the first record again.
        changed = !primary->is_from(id_hash, id);
        if (changed) break;
        Slot& secondary = list[other];
        if (!secondary || &secondary == &primary) continue;
        if (begin <= secondary->start && secondary->start <= end &&
            resolve_conflict_(descriptions, data, static_cast<int>(results.size()), primary, secondary))
          restarts_left += restarts_per_deletion;
      }
    }
    // A change by the last result met rescans too.
    if (!primary || primary->is_from(id_hash, id) || restarts_left == 0) return;
    --restarts_left;
    id_hash = primary->recognizer_id();
    id = primary->recognizer_name();
  }
}

bool Conflict_resolver::resolve_conflict_(const Descriptions_& descriptions, const Recognition_data& data,
                                          int record_count, Slot& primary, Slot& secondary) {
  // Only the first rule for the pair counts: when its distance check fails, later rules for the
  // same two ids are not tried.
  const auto rule = std::find_if(descriptions.begin(), descriptions.end(), [&](const Conflict_description& d) {
    return primary->is_from(d.primary_id, d.primary) && secondary->is_from(d.secondary_id, d.secondary);
  });
  if (rule == descriptions.end()) return false;
  if (rule->distance_threshold != s_no_conflict_threshold_) {
    Recognition_data::Evaluator_base& lengths = data.get_evaluator(data.find_key(Recognition_data::s_length_evaluator));
    double distance = 0.0;
    // Only the leg's records have lengths.
    const int end = std::min(secondary->start.record, record_count);
    // Whole records are added, from the primary's start record up to but not including the
    // secondary's: starts in records 2 and 4, with lengths 0.3 and 0.4 for records 2 and 3, give
    // 0.7, so a threshold of 0.5 rejects the rule. Two starts in one record give 0.
    for (int record = std::max(primary->start.record, 0); record < end; ++record) {
      double length = 0.0;
      lengths.get_edge_info(record, length);
      distance += length;
    }
    // Written negated so that a NaN distance rejects the rule.
    if (!(distance <= rule->distance_threshold)) return false;
  }
  rule->action(*rule, primary, secondary);
  return !secondary;
}

Conflict_resolver::Conflict_description::Action Conflict_resolver::get_resolve_action_(Conflict_action_ action) {
  switch (action) {
    case Conflict_action_::restrict:
      return &Conflict_resolver::restrict_;
    case Conflict_action_::restrict_beginning:
      return &Conflict_resolver::restrict_beginning_;
    case Conflict_action_::restrict_continuation:
      return &Conflict_resolver::restrict_continuation_;
    case Conflict_action_::extend:
      return &Conflict_resolver::extend_;
    case Conflict_action_::merge:
      return &Conflict_resolver::merge_;
    case Conflict_action_::absorb:
      return &Conflict_resolver::absorb_;
    case Conflict_action_::replace_primary:
      return &Conflict_resolver::replace_primary_;
    case Conflict_action_::replace_secondary:
      return &Conflict_resolver::replace_secondary_;
    case Conflict_action_::merge_beginning:
      return &Conflict_resolver::merge_beginning_;
    case Conflict_action_::merge_ending:
      return &Conflict_resolver::merge_ending_;
  }
  throw std::runtime_error("Unknown conflict resolve action");
}

// Touching counts as overlap here: a secondary starting exactly where the primary ends is removed,
// whereas restrict_continuation_ keeps it.
void Conflict_resolver::restrict_(const Conflict_description&, Slot& primary, Slot& secondary) {
  if (primary->end >= secondary->start) secondary.reset();
}

// A secondary sharing the primary's start goes; one that starts later but within reach stays, and
// the primary only notes the record where it begins.
void Conflict_resolver::restrict_beginning_(const Conflict_description&, Slot& primary, Slot& secondary) {
  if (primary->start == secondary->start)
    secondary.reset();
  else if (primary->end >= secondary->start)
    primary->set_extra(Conflict_extra_::restricted_record, secondary->start.record);
}

void Conflict_resolver::restrict_continuation_(const Conflict_description&, Slot& primary, Slot& secondary) {
  if (primary->end > secondary->start) secondary.reset();
}

void Conflict_resolver::extend_(const Conflict_description& description, Slot& primary, Slot& secondary) {
  make_extension_(description, primary, *secondary);
}

void Conflict_resolver::merge_(const Conflict_description& description, Slot& primary, Slot& secondary) {
  if (primary->end < secondary->start) return;
  // The extension comes first because it puts a new object in the primary slot, and an angle set
  // earlier would be set on the old one. The secondary is released last, since both steps read it.
  make_extension_(description, primary, *secondary);
  primary->set_extra(Conflict_extra_::second_turn_angle, secondary->turn_angle);
  secondary.reset();
}

void Conflict_resolver::absorb_(const Conflict_description& description, Slot& primary, Slot& secondary) {
  if (!(primary->start <= secondary->start && primary->end >= secondary->end)) return;
  make_extension_(description, primary, *secondary);
  secondary.reset();
}

// With a result id the primary moves onto the secondary's span and the secondary remains; without
// one the primary is dropped, which also ends its scan.
void Conflict_resolver::replace_primary_(const Conflict_description& description, Slot& primary, Slot& secondary) {
  if (primary->end < secondary->start) return;
  if (description.result.empty())
    primary.reset();
  else
    make_replacement_(description, primary, *secondary);
}

// The secondary is both the slot to refill and the span to copy, so it keeps its span and takes
// the rule's id. This works because make_replacement_ overwrites the slot last.
void Conflict_resolver::replace_secondary_(const Conflict_description& description, Slot& primary, Slot& secondary) {
  if (primary->end < secondary->start) return;
  if (description.result.empty())
    secondary.reset();
  else
    make_replacement_(description, secondary, *secondary);
}

void Conflict_resolver::merge_beginning_(const Conflict_description& description, Slot& primary, Slot& secondary) {
  if (primary->start != secondary->start) return;
  make_extension_(description, primary, *secondary);
  secondary.reset();
}

void Conflict_resolver::merge_ending_(const Conflict_description& description, Slot& primary, Slot& secondary) {
  if (primary->end != secondary->start) return;
  make_extension_(description, primary, *secondary);
  secondary.reset();
}

// Start, kind, angles and arrival time come from the primary, the end from whichever ends later:
// 2-4 with 3-6 gives 2-6, and 2-6 with 3-4 stays 2-6.
void Conflict_resolver::make_extension_(const Conflict_description& description, Slot& primary,
                                        const Recognition_result& secondary) {
  auto extension = new_conflict_result_(conflict_result_id_(description, *primary), *primary, primary->start,
                                        primary->end < secondary.end ? secondary.end : primary->end);
  if (!description.origin.empty())
    extension->set_extra(Conflict_extra_::second_part_record, truncated_conflict_position_(extension->end));
  // Must run before the assignment below, which destroys the old primary it reads.
  Extra_data_mixer::mix(*primary, secondary, *extension);
  primary = std::move(extension);
}

void Conflict_resolver::make_replacement_(const Conflict_description& description, Slot& source,
                                          const Recognition_result& secondary) {
  auto replacement = new_conflict_result_(description.result, *source, secondary.start, secondary.end);
  // The source is passed as both inputs, so a result that only lends its span adds no extra data.
  Extra_data_mixer::mix(*source, *source, *replacement);
  source = std::move(replacement);
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
