// Equivalency tables: the named spelling rules of a locator definition that
// configure the fuzzy search ("default") and its edit costs ("scoring"):
// character and text transitions with costs, character lists with a number
// per character, and rows of penalty limits, each entry applying from a
// spelling-sensitivity level. Plain values: a table owns everything in it and
// is read-only once the definition is loaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Geocoding {

struct Transition_item {
  std::wstring from_text;
  std::wstring to_text;
  // The entry applies when level >= the current spelling sensitivity.
  double level = 0.0;
  double cost = 0.0;
  // The transition applies from to_text to from_text as well.
  bool symmetric = false;
  // Read and kept; neither the search nor the cost table reads it.
  bool second_flag = false;
  // 1: the texts as wholes; 2: every character of one to every character of
  // the other. The search refuses any other value.
  std::uint8_t transition_type = 1;
};

struct Character_list_item {
  std::wstring characters;
  double level = 0.0;
  double cost = 0.0;
  // False: the consumer adds the lower- and upper-case forms of the members.
  bool verbatim = false;
};

struct Penalties_list_item {
  std::vector<std::uint32_t> max_penalties;
  double level = 0.0;
};

struct Equivalency_table {
  std::vector<Transition_item> transitions;
  std::vector<Character_list_item> character_list_1;
  std::vector<Character_list_item> character_list_2;
  std::vector<Character_list_item> character_list_3;
  std::vector<Penalties_list_item> penalties;
  std::string name;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
