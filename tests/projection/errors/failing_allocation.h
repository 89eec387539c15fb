#pragma once
// Out-of-memory on demand for the tests of the engine's pe_ boundary: the
// test program replaces operator new (failing_allocation.cpp), and while a
// Failing_allocation lives, the calling thread's allocations through it
// after the first `allowed` ones throw std::bad_alloc. Other threads and
// the C allocator are untouched.

namespace Kaldo_pelltide {
namespace Projection {

class Failing_allocation {
 public:
  explicit Failing_allocation(long allowed = 0);
  ~Failing_allocation();
  Failing_allocation(const Failing_allocation&) = delete;
  Failing_allocation& operator=(const Failing_allocation&) = delete;

 private:
  long before_;
};

}  // namespace Projection
}  // namespace Kaldo_pelltide
