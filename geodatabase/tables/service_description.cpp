#include "geodatabase/tables/service_description.h"

#include <stdexcept>

#include "common/json_parser.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

using Token = Common::JSON_iterator::JSON_token;

constexpr char bad_json_[] = "Bad JSON in GDB_ServiceItems";

bool is_start_(Token token) { return token == Token::start_object || token == Token::start_array; }

// Past the value that begins at the current token, nested content included.
void pass_over_(Common::JSON_parser& parser) {
  if (is_start_(parser.current_token())) parser.skip_children();
}

// Up to the end of the object the parser stands in.
void finish_object_(Common::JSON_parser& parser) {
  for (Token token = parser.next_token(); token != Token::end_object && token != Token::end_of_data;
       token = parser.next_token()) {
    pass_over_(parser);
  }
}

void read_relationships_(Common::JSON_parser& parser, const std::function<std::string(std::int64_t)>& dataset_name_of,
                         Service_description& description) {
  if (parser.next_token() != Token::start_array) throw std::runtime_error(bad_json_);
  while (parser.next_token() == Token::start_object) {
    Service_relationship relationship;
    for (Token token = parser.next_token(); token == Token::field_name; token = parser.next_token()) {
      const std::string key = parser.current_string();
      parser.next_token();
      if (key == "id") {
        relationship.id = parser.current_int64_value();
      } else if (key == "relatedTableId") {
        relationship.related_dataset = dataset_name_of(parser.current_int64_value());
      } else if (key == "role") {
        relationship.origin = parser.current_string() != "kaldoRelRoleDestination";
      } else if (key == "keyField") {
        relationship.key_field = parser.current_string();
      } else {
        pass_over_(parser);
      }
    }
    if (!relationship.related_dataset.empty()) {
      description.relationships[relationship.related_dataset] = relationship;
    }
  }
}

void read_fields_(Common::JSON_parser& parser, std::set<std::string, iless>& read_only_fields) {
  if (parser.next_token() != Token::start_array) throw std::runtime_error(bad_json_);
  while (parser.next_token() == Token::start_object) {
    std::string name;
    bool has_name = false, has_editable = false, editable = true;
    for (Token token = parser.next_token(); token == Token::field_name; token = parser.next_token()) {
      const std::string key = parser.current_string();
      const Token value = parser.next_token();
      if (key == "name") {
        name = parser.current_string();
        has_name = true;
      } else if (key == "editable") {
        editable = value != Token::false_value;
        has_editable = true;
      } else {
        pass_over_(parser);
      }
      if (has_name && has_editable) {
        if (!editable) read_only_fields.insert(name);
        finish_object_(parser);
        break;
      }
    }
  }
}

}  // namespace

Service_description read_service_description(const std::string& json,
                                             const std::function<std::string(std::int64_t)>& dataset_name_of,
                                             const std::string& geometry_field,
                                             std::set<std::string, iless>& read_only_fields) {
  Service_description description;
  Common::JSON_parser parser(json);
  parser.next_token();  // the top-level object's opening
  for (Token token = parser.next_token(); token != Token::end_of_data; token = parser.next_token()) {
    if (is_start_(token)) {
      parser.skip_children();
      continue;
    }
    if (token != Token::field_name) continue;
    const std::string key = parser.current_string();
    if (key == "relationships") {
      read_relationships_(parser, dataset_name_of, description);
    } else if (key == "fields") {
      // The element that ends the array ends the walk: later keys are not read.
      read_fields_(parser, read_only_fields);
      break;
    } else if (key == "enableZDefaults") {
      if (parser.next_token() == Token::true_value) description.z_defaults_enabled = true;
    } else if (key == "zDefault") {
      parser.next_token();
      description.z_default = parser.current_double_value();
    } else if (key == "allowGeometryUpdates") {
      if (parser.next_token() == Token::false_value && !geometry_field.empty()) {
        read_only_fields.insert(geometry_field);
      }
    }
  }
  return description;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
