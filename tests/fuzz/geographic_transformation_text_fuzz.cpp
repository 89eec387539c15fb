// Fuzzes geographic transformations made from text: any text, read forward
// and inverse; what it makes is asked for its text, inverse and hash, and its
// text is read again. std::invalid_argument (the creation's refusals) is the
// expected outcome of bad text; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "geometry/spatial_reference/geographic_transformation.h"

namespace {

using namespace Kaldo_pelltide::Geometry;

void geographic_transformation_text_read(const std::string& text, bool inverse) {
  std::shared_ptr<Geographic_transformation> gt;
  try {
    gt = Geographic_transformation::create(text, inverse);
  } catch (const std::invalid_argument&) {
    return;
  }
  gt->get_ID();
  gt->get_hash_code();
  const std::string written = gt->get_text();
  gt->get_inverse()->get_text();
  try {
    Geographic_transformation::create(written, false);
  } catch (const std::invalid_argument&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  geographic_transformation_text_read(text, false);
  geographic_transformation_text_read(text, true);
  return 0;
}
