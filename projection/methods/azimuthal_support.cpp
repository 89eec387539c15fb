/*
 * Defines two constant tables that pair each projection parameter with the severity reported for
 * it.
 */
#include "projection/methods/azimuthal_support.h"

#include "projection/core/parameter_codes.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace Methods {

// The bound is repeated in the header's declaration, so adding a row means changing both.
const Parameter_check azimuthal_checks[4] = {
    {Parm::False_Easting, PE_ERR_WARNING},
    {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Central_Meridian, PE_ERR_ERROR},
    {Parm::Latitude_Of_Origin, PE_ERR_WARNING},
};

const Parameter_check perspective_checks[5] = {
    {Parm::False_Easting, PE_ERR_WARNING},
    {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Longitude_Of_Center, PE_ERR_ERROR},
    {Parm::Latitude_Of_Center, PE_ERR_ERROR},
    {Parm::Height, PE_ERR_ERROR},
};

}  // namespace Methods
}  // namespace Projection
}  // namespace Kaldo_pelltide
