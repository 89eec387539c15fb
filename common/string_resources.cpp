#include "common/string_resources.h"

namespace Kaldo_pelltide {
namespace Common {

String_resources::String_resources()
    : entries_{"e",
               "n",
               "Arctic Circle",
               "Tropic of Cancer",
               "Equator",
               "Tropic of Capricorn",
               "Antarctic Circle",
               "Prime Meridian",
               "e",
               "n",
               "w",
               "s"} {}

}  // namespace Common
}  // namespace Kaldo_pelltide
