// What the picture marker and picture fill symbols share: the picture with
// the encoded bytes it was read from, "imageData" decoding within the image
// cap and encoding that keeps those bytes, the "contentType" texts and the
// hash of a picture's URL. Free functions over values; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "cim_rasterizer/model/picture_marker.h"

namespace Kaldo_pelltide {
namespace HAL {
class Image_ARGB_32;
}
namespace Common {
class JSON_parser;
class JSON_writer;
}  // namespace Common
namespace Map_renderer {

class Symbol_image;

// A symbol's picture: the decoded image and, when the symbol read it from
// "imageData", the encoded bytes it came from (null otherwise). The bytes
// always describe the image: whoever replaces the image drops or replaces
// them too.
struct Symbol_picture {
  std::shared_ptr<HAL::Image_ARGB_32> image;
  std::shared_ptr<const std::string> encoded;
};

namespace Picture_data {

// The content types of the picture symbols: the encoding of "imageData".
constexpr std::int32_t jpeg = 0;
constexpr std::int32_t png = 1;

// An encoded picture longer than this is refused before decoding: no image
// within the platform's pixel cap needs more (4 bytes a pixel, plus room for
// the formats' headers).
std::size_t max_encoded_bytes();

// Decodes the base64 text of "imageData" and then the PNG, JPEG or BMP image
// it holds. The image is null when the text is empty or too long, and
// without data when the bytes do not decode within the image cap.
Symbol_picture decode(const std::string& base64);

// The content type a "contentType" text names ("image/png", "image/jpeg",
// compared exactly); -1 for any other text.
std::int32_t content_type_of(std::string_view text);
// "image/png" or "image/jpeg"; null for another value.
const char* content_type_text(std::int32_t content_type);
// The CIM image kind of a content type: png 2, jpeg 1, neither 0.
Cim_rasterizer::Image_type image_type_of(std::int32_t content_type);

// The texts a picture symbol's reader throws (code 0, where).
struct Reader_messages {
  const char* no_image;      // "imageData" gives no picture
  const char* unknown_type;  // "contentType" names neither PNG nor JPEG
  const char* where;
};

// Reads the member name whose value the parser stands at when it is "url"
// (a string: the symbol's source name), "imageData" (into picture; any
// value that gives no picture with pixels throws no_image) or
// "contentType" (a string: into content_type; another text throws
// unknown_type); values of other kinds are skipped. False, nothing read,
// for any other member.
bool read_member(std::string_view name, Common::JSON_parser& parser, Symbol_image& symbol, Symbol_picture& picture,
                 std::int32_t& content_type, const Reader_messages& messages);

// Starts the symbol's object: "type", "url" (when the source name is not
// empty), "imageData" (when there is an image) and "contentType". The bytes
// the picture was read from are written as they are, so that a round trip
// keeps the picture exactly; an image without them is encoded in the
// content type (JPEG at the image layer's high quality). Throws
// encode_message when the image cannot be encoded and "Invalid JSON.
// contentType unknown" for a content type other than png and jpeg, both
// with code 0 and where.
void begin_symbol(Common::JSON_writer& writer, const char* type, const std::string& source_name,
                  const Symbol_picture& picture, std::int32_t content_type, const char* encode_message,
                  const char* where);

// The pixels of a size in points (Symbol::device_points_to_pixels),
// truncated; 0 where no int holds them (NaN, infinities, huge sizes).
int truncated_pixels(float points);

// The 32-bit MurmurHash2 of the bytes (Appleby's original, little-endian
// reads), as the picture marker keys its URL.
std::uint32_t murmur_hash2(const void* data, std::size_t length, std::uint32_t seed);

}  // namespace Picture_data

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
