// The simple text tokens: a stop's name and side, the stop-arrival
// placeholder, an additional text of the enclosing token, a restriction's
// text, the first non-empty of two parts and a text with its first letter
// in upper case. Made by the text generator factory for the template
// functions of the same names; immutable, so several runs may render one
// token at once, each with its own context and result.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "routing/directions/language/text_generator.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

/// "StopName": the name of the stop of extra datum stop_index, from the
/// "STOP_NAME" evaluator; empty without the datum.
class Stop_name : public Token_generator<Restrict_empty> {
 protected:
  std::string get_text_(const Context& context) const override;
};

/// "StopSide": the first generator for a stop on the left (extra datum
/// stop_side 1), the second for one on the right (3), else the empty text,
/// which still counts as generated.
class Stop_side : public Token_generator<Allow_empty> {
 public:
  Stop_side(std::shared_ptr<Text_generator> first, std::shared_ptr<Text_generator> second);

 protected:
  std::string get_text_(const Context& context) const override;

 private:
  std::shared_ptr<Text_generator> first_;
  std::shared_ptr<Text_generator> second_;
};

/// "StopArrival": always the empty text (so it always fails); its two
/// arguments are kept but never rendered.
class Stop_arrival : public Token_generator<Restrict_empty> {
 public:
  Stop_arrival(std::shared_ptr<Text_generator> first, std::shared_ptr<Text_generator> second);

 protected:
  std::string get_text_(const Context& context) const override;

 private:
  std::shared_ptr<Text_generator> first_;
  std::shared_ptr<Text_generator> second_;
};

/// "String": the context's additional text at `index` (put there by the
/// token that renders the enclosing template), else the empty text.
class String_paramater : public Token_generator<Restrict_empty> {
 public:
  explicit String_paramater(unsigned index) : index_(index) {}

 protected:
  std::string get_text_(const Context& context) const override;

 private:
  unsigned index_;
};

/// "Restriction": extra datum restriction_text, else the empty text.
class Restriction_token : public Token_generator<Restrict_empty> {
 protected:
  std::string get_text_(const Context& context) const override;
};

/// "Select": the first part when it succeeds with text, else whatever the
/// second part gives (its success too).
class Select_token : public Token_generator<Restrict_empty> {
 public:
  Select_token(std::shared_ptr<Text_generator> first, std::shared_ptr<Text_generator> second);
  bool generate(const Context& context, std::string& text) const override;

 protected:
  /// Never reached through generate; the empty text.
  std::string get_text_(const Context& context) const override;

 private:
  std::shared_ptr<Text_generator> first_;
  std::shared_ptr<Text_generator> second_;
};

/// "FirstUpper": the inner text with its first byte upper-cased by the
/// process-wide default locale's ctype facet; the empty text when the
/// inner part fails or gives nothing.
class First_upper_token : public Token_generator<Restrict_empty> {
 public:
  explicit First_upper_token(std::shared_ptr<Text_generator> inner) : inner_(std::move(inner)) {}

 protected:
  std::string get_text_(const Context& context) const override;

 private:
  std::shared_ptr<Text_generator> inner_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
