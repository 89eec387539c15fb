/*
 * Reads well-known text one token per call, keeping the grammar still expected on the state stack.
 * geometry_ matches a keyword and stacks the matching start state under attributes_, which settles
 * the Z and M letters; the start state then swaps itself for an end state with the first item on
 * top. For "point (1 2)" the calls give token_point, token_left_paren, the x and y literals,
 * token_right_paren, then token_end from accept_. The states share position_ and token_start_,
 * while has_zs_ and has_ms_ decide which ordinates follow y.
 */
#include "geometry/formats/wkt/wkt_parser.h"

#include <strings.h>

#include <cctype>
#include <limits>
#include <stdexcept>
#include <string>

#include "common/string_utils.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

struct Keyword {
  const char* word;
  int length;
  unsigned token;
};

// Longer keywords first where one begins another.
constexpr Keyword keywords[] = {
    {"multilinestring", 15, WKT_parser::token_multi_line_string},
    {"multipolygon", 12, WKT_parser::token_multi_polygon},
    {"multipoint", 10, WKT_parser::token_multi_point},
    {"linestring", 10, WKT_parser::token_line_string},
    {"polygon", 7, WKT_parser::token_polygon},
    {"point", 5, WKT_parser::token_point},
    {"geometrycollection", 18, WKT_parser::token_geometry_collection},
};

}  // namespace

// A null text is accepted here and rejected by next_token. The pointer keeps the text alive, since
// a literal is converted only when current_numeric_literal asks for it.
void WKT_parser::reset_parser(const std::shared_ptr<const std::string>& text) {
  reset_();
  text_ = text;
}

void WKT_parser::reset_() {
  states_.clear();
  // Goes in first, so that it surfaces once the top-level geometry has popped all its states.
  push_(&WKT_parser::accept_);
  push_(&WKT_parser::geometry_);
  token_start_ = -1;
  position_ = 0;
  current_token_ = token_end;
  has_zs_ = has_ms_ = in_collection_ = is_nan_ = false;
}

unsigned WKT_parser::next_token() {
  // This also covers a parser that was never reset, whose state stack is empty.
  if (!text_) fail_();
  run_top_();
  return current_token_;
}

double WKT_parser::current_numeric_literal() const {
  // The four literal tokens each own one of the top four bits, so one mask accepts any ordinate;
  // token_attribute_zm, 3000, has none of them and is refused.
  if ((current_token_ & 0xF0000000u) == 0) throw std::runtime_error("");
  if (is_nan_) return std::numeric_limits<double>::quiet_NaN();
  double value = 0;
  Common::String_utils::str_to_double(*text_, static_cast<unsigned>(token_start_),
                                      static_cast<unsigned>(position_ - token_start_), value);
  return value;
}

// Each value must be read before next_token moves token_start_ on. Inside a linestring the
// returned token is token_x_literal while vertices remain, so a caller can loop on it.
unsigned WKT_parser::read_point(double& x, double& y, double& z, double& m) {
  x = current_numeric_literal();
  next_token();
  y = current_numeric_literal();
  next_token();
  if (has_zs_) {
    z = current_numeric_literal();
    next_token();
  }
  if (has_ms_) {
    m = current_numeric_literal();
    next_token();
  }
  return current_token_;
}

// --- lexing --------------------------------------------------------------------

void WKT_parser::fail_() const {
  throw std::invalid_argument("WKT syntax error at offset " + std::to_string(position_));
}

// Running out of text counts as an error, so after a normal return the character at position_ can
// be read without a further bounds test.
void WKT_parser::more_text_() const {
  if (position_ >= static_cast<int>(text_->size())) fail_();
}

void WKT_parser::skip_white_space_() {
  more_text_();
  while (std::isspace(static_cast<unsigned char>((*text_)[static_cast<size_t>(position_)]))) {
    ++position_;
    more_text_();
  }
}

void WKT_parser::start_token_() {
  skip_white_space_();
  token_start_ = position_;
}

bool WKT_parser::at_(char c) const {
  return position_ < static_cast<int>(text_->size()) && (*text_)[static_cast<size_t>(position_)] == c;
}

