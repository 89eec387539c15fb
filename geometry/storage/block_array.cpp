// The block arrays of the vertex attribute streams, compiled once.
#include "geometry/storage/block_array.h"

namespace Kaldo_pelltide {
namespace Geometry {

template class Dynamic_array<signed char, 4, Scratch_pool>;
template class Dynamic_array<int, 4, Scratch_pool>;
template class Dynamic_array<long long, 4, Scratch_pool>;
template class Dynamic_array<float, 4, Scratch_pool>;
template class Dynamic_array<double, 4, Scratch_pool>;
template class Block_array<signed char>;
template class Block_array<int>;
template class Block_array<long long>;
template class Block_array<float>;
template class Block_array<double>;

}  // namespace Geometry
}  // namespace Kaldo_pelltide
