// Fuzzes the JSON pull parser in both modes (text in memory and a stream) and
// the document model built from it, read through its handles, copied and
// edited. Syntax errors are expected outcomes; anything else (a crash, a
// sanitizer report, another exception, a number whose value is not the
// conversion of its text, tokens that differ between the modes or after
// coming back to a saved position, errors that differ between the modes, a
// document whose text changes) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "common/json_parser.h"
#include "common/json_value.h"
#include "common/string_utils.h"

namespace {

using Kaldo_pelltide::Common::JSON_array;
using Kaldo_pelltide::Common::JSON_exception;
using Kaldo_pelltide::Common::JSON_object;
using Kaldo_pelltide::Common::JSON_parser;
using Kaldo_pelltide::Common::JSON_value;
using JSON_token = JSON_parser::JSON_token;

// Reads every token and every value the token offers.
void pull_all(JSON_parser& parser) {
  try {
    for (JSON_token t = parser.next_token(); t != JSON_parser::end_of_data; t = parser.next_token()) {
      switch (t) {
        case JSON_parser::field_name:
        case JSON_parser::string_value:
          // The view shows what the copy holds (a decoding error throws first).
          if (parser.current_string_view() != parser.current_string()) std::abort();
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

using Tokens = std::vector<std::tuple<int, unsigned, unsigned>>;

// Reads at most limit tokens (type and place); failed tells whether a
// syntax error stopped the read, message what it said.
Tokens read_tokens(JSON_parser& parser, std::size_t limit, bool& failed, std::string* message = nullptr) {
  Tokens tokens;
  failed = false;
  try {
    while (tokens.size() < limit) {
      const JSON_token t = parser.next_token();
      tokens.emplace_back(t, parser.current_token_start_index(), parser.current_token_end_index());
      if (t == JSON_parser::end_of_data) break;
    }
  } catch (const std::shared_ptr<JSON_exception>& error) {
    failed = true;
    if (message != nullptr) *message = error->get_message();
  }
  return tokens;
}

// Both modes give the same tokens, and a parser in memory gives them again
// after a saved position (at a token chosen from the input) is popped.
void compare_reads(const std::string& text) {
  bool failed = false;
  std::string message;
  JSON_parser in_memory(text);
  const Tokens expected = read_tokens(in_memory, SIZE_MAX, failed, &message);
  bool stream_failed = false;
  std::string stream_message;
  JSON_parser streamed(std::make_shared<std::istringstream>(text));
  if (read_tokens(streamed, SIZE_MAX, stream_failed, &stream_message) != expected || stream_failed != failed)
    std::abort();
  // The errors read alike too, but for the nearby text of a bad comment start,
  // which a stream cannot read back.
  if (message != stream_message && message.rfind("invalid start of comment", 0) != 0) std::abort();
  if (text.size() < 2) return;
  // Saved at most at the last token before an error, or before end_of_data
  // (which answers for ever after).
  const std::size_t before = static_cast<unsigned char>(text[0]) * 3u % (expected.size() + (failed ? 1 : 0));
  const std::size_t ahead = static_cast<unsigned char>(text[1]) * 5u;
  JSON_parser parser(text);
  bool unused = false;
  read_tokens(parser, before, unused);
  if (!parser.push_position()) std::abort();
  read_tokens(parser, ahead, unused);
  if (!parser.pop_position()) return;  // saved at the end of the text
  bool again_failed = false;
  const Tokens again = read_tokens(parser, SIZE_MAX, again_failed);
  if (again != Tokens(expected.begin() + static_cast<std::ptrdiff_t>(before), expected.end()) || again_failed != failed)
    std::abort();
}

// Makes a handle of every value of the document, without recursion; returns
// the last one made.
std::shared_ptr<JSON_value> make_every_handle(const JSON_value& root) {
  std::shared_ptr<JSON_value> last;
  std::vector<const JSON_value*> open = {&root};
  while (!open.empty()) {
    const JSON_value* const value = open.back();
    open.pop_back();
    if (value->get_value_type() == JSON_value::value_array) {
      for (auto it = static_cast<const JSON_array*>(value)->get_iterator(); it.next();) {
        last = it.get_current_value();
        open.push_back(last.get());
      }
    } else if (value->get_value_type() == JSON_value::value_object) {
      for (auto it = static_cast<const JSON_object*>(value)->get_iterator(); it.next();) {
        last = it.get_current_value();
        open.push_back(last.get());
      }
    }
  }
  return last;
}

std::string json_parser_text_of(const JSON_value& value) {
  std::string text;
  if (value.get_value_type() == JSON_value::value_object) {
    static_cast<const JSON_object&>(value).to_JSON_string(text);
  } else if (value.get_value_type() == JSON_value::value_array) {
    static_cast<const JSON_array&>(value).to_JSON_string(text);
  }
  return text;
}

// A value's text, for any value.
std::string json_parser_text_of(const std::shared_ptr<JSON_value>& value) {
  JSON_array wrapped;
  wrapped.put_element(0, value);
  return json_parser_text_of(wrapped);
}

// Builds the document of the root container and writes it back; the text
// must not change once every handle is made, nor when a copy is edited, and
// a handle kept after the document is gone must still be read.
void build_document(JSON_parser& parser) {
  std::shared_ptr<JSON_value> kept;
  std::string kept_text;
  try {
    const JSON_token t = parser.next_token();
    std::shared_ptr<JSON_value> document;
    if (t == JSON_parser::start_object) {
      document = parser.current_JSON_object();
    } else if (t == JSON_parser::start_array) {
      document = parser.current_JSON_array();
    }
    if (!document) return;
    const std::string written = json_parser_text_of(*document);
    kept = make_every_handle(*document);
    if (json_parser_text_of(*document) != written) std::abort();
    if (kept) kept_text = json_parser_text_of(kept);
    if (document->get_value_type() == JSON_value::value_object) {
      JSON_object copy(static_cast<const JSON_object&>(*document));
      copy.put_pair_int32("", 1);
    } else {
      JSON_array copy(static_cast<const JSON_array&>(*document));
      copy.put_element_int32(copy.size(), 1);
    }
    if (json_parser_text_of(*document) != written) std::abort();
  } catch (const std::shared_ptr<JSON_exception>&) {
  }
  if (kept && json_parser_text_of(kept) != kept_text) std::abort();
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
  compare_reads(text);
  return 0;
}
