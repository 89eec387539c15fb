// Ruvalo::Directions_resources: one language of directions texts (the
// template of every string id and the lookup mappings) as a language
// resources document gives it, and the reading of such a document. A
// Language is made on the heap and owned by whoever takes it (the directions
// generator keeps the current one); read-only after it is read, any thread.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kaldo_pelltide {
namespace Ruvalo {

class Directions_resources {
 public:
  /// A named mapping from keys to texts that templates refer to.
  struct Lookup {
    std::string id;  // may be empty
    std::string default_value;
    std::vector<std::pair<std::string, std::string>> values;  // (key, value), in document order
  };

  struct Language {
    std::string language;     // the language id, never empty
    std::string description;  // may be empty
    std::string style_id;     // the style this language belongs to, never empty
    /// (string id, template text), in document order; a repeated id stays,
    /// readers take its first pair.
    std::vector<std::pair<std::string, std::string>> strings;
    std::vector<std::unique_ptr<Lookup>> lookups;  // each owned by its pointer
  };

  /// Begins the refusal of a document that does not parse, the parser's
  /// message and position following it.
  static constexpr char not_valid_json_message[] = "The directions language document is not valid JSON: ";

  /// Reads a language resources document. The empty text throws
  /// Ruvalo_exception (set-up errors) "Language was not recognized." with
  /// one condition 26; a document that names no style with an id gives an
  /// empty pointer. JSON_resources_parser's std::runtime_error passes
  /// unchanged; its JSON errors become std::runtime_error: a syntax error
  /// (text after the root included) not_valid_json_message and the
  /// parser's message and position, another (a member of another kind)
  /// "The directions language document does not read: " and its message.
  static std::unique_ptr<Language> load_from_string(const std::string& text);
  /// Throws that Ruvalo_exception "Language was not recognized.".
  [[noreturn]] static void throw_language_not_recognized();
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
