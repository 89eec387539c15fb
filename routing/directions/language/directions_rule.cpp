/*
 * Turns the text of a boolean rule into a tree of nodes and evaluates that tree for a pair of
 * records. create takes the tokens one by one, compiles each fact or function into a node at once,
 * and puts nodes and operators into a postfix sequence that build_rule_tree folds into one root.
 * Functions are looked up by name in a table; the value functions then pick an Access type from
 * the evaluator's value type, so that rule literals and edge values compare as the same C++ type.
 * Nodes refer to evaluators without owning them, while a parent node owns its children. A name
 * that cannot be resolved makes create return false, whereas malformed text throws.
 */
#include "routing/directions/language/directions_rule.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>

#include "common/string_utils.h"
#include "routing/directions/core/recognition_result.h"
#include "routing/directions/language/directions_rule_tokenizer.h"
#include "routing/directions/language/enums_converter.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

// Virtual because the tree deletes its nodes through pointers to this base.
Directions_rule::Evaluator_base::~Evaluator_base() = default;

namespace Directions_rule_nodes {

using Node = Directions_rule::Evaluator_base;
using Context = Directions_rule::Context;
using Evaluator = Recognition_data::Evaluator_base;
using Evaluators = std::vector<Recognition_data::Evaluator_reference>;
using Token_type = Directions_rule_tokenizer::Token_type;

// Value accessors: one evaluator's edge value at a record.
struct Access_integer {
  using Value = int;
  // Not owned; the access object is copied into a node, so the evaluator has to live as long as
  // the compiled rule.
  Evaluator& evaluator;
  Value get_value(int record) const {
    int value = 0;
    evaluator.get_edge_info(record, value);
    return value;
  }
  // Turns the literal from the rule text into the type get_value returns, so the nodes can compare
  // the two directly.
  static Value read(const std::string& text) {
    int value = 0;
    Common::String_utils::str_to_int32(text.c_str(), static_cast<unsigned>(text.size()), value);
    return value;
  }
};

// Whole numbers only: rules cannot write decimals, so values are truncated
// toward zero (12.9 reads as 12, -0.5 as 0).
struct Access_double {
  using Value = double;
  Evaluator& evaluator;
  // Truncation widens what a literal matches: checkRange with 10 and 12 accepts 12.9, and
  // checkValue with 12 accepts everything from 12 up to, but not including, 13.
  Value get_value(int record) const {
    double value = 0.0;
    evaluator.get_edge_info(record, value);
    return std::trunc(value);
  }
  // The literal needs no truncation of a decimal part: process_function_call admits no '.' between
  // the brackets, so a text such as 12.5 is refused before it gets here.
  static Value read(const std::string& text) {
    double value = 0.0;
    Common::String_utils::str_to_double(text.c_str(), static_cast<unsigned>(text.size()), value);
    return value;
  }
};

// Texts compare byte by byte, so case matters and a range is in character order, not numeric
// order: "10" sorts before "9".
struct Access_string {
  using Value = std::string;
  Evaluator& evaluator;
  Value get_value(int record) const {
    std::string value;
    evaluator.get_edge_info(record, value);
    return value;
  }
  // A parameter has at least one character, so the word eNull is how a rule writes the empty text:
  // checkValue(NAME, eNull) holds where NAME is empty.
  static Value read(const std::string& text) { return text == "eNull" ? std::string() : text; }
};

// Chosen for evaluators whose value type is none. The edge value arrives as an int and is cast to
// the enum unchecked, while the rule's word must be one that Enums_converter knows.
struct Access_road_class {
  using Value = Recognition_data::Road_class;
  Evaluator& evaluator;
  Value get_value(int record) const {
    int value = 0;
    evaluator.get_edge_info(record, value);
    return static_cast<Value>(value);
  }
  static Value read(const std::string& text) {
    Value value = Value::unknown;
    // Thrown rather than reported as a null node, so create leaves by exception and the previous
    // tree stays in place.
    if (!Enums_converter::convert(text, value)) throw std::runtime_error("Unknown road class: " + text);
    return value;
  }
};

// The right side is evaluated only when the left one holds, so the order written in the rule
// decides which evaluators are asked, and an evaluator failure on the right can go unreached.
class And_evaluator : public Node {
 public:
  And_evaluator(std::unique_ptr<Node> left, std::unique_ptr<Node> right)
      : left_(std::move(left)), right_(std::move(right)) {}
  bool evaluate(const Context& c) override { return left_->evaluate(c) && right_->evaluate(c); }

