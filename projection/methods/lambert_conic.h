#pragma once
// Internal to the projection methods: the points of the Lambert conformal
// conic's conic form, which the Ney modified conic shares with its
// meridians at their full longitude difference. d is the conic form's
// constants (0 n, 1 a F, 2 rho0, 3.. the conformal latitude constants on a
// spheroid). Pure; any thread.

namespace Kaldo_pelltide {
namespace Projection {
namespace Methods {
namespace Lambert_conic {

// n pairs in place, counting every one; full_angle draws a meridian at
// +-lambda (the sign of the cone) instead of n lambda.
int forward(const double sphere[2], const double parm[16], const double* d, bool full_angle, int n, double* coord);
int inverse(const double sphere[2], const double parm[16], const double* d, bool full_angle, int n, double* coord);

}  // namespace Lambert_conic
}  // namespace Methods
}  // namespace Projection
}  // namespace Kaldo_pelltide
