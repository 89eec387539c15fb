#include "common/checksum_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Common {
namespace {

// Adler-32 reduced after every byte: the definition the blocked form must match.
unsigned plain_adler32(const std::vector<unsigned char>& data) {
  unsigned a = 1, b = 0;
  for (unsigned char byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

TEST(Checksum_engine, empty_and_known_value) {
  Checksum_engine engine;
  EXPECT_EQ(engine.get_checksum(), 1u);
  const std::string text = "Wikipedia";
  engine.add_data(text.data(), static_cast<unsigned>(text.size()));
  EXPECT_EQ(engine.get_checksum(), 0x11E60398u);
  EXPECT_EQ(engine.get_checksum(), 0x11E60398u);  // cached
  engine.add_data(text.data(), static_cast<unsigned>(text.size()));
  EXPECT_EQ(engine.get_checksum(), 0x11E60398u);  // a new checksum started
}

TEST(Checksum_engine, blocked_reduction_matches_definition) {
  std::vector<unsigned char> random(100000), ones(3 * 5550 + 1, 0xFF);
  unsigned seed = 12345;
  for (unsigned char& byte : random) byte = static_cast<unsigned char>((seed = seed * 1103515245 + 12345) >> 16);

  for (const auto* data : {&random, &ones}) {
    Checksum_engine whole;
    whole.add_data(data->data(), static_cast<unsigned>(data->size()));
    const unsigned expected = plain_adler32(*data);
    EXPECT_EQ(whole.get_checksum(), expected);
    // Pieces shorter than the 32-byte chunks of the vector loop, and longer
    // ones that leave a tail in every block.
    for (size_t piece : {7, 1000, 5537}) {
      Checksum_engine pieces;
      for (size_t i = 0; i < data->size(); i += piece)
        pieces.add_data(data->data() + i, static_cast<unsigned>(std::min<size_t>(piece, data->size() - i)));
      EXPECT_EQ(pieces.get_checksum(), expected) << "pieces of " << piece;
    }
  }
  // Exactly one block of the largest bytes, the worst case for overflow.
  const std::vector<unsigned char> span(5536, 0xFF);
  Checksum_engine engine;
  engine.add_data(span.data(), 5536);
  EXPECT_EQ(engine.get_checksum(), plain_adler32(span));
}

}  // namespace
}  // namespace Common
}  // namespace Kaldo_pelltide
