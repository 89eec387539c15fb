// The vocabulary every catalog definition document shares: element names and
// xsi:type values of the definition kinds, the simple value types, the texts
// of field types, the namespace declarations, and the typed-value elements in
// which defaults, domain values and timestamps travel. Constants and
// stateless functions: any thread.
#pragma once

#include <string>

#include "geodatabase/core/value_types.h"

namespace Kaldo_pelltide {
namespace Common {
class Date_time;
}  // namespace Common

namespace Geodatabase {

class Row_value;
class Xml_reader;
class Xml_writer;

/// Element names and, for each, the xsi:type value its documents carry.
namespace Xml_types {
inline constexpr char XSITYPE[] = "xsi:type";
inline constexpr char XSI_IS_NIL[] = "xsi:nil";
inline constexpr char WORKSPACE[] = "DEWorkspace";
inline constexpr char WORKSPACE_FULLNAME[] = "typens:DEWorkspace";
inline constexpr char TABLE[] = "DETableInfo";
inline constexpr char TABLE_FULLNAME[] = "typens:DETableInfo";
inline constexpr char FEATURE_CLASS[] = "DEFeatureClassInfo";
inline constexpr char FEATURE_CLASS_FULLNAME[] = "typens:DEFeatureClassInfo";
inline constexpr char RELATIONSHIP_CLASS[] = "DERelationshipClassInfo";
inline constexpr char RELATIONSHIP_CLASS_FULLNAME[] = "typens:DERelationshipClassInfo";
inline constexpr char CODED_VALUE_DOMAIN[] = "GPCodedValueDomain2";
inline constexpr char CODED_VALUE_DOMAIN_FULLNAME[] = "typens:GPCodedValueDomain2";
inline constexpr char RANGE_DOMAIN[] = "GPRangeDomain2";
inline constexpr char RANGE_DOMAIN_FULLNAME[] = "typens:GPRangeDomain2";
inline constexpr char FIELDINFO[] = "GPFieldInfoEx";
inline constexpr char FIELDINFO_FULLNAME[] = "typens:GPFieldInfoEx";
inline constexpr char TRANSPORTATION_NETWORK[] = "DENetworkDataset";
inline constexpr char TRANSPORTATION_NETWORK_FULLNAME[] = "typens:DENetworkDataset";
inline constexpr char SYNC_REPLICA[] = "GPSyncReplica";
inline constexpr char SYNC_REPLICA_FULL_NAME[] = "typens:GPSyncReplica";
inline constexpr char SYNC_DATASET[] = "GPSyncDataset";
inline constexpr char SYNC_DATASET_FULL_NAME[] = "typens:GPSyncDataset";
inline constexpr char SYNC_DATASETS[] = "GPSyncDatasets";
inline constexpr char SYNC_DATASETS_FULL_NAME[] = "typens:ArrayOfGPSyncDataset";
inline constexpr char HISTORICAL_MARKER[] = "GPHistoricalMarker";
inline constexpr char HISTORICAL_MARKER_FULLNAME[] = "typens:GPHistoricalMarker";
inline constexpr char NAMES[] = "typens:Names";

/// The namespace names add_namespaces declares. The catalog's own (bound to
/// the prefix typens) is ours: every document of every geodatabase uses it.
inline constexpr char XSI_NAMESPACE[] = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr char XS_NAMESPACE[] = "http://www.w3.org/2001/XMLSchema";
inline constexpr char TYPENS_NAMESPACE[] = "urn:kaldo-pelltide:catalog:1.0";
}  // namespace Xml_types

/// The xsi:type values of typed-value elements.
namespace simple_xs_types {
inline constexpr char XS_SHORT[] = "xs:short";
inline constexpr char XS_INT[] = "xs:int";
inline constexpr char XS_LONG[] = "xs:long";
inline constexpr char XS_FLOAT[] = "xs:float";
inline constexpr char XS_DOUBLE[] = "xs:double";
inline constexpr char XS_DATETIME[] = "xs:dateTime";
inline constexpr char XS_STRING[] = "xs:string";
}  // namespace simple_xs_types

/// The content of field-type elements, by Value_type 1 to 14.
namespace Field_type_name {
inline constexpr char INT16[] = "kaldoFieldTypeSmallInteger";
inline constexpr char INT32[] = "kaldoFieldTypeInteger";
inline constexpr char INT64[] = "kaldoFieldTypeInteger64";
inline constexpr char GUID[] = "kaldoFieldTypeGUID";
inline constexpr char FLOAT32[] = "kaldoFieldTypeSingle";
inline constexpr char FLOAT64[] = "kaldoFieldTypeDouble";
inline constexpr char DATE[] = "kaldoFieldTypeDate";
inline constexpr char STRING[] = "kaldoFieldTypeString";
inline constexpr char OID[] = "kaldoFieldTypeOID";
inline constexpr char GLOBID[] = "kaldoFieldTypeGlobalID";
inline constexpr char BLOB[] = "kaldoFieldTypeBlob";
inline constexpr char SHAPE[] = "kaldoFieldTypeGeometry";
inline constexpr char RASTER[] = "kaldoFieldTypeRaster";
inline constexpr char XML[] = "kaldoFieldTypeXML";
}  // namespace Field_type_name

/// Appends xmlns:xsi, xmlns:xs and xmlns:typens to the open start tag, in
/// that order.
void add_namespaces(Xml_writer& writer);

/// The Value_type of a field-type text (exact comparison); any other text
/// throws geodatabase_error 28.
Value_type read_fieldtype_from_text(const std::string& text);
/// Appends the field-type text of a type 1 to 14 as content; any other type
/// throws 28.
void write_fieldtype_text(Xml_writer& writer, const Value_type& type);

/// One element `name` with xsi:type the value's simple type and the value as
/// content: int16, int32, int64, float32, float64 as the writer prints them,
/// a date as Date_time::to_string(false), a text escaped.
/// Requires: a value of one of these seven types (a null value throws 55,
/// any other type 19).
void write_value_with_type(Xml_writer& writer, const char* name, const Row_value& value);
/// The value of the current element by its xsi:type (the reader does not
/// move); no xsi:type but xsi:nil "true" is a null value. A missing or
/// unknown xsi:type otherwise throws 28; a malformed date fails as
/// Date_time::from_string fails.
Row_value read_value_with_type(Xml_reader& reader);
/// One element `name` with xsi:type "xs:dateTime" and the moment as
/// Date_time::to_string(true): rounded up to a whole second.
void write_marker_timestamp_with_type(Xml_writer& writer, const char* name, const Common::Date_time& moment);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
