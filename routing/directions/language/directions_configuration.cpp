/*
 * Maps a style id to one of three built-in JSON texts, has a fresh parser turn that text into
 * styles and hands the first one to the caller. The lookup and both listing functions share the
 * same id constants, so an id they return is one that create_by_id recognizes.
 */
#include "routing/directions/language/directions_configuration.h"

#include "routing/directions/language/built_in_style_documents.h"
#include "routing/directions/language/json_directions_parser.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

constexpr const char* desktop_style_id = "ZA Duruzed";
constexpr const char* navigation_style_id = "DE Revidavozo";
constexpr const char* campus_style_id = "ZE Videdi";

}  // namespace

std::unique_ptr<Directions_configuration::Style> Directions_configuration::create_by_id(const std::string& id) {
  std::string_view document;
  if (id == desktop_style_id) {
    document = desktop_style_document();
  } else if (id == navigation_style_id) {
    document = navigation_style_document();
  } else if (id == campus_style_id) {
    document = campus_style_document();
  } else {
    return nullptr;
  }
  // Nothing is cached: each call reads the document anew, and its one style
  // goes to the caller.
  std::vector<std::unique_ptr<Style>> styles = JSON_directions_parser().parse_directions(std::string(document));
  // To the caller this looks the same as an unknown id.
  if (styles.empty()) return nullptr;
  // front() refers into the local vector, so the explicit move is needed to pass ownership out.
  return std::move(styles.front());
}

std::string Directions_configuration::get_default_style() { return desktop_style_id; }

std::vector<std::string> Directions_configuration::get_styles() {
  return {desktop_style_id, navigation_style_id, campus_style_id};
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
