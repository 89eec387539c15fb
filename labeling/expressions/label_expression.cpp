/*
 * Turns an expression's text into a list of tokens in postfix order, then evaluates that list
 * against a map of attributes on a stack of Variants. Parser appends the tokens of the operands
 * before the token that consumes them, so eval only applies the tokens in order and takes the
 * value left on the stack. A Parsing_exception thrown anywhere in the descent ends in
 * set_expression as has_error_, and eval then gives the empty string. The free functions at the
 * end wrap text into lines and turn months and numbers into text; the tokens for dates and
 * rounding use the last two.
 */
#include "labeling/expressions/label_expression.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <utility>

namespace Kaldo_pelltide {
namespace Labeling {

using Map_renderer::Variant;

namespace {

// The cast matters: isspace is undefined for a negative value, which a plain char from 0x80 on can
// be.
bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The stack must hold a value. The parser sees to that by appending operands before the token that
// pops them.
Variant pop(Value_stack& stack) {
  Variant value(std::move(stack.top()));
  stack.pop();
  return value;
}

void append_text(std::string& text, const Variant& value) {
  if (const std::string* held = value.value_if<std::string>()) {
    text += *held;
  } else {
    text += value.value_as_string();
  }
}

std::string text_of(Variant&& value) {
  if (const std::string* held = value.value_if<std::string>()) return *held;
  return value.value_as_string();
}

// Every occurrence of from, left to right, the scan going on after each
// replacement.
void replace_all(std::string& text, const std::string& from, const std::string& to) {
  // Going on behind the new text is what ends the loop when to contains from, as in "d" to "%d".
  // from must not be empty, since an empty string is found everywhere.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The largest strftime buffer tried: a format whose text stays empty (or
// asks for a field wider than this) gives the empty string rather than a
// buffer that grows until memory runs out.
constexpr std::size_t max_date_text = 64 * 1024;

// Dates are seconds since 1970 as an unsigned 32-bit count; values outside
// that range (or NaN) have no such count and give the empty string.
std::string format_date(double seconds, const std::string& format) {
  // NaN fails both comparisons, so the negated form rejects it too. The test has to come before
  // the cast, which is undefined for a double outside the 32-bit range.
  if (!(seconds >= 0.0 && seconds < 4294967296.0)) return std::string();
  const std::time_t time = static_cast<std::time_t>(static_cast<std::uint32_t>(seconds));
  std::tm broken_down{};
  // The fields are in the process's local time zone. localtime_r fills the caller's struct instead
  // of a buffer shared between threads.
  if (!localtime_r(&time, &broken_down)) return std::string();
  // format must not be empty: size would start at 0 and doubling would never raise it.
  // Format_data_time_token checks this before calling.
  std::size_t size = 2 * format.size();
  std::string buffer;
  for (;;) {
    buffer.resize(size);
    // strftime returns 0 both when the buffer is too small and when the text is really empty, so a
    // 0 can only be answered by trying a larger buffer. "%H:%M" starts with 10 bytes and needs 6,
    // so it succeeds at once.
    const std::size_t written = std::strftime(&buffer[0], size, format.c_str(), &broken_down);
    if (written > 0) {
      buffer.resize(written);
      return buffer;
    }
    if (size >= max_date_text) return std::string();
    size = std::min(2 * size, max_date_text);
  }
}

// The pattern letters of a format without "%" as strftime conversions; each
// letter is one field, so "dd" gives the day twice.
std::string pattern_to_c_format(std::string format) {
  // The order matters: a longer run comes before a shorter one of the same letter, or "yyyy" would
  // become four two-digit years. "d.M.yyyy h:m" comes out of the loop as "%d.M.%Y %I:%M", its
  // single M still untouched.
  static const std::pair<const char*, const char*> letters[] = {
      {"s", "%S"},    {"H", "%H"},   {"h", "%I"},    {"yyyy", "%Y"}, {"y", "%y"}, {"m", "%M"},
      {"MMMM", "%B"}, {"MMM", "%b"}, {"dddd", "%A"}, {"ddd", "%a"},  {"d", "%d"}};
  for (const auto& letter : letters) replace_all(format, letter.first, letter.second);
  // Single months come last and outside the table. Were M turned into "%m" earlier, the
  // replacement of "m" would hit that new letter and make it minutes.
  convert_single_month_to_c_format(format);
  return format;
}

// Pushes a copy and keeps its own value, so the same token list can be evaluated again and again.
class Value_token : public Token {
 public:
  explicit Value_token(Variant value) : value_(std::move(value)) {}
  void apply(Value_stack& stack, const Attribute_map&) const override { stack.push(value_); }

 private:
  Variant value_;
};

// An attribute missing from the map counts as empty text, not as an error, so the rest of the
// expression is still evaluated.
class Attribute_token : public Token {
 public:
  explicit Attribute_token(std::string name) : name_(std::move(name)) {}
  void apply(Value_stack& stack, const Attribute_map& attributes) const override {
    const auto found = attributes.find(name_);
    if (found == attributes.end()) {
      stack.push(Variant(Variant::ms_empty_string));
    } else {
      stack.push(found->second);
    }
  }

 private:
  std::string name_;
};

class Concat_token : public Token {
 public:
  void apply(Value_stack& stack, const Attribute_map&) const override {
    // The right operand was pushed last and therefore comes off first.
    const Variant right = pop(stack);
    const Variant left = pop(stack);
    std::string text;
    append_text(text, left);
    append_text(text, right);
    stack.push(Variant(std::move(text)));
  }
};

// Both operands are converted to double whatever their type, so "+" always adds numbers; joining
// text is left to CONCAT.
class Binary_operator_token : public Token {
 public:
  enum Operator : std::int32_t { add = 0, subtract = 1, multiply = 2, divide = 3 };
  explicit Binary_operator_token(Operator op) : operator_(op) {}
  void apply(Value_stack& stack, const Attribute_map&) const override {
    // The two pops must stay separate statements in this order, or subtraction and division would
    // swap their operands.
    const double right = pop(stack).value_as_number<double>();
    const double left = pop(stack).value_as_number<double>();
    double result = 0.0;
    switch (operator_) {
      case add: result = left + right; break;
      case subtract: result = left - right; break;
      case multiply: result = left * right; break;
      // Floating-point division: 7 / 2 gives 3.5, and a zero divisor gives an infinity or NaN, not
      // an exception.
      case divide: result = left / right; break;
    }
    stack.push(Variant(result));
  }

 private:
  Operator operator_;
};

class Unary_operator_token : public Token {
 public:
  enum Sign : std::int32_t { plus = 0, minus = 1 };
  explicit Unary_operator_token(Sign sign) : sign_(sign) {}
  void apply(Value_stack& stack, const Attribute_map&) const override {
    const double value = pop(stack).value_as_number<double>();
    stack.push(Variant(sign_ == minus ? -value : value));
  }

 private:
  Sign sign_;
};

// Letter case by the C locale, bytes from 0x80 on left as they are.
template <char first, char last, int shift>
class Case_token : public Token {
 public:
  void apply(Value_stack& stack, const Attribute_map&) const override {
    std::string text = text_of(pop(stack));
    for (char& c : text) {
      if (c >= first && c <= last) c = static_cast<char>(c + shift);
    }
    stack.push(Variant(std::move(text)));
  }
};
// 'A' - 'a' is -32, so 'b' (98) becomes 'B' (66). Characters outside the range first to last stay
// as they are.
class Ucase_token : public Case_token<'a', 'z', 'A' - 'a'> {};
class Lcase_token : public Case_token<'A', 'Z', 'a' - 'A'> {};

class Newline_token : public Token {
 public:
  void apply(Value_stack& stack, const Attribute_map&) const override { stack.push(Variant(std::string(1, '\n'))); }
};

// The result is text, and the type of the value decides how it is made. Number literals are
// doubles, so ROUND(5, 2) gives "5.00", while an attribute held as the int 5 gives "5".
class Round_token : public Token {
 public:
  void apply(Value_stack& stack, const Attribute_map&) const override {
    // The number of decimals is the second argument, so it lies on top of the value.
    const int decimals = pop(stack).value_as_number<int>();
    const Variant value = pop(stack);
    std::string text;
    switch (value.value_type()) {
      case Map_renderer::type_string:
      case Map_renderer::type_double:
      case Map_renderer::type_float:
        text = num_to_string_limit_precision<double>(value.value_as_number<double>(), decimals);
        break;
      case Map_renderer::type_int:
      case Map_renderer::type_bool:
        text = num_to_string_limit_precision<int>(value.value_as_number<int>(), decimals);
        break;
      case Map_renderer::type_unsigned_int:
        text = num_to_string_limit_precision<unsigned int>(value.value_as_number<unsigned int>(), decimals);
        break;
      // 64-bit integers are written directly: a double holds whole numbers exactly only up to
      // 2^53, so a detour through it could change the last digits.
      case Map_renderer::type_long_long:
        text = std::to_string(value.value_as_number<long long>());
        break;
      case Map_renderer::type_unsigned_long_long:
        text = std::to_string(value.value_as_number<unsigned long long>());
        break;
      // Any other type, a date for instance, leaves the text empty.
      default:
        break;
    }
    stack.push(Variant(std::move(text)));
  }
};

// Only a value held as a date is formatted; a number or a string gives empty text, even if it
// looks like a date.
class Format_data_time_token : public Token {
 public:
  void apply(Value_stack& stack, const Attribute_map&) const override {
    std::string format = text_of(pop(stack));
    const Variant value = pop(stack);
    std::string text;
    const auto* date = value.value_if<Variant::Date_wrapper>();
    if (!format.empty() && date) {
      // A single "%" anywhere makes the whole format a strftime format, and its other letters are
      // then literal text: in "%d.M" the M stays an M.
      if (format.find('%') == std::string::npos) format = pattern_to_c_format(std::move(format));
      text = format_date(date->date, format);
    }
    stack.push(Variant(std::move(text)));
  }
};

}  // namespace

// Recursive descent from the lowest precedence to the highest; each rule
// appends its operands' tokens, then its own. Lives only inside set_expression.
class Parser {
 public:
  enum Trailing_space : int { skip_trailing_space = 0, keep_trailing_space = 1 };

