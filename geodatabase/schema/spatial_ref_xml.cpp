// The catalog XML form of the stored spatial reference: the dataset's Extent
// followed by the SpatialReference element.
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/schema/definition_xml.h"
#include "geodatabase/schema/spatial_ref.h"
#include "geodatabase/schema/xml/xml_reader.h"
#include "geodatabase/schema/xml/xml_values.h"
#include "geodatabase/schema/xml/xml_writer.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// Writer and reader share these constants, so a change to one of them makes documents stored
// earlier fail the reader's name checks.
constexpr char extent_element_[] = "Extent";
constexpr char spatial_reference_element_[] = "SpatialReference";
constexpr char envelope_type_[] = "typens:EnvelopeN";
// The xsi:type of each coordinate system type (0 unknown, 1 geographic, 2
// projected).
const char* const system_types_[] = {"typens:UnknownCoordinateSystem", "typens:GeographicCoordinateSystem",
                                     "typens:ProjectedCoordinateSystem"};

// Turns a failed reader step or an unexpected element name into the one error for malformed
// documents, which lets the read methods state their expectations line by line.
void fail_unless_(bool condition) {
  if (!condition) throw geodatabase_error(invalid_xml);
}

}  // namespace

void Spatial_ref::write(Xml_writer& w) const {
  w.begin_start_element(extent_element_);
  if (extent_.is_empty()) {
    w.add_attribute(Xml_types::XSI_IS_NIL, "true");
    w.end_empty_element();
  } else {
    w.add_attribute(Xml_types::XSITYPE, envelope_type_);
    w.end_start_element();
    write_element(w, "XMin", extent_.xmin);
    write_element(w, "YMin", extent_.ymin);
    write_element(w, "XMax", extent_.xmax);
    write_element(w, "YMax", extent_.ymax);
    // The envelope carries its own copy of the reference, so a record with an extent writes the
    // SpatialReference element twice: once in here and once after the Extent. The reader uses only
    // the second.
    write_spatial_ref_(w);
    w.add_end_element(extent_element_);
  }
  write_spatial_ref_(w);
}

void Spatial_ref::write_spatial_ref_(Xml_writer& w) const {
  w.begin_start_element(spatial_reference_element_);
  // The type is an index into system_types_, so the range is checked before the lookup: 1 gives
  // the geographic type, and a value outside 0 to 2 writes no attribute.
  if (coordinate_system_type_ >= 0 && coordinate_system_type_ <= 2) {
    w.add_attribute(Xml_types::XSITYPE, system_types_[coordinate_system_type_]);
  }
  w.end_start_element();
  write_element(w, "WKT", coordsys_);
  // Elements are written in array order, and read_spatial_ref_ expects the same order in its two
  // arrays.
  const std::pair<const char*, double> numbers[] = {
      {"XOrigin", x_origin_},       {"YOrigin", y_origin_},      {"XYScale", xy_scale_}, {"ZOrigin", z_origin_},
      {"ZScale", z_scale_},         {"MOrigin", m_origin_},      {"MScale", m_scale_},   {"XYTolerance", xy_tolerance_},
      {"ZTolerance", z_tolerance_}, {"MTolerance", m_tolerance_}};
  for (const auto& n : numbers) write_element(w, n.first, n.second);
  w.begin_start_element("HighPrecision");
  w.end_start_element();
  if (high_precision_ == 0 || high_precision_ == 1) w.add_content(high_precision_ == 1);
  w.add_end_element("HighPrecision");
  // The latest id is written whenever the well-known id is, even when it is 0. Without a
  // well-known id both are left out, and the reader works the ids out from the text.
  if (wkid_ != 0) {
    write_element(w, "WKID", std::int32_t(wkid_));
    write_element(w, "LatestWKID", std::int32_t(latest_wkid_));
  }
  if (vcs_wkid_ != 0) {
    write_element(w, "VCSWKID", std::int32_t(vcs_wkid_));
    write_element(w, "LatestVCSWKID", std::int32_t(latest_vcs_wkid_));
  }
  w.add_end_element(spatial_reference_element_);
}

