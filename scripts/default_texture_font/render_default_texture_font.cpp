// Renders the built-in texture font "Sys_default" and writes it as the C++
// source map_renderer/pipeline/default_texture_font.cpp: the 95 printable
// ASCII characters (codes 32 to 126) of a TrueType face, each dark inside a
// white outline whose outer ring is half transparent, packed into one
// 2048 x 40 PNG atlas, with their rectangles, anchors and advances. Built and
// run by scripts/render_default_texture_font.sh; not part of the engine.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int atlas_width = 2048;
constexpr int atlas_height = 40;
constexpr int first_code = 32;
constexpr int last_code = 126;
constexpr int first_lower_row_code = 104;
constexpr int row_left = 1105;
constexpr int upper_row_top = 1;
constexpr int lower_row_top = 19;
constexpr int outline = 2;  // pixels of white around the dark glyph
constexpr int pixel_size = 13;

// The pen advances of the font, by character.
int advance_of(int code) {
  static const std::map<int, std::string> table = {
      {4, " !',-./:;\\`|ijl"}, {5, "()[]{}If"}, {6, "rt"}, {7, "\"*_z"}, {8, "?svy"},
      {9, "#$+0123456789<=>^~EFJLPSTZabcdeghknopqux"}, {10, "@ABCDRVXY"}, {11, "GHKNOQU"},
      {12, "&Mw"}, {13, "%Wm"}};
  for (const auto& [advance, characters] : table)
    if (characters.find(char(code)) != std::string::npos) return advance;
  std::cerr << "no advance for code " << code << "\n";
  std::exit(1);
}

// Characters whose rectangle and anchor are fixed: left, top, right, bottom,
// anchor x, anchor y. The others are placed between them.
const std::map<int, std::vector<int>> fixed_entries = {
    {' ', {1105, 1, 1112, 5, 1107, 3}},
    {'A', {1507, 1, 1519, 14, 1509, 13}},
    {'g', {2033, 1, 2044, 14, 2035, 10}},
    {'y', {1337, 19, 1349, 32, 1340, 28}}};

struct Rendered {
  int width = 0, height = 0;  // of the outlined image
  int pen_x = 0, baseline = 0;  // pen point inside it
  std::vector<float> alpha, dark;  // premultiplied white outline + dark ink, 0..1
};

// The glyph's coverage, grown by the outline: the inner ring opaque white,
// the outer ring white at half opacity, the glyph itself near black.
Rendered render(FT_Face face, int code) {
  if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER)) std::exit(2);
  const FT_Bitmap& b = face->glyph->bitmap;
  Rendered r;
  const int gw = int(b.width), gh = int(b.rows);
  r.width = gw + 2 * outline;
  r.height = gh + 2 * outline;
  r.pen_x = outline - face->glyph->bitmap_left;
  r.baseline = outline + face->glyph->bitmap_top;
  std::vector<float> cover(std::size_t(r.width * r.height), 0.0f);
  for (int y = 0; y < gh; ++y)
    for (int x = 0; x < gw; ++x)
      cover[std::size_t((y + outline) * r.width + x + outline)] = b.buffer[y * b.pitch + x] / 255.0f;
  r.alpha.assign(cover.size(), 0.0f);
  r.dark.assign(cover.size(), 0.0f);
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) {
      float inner = 0, outer = 0;
      for (int dy = -outline; dy <= outline; ++dy)
        for (int dx = -outline; dx <= outline; ++dx) {
          const int sx = x + dx, sy = y + dy;
          if (sx < 0 || sy < 0 || sx >= r.width || sy >= r.height) continue;
          const float c = cover[std::size_t(sy * r.width + sx)];
          if (std::abs(dx) <= 1 && std::abs(dy) <= 1) inner = std::max(inner, c);
          if (dx * dx + dy * dy <= outline * outline + 1) outer = std::max(outer, c);
        }
      const float ring = std::max(inner, outer * 127.0f / 255.0f);
      const float ink = cover[std::size_t(y * r.width + x)];
      r.dark[std::size_t(y * r.width + x)] = ink;
      r.alpha[std::size_t(y * r.width + x)] = ink + ring * (1 - ink);
    }
  return r;
}

struct Entry {
  int code, left, top, right, bottom, anchor_x, anchor_y;
};

std::string base64(const std::vector<unsigned char>& bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const unsigned v = unsigned(bytes[i]) << 16 | (i + 1 < bytes.size() ? unsigned(bytes[i + 1]) << 8 : 0u) |
                       (i + 2 < bytes.size() ? unsigned(bytes[i + 2]) : 0u);
    out += digits[v >> 18 & 63];
    out += digits[v >> 12 & 63];
    out += i + 1 < bytes.size() ? digits[v >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? digits[v & 63] : '=';
  }
  return out;
}

