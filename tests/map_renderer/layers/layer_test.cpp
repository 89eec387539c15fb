/*
 * Checks the behaviour that layers inherit from Layer, using a bare subclass that adds nothing of
 * its own. The setter tests read results back through take_changed_, which reports a pending
 * change and clears it, so the order of its calls matters. The spatial reference and scale tests
 * run tables of cases against a fresh layer per case, with a recording callback where
 * notifications count. The bitmap tests build PNG files in memory, so sizes and damage can be
 * chosen exactly and no image files are needed.
 */
#include "map_renderer/layers/layer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/exception.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/layers/drawable_layer_2d.h"
#include "platform/raster/sk_bitmap.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Spatial_reference;

class Plain_layer : public Drawable_layer_2D {
 public:
  // Layer is a virtual base, so this most derived class has to construct it itself. The callback
  // travels through Drawable_layer_2D only.
  explicit Plain_layer(const std::shared_ptr<Spatial_reference_status_callback>& callback = nullptr)
      : Layer(Type::graphics), Drawable_layer_2D(callback, Type::graphics) {}
};

// Keeps every status in order of arrival, so a test can tell one notification from several equal
// ones.
struct Status_log : Layer::Spatial_reference_status_callback {
  std::vector<int> statuses;
  void spatial_reference_status(int status) override { statuses.push_back(status); }
};

TEST(Layer, setters_clamp_and_set_changed_once) {
  Plain_layer layer;
  layer.set_opacity(1.5f);
  // 1.5 is clamped to 1 before it is compared with the current opacity, so the layer sees no
  // change.
  EXPECT_EQ(layer.opacity(), 1.0f);
  EXPECT_FALSE(layer.take_changed_());  // already 1
  layer.set_opacity(-2);
  EXPECT_EQ(layer.opacity(), 0.0f);
  EXPECT_TRUE(layer.take_changed_());
  // The -2 above was stored as 0, so setting 0 repeats the stored value and raises no flag.
  layer.set_opacity(0);
  EXPECT_FALSE(layer.take_changed_());

  layer.set_minimum_scale(5000);
  layer.set_minimum_scale(5000);
  // One flag, not a count: after a single read nothing is pending, however many setter calls came
  // before.
  EXPECT_TRUE(layer.take_changed_());
  EXPECT_FALSE(layer.take_changed_());

  // Hidden by its group: its own visibility changes without a new frame.
  layer.set_group_visible_(false);
  EXPECT_TRUE(layer.take_changed_());
  layer.set_visible(false);
  EXPECT_FALSE(layer.visible());
  EXPECT_FALSE(layer.take_changed_());
  // Shown again by the group while hidden itself: no change either.
  layer.set_group_visible_(true);
  EXPECT_FALSE(layer.take_changed_());
  // Group and layer now both allow it to show, so what is drawn changes and the flag goes up.
  layer.set_visible(true);
  EXPECT_TRUE(layer.take_changed_());
}

TEST(Layer, identifiers_count_up_in_construction_order) {
  Plain_layer a;
  Plain_layer b;
  // Compared relative to a, because the absolute number depends on how many layers were
  // constructed earlier in the process.
  EXPECT_EQ(b.id(), a.id() + 1);
}

