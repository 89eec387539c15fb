/*
 * Gives the text of the small tokens. A get_text_ here reads one value from the rendering context
 * or renders a child part, and hands back the empty text when there is nothing to tell. The
 * inherited generate then applies the token's policy: under Restrict_empty the empty text is a
 * failure that empties the sequence around it, under Allow_empty, as for Stop_side, it passes.
 * Select_token replaces generate itself, since it has to hand on the success of the part it chose.
 */
#include "routing/directions/language/simple_tokens.h"

#include <locale>
#include <utility>

#include "routing/directions/core/recognition_data.h"
#include "routing/directions/core/recognition_result.h"
#include "routing/directions/language/text_tokens.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

using Simple_token_extra_ = Recognition_result::Extra_data_type;

// Values of extra datum stop_side.
constexpr int s_simple_token_side_left = 1;
constexpr int s_simple_token_side_right = 3;

}  // namespace

std::string Stop_name::get_text_(const Context& context) const {
  int stop = -1;
  if (!Text_tokens::read_extra(context, Simple_token_extra_::stop_index, stop)) return Text_tokens::empty_text();
  std::string name;
  context.data.get_evaluator(Recognition_data::s_stop_name_key).get_stop_info(stop, name);
  return name;
}

Stop_side::Stop_side(std::shared_ptr<Text_generator> first, std::shared_ptr<Text_generator> second)
    : first_(std::move(first)), second_(std::move(second)) {}

std::string Stop_side::get_text_(const Context& context) const {
  int side = 0;
  // The result is not needed: side starts at 0, which is neither of the two sides, so if no datum
  // sets it the last return is reached.
  Text_tokens::read_extra(context, Simple_token_extra_::stop_side, side);
  if (side == s_simple_token_side_left) return Text_tokens::render(*first_, context);
  if (side == s_simple_token_side_right) return Text_tokens::render(*second_, context);
  return Text_tokens::empty_text();
}

Stop_arrival::Stop_arrival(std::shared_ptr<Text_generator> first, std::shared_ptr<Text_generator> second)
    : first_(std::move(first)), second_(std::move(second)) {}

std::string Stop_arrival::get_text_(const Context&) const { return Text_tokens::empty_text(); }

std::string String_paramater::get_text_(const Context& context) const {
  std::string text;
  if (context.get_additional_data(index_, text)) return text;
  return Text_tokens::empty_text();
}

std::string Restriction_token::get_text_(const Context& context) const {
  std::string text;
  if (Text_tokens::read_extra(context, Simple_token_extra_::restriction_text, text)) return text;
  return Text_tokens::empty_text();
}

Select_token::Select_token(std::shared_ptr<Text_generator> first, std::shared_ptr<Text_generator> second)
    : first_(std::move(first)), second_(std::move(second)) {}

bool Select_token::generate(const Context& context, std::string& text) const {
  std::string selected;
  bool result = first_->generate(context, selected);
  // A first part that succeeds with the empty text, such as an Allow_empty sequence whose tokens
  // had nothing, is passed over too.
  if (!result || selected.empty()) result = second_->generate(context, selected);
  // No policy check follows: a second part that succeeds with the empty text makes this token
  // succeed with it.
  text = std::move(selected);
  return result;
}

std::string Select_token::get_text_(const Context&) const { return Text_tokens::empty_text(); }

std::string First_upper_token::get_text_(const Context& context) const {
  std::string text;
  if (!inner_->generate(context, text) || text.empty()) return Text_tokens::empty_text();
  // A copy of the default locale as it is now, as the text promises.
  const std::locale locale;
  // The empty text was turned away above, so there is a first char to change; "turn left" gives
  // "Turn left".
  text[0] = std::use_facet<std::ctype<char>>(locale).toupper(text[0]);
  return text;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
