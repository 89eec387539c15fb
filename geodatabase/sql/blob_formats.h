// Readers of the geometry blobs the spatial SQL extension meets in SQL
// values, without building geometry objects: the stored VQ shape blob of
// geodatabase geometry columns (header, extent), the GeoPackage geometry blob
// (header, validity, extent), the variable-length integers, the widening of
// envelopes for the single-precision R*Tree, the geometry type code maps and
// the message table of the extension's negative result codes. Every reader
// stays inside the size it is given. Stateless; any thread.
#pragma once

#include <cstdint>

namespace Kaldo_pelltide {
namespace Geodatabase {

struct SgCoordRef;

// Result codes of the extension (messages from db_vq_error_get_string).
constexpr int SES_SUCCESS = 0;
constexpr int SES_FAILURE = -1;
constexpr int SES_INVALID_SHAPE = -27;
constexpr int SES_INVALID_POINTER = -65;
constexpr int SES_INVALID_PARAMETER = -66;
constexpr int SES_NOT_IMPLEMENTED = -83;
constexpr int SES_INVALID_COORDREF = -141;
constexpr int SES_NO_SPATIAL_REFERENCE = -255;
constexpr int SES_NO_GEOMETRY_ENTRY = -268;
constexpr int SES_NOT_SUPPORTED = -1008;

/// The first byte of a stored geometry blob (the letter d).
constexpr int DB_BLOB_MAGIC = 100;
/// A stored blob shorter than this is no geometry (header and stream).
constexpr int DB_MIN_STORED_BLOB = 18;
/// The longest variable-length integer: 6 + 9 * 7 magnitude bits.
constexpr int SES_MAX_VARINT_BYTES = 10;

/// Decodes the variable-length signed integer at `position`, reading no byte
/// at or after `end`: the position after it, or null when it runs past
/// `end`, takes more than 10 bytes or exceeds 2^63 - 1 in magnitude.
const unsigned char* SES_decode_varINT64(const unsigned char* position, const unsigned char* end, int64_t* value);
/// The same, keeping the low 32 bits.
const unsigned char* SES_decode_varLONG(const unsigned char* position, const unsigned char* end, int32_t* value);

/// Decoded header of a stored blob.
struct db_blob_header {
  int magic = 0;          // byte 0
  int32_t srid = 0;       // bytes 1-3
  int32_t point_count = 0;
  int geometry_type = 0;  // byte 8: base + 2 with z + 1 with m; 0 empty
  int shape_type = 0;     // byte 9 unpacked: 0, 1, 2, 4, 8, +256 multipart, +1000
};

/// 0; -1 when size is below 10; -27 when byte 0 is not 100.
int db_blob_get_compressed_feature_header(const unsigned char* blob, int size, db_blob_header* header);

/// A rectangle in plane coordinates; empty when xmin > xmax or ymin > ymax.
struct db_envelope {
  double xmin, ymin, xmax, ymax;
};
constexpr double DB_EMPTY_LOW = 9.999e35;
constexpr double DB_EMPTY_HIGH = -9.999e35;
db_envelope db_empty_envelope();
bool db_envelope_is_empty(const db_envelope& e);

/// The plane extent of a stored blob on the record's grid: the four stored
/// integers of a blob with more than 10 points, else the points themselves
/// (part separators skipped); the empty envelope for no points. -141 for a
/// null record, -1 below 10 bytes, -27 for a bad magic or a blob that ends
/// inside what it announces.
int db_geometry_blob_get_extent(const unsigned char* blob, int size, const SgCoordRef* coordref,
                                db_envelope* envelope);
/// Widens the envelope in place by the single-precision error of its values
/// (at least 2^-22) so that the R*Tree's float boxes still contain it.
db_envelope* db_expand_envelope_for_rtree(db_envelope* envelope);
/// Grid integers to plane coordinates: false origin + integer / units.
int SgsEnvelopeToPlane(const SgCoordRef* coordref, int64_t xmin, int64_t ymin, int64_t xmax, int64_t ymax,
                       db_envelope* envelope);

/// Decoded GeoPackage geometry header.
struct db_gpkg_header {
  int version = 0;
  int envelope_indicator = 0;  // 0-4
  int empty = 0;
  int32_t srs_id = 0;
  uint32_t wkb_type = 0;
  int header_length = 0;       // offset of the WKB
  int little_endian = 0;       // byte order of the header numbers
  double minx = DB_EMPTY_LOW, maxx = DB_EMPTY_LOW, miny = DB_EMPTY_HIGH, maxy = DB_EMPTY_HIGH;
};

/// 0 or -27 (too short, not "GP", version not 0, indicator above 4, no room
/// for the WKB's byte order and type, a bad WKB byte order).
int db_geopackage_blob_get_geometry_header(const unsigned char* blob, int size, db_gpkg_header* header);
/// 1 when the header and the WKB's byte order and type are those of a
/// GeoPackage geometry, else 0.
int db_geopackage_is_valid(const unsigned char* blob, int size);
/// The extent: the header's envelope when it carries one, else the WKB
/// body's (NaN coordinates, the empty point, skipped); the empty envelope
/// for an empty geometry. 0 or -27 (bad header, a WKB that runs past the
/// blob, an unknown type, counts beyond the bytes left, nesting past 32).
int db_geopackage_blob_get_extent(const unsigned char* blob, int size, db_envelope* envelope);
/// Conversions between GeoPackage blobs and compressed features: -83.
int db_compressed_feature_to_geopackage_blob(const void* feature, void* blob);
int db_geopackage_blob_to_compressed_feature(const void* blob, void* feature);

/// 1 when the geometry type code has z, resp. m.
int SES_comp_feature_has_3D(int geometry_type);
int SES_comp_feature_has_measure(int geometry_type);
/// ISO geometry type to the old code (1 point, 3 line, 5 polygon, 7, 9, 11
/// multi) and the dimension code (2 xy, 3 xyz, 4 xyzm, 5 xym).
void db_new_geo_type_to_old(int iso_type, int* old_code, int* dimension);
/// The geometry type code of an old code, 0 for codes without one.
int db_ogc_to_shape_sql_type(int old_code, int has_z, int has_m);
/// The first integer of a coordinate stream plus 8, or -27.
int SES_get_compressed_buffer_size(const unsigned char* stream, int size);

/// Copies the message of `code` into buffer (room for 192 bytes): 0, -65
/// for a null buffer, -66 for a code outside the table.
int db_vq_error_get_string(int code, char* buffer);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
