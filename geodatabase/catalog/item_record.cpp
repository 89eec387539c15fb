#include "geodatabase/catalog/item_record.h"

#include <utility>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/schema/relationship_class_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/schema/xml/xml_reader.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

Item_record::Item_record(Item_type type, std::vector<unsigned char>&& definition, long long dataset_id)
    : type_(type), definition_(std::move(definition)), dataset_id_(dataset_id) {}

Item_record::Item_record(Item_type type, std::vector<unsigned char> definition, std::vector<Index_definition> indexes,
                         std::vector<Field_definition> fields, Geometry::Envelope extent, long long dataset_id)
    : type_(type),
      definition_(std::move(definition)),
      indexes_(std::move(indexes)),
      fields_(std::move(fields)),
      extent_(std::move(extent)),
      dataset_id_(dataset_id) {}

Item_record::Item_record(Item_type type, std::vector<Index_definition> indexes, std::vector<Field_definition> fields,
                         long long dataset_id)
    : type_(type), indexes_(std::move(indexes)), fields_(std::move(fields)), dataset_id_(dataset_id) {}

void Item_record::get_item_definition(Item_definition& definition) const {
  // The document is read up to its final zero byte, which the stored text
  // may or may not carry.
  std::size_t length = definition_.size();
  if (length > 0 && definition_.back() == 0) --length;
  Xml_reader reader;
  reader.load(reinterpret_cast<const char*>(definition_.data()), length);
  definition.read_(reader);
  definition.set_dataset_id_(dataset_id_);
  if (type_ == Item_type::table) {
    auto* table = dynamic_cast<Table_definition*>(&definition);
    if (table == nullptr) throw geodatabase_error(internal_error);
    table->set_fields_and_indexes_(std::vector<Field_definition>(fields_), std::vector<Index_definition>(indexes_));
    table->set_extent_(Geometry::Envelope(extent_));
  } else if (type_ == Item_type::relationship_class) {
    auto* relationship_class = dynamic_cast<Relationship_class_definition*>(&definition);
    if (relationship_class == nullptr) throw geodatabase_error(internal_error);
    relationship_class->set_fields_and_indexes_(std::vector<Field_definition>(fields_),
                                                std::vector<Index_definition>(indexes_));
  }
}

void Item_record::set_nonreg_item_definition(std::string name, Table_definition& definition) const {
  definition.set_name(name);
  definition.set_fields_and_indexes_(std::vector<Field_definition>(fields_), std::vector<Index_definition>(indexes_));
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
