/*
 * Keeps one military dictionary adapter per type name for the whole process.
 * create_dictionary_adapter builds an adapter and registers it; the find functions then return it,
 * or null for a type not yet created.
 */
#include "jni/symbol/dictionary_adapters.h"

#include <map>

#include "common/mutex.h"
#include "jni/bridge/java_strings.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

namespace {

class Dictionary_adapter_registry_ {
 public:
  std::shared_ptr<Map_renderer::Military_dictionary_adapter> find(const std::string& type) const {
    Common::Mutex_lock lock(mutex_);
    const auto found = adapters_.find(type);
    return found == adapters_.end() ? nullptr : found->second;
  }
  // The first adapter registered for a type stays for good. Creating the same type again, even
  // with another path, still returns true, but find keeps giving the first one.
  void add(const std::string& type, const std::shared_ptr<Map_renderer::Military_dictionary_adapter>& adapter) {
    Common::Mutex_lock lock(mutex_);
    adapters_.emplace(type, adapter);  // an earlier entry stays
  }

 private:
  mutable Common::Mutex mutex_;
  std::map<std::string, std::shared_ptr<Map_renderer::Military_dictionary_adapter>> adapters_
      PELLTIDE_GUARDED_BY(mutex_);
};

Dictionary_adapter_registry_& dictionary_adapter_registry_() {
  static Dictionary_adapter_registry_ registry;
  return registry;
}

}  // namespace

std::shared_ptr<Map_renderer::Military_dictionary_adapter> find_dictionary_adapter(const std::string& type) {
  return dictionary_adapter_registry_().find(type);
}

std::shared_ptr<Map_renderer::Military_dictionary_adapter> find_dictionary_adapter_from_java(JNIEnv* env,
                                                                                             jstring type) {
  return find_dictionary_adapter(jstring_to_string(env, type));
}

bool create_dictionary_adapter(const std::string& type, const std::string& path) {
  std::string ignored;
  return create_dictionary_adapter(type, path, ignored);
}

bool create_dictionary_adapter(const std::string& type, const std::string& path, std::string& failure) {
  // Matching is exact, so "mil2525c" as type is refused, and failure is then left untouched. The
  // lower-case name goes only to the adapter; the registry is keyed by type.
  const char* name = type == "Mil2525C" ? "mil2525c" : type == "App6B" ? "app6b" : nullptr;
  if (name == nullptr) return false;
  const auto adapter = Map_renderer::Military_dictionary_adapter::create(path, name, failure);
  if (!adapter) return false;
  dictionary_adapter_registry_().add(type, adapter);
  return true;
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
