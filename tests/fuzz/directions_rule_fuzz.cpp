// Fuzzes the directions rule language: a rule text compiles against a small
// set of evaluators (every kind a rule can read) and is evaluated over the
// record pairs of a three-record leg, or fails with std::runtime_error.
// Anything else (a crash, a hang, a sanitizer report, another exception) is
// a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "routing/directions/core/recognition_result.h"
#include "routing/directions/language/directions_rule.h"

namespace {

using namespace Kaldo_pelltide;
using Value_type = Geodatabase::Value_type;

// Answers for records 0 to 2 only; a record outside them is a finding.
class Rule_fuzz_evaluator : public Ruvalo::Recognition_data::Evaluator_base {
 public:
  Rule_fuzz_evaluator(const char* key, Value_type type) : Evaluator_base(key, type) {}
  using Evaluator_base::get_edge_info;
  void get_table_info(int& out) override { out = 3; }
  bool get_fact(int first, int second) override {
    check(first);
    check(second);
    return (first + second) % 2 == 0;
  }
  void get_edge_info(int record, int& out) override { out = check(record) * 3; }
  void get_edge_info(int record, double& out) override { out = check(record) * 97.5 - 100.0; }
  void get_edge_info(int record, std::string& out) override { out = record == 1 ? "A" : ""; }

 private:
  static int check(int record) {
    if (record < 0 || record > 2) __builtin_trap();
    return record;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const keys[] = {"RECORDS_COUNT", "ROADGROUP", "TURNANGLE", "CURVE_ANGLE", "NAME",
                                     "LEVEL",         "UTC_SHIFT", "Fact",      "Intersection"};
  static const Value_type types[] = {Value_type::int32, Value_type::none, Value_type::float64,
                                     Value_type::float64, Value_type::text, Value_type::int32,
                                     Value_type::date,  Value_type::none, Value_type::none};
  static std::vector<std::unique_ptr<Rule_fuzz_evaluator>> owned;
  static std::vector<Ruvalo::Recognition_data::Evaluator_reference> evaluators;
  if (owned.empty()) {
    for (std::size_t i = 0; i < sizeof keys / sizeof keys[0]; ++i) {
      owned.push_back(std::make_unique<Rule_fuzz_evaluator>(keys[i], types[i]));
      evaluators.emplace_back(*owned.back());
    }
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  Ruvalo::Directions_rule rule;
  try {
    if (!rule.create(text, evaluators)) return 0;
  } catch (const std::runtime_error&) {
    return 0;
  }
  Ruvalo::Recognition_result result("Fuzz", Ruvalo::Recognition_result::Result_type::maneuver);
  result.set_extra(Ruvalo::Recognition_result::Extra_data_type::stop_type, 3);
  // Facts are judged with the rule-based fact's pairs (0, 0), (0, 1), (1, 2);
  // checkFact reads first + 1, so first stays below the last record.
  for (int second = 0; second < 3; ++second) {
    const int first = second > 0 ? second - 1 : 0;
    rule.evaluate(Ruvalo::Directions_rule::Context(first, second));
    rule.evaluate(Ruvalo::Directions_rule::Context(first, second, &result));
  }
  return 0;
}
