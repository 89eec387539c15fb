// Fuzzes the network dataset definition reader on outside text: the bytes
// are loaded from an exact-size heap copy (no terminator) and read as a
// "DENetworkDataset" document; what it reads is written back and read
// again. Refusals are geodatabase_error (28 malformed, 93 an assignment
// naming what the document lacks, 9 a coordinate system text without ids
// that does not read) and the spatial reference factory's
// std::invalid_argument for a code it does not know; anything else escaping
// is a finding.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/network/transportation_network_definition.h"
#include "geodatabase/schema/xml/xml_reader.h"
#include "geodatabase/schema/xml/xml_writer.h"

namespace {

namespace gdb = Kaldo_pelltide::Geodatabase;

bool read_network_xml_(const char* bytes, std::size_t size, gdb::Transportation_network_definition& definition) {
  try {
    gdb::Xml_reader reader;
    reader.load(bytes, size);
    definition.read_(reader);
    return true;
  } catch (const gdb::geodatabase_error&) {
  } catch (const std::invalid_argument&) {
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<char> bytes(data, data + size);
  gdb::Transportation_network_definition definition;
  if (!read_network_xml_(bytes.data(), bytes.size(), definition)) return 0;
  try {
    gdb::Xml_writer writer;
    definition.write_(writer, true);
    const std::vector<char> again(writer.get_bytes(), writer.get_bytes() + writer.get_byte_len());
    gdb::Transportation_network_definition reread;
    read_network_xml_(again.data(), again.size(), reread);
  } catch (const std::invalid_argument&) {
    // A spatial reference code the factory does not know.
  }
  return 0;
}
