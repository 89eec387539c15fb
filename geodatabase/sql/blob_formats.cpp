/*
 * Decodes two binary geometry layouts straight from blob bytes and reduces them to a header or a
 * bounding rectangle. Each extent function parses the header first, takes an extent stored in the
 * blob when there is one, and only otherwise walks the coordinates. Stored blobs are walked as
 * integer differences and scaled to the plane at the end, GeoPackage bodies recursively as
 * doubles. The integer decoders return the next read position or null, so each step must be tested
 * before the pointer is used again.
 */
#include "geodatabase/sql/blob_formats.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "geodatabase/sql/coord_ref.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

constexpr int header_size_ = 10;
constexpr int stream_header_size_ = 8;
constexpr int max_wkb_depth_ = 32;

// Tells whether a part list precedes the coordinate stream. The 1000 offset is dropped first, so
// 1260 counts as 260, that is 256 + 4; 257 is not among them and has no list to skip.
bool is_multi_line_or_area_(int shape_type) {
  const int t = shape_type >= 1000 ? shape_type - 1000 : shape_type;
  return t == 258 || t == 260 || t == 264;
}

// Bit 64 of the byte stands for the 256 flag, an offset of 100 for the 1000 one. Byte 168 leaves
// 68 after the offset, becomes 4 + 256 = 260, and returns 1260.
int unpack_shape_type_(int byte) {
  const bool extended = byte >= 100;
  const int b = extended ? byte - 100 : byte;
  const int t = (b & 64) != 0 ? ((b & 63) | 256) : b;
  return extended ? t + 1000 : t;
}

uint32_t read_u32_(const unsigned char* p, bool little_endian) {
  return little_endian ? (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24)
                       : (uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24);
}

double read_double_(const unsigned char* p, bool little_endian) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= uint64_t(p[little_endian ? i : 7 - i]) << (8 * i);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// The WKB walker of the GeoPackage extent: every read checked against end.
struct Wkb_reader_ {
  const unsigned char* p;
  const unsigned char* end;
  db_envelope* e;

  bool add_points_(uint32_t count, int dims, bool little_endian) {
    const size_t point_bytes = 8u * static_cast<size_t>(dims);
    // Dividing the bytes left, rather than multiplying the count, cannot overflow. With 40 bytes
    // left and 16 per point, 2 points pass and 3 fail.
    if (count > static_cast<size_t>(end - p) / point_bytes) return false;
    for (uint32_t i = 0; i < count; ++i, p += point_bytes) {
      const double x = read_double_(p, little_endian), y = read_double_(p + 8, little_endian);
      if (std::isnan(x) || std::isnan(y)) continue;
      // Separate tests, because the first point must replace both bounds of the inverted empty
      // envelope.
      if (x < e->xmin) e->xmin = x;
      if (x > e->xmax) e->xmax = x;
      if (y < e->ymin) e->ymin = y;
      if (y > e->ymax) e->ymax = y;
    }
    return true;
  }

  bool count_(bool little_endian, uint32_t* n) {
    if (end - p < 4) return false;
    *n = read_u32_(p, little_endian);
    p += 4;
    return true;
  }

