/*
 * Reads, crops, writes and prints vertical grids in five file formats, with pe_vtm_hdr_t carrying
 * the shared state: the open file, a mutex, the row layout and the values. On the way in, open_
 * allocates the header, from_file_ sets defaults, parses and checks the layout, and
 * pe_vtm_std_read_data loads the rows southernmost first and closes the file. On the way out,
 * to_file_ must run before pe_vtm_std_write_data, because it fixes the header length and row
 * layout that the row writer relies on. pe_vtm_std_load_constants hands the finished header to a
 * constants object, which then holds it until it is unloaded.
 */
#include "projection/transformations/vertical_grids.h"

#include <sys/types.h>

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "common/numeric_constants.h"
#include "projection/geodesy/extents.h"
#include "projection/geodesy/latitudes.h"
#include "projection/objects/constants.h"
#include "projection/support/datahome.h"
#include "projection/support/memory.h"
#include "projection/support/mutex.h"
#include "projection/support/numbers.h"
#include "projection/support/paths.h"
#include "projection/support/strings.h"

// The five grid formats share one internal header; each format only reads
// and writes its own header and fixes its row layout. What a header claims
// is checked against its file before any row is read (check_layout_), and
// the writers write the layout their readers derive (fix_layout_).

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// Default for the header's empty value; a standard header brings its own, which replaces it.
constexpr double kEmpty_ = 9999.0;

// Header sizes in the file; the rows start at or after them.
constexpr int kGeoid_header_ = 44;
// Six 4-byte floats: the latitude range, the longitude range and the two spacings.
constexpr int kEgm96_header_ = 24;
// 64 bytes of text, three 4-byte integers and four 4-byte floats: 64 + 12 + 16 = 92.
constexpr int kVertcon_header_ = 92;
constexpr int kVertcon_id_ = 64;
constexpr int kStd_header_ = 240;

// The enumerators index the table in info_, so their order and the order of its rows must change
// together.
enum class Format_ { geoid, egm96, egm84, vertcon, vtgridfile };

// header_size serves twice: as the default hdrlen and as the smallest hdrlen that check_layout_
// accepts. It is 0 for EGM84, whose rows start at the first byte.
struct Format_info_ {
  const char* subdirectory;
  const char* extension;
  const char* info;
  int header_size;
};

const Format_info_& info_(Format_ f) {
  static const Format_info_ table[] = {
      {"geoid", "bin", "geoid", kGeoid_header_}, {"egm", "grd", "EGM96", kEgm96_header_},
      {"egm", "grd", "EGM84", 0},                {"vertcon", "", "vertcon", kVertcon_header_},
      {"vtgridfiles", "vtd", "VTGridFile", kStd_header_},
  };
  // For example, egm84 has the value 2 and picks the third row.
  return table[static_cast<int>(f)];
}

// Works on its own copy, so the caller's number keeps its byte order.
int32_t swapped_(int32_t v) {
  pe_swap4_int(&v, 1);
  return v;
}

// Numbers in a header buffer, in the file's byte order.
int32_t vertical_grids_get_int_(const unsigned char* p, bool flip) {
  // Copied rather than read through a cast pointer, since the byte buffer promises no alignment
  // for wider types.
  int32_t v;
  std::memcpy(&v, p, 4);
  if (flip) pe_swap4_int(&v, 1);
  return v;
}
float vertical_grids_get_float_(const unsigned char* p, bool flip) {
  float v;
  std::memcpy(&v, p, 4);
  if (flip) pe_swap4_flt(&v, 1);
  return v;
}
double vertical_grids_get_double_(const unsigned char* p, bool flip) {
  double v;
  std::memcpy(&v, p, 8);
  if (flip) pe_swap8_dbl(&v, 1);
  return v;
}
void put_int_(unsigned char* p, int32_t v, bool flip) {
  if (flip) pe_swap4_int(&v, 1);
  std::memcpy(p, &v, 4);
}
void put_float_(unsigned char* p, double value, bool flip) {
  // Narrowing comes before the swap, as it is the 4-byte pattern that gets reversed. fix_layout_
  // allows for the precision lost here.
  float v = static_cast<float>(value);
  if (flip) pe_swap4_flt(&v, 1);
  std::memcpy(p, &v, 4);
}
void put_double_(unsigned char* p, double v, bool flip) {
  if (flip) pe_swap8_dbl(&v, 1);
  std::memcpy(p, &v, 8);
}

// A short read counts as failure, and so does a null stream, which spares the callers a check of
// their own.
bool read_bytes_(FILE* fp, void* buffer, size_t size) {
  return fp != nullptr && std::fread(buffer, 1, size, fp) == size;
}
bool write_bytes_(FILE* fp, const void* buffer, size_t size) {
  return fp != nullptr && std::fwrite(buffer, 1, size, fp) == size;
}
// A count of zero or less writes nothing and succeeds, so rows without padding need no special
// case. A count of 300 goes out as 256 bytes and then 44.
bool write_zeros_(FILE* fp, int64_t count) {
  static const unsigned char zeros[256] = {};
  for (; count > 0; count -= static_cast<int64_t>(sizeof zeros)) {
    const size_t n = count < static_cast<int64_t>(sizeof zeros) ? static_cast<size_t>(count) : sizeof zeros;
    if (!write_bytes_(fp, zeros, n)) return false;
  }
  return true;
}

bool seek_(FILE* fp, int64_t offset, int whence) {
  return fp != nullptr && fseeko(fp, static_cast<off_t>(offset), whence) == 0;
}

// The file's size in bytes, the position kept; -1 when it cannot be told.
int64_t vertical_grids_file_size_(FILE* fp) {
  const off_t here = ftello(fp);
  if (here < 0 || fseeko(fp, 0, SEEK_END) != 0) return -1;
  const off_t end = ftello(fp);
  // A position that cannot be restored is a failure too, since the caller would go on reading from
  // the wrong place.
  if (fseeko(fp, here, SEEK_SET) != 0) return -1;
  return end;
}

