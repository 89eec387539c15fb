// The named texts the military code shares: dictionary database columns and
// tables, standard and appendix names, geometry class names, the fallback
// symbol identifiers and the control-geometry kinds of tactical graphics.
// Constant data, readable from any thread; compared byte for byte.
#pragma once

namespace Kaldo_pelltide {
namespace Military {

// The version a dictionary data provider holds until it has read the file's.
inline constexpr char initial_database_version[] = "0000000000";

// Fallback JSON ids, shaped like the first ten characters of an identifier.
inline constexpr char unknown_point_json_id[] = "SUGPU-----";
inline constexpr char unknown_line_json_id[] = "GUGPGLB---";
inline constexpr char unknown_area_json_id[] = "GUGPGAG---";
inline constexpr char unknown_tactical_point_json_id[] = "GUGPGPP---";

// Tables and columns of the symbol dictionary database.
inline constexpr char style_file_field[] = "StyleFile";
inline constexpr char category_field[] = "Category";
inline constexpr char geometry_type_field[] = "GeometryType";
inline constexpr char id_field[] = "ID";
inline constexpr char name_field[] = "Name";
inline constexpr char symbol_id_field[] = "SymbolId";
inline constexpr char json_field[] = "Json";
inline constexpr char label_rules_table[] = "LabelRules";

// Search filter names: the columns they search.
inline constexpr const char* category_filter = category_field;
inline constexpr const char* style_file_filter = style_file_field;

// The standard and its appendixes, from which the rule engines' names are made.
inline constexpr char standard_name[] = "Mil2525C";
inline constexpr char appendix_a[] = "Appendix A";
inline constexpr char appendix_b[] = "Appendix B";
inline constexpr char appendix_c[] = "Appendix C";
inline constexpr char appendix_d[] = "Appendix D";
inline constexpr char appendix_e[] = "Appendix E";
inline constexpr char appendix_g[] = "Appendix G";
inline constexpr char rule_engine_suffix[] = "Rule Engine";

// Geometry classes of a symbol.
inline constexpr char point_geometry[] = "Point";
inline constexpr char line_geometry[] = "Line";
inline constexpr char area_geometry[] = "Area";
inline constexpr char base_geometry[] = "Geometry";

// Control-geometry kinds of tactical graphics.
inline constexpr char gct_point[] = "GCT_Point";
inline constexpr char gct_polyline[] = "GCT_Polyline";
inline constexpr char gct_polygon[] = "GCT_Polygon";
inline constexpr char gct_indeterminate[] = "GCT_Indeterminate";
inline constexpr char gct_arrow[] = "GCT_Arrow";
inline constexpr char gct_arrow_with_offset[] = "GCT_ArrowWithOffset";
inline constexpr char gct_arrow_with_tail[] = "GCT_ArrowWithTail";
inline constexpr char gct_circle[] = "GCT_Circle";
inline constexpr char gct_circular[] = "GCT_Circular";
inline constexpr char gct_freehand_arrow[] = "GCT_FreehandArrow";
inline constexpr char gct_freehand_line[] = "GCT_FreehandLine";
inline constexpr char gct_freehand_reverse_arrow[] = "GCT_FreehandReverseArrow";
inline constexpr char gct_freehand_u[] = "GCT_FreehandU";
inline constexpr char gct_hook[] = "GCT_Hook";
inline constexpr char gct_horns[] = "GCT_Horns";
inline constexpr char gct_open_triangle[] = "GCT_OpenTriangle";
inline constexpr char gct_parallel_lines[] = "GCT_ParallelLines";
inline constexpr char gct_parallel_lines_midline[] = "GCT_ParallelLinesMidline";
inline constexpr char gct_parallel_lines_with_ticks[] = "GCT_ParallelLinesWithTicks";
inline constexpr char gct_rectangular[] = "GCT_Rectangular";
inline constexpr char gct_rectangular_1pt[] = "GCT_Rectangular1Pt";
inline constexpr char gct_t[] = "GCT_T";
inline constexpr char gct_triple_arrow[] = "GCT_TripleArrow";
inline constexpr char gct_two_line[] = "GCT_TwoLine";
inline constexpr char gct_two_line_3_or_4_pt[] = "GCT_TwoLine3Or4Pt";
inline constexpr char gct_u_or_t_shape[] = "GCT_UOrTShape";

// Label ids of a symbol without labels.
inline constexpr char empty_label_string[] = "";

// The tag of the military code's Android log lines.
inline constexpr char log_tag[] = "Lumbrane";
// The start of the reason a dictionary file is refused for, its path next.
inline constexpr char could_not_open_database[] = "Could not find or open Sqlite database ";

}  // namespace Military
}  // namespace Kaldo_pelltide
