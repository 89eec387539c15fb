// Fuzzes the conversion of a delivered texture font: any bytes give a
// document with an atlas image (its pixels exactly width × height × 4 in the
// raw form) or fail with Common::Exception; a converted font then goes
// through the textures manager as a host's delivery would.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/exception.h"
#include "common/json_exception.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/pipeline/resource_request_manager.h"
#include "map_renderer/pipeline/texture_font_received_handler.h"
#include "map_renderer/pipeline/textures_manager.h"

namespace {

using namespace Kaldo_pelltide;
using Map_renderer::Texture_font_received_handler;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Map_renderer::Resource resource;
  resource.data.assign(reinterpret_cast<const char*>(data), size);
  std::shared_ptr<HAL::Image_ARGB_32> image;
  std::string document;
  try {
    document = Texture_font_received_handler::convert_to_texture_font_resource(resource, image);
  } catch (const std::shared_ptr<Common::Exception>&) {
    return 0;
  } catch (const std::shared_ptr<Common::JSON_exception>&) {
    return 0;
  }
  if (!image || document.size() > size) std::abort();
  if (document.size() < size && image->has_data() &&
      std::size_t(image->byte_count()) + document.size() + 9 != size)
    std::abort();
  const auto manager = Map_renderer::Textures_manager::create();
  try {
    manager->create_texture_font(document, image);
  } catch (const std::shared_ptr<Common::Exception>&) {
  } catch (const std::shared_ptr<Common::JSON_exception>&) {
  }
  return 0;
}
