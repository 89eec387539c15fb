/*
 * Splits rule text into tokens in two stages that share the low-level Tokenizer, a cursor whose
 * process functions move on only when they match. The outer go_next switches between a left state,
 * which expects an operand, and a right state, which expects an operator or a closing bracket. It
 * takes a function call whole, and Function_tokenizer later cuts that text into its name and
 * parameters. Malformed text in either stage ends in the same exception.
 */
#include "routing/directions/language/directions_rule_tokenizer.h"

#include <cstring>
#include <stdexcept>

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

// The classic locale's classes, on bytes: 128 and above are neither.
bool is_rule_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_rule_digit(char c) { return c >= '0' && c <= '9'; }
bool is_rule_word_char(char c) { return is_rule_letter(c) || is_rule_digit(c) || c == '_'; }

}  // namespace

void throw_unexpected_rule_error() { throw std::runtime_error("Unexpected rule error."); }

// Only the blank counts as space; a tab or line break between tokens is a syntax error.
void Directions_rule_tokenizer::Tokenizer::skip_spaces() {
  while (position_ != end_ && *position_ == ' ') ++position_;
}

// Leaves the token data alone, so brackets, commas and "@" do not show up in it.
bool Directions_rule_tokenizer::Tokenizer::process_char(char c) {
  if (position_ == end_ || *position_ != c) return false;
  ++position_;
  return true;
}

bool Directions_rule_tokenizer::Tokenizer::process_string(const char* text) {
  if (position_ == end_) return false;
  const std::size_t length = std::strlen(text);
  // The length is compared first, so that memcmp does not read past end_.
  if (static_cast<std::size_t>(end_ - position_) < length || std::memcmp(position_, text, length) != 0) return false;
  set_token_(position_, position_ + length);
  position_ += length;
  return true;
}

bool Directions_rule_tokenizer::Tokenizer::process_identifier() {
  if (position_ == end_ || !is_rule_letter(*position_)) return false;
  const char* p = position_ + 1;
  while (p != end_ && is_rule_word_char(*p)) ++p;
  set_token_(position_, p);
  position_ = p;
  return true;
}

// Unlike an identifier it may begin with a digit, which lets numbers through; a sign is not
// accepted.
bool Directions_rule_tokenizer::Tokenizer::process_parameter() {
  if (position_ == end_ || !(is_rule_letter(*position_) || is_rule_digit(*position_))) return false;
  const char* p = position_ + 1;
  while (p != end_ && (is_rule_word_char(*p) || *p == '.')) ++p;
  set_token_(position_, p);
  position_ = p;
  return true;
}

// Matches from the name to the first ")" without checking commas, which Function_tokenizer does
// later. No blank may stand before "(", and brackets do not nest.
bool Directions_rule_tokenizer::Tokenizer::process_function_call() {
  if (position_ == end_ || !is_rule_letter(*position_)) return false;
  const char* p = position_ + 1;
  while (p != end_ && is_rule_word_char(*p)) ++p;
  if (p == end_ || *p != '(') return false;
  ++p;
  while (p != end_ && (is_rule_word_char(*p) || *p == ' ' || *p == ',')) ++p;
  if (p == end_ || *p != ')') return false;
  ++p;
  set_token_(position_, p);
  position_ = p;
  return true;
}

bool Directions_rule_tokenizer::go_next() {
  tokenizer_.skip_spaces();
  if (tokenizer_.is_EOS()) {
    // Refuses an end after an operator, as in "@A And ", or inside an open bracket.
    if (!may_end_ || nesting_level_ != 0) throw_unexpected_rule_error();
    return false;
  }
  // Set before the step, because Not, And and Or clear it again while they wait for an operand.
  may_end_ = true;
  if (state_ == State_::left) {
    step_left_();
  } else {
    step_right_();
  }
  return true;
}

void Directions_rule_tokenizer::step_left_() {
  if (tokenizer_.process_char('(')) {
    // Checked before counting up, so the level does not pass the limit.
    if (nesting_level_ >= s_max_nesting_level) throw_unexpected_rule_error();
    token_type_ = Token_type::open_bracket;
    ++nesting_level_;
    // A rule may not end right after "(" either; the nesting check says so.
    return;
  }
  if (tokenizer_.process_char('@')) {
    if (!tokenizer_.process_identifier()) throw_unexpected_rule_error();
    token_type_ = Token_type::fact;
    state_ = State_::right;
    return;
  }
  // The blank belongs to the operator: "Not (@A)" is read, "Not(@A)" is refused. The state stays
  // left, since an operand must still follow.
  if (tokenizer_.process_string("Not ")) {
    // Catches only a directly repeated Not; in "Not (Not @A)" the bracket comes between.
    if (token_type_ == Token_type::not_operator) throw_unexpected_rule_error();
    token_type_ = Token_type::not_operator;
    may_end_ = false;
    return;
  }
  if (tokenizer_.process_function_call()) {
    token_type_ = Token_type::function;
    state_ = State_::right;
    return;
  }
  throw_unexpected_rule_error();
}

void Directions_rule_tokenizer::step_right_() {
  if (tokenizer_.process_string("Or ")) {
    token_type_ = Token_type::or_operator;
    state_ = State_::left;
    may_end_ = false;
    return;
  }
  if (tokenizer_.process_string("And ")) {
    token_type_ = Token_type::and_operator;
    state_ = State_::left;
    may_end_ = false;
    return;
  }
  // The state stays right: after ")" comes an operator or another ")".
  if (tokenizer_.process_char(')')) {
    if (nesting_level_ == 0) throw_unexpected_rule_error();
    token_type_ = Token_type::close_bracket;
    --nesting_level_;
    return;
  }
  throw_unexpected_rule_error();
}

bool Directions_rule_tokenizer::Function_tokenizer::go_next() {
  // Once ")" has been read, further calls keep answering false.
  if (ended_) return false;
  if (tokenizer_.is_EOS()) {
    if (parameter_required_) throw_unexpected_rule_error();
    return false;
  }
  if (state_ == State_::name) {
    if (!tokenizer_.process_identifier() || !tokenizer_.process_char('(')) throw_unexpected_rule_error();
    token_type_ = Token_type::function_name;
    state_ = State_::parameter;
    return true;
  }
  tokenizer_.skip_spaces();
  if (tokenizer_.process_parameter()) {
    // A parameter without a comma after it must be the last, so "f(a b)" fails at b.
    if (comma_required_) throw_unexpected_rule_error();
    tokenizer_.skip_spaces();
    // The comma is consumed together with the parameter before it, and the flags remember that
    // another one must follow.
    if (tokenizer_.process_char(',')) {
      parameter_required_ = true;
      last_was_comma_ = true;
    } else {
      comma_required_ = true;
      parameter_required_ = false;
      last_was_comma_ = false;
    }
    token_type_ = Token_type::function_parameter;
    return true;
  }
  if (tokenizer_.process_char(')')) {
    // Refuses a comma just before the bracket, as in "f(a,)"; "f()" is accepted and has no
    // parameters.
    if (last_was_comma_) throw_unexpected_rule_error();
    ended_ = true;
    return false;
  }
  throw_unexpected_rule_error();
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
