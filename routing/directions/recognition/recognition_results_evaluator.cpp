/*
 * Gives each recognition result the first style instruction that accepts it, and destroys the
 * results that get none. initialize turns the style into two linked tables: instructions grouped
 * by recognizer id hash, and compiled rules that the instructions point to by index. evaluate
 * walks the result lists, finds the evaluator by hash and id text, then tries its instructions in
 * style order. It only reads the tables, so until initialize has filled them every result is
 * dropped.
 */
#include "routing/directions/recognition/recognition_results_evaluator.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "routing/solve/route_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {
using Results_evaluator_extra_ = Recognition_result::Extra_data_type;

// Empties `list` of its null slots, the others keeping their order.
void compact_results_evaluated_(std::vector<std::unique_ptr<Recognition_result>>& list) {
  list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}
}  // namespace

Recognition_results_evaluator::Recognition_results_evaluator() = default;

Recognition_results_evaluator::~Recognition_results_evaluator() = default;

// Instructions refer to rules by index, not by address, so both tables can move together and stay
// consistent. The launcher relies on this when it builds a new evaluator aside and moves it in.
Recognition_results_evaluator::Recognition_results_evaluator(Recognition_results_evaluator&&) noexcept = default;

Recognition_results_evaluator& Recognition_results_evaluator::operator=(Recognition_results_evaluator&&) noexcept =
    default;

void Recognition_results_evaluator::initialize(const std::vector<Directions_configuration::Evaluator>& evaluators,
                                               const Recognition_data& data) {
  // Both tables are cleared together because the stored rule indexes are meaningful only against
  // the rules_ they were built with.
  evaluators_.clear();
  rules_.clear();
  rules_.push_back(nullptr);
  for (const Directions_configuration::Evaluator& style_evaluator : evaluators) {
    Evaluator evaluator;
    evaluator.recognizer_id = style_evaluator.recognizer_id;
    for (const Directions_configuration::Instruction& style_instruction : style_evaluator.instructions) {
      Evaluator::Instruction instruction;
      instruction.type = style_instruction.type;
      instruction.resource = style_instruction.string_id;
      instruction.keyed_resource = style_instruction.keyed_string_id;
      // An instruction without a rule keeps index 0 and accepts whatever reaches it, so
      // instructions after it in the same evaluator are never tried.
      if (!style_instruction.rule.empty()) {
        auto rule = std::make_unique<Directions_rule>();
        bool compiled = false;
        try {
          compiled = rule->create(style_instruction.rule, data.get_evaluators());
        } catch (const std::runtime_error&) {
          // A rule with a syntax or parameter error describes nothing; the
          // style's other instructions still serve.
        }
        // Skipping comes before the index is assigned; kept with index 0, a failed rule would turn
        // into an instruction that accepts everything.
        if (!compiled) continue;
        // The index is taken before the push: with the null slot and two rules present, size is 3
        // and the new rule lands in rules_[3].
        instruction.rule_index = static_cast<int>(rules_.size());
        rules_.push_back(std::move(rule));
      }
      evaluator.instructions.push_back(std::move(instruction));
    }
    // An evaluator whose instructions were all left out is still stored, and so still replaces an
    // earlier one of the same id.
    auto& same_hash = evaluators_[recognition_id_hash(evaluator.recognizer_id)];
    const auto same_id = std::find_if(same_hash.begin(), same_hash.end(), [&](const Evaluator& other) {
      return other.recognizer_id == evaluator.recognizer_id;
    });
    if (same_id != same_hash.end())
      *same_id = std::move(evaluator);
    else
      same_hash.push_back(std::move(evaluator));
  }
}

void Recognition_results_evaluator::evaluate(Result_groups& results) const {
  for (auto& list : results) {
    for (auto& slot : list) {
      if (!slot) continue;
      const Evaluator* evaluator = find_evaluator_(*slot);
      // reset only empties the slot; the list keeps its size, so the loop over it stays valid
      // until the compaction below.
      if (evaluator == nullptr || !evaluate_result_(*evaluator, *slot)) slot.reset();
    }
    compact_results_evaluated_(list);
  }
}

const Recognition_results_evaluator::Evaluator* Recognition_results_evaluator::find_evaluator_(
    const Recognition_result& result) const {
  const auto found = evaluators_.find(result.recognizer_id());
  if (found == evaluators_.end()) return nullptr;
  for (const Evaluator& evaluator : found->second)
    if (result.is_from(found->first, evaluator.recognizer_id)) return &evaluator;
  return nullptr;
}

bool Recognition_results_evaluator::evaluate_result_(const Evaluator& evaluator, Recognition_result& result) const {
  const auto& instructions = evaluator.instructions;
  // The first instruction is dereferenced right after this, so an empty list has to leave here.
  if (instructions.empty()) return false;
  auto chosen = instructions.begin();
  if (chosen->rule_index != 0) {
    // The record before the result, or before its end when it begins at
    // the leg's start; the record the maneuver is restricted at or happens
    // at, else its end.
    int first = result.end.record;
    // For example, a start at record 4 gives 3; a start at 0 with an end at 2 gives 1; with both
    // at 0 it stays 0.
    if (result.start.record > 0)
      first = result.start.record - 1;
    else if (result.end.record > 0)
      first = result.end.record - 1;
    int second = result.end.record;
    if (!result.get_extra(Results_evaluator_extra_::restricted_record, second))
      result.get_extra(Results_evaluator_extra_::maneuver_record, second);
    const Directions_rule::Context context(first, second, &result);
    // The null rules_[0] is never dereferenced: the loop is entered with a nonzero index and stops
    // on reaching a zero one. With indexes 5, 6, 0, if rules 5 and 6 refuse, the third instruction
    // is chosen. When all refuse, the result is left before any of its fields is written.
    while (true) {
      if (rules_[static_cast<std::size_t>(chosen->rule_index)]->evaluate(context)) break;
      if (++chosen == instructions.end()) return false;
      if (chosen->rule_index == 0) break;
    }
  }
  result.string_id = chosen->resource;
  // Zero means that no maneuver type has been chosen yet; a type set earlier wins over the one
  // implied by the instruction.
  if (result.maneuver_type == 0) result.maneuver_type = get_maneuver_type_(chosen->type);
  result.instruction_type = static_cast<int>(chosen->type);
  if (!chosen->keyed_resource.empty())
    result.set_extra(Results_evaluator_extra_::keyed_string_id, chosen->keyed_resource);
  return true;
}

int Recognition_results_evaluator::get_maneuver_type_(Instruction_type type) {
  using Maneuver = Route_result::Direction_maneuver_type;
  // Instruction types without a case below, such as turn, keep this value.
  Maneuver maneuver = Maneuver::unknown;
  switch (type) {
    case Instruction_type::u_turn:
      maneuver = Maneuver::u_turn;
      break;
    case Instruction_type::ferry:
      maneuver = Maneuver::ferry;
      break;
    case Instruction_type::header:
    case Instruction_type::depart:
      maneuver = Maneuver::depart;
      break;
    case Instruction_type::footer:
    case Instruction_type::arrive:
      maneuver = Maneuver::stop;
      break;
    case Instruction_type::roundabout:
      maneuver = Maneuver::roundabout;
      break;
    case Instruction_type::passage:
      maneuver = Maneuver::door_passage;
      break;
    default:
      break;
  }
  return static_cast<int>(maneuver);
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