TEST(Layer, verifies_its_spatial_reference_once) {
  struct Case {
    int layer_wkid;         // 0: none
    std::vector<int> list;  // supported
    bool set;               // initialize was called
    int status;
    bool result;
  };
  // With the map on 3857, a 4326 layer passes only if its list holds 3857; another reference or no
  // list gives 0 and false. 102100 counts as the map's own reference, like 3857. A layer without a
  // reference passes with 1. Without initialize the status stays -2 and the callback hears
  // nothing.
  const Case cases[] = {
      {4326, {3857}, true, 2, true}, {4326, {4269}, true, 0, false}, {4326, {}, true, 0, false},
      {3857, {}, true, 3, true},     {102100, {}, true, 3, true},    {0, {}, true, 1, true},
      {4326, {}, false, -2, false},
  };
  const auto map_sr = Spatial_reference::create(3857);
  for (const Case& c : cases) {
    auto log = std::make_shared<Status_log>();
    Plain_layer layer(log);
    std::vector<std::shared_ptr<Spatial_reference>> list;
    for (int id : c.list) list.push_back(Spatial_reference::create(id));
    if (c.set) {
      layer.initialize(c.layer_wkid > 0 ? Spatial_reference::create(c.layer_wkid) : nullptr,
                       list.empty() ? nullptr : &list, nullptr);
    }
    // Repeated calls must return the same answer, while the log checked below may hold just one
    // entry.
    for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(layer.verify_spatial_reference(map_sr), c.result) << c.layer_wkid;
    EXPECT_EQ(layer.spatial_reference_status(), c.status) << c.layer_wkid;
    // The host hears once, whatever the number of frames.
    EXPECT_EQ(log->statuses, c.status >= 0 ? std::vector<int>{c.status} : std::vector<int>{}) << c.layer_wkid;
  }
}

// The map's 3857 is not in the list, yet this passes with 2, unlike the list {4269} in the table
// above, which fails.
TEST(Layer, a_list_holding_only_its_own_reference_is_supported) {
  Plain_layer layer;
  const auto own = Spatial_reference::create(4326);
  std::vector<std::shared_ptr<Spatial_reference>> list{own};
  layer.initialize(own, &list, nullptr);
  EXPECT_TRUE(layer.verify_spatial_reference(Spatial_reference::create(3857)));
  EXPECT_EQ(layer.spatial_reference_status(), 2);
}

