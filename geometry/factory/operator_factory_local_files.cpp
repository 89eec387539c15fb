// The factory's diagnostic file functions: geometries saved to and loaded
// from files through the JSON, WKT and shape buffer operators.
#include <climits>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "geometry/core/geometry_exception.h"
#include "geometry/factory/operator_factory_local.h"
#include "geometry/formats/json/operator_export_to_json.h"
#include "geometry/formats/json/operator_import_from_json.h"
#include "geometry/formats/shape/operator_export_to_kaldo_shape.h"
#include "geometry/formats/shape/operator_import_from_kaldo_shape.h"
#include "geometry/formats/wkt/operator_export_to_wkt.h"
#include "geometry/formats/wkt/operator_import_from_wkt.h"
#include "geometry/storage/byte_buffer.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

void require_path(const char* file_name) {
  if (!file_name) throw std::invalid_argument("");
}

// A text file that cannot be written fails as one that cannot be read does:
// a silent failure would leave the caller holding a file it never got.
void save_text(const char* file_name, const std::string& text) {
  std::ofstream out(file_name, std::ios::out | std::ios::trunc);
  out << text;
  out.close();
  if (!out) throw std::runtime_error("io error");
}

std::string load_text(const char* file_name) {
  std::ifstream in(file_name);
  if (!in.is_open()) throw std::runtime_error("io error");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void Operator_factory_local::SaveJSONToTextFileDbg(const char* file_name, const Geometry& geometry,
                                                   const Spatial_reference* spatial_reference) {
  require_path(file_name);
  save_text(file_name, Operator_export_to_JSON::local()->execute(0, &geometry, spatial_reference, nullptr));
}

void Operator_factory_local::SaveToWKTFileDbg(const char* file_name, const Geometry& geometry) {
  require_path(file_name);
  save_text(file_name, Operator_export_to_WKT::local()->execute(0, geometry, nullptr));
}

void Operator_factory_local::SaveShapeToBinaryFileDbg(const char* file_name, const Geometry& geometry) {
  require_path(file_name);
  std::ofstream out(file_name, std::ios::out | std::ios::binary | std::ios::trunc);
  if (!out.is_open()) throw_geometry_exception(Geometry_exception::io_error);
  const std::shared_ptr<Byte_buffer> shape = Operator_export_to_kaldo_shape::local()->execute(0, &geometry, nullptr);
  out.write(shape->data(), shape->size());
  out.close();
  if (out.bad() || out.fail()) throw_geometry_exception(Geometry_exception::io_error);
}

std::shared_ptr<Map_geometry> Operator_factory_local::LoadGeometryFromJSONFileDbg(const char* file_name) {
  require_path(file_name);
  return Operator_import_from_JSON::local()->execute(0, static_cast<Geometry::Geometry_type>(0), load_text(file_name),
                                                     nullptr);
}

std::shared_ptr<Geometry> Operator_factory_local::LoadGeometryFromWKTFileDbg(const char* file_name) {
  require_path(file_name);
  return Operator_import_from_WKT::local()->execute(0, static_cast<Geometry::Geometry_type>(0), load_text(file_name),
                                                    nullptr);
}

std::shared_ptr<Geometry> Operator_factory_local::LoadShapeFromBinaryFileDbg(const char* file_name) {
  require_path(file_name);
  std::ifstream in(file_name, std::ios::in | std::ios::binary);
  if (!in.is_open()) throw_geometry_exception(Geometry_exception::io_error);
  const std::streamoff start = in.tellg();
  in.seekg(0, std::ios::end);
  const std::streamoff length = in.tellg() - start;
  in.seekg(start);
  if (!in || length < 0 || length > INT_MAX) throw_geometry_exception(Geometry_exception::io_error);
  Byte_buffer buffer(static_cast<int>(length));
  in.read(buffer.data(), length);
  in.close();
  if (in.bad() || in.fail()) throw_geometry_exception(Geometry_exception::io_error);
  return Operator_import_from_kaldo_shape::local()->execute(0, static_cast<Geometry::Geometry_type>(0), buffer,
                                                            nullptr);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