  Parser(const std::string& text, std::vector<std::unique_ptr<Token>>& tokens, std::set<std::string>& attributes)
      : text_(text), tokens_(tokens), attributes_(attributes) {}

  // Text left over after the top-level expression is ignored.
  void parse() {
    // Only leading space is skipped here. From then on each match skips the space behind it, so
    // every rule starts on a character that is not a space, or at the end.
    skip_white_space();
    parse_concat();
  }

 private:
  // Far beyond any real label, well within a thread's stack.
  static constexpr int max_depth = 100;

  bool at_end() const { return position_ >= text_.size(); }

  void skip_white_space() {
    while (!at_end() && is_space(text_[position_])) ++position_;
  }

  // The word's exact characters at the position; what follows is not looked
  // at (CONCATX matches CONCAT).
  bool attempt_match(const std::string& word, Trailing_space trailing = skip_trailing_space) {
    // At the end of the text compare sees an empty rest and reports no match, so no check for the
    // end is needed. It would throw only for a position past the end, which position_ never
    // reaches. Without a match the position stays put, and the caller can try another word.
    if (text_.compare(position_, word.size(), word) != 0) return false;
    position_ += word.size();
    if (trailing == skip_trailing_space) skip_white_space();
    return true;
  }

  // The caller names the error, so one check serves parentheses and commas alike.
  void skip_expected(char c, Parsing_error error) {
    if (at_end() || text_[position_] != c) throw Parsing_exception(error);
    ++position_;
    skip_white_space();
  }

