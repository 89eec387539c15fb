// Test support: the peer projection library, the tests' independent oracle
// and the benchmarks' peer: one operation with a context of its own, and
// paths of degrees projected by it. Its user links PROJ::proj.
#pragma once

#include <proj.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace Kaldo_pelltide {
namespace Test_support {

// Owns its context and operation; single-threaded, as each test is.
class Peer_projection {
 public:
  // What a definition names: an operation on radians and metres
  // ("+proj=utm +zone=33 +ellps=WGS84") or an object of the library's
  // database ("EPSG:5703"). valid() is false when the library cannot make it.
  explicit Peer_projection(const std::string& definition)
      : context_(proj_context_create()), pj_(proj_create(context_, definition.c_str())) {}

  // The operation from one system to another ("EPSG:4326" to "EPSG:3857"),
  // longitude (easting) first.
  static Peer_projection between(const std::string& from, const std::string& to) { return Peer_projection(from, to); }

  ~Peer_projection() {
    proj_destroy(pj_);
    proj_context_destroy(context_);
  }
  Peer_projection(const Peer_projection&) = delete;
  Peer_projection& operator=(const Peer_projection&) = delete;

  bool valid() const { return pj_ != nullptr; }

  // One point; what the library cannot convert comes back as HUGE_VAL.
  PJ_XY forward(double x, double y) const { return point_(PJ_FWD, x, y).xy; }
  PJ_XY inverse(double x, double y) const { return point_(PJ_INV, x, y).xy; }
  // The same for an operation on radians, with longitude and latitude in degrees.
  PJ_XY forward_degrees(double lon, double lat) const { return forward(lon * degree_, lat * degree_); }
  PJ_LP inverse_degrees(double x, double y) const {
    const PJ_LP lp = point_(PJ_INV, x, y).lp;
    return {lp.lam / degree_, lp.phi / degree_};
  }

  // count points in place: x and y the first two of every stride doubles
  // from xy, z (when given) every z_stride doubles from z. Returns the count
  // the library converted.
  std::size_t transform(PJ_DIRECTION direction, double* xy, std::size_t count, std::size_t stride = 2,
                        double* z = nullptr, std::size_t z_stride = 1) const {
    const std::size_t step = stride * sizeof(double);
    return proj_trans_generic(pj_, direction, xy, step, count, xy + 1, step, count, z, z_stride * sizeof(double),
                              z != nullptr ? count : 0, nullptr, 0, 0);
  }
  // Pairs (x, y) in place.
  void forward(std::vector<double>* pairs) const { transform(PJ_FWD, pairs->data(), pairs->size() / 2); }
  void inverse(std::vector<double>* pairs) const { transform(PJ_INV, pairs->data(), pairs->size() / 2); }

  // The object's well-known text of that type on one line; empty when the
  // library cannot write it so.
  std::string wkt(PJ_WKT_TYPE type) const {
    const char* options[] = {"MULTILINE=NO", nullptr};
    const char* text = pj_ != nullptr ? proj_as_wkt(context_, pj_, type, options) : nullptr;
    return text != nullptr ? text : "";
  }

 private:
  static constexpr double degree_ = 0.017453292519943295;

  Peer_projection(const std::string& from, const std::string& to) : context_(proj_context_create()), pj_(nullptr) {
    PJ* raw = proj_create_crs_to_crs(context_, from.c_str(), to.c_str(), nullptr);
    pj_ = raw != nullptr ? proj_normalize_for_visualization(context_, raw) : nullptr;
    proj_destroy(raw);
  }

  PJ_COORD point_(PJ_DIRECTION direction, double x, double y) const {
    return proj_trans(pj_, direction, proj_coord(x, y, 0, 0));
  }

  PJ_CONTEXT* context_;
  PJ* pj_;
};

using Peer_paths = std::vector<std::vector<std::pair<double, double>>>;

// Every (longitude, latitude) of paths, in degrees, projected into crs
// ("EPSG:3857", ...); with PJ_INV, every (x, y) of crs unprojected.
inline Peer_paths peer_project(const char* crs, const Peer_paths& paths, PJ_DIRECTION direction = PJ_FWD) {
  const auto peer = Peer_projection::between("EPSG:4326", crs);
  Peer_paths out = paths;
  for (auto& path : out)
    for (auto& p : path) {
      const PJ_XY c = direction == PJ_FWD ? peer.forward(p.first, p.second) : peer.inverse(p.first, p.second);
      p = {c.x, c.y};
    }
  return out;
}

}  // namespace Test_support
}  // namespace Kaldo_pelltide
