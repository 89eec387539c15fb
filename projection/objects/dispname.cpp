#include "projection/objects/dispname.h"

#include <cstring>

#include "projection/core/xml_entry.h"
#include "projection/objects/object_family_impl.h"
#include "projection/support/system.h"
#include "projection/support/text_scan.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_dispname_t {
  pe_header_t header;
  pe_uchar text[PE_NAME_LEN];
};

}  // extern "C"

namespace {

constexpr int dispname_mask_ = PE_TYPE_DISPNAME;
constexpr char new_function_[] = "pe_dispname_new_errext";

const pe_dispname_t* valid_(const pe_dispname_t* obj) { return pe_header_p(obj, dispname_mask_) ? obj : nullptr; }

}  // namespace

extern "C" {

pe_dispname_t* pe_dispname_new_errext_u(const pe_uchar* text, pe_err_t* err) {
  pe_err_clear(err);
  if (text == nullptr || text[0] == 0) {
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, 346, new_function_);
    return nullptr;
  }
  auto* obj = static_cast<pe_dispname_t*>(pe_header_new(sizeof(pe_dispname_t), dispname_mask_, "", err, new_function_));
  if (obj == nullptr) return nullptr;
  pe_strncpy_u(obj->text, text, PE_NAME_LEN);
  return obj;
}

pe_dispname_t* pe_dispname_new_errext(const char* text, pe_err_t* err) {
  pe_uchar wide[PE_NAME_LEN] = {0};
  if (text != nullptr) pe_str_utf8_to_uni(wide, text, PE_NAME_LEN);
  return pe_dispname_new_errext_u(wide, err);
}

pe_dispname_t* pe_dispname_new_u(const pe_uchar* text) { return pe_dispname_new_errext_u(text, nullptr); }

pe_dispname_t* pe_dispname_new(const char* text) { return pe_dispname_new_errext(text, nullptr); }

int pe_dispname_p(const void* obj) { return pe_header_p(obj, dispname_mask_); }

pe_dispname_t* pe_dispname_clone(const pe_dispname_t* obj) {
  if (!valid_(obj)) return nullptr;
  pe_dispname_t* copy = pe_dispname_new_u(obj->text);
  if (copy != nullptr) pe_header_copy(copy, obj);
  return copy;
}

int pe_dispname_del(pe_dispname_t* obj) {
  if (valid_(obj)) pe_header_free(obj);
  return 0;
}

int pe_dispname_eq(const pe_dispname_t* a, const pe_dispname_t* b) {
  if (!valid_(a) || !valid_(b)) return 0;
  return pe_strcmp_ci_u(a->text, b->text) == 0 ? 1 : 0;
}

char* pe_dispname_name(const pe_dispname_t* obj, char* buf) { return pe_header_name(obj, dispname_mask_, buf); }
int pe_dispname_type(const pe_dispname_t* obj) { return pe_header_type(obj, dispname_mask_); }
int pe_dispname_status(const pe_dispname_t* obj) { return pe_header_status(obj, dispname_mask_); }
int pe_dispname_status_set(pe_dispname_t* obj, int status) { return pe_header_status_set(obj, dispname_mask_, status); }

pe_uchar* pe_dispname_uname(const pe_dispname_t* obj, pe_uchar* ubuf) {
  if (ubuf == nullptr) return nullptr;
  ubuf[0] = 0;
  if (valid_(obj)) pe_strncpy_u(ubuf, obj->text, PE_NAME_LEN);
  return ubuf;
}

const pe_uchar* pe_dispname_uname_get(const pe_dispname_t* obj) {
  return valid_(obj) && obj->text[0] != 0 ? obj->text : nullptr;
}

int pe_dispname_uname_set(pe_dispname_t* obj, const pe_uchar* text) {
  if (!valid_(obj)) return 0;
  obj->text[0] = 0;
  if (text != nullptr) pe_strncpy_u(obj->text, text, PE_NAME_LEN);
  return 1;
}

int pe_dispname_to_string_auth_len(pe_dispname_t* obj, const char* auth, int options, int size, char* buf) {
  if (size < 0) size = PE_BUFFER_LEN;
  if (buf == nullptr) return -1;
  if (size > 0) buf[0] = '\0';
  if (!valid_(obj)) return -1;
  if (options & PE_WKTOPT_XML) return pe_xml_object_to_buf(obj, auth, options, size, buf);
  char utf8[240];
  pe_str_uni_to_utf8(utf8, obj->text, sizeof utf8);
  char text[PE_BUFFER_LEN];
  int length = pe_wkt_header(text, "dispname", utf8);
  text[length++] = ']';
  text[length] = '\0';
  if (length > size - 1) return length;
  std::memcpy(buf, text, static_cast<size_t>(length) + 1);
  if (!(options & PE_WKTOPT_NESTED) && (options & (PE_WKTOPT_EXPAND_SPACES | PE_WKTOPT_EXPAND_TABS))) {
    pe_str_expand_wkt(buf, "", options, size, buf);
  }
  return 0;
}

pe_dispname_t* pe_dispname_from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next,
                                       pe_err_t* err) {
  pe_wkt_reader_t r;
  if (!pe_wkt_reader_begin(&r, dispname_mask_, "dispname", tokens, auth, start, next, err)) return nullptr;
  pe_dispname_t* obj = pe_dispname_new_errext(r.name, err);
  if (obj != nullptr) obj->header.status = PE_STATUS_STRING;
  return obj;
}

PELLTIDE_PE_DEFINE_TEXT_FORMS(dispname, pe_dispname_t)
PELLTIDE_PE_DEFINE_TEXT_READER(dispname, pe_dispname_t, dispname_mask_)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
