#pragma once
// The projected-system information record: the central meridian, whether
// and how the poles appear on the map, the flags the geometry layer reads
// before it clips or pans, and a domain box holding the whole projected
// world. Records are new allocations owned by the caller and freed with
// pe_pcsinfo_del. Re-entrant; no state is kept.

#include <cstdint>

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_projcs_t;

// Pole location (2 bits): not on the map, on the horizon's edge, inside.
constexpr int PE_POLE_OUTSIDE_BOUNDARY = 0;
constexpr int PE_POLE_ON_BOUNDARY = 1;
constexpr int PE_POLE_INSIDE_BOUNDARY = 2;
// Pole geometry (2 bits): none, a point, a straight line, a curve.
constexpr int PE_POLE_NONE = 0;
constexpr int PE_POLE_POINT = 1;
constexpr int PE_POLE_LINE_STRAIGHT = 2;
constexpr int PE_POLE_LINE_CURVED = 3;

// Bits of flags.
constexpr uint8_t PE_PCSINFO_HORIZON_EDGE_DUPLICATED = 0x01;
constexpr uint8_t PE_PCSINFO_HORIZON_CONVEX_HULL = 0x02;
constexpr uint8_t PE_PCSINFO_ENTIRE_WORLD = 0x04;
constexpr uint8_t PE_PCSINFO_DENSIFICATION_NEEDED = 0x08;
constexpr uint8_t PE_PCSINFO_CENTRAL_MERIDIAN_VERTICAL = 0x10;
constexpr uint8_t PE_PCSINFO_DOMAIN_PRESENT = 0x20;
constexpr uint8_t PE_PCSINFO_PCS_LINE_HORIZON_PRESENT = 0x40;
constexpr uint8_t PE_PCSINFO_GCS_HORIZON_MULTI_OVERLAP = 0x80;
// Bits of more_flags.
constexpr uint8_t PE_PCSINFO_PANNABLE_RECTANGLE = 0x01;

//   central_meridian: slot 2 of the parameters in the geographic unit;
//   domain_*:         the domain box in the projected unit, set only with
//                     PE_PCSINFO_DOMAIN_PRESENT;
//   pole_codes:       bits 0-1 north pole location, 2-3 its geometry, 4-5
//                     south pole location, 6-7 its geometry.
struct pe_pcsinfo_t {
  double central_meridian;
  double domain_minx;
  double domain_miny;
  double domain_maxx;
  double domain_maxy;
  uint8_t pole_codes;
  uint8_t flags;
  uint8_t more_flags;
};

// The record made by the projection's information routine. The two low
// bits of mode choose the domain: 0 none, 1 and 2 widened by 100 metres and
// rounded outward, 3 the projection's extent as it is. Null for a
// non-projected system, a projection without an information routine, no
// memory or a failing routine. The extent is the projection's extent
// routine's, else (none, or it failed) the bounding box of the projected
// horizon; without either the record has no domain.
pe_pcsinfo_t* pe_pcsinfo_generate_extended(pe_projcs_t* projcs, int mode);
pe_pcsinfo_t* pe_pcsinfo_generate(pe_projcs_t* projcs);
// Frees the record; null is ignored. Returns null.
pe_pcsinfo_t* pe_pcsinfo_del(pe_pcsinfo_t* info);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
