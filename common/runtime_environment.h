// Common::Runtime_environment: the process-wide holder of where the engine's
// resource files live and of its display strings. query_instance may be called
// from any thread; the setters are for start-up, before any path is read.
#pragma once

#include <memory>
#include <string>

#include "common/mutex.h"
#include "common/string_resources.h"

namespace Kaldo_pelltide {
namespace Common {

class Runtime_environment {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  // Made only by query_instance.
  explicit Runtime_environment(Private_key);
  virtual ~Runtime_environment();
  Runtime_environment(const Runtime_environment&) = delete;
  Runtime_environment& operator=(const Runtime_environment&) = delete;

  // The one instance, created on first use; it lives until process exit.
  static std::shared_ptr<Runtime_environment> query_instance();

  // Stores path as the install path and, while no resource path is set,
  // sets the resource path to path/resources.
  void set_install_path(const std::string& path);
  // Stores path as the resource path and derives the paths below from it.
  void set_resource_path(const std::string& path);

  const std::string& install_path() const { return install_path_; }
  const std::string& resource_path() const { return resource_path_; }
  const std::string& shader_path() const { return shader_path_; }                      // <res>/shaders
  const std::string& mil2525c_default_path() const { return mil2525c_default_path_; }  // <res>/symbols/mil2525c
  const std::string& app6b_default_path() const { return app6b_default_path_; }        // <res>/symbols/app6b
  // <res>/symbols/hydrographic_s57/hydrographic_s57.dat
  const std::string& hydrographic_s57_path() const { return hydrographic_s57_path_; }

  const String_resources& string_resources() const { return string_resources_; }
  String_resources& string_resources() { return string_resources_; }

 private:
  // Serialises the creation of m_instance; constant-initialised, so usable at load.
  static Mutex m_mutex;
  static std::shared_ptr<Runtime_environment> m_instance;

  std::string install_path_;
  std::string resource_path_;
  std::string shader_path_;
  std::string mil2525c_default_path_;
  std::string app6b_default_path_;
  std::string hydrographic_s57_path_;
  String_resources string_resources_;
};

}  // namespace Common
}  // namespace Kaldo_pelltide
