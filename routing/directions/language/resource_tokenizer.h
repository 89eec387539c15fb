// Ruvalo::Resource_tokenizer: splits a directions text template (or a piece
// of one: a group, a function's argument, a lookup value) into constants,
// numbers, references, functions, attribute names, groups and commas, while
// checking the lexical rules, and hashes each token for the generator cache.
// Positions point into the caller's text, which must outlive the tokenizer.
// Malformed texts throw std::runtime_error; the tokenizer is not used again
// afterwards. It never recurses: a group is one token whatever its depth.
#pragma once

#include <cstdint>
#include <string>

namespace Kaldo_pelltide {
namespace Ruvalo {

class Resource_tokenizer {
 public:
  /// Kinds 0 and 8 are never produced; the values enter the token hash.
  enum class Token_type : std::int64_t {
    constant = 1,
    reference = 2,
    required_reference = 3,
    function = 4,
    attribute = 5,
    group = 6,
    number = 7,
    comma = 9,
  };

  /// Stands on one group token whose text is the whole range.
  Resource_tokenizer(const char* begin, const char* end);

  /// Reads the next token; false at the end of the text, the current token
  /// then stays as it was.
  bool move_next();

  Token_type get_token_type() const { return token_type_; }
  const char* get_token_begin() const { return token_begin_; }
  const char* get_token_end() const { return token_end_; }
  std::string get_token_text() const { return std::string(token_begin_, token_end_); }

  std::int64_t get_token_hash() const { return calculate_hash(token_type_, token_begin_, token_end_); }
  /// FNV-1a over the kind and the bytes, folded by its upper half. Equal
  /// hashes do not prove equal tokens: callers keying by it compare texts.
  static std::int64_t calculate_hash(Token_type type, const char* begin, const char* end);
  static std::int64_t calculate_hash(Token_type type, const std::string& text) {
    return calculate_hash(type, text.data(), text.data() + text.size());
  }

 private:
  bool is_EOS_() const { return position_ == end_; }
  void process_constant_();
  void process_digit_();
  void process_variable_();
  void process_function_identifier_();
  void process_identifier_();
  void process_sequence_();
  void process_comma_separator_();
  /// Reads a run of letters, digits and '_' as the token text; false if none.
  bool read_name_();
  [[noreturn]] void fail_with_rest_(const char* message, const char* from) const;

  const char* token_begin_;
  const char* token_end_;
  Token_type token_type_ = Token_type::group;
  const char* position_;
  const char* const end_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
