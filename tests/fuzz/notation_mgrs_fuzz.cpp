// Fuzzes the MGRS and USNG reader: the first byte picks the mode (USNG,
// old lettering) and the system (none or one on NAD 1927), the rest is
// split at line ends into a batch, so that the zone set-up is reused and
// replaced.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "projection/notations/mgrs.h"
#include "projection/objects/geogcs.h"
#include "tests/fuzz/fuzz_lines.h"

namespace pe = Kaldo_pelltide::Projection;

namespace {

const pe::pe_geogcs_t* nad_1927() {
  static pe::pe_geogcs_t* gcs = pe::pe_geogcs_from_string(
      "GEOGCS[\"GCS_North_American_1927\",DATUM[\"D_North_American_1927\",SPHEROID[\"Clarke_1866\",6378206.4,"
      "294.9786982]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");
  return gcs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int selector = data[0];
  const int mode = ((selector & 1) != 0 ? pe::PE_MGRS_USNG : 0) | ((selector & 2) != 0 ? pe::PE_MGRS_OLD : 0) |
                   ((selector & 4) != 0 ? 0 : pe::PE_MGRS_NEW);
  const pe::pe_geogcs_t* gcs = (selector & 8) != 0 ? nad_1927() : nullptr;
  const Kaldo_pelltide::Fuzz::Lines lines = Kaldo_pelltide::Fuzz::split_lines(data + 1, size - 1);
  std::vector<double> points(2 * lines.texts.size());
  pe::pe_mgrs_to_geog_extended(gcs, lines.count(), lines.pointers.data(), mode, points.data());
  return 0;
}