// Clears the whole field and copies at most size - 1 bytes, so the result is terminated even when
// the source text is not. The length, not a terminator, bounds the read.
void set_text_(char* field, int size, const char* text, int length) {
  std::memset(field, 0, static_cast<size_t>(size));
  const int n = length < size - 1 ? length : size - 1;
  std::memcpy(field, text, static_cast<size_t>(n));
}

// lon_max and lat_max from the counts, then cm and wrap.
void derive_maxima_(pe_vtm_hdr_t* h) {
  // In doubles: the counts are not checked yet.
  h->lon_max = h->lon_min + (static_cast<double>(h->ncols) - 1) * h->delta_lon;
  // A line of n nodes has n - 1 steps: 721 rows from -90 at 0.25 end at -90 + 720 * 0.25 = 90.
  h->lat_max = h->lat_min + (static_cast<double>(h->nrows) - 1) * h->delta_lat;
}
void derive_centre_(pe_vtm_hdr_t* h) {
  h->cm = (h->lon_min + h->lon_max) / 2;
  // The comparison is exact: a grid wraps when its first meridian is repeated as its last column.
  // Columns from 0 to 360 wrap around a centre of 180, while columns from 0 to 359.75 do not.
  h->wrap = h->lon_max - h->lon_min == 360.0 ? 1 : 0;
}

// The EGM96 node count along one axis, as its reader derives it from the
// header's range and spacing; 0 when they make no count.
int32_t range_count_(double min, double max, double delta) {
  // Adding 0.5 before the floor rounds to the nearest step, which absorbs the error of
  // single-precision spacings. A range of -90 to 90 at 0.25 gives 720 steps and 721 nodes.
  const double n = std::floor((max - min) / delta + 0.5) + 1;
  // A zero spacing yields an infinity or a NaN, which fails this test. The test must precede the
  // cast, because converting a value outside the integer range is undefined.
  return n >= 1 && n < 2147483647.0 ? static_cast<int32_t>(n) : 0;
}

// Whether the header describes a grid whose rows, after a file header of
// header_size bytes, all lie inside its file. Every reader ends here, so
// that no later read or seek of a row can pass the end of the file.
bool check_layout_(const pe_vtm_hdr_t* h, int header_size) {
  if (h->fp == nullptr || h->ncols < 1 || h->nrows < 1 || h->l_pad < 0 || h->r_pad < 0) return false;
  // The sum is formed in 64 bits so that huge counts cannot overflow into a match. With l_pad 4,
  // 37 columns and no r_pad, reclen must be 152.
  if (static_cast<int64_t>(h->reclen) != static_cast<int64_t>(h->l_pad) + 4 * static_cast<int64_t>(h->ncols) + h->r_pad)
    return false;
  if (h->hdrlen < header_size) return false;
  for (double v : {h->lon_min, h->lon_max, h->lat_min, h->lat_max, h->cm, h->scale})
    if (!std::isfinite(v)) return false;
  // Written as a negated comparison so that a NaN spacing is refused along with zero and negative
  // ones.
  if (!(h->delta_lon > 0) || !(h->delta_lat > 0) || !std::isfinite(h->delta_lon) || !std::isfinite(h->delta_lat))
    return false;
  // A zero scale is refused because pe_vtm_std_read_data divides by it.
  if (h->scale == 0 || h->lon_max < h->lon_min || h->lat_max < h->lat_min) return false;
  const int64_t size = vertical_grids_file_size_(h->fp);
  // Two 32-bit factors cannot overflow the 64-bit product. Bytes after the last row are allowed.
  // An EGM84 grid needs 19 * 148 = 2812 bytes.
  return size >= 0 && h->hdrlen + static_cast<int64_t>(h->nrows) * h->reclen <= size;
}

// Sets the row layout the format's reader derives, so that the rows
// written land where the reader looks for them; false when the grid
// cannot be held by the format.
bool fix_layout_(pe_vtm_hdr_t* h, Format_ f) {
  // The bound on ncols keeps 4 * ncols + 4, the longest record set below, within 32 bits:
  // 536870910 columns give 2147483644.
  if (h->ncols < 1 || h->nrows < 1 || h->ncols > (2147483647 - 4) / 4) return false;
  h->l_pad = 0;
  h->r_pad = 0;
  h->reclen = 4 * h->ncols;
  switch (f) {
    case Format_::geoid:
      h->hdrlen = kGeoid_header_;
      h->lat_dir = 1;
      return true;
    case Format_::egm96: {
      // The reader counts nodes from the header's single-precision numbers.
      const auto f32 = [](double v) { return static_cast<double>(static_cast<float>(v)); };
      h->hdrlen = kEgm96_header_;
      h->lat_dir = 2;
      // Refuses a grid whose range and spacing, once narrowed, give other counts than its own. The
      // reader would derive a different row length from them and misplace the values.
      return range_count_(f32(h->lat_min), f32(h->lat_max), f32(h->delta_lat)) == h->nrows &&
             range_count_(f32(h->lon_min), f32(h->lon_max), f32(h->delta_lon)) == h->ncols;
    }
    case Format_::egm84:
      // Nothing in the file tells its byte order: it is read big-endian.
      h->hdrlen = 0;
      h->lat_dir = 2;
      h->qbyteflip = pe_is_little_endian();
      // Ten-degree nodes over the whole globe: 180 / 10 + 1 rows and 360 / 10 + 1 columns. With no
      // header in the file, another shape could not be told to a reader.
      return h->nrows == 19 && h->ncols == 37;
    case Format_::vertcon:
      // Each record leads with a 4-byte word and the header is one record:
      // a record shorter than the header cannot hold it.
      h->l_pad = 4;
      h->reclen = h->hdrlen = 4 * h->ncols + 4;
      h->lat_dir = 1;
      // This asks for at least 22 columns: 4 * 22 + 4 = 92, whereas 21 columns give 88 and are
      // refused.
      return h->hdrlen >= kVertcon_header_;
    case Format_::vtgridfile:
      // lat_dir is left as the caller set it, because this format stores the direction in its
      // header.
      h->hdrlen = kStd_header_;
      return true;
  }
  return false;
}

