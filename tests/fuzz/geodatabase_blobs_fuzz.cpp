// Fuzzes the spatial SQL extension's blob readers: the stored VQ blob's
// header and extent, the GeoPackage header, validity check and extent, and
// the variable-length integers. The first byte picks nothing: every reader
// sees the same bytes (copied, so that a read past the size is reported).
// A result code is the expected outcome of bad bytes; a crash or sanitizer
// report is a finding, as is a valid GeoPackage blob whose header fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "geodatabase/sql/blob_formats.h"
#include "geodatabase/sql/coord_ref.h"

using namespace Kaldo_pelltide::Geodatabase;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const std::vector<unsigned char> bytes(data, data + size);
  const auto* b = bytes.data();
  const int n = static_cast<int>(size);
  SgCoordRef grid;
  SgCoordRefSetXY(&grid, -400, -400, 1e9);
  db_blob_header header;
  db_blob_get_compressed_feature_header(b, n, &header);
  db_envelope e;
  db_geometry_blob_get_extent(b, n, &grid, &e);
  db_gpkg_header gp;
  const int header_rc = db_geopackage_blob_get_geometry_header(b, n, &gp);
  if (db_geopackage_is_valid(b, n) && header_rc != 0) std::abort();
  if (db_geopackage_blob_get_extent(b, n, &e) == 0 && header_rc != 0) std::abort();
  const unsigned char* p = b;
  const unsigned char* end = b + size;
  int64_t v = 0;
  while (p != nullptr && p < end) {
    const unsigned char* next = SES_decode_varINT64(p, end, &v);
    if (next != nullptr && (next <= p || next > end || next - p > SES_MAX_VARINT_BYTES)) std::abort();
    p = next;
  }
  SES_get_compressed_buffer_size(b, n);
  return 0;
}
