#include "routing/directions/language/resource_tokenizer.h"

#include <stdexcept>

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

// ASCII classes on purpose: bytes of 128 and above begin no token.
bool is_template_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_template_digit(char c) { return c >= '0' && c <= '9'; }
bool is_template_name_char(char c) { return is_template_letter(c) || is_template_digit(c) || c == '_'; }

constexpr char s_unexpected_end[] = "Unexpected end of expression at";
constexpr char s_token_expected[] = "Token identifier is expected";

}  // namespace

Resource_tokenizer::Resource_tokenizer(const char* begin, const char* end)
    : token_begin_(begin), token_end_(end), position_(begin), end_(end) {}

std::int64_t Resource_tokenizer::calculate_hash(Token_type type, const char* begin, const char* end) {
  constexpr std::uint64_t prime = 0x100000001B3ULL;
  std::uint64_t h = 0xCBF29CE484222325ULL ^ static_cast<std::uint64_t>(type);
  h *= prime;
  for (const char* p = begin; p != end; ++p) {
    h ^= static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<signed char>(*p)));
    h *= prime;
  }
  const auto folded = static_cast<std::uint64_t>(static_cast<std::int64_t>(h) >> 32);
  return static_cast<std::int64_t>(h ^ folded);
}

bool Resource_tokenizer::move_next() {
  // Line feeds between tokens are skipped like blanks (a loop, so a text of
  // many line feeds costs no stack).
  while (!is_EOS_() && (*position_ == ' ' || *position_ == '\n')) ++position_;
  if (is_EOS_()) return false;
  const bool after_comma = token_type_ == Token_type::comma;
  token_begin_ = position_;
  token_end_ = position_;
  const char c = *position_;
  if (c == ')') throw std::runtime_error(s_unexpected_end);
  if (c == '{') {
    process_constant_();
  } else if (is_template_digit(c)) {
    process_digit_();
  } else if (c == '@') {
    process_variable_();
  } else if (c == '#') {
    process_function_identifier_();
  } else if (c == '(') {
    process_sequence_();
  } else if (c == ',') {
    if (after_comma) fail_with_rest_("Comma symbol is unexpected at", position_);
    process_comma_separator_();
  } else {
    process_identifier_();
  }
  return true;
}

void Resource_tokenizer::process_constant_() {
  const char* const open = position_;
  const char* close = open + 1;
  while (close != end_ && *close != '}') ++close;
  if (close == end_) fail_with_rest_(s_unexpected_end, open);
  token_type_ = Token_type::constant;
  token_begin_ = open + 1;
  token_end_ = close;
  position_ = close + 1;
}

void Resource_tokenizer::process_digit_() {
  const char* p = position_;
  while (p != end_ && is_template_digit(*p)) ++p;
  token_type_ = Token_type::number;
  token_begin_ = position_;
  token_end_ = p;
  position_ = p;
}

void Resource_tokenizer::process_variable_() {
  ++position_;
  Token_type type = Token_type::reference;
  if (!is_EOS_() && *position_ == '@') {
    type = Token_type::required_reference;
    ++position_;
  }
  if (!read_name_()) throw std::runtime_error("Variable identifier is expected.");
  token_type_ = type;
}

void Resource_tokenizer::process_function_identifier_() {
  ++position_;
  if (!read_name_()) throw std::runtime_error(s_token_expected);
  token_type_ = Token_type::function;
}

void Resource_tokenizer::process_identifier_() {
  if (!is_template_letter(*position_)) throw std::runtime_error(s_token_expected);
  read_name_();
  token_type_ = Token_type::attribute;
}

void Resource_tokenizer::process_sequence_() {
  const char* const open = position_;
  int braces = 0;
  int parentheses = 0;
  for (const char* p = open; p != end_; ++p) {
    if (*p == '{') {
      ++braces;
    } else if (*p == '}') {
      --braces;
    } else if (braces == 0 && *p == '(') {
      ++parentheses;
    } else if (braces == 0 && *p == ')' && --parentheses == 0) {
      token_type_ = Token_type::group;
      token_begin_ = open + 1;
      token_end_ = p;
      position_ = p + 1;
      return;
    }
  }
  fail_with_rest_(s_unexpected_end, open + 1);
}

void Resource_tokenizer::process_comma_separator_() {
  ++position_;
  while (!is_EOS_() && *position_ == ' ') ++position_;
  token_type_ = Token_type::comma;
  token_begin_ = position_;
  token_end_ = position_;
}

bool Resource_tokenizer::read_name_() {
  const char* p = position_;
  while (p != end_ && is_template_name_char(*p)) ++p;
  if (p == position_) return false;
  token_begin_ = position_;
  token_end_ = p;
  position_ = p;
  return true;
}

void Resource_tokenizer::fail_with_rest_(const char* message, const char* from) const {
  throw std::runtime_error(std::string(message) + " \"" + std::string(from, end_) + " \"");
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