// On success the header takes over the stream, including one passed in by the caller, and
// pe_vtm_hdr_close closes it. On a null result a passed stream has not been closed and stays with
// the caller. A name is required even when a stream is given.
pe_vtm_hdr_t* open_(Format_ f, const char* name, FILE* fp) {
  if (name == nullptr || *name == '\0') return nullptr;
  auto* h = static_cast<pe_vtm_hdr_t*>(pe_allocate_rtn(sizeof(pe_vtm_hdr_t), 0, 0));
  if (h == nullptr) return nullptr;
  std::memset(h, 0, sizeof *h);
  pe_strncpy(h->pathname, name, PE_VTM_PATH_LEN);
  if (fp == nullptr) {
    const Format_info_& info = info_(f);
    // Names come from text: the data home confines them.
    fp = pe_datahome_open(h->pathname, "vertical", info.subdirectory, name, info.extension, 0);
    if (fp == nullptr) {
      pe_deallocate_rtn(h, 0, 0);
      return nullptr;
    }
  }
  h->fp = fp;
  return h;
}

void default_(pe_vtm_hdr_t* h, Format_ f, int interp_type, int file_type) {
  if (h == nullptr) return;
  // The stream, mutex, values and path are carried across the memset. Zeroing them would lose
  // resources the header owns, so defaults can also be set on a header already in use.
  FILE* fp = h->fp;
  pe_mutex_t* mutex = h->mutex;
  float* data = h->data;
  char pathname[PE_VTM_PATH_LEN];
  std::memcpy(pathname, h->pathname, sizeof pathname);
  std::memset(h, 0, sizeof *h);
  h->fp = fp;
  h->mutex = mutex;
  h->data = data;
  std::memcpy(h->pathname, pathname, sizeof pathname);
  const Format_info_& info = info_(f);
  pe_strncpy(h->info, info.info, PE_VTM_INFO_LEN);
  h->hdrlen = info.header_size;
  h->qbyteflip = pe_is_little_endian();
  // 1 means that the file's first row is the southernmost, 2 that it is the northernmost.
  h->lat_dir = f == Format_::egm96 || f == Format_::egm84 ? 2 : 1;
  h->mode = f == Format_::vertcon ? PE_VTM_MODE_ADD : PE_VTM_MODE_ABOVE;
  // Values are divided by the scale on reading and multiplied by it on writing: a stored 1500
  // becomes 1.5 in memory for VERTCON.
  h->scale = f == Format_::vertcon ? 1000 : 1;
  h->empty = kEmpty_;
  h->interp_type = interp_type;
  h->file_type = file_type;
  if (f == Format_::vertcon) {
    // With no columns yet a record is just its leading word; vertcon_read_ sets both lengths again
    // once it knows the count.
    h->l_pad = 4;
    h->reclen = h->hdrlen = 4;
  }
  // For EGM84 these defaults are the full description of the grid, since from_file_ reads nothing
  // more for it. The record length is 4 * 37 = 148.
  if (f == Format_::egm84) {
    h->lat_min = -90;
    h->lat_max = 90;
    h->lon_min = 0;
    h->lon_max = 360;
    h->delta_lat = h->delta_lon = 10;
    h->nrows = 19;
    h->ncols = 37;
    h->reclen = 148;
    h->cm = 180;
    h->wrap = 1;
  }
}

int geoid_read_(pe_vtm_hdr_t* h) {
  unsigned char b[kGeoid_header_];
  if (!read_bytes_(h->fp, b, sizeof b)) return -1;
  // The kind is written as 1: read as a large number, it was written in the
  // other byte order.
  const bool flip = vertical_grids_get_int_(b + 40, false) > 10;
  // A 1 written in the other byte order reads as 16777216. Values up to 10 are taken to be in the
  // machine's own order.
  h->qbyteflip = flip ? 1 : 0;
  h->lat_min = vertical_grids_get_double_(b, flip);
  h->lon_min = vertical_grids_get_double_(b + 8, flip);
  h->delta_lat = vertical_grids_get_double_(b + 16, flip);
  h->delta_lon = vertical_grids_get_double_(b + 24, flip);
  h->nrows = vertical_grids_get_int_(b + 32, flip);
  h->ncols = vertical_grids_get_int_(b + 36, flip);
  // Checked before the multiplication: 536870911 columns give 2147483644 bytes, the largest record
  // that fits 32 bits.
  if (h->ncols < 1 || h->ncols > 536870911) return -1;
  h->reclen = 4 * h->ncols;
  derive_maxima_(h);
  derive_centre_(h);
  return 0;
}

int egm96_read_(pe_vtm_hdr_t* h) {
  unsigned char b[kEgm96_header_];
  if (!read_bytes_(h->fp, b, sizeof b)) return -1;
  // No field marks the byte order, so it is inferred from magnitudes, and a single implausible
  // number decides for the whole header. A 90 with its bytes reversed reads as about 6.5e-41, far
  // below 1e-20. Zero is skipped because it looks the same in both orders.
  bool flip = false;
  for (int i = 0; i < 6; ++i) {
    const double v = std::fabs(vertical_grids_get_float_(b + 4 * i, false));
    if (v != 0 && (v < 1e-20 || v > 1e20)) flip = true;
  }
  h->qbyteflip = flip ? 1 : 0;
  h->lat_min = vertical_grids_get_float_(b, flip);
  h->lat_max = vertical_grids_get_float_(b + 4, flip);
  h->lon_min = vertical_grids_get_float_(b + 8, flip);
  h->lon_max = vertical_grids_get_float_(b + 12, flip);
  h->delta_lat = vertical_grids_get_float_(b + 16, flip);
  h->delta_lon = vertical_grids_get_float_(b + 20, flip);
  // The file holds ranges instead of counts; range_count_ gives 0 for an unusable pair, which the
  // check below rejects.
  h->nrows = range_count_(h->lat_min, h->lat_max, h->delta_lat);
  h->ncols = range_count_(h->lon_min, h->lon_max, h->delta_lon);
  if (h->ncols < 1 || h->ncols > 536870911 || h->nrows < 1) return -1;
  h->reclen = 4 * h->ncols;
  derive_centre_(h);
  return 0;
}

