// The process-wide registry of military dictionary adapters, one per
// dictionary type ("Mil2525C", "App6B"), shared by every Java thread. Filled
// by create_dictionary_adapter and read by find_dictionary_adapter under one
// lock; entries are never removed.
#pragma once

#include <jni.h>

#include <memory>
#include <string>

#include "military/symbols/military_dictionary_adapter.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

/// A dictionary's folder as the refusal of a blank one names it
/// (blank_path_refusal).
constexpr const char* symbol_dictionary_path = "symbol dictionary";

/// The adapter registered for the type; null when there is none.
std::shared_ptr<Map_renderer::Military_dictionary_adapter> find_dictionary_adapter(const std::string& type);
/// The same for a Java string (null: the empty type).
std::shared_ptr<Map_renderer::Military_dictionary_adapter> find_dictionary_adapter_from_java(JNIEnv* env,
                                                                                             jstring type);

/// Makes the adapter of the type ("Mil2525C" or "App6B") over the
/// dictionary at path and registers it, unless the type has one already
/// (then the earlier one stays and the new one is dropped). False for any
/// other type and when no adapter could be made. Any thread: the dictionary
/// is opened outside the lock, so two first callers may both open it, and
/// the first to register wins.
bool create_dictionary_adapter(const std::string& type, const std::string& path);
/// The same; when no adapter could be made of a known type, `failure` says
/// why, naming the dictionary file (Symbol_dictionary::get_instance).
bool create_dictionary_adapter(const std::string& type, const std::string& path, std::string& failure);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
