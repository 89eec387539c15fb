/*
 * Turns a received font resource into a texture font and binds it to the symbol that asked for it.
 * on_resource_available first has convert_to_texture_font_resource separate the JSON document from
 * the atlas image, then has the textures manager build the font from both, and last passes the
 * font to the bind target. The resource is either JSON with an embedded "imageData", or JSON
 * followed by a NUL byte, width, height and raw pixels. Malformed data throws before anything is
 * created or bound.
 */
#include "map_renderer/pipeline/texture_font_received_handler.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "common/exception.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/pipeline/symbol_image_received_handler.h"
#include "map_renderer/pipeline/symbol_resource_bind.h"
#include "map_renderer/pipeline/texture_mosaic.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/symbols/texture_font_symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

const char* const k_convert_where =
    "std::string Kaldo_pelltide::Map_renderer::Texture_font_received_handler::convert_to_texture_font_resource(const "
    "Kaldo_pelltide::Map_renderer::Resource&, std::shared_ptr<Kaldo_pelltide::HAL::Image_ARGB_32>&)";

// Building the value from single bytes makes it independent of the host's byte order and of
// alignment: 00 01 00 00 gives 256. The memcpy keeps the bit pattern, so FF FF FF FF gives -1,
// which the size check then rejects.
std::int32_t read_int32_le(const unsigned char* bytes) {
  const std::uint32_t value = std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8) |
                              (std::uint32_t(bytes[2]) << 16) | (std::uint32_t(bytes[3]) << 24);
  std::int32_t out;
  std::memcpy(&out, &value, sizeof out);
  return out;
}

// Mixes the text of the URI with the address of the bind target, so requests for one font from
// different targets do not share a key by design. The signed cast gives the same character values
// on platforms where plain char is unsigned.
std::size_t uri_key(const std::string& uri, const Symbol_resource_bind* bind_target) {
  std::size_t hash = 0;
  for (const char c : uri) {
    hash = resource_hash_combine(hash, static_cast<std::size_t>(static_cast<signed char>(c)));
  }
  return resource_hash_combine(resource_hash_combine(0, hash), reinterpret_cast<std::uintptr_t>(bind_target));
}

}  // namespace

std::shared_ptr<Texture_font_received_handler> Texture_font_received_handler::create(
    const std::shared_ptr<Vector_pipeline>& pipeline, const std::shared_ptr<Texture_font_symbol>& symbol,
    const std::shared_ptr<Symbol_resource_bind>& bind_target) {
  return std::make_shared<Texture_font_received_handler>(Private_key(), pipeline, symbol, bind_target);
}

// A null symbol is accepted here: the key is then computed from an empty URI.
Texture_font_received_handler::Texture_font_received_handler(Private_key,
                                                             const std::shared_ptr<Vector_pipeline>& pipeline,
                                                             const std::shared_ptr<Texture_font_symbol>& symbol,
                                                             const std::shared_ptr<Symbol_resource_bind>& bind_target)
    : pipeline_(pipeline),
      symbol_(symbol),
      bind_target_(bind_target),
      key_(uri_key(symbol ? symbol->texture_font_uri() : std::string(), bind_target.get())) {}

Texture_font_received_handler::~Texture_font_received_handler() = default;

// Returns the JSON document and puts the atlas in image. The embedded form is tried first and
// returned whole; only a resource without the quoted member name is split at its first NUL.
std::string Texture_font_received_handler::convert_to_texture_font_resource(
    const Resource& resource, std::shared_ptr<HAL::Image_ARGB_32>& image) {
  const std::string& bytes = resource.data;
  if (bytes.find("\"imageData\"") != std::string::npos) {
    image = Texture_mosaic::extract_texfont_image(bytes);
    // An "imageData" that does not decode is no more valid than a missing one.
    if (!image || !image->has_data()) {
      Common::throw_exception("Texture font JSON does not contain valid imageData", k_convert_where);
    }
    return bytes;
  }
  const std::size_t nul = bytes.find('\0');
  if (nul == std::string::npos) Common::throw_exception("Unrecognized texture font resource format", k_convert_where);

  const std::size_t sizes = nul + 1;
  const std::size_t left = bytes.size() - sizes;  // bytes after the NUL
  // Width and height take 8 bytes. This check keeps the two reads below inside the data and the
  // subtraction for pixels from wrapping.
  if (left < 8) Common::throw_exception("Malformatted binary image data", k_convert_where);
  const auto* raw = reinterpret_cast<const unsigned char*>(bytes.data()) + sizes;
  const std::int32_t width = read_int32_le(raw);
  const std::int32_t height = read_int32_le(raw + 4);
  // The pixel bytes must match the size exactly, neither fewer nor more: a 2 by 3 image needs 2 *
  // 3 * 4 = 24, so 32 bytes must follow the NUL.
  const std::size_t pixels = left - 8;
  // width × height × 4 in 64 bits: at most (2^31 − 1)^2 × 4 < 2^64.
  if (width <= 0 || height <= 0 ||
      std::uint64_t(width) * std::uint64_t(height) * 4u != static_cast<std::uint64_t>(pixels)) {
    Common::throw_exception("Malformatted binary image data", k_convert_where);
  }
  // In this branch image is assigned only after all checks have passed, so a throw leaves the
  // caller's pointer as it was.
  image = HAL::Image_ARGB_32::create(width, height);
  image->set_pixel_data(raw + 8, pixels);
  return bytes.substr(0, nul);
}

void Texture_font_received_handler::on_resource_available(const std::string&, const Resource& resource) {
  std::shared_ptr<HAL::Image_ARGB_32> image;
  // The conversion has to come first because it fills image, which the font is created from.
  const std::string document = convert_to_texture_font_resource(resource, image);
  const auto textures = pipeline_ ? pipeline_->textures_manager() : nullptr;
  const auto font = textures ? textures->create_texture_font(document, image) : nullptr;
  // Without a pipeline or a textures manager font is null, and the bind target is still called
  // with that null.
  if (bind_target_) bind_target_->bind_to_symbol(symbol_, font);
}

// A failed request does nothing: the bind target is not called and the symbol is not touched.
void Texture_font_received_handler::on_resource_unavailable(const std::string&) {}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
