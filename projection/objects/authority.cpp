#include "projection/objects/authority.h"

#include <cstring>

#include "projection/core/xml_entry.h"
#include "projection/objects/object_family_impl.h"
#include "projection/support/numbers.h"
#include "projection/support/system.h"
#include "projection/support/text_scan.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// The header up to the authority version, then the authority's own code and
// version; the header's name holds the authority name.
struct pe_authority_t {
  pe_header_t header;
  int32_t authcode;
  char version[PE_VERSION_LEN];
};

}  // extern "C"

namespace {

constexpr int authority_mask_ = PE_TYPE_AUTHORITY;

const char* default_version_(const char* name, const char* version) {
  if (version != nullptr && version[0] != '\0') return version;
  if (pe_strcmp_ci(name, "KALDO") == 0) return "10.2.1";
  if (pe_strcmp_ci(name, "EPSG") == 0) return "8.2.6";
  return "";
}

const pe_authority_t* valid_(const pe_authority_t* obj) { return pe_header_p(obj, authority_mask_) ? obj : nullptr; }

// The complete text «AUTHORITY["name",code]» into text (PE_BUFFER_LEN); its length.
int authority_text_(const pe_authority_t* obj, int options, char* text) {
  char quoted[2 * PE_NAME_LEN];
  pe_strncpy(quoted, obj->header.name, PE_NAME_LEN);
  const size_t name_length = std::strlen(obj->header.name);
  const size_t version_length = std::strlen(obj->version);
  if ((options & PE_WKTOPT_AUTH_VERSION) && version_length > 0 && name_length + 1 + version_length <= PE_NAME_LEN - 1) {
    pe_snprintf(quoted, sizeof quoted, "%s:%s", obj->header.name, obj->version);
  }
  int length = pe_wkt_header(text, "authority", quoted);
  length += pe_snprintf(text + length, PE_BUFFER_LEN - length, ",%d]", obj->authcode);
  return length;
}

}  // namespace

extern "C" {

pe_authority_t* pe_authority_new_errext(const char* name, int code, const char* version, pe_err_t* err) {
  static const char function[] = "pe_authority_new_errext";
  pe_err_clear(err);
  if (name == nullptr || name[0] == '\0') {
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, 320, function);
    return nullptr;
  }
  if (code <= 0) {
    char cut[PE_NAME_LEN];
    pe_strncpy(cut, name, PE_NAME_LEN);
    if (std::strlen(name) >= static_cast<size_t>(PE_NAME_LEN)) {
      pe_err_arg(err, PE_ERR_WARNING, PE_ERR_CLASS_ARGUMENT, 354, function, 's', name);
    }
    pe_err_fmt(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, 311, function, "%s: %d", cut, code);
    return nullptr;
  }
  auto* obj = static_cast<pe_authority_t*>(pe_header_new(sizeof(pe_authority_t), authority_mask_, name, err, function));
  if (obj == nullptr) return nullptr;
  obj->authcode = code;
  pe_strncpy(obj->version, default_version_(name, version), PE_VERSION_LEN);
  return obj;
}

pe_authority_t* pe_authority_new(const char* name, int code, const char* version) {
  return pe_authority_new_errext(name, code, version, nullptr);
}

int pe_authority_p(const void* obj) { return pe_header_p(obj, authority_mask_); }

pe_authority_t* pe_authority_clone(const pe_authority_t* obj) {
  if (!valid_(obj)) return nullptr;
  pe_authority_t* copy = pe_authority_new(obj->header.name, obj->authcode, obj->version);
  if (copy == nullptr) return nullptr;
  pe_header_copy(copy, obj);
  return copy;
}

int pe_authority_del(pe_authority_t* obj) {
  if (valid_(obj)) pe_header_free(obj);
  return 0;
}

int pe_authority_eq(const pe_authority_t* a, const pe_authority_t* b) {
  if (!valid_(a) || !valid_(b)) return 0;
  return pe_strcmp_ci(a->header.name, b->header.name) == 0 && a->authcode == b->authcode ? 1 : 0;
}

char* pe_authority_name(const pe_authority_t* obj, char* buf) { return pe_header_name(obj, authority_mask_, buf); }

char* pe_authority_version(const pe_authority_t* obj, char* buf) {
  if (buf == nullptr) return nullptr;
  pe_strncpy(buf, valid_(obj) ? obj->version : "", PE_VERSION_LEN);
  return buf;
}

int pe_authority_authcode(const pe_authority_t* obj) { return valid_(obj) ? obj->authcode : 0; }
int pe_authority_dbid(const pe_authority_t* obj) { return pe_header_dbid(obj, authority_mask_); }
int pe_authority_type(const pe_authority_t* obj) { return pe_header_type(obj, authority_mask_); }
int pe_authority_status(const pe_authority_t* obj) { return pe_header_status(obj, authority_mask_); }
int pe_authority_status_set(pe_authority_t* obj, int status) {
  return pe_header_status_set(obj, authority_mask_, status);
}

int pe_authority_to_string_auth_len(pe_authority_t* obj, const char* auth, int options, int size, char* buf) {
  if (size < 0) size = PE_BUFFER_LEN;
  if (buf == nullptr) return -1;
  if (size > 0) buf[0] = '\0';
  if (!valid_(obj)) return -1;
  if (options & PE_WKTOPT_XML) return pe_xml_object_to_buf(obj, auth, options, size, buf);
  char text[PE_BUFFER_LEN];
  const int length = authority_text_(obj, options, text);
  if (length > size - 1) return length;
  std::memcpy(buf, text, static_cast<size_t>(length) + 1);
  if (!(options & PE_WKTOPT_NESTED) && (options & (PE_WKTOPT_EXPAND_SPACES | PE_WKTOPT_EXPAND_TABS))) {
    pe_str_expand_wkt(buf, "", options, size, buf);
  }
  return 0;
}

pe_authority_t* pe_authority_from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next,
                                         pe_err_t* err) {
  pe_wkt_reader_t r;
  if (!pe_wkt_reader_begin(&r, authority_mask_, "authority", tokens, auth, start, next, err)) return nullptr;
  const char* code_text = pe_wkt_reader_value(&r, 0);
  if (r.end - r.start < 3 || code_text == nullptr) {
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 459, r.function);
    return nullptr;
  }
  // "NAME:VERSION" carries the version after the first colon.
  char name[PE_NAME_LEN];
  pe_strncpy(name, r.name, PE_NAME_LEN);
  const char* version = nullptr;
  if (char* colon = std::strchr(name, ':')) {
    *colon = '\0';
    version = colon + 1;
  }
  pe_authority_t* obj = pe_authority_new_errext(name, pe_atoi(code_text), version, err);
  if (obj != nullptr) obj->header.status = PE_STATUS_STRING;
  return obj;
}

PELLTIDE_PE_DEFINE_TEXT_FORMS(authority, pe_authority_t)
PELLTIDE_PE_DEFINE_TEXT_READER(authority, pe_authority_t, authority_mask_)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
