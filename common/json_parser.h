// Pull parser for JSON text held in memory or read from a stream. Accepts block
// and line comments wherever white space may stand and the bare word NaN as a
// number; the root must be an object or an array. A parser belongs to one
// thread at a time; several parsers may share one text, which is only read.
// Text in memory is scanned a block of tokens ahead; a syntax error found
// ahead is thrown when the token it stands at is reached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_exception.h"
#include "common/json_iterator.h"
#include "common/string_utils.h"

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

  JSON_token next_token() override {
    if (next_ == count_) scan_block_();
    current_ = tokens_[next_++];
    return current_.type;
  }
  JSON_token current_token() const override { return current_.type; }
  // Errors in the skipped text propagate.
  void skip_children() override;
  // For field_name and string_value only, else error invalid_call. Decodes
  // escapes; "\u" escapes that do not form valid UTF-16 (a lone surrogate, a
  // zero unit) give error invalid_unicode.
  std::string current_string() const override;
  // The same characters without a copy where it can: for a string without
  // escapes in a text in memory (current_string_in_text), a view into that
  // text, valid while the parser reads that text; else a view into a buffer
  // of the parser, valid until the next call of current_string_view or
  // reset_parser. Same errors as current_string.
  std::string_view current_string_view() const {
    if (current_string_in_text())
      return std::string_view(text_->data() + current_.start + 1, current_.end - current_.start - 2);
    return string_view_of_buffer_();
  }
  // Whether the current token is a field name or string that
  // current_string_view shows in the text itself, so that the view outlives
  // the token.
  bool current_string_in_text() const {
    return (current_.type == field_name || current_.type == string_value) && !current_.escaped && stream_ == nullptr;
  }
  // The current number; NaN for every other token. Never throws.
  double current_double_value() const override {
    // Most numbers convert from the digits gathered while scanning.
    double value;
    const JSON_token type = current_.type;
    if (current_.exact && (type == double_value || type == int32_value || type == int64_value) &&
        String_utils::decimal_value(current_.digits, current_.exponent, current_.negative, value))
      return value;
    return double_value_of_text_();
  }
  // For int32_value only, else error invalid_call.
  int current_int32_value() const override;
  // For int32_value and int64_value only, else error invalid_call.
  long long current_int64_value() const override;

  // The current token as JSON text, as written for names, strings and numbers.
  // Error invalid_call at end_of_data.
  std::string current_text() const;
  unsigned current_token_start_index() const { return current_.start; }
  unsigned current_token_end_index() const { return current_.end; }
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
  // In memory, the tokens read after a saved position are kept until it is
  // popped, so coming back scans nothing again; the look-ahead's tokens are
  // what memory grows with.
  bool push_position();
  bool pop_position();
  // Starts parsing a new root at index (false when index is out of reach,
  // after which next_token answers end_of_data). Saved positions stay.
  bool reset_to_position(unsigned index);

 private:
  enum class State_ : std::uint8_t { start, object_start, field_name_end, pair_end, array_start, element_end, accept };
  // A scanned token. The number fields hold for number tokens, escaped for
  // names and strings; every field holds a valid value of its type.
  struct Token_ {
    std::uint32_t start;   // offset of its first character; no_position_ before the first token
    std::uint32_t end;     // offset after its last character, where scanning resumes
    std::uint64_t digits;  // the number is digits * 10^exponent, negated when negative, if exact
    JSON_token type;
    std::int8_t exponent;  // when exact: minus the digits after the point, so -19..0
    bool escaped;          // the string holds a backslash
    bool negative;
    bool exact;  // else the number is read from its text
  };
  // A position saved by push_position. While the block it was saved in is
  // still the current block (same generation), popping it only moves back in
  // the block; else the scanner restarts after the token with states.
  struct Saved_position_ {
    Token_ token;
    std::uint32_t generation;  // of the block the token was read from
    std::uint32_t next;        // index in that block after the token
    bool has_states;           // states holds the scanner's states after the token
    std::vector<State_> states;
    std::string token_text;  // the token's characters when reading a stream
  };
  class String_source_;
  class Stream_source_;
  struct Spare_buffers_;
  // The calling thread's spare buffers; null once they went at thread exit.
  static Spare_buffers_* spare_buffers_();
  template <class Source>
  class Scanner_;

  static constexpr std::uint32_t no_position_ = 0xFFFFFFFF;
  static constexpr std::uint32_t block_tokens_ = 256;  // scanned ahead in memory

  void reset_();
  bool has_source_() const { return text_ != nullptr || stream_ != nullptr; }
  // Scans the next block of tokens into tokens_; throws an error reached.
  void scan_block_();
  // Forgets the tokens scanned ahead; scanning resumes at scan_position_.
  void drop_block_();
  // Gives the saved positions of the current block the scanner states they
  // need once the block is gone.
  void keep_saved_states_();
  // The token characters (in memory, addressed in place).
  std::string_view token_text_() const;
  // current_string_view of every token it cannot show in the text.
  std::string_view string_view_of_buffer_() const;
  // Decodes the escapes of the string token (quotes included) into out.
  void unquote_current_string_(std::string_view token, std::string& out) const;
  // current_double_value for a number that is not exact, or another token.
  double double_value_of_text_() const;
  std::string rebuild_children_();

  // Parse state: guarded by the one thread that uses the parser.
  std::shared_ptr<const std::string> shared_text_;  // keeps a caller's shared text alive
  std::string owned_text_;                          // a text copied or moved in
  const std::string* text_ = nullptr;               // the text read; null for a stream
  std::shared_ptr<std::istream> shared_stream_;
  std::istream* stream_ = nullptr;  // the stream read; null for a text
  std::string token_buffer_;        // a stream token's characters
  // What current_string_view shows when it cannot show the text itself.
  mutable std::string string_view_buffer_;
  Token_ current_{};
  // The scanner: its states (it runs the top one) and the next unread
  // character, after the last token scanned.
  std::vector<State_> states_;
  std::uint32_t scan_position_ = 0;
  // The block: tokens_[next_, count_) are scanned and not yet read; one
  // token at a time for a stream. Those after a position saved in it stay
  // in it, the buffer growing as needed. pending_error_, when set, was met
  // after tokens_[count_ - 1] and is thrown instead of scanning further.
  std::vector<Token_> tokens_;
  std::uint32_t next_ = 0;
  std::uint32_t count_ = 0;
  std::uint32_t generation_ = 0;  // changes whenever tokens leave the block but to its front
  std::shared_ptr<JSON_exception> pending_error_;
  // The scanner's states and position block_skipped_ tokens before the
  // block's first token.
  std::vector<State_> block_states_;
  std::uint32_t block_position_ = 0;
  std::uint32_t block_skipped_ = 0;
  // saved_positions_[0, saved_count_) are saved, the last on top; entries
  // above are kept for their buffers.
  std::vector<Saved_position_> saved_positions_;
  std::size_t saved_count_ = 0;
};

}  // namespace Common
}  // namespace Kaldo_pelltide
