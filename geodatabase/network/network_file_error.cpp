#include "geodatabase/network/network_file_error.h"

#include <exception>
#include <stdexcept>

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

std::string network_file_text_(const std::string& file, const std::string& detail) {
  return detail.empty() ? file : file + ": " + detail;
}

// Whether a failure says already which file it is about.
bool names_a_file_(const geodatabase_error& e, const std::string& file) {
  return dynamic_cast<const Network_file_error*>(&e) != nullptr ||
         e.get_additional_information().find(file) != std::string::npos;
}

}  // namespace

Network_file_error::Network_file_error(exceptions_geodatabase code, const std::string& file, const std::string& detail)
    : geodatabase_error(code, network_file_text_(file, detail)), file_(file) {}

Network_file_error source_feature_disagreement_error(const std::string& what, const std::string& table,
                                                     long long object_id, const std::string& file) {
  return Network_file_error(network_corrupt, file,
                            what + " Table: " + table + ", object id: " + std::to_string(object_id));
}

void throw_network_file_error(exceptions_geodatabase code, const std::string& file, const char* where) {
  throw Network_file_error(code, file, where);
}

void rethrow_network_file_error(const std::string& file) {
  try {
    throw;
  } catch (const geodatabase_error& e) {
    if (e.get_error() == invalid_argument || names_a_file_(e, file)) throw;
    throw Network_file_error(e.get_error(), file, e.get_additional_information());
  } catch (const std::logic_error& e) {
    // std::invalid_argument of a codec, or a length or index the bytes gave.
    throw Network_file_error(network_corrupt, file, e.what());
  } catch (const std::runtime_error& e) {
    throw Network_file_error(network_corrupt, file, e.what());
  }
}

void rethrow_naming_geodatabase(const std::string& file) {
  try {
    throw;
  } catch (const geodatabase_error& e) {
    if (e.get_error() == invalid_argument || file.empty() || names_a_file_(e, file)) throw;
    throw Network_file_error(e.get_error(), file, e.get_additional_information());
  }
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