  template <class T, class... Args>
  void append(Args&&... args) {
    tokens_.push_back(std::make_unique<T>(std::forward<Args>(args)...));
  }

  // Every nested expression enters here, so the depth is counted once.
  void parse_concat() {
    // Parentheses, signs and function arguments all recurse through here. The top level counts as
    // 1, so 99 nested parentheses pass and the 100th throws. A throw skips the decrement below,
    // which does no harm because the Parser is dropped with it.
    if (++depth_ > max_depth) throw Parsing_exception(nested_too_deeply);
    parse_plus_or_minus();
    // CONCAT binds loosest: 1 + 2 CONCAT 3 gives the tokens 1, 2, add, 3, concat, so the sum is
    // made before the join.
    while (attempt_match("CONCAT")) {
      parse_plus_or_minus();
      append<Concat_token>();
    }
    --depth_;
  }

  struct Operator_text {
    const char* text;
    Binary_operator_token::Operator op;
  };

  // operand, then any number of (operator operand), left-associative.
  template <std::size_t count>
  void parse_binary(void (Parser::*operand)(), const Operator_text (&operators)[count]) {
    (this->*operand)();
    for (;;) {
      const Operator_text* matched = nullptr;
      for (const Operator_text& candidate : operators) {
        // The order of the candidates does not matter, because no operator text is the beginning
        // of another.
        if (attempt_match(candidate.text)) {
          matched = &candidate;
          break;
        }
      }
      // Nothing was consumed, so the rule one level up can test the same position for its own
      // operators.
      if (!matched) return;
      (this->*operand)();
      // Appended after each right operand, which groups from the left: 8 - 3 - 2 becomes 8, 3,
      // subtract, 2, subtract and gives 3, not 7.
      append<Binary_operator_token>(matched->op);
    }
  }

