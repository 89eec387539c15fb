/*
 * Creates one shared instance on demand and derives the resource locations from a single root. The
 * install path supplies that root only while none is set; setting the resource path directly
 * replaces it and rebuilds the derived paths. The mutex covers the creation alone, not the path
 * strings.
 */
#include "common/runtime_environment.h"

#include <mutex>

#include "common/file_stream.h"

namespace Kaldo_pelltide {
namespace Common {

Mutex Runtime_environment::m_mutex;
std::shared_ptr<Runtime_environment> Runtime_environment::m_instance;

Runtime_environment::Runtime_environment(Private_key) {}

Runtime_environment::~Runtime_environment() = default;

std::shared_ptr<Runtime_environment> Runtime_environment::query_instance() {
  std::lock_guard<Mutex> guard(m_mutex);
  if (!m_instance) m_instance = std::make_shared<Runtime_environment>(Private_key());
  return m_instance;
}

void Runtime_environment::set_install_path(const std::string& path) {
  install_path_ = path;
  // After a first call with /a, a second with /b changes install_path_ but leaves the resource
  // paths derived from /a.
  if (resource_path_.empty()) set_resource_path(File_stream::combine_path(path, "resources"));
}

void Runtime_environment::set_resource_path(const std::string& path) {
  resource_path_ = path;
  const std::string symbols = File_stream::combine_path(path, "symbols");
  shader_path_ = File_stream::combine_path(path, "shaders");
  mil2525c_default_path_ = File_stream::combine_path(symbols, "mil2525c");
  app6b_default_path_ = File_stream::combine_path(symbols, "app6b");
  hydrographic_s57_path_ =
      File_stream::combine_path(File_stream::combine_path(symbols, "hydrographic_s57"), "hydrographic_s57.dat");
}

}  // namespace Common
}  // namespace Kaldo_pelltide
