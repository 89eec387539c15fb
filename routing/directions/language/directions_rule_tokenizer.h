// Ruvalo::Directions_rule_tokenizer: splits a directions rule text ("@Fork
// And Not checkValue(ROADGROUP, kaldoRCRamp)") into operands and operators
// while checking its syntax, and, through Function_tokenizer, one function
// call into its name and parameters. Both keep positions into the caller's
// text, which must outlive them. Any malformed text throws
// std::runtime_error "Unexpected rule error."; one thread per tokenizer.
#pragma once

#include <string>

namespace Kaldo_pelltide {
namespace Ruvalo {

class Directions_rule_tokenizer {
 public:
  /// The numeric values order the operators of the rule parser.
  enum class Token_type : int {
    none = 0,
    open_bracket = 1,
    close_bracket = 2,
    or_operator = 3,
    and_operator = 4,
    not_operator = 5,
    function = 6,
    function_name = 7,
    function_parameter = 8,
    fact = 9,
  };

  /// Open parentheses deeper than this are refused as malformed: the parser
  /// and the compiled rule then never nest without bound.
  static constexpr int s_max_nesting_level = 64;

  /// The character scanner of both tokenizers. Letters are ASCII A-Z, a-z,
  /// digits 0-9 (bytes of 128 and above are neither); a space is ' ' only.
  /// Every scan moves the position only when it succeeds and fails at the
  /// end of the text.
  class Tokenizer {
   public:
    Tokenizer(const char* begin, const char* end) : position_(begin), end_(end) {}

    bool is_EOS() const { return position_ == end_; }
    void skip_spaces();
    /// Passes `c` when it is the current character; the token stays.
    bool process_char(char c);
    /// Passes `text` when the rule continues with exactly it; token = text.
    bool process_string(const char* text);
    /// A letter, then letters, digits and '_'.
    bool process_identifier();
    /// A letter or digit, then letters, digits, '_' and '.'.
    bool process_parameter();
    /// An identifier, '(', letters, digits, '_', spaces and commas, ')';
    /// the token is the whole call.
    bool process_function_call();
    /// The last token taken (empty before any).
    std::string get_token_data() const { return std::string(token_begin_, token_end_); }

   private:
    void set_token_(const char* begin, const char* end) {
      token_begin_ = begin;
      token_end_ = end;
    }

    const char* position_;
    const char* const end_;
    const char* token_begin_ = nullptr;
    const char* token_end_ = nullptr;
  };

  /// One function call's text: the name, then one parameter per go_next.
  class Function_tokenizer {
   public:
    Function_tokenizer(const char* begin, const char* end) : tokenizer_(begin, end) {}

    /// False once the closing ')' is read. What follows the last parameter
    /// read is never examined.
    bool go_next();
    Token_type get_token_type() const { return token_type_; }
    std::string get_token_data() const { return tokenizer_.get_token_data(); }

   private:
    enum class State_ { name, parameter };

    Tokenizer tokenizer_;
    Token_type token_type_ = Token_type::none;
    State_ state_ = State_::name;
    bool ended_ = false;
    bool parameter_required_ = true;  // at the start and after a comma
    bool comma_required_ = false;     // before another parameter
    bool last_was_comma_ = false;
  };

  Directions_rule_tokenizer(const char* begin, const char* end) : tokenizer_(begin, end) {}

  /// Reads the next token; false when the text is used up. Throws
  /// std::runtime_error "Unexpected rule error." on a syntax error.
  bool go_next();
  Token_type get_token_type() const { return token_type_; }
  /// The token's text: a fact's name without '@', a function's whole call;
  /// for parentheses the previous token's text.
  std::string get_token_data() const { return tokenizer_.get_token_data(); }

 private:
  enum class State_ { left, right };

  void step_left_();
  void step_right_();

  Tokenizer tokenizer_;
  Token_type token_type_ = Token_type::none;
  State_ state_ = State_::left;
  int nesting_level_ = 0;
  bool may_end_ = false;  // false at the start and after "Not ", "And ", "Or "
};

/// Throws std::runtime_error "Unexpected rule error.".
[[noreturn]] void throw_unexpected_rule_error();

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
