// Fuzzes the texture font document reader: any text gives an atlas image or
// null, and reads into a mosaic (of the decoded image's size, and into a
// small fixed atlas) or fails with the reader's exceptions (Common::Exception,
// the parser's JSON errors). Every glyph read lies within its atlas, and the
// fonts measure and lay out text without fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/exception.h"
#include "common/json_exception.h"
#include "geometry/core/envelope_2d.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/pipeline/texture_font.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "map_renderer/pipeline/texture_mosaic.h"

namespace {

using namespace Kaldo_pelltide;
using Map_renderer::Texture_font;
using Map_renderer::Texture_mosaic;

void check(const Texture_mosaic& mosaic) {
  const float w = float(mosaic.mosaic_width()), h = float(mosaic.mosaic_height());
  for (const auto& glyph : mosaic.glyphs())
    if (glyph->atlas_left < 0 || glyph->atlas_right > w || glyph->atlas_bottom < 0 || glyph->atlas_top > h ||
        glyph->width < 0 || glyph->height < 0)
      std::abort();
  for (const auto& font : mosaic.fonts()) {
    std::vector<Texture_font::Line_info> lines;
    float max_width = 0, height = 0;
    Geometry::Envelope_2D box;
    font->measure_multi_line_text("Hi\n\xc3\xa9?\n", Texture_font::Horizontal_alignment::center,
                                  Texture_font::Vertical_alignment::bottom, lines, max_width, height, box);
    font->measure_single_line_text_box("A\x7f", Texture_font::Horizontal_alignment::right,
                                       Texture_font::Vertical_alignment::center);
    for (const auto& [code, glyph] : font->characters)
      if (!glyph || mosaic.glyph(glyph->name) == nullptr) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string json(reinterpret_cast<const char*>(data), size);
  std::shared_ptr<HAL::Image_ARGB_32> image;
  try {
    image = Texture_mosaic::extract_texfont_image(json);
  } catch (const std::shared_ptr<Common::JSON_exception>&) {
    return 0;
  }
  // The rectangles are checked against the atlas each time.
  const std::shared_ptr<HAL::Image_ARGB_32> images[] = {image, HAL::Image_ARGB_32::create(8, 8)};
  for (int i = 0; i < 2; ++i) {
    try {
      const auto mosaic = i == 0 ? Texture_mosaic::create(json, images[0])
                                 : Texture_mosaic::create(64, 64, true, json, images[1]);
      check(*mosaic);
    } catch (const std::shared_ptr<Common::Exception>&) {
    } catch (const std::shared_ptr<Common::JSON_exception>&) {
    }
  }
  return 0;
}
