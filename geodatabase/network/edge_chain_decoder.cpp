/*
 * Unpacks one edge chain record into a list of bracket elements and a list of junction ids. A
 * single pointer moves forward through the element codes, the junction count, an optional null
 * mask, the edge ids and the junction ids, and its final position is returned for the floats that
 * follow. The order is fixed, since the counts read early give the sizes of the later parts. After
 * a throw the caller's lists may be partly filled.
 */
#include "geodatabase/network/edge_chain_decoder.h"

#include <stdexcept>

#include "geodatabase/network/int32_codec.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Memory_mapped_network_index {

namespace {

[[noreturn]] void refuse_edge_chain_() { throw std::runtime_error("Edge_chain_decoder::decode"); }

}  // namespace

const std::uint8_t* Edge_chain_decoder::decode(const std::uint8_t* bytes, const std::uint8_t* end,
                                               std::vector<Edge_chain_base::Bracket_element>& elements,
                                               std::vector<std::int32_t>& junctions) {
  elements.clear();
  junctions.clear();
  if (end - bytes < 4) refuse_edge_chain_();
  // Steps over the four-byte source handle, which is not passed back to the caller.
  const std::uint8_t* p = bytes + 4;
  int opens = 0, closes = 0;
  int bit = 0;  // next code's bit in *p
  for (;;) {
    if (p >= end) refuse_edge_chain_();
    const int code = (*p >> bit) & 0x03;
    Edge_chain_base::Bracket_element e;
    e.open = code == 1;
    e.close = code == 2;
    opens += e.open;
    closes += e.close;
    elements.push_back(e);
    bit += 2;
    if (bit == 8) {
      bit = 0;
      ++p;
    }
    if (code == 3) break;
  }
  std::int64_t n = 0;
  // Bits left above the last code hold the count when one of them is set: leftover bits 100 have
  // bit 2 highest, so n is 4. If the codes end on a byte boundary, p may already equal end, so *p
  // must not be read.
  const unsigned rest = bit == 0 ? 0u : static_cast<unsigned>(*p >> bit);
  if (rest != 0) {
    int highest = 0;
    while ((rest >> (highest + 1)) != 0) ++highest;
    n = highest + 2;
    ++p;
  } else {
    if (bit != 0) ++p;
    std::uint32_t stored = 0;
    p = Int32_codec::decode(p, end, stored);
    n = static_cast<std::int64_t>(stored) + 2;
  }
  // Every junction id takes at least a byte: a count beyond the bytes left
  // is corrupt, and is refused before anything is sized by it.
  if (opens != closes || n > end - p) refuse_edge_chain_();
  const std::int64_t coded = static_cast<std::int64_t>(elements.size());
  // There is one hyperedge per open, so h is the number of coded base elements and g the number of
  // base elements left out. With n = 4, three coded elements and one open, h is 2 and g is 1, and
  // a mask of 1 + 4 - 1 = 4 bits follows in one byte.
  const std::int64_t h = coded - opens;
  const std::int64_t g = n - 1 - h;
  if (g < 0) refuse_edge_chain_();
  if (g > 0) {
    const std::int64_t total = opens + n - 1;
    if (total < 1 || (total + 7) / 8 > end - p) refuse_edge_chain_();
    std::vector<Edge_chain_base::Bracket_element> decoded;
    decoded.swap(elements);
    elements.reserve(static_cast<std::size_t>(total));
    std::size_t next = 0;
    std::int64_t nulls = 0;
    for (std::int64_t k = 0; k < total; ++k) {
      if ((p[k / 8] >> (k % 8)) & 1) {
        Edge_chain_base::Bracket_element null_element;
        null_element.value = -1;
        elements.push_back(null_element);
        ++nulls;
      } else {
        if (next >= decoded.size()) refuse_edge_chain_();
        elements.push_back(decoded[next++]);
      }
    }
    if (nulls != g || next != decoded.size()) refuse_edge_chain_();
    p += (total + 7) / 8;
  }
  for (auto& e : elements) {
    // Null elements have no id in the record; reading one here would shift everything after it.
    // Decoded ids have at most 29 bits, so they cannot be mistaken for the -1.
    if (e.value < 0) continue;
    std::uint32_t id = 0;
    p = Int32_codec::decode(p, end, id);
    e.value = static_cast<std::int32_t>(id);
  }
  // Delta-from-maximum over the coded (non-null) elements only.
  std::int64_t maximum = 0;
  for (const auto& e : elements) {
    if (e.value > maximum) maximum = e.value;
  }
  for (auto& e : elements) {
    // Stored values 5, 12, 3 become 7, 12, 9. The maximum needs its own pass first, because this
    // one overwrites the values it is taken from.
    if (e.value >= 0 && e.value < maximum) e.value = static_cast<std::int32_t>(maximum - e.value);
  }
  junctions.reserve(static_cast<std::size_t>(n));
  for (std::int64_t k = 0; k < n; ++k) {
    std::uint32_t id = 0;
    p = Int32_codec::decode(p, end, id);
    junctions.push_back(static_cast<std::int32_t>(id));
  }
  undo_delta_from_maximum(0, junctions.size(), [&](std::size_t k) -> std::int32_t& { return junctions[k]; });
  if ((end - p) / 4 < n - 2) refuse_edge_chain_();
  return p;
}

}  // namespace Memory_mapped_network_index
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
