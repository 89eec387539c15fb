// JPEG through libjpeg. libjpeg reports errors by longjmp: each step that
// can fail runs in a small function of its own holding no C++ object, and
// the bitmap is made between them.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/raster/image_codecs.h"
#include "platform/raster/image_limits.h"
#include "platform/raster/pixel_conversions.h"
#include "platform/raster/sk_bitmap.h"

namespace Kaldo_pelltide {
namespace Platform {
namespace {

// Converts between JPEG data in memory and 32-bit bitmaps. decode_jpeg runs create_reader,
// start_reading and read_rows in that order over one Jpeg_reader, allocating the bitmap once the
// header has given the size; encode_jpeg does its compression in write_all. Each of these steps
// sets its own jump target, since a target dies with the function that set it, and reports a
// library error as false. The two outer functions then destroy the libjpeg object, on success and
// failure alike.
struct Jpeg_error {
  // Must stay the first member: the callbacks get a pointer to manager and cast it to the whole
  // Jpeg_error.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  bool truncated;
};

void error_exit(j_common_ptr info) { std::longjmp(reinterpret_cast<Jpeg_error*>(info->err)->jump, 1); }

// Warnings are kept quiet; running out of data is remembered (the library
// then pads the image with grey and would report success).
void emit_message(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<Jpeg_error*>(info->err)->truncated = true;
}

void output_message(j_common_ptr) {}

void init_error(Jpeg_error* error) {
  std::memset(error, 0, sizeof *error);
  jpeg_std_error(&error->manager);
  error->manager.error_exit = error_exit;
  error->manager.emit_message = emit_message;
  error->manager.output_message = output_message;
}

struct Jpeg_reader {
  jpeg_decompress_struct info;
  Jpeg_error error;
  bool cmyk;
};

// Reads the header and starts decompression; false on a fault.
bool start_reading(Jpeg_reader* r, const std::uint8_t* data, std::size_t size, bool bounds_only) {
  if (setjmp(r->error.jump)) return false;
  jpeg_read_header(&r->info, TRUE);
  r->cmyk = r->info.jpeg_color_space == JCS_CMYK || r->info.jpeg_color_space == JCS_YCCK;
  // libjpeg turns YCCK into CMYK but neither into RGB, so decode_jpeg finishes those itself. Both
  // outputs take 4 bytes per pixel, which lets read_rows treat them alike, and the RGBA one has
  // its alpha filled with 255.
  r->info.out_color_space = r->cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  if (bounds_only) {
    jpeg_calc_output_dimensions(&r->info);
    return true;
  }
  (void)data;
  (void)size;
  jpeg_start_decompress(&r->info);
  return true;
}

// Reads every row into pixels (4 bytes per pixel); false on a fault.
bool read_rows(Jpeg_reader* r, std::uint8_t* pixels, std::size_t row_bytes) {
  if (setjmp(r->error.jump)) return false;
  while (r->info.output_scanline < r->info.output_height) {
    JSAMPROW row = pixels + std::size_t(r->info.output_scanline) * row_bytes;
    if (jpeg_read_scanlines(&r->info, &row, 1) != 1) return false;
  }
  jpeg_finish_decompress(&r->info);
  // Finishing reads on to the end marker, so data missing after the last row also sets truncated;
  // hence the flag is tested last.
  return !r->error.truncated;
}

bool create_reader(Jpeg_reader* r, const std::uint8_t* data, std::size_t size) {
  init_error(&r->error);
  // Set before creation, which already reports its failures through err.
  r->info.err = &r->error.manager;
  if (setjmp(r->error.jump)) return false;
  jpeg_create_decompress(&r->info);
  jpeg_mem_src(&r->info, data, static_cast<unsigned long>(size));
  return true;
}

struct Jpeg_writer {
  jpeg_compress_struct info;
  Jpeg_error error;
  unsigned char* buffer;
  unsigned long length;
};

bool write_all(Jpeg_writer* w, const SkBitmap* bitmap, int quality) {
  if (setjmp(w->error.jump)) return false;
  jpeg_create_compress(&w->info);
  jpeg_mem_dest(&w->info, &w->buffer, &w->length);
  w->info.image_width = JDIMENSION(bitmap->width());
  w->info.image_height = JDIMENSION(bitmap->height());
  w->info.input_components = 4;
  // The fourth byte is skipped, so white at alpha 128, stored as 128 in each byte, is written as
  // grey 128.
  w->info.in_color_space = JCS_EXT_RGBX;
  // Picks the JPEG's own colour space from the input one set above, and resets the tables that
  // jpeg_set_quality then scales, so the order of these calls matters.
  jpeg_set_defaults(&w->info);
  jpeg_set_quality(&w->info, quality, TRUE);
  jpeg_start_compress(&w->info, TRUE);
  while (w->info.next_scanline < w->info.image_height) {
    JSAMPROW row = bitmap->getAddr(0, int(w->info.next_scanline));
    jpeg_write_scanlines(&w->info, &row, 1);
  }
  jpeg_finish_compress(&w->info);
  return true;
}

}  // namespace

bool decode_jpeg(const std::uint8_t* data, std::size_t size, SkBitmap* out, bool bounds_only) {
  if (!data || size < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF) return false;
  Jpeg_reader reader;
  // With zeroed memory, jpeg_destroy_decompress finds nothing to release if creation fails early.
  std::memset(&reader, 0, sizeof reader);
  if (!create_reader(&reader, data, size)) {
    jpeg_destroy_decompress(&reader.info);
    return false;
  }
  bool ok = start_reading(&reader, data, size, bounds_only);
  ok = ok && image_size_allowed(reader.info.output_width, reader.info.output_height);
  SkBitmap bitmap;
  if (ok) bitmap.setConfig(SkBitmap::kARGB_8888_Config, int(reader.info.output_width), int(reader.info.output_height));
  // CMYK rows land in the bitmap too and are converted in place below.
  if (ok && !bounds_only) ok = bitmap.allocPixels() && read_rows(&reader, bitmap.getAddr(0, 0), bitmap.rowBytes());
  jpeg_destroy_decompress(&reader.info);
  if (!ok) return false;
  if (reader.cmyk && !bounds_only) {
    // Adobe's inverted CMYK: each stored value is already 255 − ink.
    for (int y = 0; y < bitmap.height(); ++y) {
      std::uint8_t* p = bitmap.getAddr(0, y);
      for (int x = 0; x < bitmap.width(); ++x, p += 4) {
        // K is taken before alpha overwrites it. A stored C of 200 with K 128 gives red 100.
        const unsigned k = p[3];
        p[0] = multiply_255(p[0], k);
        p[1] = multiply_255(p[1], k);
        p[2] = multiply_255(p[2], k);
        p[3] = 255;
      }
    }
  }
  *out = bitmap;
  return true;
}

bool encode_jpeg(const SkBitmap& bitmap, int quality, std::vector<std::uint8_t>& out) {
  if (bitmap.config() != SkBitmap::kARGB_8888_Config || bitmap.drawsNothing()) return false;
  Jpeg_writer writer;
  // The null buffer this leaves tells jpeg_mem_dest to allocate one itself.
  std::memset(&writer, 0, sizeof writer);
  init_error(&writer.error);
  writer.info.err = &writer.error.manager;
  const int q = quality < 0 ? 0 : quality > 100 ? 100 : quality;
  const bool ok = write_all(&writer, &bitmap, q);
  jpeg_destroy_compress(&writer.info);
  if (ok) out.assign(writer.buffer, writer.buffer + writer.length);
  std::free(writer.buffer);
  return ok;
}

}  // namespace Platform
}  // namespace Kaldo_pelltide
