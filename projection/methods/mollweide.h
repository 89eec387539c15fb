#pragma once
// Internal to the projection methods: the auxiliary angle of the Mollweide
// projection, theta with 2 theta + sin 2 theta = pi sin phi, which the Goode
// homolosine shares. Pure; any thread.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// 2t + sin 2t minus the double that data points to: the root finder's
// function.
double pe_prj_mollweide_theta_fn(double t, void* data);

}  // extern "C"

namespace Methods {

// theta for the latitude phi, with phi's sign (found for |phi| on 0..pi/2).
double mollweide_theta(double phi);

}  // namespace Methods

}  // namespace Projection
}  // namespace Kaldo_pelltide
