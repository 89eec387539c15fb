// Pull parser for JSON text held in memory or read from a stream. Accepts block
// and line comments wherever white space may stand and the bare word NaN as a
// number; the root must be an object or an array. A parser belongs to one
// thread at a time; several parsers may share one text, which is only read.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_exception.h"
#include "common/json_iterator.h"

namespace Kaldo_pelltide {
namespace Common {

class JSON_object;
class JSON_array;

// Reads token by token. Syntax errors throw std::shared_ptr<JSON_exception>
// holding a JSON_parser_exception; after one the parser is not meant to go on.
// Positions are 32-bit offsets: in memory, into the text; in a stream, absolute
// offsets in it. The parser never reads past the end of its input.
class JSON_parser final : public JSON_iterator {
 public:
  // No source: next_token answers end_of_data.
  JSON_parser();
  // Over a copy of, or the moved, text.
  explicit JSON_parser(const std::string& text);
  explicit JSON_parser(std::string&& text);
  // Over the caller's shared text, without a copy.
  explicit JSON_parser(const std::shared_ptr<const std::string>& text);
  // Over a stream, from its current read position.
  explicit JSON_parser(const std::shared_ptr<std::istream>& stream);
  JSON_parser(const JSON_parser&) = delete;
  JSON_parser& operator=(const JSON_parser&) = delete;
  ~JSON_parser();

  // Drop the previous source, all parse state and saved positions, and start
  // over on the new source.
  void reset_parser(const std::string& text);
  void reset_parser(std::string&& text);
  void reset_parser(const std::shared_ptr<const std::string>& text);
  void reset_parser(const std::shared_ptr<std::istream>& stream);

  JSON_token next_token() override;
  JSON_token current_token() const override { return token_; }
  // Errors in the skipped text propagate.
  void skip_children() override;
  // For field_name and string_value only, else error invalid_call. Decodes
  // escapes; "\u" escapes that do not form valid UTF-16 (a lone surrogate, a
  // zero unit) give error invalid_unicode.
  std::string current_string() const override;
  // The current number; NaN for every other token. Never throws.
  double current_double_value() const override;
  // For int32_value only, else error invalid_call.
  int current_int32_value() const override;
  // For int32_value and int64_value only, else error invalid_call.
  long long current_int64_value() const override;

  // The current token as JSON text, as written for names, strings and numbers.
  // Error invalid_call at end_of_data.
  std::string current_text() const;
  unsigned current_token_start_index() const { return token_start_; }
  unsigned current_token_end_index() const { return position_; }
  // A copy of the whole text in memory; empty for a stream or without a source.
  std::string JSON_string() const;
  // The text of the object or array the current token starts, moving the parser
  // to its end token: as written for text in memory, rebuilt compactly (without
  // white space and comments) for a stream. Empty, without moving, at any other token.
  std::string children_as_string();
  // A document of the object (array) the current token starts, consuming it
  // through its end token; empty at any other token.
  std::shared_ptr<JSON_object> current_JSON_object();
  std::shared_ptr<JSON_array> current_JSON_array();

  // Saves the parse position (false without a source); pop_position returns
  // to the last saved one (false when none is saved or it cannot be reached).
  bool push_position();
  bool pop_position();
  // Starts parsing a new root at index (false when index is out of reach,
  // after which next_token answers end_of_data). Saved positions stay.
  bool reset_to_position(unsigned index);

 private:
  enum class State_ : std::uint8_t { start, object_start, field_name_end, pair_end, array_start, element_end, accept };
  struct Push_position {
    std::uint32_t position;
    std::uint32_t token_start;
    JSON_token token;
    bool escaped;
    std::vector<State_> states;
    std::string token_text;  // the token's characters when reading a stream
  };
  class String_source_;
  class Stream_source_;
  template <class Source>
  class Scanner_;

  static constexpr std::uint32_t no_position_ = 0xFFFFFFFF;

  void reset_();
  void attach_stream_(const std::shared_ptr<std::istream>& stream);
  bool has_source_() const { return text_ != nullptr || stream_ != nullptr; }
  // The characters of the current token (in memory, addressed in place).
  std::string_view token_text_() const;
  std::string unquote_current_string_(std::string_view token) const;
  std::string rebuild_children_();

  // Parse state: guarded by the one thread that uses the parser.
  std::vector<State_> states_;                      // next_token runs the top state
  std::shared_ptr<const std::string> shared_text_;  // keeps a caller's shared text alive
  std::string owned_text_;                          // a text copied or moved in
  const std::string* text_ = nullptr;               // the text read; null for a stream
  std::shared_ptr<std::istream> shared_stream_;
  std::istream* stream_ = nullptr;  // the stream read; null for a text
  std::string token_buffer_;        // a stream token's characters
  std::uint32_t token_start_ = no_position_;
  std::uint32_t position_ = 0;  // next unread character
  JSON_token token_ = end_of_data;
  bool escaped_ = false;  // the current string holds a backslash
  // The current number as number_digits_ * 10^number_exponent_ when
  // number_exact_ (set by the scanner, cleared wherever a token is restored).
  std::uint64_t number_digits_ = 0;
  int number_exponent_ = 0;
  bool number_negative_ = false;
  bool number_exact_ = false;
  std::list<Push_position> saved_positions_;
};

}  // namespace Common
}  // namespace Kaldo_pelltide
