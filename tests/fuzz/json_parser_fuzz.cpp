// Fuzzes the JSON pull parser in both modes (text in memory and a stream) and
// the document model built from it. Syntax errors are expected outcomes;
// anything else (a crash, a sanitizer report, another exception, a number
// whose value is not the conversion of its text) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "common/json_parser.h"
#include "common/json_value.h"
#include "common/string_utils.h"

namespace {

using Kaldo_pelltide::Common::JSON_exception;
using Kaldo_pelltide::Common::JSON_parser;
using JSON_token = JSON_parser::JSON_token;

// Reads every token and every value the token offers.
void pull_all(JSON_parser& parser) {
  try {
    for (JSON_token t = parser.next_token(); t != JSON_parser::end_of_data; t = parser.next_token()) {
      switch (t) {
        case JSON_parser::field_name:
        case JSON_parser::string_value:
          parser.current_string();
          break;
        case JSON_parser::int32_value:
          parser.current_int32_value();
          break;
        case JSON_parser::int64_value:
          parser.current_int64_value();
          break;
        default:
          parser.current_double_value();
          break;
      }
      if (t == JSON_parser::int32_value || t == JSON_parser::int64_value || t == JSON_parser::double_value) {
        // The value gathered while scanning is the conversion of the text.
        const std::string number = parser.current_text();
        double expected = 0;
        Kaldo_pelltide::Common::String_utils::str_to_double(number.data(), static_cast<unsigned>(number.size()),
                                                            expected);
        const double value = parser.current_double_value();
        if (number != "NaN" && std::memcmp(&value, &expected, sizeof value) != 0) std::abort();
      }
      parser.current_text();
    }
  } catch (const std::shared_ptr<JSON_exception>&) {
  }
}

// Builds the document of the root container and writes it back.
void build_document(JSON_parser& parser) {
  std::string written;
  try {
    const JSON_token t = parser.next_token();
    if (t == JSON_parser::start_object) {
      if (const auto object = parser.current_JSON_object()) object->to_JSON_string(written);
    } else if (t == JSON_parser::start_array) {
      if (const auto array = parser.current_JSON_array()) array->to_JSON_string(written);
    }
  } catch (const std::shared_ptr<JSON_exception>&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    JSON_parser parser(text);
    pull_all(parser);
  }
  {
    JSON_parser parser(std::make_shared<std::istringstream>(text));
    pull_all(parser);
  }
  {
    JSON_parser parser(text);
    build_document(parser);
  }
  return 0;
}
