// Fuzzes the host's answers to a service image layer's requests: an
// envelope and a rotation (five doubles, native order) followed by the
// encoded image. An answer taken is shown as chunks of a finite resolution
// above 0; one refused leaves the image shown before it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/canvas/service_image_layer.h"

namespace {

class Service_image_answer_host : public Kaldo_pelltide::Map_renderer::Service_image_layer::Image_request_callback {
 public:
  void request_image(int, int, double, double, double, double,
                     const Kaldo_pelltide::Map_renderer::Time_extent*) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Kaldo_pelltide::Map_renderer::Service_image_layer;
  constexpr std::size_t header = 5 * sizeof(double);
  if (size < header) return 0;
  double v[5];
  std::memcpy(v, data, header);
  static const auto layer = [] {
    auto made = Service_image_layer::create(nullptr, std::make_shared<Service_image_answer_host>());
    made->initialize(Kaldo_pelltide::Geometry::Spatial_reference::create(3857),
                     Kaldo_pelltide::Geometry::Envelope_2D(-1e7, -1e7, 1e7, 1e7), nullptr,
                     Kaldo_pelltide::Map_renderer::wrap_around_unsupported);
    return made;
  }();
  const auto before = layer->current_container();
  const std::size_t length = size - header;
  const bool taken = layer->set_image(v[0], v[1], v[2], v[3], length > 0 ? data + header : nullptr,
                                      static_cast<int>(length), v[4]);
  const auto after = layer->current_container();
  if (taken) {
    if (!after || after->chunks().empty() || !std::isfinite(after->resolution()) || !(after->resolution() > 0)) {
      std::abort();
    }
  } else if (length > 0 && after != before) {
    std::abort();
  }
  return 0;
}
