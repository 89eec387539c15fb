// The definition tables and their lookups: sets by type and by JSON name,
// properties by index and by name, tokens both ways, and the rules every
// table keeps.
#include "cim_rasterizer/properties/property_definitions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace Kaldo_pelltide {
namespace Cim_rasterizer {
namespace {

struct Set_table {
  const char* name;
  const Property_set_def* defs;
  unsigned count;
};

const Set_table k_set_tables[] = {
    {"effects", s_CIM_geometric_effects, s_CIM_geometric_effect_count},
    {"marker placements", s_CIM_marker_placements, s_CIM_marker_placement_count},
    {"text placements", s_text_placements, s_text_placement_count},
    {"alignments", s_alignments, s_alignment_count},
};

TEST(Property_definitions, table_counts) {
  EXPECT_EQ(s_CIM_geometric_effect_count, 15u);
  EXPECT_EQ(s_CIM_marker_placement_count, 7u);
  EXPECT_EQ(s_text_placement_count, 3u);
  EXPECT_EQ(s_alignment_count, 1u);
  EXPECT_EQ(s_polygon_center_clipping, s_clipping);
}

// Every property has a kind of 0–7, a token table exactly when it is an
// enumeration, and no stored index twice in its set.
TEST(Property_definitions, every_table_is_well_formed) {
  for (const Set_table& table : k_set_tables) {
    for (unsigned i = 0; i < table.count; ++i) {
      const Property_set_def& set = table.defs[i];
      SCOPED_TRACE(set.name);
      ASSERT_GT(set.property_count, 0u);
      std::set<int> indexes;
      for (unsigned p = 0; p < set.property_count; ++p) {
        const Property_def& def = set.properties[p];
        const int kind = static_cast<int>(def.kind);
        EXPECT_TRUE(kind >= 0 && kind <= 7) << def.name;
        EXPECT_EQ(def.enums != nullptr, def.kind == Property_value_kind::enumeration) << def.name;
        if (def.index >= 0) {
          EXPECT_TRUE(indexes.insert(def.index).second) << def.name << " repeats index " << def.index;
        }
      }
    }
  }
}

TEST(Property_definitions, sets_by_type_and_by_name) {
  struct Case {
    const Set_table& table;
    Property_set_type type;
    const char* name;
    unsigned property_count;
  };
  const Case cases[] = {
      // Both offsets carry 20; the type finds "CIMGeometricEffectOffset" first.
      {k_set_tables[0], 20, "CIMGeometricEffectOffset", 2},
      {k_set_tables[0], 14, "CIMGeometricEffectDashes", 5},
      {k_set_tables[0], 31, "CIMGeometricEffectWave", 4},
      {k_set_tables[1], 103, "CIMFillPlacementInsidePolygon", 11},
      {k_set_tables[1], 107, "CIMFillPlacementPolygonCenter", 4},
      {k_set_tables[2], 201, "line", 11},
      {k_set_tables[3], 300, "Anchor", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Property_set_def* by_type = find_property_set_def(c.type, c.table.defs, c.table.count);
    ASSERT_NE(by_type, nullptr);
    EXPECT_STREQ(by_type->name, c.name);
    EXPECT_EQ(by_type->property_count, c.property_count);
    EXPECT_EQ(find_property_set_def(std::string(c.name), c.table.defs, c.table.count), by_type);
  }
  const Property_set_def* curve =
      find_property_set_def(std::string("CIMGeometricEffectOffsetCurve"), s_CIM_geometric_effects, 15);
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->type, 20);
  EXPECT_EQ(curve->property_count, 4u);

  // Types without a definition, names off by case or length, an empty table.
  EXPECT_EQ(find_property_set_def(17, s_CIM_geometric_effects, 15), nullptr);
  EXPECT_EQ(find_property_set_def(105, s_CIM_marker_placements, 7), nullptr);
  EXPECT_EQ(find_property_set_def(20, s_CIM_geometric_effects, 0), nullptr);
  EXPECT_EQ(find_property_set_def(std::string("cimgeometriceffectwave"), s_CIM_geometric_effects, 15), nullptr);
  EXPECT_EQ(find_property_set_def(std::string("CIMGeometricEffectWav"), s_CIM_geometric_effects, 15), nullptr);
  EXPECT_EQ(find_property_set_def(std::string("Anchor\0", 7), s_alignments, 1), nullptr);
}

TEST(Property_definitions, properties_by_index_and_by_name) {
  struct Case {
    Property_set_type type;
    const char* set_name;
    const char* name;
    int index;
    Property_value_kind kind;
    const Property_enum_def* enums;
  };
  const Case cases[] = {
      {20, "CIMGeometricEffectOffset", "joinStyle", 1, Property_value_kind::enumeration, s_offset_method},
      {14, "CIMGeometricEffectDashes", "dashTemplate", 0, Property_value_kind::number_list, nullptr},
      {14, "CIMGeometricEffectDashes", "controlPointEnding", -1, Property_value_kind::enumeration,
       s_dashes_endings},
      {18, "CIMGeometricEffectJog", "position", 2, Property_value_kind::number, nullptr},
      {100, "CIMPointSymbolPlacementAlongLineSameSize", "placementTemplate", 0, Property_value_kind::number_list,
       nullptr},
      {102, "CIMPointSymbolPlacementDecorations", "positionAsRatio", 9, Property_value_kind::boolean, nullptr},
      {103, "CIMFillPlacementInsidePolygon", "clipping", 6, Property_value_kind::enumeration, s_clipping},
      {107, "CIMFillPlacementPolygonCenter", "clipping", 3, Property_value_kind::enumeration, s_clipping},
      {201, "line", "min_repeat_interval", 10, Property_value_kind::number, nullptr},
      {300, "Anchor", "srcLayer", 0, Property_value_kind::text, nullptr},
      {300, "Anchor", "dstAnchorY", 4, Property_value_kind::enumeration, s_text_vertical_alignment},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.set_name) + " " + c.name);
    const Property_set_def* set = nullptr;
    for (const Set_table& table : k_set_tables) {
      if (!set)
        set = find_property_set_def(std::string(c.set_name), table.defs, table.count);
    }
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->type, c.type);
    const Property_def* def = find_property_in_set(std::string(c.name), set->properties, set->property_count);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->index, c.index);
    EXPECT_EQ(def->kind, c.kind);
    EXPECT_EQ(def->enums, c.enums);
    if (c.index >= 0) {
      EXPECT_EQ(find_property_in_set(c.index, set->properties, set->property_count), def);
    }
  }
  // The decorations set has no index 0 and no index 8; an unknown name finds
  // nothing.
  const Property_set_def* decorations = find_property_set_def(102, s_CIM_marker_placements, 7);
  ASSERT_NE(decorations, nullptr);
  EXPECT_EQ(find_property_in_set(0, decorations->properties, decorations->property_count), nullptr);
  EXPECT_EQ(find_property_in_set(8, decorations->properties, decorations->property_count), nullptr);
  EXPECT_EQ(find_property_in_set(std::string("Offset"), decorations->properties, decorations->property_count),
            nullptr);
}

