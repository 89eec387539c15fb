/*
 * Lays out a geometry blob front to back: the geometry is exported to WKB first, then the header
 * is written, 8 bytes or 40 with an envelope, and the WKB is appended unchanged. Emptiness is
 * asked once and steers the flags, the reserved size and the envelope, so the three agree. A
 * failed export leaves before any header byte is built.
 */
#include "geodatabase/core/geopackage_blob.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "geometry/core/envelope_2d.h"
#include "geometry/formats/wkb/operator_export_to_wkb.h"
#include "geometry/model/geometry.h"
#include "geometry/storage/byte_buffer.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// Flags byte: bit 0 the byte order (1 little-endian), bits 1-3 the envelope
// kind (1 xy), bit 4 an empty geometry.
constexpr unsigned char gpkg_blob_little_endian_ = 0x01;
constexpr unsigned char gpkg_blob_xy_envelope_ = 0x02;
constexpr unsigned char gpkg_blob_empty_ = 0x10;

// The type of the argument decides whether 4 or 8 bytes are appended, lowest byte first: a 32-bit
// 258 goes out as 02 01 00 00.
template <class T>
void gpkg_blob_append_le_(std::vector<unsigned char>& out, T value) {
  static_assert(sizeof(T) == 4 || sizeof(T) == 8, "a header number");
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
#endif
  out.insert(out.end(), bytes, bytes + sizeof(T));
}

}  // namespace

std::vector<unsigned char> geopackage_geometry_blob(const Geometry::Geometry& geometry, int srs_id,
                                                    int wkb_export_flags) {
  const auto wkb = Geometry::Operator_export_to_WKB::local()->execute(wkb_export_flags, geometry, nullptr);
  const bool empty = geometry.is_empty();
  // The flags byte comes to 0x03 with an envelope and 0x11 for an empty geometry.
  std::vector<unsigned char> blob = {'G', 'P', 0,
                                     static_cast<unsigned char>(gpkg_blob_little_endian_ |
                                                                (empty ? gpkg_blob_empty_ : gpkg_blob_xy_envelope_))};
  blob.reserve(8 + (empty ? 0 : 32) + static_cast<std::size_t>(wkb->size()));
  // The cast pins the SRS id to four bytes.
  gpkg_blob_append_le_(blob, static_cast<std::int32_t>(srs_id));
  if (!empty) {
    Geometry::Envelope_2D envelope;
    geometry.query_envelope(envelope);
    // The standard's order: min x, max x, min y, max y.
    for (double value : {envelope.xmin, envelope.xmax, envelope.ymin, envelope.ymax}) {
      gpkg_blob_append_le_(blob, value);
    }
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(wkb->data());
  blob.insert(blob.end(), bytes, bytes + wkb->size());
  return blob;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