  // Reads one geometry at p: a byte order byte, a four-byte type, then a body chosen by kind.
  // Members of kinds 4 to 7 carry their own head and are read by recursion, which the depth limit
  // bounds. On false the envelope may already hold some points.
  bool geometry_(int depth) {
    if (depth > max_wkb_depth_ || end - p < 5 || p[0] > 1) return false;
    const bool le = p[0] == 1;
    const uint32_t type = read_u32_(p + 1, le);
    p += 5;
    const uint32_t kind = type % 1000, family = type / 1000;
    if (family > 3) return false;
    // Families 1 and 2 add one ordinate, family 3 adds two: type 3002 is kind 2 with 4 doubles per
    // point.
    const int dims = 2 + (family == 1 || family == 2 ? 1 : 0) + (family == 3 ? 2 : 0);
    uint32_t n = 0;
    switch (kind) {
      case 1: return add_points_(1, dims, le);
      case 2: return count_(le, &n) && add_points_(n, dims, le);
      case 3:
        // Each ring needs at least its 4-byte count, so an impossible ring number is refused
        // before the loop.
        if (!count_(le, &n) || n > static_cast<size_t>(end - p) / 4) return false;
        for (uint32_t r = 0; r < n; ++r) {
          uint32_t points = 0;
          if (!count_(le, &points) || !add_points_(points, dims, le)) return false;
        }
        return true;
      case 4:
      case 5:
      case 6:
      case 7:
        // Every member takes at least its 5-byte head.
        if (!count_(le, &n) || n > static_cast<size_t>(end - p) / 5) return false;
        for (uint32_t g = 0; g < n; ++g) {
          if (!geometry_(depth + 1)) return false;
        }
        return true;
      default: return false;
    }
  }
};

}  // namespace

// The first byte holds a continue bit (0x80), a sign bit (0x40) and the low 6 magnitude bits;
// later bytes hold a continue bit and the next 7. Bytes C1 02 give 1 + (2 << 6) = 129, negated to
// -129. The value is written only on success.
const unsigned char* SES_decode_varINT64(const unsigned char* position, const unsigned char* end, int64_t* value) {
  if (position == nullptr || position >= end) return nullptr;
  unsigned char b = *position++;
  const bool negative = (b & 0x40) != 0;
  uint64_t magnitude = b & 0x3F;
  int shift = 6;
  for (int used = 1; (b & 0x80) != 0; ++used) {
    if (used == SES_MAX_VARINT_BYTES || position >= end) return nullptr;
    b = *position++;
    const uint64_t bits = b & 0x7F;
    // Bit 62 is the highest a magnitude up to 2^63 - 1 may hold.
    if (shift >= 63 ? bits != 0 : (shift > 56 && (bits >> (63 - shift)) != 0)) return nullptr;
    if (shift < 63) magnitude |= bits << shift;
    shift += 7;
  }
  *value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return position;
}

const unsigned char* SES_decode_varLONG(const unsigned char* position, const unsigned char* end, int32_t* value) {
  int64_t v = 0;
  const unsigned char* next = SES_decode_varINT64(position, end, &v);
  if (next != nullptr) *value = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
  return next;
}

int db_blob_get_compressed_feature_header(const unsigned char* blob, int size, db_blob_header* header) {
  if (blob == nullptr || size < header_size_) return SES_FAILURE;
  if (blob[0] != DB_BLOB_MAGIC) return SES_INVALID_SHAPE;
  header->magic = blob[0];
  header->srid = static_cast<int32_t>(uint32_t(blob[1]) | uint32_t(blob[2]) << 8 | uint32_t(blob[3]) << 16);
  // A count with its top bit set turns negative here; the extent reader treats it like zero
  // points.
  header->point_count = static_cast<int32_t>(read_u32_(blob + 4, true));
  header->geometry_type = blob[8];
  header->shape_type = unpack_shape_type_(blob[9]);
  return SES_SUCCESS;
}

db_envelope db_empty_envelope() { return db_envelope{DB_EMPTY_LOW, DB_EMPTY_LOW, DB_EMPTY_HIGH, DB_EMPTY_HIGH}; }

// The negated comparisons make an envelope with a NaN bound count as empty.
bool db_envelope_is_empty(const db_envelope& e) { return !(e.xmin <= e.xmax) || !(e.ymin <= e.ymax); }