  void parse_plus_or_minus() {
    static const Operator_text operators[] = {{"+", Binary_operator_token::add},
                                              {"-", Binary_operator_token::subtract}};
    // Products are the operands of sums and so bind tighter: 2 + 3 * 4 becomes 2, 3, 4, multiply,
    // add and gives 14.
    parse_binary(&Parser::parse_mulitply_and_divide, operators);
  }

  void parse_mulitply_and_divide() {
    static const Operator_text operators[] = {{"/", Binary_operator_token::divide},
                                              {"*", Binary_operator_token::multiply}};
    parse_binary(&Parser::parse_parenthesis, operators);
  }

  // A group appends no token of its own; the order of the tokens inside and after it carries the
  // grouping.
  void parse_parenthesis() {
    if (attempt_match("(")) {
      parse_concat();
      skip_expected(')', missing_close_parenthesis);
    } else {
      parse_unary_operators();
    }
  }

  // A sign applies to the whole expression after it: -2 + 3 is -(2 + 3).
  void parse_unary_operators() {
    // This holds after an operator too: 4 * -2 + 3 is 4 * -(2 + 3), or -20. Parentheses around the
    // signed number, as in 4 * (-2) + 3, limit the sign and give -5.
    if (attempt_match("-")) {
      parse_concat();
      append<Unary_operator_token>(Unary_operator_token::minus);
    } else if (attempt_match("+")) {
      parse_concat();
      // The plus sign still needs a token, because applying it converts the value to a number.
      append<Unary_operator_token>(Unary_operator_token::plus);
    } else {
      atom();
    }
  }

  void atom() {
    // Must come before the character is read. It also catches an operator with nothing behind it,
    // as in "1 +".
    if (at_end()) throw Parsing_exception(missing_operand);
    const char c = text_[position_];
    if (c == '[') {
      parse_attribute();
    } else if (c == '"') {
      parse_string();
    } else if (is_digit(c)) {
      parse_number();
    } else if (attempt_match("UCASE")) {
      parse_function_argument();
      append<Ucase_token>();
    } else if (attempt_match("LCASE")) {
      parse_function_argument();
      append<Lcase_token>();
    } else if (attempt_match("NEWLINE")) {
      append<Newline_token>();
    } else if (attempt_match("ROUND")) {
      parse_round();
    } else if (attempt_match("FORMATDATETIME")) {
      parse_format_date_time();
    } else {
      throw Parsing_exception(unexpected_character);
    }
  }

