// Fuzzes the JSON texts the Java side hands the bridge: any text read as an
// attribute JSON array, a property set, a popup and symbol JSON. What the
// attribute and popup readers read is written again, and the writer's text
// must read without failing and settle after one trip (its escapes are JSON
// every reader takes); a text they take (a symbol text too) is taken whole,
// so the same text with more after it is refused. Refusals are expected outcomes, each saying
// why: the readers' std::invalid_argument with a message and, for symbols,
// the symbol classes' exceptions. The parser's own JSON_exception, which
// reaches Java without a message, never leaves a reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/exception.h"
#include "jni/bridge/attribute_json.h"
#include "jni/bridge/symbol_json.h"
#include "map_renderer/symbols/symbol.h"
#include "map_renderer/values/property_set.h"

namespace {

using namespace Kaldo_pelltide;

template <class Read>
bool refused_(Read&& read) {
  try {
    read();
    return false;
  } catch (const std::invalid_argument& refusal) {
    if (*refusal.what() == '\0') std::abort();
  }
  return true;
}

// A taken text with a word after it.
std::string with_more_(const std::string& text) { return text + " x"; }

void attributes_(const std::string& text) {
  Pelltide_java::Attribute_map attributes;
  if (refused_([&] { attributes = Pelltide_java::attributes_from_json(text); })) return;
  if (!text.empty() && !refused_([&] { Pelltide_java::attributes_from_json(with_more_(text)); })) std::abort();
  const std::string first = Pelltide_java::attributes_to_json(attributes);
  const std::string second = Pelltide_java::attributes_to_json(Pelltide_java::attributes_from_json(first));
  if (Pelltide_java::attributes_to_json(Pelltide_java::attributes_from_json(second)) != second) std::abort();
}

void properties_(const std::string& text) {
  Map_renderer::Property_set properties;
  if (refused_([&] { Pelltide_java::property_set_from_json(properties, text); })) return;
  Map_renderer::Property_set more;
  if (!text.empty() && !refused_([&] { Pelltide_java::property_set_from_json(more, with_more_(text)); })) std::abort();
  const std::string first = Pelltide_java::property_set_to_json(properties);
  // Which entries a text keeps depends on the member order, so only the
  // reading is checked: the writer's text must read.
  Map_renderer::Property_set again;
  Pelltide_java::property_set_from_json(again, first);
}

void popup_(const std::string& text) {
  std::pair<std::string, std::string> popup;
  if (refused_([&] { popup = Pelltide_java::info_template_from_json(text); })) return;
  if (!text.empty() && !refused_([&] { Pelltide_java::info_template_from_json(with_more_(text)); })) std::abort();
  const std::string first = Pelltide_java::info_template_to_json(popup.second, popup.first);
  const auto read = Pelltide_java::info_template_from_json(first);
  const std::string second = Pelltide_java::info_template_to_json(read.second, read.first);
  const auto again = Pelltide_java::info_template_from_json(second);
  if (again != read) std::abort();
}

// The symbol's JSON, or "refused" for a text the reader refuses.
template <class Read>
std::string symbol_json_(Read&& read) {
  try {
    const auto symbol = read();
    return symbol ? Pelltide_java::symbol_to_json(symbol) : std::string();
  } catch (const std::shared_ptr<Common::Not_implemented_exception>&) {
  } catch (const std::shared_ptr<Common::Exception>&) {
  } catch (const std::exception& refusal) {
    if (*refusal.what() == '\0') std::abort();
  }
  return "refused";
}

void symbol_(const std::string& text) {
  const std::string fresh = symbol_json_([&] { return Pelltide_java::symbol_from_json(text); });
  // As a bulk add reads its texts: one reader kept across them, its buffers
  // grown by the texts before; it must read each as a fresh one does.
  static Pelltide_java::Symbol_json_reader kept;
  if (symbol_json_([&] { return kept(std::string_view(text)); }) != fresh) std::abort();
  if (!text.empty() && fresh != "refused") {
    if (symbol_json_([&] { return Pelltide_java::symbol_from_json(with_more_(text)); }) != "refused") std::abort();
    if (symbol_json_([&] { return kept(with_more_(text)); }) != "refused") std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  attributes_(text);
  properties_(text);
  popup_(text);
  symbol_(text);
  return 0;
}
