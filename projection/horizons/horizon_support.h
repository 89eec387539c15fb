#pragma once
// Internal to the horizons: what every generator takes from a projected
// system before it calls the projection's routine. Pure; any thread.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {
struct pe_projcs_t;
}

namespace Horizons {

struct Setup {
  double sphere[2] = {1.0, 0.0};  // {a, e2 = (2 - f) f} of the datum's spheroid
  double angular_factor = 1.0;    // radians per angular unit of the geographic system
  double linear_factor = 1.0;     // metres per linear unit of the projected system
  double parm[16] = {};           // pe_projcs_parm_array
};

// Fills setup from a projected system; false (setup untouched) for anything
// else.
bool prepare(pe_projcs_t* projcs, Setup* setup);

}  // namespace Horizons

}  // namespace Projection
}  // namespace Kaldo_pelltide