 private:
  std::unique_ptr<Node> left_, right_;
};

// The right side is evaluated only when the left one is false.
class Or_evaluator : public Node {
 public:
  Or_evaluator(std::unique_ptr<Node> left, std::unique_ptr<Node> right)
      : left_(std::move(left)), right_(std::move(right)) {}
  bool evaluate(const Context& c) override { return left_->evaluate(c) || right_->evaluate(c); }

 private:
  std::unique_ptr<Node> left_, right_;
};

class Not_evaluator : public Node {
 public:
  explicit Not_evaluator(std::unique_ptr<Node> operand) : operand_(std::move(operand)) {}
  // An operand that is false for want of data turns true here: Not checkKey(keyLastRoad) holds
  // when the context has no recognition result.
  bool evaluate(const Context& c) override { return !operand_->evaluate(c); }

 private:
  std::unique_ptr<Node> operand_;
};

// "@id": the fact judged between the context's two records.
class Fact_evaluator : public Node {
 public:
  explicit Fact_evaluator(Evaluator& fact) : fact_(fact) {}
  // The records are passed as given and need not be neighbours: a context of 4 and 9 asks about 4
  // and 9.
  bool evaluate(const Context& c) override { return fact_.get_fact(c.first, c.second); }

 private:
  Evaluator& fact_;
};

// checkFact(id): the fact judged between the first record and the next one.
class Check_fact_evaluator : public Node {
 public:
  explicit Check_fact_evaluator(Evaluator& fact) : fact_(fact) {}
  // The context's second record is ignored: a context of 4 and 9 asks about 4 and 5, where "@id"
  // would ask about 4 and 9.
  bool evaluate(const Context& c) override { return fact_.get_fact(c.first, c.first + 1); }

 private:
  Evaluator& fact_;
};

// checkValue: looks only at the second record, the one after the point.
template <class Access>
class Check_value_evaluator : public Node {
 public:
  Check_value_evaluator(Access access, typename Access::Value value) : access_(access), value_(std::move(value)) {}
  bool evaluate(const Context& c) override { return access_.get_value(c.second) == value_; }

 private:
  Access access_;
  typename Access::Value value_;
};

// checkRange: both ends belong to the range, and it is the second record that is judged. With low
// above high nothing matches.
template <class Access>
class Check_range_evaluator : public Node {
 public:
  Check_range_evaluator(Access access, typename Access::Value low, typename Access::Value high)
      : access_(access), low_(std::move(low)), high_(std::move(high)) {}
  bool evaluate(const Context& c) override {
    const typename Access::Value v = access_.get_value(c.second);
    return low_ <= v && v <= high_;
  }

 private:
  Access access_;
  typename Access::Value low_, high_;
};

// changed: compares the two records with each other, so it needs no literal. For doubles the
// truncated values count, and 12.1 against 12.9 is no change.
template <class Access>
class Changed_evaluator : public Node {
 public:
  explicit Changed_evaluator(Access access) : access_(access) {}
  bool evaluate(const Context& c) override { return access_.get_value(c.first) != access_.get_value(c.second); }

 private:
  Access access_;
};

// changedFrom: the first record has the value and the second has another. With the literal 3, the
// pair 3 and 5 holds, while 3 and 3 or 5 and 3 do not.
template <class Access>
class Changed_from_evaluator : public Node {
 public:
  Changed_from_evaluator(Access access, typename Access::Value value) : access_(access), value_(std::move(value)) {}
  bool evaluate(const Context& c) override {
    return access_.get_value(c.first) == value_ && access_.get_value(c.second) != value_;
  }

 private:
  Access access_;
  typename Access::Value value_;
};

// changedTo: the mirror of changedFrom. With the literal 3, the pair 5 and 3 holds, while 3 and 3
// does not, because nothing changed.
template <class Access>
class Changed_to_evaluator : public Node {
 public:
  Changed_to_evaluator(Access access, typename Access::Value value) : access_(access), value_(std::move(value)) {}
  bool evaluate(const Context& c) override {
    return access_.get_value(c.second) == value_ && access_.get_value(c.first) != value_;
  }

