// Label expressions: the small language a label class computes its label text
// with, over the attributes of one feature. Label_expression_ parses its text
// once into postfix tokens and evaluates them per feature over a value stack.
// A text that does not parse leaves the expression in an error state, in which
// it evaluates to the empty text; parsing never throws to the caller.
// eval is const and keeps its stack local: several threads may evaluate one
// expression at once; set_expression needs the owner to keep evaluations away.
#pragma once

#include <exception>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <stack>
#include <string>
#include <vector>

#include "map_renderer/values/variant.h"

namespace Kaldo_pelltide {
namespace Labeling {

// A feature's attributes by exact (byte-wise, case-sensitive) name.
using Attribute_map = std::map<const std::string, Map_renderer::Variant>;
// The stack the tokens evaluate over.
using Value_stack = std::stack<Map_renderer::Variant, std::vector<Map_renderer::Variant>>;

class Label_expression {
 public:
  virtual ~Label_expression() = default;
  // The label text for one feature, as a Variant holding a std::string. Throws
  // the std::runtime_error of Variant's number conversion when a text that
  // starts with no number must be a number.
  virtual Map_renderer::Variant eval(const Attribute_map& attributes) const = 0;
  virtual bool empty() const = 0;
  virtual bool has_error() const = 0;
  virtual bool attribute_used(const std::string& name) const = 0;
  // The names of the attributes the expression reads, ordered byte-wise.
  virtual const std::set<std::string>& attributes_used() const = 0;
};

// One step of a parsed expression: pops its operands, pushes its result.
class Token {
 public:
  virtual ~Token() = default;
  virtual void apply(Value_stack& stack, const Attribute_map& attributes) const = 0;
};

// Why a text did not parse; seen only inside set_expression.
enum Parsing_error : int {
  missing_open_parenthesis = 0,  // after UCASE, LCASE, ROUND or FORMATDATETIME
  missing_close_parenthesis = 1,
  unterminated_string = 2,
  missing_operand = 3,  // the text ends where an operand is due, or "]" is missing
  missing_comma = 4,
  unexpected_character = 5,
  // Nesting deeper than the parser recurses: a text is outside input, and
  // recursion without a bound would exhaust the thread's stack.
  nested_too_deeply = 6
};

class Parsing_exception : public std::exception {
 public:
  explicit Parsing_exception(Parsing_error error) : error_(error) {}
  Parsing_error error() const { return error_; }

 private:
  Parsing_error error_;
};

class Label_expression_ : public Label_expression {
 public:
  Label_expression_() = default;
  explicit Label_expression_(const std::string& text) { set_expression(text); }
  Label_expression_(const Label_expression_&) = delete;
  Label_expression_& operator=(const Label_expression_&) = delete;

  // Replaces the whole state: text, tokens, attributes used and error flag.
  // A text that does not parse sets the error flag; the tokens and attribute
  // names read before the fault stay.
  void set_expression(const std::string& text);

  Map_renderer::Variant eval(const Attribute_map& attributes) const override;
  bool empty() const override { return text_.empty(); }
  bool has_error() const override { return has_error_; }
  bool attribute_used(const std::string& name) const override { return attributes_used_.count(name) != 0; }
  const std::set<std::string>& attributes_used() const override { return attributes_used_; }

  const std::string& text() const { return text_; }

 private:
  std::string text_;
  std::set<std::string> attributes_used_;
  bool has_error_ = false;
  std::vector<std::unique_ptr<Token>> tokens_;
};

std::ostream& operator<<(std::ostream& stream, const Label_expression_& expression);

// Breaks a text longer than characters into lines in place: each line holds
// the words that start within characters of the line's start; breaks fall at
// whitespace (replaced by a line feed) or after a hyphen. A text that already
// holds a line feed, carriage return or tab stays as it is; a negative count
// counts as 0.
void stack_string_if_needed(std::string& text, int characters);

// Replaces every "M" that does not follow a "%" by "%m"; each "%" and the
// character after it are kept as they are.
void convert_single_month_to_c_format(std::string& format);

// The value in fixed notation with precision decimals (a double; a negative
// precision gives 6 and one above 1074, the most decimals a double has, gives
// 1074); integers print as integers whatever the precision. For double, int
// and unsigned int.
template <class T>
std::string num_to_string_limit_precision(T value, int precision);
template <>
std::string num_to_string_limit_precision<double>(double value, int precision);
template <>
std::string num_to_string_limit_precision<int>(int value, int precision);
template <>
std::string num_to_string_limit_precision<unsigned int>(unsigned int value, int precision);

}  // namespace Labeling
}  // namespace Kaldo_pelltide