void write_png(const std::vector<unsigned char>& rgba, std::vector<unsigned char>& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) std::exit(3);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* o = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(p));
        o->insert(o->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, atlas_width, atlas_height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  for (int y = 0; y < atlas_height; ++y)
    png_write_row(png, const_cast<png_bytep>(&rgba[std::size_t(y * atlas_width * 4)]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: render_default_texture_font <font.ttf> <output.cpp>\n";
    return 1;
  }
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &face)) return 2;
  FT_Set_Pixel_Sizes(face, 0, pixel_size);

  std::map<int, Rendered> glyphs;
  for (int code = first_code; code <= last_code; ++code) glyphs[code] = render(face, code);

  // Rectangles: each glyph's outlined box hangs from its row's top; fixed
  // entries keep their numbers, the glyphs between two of them share the
  // room left over evenly as gaps.
  std::map<int, Entry> entries;
  auto place_run = [&](int from, int to, int left, int right_limit, int top, int max_height) {
    int total = 0;
    for (int code = from; code <= to; ++code) total += std::max(5, std::min(16, glyphs[code].width));
    const int count = to - from + 1;
    const int room = right_limit - left - total;
    if (room < count) {
      std::cerr << "codes " << from << ".." << to << " do not fit\n";
      std::exit(4);
    }
    int x = left;
    for (int code = from; code <= to; ++code) {
      const Rendered& g = glyphs[code];
      const int w = std::max(5, std::min(16, g.width));
      const int h = std::max(4, std::min(max_height, g.height));
      entries[code] = {code, x, top, x + w, top + h, x + std::clamp(g.pen_x, 1, 4), top + g.baseline};
      x += w + room / count + ((code - from) < room % count ? 1 : 0);
    }
  };
  place_run(33, 64, 1112 + 5, 1507, upper_row_top, 15);
  place_run(66, 102, 1519 + 5, 2033, upper_row_top, 15);
  place_run(first_lower_row_code, 120, row_left, 1337, lower_row_top, 16);
  place_run(122, last_code, 1349 + 5, 1349 + 5 + 5 * 19, lower_row_top, 16);
  for (const auto& [code, v] : fixed_entries) entries[code] = {code, v[0], v[1], v[2], v[3], v[4], v[5]};

  // Each glyph image is drawn with its pen point on its entry's anchor,
  // clipped to its rectangle.
  std::vector<unsigned char> rgba(std::size_t(atlas_width * atlas_height * 4), 0);
  for (const auto& [code, e] : entries) {
    const Rendered& g = glyphs[code];
    for (int y = e.top; y < e.bottom; ++y)
      for (int x = e.left; x < e.right; ++x) {
        const int gx = x - e.anchor_x + g.pen_x, gy = y - e.anchor_y + g.baseline;
        if (gx < 0 || gy < 0 || gx >= g.width || gy >= g.height) continue;
        const float a = g.alpha[std::size_t(gy * g.width + gx)];
        if (a <= 0) continue;
        const float ink = g.dark[std::size_t(gy * g.width + gx)];
        // Premultiplied white outline under a near-black glyph, written unpremultiplied.
        const float white = (a - ink) * 1.0f + ink * 0.07f;
        unsigned char* p = &rgba[std::size_t((y * atlas_width + x) * 4)];
        const int level = int(std::lround(255.0f * white / a));
        p[0] = p[1] = p[2] = (unsigned char)std::clamp(level, 0, 255);
        p[3] = (unsigned char)std::lround(255.0f * a);
      }
  }
  std::vector<unsigned char> png;
  write_png(rgba, png);

  std::ostringstream json;
  json << "{\"font\":{\"name\":\"Sys_default\",\"imageData\":\"" << base64(png) << "\",\"index\":1,"
       << "\"fontheight\":13,\"fonttop\":12,\"fontascent\":10,\"fontdescent\":-3,\"fontbottom\":-3,"
       << "\"fontleading\":4,\"character\":[";
  for (int code = first_code; code <= last_code; ++code) {
    const Entry& e = entries[code];
    json << (code > first_code ? "," : "") << "{\"name\":\"UNICODE " << code << "\",\"index\":" << code
         << ",\"left\":" << e.left << ",\"top\":" << e.top << ",\"right\":" << e.right << ",\"bottom\":" << e.bottom
         << ",\"anchorx\":" << e.anchor_x << ",\"anchory\":" << e.anchor_y << ",\"advancex\":" << advance_of(code)
         << ",\"advancey\":0,\"iswhite\":true}";
  }
  json << "]}}";

  std::ofstream out(argv[2]);
  out << "// The built-in texture font \"Sys_default\": its document with the atlas\n"
         "// image as base64 PNG. Generated by scripts/render_default_texture_font.sh;\n"
         "// do not edit. A constant, read from any thread.\n"
         "#include \"map_renderer/pipeline/default_texture_font.h\"\n\n"
         "namespace Kaldo_pelltide {\nnamespace Map_renderer {\n\n"
         "const char* const c_default_texfont_json =\n";
  const std::string text = json.str();
  for (std::size_t i = 0; i < text.size(); i += 96) {
    std::string chunk = text.substr(i, 96), escaped;
    for (char c : chunk) {
      if (c == '"' || c == '\\') escaped += '\\';
      escaped += c;
    }
    out << "    \"" << escaped << "\"" << (i + 96 >= text.size() ? ";\n" : "\n");
  }
  out << "\n}  // namespace Map_renderer\n}  // namespace Kaldo_pelltide\n";
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return 0;
}
