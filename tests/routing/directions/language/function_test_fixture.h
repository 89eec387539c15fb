// What the template function tests share: a style, a language and a token
// test leg, templates added by string id and rendered or refused through a
// text generator factory; and the English test language with its style.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "routing/directions/language/directions_configuration.h"
#include "routing/directions/language/directions_resources.h"
#include "routing/directions/language/text_generator_factory.h"
#include "test_data_dir.h"
#include "tests/routing/directions/language/token_test_leg.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace Token_test {

inline Directions_configuration::System_token system_token(
    const std::string& id, std::vector<Directions_configuration::Token_resource> resources,
    std::vector<Directions_configuration::Token_parameter> parameters = {}) {
  Directions_configuration::System_token token;
  token.id = id;
  token.resources = std::move(resources);
  token.parameters = std::move(parameters);
  return token;
}

class Function_fixture : public ::testing::Test {
 protected:
  explicit Function_fixture(const std::vector<std::string>& extra_keys, std::vector<std::string> road_name_keys = {})
      : leg_(extra_keys, std::move(road_name_keys)) {
    language_.language = "en";
    language_.style_id = "ZA Duruzed";
  }

  void add(const std::string& id, const std::string& text) { language_.strings.emplace_back(id, text); }

  // The text of the template `id` for the leg's result, lengths in miles.
  std::string render(Text_generator_factory& factory, const std::string& id, const std::vector<double>& numbers = {},
                     const std::vector<std::string>& texts = {}, Distance_units distance = Distance_units::miles) {
    return leg_
        .render(*factory.create(id, *leg_.data), distance, Leg::Units::miles, Leg::Units::minutes, numbers, texts)
        .second;
  }

  // The message building the template `id` fails with, or "(no failure)".
  std::string failure_of(const std::string& id) {
    Text_generator_factory factory(style_, language_);
    try {
      factory.create(id, *leg_.data);
    } catch (const std::runtime_error& error) {
      return error.what();
    }
    return "(no failure)";
  }

  Directions_configuration::Style style_;
  Directions_resources::Language language_;
  Leg leg_;
};

/// The English test language and the style it names; either is null when
/// it does not read.
struct Test_language {
  std::unique_ptr<Directions_resources::Language> language;
  std::unique_ptr<Directions_configuration::Style> style;
};

inline Test_language read_test_language() {
  std::ifstream file(PELLTIDE_TEST_DATA "/directions_language_en.json");
  std::stringstream text;
  text << file.rdbuf();
  Test_language out;
  out.language = Directions_resources::load_from_string(text.str());
  if (out.language) out.style = Directions_configuration::create_by_id(out.language->style_id);
  return out;
}

}  // namespace Token_test
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
