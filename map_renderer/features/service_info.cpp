#include "map_renderer/features/service_info.h"

#include <memory>
#include <string>
#include <utility>

#include "common/json_exception.h"
#include "common/json_value.h"
#include "geodatabase/core/row_value.h"
#include "geodatabase/tables/field_error.h"
#include "geodatabase/tables/table.h"
#include "map_renderer/features/feature_cache_errors.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// A JSON error of one member of the description: the JSON layer's text,
// then the member's name ('key not found : "id"'), thrown as the JSON layer
// throws its own.
class Service_info_member_error_ final : public Common::JSON_exception {
 public:
  explicit Service_info_member_error_(std::string message) : message_(std::move(message)) {}
  std::string get_message() const override { return message_; }

 private:
  std::string message_;
};

template <class Read>
auto service_info_member_(const char* key, Read&& read) -> decltype(read()) {
  try {
    return read();
  } catch (const std::shared_ptr<Common::JSON_exception>& e) {
    throw std::shared_ptr<Common::JSON_exception>(
        std::make_shared<Service_info_member_error_>(e->get_message() + " : \"" + key + "\""));
  }
}

// The name is read before the id, so a description without either fails on
// the name first.
std::string service_info_name_(const std::shared_ptr<Common::JSON_object>& description) {
  return service_info_member_("name", [&] { return description->get_string("name"); });
}

}  // namespace

Feature_cache::Service_info::Service_info(std::shared_ptr<Common::JSON_object> description_object)
    : name(service_info_name_(description_object)), description(std::move(description_object)) {
  id = service_info_member_("id", [&] { return description->get_int32("id"); });
}

Feature_cache::Service_info::Service_info(int layer_id, std::string layer_name, std::string advanced_info,
                                          std::shared_ptr<Common::JSON_object> description_object)
    : id(layer_id),
      name(std::move(layer_name)),
      advanced_drawing_info(std::move(advanced_info)),
      description(std::move(description_object)) {}

void Feature_cache::Service_info::store(const std::shared_ptr<Geodatabase::Database>& database) const {
  static const char where[] =
      "void Kaldo_pelltide::Map_renderer::Feature_cache::Service_info::store(const "
      "std::shared_ptr<Geodatabase::Database>&) const";
  Geodatabase::Row_map row;
  row["ItemId"] = id;
  row["DatasetName"] = name;
  std::string text;
  description->to_JSON_string(text);
  row["ItemInfo"] = std::move(text);
  row["AdvancedDrawingInfo"] = advanced_drawing_info;
  const std::shared_ptr<Geodatabase::Table> table =
      database->open<Geodatabase::Table>(Feature_cache::ms_service_info_table_name);
  if (!table) throw_feature_cache_error("Unable to open table \"GDB_ServiceItems\".", where);
  table->insert(row, false);
}

void Feature_cache::Service_info::setup_type_() const {
  static const char where[] = "void Kaldo_pelltide::Map_renderer::Feature_cache::Service_info::setup_type_() const";
  const std::string& type = description->get_string("type");
  if (type == "Table") {
    kind = kind_table;
  } else if (type == "Feature Layer") {
    kind = kind_feature_layer;
  } else {
    throw_feature_cache_error("Unknown service type.", where);
  }
}

void Feature_cache::Service_info::create_drawing_objects_() const {
  static const char where[] =
      "void Kaldo_pelltide::Map_renderer::Feature_cache::Service_info::create_drawing_objects_() const";
  std::shared_ptr<Common::JSON_object> drawing_info;
  if (!advanced_drawing_info.empty()) {
    drawing_info = Common::JSON_object(advanced_drawing_info).get_JSON_object("drawingInfo");
  } else {
    drawing_info = description->get_JSON_object("drawingInfo");
  }
  if (drawing_info->has_pair("renderer")) renderer = drawing_info->get_JSON_object("renderer");
  if (drawing_info->has_pair("labelingInfo")) {
    const std::shared_ptr<Common::JSON_value>& value = drawing_info->get_JSON_value("labelingInfo");
    if (value->get_value_type() == Common::JSON_value::value_null) return;
    if (value->get_value_type() != Common::JSON_value::value_array) {
      throw_feature_cache_error("LabelingInfo must be a JSON array.", where);
    }
    labeling_info = drawing_info->get_JSON_array("labelingInfo");
  }
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
