// The style documents built into the system, one constant JSON text per
// built-in style, read by Directions_configuration::create_by_id. The texts
// live for the whole process; any thread may read them.
#pragma once

#include <string_view>

namespace Kaldo_pelltide {
namespace Ruvalo {

/// "ZA Duruzed", the default style: road directions.
std::string_view desktop_style_document();
/// "DE Revidavozo": navigation directions.
std::string_view navigation_style_document();
/// "ZE Videdi": campus directions with landmarks.
std::string_view campus_style_document();

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
