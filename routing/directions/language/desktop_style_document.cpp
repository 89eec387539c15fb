// The built-in "ZA Duruzed" style document. Its facts, recognizers, conflict
// entries, evaluators, tokens, formatting and network attributes are not
// written yet: the document holds the style's id and its default flag.
#include "routing/directions/language/built_in_style_documents.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

std::string_view desktop_style_document() {
  return R"json({"directions":{"settings":{"styles":[{"id":"ZA Duruzed","default":"yes"}]}}})json";
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
