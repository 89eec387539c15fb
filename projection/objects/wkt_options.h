#pragma once
// Option bits of every engine object's text writers (pe_TYPE_to_string_*).
// A writer passes the options on to the writers of its parts, with
// PE_WKTOPT_NESTED added. Constants only.

namespace Kaldo_pelltide {
namespace Projection {

// AUTHORITY clause (bits 0x3): 1 top object only, 2 the object and every
// part, 0 or 3 none.
constexpr int PE_WKTOPT_AUTH_MASK = 0x3;
constexpr int PE_WKTOPT_AUTH_TOP = 0x1;
constexpr int PE_WKTOPT_AUTH_ALL = 0x2;
// The authority writer quotes "name:version".
constexpr int PE_WKTOPT_AUTH_VERSION = 0x4;
// DISPNAME clause (bits 0x30): 0x10 top object only, 0x20 the object and
// every part, 0 or 0x30 none.
constexpr int PE_WKTOPT_DISP_MASK = 0x30;
constexpr int PE_WKTOPT_DISP_TOP = 0x10;
constexpr int PE_WKTOPT_DISP_ALL = 0x20;
// Units also write their three display texts.
constexpr int PE_WKTOPT_UNIT_TEXTS = 0x40;
// The header carries the object's own name: no synonym lookup, no original name.
constexpr int PE_WKTOPT_OWN_NAME = 0x80;
// The finished top-level text is laid out on indented lines; tabs with 0x200,
// spaces with 0x100 alone.
constexpr int PE_WKTOPT_EXPAND_MASK = 0x300;
constexpr int PE_WKTOPT_EXPAND_SPACES = 0x100;
constexpr int PE_WKTOPT_EXPAND_TABS = 0x200;
// The XML form is written instead.
constexpr int PE_WKTOPT_XML = 0x2000;
// METADATA clauses are left out.
constexpr int PE_WKTOPT_NO_METADATA = 0x4000;
// Set on the options handed to parts: the text is nested and never laid out.
constexpr int PE_WKTOPT_NESTED = 0x8000;

}  // namespace Projection
}  // namespace Kaldo_pelltide
