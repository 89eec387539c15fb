// Fuzzes the transformation files the transformation lists read: the bytes
// after the first are the one "*.gtf" file of a directory (well-known text
// or XML, with or without the 22-byte header the files may carry), listed
// without databases between two geographic systems, or from one of them
// alone, with the query flags and step count the first byte picks; every
// entry made is applied to a point.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "projection/factory/factory.h"
#include "projection/factory/gtlist.h"
#include "projection/objects/geogcs.h"
#include "tests/fuzz/fuzz_scratch_folder.h"

namespace {

namespace pe = Kaldo_pelltide::Projection;

const char nad27_[] =
    "GEOGCS[\"GCS_North_American_1927\",DATUM[\"D_North_American_1927\",SPHEROID[\"Clarke_1866\",6378206.4,"
    "294.9786982]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
const char wgs84_[] =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

struct Setup_ {
  std::string directory;
  pe::pe_geogcs_t* nad27;
  pe::pe_geogcs_t* wgs84;
};

const Setup_& setup_() {
  static const Setup_ s = [] {
    pe::pe_factory_init("-", 0);  // no database: only the file is listed
    return Setup_{Kaldo_pelltide::Fuzz::make_scratch_folder("gtlist_file"), pe::pe_geogcs_from_string(nad27_),
                  pe::pe_geogcs_from_string(wgs84_)};
  }();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Setup_& s = setup_();
  FILE* out = std::fopen((s.directory + "/input.gtf").c_str(), "wb");
  if (out == nullptr) return 0;
  std::fwrite(data + 1, 1, size - 1, out);
  std::fclose(out);

  const int flags = data[0] & 0x1F;
  const int steps = (data[0] & 0x20) != 0 ? 2 : 1;
  const void* from = (data[0] & 0x40) != 0 ? nullptr : s.nad27;
  const pe::pe_gcs_extent_t area = {-100.0, 30.0, -90.0, 40.0, 0.0, 0.017453292519943295};
  int count = 0;
  pe::pe_gtlist_extended_entry_t* list = pe::pe_factory_gtlist_extended(
      from, s.wgs84, steps, flags, s.directory.c_str(), (data[0] & 0x80) != 0 ? &area : nullptr, &count);
  for (int i = 0; list != nullptr && list[i].steps != 0; ++i) {
    double point[1][2] = {{-95.0, 35.0}};
    pe::pe_factory_gtlist_geog_to_geog(&list[i], 1, point, nullptr, 0);
  }
  pe::pe_factory_gtlist_ext_del(list);
  return 0;
}