 private:
  Access access_;
  typename Access::Value value_;
};

// Result accessors: one int extra datum of the recognition result.
struct Access_stop_info {
  // The accessor carries only a compile-time constant; it gives Check_key_evaluator a separate
  // instantiation for each datum.
  static constexpr auto type = Recognition_result::Extra_data_type::stop_type;
};
struct Access_department_type {
  static constexpr auto type = Recognition_result::Extra_data_type::department_type;
};
struct Access_recognition_result_last_road {
  static constexpr auto type = Recognition_result::Extra_data_type::last_road_record;
};
struct Access_recognition_result_destination {
  static constexpr auto type = Recognition_result::Extra_data_type::destination_record;
};

// True when the context has a result carrying the datum with every required
// bit set; the last-road and destination checks require only the datum
// (their value is a record, the flag is 1 and not compared).
template <class Access>
class Check_key_evaluator : public Node {
 public:
  explicit Check_key_evaluator(int bits) : bits_(bits) {}
  bool evaluate(const Context& c) override {
    // The result is optional in a context, so its absence is an ordinary false and not an error.
    if (c.recognition_result == nullptr) return false;
    int value = 0;
    if (!c.recognition_result->get_extra(Access::type, value)) return false;
    // Type is a constant of the instantiation, so this branch is settled at compile time. A record
    // index has no flags in it, and masking it would give a meaningless answer.
    if (Access::type == Recognition_result::Extra_data_type::last_road_record ||
        Access::type == Recognition_result::Extra_data_type::destination_record) {
      return true;
    }
    // Every required bit must be present, and further bits do no harm: the value 5 passes for bits
    // 4 or 5 but not for 6, since 5 & 6 is 4.
    return (value & bits_) == bits_;
  }

 private:
  int bits_;
};

// Degrees into [0, 360). fmod, not repeated steps of 360: those never end on
// an infinite or huge sum.
double normalize_turn_sum(double degrees) {
  // fmod keeps the sign of its first argument, so 450 gives 90 and -90 gives -90, which the next
  // step lifts to 270. An infinite argument gives NaN, hence the callers' isfinite tests.
  double r = std::fmod(degrees, 360.0);
  if (r < 0.0) r += 360.0;
  // Needed for tiny negative remainders: -1e-20 + 360.0 rounds to exactly 360.0, which lies
  // outside the half-open range and becomes 0 here.
  if (r >= 360.0) r -= 360.0;
  return r;
}

// Judges the total change of direction from the first record to the second, then again with the
// neighbouring angles added, and requires both totals in the range. Angles are brought into [0,
// 360) first, so a total of -30 is tested as 330. The bounds are used as written: a range does not
// wrap past 0, and a minimum of 350 with a maximum of 10 matches nothing.
class Check_turn_angle : public Node {
 public:
  Check_turn_angle(Evaluator& turn_angle, Evaluator& curve_angle, Evaluator& records_count, double minimum,
                   double maximum)
      : turn_angle_(turn_angle),
        curve_angle_(curve_angle),
        records_count_(records_count),
        minimum_(minimum),
        maximum_(maximum) {}

  bool evaluate(const Context& c) override {
    int count = 0;
    // The number of records limits which indices may be read below.
    records_count_.get_table_info(count);
    double sum = 0.0;
    // If the second record does not come after the first, or lies past the table, no angle is read
    // and the sum stays 0, which is then tested against the range like another sum.
    if (c.first + 1 <= c.second && c.second < count) {
      // Turns run through the second record, curves only over the records strictly between. For
      // records 3 and 5 that is the turns of 4 and 5 and the curve of 4; for neighbours 3 and 4,
      // just the turn of 4.
      for (int i = c.first + 1; i <= c.second; ++i) sum += turn_(i);
      for (int i = c.first + 1; i < c.second; ++i) sum += curve_(i);
    }
    // One infinite or NaN angle spoils the sum, and the node then answers false.
    if (!std::isfinite(sum)) return false;
    sum = normalize_turn_sum(sum);
    if (!(sum >= minimum_ && sum <= maximum_)) return false;
    // Ends here when the record after the second is the last one or does not exist. With 10
    // records, a second record of 8 stops here, while 7 goes on and reads the turn of 8.
    if (c.second + 1 >= count - 1) return true;
    // The wider total can undo a match: with a range of 80 to 100, a sum of 90 and neighbouring
    // angles of 5 give 95 and pass, whereas neighbouring angles of 20 give 110 and fail.
    const double sum2 = sum + turn_(c.first) + curve_(c.first) + turn_(c.second + 1);
    if (!std::isfinite(sum2)) return false;
    const double normalized = normalize_turn_sum(sum2);
    return minimum_ <= normalized && normalized <= maximum_;
  }

