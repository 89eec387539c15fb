// The built-in "DE Revidavozo" style document. Its facts, recognizers, conflict
// entries, evaluators, tokens, formatting and network attributes are not
// written yet: the document holds the style's id.
#include "routing/directions/language/built_in_style_documents.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

std::string_view navigation_style_document() {
  return R"json({"directions":{"settings":{"styles":[{"id":"DE Revidavozo"}]}}})json";
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
