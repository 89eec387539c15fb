/*
 * Carries a picture between symbol JSON and memory. Reading takes one member at a time through
 * read_member, which turns "imageData" into an image with its encoded bytes beside it; writing
 * goes through begin_symbol, which prefers those bytes and encodes the image only when they are
 * absent. Both directions use the same two content type texts, so a written type reads back as the
 * same number. The functions keep no state between calls: results go to the caller's arguments or
 * the return value.
 */
#include "map_renderer/symbols/symbol_picture.h"


#include "common/base64.h"
#include "common/exception.h"
#include "common/json_parser.h"
#include "common/json_writer.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/symbols/symbol.h"
#include "map_renderer/symbols/symbol_image.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Picture_data {

namespace {

const char* const k_png = "image/png";
const char* const k_jpeg = "image/jpeg";

// Room for the headers and chunks of an encoded image beyond its pixels.
constexpr std::size_t k_header_room = std::size_t(1) << 20;

}  // namespace

std::size_t max_encoded_bytes() { return std::size_t(HAL::Image_ARGB_32::max_pixels()) * 4 + k_header_room; }

Symbol_picture decode(const std::string& base64) {
  Symbol_picture picture;
  // Four characters carry three bytes; a text that cannot fit the cap is
  // not decoded at all.
  if (base64.empty() || base64.size() / 4 > max_encoded_bytes() / 3) return picture;
  auto bytes = std::make_shared<const std::string>(Common::base64_decode(base64));
  picture.image = HAL::Image_ARGB_32::create(bytes->data(), bytes->size());
  // An image object can exist without pixels, so the bytes are kept only once decoding gave data;
  // otherwise encoded stays null.
  if (picture.image && picture.image->has_data()) picture.encoded = std::move(bytes);
  return picture;
}

std::int32_t content_type_of(std::string_view text) {
  if (text == k_png) return png;
  if (text == k_jpeg) return jpeg;
  return -1;
}

const char* content_type_text(std::int32_t content_type) {
  if (content_type == png) return k_png;
  if (content_type == jpeg) return k_jpeg;
  return nullptr;
}

Cim_rasterizer::Image_type image_type_of(std::int32_t content_type) {
  if (content_type == png) return Cim_rasterizer::Image_type::png;
  if (content_type == jpeg) return Cim_rasterizer::Image_type::jpeg;
  return Cim_rasterizer::Image_type::neither;
}

bool read_member(std::string_view name, Common::JSON_parser& parser, Symbol_image& symbol, Symbol_picture& picture,
                 std::int32_t& content_type, const Reader_messages& messages) {
  const bool text = parser.current_token() == Common::JSON_parser::string_value;
  if (name == "url") {
    if (text) symbol.set_source_name(parser.current_string());
  } else if (name == "imageData") {
    if (text) picture = decode(parser.current_string());
    if (!picture.image || !picture.image->has_data())
      throw std::make_shared<Common::Exception>(messages.no_image, 0, messages.where);
  } else if (name == "contentType") {
    if (!text) {
      parser.skip_children();
      return true;
    }
    const std::int32_t type = content_type_of(parser.current_string_view());
    // Thrown before the assignment, so an unknown text leaves the caller's content_type as it was.
    if (type < 0) throw std::make_shared<Common::Exception>(messages.unknown_type, 0, messages.where);
    content_type = type;
  } else {
    return false;
  }
  // A value that is no string may be an object or array; skipping its children keeps its inner
  // names from being read as members of the symbol.
  if (!text) parser.skip_children();
  return true;
}

void begin_symbol(Common::JSON_writer& writer, const char* type, const std::string& source_name,
                  const Symbol_picture& picture, std::int32_t content_type, const char* encode_message,
                  const char* where) {
  writer.start_object();
  writer.add_field_name("type");
  writer.add_string(type);
  if (!source_name.empty()) {
    writer.add_field_name("url");
    writer.add_string(source_name);
  }
  const char* type_text = content_type_text(content_type);
  if (picture.image) {
    std::string text;
    // Kept bytes need no encoder, so content_type matters here only for an image without them.
    if (picture.encoded) {
      text = Common::base64_encode(reinterpret_cast<const unsigned char*>(picture.encoded->data()),
                                   unsigned(picture.encoded->size()));
    } else if (type_text == nullptr || !picture.image->get_encoded_data(content_type, text)) {
      throw std::make_shared<Common::Exception>(encode_message, 0, where);
    }
    writer.add_field_name("imageData");
    writer.add_string(text);
  }
  if (type_text == nullptr) throw std::make_shared<Common::Exception>("Invalid JSON. contentType unknown", 0, where);
  // The object is left open after this member: the caller adds its own members and ends it.
  writer.add_field_name("contentType");
  writer.add_string(type_text);
}

int truncated_pixels(float points) {
  const float pixels = Symbol::device_points_to_pixels(points);
  // Negated so that NaN, which fails both comparisons, also gives 0. The bounds are powers of two
  // and exact as floats; 10.7 pixels give 10 and -10.7 give -10.
  if (!(pixels > -2147483648.0f && pixels < 2147483648.0f)) return 0;
  return static_cast<int>(pixels);
}

std::uint32_t murmur_hash2(const void* data, std::size_t length, std::uint32_t seed) {
  constexpr std::uint32_t m = 0x5bd1e995;
  constexpr int r = 24;
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::uint32_t h = seed ^ static_cast<std::uint32_t>(length);
  while (length >= 4) {
    // Assembled byte by byte, so the hash depends on neither the machine's byte order nor the
    // alignment of data.
    std::uint32_t k = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
                      std::uint32_t(bytes[3]) << 24;
    k *= m;
    k ^= k >> r;
    k *= m;
    h *= m;
    h ^= k;
    bytes += 4;
    length -= 4;
  }
  // The one to three bytes left over are gathered by falling through, then multiplied once. With
  // length 7, the loop takes bytes 0 to 3, and case 3 folds in the last three; length 0 reads
  // nothing.
  switch (length) {
    case 3:
      h ^= std::uint32_t(bytes[2]) << 16;
      [[fallthrough]];
    case 2:
      h ^= std::uint32_t(bytes[1]) << 8;
      [[fallthrough]];
    case 1:
      h ^= std::uint32_t(bytes[0]);
      h *= m;
      break;
    default:
      break;
  }
  h ^= h >> 13;
  h *= m;
  h ^= h >> 15;
  return h;
}

}  // namespace Picture_data
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
