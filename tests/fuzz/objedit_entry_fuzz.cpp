// Fuzzes the entries of the editable text database: the first byte picks
// the kind of entry (and the writing options), the rest is one entry as a
// file holds it. An accepted entry is written back and read again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "projection/core/object_types.h"
#include "projection/factory/objedit_entries.h"

namespace {

namespace pe = Kaldo_pelltide::Projection;

// Pairs a loader with its matching saver under one type code, so that whatever the loader accepts
// goes back out through the same kind of entry.
struct Kind {
  std::uint32_t type;
  pe::pe_db_objedit_load_rtn load;
  pe::pe_db_objedit_save_rtn save;
};

// The row order is part of the input format, since the first byte indexes this table: inserting or
// moving a row changes what existing inputs exercise. The last three rows reuse the type codes of
// earlier ones, so a type alone does not identify a row.
const Kind kinds_[] = {
    {pe::PE_TYPE_GEOGCS, pe::pe_db_objedit_load_geogcs, pe::pe_db_objedit_save_geogcs},
    {pe::PE_TYPE_PROJCS, pe::pe_db_objedit_load_projcs, pe::pe_db_objedit_save_projcs},
    {pe::PE_TYPE_VERTCS, pe::pe_db_objedit_load_vertcs, pe::pe_db_objedit_save_vertcs},
    {pe::PE_TYPE_GEOXYZCS, pe::pe_db_objedit_load_geoxyzcs, pe::pe_db_objedit_save_geoxyzcs},
    {pe::PE_TYPE_HVCOORDSYS, pe::pe_db_objedit_load_hvcoordsys, pe::pe_db_objedit_save_hvcoordsys},
    {pe::PE_TYPE_DATUM, pe::pe_db_objedit_load_datum, pe::pe_db_objedit_save_datum},
    {pe::PE_TYPE_VDATUM, pe::pe_db_objedit_load_vdatum, pe::pe_db_objedit_save_vdatum},
    {pe::PE_TYPE_GEOGTRAN, pe::pe_db_objedit_load_geogtran, pe::pe_db_objedit_save_geogtran},
    {pe::PE_TYPE_VERTTRAN, pe::pe_db_objedit_load_verttran, pe::pe_db_objedit_save_verttran},
    {pe::PE_TYPE_ANGUNIT, pe::pe_db_objedit_load_angunit, pe::pe_db_objedit_save_angunit},
    {pe::PE_TYPE_LINUNIT, pe::pe_db_objedit_load_linunit, pe::pe_db_objedit_save_linunit},
    {pe::PE_TYPE_AREAUNIT, pe::pe_db_objedit_load_areaunit, pe::pe_db_objedit_save_areaunit},
    {pe::PE_TYPE_PRIMEM, pe::pe_db_objedit_load_primem, pe::pe_db_objedit_save_primem},
    {pe::PE_TYPE_SPHEROID, pe::pe_db_objedit_load_spheroid, pe::pe_db_objedit_save_spheroid},
    {pe::PE_TYPE_METADATA, pe::pe_db_objedit_load_metadata, pe::pe_db_objedit_save_metadata},
    {pe::PE_TYPE_AREAINFO, pe::pe_db_objedit_load_areainfo, pe::pe_db_objedit_save_areainfo},
    {pe::PE_TYPE_GEOGCS, pe::pe_db_objedit_load_codechange, pe::pe_db_objedit_save_codechange},
    {pe::PE_TYPE_GEOGCS, pe::pe_db_objedit_load_deprecated, pe::pe_db_objedit_save_deprecated},
    {pe::PE_TYPE_DATUM, pe::pe_db_objedit_load_synonym, pe::pe_db_objedit_save_synonym},
};
constexpr std::size_t kKinds_ = sizeof kinds_ / sizeof kinds_[0];

// Returns -1 when the text cannot be split at commas, otherwise the loader's own result; the
// caller takes 0 as accepted. The element is cleared first, so no field holds stack garbage when
// the loader fills only some of them.
int load_(const Kind& k, const char* entry, pe::pe_db_ff_data_t* element) {
  std::memset(element, 0, sizeof *element);
  pe::pe_str_token_rec tokens;
  if (pe::pe_str_tokenize(&tokens, entry, ",", pe::PE_STR_TOKEN_MAX) < 0) return -1;
  pe::pe_err_t err{};
  return k.load(element, k.type, &tokens, "fuzz: 1", &err);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Kind& k = kinds_[data[0] % kKinds_];
  // The quotient left over from picking the kind supplies three option bits. With 19 kinds, byte
  // 45 gives row 7 (45 % 19, the GEOGTRAN row) and options 2 (45 / 19).
  const std::uint32_t options = (data[0] / kKinds_) & 7;
  const std::string entry(reinterpret_cast<const char*>(data) + 1, size - 1);  // NUL-terminated copy
  pe::pe_db_ff_data_t element;
  if (load_(k, entry.c_str(), &element) != 0) return 0;

  char* written = nullptr;
  std::size_t length = 0;
  FILE* out = open_memstream(&written, &length);
  if (out == nullptr) return 0;
  k.save(out, &element, k.type, options);
  // Closing the stream flushes it and makes the buffer pointer and length final, so this must come
  // before they are read below. The buffer then belongs to this function, which frees it.
  std::fclose(out);
  FILE* in = fmemopen(written, length, "r");
  if (in != nullptr) {
    char line[pe::PE_STR_TOKEN_TEXT_LEN];
    while (pe::pe_str_readline(in, line, sizeof line) >= 0) {
      // Each line gets a fresh element, and the result is ignored: a written line that is refused
      // on reading is not a failure here.
      pe::pe_db_ff_data_t again;
      if (line[0] != 0) load_(k, line, &again);
    }
    std::fclose(in);
  }
  std::free(written);
  return 0;
}
