// Transportation_network_definition: the catalog item definition of a
// network dataset (item type 7), stored as a "DENetworkDataset" document.
// What the catalog needs of it is here: its type, its root element and its
// catalog columns; the dataset's sources, attributes and their named
// enumerations come with the network dataset itself. A plain value used by
// one thread at a time.
#pragma once

#include <string>

#include "geodatabase/schema/item_definition.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Transportation_network_definition : public Item_definition {
 public:
  // Enumerations its document names with the tables of
  // network_enumeration_names.h.
  enum class Edge_direction : int { along_digitized = 0, against_digitized = 1 };
  enum class Element_type : int { junction = 0, edge = 1, turn = 2 };
  enum class Attribute_units : int {
    unknown = 0,
    feet = 1,
    miles = 2,
    meters = 3,
    kilometers = 4,
    nautical_miles = 5,
    decimal_degrees = 6,
    minutes = 7,
    hours = 8,
  };

  Transportation_network_definition() = default;
  explicit Transportation_network_definition(std::string name) : Item_definition(std::move(name)) {}

  Item_type get_item_type() const override { return Item_type::network_dataset; }
  /// The root element "DENetworkDataset" with xsi:type
  /// "typens:DENetworkDataset" (and the namespaces when top level).
  void write_(Xml_writer& writer, bool top_level) const override;
  /// Requires the root element under either name (28 otherwise); its
  /// content is not read here.
  void read_(Xml_reader& reader) override;
  /// Empty path, both subtypes -1, empty texts, properties 0.
  void get_catalog_dataset_fields_(std::string& path, int& subtype1, int& subtype2, std::string& info1,
                                   std::string& info2, std::string& text1, std::string& text2,
                                   int& properties) const override;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
