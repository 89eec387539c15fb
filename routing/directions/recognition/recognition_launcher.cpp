#include "routing/directions/recognition/recognition_launcher.h"

#include <algorithm>
#include <utility>

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {
using Result_type = Recognition_result::Result_type;
using Position = Recognition_result::Position;

// At one start position a depart from an intermediate stop comes before a
// door transition, which comes before an arrival; the rest by value.
int rank_of(Result_type type) {
  switch (type) {
    case Result_type::depart:
      return 2;
    case Result_type::door_transition:
      return 3;
    case Result_type::arrive:
      return 4;
    default:
      return static_cast<int>(type);
  }
}

// Their positions are the recognizers' own and do not bound the others.
bool keeps_own_positions(Result_type type) {
  return type == Result_type::start_stop || type == Result_type::depart || type == Result_type::event;
}

bool drives(Result_type type) {
  return type == Result_type::maneuver || type == Result_type::department_start ||
         type == Result_type::department_continue;
}
}  // namespace

Recognition_launcher::Recognition_launcher() = default;

Recognition_launcher::~Recognition_launcher() = default;

void Recognition_launcher::set_style(const Directions_configuration::Style& style, const Recognition_data& data,
                                     Attribute_units units) {
  Recognizers_factory::Recognizer_list recognizers = factory_.create(style.recognizers, data, units);
  Conflict_resolver conflict_resolver;
  conflict_resolver.initialize(style.conflicts, units);
  Recognition_results_evaluator results_evaluator;
  results_evaluator.initialize(style.evaluators, data);
  recognizers_.swap(recognizers);
  conflict_resolver_ = std::move(conflict_resolver);
  results_evaluator_ = std::move(results_evaluator);
}

void Recognition_launcher::execute(const Recognition_data& data, Result_groups& groups) {
  Result_groups recognized = recognize_(data);
  conflict_resolver_.resolve(data, recognized);
  results_evaluator_.evaluate(recognized);
  sort_and_link_(recognized);
  groups.swap(recognized);
}

Recognition_launcher::Result_groups Recognition_launcher::recognize_(const Recognition_data& data) {
  std::vector<Maneuver_recognizer*> active;
  for (const auto& entry : recognizers_)
    if (entry.second->start(data)) active.push_back(entry.second.get());
  Result_groups groups;
  if (active.empty()) return groups;
  int count = 0;
  data.get_evaluator(Recognition_data::s_records_count_key).get_table_info(count);
  try {
    for (int record = 0; record < count; ++record) {
      groups.emplace_back();
      for (Maneuver_recognizer* recognizer : active) recognizer->recognize_at(record, data, groups.back());
    }
  } catch (...) {
    // The next run starts them afresh either way; leave none half-run.
    for (Maneuver_recognizer* recognizer : active) recognizer->stop();
    throw;
  }
  for (Maneuver_recognizer* recognizer : active) recognizer->stop();
  // A record that covers none of its edge (the piece of no length where a
  // stop on a junction meets its edge) begins no drive: the drive before or
  // after it covers it, and its street names none.
  for (int record = 0; record < count; ++record) {
    if (Maneuver_recognizer::is_valid_edge(record, data)) continue;
    Maneuver_recognizer::Results& group = groups[static_cast<std::size_t>(record)];
    group.erase(std::remove_if(group.begin(), group.end(),
                               [record](const std::unique_ptr<Recognition_result>& result) {
                                 return result->start.record == record && drives(result->type);
                               }),
                group.end());
  }
  return groups;
}

void Recognition_launcher::sort_and_link_(Result_groups& groups) {
  for (auto& group : groups) {
    std::sort(group.begin(), group.end(), [](const auto& a, const auto& b) {
      if (a->start != b->start) return a->start < b->start;
      return rank_of(a->type) < rank_of(b->type);
    });
  }
  if (groups.empty()) return;
  Position running(static_cast<int>(groups.size()) - 1, Position::s_feature_end);
  for (auto group = groups.rbegin(); group != groups.rend(); ++group) {
    for (auto result = group->rbegin(); result != group->rend(); ++result) {
      if (keeps_own_positions((*result)->type)) continue;
      (*result)->end = running;
      running = (*result)->start;
    }
    if (running.record > 0 && running.fraction == Position::s_feature_begin)
      running = Position(running.record - 1, Position::s_feature_end);
  }
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