// Only blobs with more than 10 points store their extent, right after the header. In the others an
// optional part list, an 8-byte stream header and the points follow: the first pair absolute, the
// rest as differences from the pair before.
int db_geometry_blob_get_extent(const unsigned char* blob, int size, const SgCoordRef* coordref,
                                db_envelope* envelope) {
  if (coordref == nullptr) return SES_INVALID_COORDREF;
  db_blob_header h;
  const int rc = db_blob_get_compressed_feature_header(blob, size, &h);
  if (rc != 0) return rc;
  const unsigned char* p = blob + header_size_;
  const unsigned char* const end = blob + size;
  if (h.point_count > 10) {
    int64_t v[4];
    for (int64_t& x : v) {
      if ((p = SES_decode_varINT64(p, end, &x)) == nullptr) return SES_INVALID_SHAPE;
    }
    return SgsEnvelopeToPlane(coordref, v[0], v[1], v[2], v[3], envelope);
  }
  if (h.point_count <= 0 || h.shape_type == 0) {
    *envelope = db_empty_envelope();
    return SES_SUCCESS;
  }
  if (is_multi_line_or_area_(h.shape_type)) {
    int64_t parts = 0;
    if ((p = SES_decode_varINT64(p, end, &parts)) == nullptr) return SES_INVALID_SHAPE;
    // Each part integer takes a byte at least.
    if (parts < 0 || parts > end - p) return SES_INVALID_SHAPE;
    for (int64_t i = 0; i < parts; ++i) {
      int64_t ignored = 0;
      if ((p = SES_decode_varINT64(p, end, &ignored)) == nullptr) return SES_INVALID_SHAPE;
    }
  }
  if (end - p < stream_header_size_) return SES_INVALID_SHAPE;
  p += stream_header_size_;
  int64_t x = 0, y = 0;
  if ((p = SES_decode_varINT64(p, end, &x)) == nullptr || (p = SES_decode_varINT64(p, end, &y)) == nullptr)
    return SES_INVALID_SHAPE;
  int64_t xmin = x, xmax = x, ymin = y, ymax = y;
  for (int32_t i = 1; i < h.point_count; ++i) {
    int64_t dx = 0, dy = 0;
    if ((p = SES_decode_varINT64(p, end, &dx)) == nullptr || (p = SES_decode_varINT64(p, end, &dy)) == nullptr)
      return SES_INVALID_SHAPE;
    // Wrapping sums of corrupt deltas are harmless: only the extent reads them.
    x = static_cast<int64_t>(static_cast<uint64_t>(x) + static_cast<uint64_t>(dx));
    y = static_cast<int64_t>(static_cast<uint64_t>(y) + static_cast<uint64_t>(dy));
    // The pair -1, 0 separates parts. It counts toward point_count and the next difference starts
    // from it, so the sums must be updated before the skip: after 5, 7 the differences -6, -7 are
    // skipped, and 10, 9 then lead to 9, 9.
    if (x == -1 && y == 0) continue;
    if (x < xmin) xmin = x;
    if (x > xmax) xmax = x;
    if (y < ymin) ymin = y;
    if (y > ymax) ymax = y;
  }
  return SgsEnvelopeToPlane(coordref, xmin, ymin, xmax, ymax, envelope);
}

db_envelope* db_expand_envelope_for_rtree(db_envelope* e) {
  double error = 0;
  for (double v : {e->xmin, e->ymin, e->xmax, e->ymax}) {
    const double d = std::fabs(v - static_cast<double>(static_cast<float>(v)));
    if (d > error) error = d;
  }
  // Twice the largest rounding error of the four values, with a floor for small errors, applied to
  // all sides. For 16777217 the nearest float is 16777216, so the error is 1 and the margin 2.
  const double margin = error < 1.1920928955078125e-7 ? 2.384185791015625e-7 : 2 * error;
  e->xmin -= margin;
  e->ymin -= margin;
  e->xmax += margin;
  e->ymax += margin;
  return e;
}

