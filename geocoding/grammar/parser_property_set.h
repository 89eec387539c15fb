// Parser_property_set: the property set through which a production's result
// expression reads the parse it belongs to: "_n" the value (or input text)
// of child n of its node, ".name" the candidates of a named search, "..name"
// the same with the records' own values. Stored properties go to an inner
// set. Parse_reader is the parser's side of that reading (the parser stands
// on a later floor than the grammar that holds the expressions).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geocoding/values/property_set.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Candidate;

class Parse_reader {
 public:
  // Child n (from 1) of the node whose closing entry is `state_index`.
  virtual bool get_parsed_terminal(unsigned state_index, unsigned n, Variant& out) = 0;
  // Throws Geocode_exception code 10 for a named search that does not exist.
  virtual void get_candidates(const std::string& name, bool use_original_values,
                              std::vector<std::shared_ptr<Candidate>>& out) = 0;

 protected:
  ~Parse_reader() = default;
};

class Parser_property_set : public Property_set {
 public:
  explicit Parser_property_set(Property_set* inner) : inner_(inner) {}
  void set_property_set(Property_set* inner) { inner_ = inner; }
  void set_parser_state(Parse_reader* parser, unsigned state_index) {
    parser_ = parser;
    state_index_ = state_index;
  }

  // Throws Geocode_exception code 10 while unbound. Other names than "_n",
  // ".name" and "..name" answer false (the inner set is not asked).
  bool get_property(const std::string& name, Variant& value) override;
  // A name beginning with "_" throws Geocode_exception code 10.
  void set_property(const std::string& name, const Variant& value) override;
  void set_property(const std::string& name, Variant&& value) override;
  void get_property_keys(std::vector<std::string>& keys) override;

 private:
  Parse_reader* parser_ = nullptr;
  Property_set* inner_;
  unsigned state_index_ = 0xFFFFFFFFu;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
