// Ruvalo::Text_generator and its nodes: the tree the text generator factory
// builds from a template. Constants give fixed text, sequences join their
// elements, tokens read the recognition result and data, lookups map a key
// text through a language lookup. Allow_empty nodes always succeed;
// Restrict_empty nodes fail on the empty text, and a failing element empties
// the sequence holding it (how a template marks a part as required).
// Generators never change after construction and are shared by
// std::shared_ptr between trees; one thread renders at a time.
#pragma once

#include <locale>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/network/transportation_network_definition.h"
#include "routing/solve/route_settings.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

class Recognition_result;
class Recognition_data;

struct Allow_empty {};
struct Restrict_empty {};

class Text_generator {
 public:
  using Attribute_units = Geodatabase::Transportation_network_definition::Attribute_units;

  /// What every generator reads while it renders one text. Owns its lists,
  /// not the result or the data.
  class Context {
   public:
    Context(std::unique_ptr<Recognition_result>& result, const Recognition_data& data, Distance_units distance_units,
            Attribute_units time_units, Attribute_units length_units, bool first_flag, bool second_flag);

    void add_additional_data(const std::string& text) { additional_texts.push_back(text); }
    void add_additional_data(double number) { additional_numbers.push_back(number); }
    /// False, and `out` untouched, when the index is past the list.
    bool get_additional_data(unsigned index, std::string& out) const;
    bool get_additional_data(unsigned index, double& out) const;

    std::unique_ptr<Recognition_result>& result;
    const Recognition_data& data;
    std::vector<std::string> texts;
    std::vector<std::string> additional_texts;
    std::vector<double> additional_numbers;
    Distance_units distance_units;
    bool first_flag;
    bool second_flag;
    Attribute_units time_units;
    Attribute_units length_units;
    /// The process-wide locale tokens format times with.
    const std::locale* locale;
  };

  /// Values of get_result_type.
  static constexpr int s_constant_result = 0;
  static constexpr int s_sequence_result = 1;
  static constexpr int s_token_result = 2;

  virtual ~Text_generator() = default;
  /// Replaces `text`; false when the node (or a required part) failed.
  virtual bool generate(const Context& context, std::string& text) const = 0;
  virtual int get_result_type() const = 0;
};

class Constant_generator : public Text_generator {
 public:
  explicit Constant_generator(const std::string& text) : text_(text) {}
  bool generate(const Context& context, std::string& text) const override;
  int get_result_type() const override { return s_constant_result; }

 private:
  std::string text_;
};

/// Joins its elements. When tokens took part and all of them gave the empty
/// text, the sequence gives the empty text: a phrase without its data goes.
template <typename Policy>
class Sequence_generator : public Text_generator {
 public:
  explicit Sequence_generator(std::vector<std::shared_ptr<Text_generator>> elements) : elements_(std::move(elements)) {}
  bool generate(const Context& context, std::string& text) const override;
  int get_result_type() const override { return s_sequence_result; }

 private:
  std::vector<std::shared_ptr<Text_generator>> elements_;
};

/// The base of every text token: the token supplies its text, the policy
/// whether the empty text counts as failure.
template <typename Policy>
class Token_generator : public Text_generator {
 public:
  bool generate(const Context& context, std::string& text) const override;
  int get_result_type() const override { return s_token_result; }

 protected:
  virtual std::string get_text_(const Context& context) const = 0;
};

/// A language lookup: the key generator's text mapped through the values;
/// a key without a value (or whose value fails) stands for itself.
class Lookup_generator : public Token_generator<Restrict_empty> {
 public:
  /// A key given twice keeps its last generator.
  Lookup_generator(const std::vector<std::pair<std::string, std::shared_ptr<Text_generator>>>& pairs,
                   std::shared_ptr<Text_generator> key_generator);

 protected:
  std::string get_text_(const Context& context) const override;

 private:
  std::map<std::string, std::shared_ptr<Text_generator>> values_;
  std::shared_ptr<Text_generator> key_generator_;
};

extern template class Sequence_generator<Allow_empty>;
extern template class Sequence_generator<Restrict_empty>;
extern template class Token_generator<Allow_empty>;
extern template class Token_generator<Restrict_empty>;

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
