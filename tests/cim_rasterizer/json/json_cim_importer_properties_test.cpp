// The CIM symbol JSON reader on property sets: every kind name of every family
// gives its set type, and each value kind is stored by its own rule (tokens,
// integers, numbers of any token, texts, number lists, skipped names).
#include "cim_rasterizer/json/json_cim_importer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cim_json_test_support.h"
#include "cim_rasterizer/effects/geometric_effect.h"
#include "cim_rasterizer/effects/marker_placement.h"
#include "cim_rasterizer/effects/text_placement.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/properties/property_definitions.h"

namespace {

using namespace Kaldo_pelltide::Cim_rasterizer;
using namespace Kaldo_pelltide::Cim_test;

// The one symbol-level effect of {"type": name, members}.
std::shared_ptr<Geometric_effect> read_effect(const std::string& members) {
  std::shared_ptr<Symbol> symbol = read_symbol("{'type':'CIMLineSymbol','effects':[{" + members + "}]}");
  return symbol && symbol->get_effect_count() == 1 ? symbol->get_effect(0) : nullptr;
}

std::shared_ptr<Marker_placement> read_placement(const std::string& members) {
  auto layer = read_layer<Marker_layer>("{'type':'CIMPlacedPointSymbols','pointSymbols':[{'type':'CIMPointSymbol'}],"
                                        "'pointSymbolPlacementEffect':{" + members + "}}");
  return layer ? layer->get_marker_placement() : nullptr;
}

TEST(JSON_CIM_importer_properties, every_kind_name_gives_its_set_type) {
  for (unsigned i = 0; i < s_CIM_geometric_effect_count; ++i) {
    const Property_set_def& kind = s_CIM_geometric_effects[i];
    SCOPED_TRACE(kind.name);
    std::shared_ptr<Geometric_effect> effect = read_effect(std::string("'type':'") + kind.name + "'");
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->get_type(), kind.type);
    EXPECT_EQ(effect->get_property_count(), 0u);
  }
  for (unsigned i = 0; i < s_CIM_marker_placement_count; ++i) {
    const Property_set_def& kind = s_CIM_marker_placements[i];
    SCOPED_TRACE(kind.name);
    std::shared_ptr<Marker_placement> placement = read_placement(std::string("'type':'") + kind.name + "'");
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->get_type(), kind.type);
  }
  for (unsigned i = 0; i < s_text_placement_count; ++i) {
    const Property_set_def& kind = s_text_placements[i];
    SCOPED_TRACE(kind.name);
    std::shared_ptr<Text_placement> placement =
        import_text_placement_from_JSON(q(std::string("{'type':'") + kind.name + "'}"));
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->get_type(), kind.type);
  }
  // Kinds of another family are not found.
  EXPECT_FALSE(import_text_placement_from_JSON(q("{'type':'Anchor'}")));
  EXPECT_FALSE(import_text_placement_from_JSON(q("{'type':'CIMGeometricEffectMove'}")));
}