// Ignores case and does not ask for a word boundary, so "POINTZM(" is read as point, then z, then
// m.
bool WKT_parser::at_word_(const char* word, int length) const {
  return static_cast<int>(text_->size()) - position_ >= length &&
         strncasecmp(text_->data() + position_, word, static_cast<size_t>(length)) == 0;
}

void WKT_parser::signed_numeric_literal_() {
  is_nan_ = false;
  // Tested before the sign, so "-nan" fails in exact_numeric_literal_ for lack of digits.
  if (at_word_("nan", 3)) {
    is_nan_ = true;
    position_ += 3;
    return;
  }
  sign_();
  exact_numeric_literal_();
  exp_();
}

void WKT_parser::sign_() {
  if (at_('+') || at_('-')) {
    ++position_;
    more_text_();
  }
}

// Accepts "5", "5." and ".5" but not a lone ".". The text must go on after the number, because at
// least a closing parenthesis is still due.
void WKT_parser::exact_numeric_literal_() {
  const std::string& t = *text_;
  bool digits = false;
  while (position_ < static_cast<int>(t.size()) && is_digit(t[static_cast<size_t>(position_)])) {
    ++position_;
    digits = true;
  }
  more_text_();
  if (at_('.')) {
    ++position_;
    while (position_ < static_cast<int>(t.size()) && is_digit(t[static_cast<size_t>(position_)])) {
      ++position_;
      digits = true;
    }
    more_text_();
  }
  if (!digits) fail_();
}

// An "e" commits to an exponent: "1e-3" passes, while "1e)" fails.
void WKT_parser::exp_() {
  if (!at_('e') && !at_('E')) return;
  ++position_;
  more_text_();
  sign_();
  const std::string& t = *text_;
  if (!is_digit(t[static_cast<size_t>(position_)])) fail_();
  while (position_ < static_cast<int>(t.size()) && is_digit(t[static_cast<size_t>(position_)])) ++position_;
  more_text_();
}

// --- states --------------------------------------------------------------------

void WKT_parser::accept_() {
  // accept_ does not pop itself, so further calls keep giving token_end.
  current_token_ = token_end;
  token_start_ = position_;
}

void WKT_parser::geometry_() {
  start_token_();
  for (const Keyword& k : keywords) {
    if (!at_word_(k.word, k.length)) continue;
    pop_();
    position_ += k.length;
    current_token_ = k.token;
    switch (k.token) {
      case token_point:
        push_(&WKT_parser::point_start_);
        break;
      case token_line_string:
        push_(&WKT_parser::line_string_start_);
        break;
      case token_polygon:
        push_(&WKT_parser::polygon_start_);
        break;
      case token_multi_point:
        push_(&WKT_parser::multi_point_start_);
        break;
      case token_multi_line_string:
        push_(&WKT_parser::multi_line_string_start_);
        break;
      case token_multi_polygon:
        push_(&WKT_parser::multi_polygon_start_);
        break;
      default:
        push_(&WKT_parser::geometry_collection_start_);
        break;
    }
    // Goes on top of the start state, so the letters are read before the body.
    push_(&WKT_parser::attributes_);
    return;
  }
  fail_();
}

void WKT_parser::attributes_() {
  start_token_();
  pop_();
  bool z = false, m = false;
  if (at_('z') || at_('Z')) {
    z = true;
    ++position_;
    more_text_();
  }
  if (at_('m') || at_('M')) {
    m = true;
    ++position_;
    more_text_();
  }
  // Inside a collection every member carries the collection's letters.
  if (in_collection_ && (z != has_zs_ || m != has_ms_)) fail_();
  has_zs_ = z;
  has_ms_ = m;
  // Without letters there is no token to report, so the state below runs within the same call and
  // supplies "(" or "empty".
  if (!z && !m) {
    run_top_();
    return;
  }
  current_token_ = z && m ? token_attribute_zm : z ? token_attribute_z : token_attribute_m;
}