  // There is no escape: the next quote ends the string, and everything before it, spaces included,
  // is taken as it stands.
  void parse_string() {
    const std::size_t close = text_.find('"', position_ + 1);
    if (close == std::string::npos) throw Parsing_exception(unterminated_string);
    append<Value_token>(Variant(text_.substr(position_ + 1, close - position_ - 1)));
    position_ = close + 1;
    skip_white_space();
  }

  // Space just inside the brackets is dropped, so [ NAME ] and [NAME] are the same attribute.
  // Space within the name stays.
  void parse_attribute() {
    const std::size_t close = text_.find(']', position_ + 1);
    if (close == std::string::npos) throw Parsing_exception(missing_operand);
    std::size_t first = position_ + 1, last = close;
    while (first < last && is_space(text_[first])) ++first;
    while (last > first && is_space(text_[last - 1])) --last;
    std::string name = text_.substr(first, last - first);
    // The set takes its copy before the next line moves the name into the token.
    attributes_.insert(name);
    append<Attribute_token>(std::move(name));
    position_ = close + 1;
    skip_white_space();
  }

  // Digits with at most one ".", read as a stream reads a double.
  void parse_number() {
    std::size_t end = position_;
    bool point = false;
    // A second point ends the number: "1.2.3" reads 1.2 and leaves ".3". Signs and exponents are
    // not part of it either, so "2E3" reads 2 and leaves "E3".
    while (end < text_.size() && (is_digit(text_[end]) || (text_[end] == '.' && !point))) {
      if (text_[end] == '.') point = true;
      ++end;
    }
    std::istringstream stream(text_.substr(position_, end - position_));
    double value = 0.0;
    stream >> value;
    append<Value_token>(Variant(value));
    position_ = end;
    skip_white_space();
  }

  void parse_function_argument() {
    skip_expected('(', missing_open_parenthesis);
    parse_concat();
    skip_expected(')', missing_close_parenthesis);
  }

  // The first argument stops at the comma because no operator matches it. Its value ends up below
  // the second one's on the stack, the order in which the two-argument tokens pop them.
  void parse_two_arguments() {
    skip_expected('(', missing_open_parenthesis);
    parse_concat();
    skip_expected(',', missing_comma);
    parse_concat();
    skip_expected(')', missing_close_parenthesis);
  }

  void parse_round() {
    parse_two_arguments();
    append<Round_token>();
  }

  void parse_format_date_time() {
    parse_two_arguments();
    append<Format_data_time_token>();
  }

