// The feature cache's one error conversion: a geodatabase_error becomes a
// shared Common::Exception with its code and a message that gives the
// error's description, its additional information and the cache file; a
// JSON error (the caller's JSON) one with the JSON error's message and code
// 0; both located at the converting operation; other exceptions pass. And
// the cache's own failures (code 0) and the start of a new source.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "common/exception.h"
#include "common/json_exception.h"
#include "geodatabase/core/geodatabase_error.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

/// Runs `body`, converting its geodatabase and JSON errors as above; `file`
/// is the cache's file, named as Geodatabase::text_naming_file does.
template <class Body>
auto run_converting_feature_cache_errors(const char* where, const std::string& file, Body&& body) -> decltype(body()) {
  try {
    return std::forward<Body>(body)();
  } catch (const std::shared_ptr<Common::JSON_exception>& e) {
    throw std::make_shared<Common::Exception>(e->get_message(), 0, where);
  } catch (const Geodatabase::geodatabase_error& e) {
    throw std::make_shared<Common::Exception>(Geodatabase::text_naming_file(e.what(), file),
                                              static_cast<int>(e.get_error()), where);
  }
}

/// Throws the cache's own failure: a shared Common::Exception, code 0.
[[noreturn]] inline void throw_feature_cache_error(const std::string& message, const char* where) {
  throw std::make_shared<Common::Exception>(message, 0, where);
}

/// Takes a source allocated without throwing (null: "Out of memory."), binds
/// it to its shared pointer and runs its initialization on the cache's
/// database.
template <class Source, class Cache, class Info>
std::shared_ptr<Source> start_feature_cache_source(Source* made, const std::shared_ptr<Cache>& cache,
                                                   const std::shared_ptr<Info>& info, bool create,
                                                   const char* where) {
  if (made == nullptr) throw_feature_cache_error("Out of memory.", where);
  std::shared_ptr<Source> source(made);
  source->initialize_(cache->get_database(), info, create);
  return source;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
