/*
 * Builds the geographic and projected horizons of the Laborde projection, plus its information
 * record and default parameters, and exposes them through a function table. On an ellipsoid,
 * Gauss_ supplies the sphere on which a circle is drawn, and back() then rewrites that circle's
 * coordinates in place as geodetic ones. The geographic routine also reshapes a circle around a
 * pole before this step, while the projected routine sends the mapped circle through the
 * projection itself. A sphere bypasses Gauss_ in both.
 */
#include <cmath>
#include <vector>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/errors/guard.h"
#include "projection/geodesy/latitudes.h"
#include "projection/horizons/builders.h"
#include "projection/horizons/horizon.h"
#include "projection/horizons/horizon_support.h"
#include "projection/horizons/pcsinfo.h"
#include "projection/horizons/vectors.h"
#include "projection/methods/vectors.h"

// Horizon of the Laborde oblique Mercator: the cap of 60 degrees around the
// centre on the Gauss conformal sphere, carried back to the ellipsoid.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

using namespace Horizons;

constexpr double kRadius_ = Common::pi / 3;
// The complement of the cap's radius: a 60-degree cap centred farther than 30 degrees from the
// equator encloses a pole.
constexpr double kThirty_ = 0.5235987755982989;

bool sphere_(const double sph[2]) { return sph[1] < Common::negligible; }

// The Gauss sphere of the centre latitude and the way back from it.
struct Gauss_ {
  double e2, n, phis, k, lonc;

  // Derives n from the centre latitude, then phis and finally k, each step using the earlier ones.
  // With e2 = 0.00669 and a centre at 45 degrees, n is about 1.00084 and phis about 44.95 degrees.
  Gauss_(const double sph[2], const double parm[16]) : e2(sph[1]), lonc(parm[Parm::Longitude_Of_Center.slot]) {
    const double phic = parm[Parm::Latitude_Of_Center.slot], c = std::cos(phic);
    n = std::sqrt(1 + e2 * c * c * c * c / (1 - e2));
    phis = std::asin(std::sin(phic) / n);
    const double chic = pe_phi_to_chi(e2, phic);
    // At a pole the formula below would divide by zero, and on the equator it gives 1 anyway.
    if (pe_eq(std::fabs(chic), Common::half_pi) || Common::is_negligible(chic)) {
      k = 1;
    } else {
      const double ss = std::sin(phis), sc = std::sin(chic);
      k = std::sqrt((1 + ss) / (1 - ss) * std::pow((1 - sc) / (1 + sc), n));
    }
  }

  double latitude(double psi) const {
    double chi;
    // The pole is settled before the general formula, whose denominator 1 - sin(psi) would be zero
    // here.
    if (pe_eq(psi, Common::half_pi)) {
      chi = Common::half_pi;
    } else if (pe_eq(psi, -Common::half_pi)) {
      chi = -Common::half_pi;
    } else if (Common::is_negligible(psi)) {
      chi = 0;
    } else {
      // Works with (1 + sin) / (1 - sin), the squared half-angle tangent, so k enters squared.
      // Taking the n-th root gives Q for the conformal latitude, whose sine is (Q - 1) / (Q + 1);
      // Q = 3 gives 0.5, or 30 degrees.
      const double q = (1 + std::sin(psi)) / ((1 - std::sin(psi)) * k * k);
      chi = std::asin(1 - 2 / (std::pow(q, 1 / n) + 1));
    }
    return pe_chi_to_phi(e2, chi);
  }

  // Every point of the record back to the ellipsoid; longitudes too unless
  // only the latitudes move.
  pe_horizon_t* back(pe_horizon_t* h, bool longitudes = true) const {
    // Null passes straight through, so callers can wrap a circle builder without testing its
    // result. The record is changed in place and the same pointer is returned, so it must be
    // mapped only once.
    if (h == nullptr) return nullptr;
    for (int i = 0; i < h->size; ++i) {
      if (longitudes) h->coord[2 * i] = h->coord[2 * i] / n + lonc;
      h->coord[2 * i + 1] = latitude(h->coord[2 * i + 1]);
    }
    return h;
  }
};