  // References to the caller's objects, which must outlive the parser; tokens and attribute names
  // are written straight into them.
  const std::string& text_;
  std::vector<std::unique_ptr<Token>>& tokens_;
  std::set<std::string>& attributes_;
  std::size_t position_ = 0;
  int depth_ = 0;
};

// Everything from the previous text is cleared first, so the object can be reused. After a parse
// error the tokens appended so far remain, but has_error_ keeps eval from applying them.
void Label_expression_::set_expression(const std::string& text) {
  text_ = text;
  tokens_.clear();
  attributes_used_.clear();
  has_error_ = false;
  if (text_.empty()) return;
  try {
    Parser(text_, tokens_, attributes_used_).parse();
  } catch (const Parsing_exception&) {
    has_error_ = true;
  }
}

Variant Label_expression_::eval(const Attribute_map& attributes) const {
  if (has_error_ || tokens_.empty()) return Variant(Variant::ms_empty_string);
  std::vector<Variant> storage;
  // Each token pushes at most one value, so the stack never grows beyond the number of tokens, and
  // one allocation is enough.
  storage.reserve(tokens_.size());
  Value_stack stack(std::move(storage));
  for (const auto& token : tokens_) token->apply(stack, attributes);
  // The result is always a string Variant, even when the expression gives a number.
  return Variant(text_of(pop(stack)));
}

std::ostream& operator<<(std::ostream& stream, const Label_expression_& expression) {
  return stream << expression.text();
}

// Breaks the text into lines at spaces and hyphens. characters is the length a line has to reach
// before it is broken, not a maximum: with 6, "Upper River Road" becomes "Upper River" and "Road".
// Text that is no longer than this, or already holds a line break or tab, stays unchanged, and a
// negative count acts as 0.
void stack_string_if_needed(std::string& text, int characters) {
  const std::size_t n = characters < 0 ? 0 : static_cast<std::size_t>(characters);
  if (n >= text.size() || text.find_first_of("\n\r\t") != std::string::npos) return;
  const auto is_break = [&text](std::size_t at) { return is_space(text[at]) || text[at] == '-'; };
  std::size_t line_start = 0;
  // No line may end before n characters, so the search starts there. The first word found after
  // this point always begins a new line.
  std::size_t at = n;
  while (at < text.size() && !is_break(at)) ++at;
  for (;;) {
    while (at < text.size() && is_break(at)) ++at;
    // Spaces or hyphens at the very end have no word after them, so no empty line is added.
    if (at >= text.size()) return;
    std::size_t word = at;
    if (word - line_start > n) {
      // A hyphen stays visible at the end of its line, so the break is inserted behind it and word
      // moves on with the shifted text. A space is overwritten instead, which keeps the length.
      if (text[word - 1] == '-') {
        text.insert(word, 1, '\n');
        ++word;
      } else {
        text[word - 1] = '\n';
      }
      line_start = word;
    }
    at = word;
    while (at < text.size() && !is_break(at)) ++at;
  }
}

// Turns each M outside a conversion into "%m", so "MM" gives the month twice. A "%" is copied
// together with the character after it, which keeps the "%M" of minutes and the "%%" of a literal
// percent sign intact.
void convert_single_month_to_c_format(std::string& format) {
  std::string converted;
  // A character becomes at most two, so twice the length is enough.
  converted.reserve(format.size() * 2);
  for (std::size_t at = 0; at < format.size(); ++at) {
    if (format[at] == '%') {
      converted += '%';
      if (at + 1 < format.size()) converted += format[++at];
    } else if (format[at] == 'M') {
      converted += "%m";
    } else {
      converted += format[at];
    }
  }
  format.swap(converted);
}

namespace {
// A double's exact decimal expansion ends by its 1074th decimal; more would
// only be zeros, and an outside expression could ask for gigabytes of them.
constexpr int max_decimals = 1074;
}  // namespace

template <>
std::string num_to_string_limit_precision<double>(double value, int precision) {
  // A stream in fixed notation writes as "%.*f" does, and a negative
  // precision is the default 6 for both.
  if (precision > max_decimals) precision = max_decimals;
  // Most numbers fit here and need no second pass. A long one, such as 1e60 with 6 decimals at 68
  // characters, is written again into a string of the right size.
  char small[64];
  const int length = std::snprintf(small, sizeof small, "%.*f", precision, value);
  if (length < 0) return std::string();
  // The length leaves out the closing null, so 63 characters still fit and 64 would have been cut.
  if (static_cast<std::size_t>(length) < sizeof small) return std::string(small, static_cast<std::size_t>(length));
  // One more byte for the null that snprintf writes; the resize below removes it again.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(&text[0], text.size(), "%.*f", precision, value);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// Whole numbers have no decimals to limit, so the precision is ignored and no zeros are added.
template <>
std::string num_to_string_limit_precision<int>(int value, int) {
  return std::to_string(value);
}

template <>
std::string num_to_string_limit_precision<unsigned int>(unsigned int value, int) {
  return std::to_string(value);
}

}  // namespace Labeling
}  // namespace Kaldo_pelltide