// The division is done in double, so fractions survive: false_x 100, units 1000 and integer 2500
// give 102.5.
int SgsEnvelopeToPlane(const SgCoordRef* c, int64_t xmin, int64_t ymin, int64_t xmax, int64_t ymax,
                       db_envelope* envelope) {
  envelope->xmin = c->false_x + static_cast<double>(xmin) / c->xy_units;
  envelope->ymin = c->false_y + static_cast<double>(ymin) / c->xy_units;
  envelope->xmax = c->false_x + static_cast<double>(xmax) / c->xy_units;
  envelope->ymax = c->false_y + static_cast<double>(ymax) / c->xy_units;
  return SES_SUCCESS;
}

int db_geopackage_blob_get_geometry_header(const unsigned char* blob, int size, db_gpkg_header* h) {
  *h = db_gpkg_header();
  if (blob == nullptr || size <= 16 || blob[0] != 'G' || blob[1] != 'P') return SES_INVALID_SHAPE;
  h->version = blob[2];
  if (h->version != 0) return SES_INVALID_SHAPE;
  const int flags = blob[3];
  h->little_endian = flags & 1;
  h->envelope_indicator = (flags >> 1) & 7;
  h->empty = (flags & 0xF0) != 0 ? 1 : 0;
  h->srs_id = static_cast<int32_t>(read_u32_(blob + 4, h->little_endian != 0));
  // Eight fixed bytes plus 0, 4, 6, 6 or 8 doubles. The three-bit indicator can reach 7, so it
  // must be checked before it indexes this table. A flags byte of 3 means little endian and
  // indicator 1, hence 40 bytes.
  static const int lengths[5] = {8, 40, 56, 56, 72};
  if (h->envelope_indicator > 4) return SES_INVALID_SHAPE;
  h->header_length = lengths[h->envelope_indicator];
  if (size <= h->header_length + 8) return SES_INVALID_SHAPE;
  if (h->envelope_indicator > 0) {
    const bool le = h->little_endian != 0;
    h->minx = read_double_(blob + 8, le);
    h->maxx = read_double_(blob + 16, le);
    h->miny = read_double_(blob + 24, le);
    h->maxy = read_double_(blob + 32, le);
  }
  const unsigned char order = blob[h->header_length];
  if (order > 1) return SES_INVALID_SHAPE;
  // The WKB states its own byte order, which may differ from the header's.
  h->wkb_type = read_u32_(blob + h->header_length + 1, order == 1);
  return SES_SUCCESS;
}

// Judges the head alone and reads no coordinate. The empty flag passes, higher flag bits do not.
int db_geopackage_is_valid(const unsigned char* blob, int size) {
  if (blob == nullptr || size <= 16 || blob[0] != 'G' || blob[1] != 'P' || blob[2] != 0 || blob[3] >= 32) return 0;
  db_gpkg_header h;
  if (db_geopackage_blob_get_geometry_header(blob, size, &h) != 0) return 0;
  if (h.srs_id < -1) return 0;
  const uint32_t kind = h.wkb_type % 1000, family = h.wkb_type / 1000;
  return kind >= 1 && kind <= 7 && family <= 3 ? 1 : 0;
}

int db_geopackage_blob_get_extent(const unsigned char* blob, int size, db_envelope* envelope) {
  db_gpkg_header h;
  const int rc = db_geopackage_blob_get_geometry_header(blob, size, &h);
  if (rc != 0) return rc;
  *envelope = db_empty_envelope();
  if (h.empty) return SES_SUCCESS;
  if (h.envelope_indicator > 0) {
    *envelope = db_envelope{h.minx, h.miny, h.maxx, h.maxy};
    return SES_SUCCESS;
  }
  Wkb_reader_ reader{blob + h.header_length, blob + size, envelope};
  // The walk may have merged points before it failed, hence the reset.
  if (!reader.geometry_(0)) {
    *envelope = db_empty_envelope();
    return SES_INVALID_SHAPE;
  }
  return SES_SUCCESS;
}

