// The reader works on the raw text with plain searches, as the cache files it
// serves are written: a closing tag ends an element at its first occurrence.
#include "map_renderer/tiles/cache/xml_string_reader.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

Xml_string_reader::~Xml_string_reader() = default;

bool Xml_string_reader::parse_xml(const std::string& text, Property_set& properties) {
  properties = Property_set();
  std::string_view body(text);
  // Skip an XML declaration; the ">" left at the front is never read as a tag.
  const std::size_t declaration_end = body.find("?>");
  if (declaration_end != std::string_view::npos) body.remove_prefix(declaration_end + 1);
  return parse_node_(body, std::string(), properties, 0);
}

namespace {

std::string decode_text_(std::string_view text) {
  static constexpr std::string_view quot = "&quot;";
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  for (std::size_t hit = text.find(quot); hit != std::string_view::npos; hit = text.find(quot, at)) {
    out.append(text.substr(at, hit - at));
    out.push_back('"');
    at = hit + quot.size();
  }
  out.append(text.substr(at));
  return out;
}

}  // namespace

bool Xml_string_reader::parse_node_(std::string_view text, const std::string& path, Property_set& properties,
                                    int depth) {
  if (depth >= max_depth) return false;
  std::size_t read_at = 0;
  bool repeated = false;
  int sibling = 0;
  for (;;) {
    const std::size_t open = text.find('<', read_at);
    if (open == std::string_view::npos) return true;
    const std::size_t open_end = text.find('>', open);
    if (open_end == std::string_view::npos) return false;
    const std::string_view tag = text.substr(open, open_end - open + 1);
    const std::size_t space = tag.find(' ');
    const std::string name(space == std::string_view::npos ? tag.substr(1, tag.size() - 2) : tag.substr(1, space - 1));
    const std::string closing = "</" + name + ">";
    const std::size_t close = text.find(closing, open_end + 1);
    if (close == std::string_view::npos) return false;
    read_at = close + closing.size();
    if (!repeated) {
      const std::string_view rest = text.substr(read_at);
      repeated = rest.find(tag) != std::string_view::npos || rest.find("<" + name + " ") != std::string_view::npos;
    }
    std::string property = path + "/" + name;
    if (repeated) property += "/" + std::to_string(sibling++);
    const std::string_view content = text.substr(open_end + 1, close - open_end - 1);
    if (content.find('<') == std::string_view::npos) {
      properties.set_property(property, Variant(decode_text_(content)));
    } else if (!parse_node_(content, property, properties, depth + 1)) {
      return false;
    }
  }
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