 private:
  double turn_(int record) {
    double value = 0.0;
    turn_angle_.get_edge_info(record, value);
    return value;
  }
  double curve_(int record) {
    double value = 0.0;
    curve_angle_.get_edge_info(record, value);
    return value;
  }

  Evaluator& turn_angle_;
  Evaluator& curve_angle_;
  Evaluator& records_count_;
  double minimum_, maximum_;
};

// Derives the source from the road class of the second record, so no evaluator for the source
// itself is needed.
class Check_source : public Node {
 public:
  Check_source(Evaluator& road_class, Recognition_data::Source_type source)
      : road_class_(road_class), source_(source) {}
  bool evaluate(const Context& c) override {
    int road_class = 0;
    road_class_.get_edge_info(c.second, road_class);
    return source_of_(road_class) == source_;
  }

 private:
  static Recognition_data::Source_type source_of_(int road_class) {
    using Source = Recognition_data::Source_type;
    // The three ranges do not touch everywhere: 0, 7 to 9 and anything above 15 fall through to
    // unknown.
    if (road_class >= 1 && road_class <= 6) return Source::streets;
    if (road_class == 10 || road_class == 11) return Source::walkways;
    if (road_class >= 12 && road_class <= 15) return Source::elevations;
    return Source::unknown;
  }

