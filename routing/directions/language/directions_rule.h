// Ruvalo::Directions_rule: a boolean rule of a directions style ("@Fork And
// Not checkValue(ROADGROUP, kaldoRCRamp)"), compiled once against the
// evaluator list of the recognition data into a tree of small nodes and then
// evaluated for pairs of traversal records, optionally with a recognition
// result. The nodes refer to the list's evaluators, which must outlive the
// rule. One thread; the function table is built once, on first use.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "routing/directions/core/recognition_data.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

class Recognition_result;

class Directions_rule {
 public:
  /// What one evaluation judges: first is the record before the point,
  /// second the record after it; the result (not owned) may be absent.
  struct Context {
    Context(int first_record, int second_record, const Recognition_result* result = nullptr)
        : first(first_record), second(second_record), recognition_result(result) {}
    ~Context() = default;

    int first;
    int second;
    const Recognition_result* recognition_result;
  };

  /// A node of the compiled tree.
  class Evaluator_base {
   public:
    Evaluator_base() = default;
    Evaluator_base(const Evaluator_base&) = delete;
    Evaluator_base& operator=(const Evaluator_base&) = delete;
    virtual ~Evaluator_base();
    virtual bool evaluate(const Context& context) = 0;
  };

  /// A compiled tree deeper than this is refused as malformed, so that
  /// evaluating and freeing it never nest without bound.
  static constexpr int s_max_depth = 256;

  Directions_rule();
  Directions_rule(const Directions_rule&) = delete;
  Directions_rule& operator=(const Directions_rule&) = delete;
  ~Directions_rule();

  /// Compiles `text` against `evaluators` (names resolved now: the first
  /// evaluator bearing a name is kept). True on success, the tree replaced.
  /// An operand that cannot be built (unknown fact, function or key, a key
  /// type rules cannot read, missing evaluators) empties the rule and gives
  /// false, the rest of the text unread. Throws std::runtime_error, the
  /// previous tree kept, on a syntax error ("Unexpected rule error.") or a
  /// parameter error ("Unknown road class: ", "Unknown stop type: ",
  /// "Unknown department type: " followed by the text, or checkSource's
  /// "Function 'checkSource' requires parameters." and "Function
  /// 'checkSource' cannot recognize parameter '<text>'.").
  bool create(const std::string& text, const std::vector<Recognition_data::Evaluator_reference>& evaluators);

  /// The rule's value; false when empty. Evaluator failures pass through.
  bool evaluate(const Context& context) const;

 private:
  // Replaced whole by each successful create.
  std::unique_ptr<Evaluator_base> root_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
