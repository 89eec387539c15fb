// Ruvalo::Position_token: the style's position tokens, which render a nested
// template as if the maneuver began or ended elsewhere (where it begins or
// ends, the second part of a double turn, the destination). Made by the text
// generator factory, shared by std::shared_ptr, unchanged after construction.
// Threads: rendering copies a maneuver type set inside back onto the
// context's current result, so one language's generators render for one leg
// at a time (the route task's directions mutex).
#pragma once

#include <memory>
#include <string>

#include "routing/directions/language/directions_configuration.h"
#include "routing/directions/language/text_generator.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

class Position_token : public Token_generator<Restrict_empty> {
 public:
  using Origin_type = Directions_configuration::Origin_type;
  using Position_type = Directions_configuration::Position_type;
  using System_key = Directions_configuration::System_key;

  /// The system key of a token that is not a system-key token, and of one
  /// whose key text names no key.
  static constexpr System_key s_no_system_key = static_cast<System_key>(3);

  /// A token that moves the maneuver's start or end by origin (begin, end,
  /// other: the second part) and position (previous: one record back).
  Position_token(Origin_type origin, Position_type position, std::shared_ptr<Text_generator> generator);
  /// A system-key token: the destination renders at the destination record;
  /// any other key (s_no_system_key for a text that names none) renders the
  /// template as it is.
  Position_token(System_key key, std::shared_ptr<Text_generator> generator);

 protected:
  /// Renders the template for a new result over the moved span (its datum
  /// maneuver_record set) in miles and minutes, and copies the maneuver
  /// type the template set back to the current result.
  std::string get_text_(const Context& context) const override;

 private:
  // Set by the constructors.
  const Origin_type origin_;
  const Position_type position_;
  const std::shared_ptr<Text_generator> generator_;
  const bool is_system_key_;
  const System_key system_key_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
