#pragma once
// Small NTv2 grid files written by the tests: sub-grids in degrees whose
// shifts are linear in the node position (so that bilinear interpolation is
// exact and the expected shift at any point is the rule itself), in either
// byte order and with 16- or 12-byte integer records.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Projection {
namespace Ntv2_files {

// Shifts in seconds of arc, longitude positive west, at (lat, lon) degrees.
struct Rule {
  double lat0 = 0, lat_per_lat = 0, lat_per_lon = 0;
  double lon0 = 0, lon_per_lat = 0, lon_per_lon = 0;
  double lat_shift(double lat, double lon) const { return lat0 + lat_per_lat * lat + lat_per_lon * lon; }
  double lon_shift(double lat, double lon) const { return lon0 + lon_per_lat * lat + lon_per_lon * lon; }
};

// Bounds in degrees, longitudes east positive.
struct Sub {
  std::string name, parent;
  double lat_min, lat_max, lon_min, lon_max, lat_inc, lon_inc;
  Rule rule;
  int gs_count = -1;  // -1: the node count
  int records = -1;   // records written; -1: GS_COUNT's
  int rows() const { return int((lat_max - lat_min) / lat_inc + 0.5) + 1; }
  int cols() const { return int((lon_max - lon_min) / lon_inc + 0.5) + 1; }
};

struct Layout {
  bool swap = false;
  bool padded = true;
  std::string gs_type = "SECONDS ";
  double to_seconds = 1;  // seconds per GS_TYPE unit
  int num_orec = 11, num_srec = 11, num_file = -1;  // -1: the sub-grid count
};

class Writer {
 public:
  explicit Writer(const Layout& layout) : layout_(layout) {}
  void text(const char* keyword, const std::string& value) {
    key_(keyword);
    std::string v = value;
    v.resize(8, ' ');
    bytes_.append(v, 0, 8);
  }
  void integer(const char* keyword, int32_t v) {
    key_(keyword);
    raw_(&v, 4);
    if (layout_.padded) bytes_.append(4, '\0');
  }
  void real(const char* keyword, double v) {
    key_(keyword);
    raw_(&v, 8);
  }
  void single(float v) { raw_(&v, 4); }
  std::string& bytes() { return bytes_; }

 private:
  void key_(const char* keyword) {
    std::string k = keyword;
    k.resize(8, ' ');
    bytes_ += k;
  }
  void raw_(const void* p, int n) {
    unsigned char b[8];
    std::memcpy(b, p, n);
    if (layout_.swap)
      for (int i = 0; i < n / 2; ++i) std::swap(b[i], b[n - 1 - i]);
    bytes_.append(reinterpret_cast<const char*>(b), n);
  }
  Layout layout_;
  std::string bytes_;
};

inline std::string grid_bytes(const std::vector<Sub>& subs, const Layout& layout = Layout()) {
  Writer w(layout);
  const double u = 3600.0 / layout.to_seconds;  // file units per degree
  w.integer("NUM_OREC", layout.num_orec);
  w.integer("NUM_SREC", layout.num_srec);
  w.integer("NUM_FILE", layout.num_file >= 0 ? layout.num_file : int(subs.size()));
  w.text("GS_TYPE", layout.gs_type);
  w.text("VERSION", "NTv2.0");
  w.text("SYSTEM_F", "OLD");
  w.text("SYSTEM_T", "NEW");
  w.real("MAJOR_F", 6378206.4);
  w.real("MINOR_F", 6356583.8);
  w.real("MAJOR_T", 6378137.0);
  w.real("MINOR_T", 6356752.314);
  for (const Sub& s : subs) {
    w.text("SUB_NAME", s.name);
    w.text("PARENT", s.parent);
    w.text("CREATED", "20260101");
    w.text("UPDATED", "20260102");
    w.real("S_LAT", s.lat_min * u);
    w.real("N_LAT", s.lat_max * u);
    w.real("E_LONG", -s.lon_max * u);
    w.real("W_LONG", -s.lon_min * u);
    w.real("LAT_INC", s.lat_inc * u);
    w.real("LONG_INC", s.lon_inc * u);
    const int count = s.gs_count >= 0 ? s.gs_count : s.rows() * s.cols();
    w.integer("GS_COUNT", count);
    const int records = s.records >= 0 ? s.records : count;
    for (int k = 0; k < records; ++k) {
      const double lat = s.lat_min + (k / s.cols()) * s.lat_inc;
      const double lon = s.lon_max - (k % s.cols()) * s.lon_inc;
      w.single(float(s.rule.lat_shift(lat, lon) / layout.to_seconds));
      w.single(float(s.rule.lon_shift(lat, lon) / layout.to_seconds));
      w.single(0.25f);
      w.single(0.5f);
    }
  }
  w.bytes() += std::string("END     ") + std::string(8, '\0');
  return w.bytes();
}

inline void write_file(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

inline std::string read_file(const std::string& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
  }
  return bytes;
}

// A parent over 40..42 N, 10..6 W (half a degree by one degree) with a
// finer child over 40.5..41.5 N, 9..7 W; shifts exact in float32.
inline Sub parent_grid() {
  return {"PARENT", "NONE", 40, 42, -10, -6, 0.5, 1, {1, 0.5, 0.25, 2, -0.125, 0.375}};
}
inline Sub child_grid() {
  return {"CHILD", "PARENT", 40.5, 41.5, -9, -7, 0.25, 0.5, {11, 0.5, 0.25, 12, -0.125, 0.375}};
}

}  // namespace Ntv2_files
}  // namespace Projection
}  // namespace Kaldo_pelltide
