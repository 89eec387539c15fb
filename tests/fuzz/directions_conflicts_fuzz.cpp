// Fuzzes the conflict resolution of a style over the results of an
// eight-record leg, as a style document can set it up: the input gives the
// conflict rules (ids from a small set, so that rules meet; any action,
// priority, result, origin and threshold) and the results (record list, id,
// start and end positions, including NaN and out-of-range ones, and a few
// integer extra data). initialize succeeds or fails with std::runtime_error
// (an unknown action); resolve must end with no emptied slot left. Anything
// else (a crash, a hang, a sanitizer report, a length read outside the leg,
// another exception) is a finding.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "routing/directions/core/recognition_data.h"
#include "routing/directions/core/recognition_result.h"
#include "routing/directions/recognition/conflict_resolver.h"

namespace {

using namespace Kaldo_pelltide;
using Config = Ruvalo::Directions_configuration;
using Position = Ruvalo::Recognition_result::Position;

constexpr int s_records = 8;

// Every required key; lengths only for the leg's records.
class Conflict_fuzz_evaluator : public Ruvalo::Recognition_data::Evaluator_base {
 public:
  explicit Conflict_fuzz_evaluator(const std::string& key) : Evaluator_base(key, Geodatabase::Value_type::none) {}
  using Evaluator_base::get_edge_info;
  void get_table_info(int& out) override { out = s_records; }
  void get_edge_info(int record, double& out) override {
    if (record < 0 || record >= s_records) __builtin_trap();
    out = 100.0 * (record + 1);
  }
};

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool more() const { return at < size; }
  std::uint8_t next() { return at < size ? data[at++] : 0; }
};

const char* const s_conflict_fuzz_ids[] = {"A", "B", "C", "D"};

Position fuzz_position(std::uint8_t byte) {
  static const double fractions[] = {0.0, 0.5, 1.0, std::numeric_limits<double>::quiet_NaN()};
  const int record = (byte & 0x0f) - 2;  // -2 to 13: some outside the leg
  return Position(record, fractions[(byte >> 4) & 3]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  std::vector<Config::Conflict> rules;
  const int rule_count = in.next() % 16;
  for (int i = 0; i < rule_count; ++i) {
    const std::uint8_t ids = in.next();
    const std::uint8_t action = in.next();
    const std::uint8_t flags = in.next();
    const int result = (flags >> 2) % 5;
    rules.emplace_back(s_conflict_fuzz_ids[ids & 3], s_conflict_fuzz_ids[(ids >> 2) & 3],
                       static_cast<Config::Conflict_resolve_action>(action % 11), flags & 3,
                       result == 0 ? "" : s_conflict_fuzz_ids[result - 1], (flags & 0x20) ? "O" : "",
                       (flags & 0x40) ? 0.125 * (ids >> 4) : Config::Conflict::s_invalid_distance_threshold);
  }
  Ruvalo::Conflict_resolver resolver;
  try {
    resolver.initialize(rules, Geodatabase::Transportation_network_definition::Attribute_units::meters);
  } catch (const std::runtime_error&) {
    return 0;
  }

  std::vector<std::unique_ptr<Conflict_fuzz_evaluator>> evaluators;
  std::vector<Ruvalo::Recognition_data::Evaluator_reference> references;
  const auto& keys = Ruvalo::Recognition_data::get_required_keys();
  std::vector<std::string> names(keys.size());
  for (const auto& key : keys) names[static_cast<std::size_t>(key.second)] = key.first;
  for (const std::string& name : names) evaluators.push_back(std::make_unique<Conflict_fuzz_evaluator>(name));
  for (const auto& evaluator : evaluators) references.emplace_back(*evaluator);
  const Ruvalo::Recognition_data recognition(references, {}, {});

  Ruvalo::Conflict_resolver::Result_groups groups(s_records);
  while (in.more()) {
    const std::uint8_t where = in.next();
    auto result = std::make_unique<Ruvalo::Recognition_result>(s_conflict_fuzz_ids[(where >> 3) & 3],
                                                               Ruvalo::Recognition_result::Result_type::maneuver);
    result->set_position(fuzz_position(in.next()), fuzz_position(in.next()));
    const std::uint8_t extras = in.next();
    using Extra = Ruvalo::Recognition_result::Extra_data_type;
    if (extras & 1) result->set_extra(Extra::maneuver_record, extras >> 4);
    if (extras & 2) result->set_extra(Extra::restricted_record, extras >> 4);
    if (extras & 4) result->set_extra(Extra::stop_type, extras >> 4);
    groups[where % s_records].push_back(std::move(result));
  }
  resolver.resolve(recognition, groups);
  for (const auto& list : groups)
    for (const auto& result : list)
      if (!result) __builtin_trap();
  return 0;
}
