/*
 * Renders a tree of generators into one text. The root's generate calls its children with the same
 * Context; a child replaces the string it is given and reports by its result whether it counts as
 * present. Sequences join these strings and decide when a phrase is dropped, tokens get theirs
 * from get_text_, and in both the policy type settles whether the empty text is a failure.
 */
#include "routing/directions/language/text_generator.h"

#include <type_traits>

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

// Copies the global locale on the first call. A later change through std::locale::global does not
// reach the contexts, whose pointer stays valid because the static is not replaced.
const std::locale& text_generator_locale() {
  static const std::locale locale;
  return locale;
}

// Made when the library is loaded, as the tokens expect; first use from a
// static initializer elsewhere is still safe through the function above.
const std::locale& s_text_generator_locale_at_load = text_generator_locale();

template <typename Policy>
bool text_policy_result(const std::string& text) {
  if constexpr (std::is_same_v<Policy, Restrict_empty>) return !text.empty();
  return true;
}

}  // namespace

Text_generator::Context::Context(std::unique_ptr<Recognition_result>& recognition_result,
                                 const Recognition_data& recognition_data, Distance_units distance,
                                 Attribute_units time, Attribute_units length, bool first, bool second)
    : result(recognition_result),
      data(recognition_data),
      distance_units(distance),
      first_flag(first),
      second_flag(second),
      time_units(time),
      length_units(length),
      locale(&s_text_generator_locale_at_load) {}

bool Text_generator::Context::get_additional_data(unsigned index, std::string& out) const {
  if (index >= additional_texts.size()) return false;
  out = additional_texts[index];
  return true;
}

bool Text_generator::Context::get_additional_data(unsigned index, double& out) const {
  if (index >= additional_numbers.size()) return false;
  out = additional_numbers[index];
  return true;
}

bool Constant_generator::generate(const Context&, std::string& text) const {
  text = text_;
  return true;
}

template <typename Policy>
bool Sequence_generator<Policy>::generate(const Context& context, std::string& text) const {
  text.clear();
  bool token_empty = false;
  bool token_text = false;
  std::string buffer;
  std::string element_text;
  for (const auto& element : elements_) {
    element_text.clear();
    // A failure drops the text joined so far and skips the remaining elements, so their generators
    // are not run.
    if (!element->generate(context, element_text)) {
      buffer.clear();
      break;
    }
    // Constants and nested sequences do not count: a constant "Exit " beside a nested sequence
    // that gave nothing still yields "Exit ".
    if (element->get_result_type() == s_token_result) {
      if (element_text.empty()) {
        token_empty = true;
      } else {
        token_text = true;
      }
    }
    buffer += element_text;
  }
  // When the condition holds, text keeps the empty value from the clear at the top: " on " with an
  // Allow_empty token that gave "" yields "", not " on ".
  if (!(token_empty && !token_text)) text = std::move(buffer);
  return text_policy_result<Policy>(text);
}

template <typename Policy>
bool Token_generator<Policy>::generate(const Context& context, std::string& text) const {
  text = get_text_(context);
  return text_policy_result<Policy>(text);
}

Lookup_generator::Lookup_generator(const std::vector<std::pair<std::string, std::shared_ptr<Text_generator>>>& pairs,
                                   std::shared_ptr<Text_generator> key_generator)
    : key_generator_(std::move(key_generator)) {
  for (const auto& pair : pairs) values_[pair.first] = pair.second;
}

std::string Lookup_generator::get_text_(const Context& context) const {
  std::string key;
  // A failure is not checked: the key is looked up as it was left, and if that is empty and has no
  // value, Restrict_empty makes the lookup fail.
  key_generator_->generate(context, key);
  const auto found = values_.find(key);
  if (found != values_.end()) {
    std::string value;
    // A value that succeeds with the empty text is returned as such, and the key does not stand in
    // for it.
    if (found->second->generate(context, value)) return value;
  }
  return key;
}

// The template bodies are in this source, so a new policy type needs its own instantiation here,
// or users of it fail to link.
template class Sequence_generator<Allow_empty>;
template class Sequence_generator<Restrict_empty>;
template class Token_generator<Allow_empty>;
template class Token_generator<Restrict_empty>;

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
