/*
 * Builds the errors that name a network dataset's file, and turns exceptions in flight into them.
 * The two rethrow functions throw the current exception again inside a try of their own and sort
 * it by type, so one catch (...) at a reader is enough. A failure that already names a file passes
 * through as it is, so nested readers do not prefix it twice. Standard exceptions are converted
 * only for index files, with a table supplying what each decoder found wrong.
 */
#include "geodatabase/network/network_file_error.h"

#include <cstring>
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
  // The type test holds whichever file the error names, so an inner reader's file is not replaced
  // by an outer one. The text search covers a plain geodatabase_error whose information already
  // contains this path.
  return dynamic_cast<const Network_file_error*>(&e) != nullptr ||
         e.get_additional_information().find(file) != std::string::npos;
}

// What a decoder's failure (its what(), the decoder's name) says of the
// bytes, after the name, as a read's failure names its function first.
std::string decoder_failure_text_(const char* what) {
  struct Failure {
    const char* decoder;
    const char* found;
  };
  static const Failure failures[] = {
      {"Weight_def::decode", "a weight definition that is empty or whose value table is cut short"},
      {"Weight_def::decode_type", "a weight definition of a data type above 4"},
      {"Weight_codec::populate_weight_codecs",
       "a weight definition no codec reads (an unknown storage form, a value table of fewer than 2 values or "
       "holding values that are not finite, a minimum above its maximum)"},
      {"Source_defs::add_source", "a source whose object id range is negative or reversed, or whose handles pass 2^31"},
      {"Historical_profile_codec::initialize",
       "historical traffic parameters out of range (a largest travel time not above 0, or a profile limit above "
       "32767)"},
      {"Int32_codec::decode", "a variable-length integer cut short by the end of its record or list"},
      {"Jtopo_rec_list_decoder::decode",
       "an adjacency list that does not decode (a record cut short by the list's end, or more records than the "
       "largest valence)"},
      {"Jturn_rec_decoder::decode", "a turn record cut short by its adjacency list's end"},
      {"Edge_chain_decoder::decode",
       "an edge chain record that does not decode (unbalanced brackets, a null mask that disagrees with its edges, "
       "or a record cut short by the section's end)"},
  };
  for (const Failure& f : failures) {
    // The whole name must match, so "Weight_def::decode_type" does not stop at the entry for
    // "Weight_def::decode".
    if (std::strcmp(what, f.decoder) == 0) return std::string(what) + ": " + f.found;
  }
  // Text from anything but a listed decoder, such as a standard container's range error, is passed
  // on alone.
  return what;
}

}  // namespace

Network_file_error::Network_file_error(exceptions_geodatabase code, const std::string& file, const std::string& detail)
    : geodatabase_error(code, network_file_text_(file, detail)), file_(file) {}

Network_file_error source_feature_disagreement_error(const std::string& what, const std::string& table,
                                                     long long object_id, const std::string& file) {
  // Only a space joins the parts, so `what` brings its own punctuation: "No such row." gives "No
  // such row. Table: Roads, object id: 7".
  return Network_file_error(network_corrupt, file,
                            what + " Table: " + table + ", object id: " + std::to_string(object_id));
}

void throw_network_file_error(exceptions_geodatabase code, const std::string& file, const std::string& detail) {
  throw Network_file_error(code, file, detail);
}

void rethrow_network_file_error(const std::string& file) {
  try {
    // With no exception being handled, this would call std::terminate.
    throw;
  } catch (const geodatabase_error& e) {
    // A bare throw keeps the original object and its dynamic type, which throwing `e` would slice.
    if (e.get_error() == invalid_argument || names_a_file_(e, file)) throw;
    throw Network_file_error(e.get_error(), file, e.get_additional_information());
  } catch (const std::logic_error& e) {
    // std::invalid_argument of a codec, or a length or index the bytes gave.
    throw Network_file_error(network_corrupt, file, decoder_failure_text_(e.what()));
  } catch (const std::runtime_error& e) {
    throw Network_file_error(network_corrupt, file, decoder_failure_text_(e.what()));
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
