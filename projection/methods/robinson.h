#pragma once
// Internal to the projection methods: the table machinery of the two
// Robinson projections. A table is 20 rows, latitudes -5 to 90 degrees in
// steps of 5 (the -5 row mirrors the 5 row), with the longitude factor X
// and the latitude factor Y per row. Pure; any thread.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// The quadratic through the rows around v (radians, v >= 0) of the value
// column p: rows i-2, i-1, i for the first row i >= 2 whose latitude is at
// least v; p[19] above 90 degrees or for NaN.
double pe_prj_robinson_interpolate(const double latitudes[20], const double p[20], double v);
double pe_prj_robinson_brevlin_interpolate(const double latitudes[20], const double p[20], double v);

}  // extern "C"

namespace Methods {
namespace Robinson {

extern const double kLatitudes[20];
extern const double kY[20];

struct Scales {
  double x, y;  // metres per radian of longitude, metres at Y = 1
};

// The forward and inverse of the projection with longitude factors x_factor.
int forward(const double* x_factor, const Scales& s, double lambda0, int n, double* coord);
int inverse(const double* x_factor, const Scales& s, double lambda0, int n, double* coord);

}  // namespace Robinson
}  // namespace Methods

}  // namespace Projection
}  // namespace Kaldo_pelltide