int vertcon_read_(pe_vtm_hdr_t* h) {
  unsigned char b[kVertcon_header_];
  if (!read_bytes_(h->fp, b, sizeof b)) return -1;
  // The text may fill its 64 bytes without a terminator, so it is copied by length.
  set_text_(h->info, PE_VTM_INFO_LEN, reinterpret_cast<const char*>(b), kVertcon_id_);
  // The word at offset 72 holds 1; anything else is taken to mean the other byte order.
  const bool flip = vertical_grids_get_int_(b + 72, false) != 1;
  h->qbyteflip = flip ? 1 : 0;
  h->ncols = vertical_grids_get_int_(b + 64, flip);
  h->nrows = vertical_grids_get_int_(b + 68, flip);
  h->lon_min = vertical_grids_get_float_(b + 76, flip);
  h->delta_lon = vertical_grids_get_float_(b + 80, flip);
  h->lat_min = vertical_grids_get_float_(b + 84, flip);
  h->delta_lat = vertical_grids_get_float_(b + 88, flip);
  // One column fewer than the other readers allow, because the leading word adds 4 bytes to the
  // record.
  if (h->ncols < 1 || h->ncols > 536870910) return -1;
  // The header occupies one full record, so the first row starts one record length into the file.
  h->reclen = h->hdrlen = 4 * h->ncols + 4;
  derive_maxima_(h);
  derive_centre_(h);
  return 0;
}

// Parsing starts at the stream's current position, so the stream must stand at the beginning of
// the grid. A failure returns -1 and leaves the header allocated, with its stream still open, for
// the caller to close.
int from_file_(pe_vtm_hdr_t* h, Format_ f, int interp_type, int file_type) {
  if (h == nullptr || h->fp == nullptr) return -1;
  // Defaults go in first, so that the reader has to set just the fields its file provides.
  default_(h, f, interp_type, file_type);
  int result = 0;
  switch (f) {
    case Format_::geoid:
      result = geoid_read_(h);
      break;
    case Format_::egm96:
      result = egm96_read_(h);
      break;
    case Format_::egm84:
      break;
    case Format_::vertcon:
      result = vertcon_read_(h);
      break;
    case Format_::vtgridfile:
      // Returns directly because the standard reader runs check_layout_ itself.
      return pe_vtm_std_hdr_from_file(h, interp_type, file_type);
  }
  if (result != 0 || !check_layout_(h, info_(f).header_size)) return -1;
  // The reader stopped after 92 bytes, but the header record may be longer: with 37 columns the
  // first row begins at byte 152.
  if (f == Format_::vertcon && !seek_(h->fp, h->hdrlen, SEEK_SET)) return -1;
  return 0;
}

// fix_layout_ changes the caller's header before anything is written, and pe_vtm_std_write_data
// later depends on those changes. The header goes to the stream's current position, while the rows
// are placed from the start of the file.
int to_file_(pe_vtm_hdr_t* h, Format_ f) {
  if (h == nullptr || h->fp == nullptr || !fix_layout_(h, f)) return -1;
  const bool flip = h->qbyteflip != 0;
  switch (f) {
    case Format_::geoid: {
      unsigned char b[kGeoid_header_];
      put_double_(b, h->lat_min, flip);
      put_double_(b + 8, h->lon_min, flip);
      put_double_(b + 16, h->delta_lat, flip);
      put_double_(b + 24, h->delta_lon, flip);
      put_int_(b + 32, h->nrows, flip);
      put_int_(b + 36, h->ncols, flip);
      // The mark by which geoid_read_ recognises the byte order.
      put_int_(b + 40, 1, flip);
      return write_bytes_(h->fp, b, sizeof b) ? 0 : -1;
    }
    case Format_::egm96: {
      unsigned char b[kEgm96_header_];
      const double values[6] = {h->lat_min, h->lat_max, h->lon_min, h->lon_max, h->delta_lat, h->delta_lon};
      for (int i = 0; i < 6; ++i) put_float_(b + 4 * i, values[i], flip);
      return write_bytes_(h->fp, b, sizeof b) ? 0 : -1;
    }
    case Format_::egm84:
      return 0;
    case Format_::vertcon: {
      unsigned char b[kVertcon_header_] = {};
      // Copies at most 64 bytes without a terminator; the zeroed buffer fills whatever is left.
      std::memcpy(b, h->info, std::strlen(h->info) < static_cast<size_t>(kVertcon_id_) ? std::strlen(h->info)
                                                                                        : kVertcon_id_);
      put_int_(b + 64, h->ncols, flip);
      put_int_(b + 68, h->nrows, flip);
      put_int_(b + 72, 1, flip);
      put_float_(b + 76, h->lon_min, flip);
      put_float_(b + 80, h->delta_lon, flip);
      put_float_(b + 84, h->lat_min, flip);
      put_float_(b + 88, h->delta_lat, flip);
      // Pads the header to a full record. fix_layout_ has ensured that hdrlen is at least 92, so
      // the count is not negative; 37 columns need 152 - 92 = 60 zeros.
      if (!write_bytes_(h->fp, b, sizeof b) || !write_zeros_(h->fp, h->hdrlen - kVertcon_header_)) return -1;
      return std::fflush(h->fp) == 0 ? 0 : -1;
    }
    case Format_::vtgridfile:
      return pe_vtm_std_hdr_to_file(h);
  }
  return -1;
}

// Brings a longitude in degrees within 180 of the centre.
double centred_degrees_(double lon, double centre) {
  return pe_delta_center(lon / Common::degrees_per_radian, centre / Common::degrees_per_radian) *
         Common::degrees_per_radian;
}