int db_compressed_feature_to_geopackage_blob(const void*, void*) { return SES_NOT_IMPLEMENTED; }
int db_geopackage_blob_to_compressed_feature(const void*, void*) { return SES_NOT_IMPLEMENTED; }

// Codes run in fours from 4 (plain, m, z, z with m), so the remainder tells: 14 gives 2 and has z,
// 13 gives 1 and has not.
int SES_comp_feature_has_3D(int geometry_type) {
  const int r = (geometry_type - 4) % 4;
  return geometry_type >= 4 && (r == 2 || r == 3) ? 1 : 0;
}

int SES_comp_feature_has_measure(int geometry_type) { return geometry_type % 2 != 0 ? 1 : 0; }

// Splits the thousands from the rest: 2003 is family 2, kind 3, and gives old code 5, dimension 5.
// The range test must come before the table lookups, since a negative type would index below them.
void db_new_geo_type_to_old(int iso_type, int* old_code, int* dimension) {
  static const int olds[7] = {0, 1, 3, 5, 7, 9, 11};
  const int family = iso_type / 1000, k = iso_type % 1000;
  const bool known = iso_type >= 0 && family <= 3 && k <= 6 && !(family == 3 && k == 0);
  if (!known) {
    *old_code = 0;
    *dimension = 4;
    return;
  }
  static const int dims[4] = {2, 3, 5, 4};
  *old_code = olds[k];
  *dimension = dims[family];
}

// Old code 5 with z and m gives 16 + 2 + 1 = 19, which the two feature tests above read back as
// having both.
int db_ogc_to_shape_sql_type(int old_code, int has_z, int has_m) {
  int base = 0;
  switch (old_code) {
    case 1: base = 4; break;
    case 3: base = 12; break;
    case 5: base = 16; break;
    case 7: base = 8; break;
    case 9: base = 20; break;
    case 11: base = 24; break;
    default: return 0;
  }
  return base + (has_z ? 2 : 0) + (has_m ? 1 : 0);
}

int SES_get_compressed_buffer_size(const unsigned char* stream, int size) {
  int64_t v = 0;
  if (stream == nullptr || size <= 0 || SES_decode_varINT64(stream, stream + size, &v) == nullptr)
    return SES_INVALID_SHAPE;
  // The upper bound keeps the sum below from overflowing an int. A first byte of 20 gives 28.
  if (v < 0 || v > INT32_MAX - 8) return SES_INVALID_SHAPE;
  return static_cast<int>(v) + 8;
}

int db_vq_error_get_string(int code, char* buffer) {
  if (buffer == nullptr) return SES_INVALID_POINTER;
  const char* message = nullptr;
  switch (code) {
    case 0: message = "Success"; break;
    case -1: message = "Operation Failed"; break;
    case -12: message = "Out of server memory"; break;
    case -27: message = "Invalid shape"; break;
    case -65: message = "Invalid pointer argument to function"; break;
    case -66: message = "Invalid parameter value passed to function"; break;
    case -83: message = "Function or option not implemented yet"; break;
    case -141: message = "The given coordinate reference object handle is invalid"; break;
    case -250: message = "Operation generated a SQL statement too long to process"; break;
    case -255: message = "Spatial reference entry does not exist"; break;
    case -268: message = "Geometry entry does not exist"; break;
    case -393: message = "The destination string buffer is too small"; break;
    case -1008: message = "DBMS does NOT support this function"; break;
    default:
      // Codes of the table that no function of this system produces.
      message = (code <= 0 && code >= -571) || (code <= -1000 && code >= -1020) ? "Unspecified error"
                                                                                 : "Invalid Error Code";
      break;
  }
  std::strcpy(buffer, message);
  // The fallback text doubles as the signal for an unknown code, so it must stay the same here and
  // above. Code -2 gives the unspecified text and 0; code 5 gives the fallback and -66.
  return std::strcmp(message, "Invalid Error Code") == 0 ? SES_INVALID_PARAMETER : SES_SUCCESS;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
