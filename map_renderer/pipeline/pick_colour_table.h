// Pick_colour_table: the 24-bit colours that a graphic buffer's sequences
// paint in the pick frame buffer, and the way back from a colour to the
// sequence identifier. Identifiers are 32-bit and never reused, so their low
// 24 bits would alias; instead each identifier of the buffer gets a colour of
// its own, counted up from 1 and never 0 (the background, and the colour of
// identifier 0, which is not pickable) nor 0xffffff. Entries of identifiers
// that left the buffer stay until the next full rebuild clears the table.
// Owned by the graphic buffer; GL thread, under its content lock.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Kaldo_pelltide {
namespace Map_renderer {

class Pick_colour_table {
 public:
  // The colours a pick can read: 1 .. 0xfffffe.
  static constexpr std::uint32_t first_colour = 1;
  static constexpr std::uint32_t last_colour = 0xfffffe;

  // The identifier's colour, given to it now when it has none; 0 for
  // identifier 0. False (colour untouched) when every colour is taken.
  bool colour_for(std::uint32_t id, std::uint32_t& colour);
  // The identifier painted in that colour; 0 for a colour not given out.
  std::uint32_t id_of(std::uint32_t colour) const;
  // Forgets every entry; colours are counted from 1 again.
  void clear();
  std::size_t size() const { return colours_.size(); }

 private:
  std::unordered_map<std::uint32_t, std::uint32_t> colours_;  // identifier -> colour
  // Colour -> identifier: colours are given out in turn, so the identifier of
  // colour c is ids_[c - first_colour], and ids_.size() == next_ - first_colour.
  std::vector<std::uint32_t> ids_;
  std::uint32_t next_ = first_colour;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
