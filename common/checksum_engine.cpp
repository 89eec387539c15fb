#include "common/checksum_engine.h"

namespace Kaldo_pelltide {
namespace Common {

void Checksum_engine::add_data(const void* data, unsigned len) {
  cached_ = 0;
  const auto* p = static_cast<const unsigned char*>(data);
  while (len != 0) {
    const unsigned run =
        len < static_cast<unsigned>(reduce_span_ - pending_) ? len : static_cast<unsigned>(reduce_span_ - pending_);
    unsigned a = a_;
    unsigned b = b_;
    for (const unsigned char* end = p + run; p != end; ++p) {
      a += *p;
      b += a;
    }
    a_ = a;
    b_ = b;
    len -= run;
    pending_ += static_cast<int>(run);
    if (pending_ == reduce_span_) {
      a_ = reduce_(a_);
      b_ = reduce_(b_);
      pending_ = 0;
    }
  }
}

unsigned Checksum_engine::get_checksum() {
  if (cached_ != 0) return cached_;
  if (pending_ != 0) {
    a_ = reduce_(a_);
    b_ = reduce_(b_);
  }
  b_ = reduce_(b_);
  constexpr unsigned modulus = 65521;
  const unsigned a = a_ >= modulus ? a_ - modulus : a_;
  const unsigned b = b_ >= modulus ? b_ - modulus : b_;
  cached_ = a + (b << 16);
  pending_ = 0;
  a_ = 1;
  b_ = 0;
  return cached_;
}

}  // namespace Common
}  // namespace Kaldo_pelltide
