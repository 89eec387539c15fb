#pragma once
// Type masks, status values and the magic number shared by every projection
// engine object. A type mask is one bit per type; the family masks (coordsys,
// hvdatum, unit) are unions of their members. Constants only.

#include <cstdint>

namespace Kaldo_pelltide {
namespace Projection {

// First word of every live engine object; 0 once the object is freed.
constexpr int32_t PE_MAGIC = 0x11235813;

constexpr int PE_TYPE_NONE = 0x0;
constexpr int PE_TYPE_GEOGCS = 0x1;
constexpr int PE_TYPE_PROJCS = 0x2;
constexpr int PE_TYPE_COORDSYS = 0x3;
constexpr int PE_TYPE_GEOXYZCS = 0x4;
constexpr int PE_TYPE_VERTCS = 0x8;
constexpr int PE_TYPE_HVCOORDSYS = 0x10;
constexpr int PE_TYPE_DATUM = 0x20;
constexpr int PE_TYPE_VDATUM = 0x40;
constexpr int PE_TYPE_HVDATUM = 0x60;
constexpr int PE_TYPE_GEOGTRAN = 0x80;
constexpr int PE_TYPE_LINUNIT = 0x100;
constexpr int PE_TYPE_ANGUNIT = 0x200;
constexpr int PE_TYPE_UNIT = 0x300;
constexpr int PE_TYPE_PRIMEM = 0x400;
constexpr int PE_TYPE_SPHEROID = 0x800;
constexpr int PE_TYPE_METHOD = 0x1000;
constexpr int PE_TYPE_HTMETHOD = 0x2000;
constexpr int PE_TYPE_PROJECTION = 0x4000;
constexpr int PE_TYPE_PARAMETER = 0x8000;
constexpr int PE_TYPE_AUTHORITY = 0x10000;
constexpr int PE_TYPE_ADJHCS = 0x20000;
constexpr int PE_TYPE_ARRAY = 0x40000;
constexpr int PE_TYPE_VERTTRAN = 0x80000;
constexpr int PE_TYPE_VTMETHOD = 0x100000;
constexpr int PE_TYPE_AREAINFO = 0x200000;
constexpr int PE_TYPE_DESCRIPTION = 0x400000;
constexpr int PE_TYPE_DISPNAME = 0x800000;
constexpr int PE_TYPE_METADATA = 0x1000000;
constexpr int PE_TYPE_DEFSTRING = 0x2000000;
constexpr int PE_TYPE_AREAUNIT = 0x4000000;

// Status of an object; PE_STATUS_DONOTUSE is a flag combined with another.
constexpr int PE_STATUS_NONE = 0x00;
constexpr int PE_STATUS_NEW = 0x01;
constexpr int PE_STATUS_STRING = 0x02;
constexpr int PE_STATUS_CODE = 0x04;
constexpr int PE_STATUS_USER = 0x08;
constexpr int PE_STATUS_CODECHANGE = 0x10;
constexpr int PE_STATUS_DISCONTINUED = 0x20;
constexpr int PE_STATUS_DEAD = 0x40;
constexpr int PE_STATUS_DONOTUSE = 0x80;

// Fixed text capacities, terminator included.
constexpr int PE_NAME_LEN = 80;
constexpr int PE_VERSION_LEN = 16;
constexpr int PE_BUFFER_LEN = 3072;

}  // namespace Projection
}  // namespace Kaldo_pelltide
