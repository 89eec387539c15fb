// Small pieces the definitions' XML writers share. Stateless: any thread.
#pragma once

#include "geodatabase/schema/xml/xml_writer.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

/// One element holding the value as the writer formats it (text escaped).
template <class Value>
void write_element(Xml_writer& writer, const char* name, const Value& value) {
  writer.begin_start_element(name);
  writer.end_start_element();
  writer.add_content(value);
  writer.add_end_element(name);
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
