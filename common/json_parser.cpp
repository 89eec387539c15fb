#include "common/json_parser.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <limits>

#include "common/json_value.h"
#include "common/string_utils.h"

namespace Kaldo_pelltide {
namespace Common {

namespace {

using Parser_error = JSON_parser_exception::JSON_error;
constexpr int end_of_input = -1;

[[noreturn]] void fail(Parser_error code, std::string_view text, unsigned position) {
  throw_JSON_parser_exception(code, std::string(text), position);
}

[[noreturn]] void fail_at_character(Parser_error code, int c, unsigned position) {
  throw std::shared_ptr<JSON_exception>(std::make_shared<JSON_parser_exception>(code, static_cast<char>(c), position));
}

[[noreturn]] void fail_invalid_call() {
  throw std::shared_ptr<JSON_exception>(
      std::make_shared<JSON_parser_exception>(JSON_parser_exception::invalid_call, nullptr));
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

bool is_hex_digit(int c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool is_white_space(int c) { return c == ' ' || (c >= 9 && c <= 13); }

unsigned hex_value(char c) {
  if (c <= '9') return static_cast<unsigned>(c - '0');
  return static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

// The token type of an integer of the given digits (sign not counted) and,
// when they are at most 19, value.
inline __attribute__((always_inline)) JSON_iterator::JSON_token integer_token(int digits, std::uint64_t value,
                                                                              bool negative) {
  if (digits <= 9) return JSON_iterator::int32_value;
  if (digits == 10)
    return value > (negative ? 2147483648u : 2147483647u) ? JSON_iterator::int64_value : JSON_iterator::int32_value;
  if (digits <= 18) return JSON_iterator::int64_value;
  if (digits == 19)
    return value > (negative ? 9223372036854775808u : 9223372036854775807u) ? JSON_iterator::double_value
                                                                            : JSON_iterator::int64_value;
  return JSON_iterator::double_value;
}

constexpr std::uint64_t powers_of_ten[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The value of the first k (1..8) bytes of chunk, digits as read from memory.
inline __attribute__((always_inline)) std::uint64_t chunk_value(std::uint64_t chunk, int k) {
  // k < 8 digits are moved to the end of the word behind zeros.
  if (k < 8) chunk = (chunk << (8 * (8 - k))) | (0x3030303030303030ULL >> (8 * k));
  return String_utils::eight_digits_value(chunk);
}

// The digits of the number being scanned, gathered as they are consumed, so
// that reading its value needs no second pass over its text. More than 19
// of them (zeros after the point counted), or an exponent, make it inexact:
// the value is then read from the text.
struct Decimal_digits {
  std::uint64_t w = 0;  // the digits' value, while there are at most 19
  int count = 0;

  bool exact() const { return count <= 19; }
  inline __attribute__((always_inline)) void add_digit(int c) {
    w = w * 10 + static_cast<unsigned>(c - '0');
    ++count;
  }
  // The first k (1..8) bytes of chunk, digits as read from memory.
  inline __attribute__((always_inline)) void add_chunk(std::uint64_t chunk, int k) {
    w = w * powers_of_ten[k] + chunk_value(chunk, k);
    count += k;
  }
};

}  // namespace

// Character access for text in memory: tokens are addressed in place and nothing
// is copied while scanning. A plain value of three pointers, so that the
// scanner keeps it in registers.
class JSON_parser::String_source_ {
 public:
  explicit String_source_(const JSON_parser& parser)
      : begin_(parser.text_ != nullptr ? parser.text_->data() : ""),
        end_(begin_ + (parser.text_ != nullptr ? parser.text_->size() : 0)),
        cursor_(begin_ + std::min<size_t>(parser.scan_position_, static_cast<size_t>(end_ - begin_))) {}

  // The text's terminating zero stands at end_: a zero is the end only there.
  int peek() const {
    const int c = static_cast<unsigned char>(*cursor_);
    return c != 0 || cursor_ != end_ ? c : end_of_input;
  }
  // The byte at the cursor, which is a zero at the end.
  int peek_byte() const { return static_cast<unsigned char>(*cursor_); }
  void step() { ++cursor_; }  // consumes a character of the token
  void skip() { ++cursor_; }  // consumes a character outside any token
  // Consumes the digits at the cursor into decimal, up to eight at a time
  // where it can, and returns the character after them.
  inline __attribute__((always_inline)) int step_digits(Decimal_digits& decimal) {
    while (end_ - cursor_ >= 8) {
      std::uint64_t chunk;
      std::memcpy(&chunk, cursor_, 8);
      const int digits = String_utils::leading_digits(chunk);
      if (digits != 0) decimal.add_chunk(chunk, digits);
      cursor_ += digits;
      if (digits < 8) return static_cast<unsigned char>(*cursor_);
    }
    while (cursor_ < end_ && is_digit(static_cast<unsigned char>(*cursor_))) decimal.add_digit(*cursor_++);
    return peek();
  }
  // Consumes the characters of a string up to a quote or a backslash, eight
  // at a time where it can, and returns the one it stopped at.
  inline __attribute__((always_inline)) int step_string_characters() {
    for (; end_ - cursor_ >= 8; cursor_ += 8) {
      std::uint64_t chunk;
      std::memcpy(&chunk, cursor_, 8);
      // The lowest byte flagged is a true match: a false flag only follows one.
      const std::uint64_t found = String_utils::byte_flags(chunk, '"') | String_utils::byte_flags(chunk, '\\');
      if (found != 0) {
        cursor_ += __builtin_ctzll(found) >> 3;
        return static_cast<unsigned char>(*cursor_);
      }
    }
    while (cursor_ < end_ && *cursor_ != '"' && *cursor_ != '\\') ++cursor_;
    return peek();
  }
  // Reads the number at the cursor into t when it is short and plain: an
  // optional minus, one zero or 1 to 8 digits not led by a zero, optionally a
  // point and 1 to 8 digits, no exponent, and more text after it. Any other
  // number is left unread (false) for the full grammar, which also reports
  // its errors.
  inline __attribute__((always_inline)) bool short_number(Token_& t) {
    if (end_ - cursor_ < 24) return false;  // every read below stays inside the text
    const char* p = cursor_;
    const bool negative = *p == '-';
    p += negative;
    std::uint64_t chunk;
    std::memcpy(&chunk, p, 8);
    const int integer = String_utils::leading_digits(chunk);
    if (integer == 0 || (integer > 1 && *p == '0') || (integer == 8 && is_digit(p[8]))) return false;
    // Runs of 7 and 8 digits (coordinates, mostly) have code of their own:
    // on a predicted branch the cursor moves by a constant, so that the next
    // read need not wait for the count.
    std::uint64_t w;
    if (integer == 8) {
      w = chunk_value(chunk, 8);
      p += 8;
    } else if (integer == 7) {
      w = chunk_value(chunk, 7);
      p += 7;
    } else {
      w = chunk_value(chunk, integer);
      p += integer;
    }
    int fraction = 0;
    if (*p == '.') {
      std::memcpy(&chunk, p + 1, 8);
      fraction = String_utils::leading_digits(chunk);
      if (fraction == 0 || (fraction == 8 && is_digit(p[9]))) return false;
      if (fraction == 8) {
        w = w * powers_of_ten[8] + chunk_value(chunk, 8);
        p += 9;
      } else if (fraction == 7) {
        w = w * powers_of_ten[7] + chunk_value(chunk, 7);
        p += 8;
      } else {
        w = w * powers_of_ten[fraction] + chunk_value(chunk, fraction);
        p += 1 + fraction;
      }
    }
    if ((*p | 0x20) == 'e') return false;
    t.digits = w;
    t.exponent = static_cast<std::int8_t>(-fraction);
    t.negative = negative;
    t.exact = true;
    t.type = fraction != 0 ? double_value : integer_token(integer, w, negative);
    cursor_ = p;
    return true;
  }
  void start_token() {}
  std::uint32_t position() const { return static_cast<std::uint32_t>(cursor_ - begin_); }
  // The characters from start to the cursor.
  std::string_view token_text(std::uint32_t start) const {
    const char* first = begin_ + start;
    return std::string_view(first, static_cast<size_t>(cursor_ - first));
  }
  // The nearby text of a bad comment start: the slash and the character after it.
  std::string bad_comment_text(std::uint32_t start, int c) const {
    return std::string(token_text(start)) + static_cast<char>(c);
  }

 private:
  const char* begin_;
  const char* end_;
  const char* cursor_;
};

// Character access for a stream: reads its buffer directly and collects each
// token's characters in the parser's token buffer as they are consumed.
class JSON_parser::Stream_source_ {
 public:
  explicit Stream_source_(JSON_parser& parser)
      : parser_(&parser), buffer_(parser.stream_->rdbuf()), position_(parser.scan_position_) {}

  int peek() const {
    if (buffer_ == nullptr) return end_of_input;
    const auto c = buffer_->sgetc();
    return c == std::char_traits<char>::eof() ? end_of_input : c;
  }
  int peek_byte() const { return peek(); }
  void step() {
    parser_->token_buffer_.push_back(static_cast<char>(buffer_->sbumpc()));
    ++position_;
  }
  void skip() {
    buffer_->sbumpc();
    ++position_;
  }
  int step_digits(Decimal_digits& decimal) {
    int c;
    while (is_digit(c = peek())) {
      decimal.add_digit(c);
      step();
    }
    return c;
  }
  int step_string_characters() {
    int c;
    while ((c = peek()) != '"' && c != '\\' && c != end_of_input) step();
    return c;
  }
  // A stream's numbers are collected character by character.
  bool short_number(Token_&) { return false; }
  void start_token() { parser_->token_buffer_.clear(); }
  std::uint32_t position() const { return position_; }
  std::string_view token_text(std::uint32_t) const { return parser_->token_buffer_; }
  std::string bad_comment_text(std::uint32_t, int) const { return parser_->token_buffer_; }

 private:
  JSON_parser* parser_;
  std::streambuf* buffer_;
  std::uint32_t position_;
};

// The grammar, written once over either source; the source is picked once per
// block, so no character test depends on the mode. Scans from the parser's
// scan_position_ with its states_, and leaves both after the last token. The
// steps of a token are inlined into the block loop, and neither the source nor
// the top of the state stack is ever handed to a call, so that both stay in
// registers from token to token; comments and errors stay out of line.
template <class Source>
class JSON_parser::Scanner_ {
 public:
  // Scans up to capacity tokens into out, stopping after end_of_data, and
  // returns how many. A syntax error ends the scan early: it is kept in
  // the parser's pending_error_, to be thrown when reached.
  static std::uint32_t scan(JSON_parser& parser, Token_* out, std::uint32_t capacity) {
    // A local scanner whose address is never taken, so that nothing the loop
    // writes can be taken to change its cursor or state pointer.
    Scanner_ scanner(parser);
    return scanner.scan_(out, capacity);
  }

 private:
  explicit Scanner_(JSON_parser& parser) : p_(parser), in_(parser) {}

  inline __attribute__((always_inline)) std::uint32_t scan_(Token_* out, std::uint32_t capacity) {
    // A token adds at most one state, so with room for capacity more the
    // states are pushed without checks.
    std::vector<State_>& states = p_.states_;
    const std::size_t depth = states.size();
    states.resize(depth + capacity);
    top_ = states.data() + depth - 1;
    Token_* const limit = out + capacity;
    try {
      for (t_ = out; t_ != limit;) {
        const JSON_token token = run_();
        t_->end = in_.position();
        ++t_;
        if (token == end_of_data) break;
      }
    } catch (const std::shared_ptr<JSON_exception>& error) {
      p_.pending_error_ = error;
    }
    states.resize(static_cast<std::size_t>(top_ - states.data()) + 1);
    p_.scan_position_ = in_.position();
    return static_cast<std::uint32_t>(t_ - out);  // the tokens scanned without error
  }

  void push_(State_ state) { *++top_ = state; }
  void pop_() { --top_; }

  inline __attribute__((always_inline)) JSON_token run_() {
    switch (*top_) {
      case State_::start: {
        const int c = skip_white_space_();
        *top_ = State_::accept;
        if (c != '{' && c != '[') fail_at_character(Parser_error::invalid_start_of_JSON, c, in_.position());
        value_(c);
        break;
      }
      case State_::object_start: {
        const int c = skip_white_space_();
        pop_();
        if (c == '}') {
          close_(end_object);
        } else {
          push_(State_::pair_end);
          field_name_(c);
        }
        break;
      }
      case State_::field_name_end: {
        const int c = skip_white_space_();
        pop_();
        if (c != ':') fail_at_character(Parser_error::invalid_end_of_field_name, c, in_.position());
        in_.skip();
        value_(skip_white_space_());
        break;
      }
      case State_::pair_end: {
        const int c = skip_white_space_();
        if (c == ',') {
          in_.skip();
          field_name_(skip_white_space_());
        } else if (c == '}') {
          pop_();
          close_(end_object);
        } else {
          fail_at_character(Parser_error::invalid_end_of_pair, c, in_.position());
        }
        break;
      }
      case State_::array_start: {
        const int c = skip_white_space_();
        pop_();
        if (c == ']') {
          close_(end_array);
        } else {
          push_(State_::element_end);
          value_(c);
        }
        break;
      }
      case State_::element_end: {
        const int c = skip_white_space_();
        if (c == ',') {
          in_.skip();
          value_(skip_white_space_());
        } else if (c == ']') {
          pop_();
          close_(end_array);
        } else {
          fail_at_character(Parser_error::invalid_end_of_element, c, in_.position());
        }
        break;
      }
      case State_::accept:
        t_->start = in_.position();
        t_->type = end_of_data;
        break;
      default:
        __builtin_unreachable();  // the states above are all there are
    }
    return t_->type;
  }

  void mark_token_start_() { t_->start = in_.position(); }

  [[noreturn]] inline __attribute__((always_inline)) void fail_in_token_() {
    fail(Parser_error::reached_end_of_data, in_.token_text(t_->start), t_->start);
  }

  // Returns the first character after white space and comments; the end of
  // the input is an error, as no document may end where white space may stand.
  inline __attribute__((always_inline)) int skip_white_space_() {
    // Most tokens follow the last without white space.
    const int first = in_.peek_byte();
    if (first > ' ' && first != '/') return first;
    for (;;) {
      const int c = in_.peek();
      if (c > ' ' && c != '/') return c;
      if (is_white_space(c)) {
        in_.skip();
      } else if (c == '/') {
        // Out of line on a copy, so that the source itself never escapes.
        Source copy = in_;
        skip_comment_(copy, t_);
        in_ = copy;
      } else if (c == end_of_input) {
        fail(Parser_error::reached_end_of_data, {}, in_.position());
      } else {
        return c;
      }
    }
  }

  __attribute__((noinline, cold)) static void skip_comment_(Source& in, Token_* t) {
    t->start = in.position();
    in.start_token();
    in.step();
    int c = in.peek();
    if (c == '*') {
      in.step();
      // The closing star must follow the opening one, so "/*/" stays open.
      for (;;) {
        c = in.peek();
        if (c == end_of_input) fail(Parser_error::reached_end_of_data, in.token_text(t->start), t->start);
        in.step();
        if (c == '*' && in.peek() == '/') {
          in.step();
          return;
        }
      }
    }
    if (c == '/') {
      in.step();
      for (;;) {
        c = in.peek();
        if (c == end_of_input) fail(Parser_error::reached_end_of_data, in.token_text(t->start), t->start);
        in.step();
        if (c == '\n') return;
      }
    }
    if (c == end_of_input) fail(Parser_error::reached_end_of_data, in.token_text(t->start), t->start);
    fail(Parser_error::invalid_start_of_comment, in.bad_comment_text(t->start, c), t->start);
  }

  inline __attribute__((always_inline)) void close_(JSON_token token) {
    mark_token_start_();
    in_.skip();
    t_->type = token;
  }

  inline __attribute__((always_inline)) void field_name_(int c) {
    mark_token_start_();
    if (c != '"') fail_at_character(Parser_error::invalid_start_of_field_name, c, in_.position());
    string_();
    t_->type = field_name;
    push_(State_::field_name_end);
  }

  inline __attribute__((always_inline)) void value_(int c) {
    mark_token_start_();
    // The most frequent first: numbers, then arrays.
    if (is_digit(c) || c == '-') {
      if (!in_.short_number(*t_)) number_(c);
      return;
    }
    if (c == '[') {
      in_.skip();
      push_(State_::array_start);
      t_->type = start_array;
      return;
    }
    switch (c) {
      case '"':
        string_();
        t_->type = string_value;
        return;
      case 'N':
        literal_("NaN", Parser_error::expecting_NaN, double_value);
        return;
      case 't':
        literal_("true", Parser_error::expecting_true, true_value);
        return;
      case 'f':
        literal_("false", Parser_error::expecting_false, false_value);
        return;
      case 'n':
        literal_("null", Parser_error::expecting_null, null_value);
        return;
      case '{':
        in_.skip();
        push_(State_::object_start);
        t_->type = start_object;
        return;
      default:
        fail_at_character(Parser_error::invalid_character, c, in_.position());
    }
  }

  inline __attribute__((always_inline)) void string_() {
    in_.start_token();
    t_->escaped = false;
    in_.step();  // the opening quote
    for (;;) {
      int c = in_.step_string_characters();
      if (c == end_of_input) fail_in_token_();
      in_.step();
      if (c == '"') return;
      t_->escaped = true;
      c = in_.peek();
      switch (c) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
          in_.step();
          break;
        case 'u':
          in_.step();
          for (int i = 0; i < 4; ++i) {
            c = in_.peek();
            if (c == end_of_input) fail_in_token_();
            if (!is_hex_digit(c)) fail_at_character(Parser_error::invalid_hexadecimal_digit, c, in_.position());
            in_.step();
          }
          break;
        case end_of_input:
          fail_in_token_();
        default:
          fail_at_character(Parser_error::invalid_escape_sequence, c, in_.position());
      }
    }
  }

  // Consumes a run of digits and returns the character after it; every number
  // must be followed by something, so the end of the input is an error.
  inline __attribute__((always_inline)) int digits_(Decimal_digits& decimal) {
    const int c = in_.step_digits(decimal);
    if (c == end_of_input) fail_in_token_();
    return c;
  }

  // Consumes at least one digit.
  inline __attribute__((always_inline)) int required_digits_(Decimal_digits& decimal) {
    const int c = in_.peek();
    if (c == end_of_input) fail_in_token_();
    if (!is_digit(c)) fail_at_character(Parser_error::invalid_decimal_digit, c, in_.position());
    return digits_(decimal);
  }

  inline __attribute__((always_inline)) void number_(int c) {
    in_.start_token();
    const bool negative = c == '-';
    if (negative) {
      in_.step();
      c = in_.peek();
      if (c == end_of_input) fail_in_token_();
      if (!is_digit(c)) fail_at_character(Parser_error::invalid_decimal_digit, c, in_.position());
    }
    Decimal_digits decimal;
    int integer_digits = 1;
    if (c == '0') {
      in_.step();  // a leading zero ends the integer part
      c = in_.peek();
      if (c == end_of_input) fail_in_token_();
    } else {
      c = digits_(decimal);
      integer_digits = decimal.count;
    }
    bool fraction_or_exponent = false;
    int exponent = 0;
    if (c == '.') {
      in_.step();
      const int before = decimal.count;
      c = required_digits_(decimal);
      exponent = before - decimal.count;
      fraction_or_exponent = true;
    }
    if (c == 'e' || c == 'E') {
      in_.step();
      c = in_.peek();
      if (c == '+' || c == '-') in_.step();
      Decimal_digits exponent_digits;
      required_digits_(exponent_digits);
      decimal.count = std::numeric_limits<int>::max();  // read from the text
      fraction_or_exponent = true;
    }
    t_->digits = decimal.w;
    t_->exponent = static_cast<std::int8_t>(decimal.exact() ? exponent : 0);
    t_->negative = negative;
    t_->exact = decimal.exact();
    t_->type = fraction_or_exponent ? double_value : integer_token(integer_digits, decimal.w, negative);
  }

  // Reads as many characters as the word has; a mismatch that reached the end
  // of the input is reported as the end of data.
  inline __attribute__((always_inline)) void literal_(std::string_view word, Parser_error mismatch, JSON_token token) {
    in_.start_token();
    t_->exact = false;  // NaN is read from its text
    for (size_t i = 0; i < word.size() && in_.peek() != end_of_input; ++i) in_.step();
    const std::string_view text = in_.token_text(t_->start);
    if (text != word) fail(in_.peek() == end_of_input ? Parser_error::reached_end_of_data : mismatch, text, t_->start);
    t_->type = token;
  }

  JSON_parser& p_;
  Source in_;
  Token_* t_ = nullptr;    // the token being scanned
  State_* top_ = nullptr;  // the state run next, on top of the parser's states_
};

// The blocks and states of the thread's last parsers, for its next ones: a
// parser is often made for one short text, for which allocating, zeroing
// and freeing a fresh block costs more than the scan. A few are kept, for
// parsers made while others read.
struct JSON_parser::Spare_buffers_ {
  struct Buffers {
    std::vector<Token_> tokens;
    std::vector<State_> states;
  };
  static constexpr int most_kept = 4;
  Buffers kept[most_kept];
  int count = 0;
  ~Spare_buffers_();
};

namespace {
// Set when the thread's spare buffers are destroyed at its exit: parsers
// that go later (in other thread-local objects) free their own.
thread_local bool spare_buffers_gone = false;
}  // namespace

JSON_parser::Spare_buffers_::~Spare_buffers_() { spare_buffers_gone = true; }

JSON_parser::Spare_buffers_* JSON_parser::spare_buffers_() {
  if (spare_buffers_gone) return nullptr;
  thread_local Spare_buffers_ spare;
  return &spare;
}

JSON_parser::JSON_parser() {
  Spare_buffers_* spare = spare_buffers_();
  if (spare != nullptr && spare->count > 0) {
    Spare_buffers_::Buffers& buffers = spare->kept[--spare->count];
    tokens_.swap(buffers.tokens);
    states_.swap(buffers.states);
  }
  if (tokens_.size() < block_tokens_) tokens_.resize(block_tokens_);
  current_.start = no_position_;
  states_.reserve(20);
  states_.push_back(State_::accept);
}

JSON_parser::JSON_parser(const std::string& text) : JSON_parser() { reset_parser(text); }

JSON_parser::JSON_parser(std::string&& text) : JSON_parser() { reset_parser(std::move(text)); }

JSON_parser::JSON_parser(const std::shared_ptr<const std::string>& text) : JSON_parser() { reset_parser(text); }

JSON_parser::JSON_parser(const std::shared_ptr<std::istream>& stream) : JSON_parser() { reset_parser(stream); }

JSON_parser::~JSON_parser() {
  // Buffers grown for many saved tokens or deep nesting are not kept.
  if (tokens_.size() > 4 * block_tokens_ || states_.capacity() > 4 * block_tokens_) return;
  Spare_buffers_* spare = spare_buffers_();
  if (spare == nullptr || spare->count == Spare_buffers_::most_kept) return;
  Spare_buffers_::Buffers& buffers = spare->kept[spare->count++];
  states_.clear();
  buffers.tokens.swap(tokens_);
  buffers.states.swap(states_);
}

void JSON_parser::reset_() {
  shared_text_.reset();
  shared_stream_.reset();
  text_ = nullptr;
  stream_ = nullptr;
  saved_count_ = 0;
  drop_block_();
  scan_position_ = 0;
  current_ = Token_{};
  current_.start = no_position_;
  states_.clear();
  states_.push_back(State_::start);
}

void JSON_parser::reset_parser(const std::string& text) {
  reset_();
  owned_text_ = text;
  text_ = &owned_text_;
}

void JSON_parser::reset_parser(std::string&& text) {
  reset_();
  owned_text_ = std::move(text);
  text_ = &owned_text_;
}

void JSON_parser::reset_parser(const std::shared_ptr<const std::string>& text) {
  reset_();
  owned_text_.clear();
  shared_text_ = text;
  text_ = shared_text_ ? shared_text_.get() : &owned_text_;
}

void JSON_parser::reset_parser(const std::shared_ptr<std::istream>& stream) {
  reset_();
  owned_text_.clear();
  if (!stream) {
    text_ = &owned_text_;  // nothing to read: an empty text
    return;
  }
  shared_stream_ = stream;
  stream_ = stream.get();
  token_buffer_.clear();
  token_buffer_.reserve(50);
  const std::streamoff offset =
      stream_->rdbuf() != nullptr
          ? static_cast<std::streamoff>(stream_->rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::in))
          : -1;
  scan_position_ = offset > 0 ? static_cast<std::uint32_t>(offset) : 0;
  current_.end = scan_position_;
}

void JSON_parser::scan_block_() {
  if (pending_error_) throw pending_error_;
  if (stream_ != nullptr) {
    // A stream's characters are read once: one token at a time.
    ++generation_;
    next_ = 0;
    count_ = Scanner_<Stream_source_>::scan(*this, tokens_.data(), 1);
  } else {
    // The tokens after the earliest position saved in this block stay, moved
    // to its front, so that popping back to it never scans again.
    std::uint32_t first = count_;
    for (std::size_t i = saved_count_; i-- > 0 && saved_positions_[i].generation == generation_;)
      first = std::min(first, saved_positions_[i].next);
    if (first == count_) {
      keep_saved_states_();
      ++generation_;
      block_states_.assign(states_.begin(), states_.end());
      block_position_ = scan_position_;
      block_skipped_ = 0;
    } else {
      for (std::size_t i = saved_count_; i-- > 0 && saved_positions_[i].generation == generation_;)
        saved_positions_[i].next -= first;
      std::copy(tokens_.begin() + first, tokens_.begin() + count_, tokens_.begin());
      block_skipped_ += first;
    }
    const std::uint32_t kept = count_ - first;
    if (tokens_.size() < kept + block_tokens_)
      tokens_.resize(std::max<std::size_t>(2 * tokens_.size(), kept + block_tokens_));
    next_ = kept;
    count_ = kept + Scanner_<String_source_>::scan(*this, tokens_.data() + kept, block_tokens_);
  }
  if (next_ == count_) throw pending_error_;
}

void JSON_parser::drop_block_() {
  keep_saved_states_();
  ++generation_;
  next_ = 0;
  count_ = 0;
  pending_error_.reset();
}

void JSON_parser::keep_saved_states_() {
  // Only positions saved in memory at a token before the block's last lack
  // states; they are on top, as the block is the newest.
  for (std::size_t i = saved_count_; i-- > 0;) {
    Saved_position_& saved = saved_positions_[i];
    if (saved.generation != generation_) break;
    if (saved.has_states) continue;
    // Scan again from the block's start up to the saved token, which
    // scanned without error before.
    const std::uint32_t position = scan_position_;
    saved.states.assign(block_states_.begin(), block_states_.end());
    states_.swap(saved.states);
    scan_position_ = block_position_;
    Token_ token{};
    for (std::uint32_t k = 0; k < block_skipped_ + saved.next; ++k) Scanner_<String_source_>::scan(*this, &token, 1);
    states_.swap(saved.states);
    scan_position_ = position;
    saved.has_states = true;
  }
}

void JSON_parser::skip_children() {
  if (current_.type != start_object && current_.type != start_array) return;
  const JSON_token open = current_.type;
  const JSON_token close = open == start_object ? end_object : end_array;
  for (int depth = 1; depth != 0;) {
    const JSON_token token = next_token();
    if (token == open) {
      ++depth;
    } else if (token == close) {
      --depth;
    } else if (token == end_of_data) {
      return;  // unreachable for well-formed input; guards against looping
    }
  }
}

std::string_view JSON_parser::token_text_() const {
  if (stream_ != nullptr) return token_buffer_;
  if (text_ == nullptr || current_.start > current_.end || current_.end > text_->size()) return {};
  return std::string_view(text_->data() + current_.start, current_.end - current_.start);
}

std::string JSON_parser::current_string() const {
  if (current_.type != field_name && current_.type != string_value) fail_invalid_call();
  const std::string_view token = token_text_();
  if (token.size() < 2) return {};
  if (!current_.escaped) return std::string(token.substr(1, token.size() - 2));
  std::string out;
  unquote_current_string_(token, out);
  return out;
}

std::string_view JSON_parser::string_view_of_buffer_() const {
  if (current_.type != field_name && current_.type != string_value) fail_invalid_call();
  const std::string_view token = token_text_();
  if (token.size() < 2) return {};
  if (current_.escaped) {
    unquote_current_string_(token, string_view_buffer_);
  } else {
    // A stream's token buffer holds the next token's characters once it is read.
    string_view_buffer_.assign(token.data() + 1, token.size() - 2);
  }
  return string_view_buffer_;
}

// Decodes the escapes of a scanned string token (quotes included). Runs of
// "\u" escapes are gathered as UTF-16 so that surrogate pairs join.
void JSON_parser::unquote_current_string_(std::string_view token, std::string& out) const {
  out.clear();
  out.reserve(token.size());
  std::vector<unsigned short> units;
  std::vector<size_t> unit_offsets;
  const size_t end = token.size() - 1;  // the closing quote
  size_t i = 1;
  while (i < end) {
    const size_t backslash = std::min(token.find('\\', i), end);
    out.append(token.data() + i, backslash - i);
    if (backslash >= end) break;
    i = backslash;
    const char escape = token[i + 1];
    if (escape != 'u') {
      switch (escape) {
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'n':
          out.push_back('\n');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 't':
          out.push_back('\t');
          break;
        default:
          out.push_back(escape);
          break;  // a quote, a slash or a backslash
      }
      i += 2;
      continue;
    }
    units.clear();
    unit_offsets.clear();
    while (i + 6 <= end && token[i] == '\\' && token[i + 1] == 'u') {
      unsigned unit = 0;
      for (size_t k = i + 2; k < i + 6; ++k) unit = (unit << 4) | hex_value(token[k]);
      units.push_back(static_cast<unsigned short>(unit));
      unit_offsets.push_back(i + 2);
      i += 6;
    }
    const unsigned converted = String_utils::append_UTF16_to_UTF8(units, out);
    if (converted < units.size()) {
      const size_t offset = unit_offsets[converted];
      fail(Parser_error::invalid_unicode, token.substr(offset, 4), current_.start + static_cast<unsigned>(offset));
    }
  }
}

double JSON_parser::double_value_of_text_() const {
  const JSON_token type = current_.type;
  if (type == double_value || type == int32_value || type == int64_value) {
    double value = 0;
    const std::string_view text = token_text_();
    if (String_utils::str_to_double(text.data(), static_cast<unsigned>(text.size()), value) != 0) return value;
  }
  return std::numeric_limits<double>::quiet_NaN();
}

int JSON_parser::current_int32_value() const {
  if (current_.type != int32_value) fail_invalid_call();
  if (current_.exact) return static_cast<int>(current_int64_value());
  const std::string_view text = token_text_();
  int value = 0;
  String_utils::str_to_int32(text.data(), static_cast<unsigned>(text.size()), value);
  return value;
}

long long JSON_parser::current_int64_value() const {
  if (current_.type != int32_value && current_.type != int64_value) fail_invalid_call();
  // An integer token's gathered digits are its value (an int64 one has at most
  // 19).
  if (current_.exact) return static_cast<long long>(current_.negative ? 0 - current_.digits : current_.digits);
  const std::string_view text = token_text_();
  long long value = 0;
  String_utils::str_to_int64(text.data(), static_cast<unsigned>(text.size()), value);
  return value;
}

std::string JSON_parser::current_text() const {
  switch (current_.type) {
    case end_of_data:
      fail_invalid_call();
    case start_object:
      return "{";
    case start_array:
      return "[";
    case end_object:
      return "}";
    case end_array:
      return "]";
    case null_value:
      return "null";
    case true_value:
      return "true";
    case false_value:
      return "false";
    default:
      return std::string(token_text_());
  }
}

std::string JSON_parser::JSON_string() const { return stream_ == nullptr && text_ != nullptr ? *text_ : std::string(); }

std::string JSON_parser::children_as_string() {
  if (current_.type != start_object && current_.type != start_array) return {};
  if (stream_ != nullptr) return rebuild_children_();
  const std::uint32_t start = current_.start;
  skip_children();
  return text_->substr(start, current_.end - start);
}

// Writes the container the current token starts as compact text while reading
// it, for a stream whose characters cannot be read again.
std::string JSON_parser::rebuild_children_() {
  std::string out = current_text();
  // For each open container: whether it is an object, and whether its first
  // member or element is still to come.
  std::vector<std::pair<bool, bool>> levels = {{current_.type == start_object, true}};
  while (!levels.empty()) {
    const JSON_token token = next_token();
    if (token == end_of_data) break;  // guards against looping on a closed root
    auto& level = levels.back();
    if (token == end_object || token == end_array) {
      out += current_text();
      levels.pop_back();
      continue;
    }
    const bool in_object = level.first;
    if (token == field_name || !in_object) {
      if (!level.second) out.push_back(',');
      level.second = false;
    }
    out += current_text();
    if (token == field_name) {
      out.push_back(':');
    } else if (token == start_object || token == start_array) {
      levels.emplace_back(token == start_object, true);
    }
  }
  return out;
}

std::shared_ptr<JSON_object> JSON_parser::current_JSON_object() {
  if (current_.type != start_object) return nullptr;
  return std::make_shared<JSON_object>(*this);
}

std::shared_ptr<JSON_array> JSON_parser::current_JSON_array() {
  if (current_.type != start_array) return nullptr;
  return std::make_shared<JSON_array>(*this);
}

bool JSON_parser::push_position() {
  if (!has_source_()) return false;
  if (saved_count_ == saved_positions_.size()) saved_positions_.emplace_back();
  Saved_position_& saved = saved_positions_[saved_count_++];
  saved.token = current_;
  saved.generation = generation_;
  saved.next = next_;
  // The scanner's states are those after the token only when it is the last
  // one scanned without error; else they are found if the block goes.
  saved.has_states = stream_ != nullptr || (next_ == count_ && !pending_error_);
  if (saved.has_states) saved.states.assign(states_.begin(), states_.end());
  if (stream_ != nullptr) saved.token_text.assign(token_buffer_);
  return true;
}

bool JSON_parser::pop_position() {
  if (saved_count_ == 0) return false;
  Saved_position_& saved = saved_positions_[--saved_count_];
  bool reachable;
  if (stream_ != nullptr) {
    stream_->clear();
    stream_->seekg(static_cast<std::streamoff>(saved.token.end));
    reachable = stream_->rdstate() == std::ios_base::goodbit;
  } else {
    reachable = text_ != nullptr && saved.token.end < text_->size();
  }
  if (!reachable) return false;
  current_ = saved.token;
  if (stream_ == nullptr && saved.generation == generation_) {
    next_ = saved.next;  // the tokens after it are still in the block
    return true;
  }
  drop_block_();
  states_.swap(saved.states);  // the entry keeps a buffer for the next save
  scan_position_ = saved.token.end;
  if (stream_ != nullptr) token_buffer_.swap(saved.token_text);
  return true;
}

bool JSON_parser::reset_to_position(unsigned index) {
  if (!has_source_()) return false;
  drop_block_();
  scan_position_ = index;
  current_ = Token_{};
  current_.start = no_position_;
  current_.end = index;
  states_.clear();
  bool reachable;
  if (stream_ != nullptr) {
    stream_->clear();
    stream_->seekg(static_cast<std::streamoff>(index));
    reachable = stream_->rdstate() == std::ios_base::goodbit;
  } else {
    reachable = index < text_->size();
  }
  states_.push_back(reachable ? State_::start : State_::accept);
  return reachable;
}

}  // namespace Common
}  // namespace Kaldo_pelltide