  Evaluator& road_class_;
  Recognition_data::Source_type source_;
};

// The first evaluator bearing the name, or null.
Evaluator* find_rule_evaluator(const Evaluators& evaluators, const std::string& name) {
  // Null references in the list are skipped. Names must match exactly, and with duplicates the
  // earlier entry wins. The returned pointer is borrowed from the list.
  for (const Recognition_data::Evaluator_reference& e : evaluators) {
    if (e && e->get_key_name() == name) return e.get();
  }
  return nullptr;
}

// A function's next parameter. A missing one reads as the text of the last
// token read (the name or the previous parameter).
std::string next_rule_parameter(Directions_rule_tokenizer::Function_tokenizer& tokens) {
  tokens.go_next();
  return tokens.get_token_data();
}

// Selects the node template in make_value_node; it also serves as the template argument that gives
// each function its own table entry.
enum class Value_function_ { check_value, check_range, changed, changed_from, changed_to };

// Builds the node once the Access type is known. The evaluator's name has already been consumed,
// so the tokenizer stands before the literals, if the function takes them.
template <class Access>
std::unique_ptr<Node> make_value_node(Value_function_ function, Evaluator& evaluator,
                                      Directions_rule_tokenizer::Function_tokenizer& tokens) {
  const Access access{evaluator};
  switch (function) {
    case Value_function_::check_value:
      return std::make_unique<Check_value_evaluator<Access>>(access, Access::read(next_rule_parameter(tokens)));
    case Value_function_::check_range: {
      // Two separate statements, because the order in which function arguments are evaluated is
      // unspecified; reading both inside the make_unique call could swap low and high.
      typename Access::Value low = Access::read(next_rule_parameter(tokens));
      typename Access::Value high = Access::read(next_rule_parameter(tokens));
      return std::make_unique<Check_range_evaluator<Access>>(access, std::move(low), std::move(high));
    }
    case Value_function_::changed:
      return std::make_unique<Changed_evaluator<Access>>(access);
    case Value_function_::changed_from:
      return std::make_unique<Changed_from_evaluator<Access>>(access, Access::read(next_rule_parameter(tokens)));
    case Value_function_::changed_to:
      return std::make_unique<Changed_to_evaluator<Access>>(access, Access::read(next_rule_parameter(tokens)));
  }
  // Not reached for the five enumerators above; a null node would make create return false.
  return nullptr;
}

// Shared by the five value functions. The first parameter names the evaluator, and the evaluator's
// value type, not the rule text, decides how the remaining parameters are read: 12 is a number for
// an int32 evaluator and a text for a text one.
std::unique_ptr<Node> compile_value_function(Value_function_ function, const Evaluators& evaluators,
                                             Directions_rule_tokenizer::Function_tokenizer& tokens) {
  Evaluator* evaluator = find_rule_evaluator(evaluators, next_rule_parameter(tokens));
  if (evaluator == nullptr) return nullptr;
  switch (evaluator->get_value_type()) {
    // The type none marks an evaluator that is read as a road class, so its literals are class
    // names rather than numbers.
    case Geodatabase::Value_type::none:
      return make_value_node<Access_road_class>(function, *evaluator, tokens);
    case Geodatabase::Value_type::int32:
      return make_value_node<Access_integer>(function, *evaluator, tokens);
    case Geodatabase::Value_type::float64:
      return make_value_node<Access_double>(function, *evaluator, tokens);
    case Geodatabase::Value_type::text:
      return make_value_node<Access_string>(function, *evaluator, tokens);
    default:
      return nullptr;  // int64, dates, geometry, ...: rules cannot read them
  }
}

// The parameter is a bare name, without the "@" that the operand form has.
std::unique_ptr<Node> compile_check_fact(const Evaluators& evaluators,
                                         Directions_rule_tokenizer::Function_tokenizer& tokens) {
  Evaluator* fact = find_rule_evaluator(evaluators, next_rule_parameter(tokens));
  if (fact == nullptr) return nullptr;
  return std::make_unique<Check_fact_evaluator>(*fact);
}

// Converts an enum word to the int mask that Check_key_evaluator compares. The message is the
// prefix of the exception text, with the offending word appended.
template <class Member>
int member_bits(const std::string& text, const char* message) {
  Member member{};
  if (!Enums_converter::convert(text, member)) throw std::runtime_error(message + text);
  return static_cast<int>(member);
}

// Takes no evaluators, since these nodes read the recognition result; the unnamed parameter only
// keeps the signature of Function_compiler. The first two keys need a second parameter and the
// last two do not.
std::unique_ptr<Node> compile_check_key(const Evaluators&, Directions_rule_tokenizer::Function_tokenizer& tokens) {
  const std::string key = next_rule_parameter(tokens);
  if (key == "keyStopInfo") {
    const int bits = member_bits<Recognition_result::Stop_type>(next_rule_parameter(tokens), "Unknown stop type: ");
    return std::make_unique<Check_key_evaluator<Access_stop_info>>(bits);
  }
  if (key == "keyDepartment") {
    const int bits = member_bits<Recognition_result::Department_type>(next_rule_parameter(tokens),
                                                                     "Unknown department type: ");
    return std::make_unique<Check_key_evaluator<Access_department_type>>(bits);
  }
  if (key == "keyLastRoad") return std::make_unique<Check_key_evaluator<Access_recognition_result_last_road>>(1);
  if (key == "keyDestination") {
    return std::make_unique<Check_key_evaluator<Access_recognition_result_destination>>(1);
  }
  // An unknown key is a null node and so a false from create, unlike an unknown stop or department
  // type, which throws.
  return nullptr;
}

// The rule gives just the two bounds, as in checkTurnAngle(80, 100). The three evaluators are
// found under fixed names, and without one of them the function cannot be built.
std::unique_ptr<Node> compile_check_turn_angle(const Evaluators& evaluators,
                                               Directions_rule_tokenizer::Function_tokenizer& tokens) {
  Evaluator* turn = find_rule_evaluator(evaluators, std::string(Recognition_data::s_turn_angle_evaluator));
  Evaluator* curve = find_rule_evaluator(evaluators, std::string(Recognition_data::s_curve_angle_evaluator));
  Evaluator* count = find_rule_evaluator(evaluators, std::string(Recognition_data::s_records_count_evaluator));
  if (turn == nullptr || curve == nullptr || count == nullptr) return nullptr;
  // Minimum first, in a statement of its own, so that the parameters are taken in the order
  // written.
  const double minimum = Access_double::read(next_rule_parameter(tokens));
  const double maximum = Access_double::read(next_rule_parameter(tokens));
  return std::make_unique<Check_turn_angle>(*turn, *curve, *count, minimum, maximum);
}

std::unique_ptr<Node> compile_check_source(const Evaluators& evaluators,
                                           Directions_rule_tokenizer::Function_tokenizer& tokens) {
  // Looked up before the parameter is read, so a list without this evaluator gives a null node
  // even when the parameter is missing or wrong.
  Evaluator* road_class = find_rule_evaluator(evaluators, std::string(Recognition_data::s_road_class_evaluator));
  if (road_class == nullptr) return nullptr;
  // Tests the token itself instead of using next_rule_parameter, which for "checkSource()" would
  // hand back the function's own name as if it were the parameter.
  if (!tokens.go_next() || tokens.get_token_type() != Token_type::function_parameter) {
    throw std::runtime_error("Function 'checkSource' requires parameters.");
  }
  const std::string text = tokens.get_token_data();
  Recognition_data::Source_type source = Recognition_data::Source_type::unknown;
  if (!Enums_converter::convert(text, source)) {
    throw std::runtime_error("Function 'checkSource' cannot recognize parameter '" + text + "'.");
  }
  return std::make_unique<Check_source>(*road_class, source);
}

using Function_compiler = std::unique_ptr<Node> (*)(const Evaluators&,
                                                    Directions_rule_tokenizer::Function_tokenizer&);

// Binds the enumerator at compile time, so the table can hold plain function pointers of one
// signature.
template <Value_function_ function>
std::unique_ptr<Node> compile_value_function_of(const Evaluators& evaluators,
                                               Directions_rule_tokenizer::Function_tokenizer& tokens) {
  return compile_value_function(function, evaluators, tokens);
}

// The nine functions; a constant table, built on first use.
const std::map<std::string, Function_compiler, std::less<>>& rule_functions() {
  // A function-local static is initialised once, even if several threads arrive first together.
  // Names are case-sensitive.
  static const std::map<std::string, Function_compiler, std::less<>> functions = {
      {"changed", &compile_value_function_of<Value_function_::changed>},
      {"changedTo", &compile_value_function_of<Value_function_::changed_to>},
      {"changedFrom", &compile_value_function_of<Value_function_::changed_from>},
      {"checkKey", &compile_check_key},
      {"checkRange", &compile_value_function_of<Value_function_::check_range>},
      {"checkValue", &compile_value_function_of<Value_function_::check_value>},
      {"checkFact", &compile_check_fact},
      {"checkTurnAngle", &compile_check_turn_angle},
      {"checkSource", &compile_check_source},
  };
  return functions;
}

// An operand token compiled into its node; null when it cannot be built.
std::unique_ptr<Node> compile_rule_operand(Token_type type, const std::string& text, const Evaluators& evaluators) {
  // The tokenizer has already dropped the "@", so the text is the evaluator's name as it stands.
  if (type == Token_type::fact) {
    Evaluator* fact = find_rule_evaluator(evaluators, text);
    if (fact == nullptr) return nullptr;
    return std::make_unique<Fact_evaluator>(*fact);
  }
  // The call was taken as one token, for instance "checkValue(ROADGROUP, kaldoRCRamp)", and is now
  // split again. The tokenizer works on pointers into text, which outlives it.
  Directions_rule_tokenizer::Function_tokenizer tokens(text.data(), text.data() + text.size());
  // The first token is the function's name; the compiler called below continues from the first
  // parameter.
  tokens.go_next();
  const auto& functions = rule_functions();
  const auto function = functions.find(tokens.get_token_data());
  if (function == functions.end()) return nullptr;
  return function->second(evaluators, tokens);
}

// One element of the postfix sequence: an operand's node, or an operator.
struct Evaluation_item {
  // Tells which of the other two members counts: node for an operand, operator_type for an
  // operator.
  bool operand = false;
  Token_type operator_type = Token_type::none;
  std::unique_ptr<Node> node;
};

// Builds the tree of a postfix sequence with a node stack, each node with
// its depth; a tree deeper than the bound is refused.
std::unique_ptr<Node> build_rule_tree(std::vector<Evaluation_item>& sequence) {
  // Each entry pairs a subtree with its depth. For "@A And Not @B" the sequence is A, B, Not, And:
  // A and B enter with depth 1, Not makes B depth 2, and And joins them at depth 3.
  std::vector<std::pair<std::unique_ptr<Node>, int>> stack;
  for (Evaluation_item& item : sequence) {
    if (item.operand) {
      stack.emplace_back(std::move(item.node), 1);
      continue;
    }
    if (item.operator_type == Token_type::not_operator) {
      if (stack.empty()) throw_unexpected_rule_error();
      auto operand = std::move(stack.back());
      stack.pop_back();
      // Refuses before building: an operand already at depth 256 would become 257 under the new
      // node.
      if (operand.second >= Directions_rule::s_max_depth) throw_unexpected_rule_error();
      stack.emplace_back(std::make_unique<Not_evaluator>(std::move(operand.first)), operand.second + 1);
      continue;
    }
    if (stack.size() < 2) throw_unexpected_rule_error();
    // The right operand was pushed last and so comes off first. Exchanging the two would keep the
    // logic but reverse the order in which the sides are evaluated.
    auto right = std::move(stack.back());
    stack.pop_back();
    auto left = std::move(stack.back());
    stack.pop_back();
    const int depth = std::max(left.second, right.second) + 1;
    if (depth > Directions_rule::s_max_depth) throw_unexpected_rule_error();
    // The else branch means Or. An open bracket cannot get this far, because the tokenizer refuses
    // a text whose brackets do not balance.
    if (item.operator_type == Token_type::and_operator) {
      stack.emplace_back(std::make_unique<And_evaluator>(std::move(left.first), std::move(right.first)), depth);
    } else {
      stack.emplace_back(std::make_unique<Or_evaluator>(std::move(left.first), std::move(right.first)), depth);
    }
  }
  // One root must remain. An empty sequence, as from a blank text, leaves none and is refused as
  // well.
  if (stack.size() != 1) throw_unexpected_rule_error();
  return std::move(stack.back().first);
}

}  // namespace Directions_rule_nodes

