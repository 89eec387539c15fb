// Geodatabase::Network_file_error: a failure of one of a network dataset's
// files (its index files or its geodatabase), naming the file, and the one
// conversion through which the network's readers turn what a file's bytes
// cause into it. Plain values and free functions; any thread.
#pragma once

#include <string>

#include "geodatabase/core/geodatabase_error.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

/// A geodatabase_error of the file at get_file(): its additional
/// information is "<file>: <detail>" (the file alone for an empty detail),
/// the detail saying what in the file is wrong (where the reporting
/// function's name is the text laid down for the failure, that name first).
/// Caught as a geodatabase_error like any other.
class Network_file_error : public geodatabase_error {
 public:
  Network_file_error(exceptions_geodatabase code, const std::string& file, const std::string& detail);
  const std::string& get_file() const { return file_; }

 private:
  std::string file_;
};

/// The network's error for a source feature on which its geodatabase
/// `file` and its index files disagree (a row the index files name that the
/// table lacks, a feature outside the object ids they give its source):
/// code 93 of the geodatabase file, "<file>: <what> Table: <table>, object
/// id: <id>".
Network_file_error source_feature_disagreement_error(const std::string& what, const std::string& table,
                                                     long long object_id, const std::string& file);

/// Throws Network_file_error(code, file, detail).
[[noreturn]] void throw_network_file_error(exceptions_geodatabase code, const std::string& file,
                                           const std::string& detail);

/// Only inside a catch: the exception in flight rethrown as a failure of
/// the index file `file` whose bytes were being read. A decoder's
/// std::invalid_argument or std::runtime_error (its what() the decoder's
/// name), or any other std::logic_error the bytes caused, becomes code 93,
/// its detail its what() followed by what the decoder found wrong
/// ("Edge_chain_decoder::decode: an edge chain record that does not
/// decode (...)"), the form of every failure that names a function; a
/// geodatabase_error keeps its code and gains the file unless it names a
/// file already or is code 92 (the caller's invalid argument); anything
/// else (std::bad_alloc) passes unchanged.
[[noreturn]] void rethrow_network_file_error(const std::string& file);

/// Only inside a catch: the exception in flight rethrown as a failure of
/// the geodatabase file `file` when it is a geodatabase_error that names no
/// file, other than code 92 (the caller's invalid argument); anything else
/// passes unchanged.
[[noreturn]] void rethrow_naming_geodatabase(const std::string& file);

/// Runs `read` over the bytes of the index file `file`: its result, or its
/// failure through rethrow_network_file_error.
template <class Read>
auto read_network_file(const std::string& file, Read&& read) -> decltype(read()) {
  try {
    return read();
  } catch (...) {
    rethrow_network_file_error(file);
  }
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
