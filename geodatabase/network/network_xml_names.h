// The fixed names and tokens of the "DENetworkDataset" document that its
// writer and its reader share: type prefixes, property-set names, the fixed
// tokens and the four source lists. Constants; any thread.
#pragma once

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Network_xml {

inline constexpr char TYPENS_PREFIX[] = "typens:";
inline constexpr char ARRAY_PREFIX[] = "typens:ArrayOf";
inline constexpr char XS_PREFIX[] = "xs:";
inline constexpr char XS_BOOLEAN[] = "xs:boolean";
inline constexpr char PROPERTY_SET[] = "PropertySet";
inline constexpr char PROPERTY_ARRAY[] = "PropertyArray";
inline constexpr char PROPERTY_SET_PROPERTY[] = "PropertySetProperty";
inline constexpr char ARRAY_OF_STRING[] = "typens:ArrayOfString";
inline constexpr char DEFAULT_LOCATABLE[] = "DefaultLocatable";
inline constexpr char NO_EDGE_DIRECTION[] = "kaldoNEDNone";
inline constexpr char DATASET_TYPE[] = "kaldoDTNetworkDataset";
inline constexpr char LANDMARK_TOLERANCE_UNITS[] = "kaldoMeters";
inline constexpr char UNKNOWN_UNITS[] = "Unknown";
/// The dataset's name followed by this names its system junction source.
inline constexpr char SYSTEM_JUNCTIONS_SUFFIX[] = "_Junctions";
/// Two colons between the fields: the hour sits at characters 11-12, the
/// minute at 15-16.
inline constexpr char FIRST_TIME_SLICE_TEMPLATE[] = "1899-12-30T00::00::00";

enum class Source_list_kind { edges, junctions, system_junctions, turns };

/// One of the four source lists, in document order.
struct Source_list {
  const char* list_name;
  const char* item_name;
  int element_type;        // the sources it holds on writing
  bool system_junctions;   // junction lists: the system junction source or the others
  Source_list_kind kind;
};

inline constexpr Source_list source_lists[] = {
    {"EdgeFeatureSources", "EdgeFeatureSource", 1, false, Source_list_kind::edges},
    {"JunctionFeatureSources", "JunctionFeatureSource", 0, false, Source_list_kind::junctions},
    {"SystemJunctionSources", "SystemJunctionSource", 0, true, Source_list_kind::system_junctions},
    {"TurnFeatureSources", "TurnFeatureSource", 2, false, Source_list_kind::turns},
};

}  // namespace Network_xml
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
