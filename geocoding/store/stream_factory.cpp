// The one way to a container's directory.
#include "geocoding/store/stream_factory.h"

#include "geocoding/store/compound_file_storage.h"

namespace Kaldo_pelltide {
namespace Geocoding {

std::shared_ptr<Stream_factory> Stream_factory::open_stream_factory(const std::string& path) {
  auto storage = std::make_shared<Compound_file_storage>();
  storage->initialize(path);
  return storage;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