TEST(JSON_CIM_importer_properties, values_by_kind) {
  // The offset curve: count (integer) 4, method (token) 1, offset 0, option 3.
  std::shared_ptr<Geometric_effect> curve = read_effect(
      "'option':'Accurate','primitiveName':{'a':1},'type':'CIMGeometricEffectOffsetCurve','count':3,"
      "'method':'Rounded','offset':-2.5,'joinStyle':'Bevel'");
  ASSERT_TRUE(curve);
  EXPECT_EQ(curve->get_type(), 20);
  ASSERT_EQ(curve->get_property_count(), 4u);  // in document order; "joinStyle" is not one of its names
  EXPECT_EQ(curve->get_property(0).index, 3);
  EXPECT_EQ(curve->get_as_integer(3), 1);
  EXPECT_EQ(curve->get_as_integer(4), 3);
  EXPECT_EQ(curve->get_as_integer(1), 2);
  EXPECT_EQ(curve->get_as_double(0), -2.5);
  // "CIMGeometricEffectOffset" stores its joinStyle at the method index.
  std::shared_ptr<Geometric_effect> offset = read_effect("'type':'CIMGeometricEffectOffset','joinStyle':'Bevel'");
  ASSERT_TRUE(offset);
  EXPECT_EQ(offset->get_type(), 20);
  EXPECT_EQ(offset->get_as_integer(1), 1);

  struct Case {
    const char* members;  // of a dashes effect unless the type is given
    int index;
    double number;  // the stored double, or the integer for tokens
  };
  const Case numbers[] = {
      {"'offsetAlongLine':2", 2, 2},
      {"'offsetAlongLine':4294967296", 2, 4294967296.0},
      {"'offsetAlongLine':'far'", 2, NAN},
      {"'offsetAlongLine':true", 2, NAN},
      {"'offsetAlongLine':NaN", 2, NAN},
      {"'lineDashEnding':'HalfGap'", 1, 3},
      {"'lineDashEnding':'halfgap'", 1, 0},
      {"'lineDashEnding':9", 1, 9},
  };
  for (const Case& c : numbers) {
    SCOPED_TRACE(c.members);
    std::shared_ptr<Geometric_effect> dashes = read_effect(std::string("'type':'CIMGeometricEffectDashes',") + c.members);
    ASSERT_TRUE(dashes);
    ASSERT_EQ(dashes->get_property_count(), 1u);
    if (c.index == 1) {
      EXPECT_EQ(dashes->get_as_integer(1), int(c.number));
    } else if (std::isnan(c.number)) {
      EXPECT_TRUE(std::isnan(dashes->get_as_double(c.index)));
    } else {
      EXPECT_EQ(dashes->get_as_double(c.index), c.number);
    }
  }

  // Lists: every element a number, NaN where it is not one.
  std::shared_ptr<Geometric_effect> dashes =
      read_effect("'type':'CIMGeometricEffectDashes','dashTemplate':[1,2.5,'x',[3],{'a':[]},-1e2]");
  ASSERT_TRUE(dashes);
  const std::vector<double> pattern = dashes->get_as_double_array(0);
  ASSERT_EQ(pattern.size(), 6u);
  EXPECT_EQ(pattern[0], 1);
  EXPECT_EQ(pattern[1], 2.5);
  EXPECT_TRUE(std::isnan(pattern[2]) && std::isnan(pattern[3]) && std::isnan(pattern[4]));
  EXPECT_EQ(pattern[5], -100);

  // Booleans: true is true, any other single token false; nested values and
  // names of index -1 ("controlPointEnding") are passed over, nothing stored.
  std::shared_ptr<Geometric_effect> cut =
      read_effect("'type':'CIMGeometricEffectCutCurve','invert':1,'beginCut':{'x':[1]}");
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->get_property_count(), 1u);
  EXPECT_FALSE(cut->get_as_boolean(2));
  std::shared_ptr<Geometric_effect> skipped = read_effect(
      "'type':'CIMGeometricEffectDashes','controlPointEnding':'Custom','dashTemplate':5,'unknown':[1],"
      "'customEndingOffset':null");
  ASSERT_TRUE(skipped);
  EXPECT_EQ(skipped->get_property_count(), 0u);

  // Texts, and a repeated name whose later value wins in place.
  std::shared_ptr<Text_placement> repeated =
      import_text_placement_from_JSON(q("{'type':'line','offset':1,'centered':true,'offset':5}"));
  ASSERT_TRUE(repeated);
  ASSERT_EQ(repeated->get_property_count(), 2u);
  EXPECT_EQ(repeated->get_property(0).index, 2);
  EXPECT_EQ(repeated->get_as_double(2), 5);
  std::shared_ptr<Marker_placement> decorations =
      read_placement("'type':'CIMPointSymbolPlacementDecorations','positionArray':[0,0.5,1],'positionAsRatio':true,"
                     "'endMarkersAdjustment':'Automatic','decorateSubPartsOfMultiPartGeom':true");
  ASSERT_TRUE(decorations);
  EXPECT_EQ(decorations->get_as_double_array(7), (std::vector<double>{0, 0.5, 1}));
  EXPECT_TRUE(decorations->get_as_boolean(9));
  EXPECT_EQ(decorations->get_property_count(), 2u);
}

}  // namespace