// The columns and rows of the grid the extent needs (-2 when it misses the
// grid): the header's box and counts shrink to them, and lead and trail
// receive the bytes of each row to skip before and after its values,
// first_rows the rows to skip before the first row read.
int crop_(pe_vtm_hdr_t* h, const pe_gcs_extent_t* e, int64_t* lead, int64_t* trail, int64_t* first_rows) {
  // The factor takes the extent's unit to radians and the constant takes those to degrees. primem
  // is added unscaled, so it has to be in degrees already.
  const double to_degrees = e->factor * Common::degrees_per_radian;
  double west = e->llon * to_degrees + e->primem;
  double east = e->rlon * to_degrees + e->primem;
  const double south = e->slat * to_degrees;
  const double north = e->nlat * to_degrees;
  if (!std::isfinite(west) || !std::isfinite(east) || !std::isfinite(south) || !std::isfinite(north)) return -2;
  // The box in the grid's own longitudes, as the points are read.
  double width = east - west;
  // An east edge below the west edge means the box crosses the longitude seam: 170 to -170 gives
  // -340, hence a width of 20.
  if (width < 0) width += 360;
  west = centred_degrees_(west, h->cm);
  // East follows from the width instead of being centred by itself, which could put it west of the
  // other edge.
  east = west + width;
  // A box that merely touches an edge of the grid counts as a miss.
  if (west >= h->lon_max || south >= h->lat_max || east <= h->lon_min || north <= h->lat_min) return -2;
  // A box across the seam of a grid that wraps needs every column.
  const bool all_columns = h->wrap != 0 && east > h->lon_max;
  const auto drop = [](double span, double delta) {
    // Counts the whole steps outside the box. Rounding down keeps the node at or just beyond the
    // edge, so points near it still have neighbours on both sides. A span of 2.6 at 0.25 drops 10
    // columns and leaves one 0.1 outside. A negative span, where the box reaches past the grid,
    // drops none.
    const double k = std::floor(span / delta);
    return k > 0 && k < 2147483647.0 ? static_cast<int32_t>(k) : 0;
  };
  int32_t k_west = all_columns ? 0 : drop(west - h->lon_min, h->delta_lon);
  int32_t k_east = all_columns ? 0 : drop(h->lon_max - east, h->delta_lon);
  // Only one of these two counts becomes rows to skip at the start: the southern one when the file
  // runs south to north, the northern one otherwise. The rows dropped at the far end are simply
  // not read.
  const int32_t k_south = drop(south - h->lat_min, h->delta_lat);
  const int32_t k_north = drop(h->lat_max - north, h->delta_lat);
  // Tested before the header is touched, so a miss leaves its box and counts as they were.
  if (static_cast<int64_t>(k_west) + k_east >= h->ncols || static_cast<int64_t>(k_south) + k_north >= h->nrows)
    return -2;
  h->ncols -= k_west + k_east;
  // The box moves by whole steps, which keeps the first remaining column on its original meridian.
  h->lon_min += k_west * h->delta_lon;
  h->lon_max -= k_east * h->delta_lon;
  h->nrows -= k_south + k_north;
  h->lat_min += k_south * h->delta_lat;
  h->lat_max -= k_north * h->delta_lat;
  *lead += 4 * static_cast<int64_t>(k_west);
  *trail += 4 * static_cast<int64_t>(k_east);
  *first_rows = h->lat_dir == 1 ? k_south : k_north;
  return 0;
}

// Both pointers are cleared because pe_vtm_hdr_close comes here again after a load has closed the
// file, and closing a stream twice is undefined. The loaded values are left alone.
void close_file_(pe_vtm_hdr_t* h) {
  if (h->fp != nullptr) std::fclose(h->fp);
  h->fp = nullptr;
  pe_mutex_delete(h->mutex);
  h->mutex = nullptr;
}

const char* file_part_(const char* path) {
  const char* base = pe_path_basename(path);
  return base != nullptr ? base : path;
}

}  // namespace