TEST(Layer, effective_scale_range) {
  struct Case {
    double group_min, own_min, group_max, own_max;
    double min, max;
  };
  // The stricter limit wins: the larger minimum (10000 and 20000 give 20000) and the smaller
  // maximum (1000 and 500 give 500). Zero means no limit, so 1000 with 0 gives 1000 and not 0.
  const Case cases[] = {
      {50000, 20000, 0, 0, 50000, 0}, {0, 20000, 1000, 0, 20000, 1000}, {0, 0, 1000, 500, 0, 500},
      {10000, 20000, 0, 0, 20000, 0}, {0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Plain_layer layer;
    layer.set_group_minimum_scale_(c.group_min);
    layer.set_minimum_scale(c.own_min);
    layer.set_group_maximum_scale_(c.group_max);
    layer.set_maximum_scale(c.own_max);
    EXPECT_EQ(layer.effective_minimum_scale(), c.min);
    EXPECT_EQ(layer.effective_maximum_scale(), c.max);
  }
  // Both limits are inclusive. Scales are denominators, so the minimum scale is the upper bound of
  // the number.
  Plain_layer layer;
  layer.set_group_minimum_scale_(50000);
  EXPECT_TRUE(layer.is_in_scale_range(50000));
  EXPECT_FALSE(layer.is_in_scale_range(50001));
  layer.set_maximum_scale(1000);
  EXPECT_FALSE(layer.is_in_scale_range(999));
  EXPECT_TRUE(layer.is_in_scale_range(1000));
}

TEST(Layer, refuses_a_second_initialization) {
  Plain_layer layer;
  // All arguments are null, so the layer must remember the call itself and not infer it from what
  // was stored.
  layer.initialize(nullptr, nullptr, nullptr);
  // The exception is thrown as a shared_ptr, so it is caught by that type and its fields are
  // compared. The expected location includes the full namespace, so renaming that breaks this
  // test.
  try {
    layer.initialize(nullptr, nullptr, nullptr);
    FAIL() << "no exception";
  } catch (const std::shared_ptr<Common::Exception>& e) {
    EXPECT_STREQ(e->what(), "Layer has already been initialized!");
    EXPECT_STREQ(e->where(), "void Kaldo_pelltide::Map_renderer::Layer::check_initialized_()");
    EXPECT_EQ(e->code(), 0);
  }
}

// A PNG file: the signature, IHDR, one IDAT of the rows (filter byte 0 each)
// and IEND. Rows are given raw; depth and colour type as written in IHDR.
std::string make_png(std::uint32_t width, std::uint32_t height, int bit_depth, int color_type,
                     const std::vector<unsigned char>& raw_rows) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  // PNG stores its integers with the most significant byte first.
  auto be32 = [](std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
  };
  // The length field counts the data alone, while the checksum covers type and data: IHDR declares
  // 13 bytes but its CRC runs over 17.
  auto chunk = [&](const char* type, const std::string& data) {
    be32(png, static_cast<std::uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    be32(png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
  };
  std::string header;
  be32(header, width);
  be32(header, height);
  header += static_cast<char>(bit_depth);
  header += static_cast<char>(color_type);
  // Compression, filter and interlace method, all zero: deflate, the standard filters, no
  // interlacing.
  header += std::string(3, '\0');
  chunk("IHDR", header);
  // compressBound gives the worst case; compress then overwrites size with the real length.
  // Without the resize, the unused tail would end up in the IDAT chunk.
  uLongf size = compressBound(raw_rows.size());
  std::string compressed(size, '\0');
  compress(reinterpret_cast<Bytef*>(&compressed[0]), &size, raw_rows.data(), raw_rows.size());
  compressed.resize(size);
  chunk("IDAT", compressed);
  chunk("IEND", "");
  return png;
}

// Rows of one filter byte and width samples of one byte each.
std::vector<unsigned char> gray_rows(int width, int height, unsigned char value) {
  std::vector<unsigned char> rows;
  for (int y = 0; y < height; ++y) {
    // The filter byte makes a row one byte longer than its width: 3 × 2 at value 200 gives 0 200
    // 200 200 twice, 8 bytes.
    rows.push_back(0);
    rows.insert(rows.end(), width, value);
  }
  return rows;
}

TEST(Layer_decode_bitmap, gives_32_bit_bitmaps_or_null) {
  const std::string gray = make_png(3, 2, 8, 0, gray_rows(3, 2, 200));
  const auto bitmap = Layer::decode_bitmap_(gray.data(), static_cast<std::ptrdiff_t>(gray.size()));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->width(), 3);
  EXPECT_EQ(bitmap->height(), 2);
  // The source has one byte per pixel, so this shows that decoding widens gray samples to 32 bits.
  EXPECT_EQ(bitmap->bytesPerPixel(), 4);

  struct Case {
    std::string name;
    std::string bytes;
    std::ptrdiff_t length;
  };
  // 8193 × 1 is within what the decoders take but beyond the layer cap.
  const std::string wide = make_png(8193, 1, 8, 0, gray_rows(8193, 1, 1));
  const std::string at_cap = make_png(8192, 1, 8, 0, gray_rows(8192, 1, 1));
  // The cap is inclusive: 8192 decodes, and one pixel more is refused below.
  ASSERT_NE(Layer::decode_bitmap_(at_cap.data(), static_cast<std::ptrdiff_t>(at_cap.size())), nullptr);
  const Case refused[] = {
      {"zero length", gray, 0},
      {"negative length", gray, -1},
      {"truncated", gray, static_cast<std::ptrdiff_t>(gray.size() / 2)},
      {"not an image", std::string("plain text, not pixels"), 22},
      {"wider than the cap", wide, static_cast<std::ptrdiff_t>(wide.size())},
      // A header announcing 30000 × 30000 pixels and no data.
      {"oversized header", make_png(30000, 30000, 8, 6, {}), -2},
  };
  for (const Case& c : refused) {
    // -2 stands for the full size of bytes, for the case whose PNG is built inside the table. -1
    // is passed on unchanged as a real negative length.
    const std::ptrdiff_t length = c.length == -2 ? static_cast<std::ptrdiff_t>(c.bytes.size()) : c.length;
    EXPECT_EQ(Layer::decode_bitmap_(c.bytes.data(), length), nullptr) << c.name;
  }
  // A null pointer is refused even when the length claims there is data.
  EXPECT_EQ(Layer::decode_bitmap_(nullptr, 10), nullptr);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
