// The easing curves of animations: each gives the value at elapsed time t of a
// change from b by c over the duration d (R. Penner's easing equations). Pure
// functions; any thread. No function special-cases its ends (ease_in_expo at
// t = 0 gives b + c/1024): an animation sets its end value itself.
#pragma once

namespace Kaldo_pelltide {
namespace Map_renderer {

double linear_tween(double t, double b, double c, double d);
double ease_in_quad(double t, double b, double c, double d);
double ease_out_quad(double t, double b, double c, double d);
double ease_in_out_quad(double t, double b, double c, double d);
double ease_in_cubic(double t, double b, double c, double d);
double ease_out_cubic(double t, double b, double c, double d);
double ease_in_out_cubic(double t, double b, double c, double d);
double ease_in_quart(double t, double b, double c, double d);
double ease_out_quart(double t, double b, double c, double d);
double ease_in_out_quart(double t, double b, double c, double d);
double ease_in_quint(double t, double b, double c, double d);
double ease_out_quint(double t, double b, double c, double d);
double ease_in_out_quint(double t, double b, double c, double d);
double ease_in_sine(double t, double b, double c, double d);
double ease_out_sine(double t, double b, double c, double d);
double ease_in_out_sine(double t, double b, double c, double d);
double ease_in_expo(double t, double b, double c, double d);
double ease_out_expo(double t, double b, double c, double d);
double ease_in_out_expo(double t, double b, double c, double d);
double ease_in_circ(double t, double b, double c, double d);
double ease_out_circ(double t, double b, double c, double d);
double ease_in_out_circ(double t, double b, double c, double d);

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
