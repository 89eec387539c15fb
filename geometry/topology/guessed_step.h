// Guessed_step: a walk along linked handles that mostly step evenly (the
// vertices of a path, as they were added) guesses each next handle from the
// last step and only checks the guess against the link it read, so that the
// walk does not wait for each record's load to learn where the next one is.
#pragma once

namespace Kaldo_pelltide {
namespace Geometry {

class Guessed_step {
 public:
  /// The handle after v, whose record links to next: the same value, found
  /// without waiting on the link where the step repeats.
  int after(int v, int next) {
    int guess = v + step_;
    if (__builtin_expect(next == guess, 1)) {
      // Opaque, so that the compiler does not take next for it.
      asm volatile("" : "+r"(guess));
      return guess;
    }
    step_ = next - v;
    return next;
  }

 private:
  int step_ = 0;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