TEST(Property_definitions, tokens_to_values) {
  struct Case {
    const Property_enum_def* table;
    const char* token;
    int value;
  };
  const Case cases[] = {
      {s_offset_method, "Bevel", 1},
      {s_offset_method, "Round", 2},
      {s_dashes_endings, "HalfGap", 3},
      {s_along_line_endings, "WithMarkers", 0},
      {s_along_line_endings, "Unknown", 3},  // unknown: the default
      {s_tp_line_offset_along_unit, "cm", 2},
      {s_tp_line_offset_along_unit, "%", 3},
      {s_tp_point_method, "Centered", 1},  // case counts: the default
      {s_tp_point_method, "north", 2},
      {s_gradient_pattern_algorithm, "CIE Lab", 1},
      {s_gradient_pattern_style, "", 3},
      {s_caps, "HollowFlat", 4},
      {s_stroke_alignments, "Light", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(find_enum_value(c.table, c.token), c.value);
  }
}

TEST(Property_definitions, values_to_tokens) {
  static const Property_enum_def no_default_token[] = {{"One", 1}, {nullptr, 7}};
  struct Case {
    const Property_enum_def* table;
    int value;
    const char* token;
  };
  const Case cases[] = {
      {s_polygon_center_method, 0, "PolygonCenter"},  // shared values: the first token
      {s_polygon_center_method, 1, "FitInBounds"},
      {s_inside_polygon_grid_type, 0, "Fixed"},
      {s_inside_polygon_grid_type, 3, "Fixed"},  // unknown: the default's token
      {s_dashes_endings, 2, "FullPattern"},
      {s_dashes_endings, 3, "HalfGap"},
      {s_tp_line_offset_along_unit, 99, "pt"},
      {s_tp_area_preferred_zone, -1, "above_right"},
      {no_default_token, 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_STREQ(find_enum_token(c.table, c.value), c.token);
  }
  EXPECT_EQ(get_enum_default(s_tp_point_method), 1);
}

}  // namespace
}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
