// The name tokens of directions texts: the other roads at a turn, a
// signpost's branches, destinations and exit name, the exit number, the sign
// of a number, a landmark's name and the value of a network attribute. They
// read text evaluators of the recognition data at the maneuver's records and
// the result's extra data; absent keys or data give the empty text. Made by
// the text generator factory, shared by std::shared_ptr, unchanged after
// construction; one rendering thread at a time.
#pragma once

#include <memory>
#include <string>

#include "geodatabase/network/transportation_network_definition.h"
#include "routing/directions/language/text_generator.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

/// "CrossNames": the template with the distinct names of the other roads at
/// the crossing (extra datum cross_record) as its additional texts, in
/// adjacency order, the roads left and entered not among them.
class Cross_names : public Token_generator<Restrict_empty> {
 public:
  explicit Cross_names(std::shared_ptr<Text_generator> generator) : generator_(std::move(generator)) {}

 protected:
  std::string get_text_(const Context& context) const override;

 private:
  const std::shared_ptr<Text_generator> generator_;
};

/// The template with the texts of a signpost list (BRANCH or DESTINATION at
/// the start record) as its additional texts, trimmed, in sign order.
class Signpost_list_token : public Token_generator<Restrict_empty> {
 protected:
  Signpost_list_token(int key_index, std::shared_ptr<Text_generator> generator)
      : key_index_(key_index), generator_(std::move(generator)) {}
  std::string get_text_(const Context& context) const override;

 private:
  const int key_index_;  // -1: no evaluator, the empty text
  const std::shared_ptr<Text_generator> generator_;
};

/// "Branch": the signpost's branches (key index of BRANCH).
class Branch_token : public Signpost_list_token {
 public:
  Branch_token(int key_index, std::shared_ptr<Text_generator> generator)
      : Signpost_list_token(key_index, std::move(generator)) {}
};

/// "Destination": the signpost's destinations (key index of DESTINATION).
class Destination_token : public Signpost_list_token {
 public:
  Destination_token(int key_index, std::shared_ptr<Text_generator> generator)
      : Signpost_list_token(key_index, std::move(generator)) {}
};

/// "SignpostExit": the signpost's exit name at the start record, trimmed.
class Signpost_exit_token : public Token_generator<Restrict_empty> {
 public:
  explicit Signpost_exit_token(int key_index) : key_index_(key_index) {}

 protected:
  std::string get_text_(const Context& context) const override;

 private:
  const int key_index_;
};

/// "ExitNumber": 1 plus the junctions passed from the start record to the
/// end (or extra datum sequence_end_record) where two or more allowed ways
/// lead on. Needs the ADJACENCIES evaluator's outgoing edges; an evaluator
/// under that key without them counts no junction.
class Exit_number : public Token_generator<Restrict_empty> {
 public:
  explicit Exit_number(int key_index) : key_index_(key_index) {}

 protected:
  std::string get_text_(const Context& context) const override;

 private:
  const int key_index_;
};

/// "Sign": "-" for a negative additional number 0, "+" for any other.
class Sign_token : public Token_generator<Restrict_empty> {
 protected:
  std::string get_text_(const Context& context) const override;
};

/// "LandmarkName": extra datum landmark_name.
class Landmark_name : public Token_generator<Restrict_empty> {
 protected:
  std::string get_text_(const Context& context) const override;
};

/// A network attribute's value, trimmed: on the edge of the maneuver
/// record (an attribute name of a template), or at a junction ("#Intersection",
/// "#Door": where the record starts, or where extra datum last_road_record
/// ends); turns give nothing.
class Attribute_token : public Token_generator<Restrict_empty> {
 public:
  using Element_type = Geodatabase::Transportation_network_definition::Element_type;

  Attribute_token(std::string attribute_name, Element_type element_type)
      : attribute_name_(std::move(attribute_name)), element_type_(element_type) {}

 protected:
  std::string get_text_(const Context& context) const override;

 private:
  const std::string attribute_name_;
  const Element_type element_type_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
