// WKT_parser: the pull tokenizer of OGC well-known text of geometries. It
// checks the grammar as it goes: a pushdown automaton whose states are
// member functions kept on a stack; each next_token runs the state on top.
// Tokens are index ranges into the caller's text, which is shared, never
// copied or changed. A parser belongs to one thread at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Geometry {

class WKT_parser {
 public:
  enum Token_type : unsigned {
    token_end = 0,
    token_point = 1,
    token_line_string = 2,
    token_polygon = 3,
    token_multi_point = 4,
    token_multi_line_string = 5,
    token_multi_polygon = 6,
    token_geometry_collection = 7,
    token_empty = 50,
    token_left_paren = 51,
    token_right_paren = 52,
    token_attribute_z = 1000,
    token_attribute_m = 2000,
    token_attribute_zm = 3000,
    token_x_literal = 0x80000000u,
    token_y_literal = 0x40000000u,
    token_z_literal = 0x20000000u,
    token_m_literal = 0x10000000u,
  };

  /// No text: reset_parser must come before next_token.
  WKT_parser() = default;
  explicit WKT_parser(const std::shared_ptr<const std::string>& text) { reset_parser(text); }

  /// Starts over on a text (shared; the previous one is released).
  void reset_parser(const std::shared_ptr<const std::string>& text);

  /// Runs the state on top of the stack and returns the token it set. Every
  /// syntax error throws std::invalid_argument with an empty message; after
  /// one, the parser is not meant to go on until the next reset. After the
  /// top-level geometry, token_end on every call: what follows is never read.
  unsigned next_token();
  unsigned current_token() const { return current_token_; }
  /// Whether the latest tagged text carried Z, M.
  bool has_zs() const { return has_zs_; }
  bool has_ms() const { return has_ms_; }

  /// The value of the current literal token (at most its first 99
  /// characters are converted; NaN for the word NaN). Throws
  /// std::runtime_error with an empty message at any other token.
  double current_numeric_literal() const;
  /// At an x literal: reads x and y, then z when the text has Z and m when
  /// it has M (other ordinates keep the caller's values), and returns the
  /// token after the coordinate.
  unsigned read_point(double& x, double& y, double& z, double& m);

 private:
  using State = void (WKT_parser::*)();

  void reset_();
  // Lexing.
  void skip_white_space_();
  void start_token_();
  bool at_(char c) const;
  bool at_word_(const char* word, int length) const;
  void signed_numeric_literal_();
  void sign_();
  void exact_numeric_literal_();
  void exp_();
  void more_text_() const;
  // std::invalid_argument "WKT syntax error at offset N", N where the text
  // stopped making sense (its length when it ended too soon).
  [[noreturn]] void fail_() const;
  // Helpers of the states.
  void pop_() { states_.pop_back(); }
  void push_(State s) { states_.push_back(s); }
  void run_top_() { (this->*states_.back())(); }
  // Accepts "empty" (token_empty, nothing pushed) or "(" (token_left_paren,
  // then pushes `end` and `first`); pops itself first.
  void body_start_(State end, State first);
  // Accepts "," (stays, pushes and runs `next`) or ")" (pops, token_right_paren).
  void list_end_(State next);
  void literal_(unsigned token);

  // States.
  void accept_();
  void geometry_();
  void attributes_();
  void point_start_();
  void line_string_start_();
  void polygon_start_();
  void multi_point_start_();
  void multi_line_string_start_();
  void multi_polygon_start_();
  void geometry_collection_start_();
  void point_start_alt_();
  void point_end_();
  void line_string_end_();
  void polygon_end_();
  void multi_line_string_end_();
  void multi_polygon_end_();
  void multi_point_end_();
  void geometry_collection_end_();
  void x_literal_();
  void y_literal_();
  void z_literal_();
  void m_literal_();

  std::shared_ptr<const std::string> text_;
  int token_start_ = -1;
  int position_ = 0;
  unsigned current_token_ = token_end;
  bool has_zs_ = false;
  bool has_ms_ = false;
  bool in_collection_ = false;
  bool is_nan_ = false;
  std::vector<State> states_;  // the top is the last element
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
