// Spatial_ref: the spatial reference of a geometry field as the geodatabase
// stores it: the coordinate system text, the storage grid (origins, scales,
// tolerances), the well-known ids and the srid under which the spatial SQL
// tables know it. Held by shared pointer by the field and the commands that
// read and write the field; one thread at a time (get_spatial_ref fills its
// cache on first use, so build it before sharing the record between threads).
#pragma once

#include <memory>
#include <string>

#include "geodatabase/core/geodatabase_error.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/spatial_reference/spatial_reference_precision_descriptor.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Spatial_reference;
}  // namespace Geometry

namespace Geodatabase {

class Database;
class Xml_reader;
class Xml_writer;

/// A stored spatial reference text that does not read: the file's corrupt
/// data, code 9 with "The spatial reference does not read (<the parser's
/// reason>).". A reader that knows whose record it is catches it and throws
/// naming() instead.
class Unreadable_spatial_reference : public geodatabase_error {
 public:
  explicit Unreadable_spatial_reference(const std::string& reason);
  /// The refusal naming the item: "The spatial reference does not read
  /// (<reason>). <label>: <item> (file: <file>)".
  geodatabase_error naming(const char* label, const std::string& item, const std::string& file) const;
};

class Spatial_ref {
 public:
  /// Every number 0, no text, an empty extent, nothing built.
  Spatial_ref() = default;
  virtual ~Spatial_ref() = default;

  /// A shared new record.
  static std::shared_ptr<Spatial_ref> init();
  /// The record of a well-known id or of a coordinate system text, filled by
  /// initialize; failures of Geometry::Spatial_reference::create pass through.
  static std::shared_ptr<Spatial_ref> create(int wkid);
  static std::shared_ptr<Spatial_ref> create(const std::string& wkt);
  /// Fills the record from the reference: text, ids (srid = wkid = its ID),
  /// grid, coordinate system type, the pannable extent of a geographic or a
  /// pannable projected system, tolerances, precision and latest id.
  void initialize(const std::shared_ptr<Geometry::Spatial_reference>& reference);

  /// The latest well-known id when it is set, else the well-known id.
  int get_wkid() const { return latest_wkid_ != 0 ? latest_wkid_ : wkid_; }
  int get_srid() const { return srid_; }
  double get_x_origin() const { return x_origin_; }
  double get_y_origin() const { return y_origin_; }
  double get_xy_scale() const { return xy_scale_; }
  double get_xy_tolerance() const { return xy_tolerance_; }
  double get_z_origin() const { return z_origin_; }
  double get_z_scale() const { return z_scale_; }
  double get_z_tolerance() const { return z_tolerance_; }
  double get_m_origin() const { return m_origin_; }
  double get_m_scale() const { return m_scale_; }
  double get_m_tolerance() const { return m_tolerance_; }
  const std::string& get_coordsys() const { return coordsys_; }
  void set_coordsys(std::string wkt) { coordsys_ = std::move(wkt); }
  const Geometry::Envelope_2D& get_extent() const { return extent_; }
  void set_extent(const Geometry::Envelope_2D& extent) { extent_ = extent; }

  /// The record's grid, tolerances and (for a high_precision of 0 to 2) its
  /// precision setting.
  Geometry::Spatial_reference_precision_descriptor get_precision() const;
  /// The reference of the text with the record's precision, made on the
  /// first call and kept (later changes of the record do not rebuild it).
  /// A text that does not read throws Unreadable_spatial_reference.
  std::shared_ptr<Geometry::Spatial_reference> get_spatial_ref() const;

  /// Takes the srid of the table's row in gdb_layers and, when the spatial
  /// SQL's auxiliary table has that srid, the grid, tolerances and latest id
  /// stored there. A table missing from gdb_layers changes nothing. Database
  /// failures pass through.
  void check_srid(const std::shared_ptr<Database>& database, const std::string& table_name);
  /// Finds the row of st_spatial_reference_systems with the record's text,
  /// grid and tolerances and takes its srid and latest id; without one, adds
  /// the record to st_aux_spatial_reference_systems (once) and takes the srid
  /// the spatial SQL gave it. Database failures pass through.
  void check_custom_srid(const std::shared_ptr<Database>& database);

  // The catalog XML form (spatial_ref_xml.cpp).

  /// The Extent element (nil when the extent is empty, else an EnvelopeN
  /// holding a copy of the SpatialReference element), then the
  /// SpatialReference element.
  virtual void write(Xml_writer& writer) const;
  /// Reads the Extent element the reader stands on and the SpatialReference
  /// element after it; mismatches throw geodatabase_error 28.
  virtual void read(Xml_reader& reader);
  /// The SpatialReference element: its xsi:type by coordinate system type,
  /// WKT, the origins, scales and tolerances, HighPrecision, the ids.
  void write_spatial_ref_(Xml_writer& writer) const;
  /// Reads the SpatialReference element the reader stands on (ids from the
  /// text when it has no WKID) and returns the reader to it; mismatches
  /// throw 28, a text without WKID that does not read
  /// Unreadable_spatial_reference.
  void read_spatial_ref_(Xml_reader& reader);

 private:
  bool find_srid_(Database& database);
  // The reference of a stored text; one that does not read throws
  // Unreadable_spatial_reference.
  static std::shared_ptr<Geometry::Spatial_reference> read_text_(const std::string& text);

  int wkid_ = 0;
  std::string coordsys_;
  double x_origin_ = 0, y_origin_ = 0, xy_scale_ = 0;
  double z_origin_ = 0, z_scale_ = 0;
  double m_origin_ = 0, m_scale_ = 0;
  Geometry::Envelope_2D extent_;    // empty while not known
  int coordinate_system_type_ = 0;  // 0 unknown, 1 geographic, 2 projected
  double xy_tolerance_ = 0, z_tolerance_ = 0, m_tolerance_ = 0;
  int high_precision_ = 0;  // 1 true, 0 false
  int srid_ = 0;
  int latest_wkid_ = 0;
  int vcs_wkid_ = 0, latest_vcs_wkid_ = 0;
  mutable std::shared_ptr<Geometry::Spatial_reference> spatial_reference_;  // built by the first get_spatial_ref
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