void WKT_parser::body_start_(State end, State first) {
  start_token_();
  if (at_word_("empty", 5)) {
    pop_();
    position_ += 5;
    current_token_ = token_empty;
    return;
  }
  if (!at_('(')) fail_();
  // The pop comes before the pushes, so `end` takes this state's place and `first` runs before it.
  pop_();
  ++position_;
  current_token_ = token_left_paren;
  push_(end);
  push_(first);
}

void WKT_parser::point_start_() { body_start_(&WKT_parser::point_end_, &WKT_parser::x_literal_); }
void WKT_parser::line_string_start_() { body_start_(&WKT_parser::line_string_end_, &WKT_parser::x_literal_); }
void WKT_parser::polygon_start_() { body_start_(&WKT_parser::polygon_end_, &WKT_parser::line_string_start_); }
void WKT_parser::multi_point_start_() { body_start_(&WKT_parser::multi_point_end_, &WKT_parser::point_start_alt_); }
void WKT_parser::multi_line_string_start_() {
  body_start_(&WKT_parser::multi_line_string_end_, &WKT_parser::line_string_start_);
}
void WKT_parser::multi_polygon_start_() { body_start_(&WKT_parser::multi_polygon_end_, &WKT_parser::polygon_start_); }
void WKT_parser::geometry_collection_start_() {
  // Set after the outermost collection's attributes_ has run, so its letters are the ones that
  // members and nested collections must match.
  in_collection_ = true;
  body_start_(&WKT_parser::geometry_collection_end_, &WKT_parser::geometry_);
}

void WKT_parser::point_start_alt_() {
  start_token_();
  if (at_word_("empty", 5) || at_('(')) {
    body_start_(&WKT_parser::point_end_, &WKT_parser::x_literal_);
    return;
  }
  // A bare coordinate: the body is a coordinate list, as in a linestring.
  pop_();
  pop_();  // multi_point_end_
  // From here on the list is all bare: line_string_end_ asks for x_literal_ after each comma, so
  // "(1 2, (3 4))" fails.
  push_(&WKT_parser::line_string_end_);
  push_(&WKT_parser::x_literal_);
  run_top_();
}

void WKT_parser::point_end_() {
  start_token_();
  if (!at_(')')) fail_();
  pop_();
  ++position_;
  current_token_ = token_right_paren;
}

void WKT_parser::list_end_(State next) {
  start_token_();
  if (at_(',')) {
    ++position_;
    // This state stays below `next` and handles the following comma or ")". The comma itself
    // yields no token.
    push_(next);
    run_top_();
    return;
  }
  if (!at_(')')) fail_();
  pop_();
  ++position_;
  current_token_ = token_right_paren;
}

void WKT_parser::line_string_end_() { list_end_(&WKT_parser::x_literal_); }
void WKT_parser::polygon_end_() { list_end_(&WKT_parser::line_string_start_); }
void WKT_parser::multi_line_string_end_() { list_end_(&WKT_parser::line_string_start_); }
void WKT_parser::multi_polygon_end_() { list_end_(&WKT_parser::polygon_start_); }
// Uses point_start_ and not point_start_alt_: after a first parenthesised or empty point, bare
// coordinates are refused.
void WKT_parser::multi_point_end_() { list_end_(&WKT_parser::point_start_); }
void WKT_parser::geometry_collection_end_() { list_end_(&WKT_parser::geometry_); }

void WKT_parser::literal_(unsigned token) {
  start_token_();
  pop_();
  signed_numeric_literal_();
  current_token_ = token;
}

void WKT_parser::x_literal_() {
  literal_(token_x_literal);
  push_(&WKT_parser::y_literal_);
}

void WKT_parser::y_literal_() {
  literal_(token_y_literal);
  if (has_zs_)
    push_(&WKT_parser::z_literal_);
  else if (has_ms_)
    push_(&WKT_parser::m_literal_);
}

void WKT_parser::z_literal_() {
  literal_(token_z_literal);
  if (has_ms_) push_(&WKT_parser::m_literal_);
}

void WKT_parser::m_literal_() { literal_(token_m_literal); }

}  // namespace Geometry
}  // namespace Kaldo_pelltide