// A new rule has no tree, and evaluate answers false until a create succeeds.
Directions_rule::Directions_rule() = default;
Directions_rule::~Directions_rule() = default;

// Orders the tokens with an operator stack: operands go straight to the sequence, operators wait
// until one that binds no tighter, a closing bracket or the end releases them. "@A Or @B And Not
// @C" becomes A, B, C, Not, And, Or, so And is applied before Or.
bool Directions_rule::create(const std::string& text,
                             const std::vector<Recognition_data::Evaluator_reference>& evaluators) {
  using namespace Directions_rule_nodes;
  Directions_rule_tokenizer tokens(text.data(), text.data() + text.size());
  std::vector<Evaluation_item> sequence;
  std::vector<Token_type> operators;
  // Moves the top operator to the end of the sequence; the callers make sure that the stack is not
  // empty.
  const auto pop_operator = [&] {
    Evaluation_item item;
    item.operator_type = operators.back();
    operators.pop_back();
    sequence.push_back(std::move(item));
  };
  while (tokens.go_next()) {
    const Token_type type = tokens.get_token_type();
    switch (type) {
      case Token_type::fact:
      case Token_type::function: {
        Evaluation_item item;
        item.operand = true;
        // Compiled while reading, so an unknown name ends create before a syntax error further on
        // could be noticed.
        item.node = compile_rule_operand(type, tokens.get_token_data(), evaluators);
        if (item.node == nullptr) {
          // Apart from the final assignment, the one place that touches the tree; that is why an
          // exception leaves the old rule working.
          root_.reset();
          return false;
        }
        sequence.push_back(std::move(item));
        break;
      }
      // Lies on the stack as a barrier: its value 1 is below every operator's, so the popping loop
      // for operators stops at it.
      case Token_type::open_bracket:
        operators.push_back(type);
        break;
      case Token_type::close_bracket:
        while (!operators.empty() && operators.back() != Token_type::open_bracket) pop_operator();
        // Drops the matching open bracket, which has no place in the postfix sequence.
        if (!operators.empty()) operators.pop_back();
        break;
      // Popping on equality groups from the left: "@A And @B And @C" is (A And B) And C. The
      // prefix Not would be wrongly popped by a second Not, but the tokenizer refuses "Not Not".
      // The comparison depends on the numeric values of Token_type.
      default:  // Or 3, And 4, Not 5: pop what binds at least as tightly ("(" is 1)
        while (!operators.empty() && static_cast<int>(operators.back()) >= static_cast<int>(type)) pop_operator();
        operators.push_back(type);
        break;
    }
  }
  while (!operators.empty()) pop_operator();
  // Assigned only after the whole tree is built; if build_rule_tree throws, root_ still holds the
  // previous one.
  root_ = build_rule_tree(sequence);
  return true;
}

bool Directions_rule::evaluate(const Context& context) const { return root_ != nullptr && root_->evaluate(context); }

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
