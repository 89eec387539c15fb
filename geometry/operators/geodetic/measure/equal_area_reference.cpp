/*
 * Assembles a projected system from a copy of the geographic one, a projection, the metre and a
 * parameter table, wraps it as a spatial reference, and deletes the engine objects it made whether
 * or not that succeeds.
 */
#include "geometry/operators/geodetic/measure/equal_area_reference.h"

#include "geometry/core/geometry_exception.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "geometry/spatial_reference/unit_codes.h"
#include "projection/wrappers/pe_factory.h"
#include "projection/wrappers/pe_objects.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace pe = KALDO_Tessmar_PE;

std::shared_ptr<Spatial_reference> Equal_area_reference::create(const std::shared_ptr<Spatial_reference>& gcs,
                                                                const Parameters& parameters) {
  const auto& value = static_cast<const Spatial_reference_impl&>(*gcs).get_horizontal_value();
  // Cloned because the projected system takes ownership of its geographic part, while the original
  // still belongs to gcs.
  pe::PeGeogcs* geogcs = pe::PeGeogcs::fromObjptr(const_cast<void*>(value->get_geogcs()))->clone();
  pe::PeProjection* projection = pe::PeFactory::projection(parameters.projection);
  pe::PeLinunit* metre = pe::PeFactory::linunit(Unit_code::metre);
  // Slots not filled below stay null, which lets the cleanup loop tell them apart.
  pe::PeParameter* slots[16] = {};
  slots[0] = pe::PeParameter::fromArgs("False_Easting", 0);
  slots[1] = pe::PeParameter::fromArgs("False_Northing", 0);
  slots[2] = pe::PeParameter::fromArgs("Central_Meridian", parameters.central_meridian);
  // With standard_parallel_1 = 0.5 and standard_parallel_2 left at NaN, slot 3 is filled and slot
  // 4 stays null.
  if (!std::isnan(parameters.standard_parallel_1))
    slots[3] = pe::PeParameter::fromArgs("Standard_Parallel_1", parameters.standard_parallel_1);
  if (!std::isnan(parameters.standard_parallel_2))
    slots[4] = pe::PeParameter::fromArgs("Standard_Parallel_2", parameters.standard_parallel_2);
  slots[6] = pe::PeParameter::fromArgs("Latitude_of_Origin", parameters.latitude_of_origin);

  // The projected system owns its parts once made; until then they are ours.
  pe::PeProjcs* projcs = geogcs && projection && metre
                             ? pe::PeProjcs::fromArgs("EqualAreaPCS", geogcs, projection, slots, metre)
                             : nullptr;
  // Reached when a part is missing or fromArgs refuses them; nothing has taken ownership, so each
  // part is deleted singly before the throw.
  if (projcs == nullptr) {
    if (geogcs) geogcs->Delete();
    if (projection) projection->Delete();
    if (metre) metre->Delete();
    for (pe::PeParameter* p : slots)
      if (p) p->Delete();
    throw_geometry_exception(Geometry_exception::internal_error);
  }
  // The destructor runs after the return value is built, and also if create_impl throws, so projcs
  // is deleted exactly once.
  struct Release {
    pe::PeProjcs* p;
    ~Release() { p->Delete(); }
  } release{projcs};
  return Spatial_reference_impl::create_impl(projcs, nullptr, Spatial_reference_precision_descriptor::integer53, true);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
