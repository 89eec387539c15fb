#pragma once
// What the notation tests share: geographic systems from text, writing
// points to strings and reading strings back as vectors. Test-only.

#include <string>
#include <vector>

#include "projection/objects/geogcs.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace Notation_test {

inline std::string geogcs_text(const char* name, const char* datum, const char* spheroid,
                               const char* unit = "UNIT[\"Degree\",0.0174532925199433]") {
  return std::string("GEOGCS[\"") + name + "\",DATUM[\"" + datum + "\"," + spheroid + "],PRIMEM[\"Greenwich\",0.0]," +
         unit + "]";
}

inline const char* wgs84_spheroid() { return "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]"; }

// An owned geographic system.
class Gcs {
 public:
  explicit Gcs(const std::string& text) : gcs_(pe_geogcs_from_string(text.c_str())) {}
  ~Gcs() { pe_geogcs_del(gcs_); }
  Gcs(const Gcs&) = delete;
  Gcs& operator=(const Gcs&) = delete;
  const pe_geogcs_t* get() const { return gcs_; }

 private:
  pe_geogcs_t* gcs_;
};

// Runs a writer over points into 64-character buffers; the strings, and
// the count through *written.
template <typename Writer>
std::vector<std::string> write_all(const std::vector<double>& points, int* written, Writer writer) {
  const int n = static_cast<int>(points.size() / 2);
  std::vector<std::vector<char>> buffers(n, std::vector<char>(64, 'x'));
  std::vector<char*> strings(n);
  for (int i = 0; i < n; ++i) strings[i] = buffers[i].data();
  *written = writer(n, points.data(), strings.data());
  std::vector<std::string> result;
  for (int i = 0; i < n; ++i) result.emplace_back(buffers[i].data());
  return result;
}

template <typename Writer>
std::string write_one(double lon, double lat, Writer writer) {
  int written = 0;
  return write_all({lon, lat}, &written, writer)[0];
}

// Runs a reader over strings; the points, and the count through *read.
template <typename Reader>
std::vector<double> read_all(const std::vector<std::string>& texts, int* read, Reader reader) {
  std::vector<const char*> strings;
  for (const std::string& t : texts) strings.push_back(t.c_str());
  std::vector<double> points(2 * texts.size(), 0.0);
  *read = reader(static_cast<int>(texts.size()), strings.data(), points.data());
  return points;
}

}  // namespace Notation_test
}  // namespace Projection
}  // namespace Kaldo_pelltide
