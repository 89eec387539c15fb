#pragma once
// The parameters of the built-in parameter table (core/parmlist.cpp) by the
// names the table gives them: each one's code and the slot of the 16-value
// parameter array it fills. The table is written from these, and code that
// means a parameter names it here rather than by its number or slot; a slot
// holds one of several parameters, and each routine family uses the name of
// the one it reads. Constants only; any thread.

#include <cstdint>

namespace Kaldo_pelltide {
namespace Projection {

// One parameter: its code and its slot (0..15) in every parameter array.
struct Parameter_id {
  int32_t code;
  int32_t slot;
};

namespace Parm {

// Projected systems.
constexpr Parameter_id False_Easting = {100001, 0};
constexpr Parameter_id False_Northing = {100002, 1};
constexpr Parameter_id Scale_Factor = {100003, 5};
constexpr Parameter_id Azimuth = {100004, 7};
constexpr Parameter_id Height = {100005, 15};
constexpr Parameter_id Central_Meridian = {100010, 2};
constexpr Parameter_id Longitude_Of_Origin = {100011, 2};
constexpr Parameter_id Longitude_Of_Center = {100012, 10};
constexpr Parameter_id Longitude_Of_1st_Point = {100013, 8};
constexpr Parameter_id Longitude_Of_2nd_Point = {100014, 9};
constexpr Parameter_id Central_Parallel = {100020, 6};
constexpr Parameter_id Latitude_Of_Origin = {100021, 6};
constexpr Parameter_id Latitude_Of_Center = {100022, 11};
constexpr Parameter_id Latitude_Of_1st_Point = {100023, 3};
constexpr Parameter_id Latitude_Of_2nd_Point = {100024, 4};
constexpr Parameter_id Standard_Parallel_1 = {100025, 3};
constexpr Parameter_id Standard_Parallel_2 = {100026, 4};
constexpr Parameter_id Pseudo_Standard_Parallel_1 = {100027, 3};
constexpr Parameter_id Auxiliary_Sphere_Type = {100035, 12};
constexpr Parameter_id Option = {100036, 15};
constexpr Parameter_id X_Scale = {100037, 12};
constexpr Parameter_id Y_Scale = {100038, 13};
constexpr Parameter_id XY_Plane_Rotation = {100039, 14};

// Vertical systems.
constexpr Parameter_id Vertical_Shift = {100006, 0};
constexpr Parameter_id Direction = {100007, 1};

// Geographic transformations.
constexpr Parameter_id X_Axis_Translation = {100040, 0};
constexpr Parameter_id Y_Axis_Translation = {100041, 1};
constexpr Parameter_id Z_Axis_Translation = {100042, 2};
constexpr Parameter_id X_Axis_Rotation = {100043, 3};
constexpr Parameter_id Y_Axis_Rotation = {100044, 4};
constexpr Parameter_id Z_Axis_Rotation = {100045, 5};
constexpr Parameter_id Scale_Difference = {100046, 6};
// "Dataset_": the grid-file parameter, which every name beginning with
// "dataset_" also stands for (geographic and vertical transformations).
constexpr Parameter_id Dataset = {100047, 15};
constexpr Parameter_id X_Coordinate_of_Rotation_Origin = {100048, 7};
constexpr Parameter_id Y_Coordinate_of_Rotation_Origin = {100049, 8};
constexpr Parameter_id Z_Coordinate_of_Rotation_Origin = {100050, 9};
constexpr Parameter_id Longitude_Offset = {100051, 10};
constexpr Parameter_id Latitude_Offset = {100052, 11};

// Vertical transformations.
constexpr Parameter_id Vertical_Offset = {100060, 0};
constexpr Parameter_id Latitude_Of_Evaluation = {100061, 6};
constexpr Parameter_id Longitude_Of_Evaluation = {100062, 2};
constexpr Parameter_id Inclination_North = {100063, 13};
constexpr Parameter_id Inclination_East = {100064, 14};
constexpr Parameter_id Interpolation_Type = {100065, 12};

}  // namespace Parm

}  // namespace Projection
}  // namespace Kaldo_pelltide
