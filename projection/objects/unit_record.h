#pragma once
// Internal: the record shape of the four unit families (linear, angular,
// area, generic): a named factor to metre, radian or square metre with three
// wide display texts and a reference code. One shape for all, so a generic
// unit that kept the mask 0x300 is accepted wherever a linear or angular
// unit is. Owns its authority and display-name objects.

#include <cstdint>

#include "projection/core/object_header.h"
#include "projection/support/strings.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_authority_t;
struct pe_dispname_t;

constexpr int PE_UNIT_TEXT_LEN = 80;
constexpr int PE_UNIT_ABBR_LEN = 16;

struct pe_unit_record {
  pe_header_t header;
  pe_uchar display[PE_UNIT_TEXT_LEN];  // singular display name
  pe_uchar plural[PE_UNIT_TEXT_LEN];
  pe_uchar abbr[PE_UNIT_ABBR_LEN];
  pe_authority_t* authority;  // owned, may be null
  pe_dispname_t* dispname;    // owned, may be null
  double factor;              // > 0: metres, radians or square metres per unit
  int32_t refcode;            // linear and area units: the paired unit's code
};

struct pe_angunit_t : pe_unit_record {};
struct pe_linunit_t : pe_unit_record {};
struct pe_areaunit_t : pe_unit_record {};
struct pe_unit_t : pe_unit_record {};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