extern "C" {

// This family and the four after it bind the shared routines to one format. To read, open, then
// call from_file, then load the rows. To write, set up the header, call to_file, then write the
// rows.
pe_vtm_hdr_t* pe_vtm_geoid_hdr_open(const char* name, FILE* fp) { return open_(Format_::geoid, name, fp); }
void pe_vtm_geoid_hdr_default(pe_vtm_hdr_t* hdr, int interp_type, int file_type) {
  default_(hdr, Format_::geoid, interp_type, file_type);
}
int pe_vtm_geoid_hdr_from_file(pe_vtm_hdr_t* hdr, int interp_type, int file_type) {
  return from_file_(hdr, Format_::geoid, interp_type, file_type);
}
int pe_vtm_geoid_hdr_to_file(pe_vtm_hdr_t* hdr) { return to_file_(hdr, Format_::geoid); }

pe_vtm_hdr_t* pe_vtm_egm96_hdr_open(const char* name, FILE* fp) { return open_(Format_::egm96, name, fp); }
void pe_vtm_egm96_hdr_default(pe_vtm_hdr_t* hdr, int interp_type, int file_type) {
  default_(hdr, Format_::egm96, interp_type, file_type);
}
int pe_vtm_egm96_hdr_from_file(pe_vtm_hdr_t* hdr, int interp_type, int file_type) {
  return from_file_(hdr, Format_::egm96, interp_type, file_type);
}
int pe_vtm_egm96_hdr_to_file(pe_vtm_hdr_t* hdr) { return to_file_(hdr, Format_::egm96); }

pe_vtm_hdr_t* pe_vtm_egm84_hdr_open(const char* name, FILE* fp) { return open_(Format_::egm84, name, fp); }
void pe_vtm_egm84_hdr_default(pe_vtm_hdr_t* hdr, int interp_type, int file_type) {
  default_(hdr, Format_::egm84, interp_type, file_type);
}
int pe_vtm_egm84_hdr_from_file(pe_vtm_hdr_t* hdr, int interp_type, int file_type) {
  return from_file_(hdr, Format_::egm84, interp_type, file_type);
}
int pe_vtm_egm84_hdr_to_file(pe_vtm_hdr_t* hdr) { return to_file_(hdr, Format_::egm84); }

pe_vtm_hdr_t* pe_vtm_vertcon_hdr_open(const char* name, FILE* fp) { return open_(Format_::vertcon, name, fp); }
void pe_vtm_vertcon_hdr_default(pe_vtm_hdr_t* hdr, int interp_type, int file_type) {
  default_(hdr, Format_::vertcon, interp_type, file_type);
}
int pe_vtm_vertcon_hdr_from_file(pe_vtm_hdr_t* hdr, int interp_type, int file_type) {
  return from_file_(hdr, Format_::vertcon, interp_type, file_type);
}
int pe_vtm_vertcon_hdr_to_file(pe_vtm_hdr_t* hdr) { return to_file_(hdr, Format_::vertcon); }

pe_vtm_hdr_t* pe_vtm_vtgridfile_hdr_open(const char* name, FILE* fp) { return open_(Format_::vtgridfile, name, fp); }
void pe_vtm_vtgridfile_hdr_default(pe_vtm_hdr_t* hdr, int interp_type, int file_type) {
  default_(hdr, Format_::vtgridfile, interp_type, file_type);
}
int pe_vtm_vtgridfile_hdr_from_file(pe_vtm_hdr_t* hdr, int interp_type, int file_type) {
  return from_file_(hdr, Format_::vtgridfile, interp_type, file_type);
}
int pe_vtm_vtgridfile_hdr_to_file(pe_vtm_hdr_t* hdr) { return to_file_(hdr, Format_::vtgridfile); }

// The struct is read as a raw memory image in the file's byte order, so changing its members would
// change the file format.
int pe_vtm_file_hdr_read(pe_vtm_file_hdr_t* buffer, FILE* fp) {
  return buffer != nullptr && read_bytes_(fp, buffer, sizeof *buffer) ? 0 : -1;
}
int pe_vtm_file_hdr_write(const pe_vtm_file_hdr_t* hdr, FILE* fp) {
  return hdr != nullptr && write_bytes_(fp, hdr, sizeof *hdr) ? 0 : -1;
}

// The magic number is accepted in either byte order; the mark decides later whether to swap.
int pe_vtm_file_hdr_is_valid(const pe_vtm_file_hdr_t* hdr) {
  return hdr != nullptr && (hdr->magic == PE_VTM_MAGIC || swapped_(hdr->magic) == PE_VTM_MAGIC) ? 1 : 0;
}

int pe_vtm_file_hdr_needs_flipping(const pe_vtm_file_hdr_t* hdr) {
  if (hdr == nullptr) return 0;
  // The mark is the integer 1, whose first byte is 1 in a little-endian file and 0 in a big-endian
  // one. Swapping is needed when that disagrees with the machine.
  const bool first_byte_set = reinterpret_cast<const unsigned char*>(&hdr->mark)[0] != 0;
  return pe_is_little_endian() ? (first_byte_set ? 0 : 1) : (first_byte_set ? 1 : 0);
}

// Running this twice restores the original, so it serves both directions. The text needs no swap.
void pe_vtm_file_hdr_flip(pe_vtm_file_hdr_t* hdr) {
  if (hdr == nullptr) return;
  pe_swap4_int(&hdr->magic, 1);
  pe_swap4_int(&hdr->mark, 1);
  pe_swap4_int(&hdr->version, 1);
  pe_swap4_int(&hdr->reserved, 1);
  for (int32_t* v : {&hdr->ncols, &hdr->nrows, &hdr->hdrlen, &hdr->reclen, &hdr->lat_dir, &hdr->mode})
    pe_swap4_int(v, 1);
  for (double* v : {&hdr->lon_min, &hdr->lon_max, &hdr->lat_min, &hdr->lat_max, &hdr->delta_lon, &hdr->delta_lat,
                    &hdr->scale, &hdr->cm, &hdr->empty})
    pe_swap8_dbl(v, 1);
}

// Covers the numbers copied from a file header. The byte-order flag, the paddings and the
// interpolation type are set by the program and must stay as they are.
void pe_vtm_hdr_flip(pe_vtm_hdr_t* hdr) {
  if (hdr == nullptr) return;
  for (int32_t* v : {&hdr->ncols, &hdr->nrows, &hdr->hdrlen, &hdr->reclen, &hdr->lat_dir, &hdr->mode, &hdr->version,
                     &hdr->reserved})
    pe_swap4_int(v, 1);
  for (double* v : {&hdr->lon_min, &hdr->lon_max, &hdr->lat_min, &hdr->lat_max, &hdr->delta_lon, &hdr->delta_lat,
                    &hdr->scale, &hdr->cm, &hdr->empty})
    pe_swap8_dbl(v, 1);
}

void pe_vtm_file_hdr_to_intr_hdr(const pe_vtm_file_hdr_t* f, int interp_type, pe_vtm_hdr_t* h) {
  if (f == nullptr || h == nullptr) return;
  set_text_(h->info, PE_VTM_INFO_LEN, f->info, static_cast<int>(strnlen(f->info, PE_VTM_INFO_LEN)));
  h->ncols = f->ncols;
  h->nrows = f->nrows;
  h->hdrlen = f->hdrlen;
  h->reclen = f->reclen;
  h->lat_dir = f->lat_dir;
  h->mode = f->mode;
  h->version = f->version;
  h->reserved = f->reserved;
  h->lon_min = f->lon_min;
  h->lon_max = f->lon_max;
  h->lat_min = f->lat_min;
  h->lat_max = f->lat_max;
  h->delta_lon = f->delta_lon;
  h->delta_lat = f->delta_lat;
  h->scale = f->scale;
  h->cm = f->cm;
  h->empty = f->empty;
  h->qbyteflip = pe_vtm_file_hdr_needs_flipping(f);
  h->l_pad = h->r_pad = h->file_type = 0;
  h->interp_type = interp_type;
  // The fields above were copied raw. The wrap test has to follow the swap, as it would otherwise
  // compare scrambled longitudes.
  if (h->qbyteflip) pe_vtm_hdr_flip(h);
  h->wrap = h->lon_max - h->lon_min == 360.0 ? 1 : 0;
}

void pe_vtm_intr_hdr_to_file_hdr(pe_vtm_file_hdr_t* f, const pe_vtm_hdr_t* h) {
  if (f == nullptr || h == nullptr) return;
  // Zeroing first keeps stray memory out of the file, including the bytes after the text.
  std::memset(f, 0, sizeof *f);
  pe_strncpy(f->info, h->info, PE_VTM_INFO_LEN);
  f->magic = PE_VTM_MAGIC;
  f->mark = 1;
  f->version = h->version;
  f->reserved = h->reserved;
  f->ncols = h->ncols;
  f->nrows = h->nrows;
  // The fixed length is written whatever the header in memory says, matching what fix_layout_
  // sets.
  f->hdrlen = kStd_header_;
  f->reclen = h->reclen;
  f->lat_dir = h->lat_dir;
  f->mode = h->mode;
  f->lon_min = h->lon_min;
  f->lon_max = h->lon_max;
  f->lat_min = h->lat_min;
  f->lat_max = h->lat_max;
  f->delta_lon = h->delta_lon;
  f->delta_lat = h->delta_lat;
  f->scale = h->scale;
  f->cm = h->cm;
  f->empty = h->empty;
  // The swap comes last and includes the mark, which is how a reader can tell the order.
  if (h->qbyteflip) pe_vtm_file_hdr_flip(f);
}

int pe_vtm_std_hdr_from_file(pe_vtm_hdr_t* hdr, int interp_type, int file_type) {
  if (hdr == nullptr) return -1;
  pe_vtm_file_hdr_t f;
  if (pe_vtm_file_hdr_read(&f, hdr->fp) != 0 || !pe_vtm_file_hdr_is_valid(&f)) return -1;
  pe_vtm_file_hdr_to_intr_hdr(&f, interp_type, hdr);
  // Must follow the conversion, which resets file_type to 0.
  hdr->file_type = file_type;
  return check_layout_(hdr, kStd_header_) ? 0 : -1;
}

int pe_vtm_std_hdr_to_file(pe_vtm_hdr_t* hdr) {
  if (hdr == nullptr || !fix_layout_(hdr, Format_::vtgridfile)) return -1;
  pe_vtm_file_hdr_t f;
  pe_vtm_intr_hdr_to_file_hdr(&f, hdr);
  return pe_vtm_file_hdr_write(&f, hdr->fp);
}

// Returns 1 when the rows are loaded, -1 on failure and -2 when the extent misses the grid. Except
// for a null header, the file is closed in each case, but the header itself stays with the caller.
int pe_vtm_std_read_data(pe_vtm_hdr_t* hdr, const pe_gcs_extent_t* extent) {
  if (hdr == nullptr) return -1;
  if (hdr->fp == nullptr || hdr->ncols < 1 || hdr->nrows < 1) {
    close_file_(hdr);
    return -1;
  }
  int64_t lead = hdr->l_pad, trail = hdr->r_pad, first_rows = 0;
  if (!pe_gcs_extent_is_empty(extent)) {
    const int cropped = crop_(hdr, extent, &lead, &trail, &first_rows);
    if (cropped != 0) {
      close_file_(hdr);
      return cropped;
    }
  }
  const size_t count = static_cast<size_t>(hdr->nrows) * static_cast<size_t>(hdr->ncols);
  auto* values = static_cast<float*>(pe_allocate_rtn(count * sizeof(float), 0, 0));
  // The record length is still that of the full row, although cropping has reduced ncols. Dropping
  // 5 of 37 columns in the west and 10 in the east gives 20 + 88 + 40 = 148 bytes, so skips and
  // values together advance one record.
  bool ok = values != nullptr && seek_(hdr->fp, hdr->hdrlen + first_rows * hdr->reclen, SEEK_SET);
  for (int32_t i = 0; ok && i < hdr->nrows; ++i) {
    // Rows are stored from the south whatever the file's direction: in a north-to-south file of 19
    // rows, the first one read goes to row 18.
    const int32_t row = hdr->lat_dir == 1 ? i : hdr->nrows - 1 - i;
    ok = (lead == 0 || seek_(hdr->fp, lead, SEEK_CUR)) &&
         read_bytes_(hdr->fp, values + static_cast<size_t>(row) * hdr->ncols, 4 * static_cast<size_t>(hdr->ncols)) &&
         (trail == 0 || seek_(hdr->fp, trail, SEEK_CUR));
  }
  close_file_(hdr);
  if (!ok) {
    pe_deallocate_rtn(values, 0, 0);
    return -1;
  }
  // Byte order must be settled before scaling, since the division needs real numbers.
  if (hdr->qbyteflip) pe_swap4_flt(values, static_cast<int>(count));
  if (hdr->scale != 1)
    for (size_t i = 0; i < count; ++i) values[i] = static_cast<float>(values[i] / hdr->scale);
  // The previous values are released only once the new ones are complete; the header owns the new
  // array.
  pe_deallocate_rtn(hdr->data, 0, 0);
  hdr->data = values;
  return 1;
}

int pe_vtm_std_write_data(pe_vtm_hdr_t* hdr) {
  if (hdr == nullptr || hdr->data == nullptr || hdr->ncols < 1 || hdr->nrows < 1) return -1;
  // Starts from hdrlen, so the format's to_file routine must already have set it.
  if (!seek_(hdr->fp, hdr->hdrlen, SEEK_SET)) return -1;
  const bool flip = hdr->qbyteflip != 0;
  for (int32_t i = 0; i < hdr->nrows; ++i) {
    // Mirrors the reader, turning south-first memory back into the file's row order.
    const int32_t row = hdr->lat_dir == 1 ? i : hdr->nrows - 1 - i;
    const float* values = hdr->data + static_cast<size_t>(row) * hdr->ncols;
    if (!write_zeros_(hdr->fp, hdr->l_pad)) return -1;
    for (int32_t c = 0; c < hdr->ncols; ++c) {
      unsigned char b[4];
      // Undoes the reader's division on a temporary, so the values in memory stay unscaled: 1.5 at
      // a scale of 1000 is stored as 1500.
      put_float_(b, values[c] * hdr->scale, flip);
      if (!write_bytes_(hdr->fp, b, 4)) return -1;
    }
    if (!write_zeros_(hdr->fp, hdr->r_pad)) return -1;
  }
  // Flushing brings out write errors that buffering would otherwise hide until the file is closed.
  return std::fflush(hdr->fp) == 0 ? 0 : -1;
}

// Takes ownership of the header: on success the constants object holds it, on failure it has been
// closed and freed, and the caller must not use it again.
int pe_vtm_std_load_constants(pe_constants_t* constants, pe_vtm_hdr_t* hdr, int load_flag,
                              const pe_gcs_extent_t* extent) {
  if (hdr == nullptr) return -1;
  if (!pe_constants_p(constants)) {
    pe_vtm_hdr_close(hdr);
    return -1;
  }
  if (load_flag) {
    const int read = pe_vtm_std_read_data(hdr, extent);
    if (read != 1) {
      pe_vtm_hdr_close(hdr);
      // Passes the reader's code on, so that an extent outside the grid (-2) stays distinct from a
      // failure (-1).
      return read;
    }
  } else {
    // Without loading, the extent is not used and the header keeps its open file. The mutex goes
    // with it because users of that stream share one file position.
    pe_deallocate_rtn(hdr->data, 0, 0);
    hdr->data = nullptr;
    if (hdr->mutex == nullptr) hdr->mutex = pe_mutex_create();
    if (hdr->mutex == nullptr || hdr->fp == nullptr) {
      pe_vtm_hdr_close(hdr);
      return -1;
    }
  }
  pe_constants_data_set(constants, hdr);
  return 1;
}

int pe_vtm_std_unload_constants(pe_constants_t* constants) {
  pe_vtm_hdr_close(static_cast<pe_vtm_hdr_t*>(pe_constants_data(constants)));
  // Cleared so that a later unload does not reach the freed header.
  pe_constants_data_set(constants, nullptr);
  return 0;
}

void pe_vtm_hdr_close(pe_vtm_hdr_t* hdr) {
  if (hdr == nullptr) return;
  close_file_(hdr);
  // The values go before the header, since their pointer is stored in it.
  pe_deallocate_rtn(hdr->data, 0, 0);
  pe_deallocate_rtn(hdr, 0, 0);
}

void pe_vtm_dump_hdr(FILE* out, const pe_vtm_hdr_t* h, int long_form, int heading) {
  if (out == nullptr || h == nullptr) return;
  const char* name = file_part_(h->pathname);
  if (long_form) {
    std::fprintf(out, "-----------\n");
    std::fprintf(out, "pathname  = %s\n", name);
    std::fprintf(out, "info      = %s\n", h->info);
    std::fprintf(out, "ncols     = %d\n", h->ncols);
    std::fprintf(out, "nrows     = %d\n", h->nrows);
    std::fprintf(out, "hdrlen    = %d\n", h->hdrlen);
    std::fprintf(out, "reclen    = %d\n", h->reclen);
    // A swapped file on a big-endian machine and an unswapped one on a little-endian machine are
    // both little-endian, hence the comparison of the two flags.
    std::fprintf(out, "qbyteflip = %s  (file is %s-endian)\n", h->qbyteflip ? "yes" : "no",
                 (h->qbyteflip != 0) == (pe_is_big_endian() != 0) ? "little" : "big");
    std::fprintf(out, "l_pad     = %d\n", h->l_pad);
    std::fprintf(out, "r_pad     = %d\n", h->r_pad);
    std::fprintf(out, "file-type = %d\n", h->file_type);
    std::fprintf(out, "lat-dir   = %s\n", h->lat_dir == 1 ? "S-N" : "N-S");
    std::fprintf(out, "wrap      = %s\n", h->wrap ? "yes" : "no");
    std::fprintf(out, "mode      = %s\n", h->mode == PE_VTM_MODE_ABOVE ? "ABOVE" : "ADD");
    std::fprintf(out, "version   = %d\n", h->version);
    std::fprintf(out, "lon-min   = %8.3f\n", h->lon_min);
    std::fprintf(out, "lon-max   = %8.3f\n", h->lon_max);
    std::fprintf(out, "lat-min   = %8.3f\n", h->lat_min);
    std::fprintf(out, "lat-max   = %8.3f\n", h->lat_max);
    std::fprintf(out, "delta-lon = %8.3f\n", h->delta_lon);
    std::fprintf(out, "delta_lat = %8.3f\n", h->delta_lat);
    std::fprintf(out, "scale     = %8.3f\n", h->scale);
    std::fprintf(out, "cm        = %8.3f\n", h->cm);
    std::fprintf(out, "empty     = %8.3f\n", h->empty);
    return;
  }
  if (heading) {
    std::fprintf(out, "filename         nrow  ncol   lonmin   lonmax   latmin   latmax   d-lon   d-lat\n");
    std::fprintf(out, "--------------- ----- ----- -------- -------- -------- -------- ------- -------\n");
  }
  // A name longer than its 15-character column gets a line of its own, and the blank field below
  // keeps the numbers aligned.
  if (std::strlen(name) > 15) {
    std::fprintf(out, "%s\n", name);
    name = "";
  }
  std::fprintf(out, "%-15s %5d %5d %8.3f %8.3f %8.3f %8.3f %7.3f %7.3f\n", name, h->nrows, h->ncols, h->lon_min,
               h->lon_max, h->lat_min, h->lat_max, h->delta_lon, h->delta_lat);
}

void pe_vtm_dump_data(FILE* out, const pe_vtm_hdr_t* h, int record_headings, int coordinates, int direction,
                      int row_limit) {
  if (out == nullptr || h == nullptr || h->data == nullptr) return;
  // 1 prints from the south and 2 from the north; other values follow the order of the file.
  if (direction != 1 && direction != 2) direction = h->lat_dir == 1 ? 1 : 2;
  // A limit of zero or less prints all rows.
  for (int32_t k = 0; k < h->nrows && (row_limit <= 0 || k < row_limit); ++k) {
    const int32_t row = direction == 1 ? k : h->nrows - 1 - k;
    // Follows the stored row, not the print order, as row 0 lies at lat_min in both directions.
    const double lat = h->lat_min + row * h->delta_lat;
    if (record_headings)
      std::fprintf(out, "-------- Record %6d Row %6d - (%8.3f, %8.3f)\n", k + 1, row, h->lon_min, lat);
    const float* values = h->data + static_cast<size_t>(row) * h->ncols;
    for (int32_t c = 0; c < h->ncols; ++c) {
      // Breaks the line before columns 10, 20 and so on, so 12 columns print as ten values and
      // then two.
      if (c % 10 == 0 && c > 0) {
        std::fprintf(out, "\n");
        if (record_headings && coordinates)
          std::fprintf(out, "--------                            (%8.3f, %8.3f)\n", h->lon_min + c * h->delta_lon, lat);
      }
      std::fprintf(out, "%8.3f", values[c]);
    }
    std::fprintf(out, "\n");
  }
  std::fprintf(out, "\n");
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
