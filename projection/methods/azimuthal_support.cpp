#include "projection/methods/azimuthal_support.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace Methods {

const Parameter_check azimuthal_checks[4] = {
    {0, 100001, PE_ERR_WARNING},
    {1, 100002, PE_ERR_WARNING},
    {2, 100010, PE_ERR_ERROR},
    {6, 100021, PE_ERR_WARNING},
};

const Parameter_check perspective_checks[5] = {
    {0, 100001, PE_ERR_WARNING}, {1, 100002, PE_ERR_WARNING}, {10, 100012, PE_ERR_ERROR},
    {11, 100022, PE_ERR_ERROR},  {15, 100005, PE_ERR_ERROR},
};

}  // namespace Methods
}  // namespace Projection
}  // namespace Kaldo_pelltide
