// Fuzzes a locator opened from a directory whose files are damaged: the
// generated street locator's ".loc", ".locb" and ".lox" are copied into a
// fresh directory, and the input's bytes are written over one of the last
// two (bit 0 of the first byte: 0 the definition, 1 the data), from the
// offset in the next four bytes (little endian, wrapped to the file's
// length); with bit 1 the file ends after them. The locator is opened
// through the public entry, geocodes a few of the generated addresses under
// the input fields it names (as an app builds an address) and is destroyed,
// also after a geocode that failed. Every failure must be the geocoder's own
// exception, naming the locator's file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "geocoding/locators/geocoder.h"
#include "geocoding/values/geocode_exception.h"
#include "test_locators.h"
#include "tests/fuzz/fuzz_scratch_folder.h"
#include "tests/support/damaged_bytes.h"

namespace {

namespace gc = Kaldo_pelltide::Geocoding;
using Kaldo_pelltide::Damage_test::read_file;
using Kaldo_pelltide::Damage_test::write_file;

struct Damaged_locator_files {
  std::string dir;
  std::string files[2];  // the intact definition and data
};

const Damaged_locator_files& damaged_locator_files_() {
  static const Damaged_locator_files files = [] {
    Damaged_locator_files f;
    f.dir = Kaldo_pelltide::Fuzz::make_scratch_folder("damaged_locator");
    const std::string source = std::string(PELLTIDE_TEST_LOCATORS) + "/streets";
    write_file(f.dir + "/streets.loc", read_file(source + ".loc"));
    f.files[0] = read_file(source + ".locb");
    f.files[1] = read_file(source + ".lox");
    if (f.files[0].empty() || f.files[1].empty()) std::abort();
    return f;
  }();
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const Damaged_locator_files& f = damaged_locator_files_();
  const int which = data[0] & 1;
  std::string file = f.files[which];
  const std::uint32_t at = static_cast<std::uint32_t>(data[1]) | static_cast<std::uint32_t>(data[2]) << 8 |
                           static_cast<std::uint32_t>(data[3]) << 16 | static_cast<std::uint32_t>(data[4]) << 24;
  const std::size_t offset = at % (file.size() + 1);
  const std::string bytes(reinterpret_cast<const char*>(data + 5), size - 5);
  if (offset + bytes.size() > file.size()) file.resize(offset + bytes.size());
  file.replace(offset, bytes.size(), bytes);
  if ((data[0] & 2) != 0) file.resize(offset + bytes.size());
  write_file(f.dir + "/streets.locb", which == 0 ? file : f.files[0]);
  write_file(f.dir + "/streets.lox", which == 1 ? file : f.files[1]);

  // Addresses of the generated town (one on the street whose records the
  // data's seed damages), a misspelt one and a bare number.
  static const char* const addresses[] = {"2 ASASLOW LN", "8 ELAS LN", "1 NUTAS CT", "72 ASASLAW LN", "5"};
  try {
    std::unique_ptr<gc::Geocoder> locator = gc::Geocoder::create(f.dir + "/streets.loc");
    const gc::Field* single_line = locator->get_single_line_field();
    std::vector<gc::Address_candidate> out;
    for (const char* address : addresses) {
      // The single-line input when the locator has one; every input field
      // besides, which counts only without it (and the intact single-line
      // name, so that an address is never empty).
      std::unordered_map<std::string, std::string> fields = {{"SingleLine", address}};
      for (const gc::Field& field : locator->get_address_fields()) fields[field.name] = address;
      if (single_line != nullptr) fields[single_line->name] = address;
      try {
        locator->geocode_address(fields, false, false, nullptr, nullptr, nullptr, out);
      } catch (const gc::Geocode_exception& e) {
        if (e.message.find(f.dir) == std::string::npos) std::abort();
      }
    }
  } catch (const gc::Geocode_exception& e) {
    if (e.message.find(f.dir) == std::string::npos) std::abort();
  }
  return 0;
}