void Spatial_ref::read(Xml_reader& r) {
  fail_unless_(r.is_element_name_equals(extent_element_));
  // A nil Extent carries no such type, so the corners are skipped and extent_ keeps its value,
  // which is empty in a new record.
  if (r.get_attribute_value(Xml_types::XSITYPE) == envelope_type_) {
    fail_unless_(r.move_to_inner());
    const double xmin = r.read_double("XMin", true);
    const double ymin = r.read_double("YMin", true);
    const double xmax = r.read_double("XMax", true);
    const double ymax = r.read_double("YMax", true);
    extent_.set_coords(xmin, ymin, xmax, ymax);
    // Leaving after the four corners passes over the nested SpatialReference, so the move_next
    // below lands on the element that follows the Extent.
    r.move_out_of_inner();
  }
  fail_unless_(r.move_next());
  read_spatial_ref_(r);
}

void Spatial_ref::read_spatial_ref_(Xml_reader& r) {
  fail_unless_(r.is_element_name_equals(spatial_reference_element_));
  const std::string type = r.get_attribute_value(Xml_types::XSITYPE);
  // The marker -1 stays when no known type matches, so a missing or unknown xsi:type is refused
  // below and not taken for the unknown system, which is 0.
  coordinate_system_type_ = -1;
  for (int t = 0; t <= 2; ++t) {
    if (type == system_types_[t]) coordinate_system_type_ = t;
  }
  fail_unless_(coordinate_system_type_ >= 0);
  fail_unless_(r.move_to_inner());
  fail_unless_(r.is_element_name_equals("WKT"));
  // An empty WKT element is accepted and leaves the text as it was, so the unset reference of a
  // new record can be read back.
  if (r.has_content()) coordsys_ = r.get_content_as_string();
  fail_unless_(r.move_next());
  // Both arrays are walked with one index, so a name and its target must share a position: index 2
  // pairs XYScale with xy_scale_. Each read also moves the reader on, which is why HighPrecision
  // is expected right after the tenth.
  double* const numbers[] = {&x_origin_, &y_origin_, &xy_scale_,     &z_origin_,    &z_scale_,
                             &m_origin_, &m_scale_,  &xy_tolerance_, &z_tolerance_, &m_tolerance_};
  const char* const names[] = {"XOrigin", "YOrigin", "XYScale",     "ZOrigin",    "ZScale",
                               "MOrigin", "MScale",  "XYTolerance", "ZTolerance", "MTolerance"};
  for (int i = 0; i < 10; ++i) *numbers[i] = r.read_double(names[i], true);
  fail_unless_(r.is_element_name_equals("HighPrecision"));
  const std::string precision = r.get_content_as_string();
  // Only the two exact words pass; a content such as "1" is refused.
  fail_unless_(precision == "true" || precision == "false");
  high_precision_ = precision == "true" ? 1 : 0;
  if (r.move_next("WKID")) {
    wkid_ = srid_ = r.read_int32("WKID", true);
    // This read stays on LatestWKID, so the move_next below tells whether the vertical ids follow.
    latest_wkid_ = r.read_int32("LatestWKID", false);
    if (r.move_next()) {
      vcs_wkid_ = r.read_int32("VCSWKID", true);
      latest_vcs_wkid_ = r.read_int32("LatestVCSWKID", false);
    }
  } else if (!coordsys_.empty()) {
    // Without ids the text names the system; an empty record (what an
    // unset spatial reference writes) has none and keeps its ids at 0.
    const auto reference = read_text_(coordsys_);
    wkid_ = srid_ = reference->get_ID();
    latest_wkid_ = reference->get_latest_ID();
    // A system without a vertical part leaves both vertical ids unchanged, 0 in a new record.
    if (reference->has_vertical_coordinate_system()) {
      vcs_wkid_ = reference->get_vertical_ID();
      latest_vcs_wkid_ = reference->get_latest_vertical_ID();
    }
  }
  // Puts the reader back on the SpatialReference element, from where the caller can move to the
  // next sibling.
  r.move_out_of_inner();
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