pe_horizon_t* pe_hzn_laborde_horizon_gcs(const double sph[2], const double parm[16]) {
  return guarded_call(nullptr, "pe_hzn_laborde_horizon_gcs", nullptr, [&]() -> pe_horizon_t* {
    const double a = sph[0], lonc = parm[Parm::Longitude_Of_Center.slot], phic = parm[Parm::Latitude_Of_Center.slot];
    if (sphere_(sph)) return pe_horizon_gcs_circle_setup(a, 0, lonc, phic, kRadius_, 0.25);
    const Gauss_ g(sph, parm);
    // At a pole n is 1 and the circle runs around all longitudes, so only its latitudes need
    // converting.
    if (std::fabs(phic) == Common::half_pi)
      return g.back(pe_horizon_gcs_circle_setup(a, 0, 0, phic, kRadius_, 0.25), false);
    const double chic = pe_phi_to_chi(sph[1], phic);
    pe_horizon_t* c = pe_horizon_gcs_circle_setup(a, 0, 0, g.phis, kRadius_, 0.25);
    if (c == nullptr) return nullptr;
    if (std::fabs(chic) <= kThirty_) {
      // The ring is still centred on longitude 0 here, so the copies are chosen from the lonc that
      // back() will add. A centre at 120 degrees reaches past 180 and takes a copy to the west.
      c->replicate = std::fabs(lonc) < Common::half_pi ? PE_HORIZON_REPLICATE_BOTH
                     : lonc > 0                        ? PE_HORIZON_REPLICATE_WEST
                                                       : PE_HORIZON_REPLICATE_EAST;
      return g.back(c);
    }
    // The cap holds a pole: one turn of the two-turn ring, closed along the
    // pole's latitude.
    const double pole = chic >= 0 ? Common::half_pi : -Common::half_pi;
    std::vector<Point> points;
    points.reserve(c->size + 3);
    for (int i = 0; i < c->size; ++i) {
      const double x = c->coord[2 * i];
      // Selects one turn while the longitudes are still those of the Gauss sphere, before division
      // by n and the shift by lonc. The first kept point is preceded by a pole point at its own
      // longitude, giving a straight side edge.
      if (x >= -Common::pi && x <= Common::pi) {
        if (points.empty()) points.push_back({x, pole});
        points.push_back({x, c->coord[2 * i + 1]});
      }
    }
    // Released before the empty check, so neither exit leaks the circle; the coordinates needed
    // have been copied.
    pe_horizon_del(c);
    if (points.empty()) return nullptr;
    points.push_back({points.back().x, pole});
    points.push_back(points.front());
    // After back() the ring extends 180/n degrees either side of lonc, so this asks whether it
    // still contains longitude 0. If not, a single copy on the far side is requested.
    const int32_t replicate = std::fabs(lonc) < Common::pi / g.n ? PE_HORIZON_REPLICATE_BOTH
                              : lonc > 0                         ? PE_HORIZON_REPLICATE_WEST
                                                                 : PE_HORIZON_REPLICATE_EAST;
    return g.back(ring(points, 1, replicate));
  });
}

pe_horizon_t* pe_hzn_laborde_horizon_pcs(const double sph[2], const double parm[16]) {
  pe_horizon_t* c = nullptr;
  if (sphere_(sph)) {
    c = pe_horizon_pcs_circle_setup(sph[0], sph[1], parm[Parm::Longitude_Of_Center.slot],
                                    parm[Parm::Latitude_Of_Center.slot], kRadius_, 0.25);
  } else {
    // The circle is centred on longitude 0 with zero eccentricity because it lies on the Gauss
    // sphere; back() adds the real longitude. The forward projection therefore receives geodetic
    // coordinates in both branches.
    const Gauss_ g(sph, parm);
    c = g.back(pe_horizon_pcs_circle_setup(sph[0], 0, 0, g.phis, kRadius_, 0.25));
  }
  return project(c, &pe_prj_laborde_vector, sph, parm, false);
}

int pe_hzn_laborde_info(pe_pcsinfo_t* info, pe_projcs_t*, const double[2], double angfactor, const double parm[16]) {
  const double phic = parm[Parm::Latitude_Of_Center.slot], azimuth = parm[Parm::Azimuth.slot];
  // Below 30 degrees the 60-degree cap reaches neither pole. Otherwise the low half-byte marks the
  // north and the high one the south: a centre at 45 gives 0x06, at -45 gives 0x60.
  info->pole_codes = std::fabs(phic) < 0.5235987755982988 ? 0x00 : phic > 0 ? 0x06 : 0x60;
  // An azimuth of 0 or a half turn either way counts as vertical; the other flag bits are left as
  // they were.
  if (Common::is_negligible(azimuth) || pe_eq(std::fabs(azimuth), Common::pi)) {
    info->flags |= PE_PCSINFO_CENTRAL_MERIDIAN_VERTICAL;
  } else {
    info->flags &= static_cast<uint8_t>(~PE_PCSINFO_CENTRAL_MERIDIAN_VERTICAL);
  }
  info->central_meridian = parm[Parm::Longitude_Of_Center.slot] / angfactor;
  return 0;
}

int pe_hzn_laborde_dflts(pe_parameter_t* out[16]) {
  return make_defaults(out, {Parm::False_Easting.code, Parm::False_Northing.code, Parm::Scale_Factor.code,
                             Parm::Longitude_Of_Center.code, Parm::Latitude_Of_Center.code, Parm::Azimuth.code});
}

}  // namespace

extern "C" {

const pe_hzn_vector_t pe_hzn_laborde_vector = {
    43063,   pe_hzn_laborde_horizon_gcs, pe_hzn_laborde_horizon_pcs, nullptr,
    nullptr, pe_hzn_laborde_info,        pe_hzn_laborde_dflts,       nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
