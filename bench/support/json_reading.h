// Benchmark support: the reading the JSON benchmarks time, as a feature
// reader does it: every token read, strings and names decoded, numbers
// converted. Its user links pelltide_common.
#pragma once

#include <cstddef>

#include "common/json_parser.h"

namespace Kaldo_pelltide {
namespace Bench {

// Reads parser to the end; returns the sum of the numbers and of the decoded
// characters, so that none of it is optimised away.
inline double read_all(Common::JSON_parser& parser) {
  using Common::JSON_iterator;
  double sum = 0;
  std::size_t characters = 0;
  for (JSON_iterator::JSON_token token = parser.next_token(); token != JSON_iterator::end_of_data;
       token = parser.next_token()) {
    switch (token) {
      case JSON_iterator::field_name:
      case JSON_iterator::string_value:
        characters += parser.current_string().size();
        break;
      case JSON_iterator::double_value:
      case JSON_iterator::int32_value:
      case JSON_iterator::int64_value:
        sum += parser.current_double_value();
        break;
      default:
        break;
    }
  }
  return sum + static_cast<double>(characters);
}

}  // namespace Bench
}  // namespace Kaldo_pelltide
