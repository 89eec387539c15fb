/*
 * Forwards requests for projection objects to the engine's factory and hands the results back as
 * wrapper pointers. A wrapper is the engine's object under another type, so nothing is allocated
 * or copied here. The lookups by code come from one macro, which pastes the method name into the
 * engine's function name. They rely on the factory's database list, so initialize comes before
 * them and uninitialize after the last one.
 */
#include "projection/wrappers/pe_factory.h"

#include "projection/factory/factory.h"
#include "projection/objects/object.h"

namespace Kaldo_pelltide {
namespace KALDO_Tessmar_PE {

namespace P = Projection;

namespace {

template <class Wrapper>
Wrapper* pe_factory_wrap_(void* r) {
  // A cast from void* keeps the address, so null stays null, but it checks nothing: the Wrapper
  // named at the call has to fit the kind of object the engine function returns.
  return static_cast<Wrapper*>(r);
}

}  // namespace

int PeFactory::initialize(const char* database_list) { return P::pe_factory_init(database_list, 1); }
void PeFactory::uninitialize() { P::pe_factory_uninit(); }
int PeFactory::getType(PeObject* obj) { return P::pe_factory_type(obj); }
PeAuthority* PeFactory::getAuthority(PeObject* obj) {
  // A negative code means the object has none, so the authority is not asked for. A code of 0
  // passes this test.
  if (P::pe_factory_code(obj) < 0) return nullptr;
  return pe_factory_wrap_<PeAuthority>(P::pe_factory_authority(obj));
}
int PeFactory::getCode(PeObject* obj) { return P::pe_factory_code(obj); }
int PeFactory::validateCodes(PeObject* obj) { return P::pe_factory_code_validate(obj); }
PeObject* PeFactory::fromName(int type, const char* text) {
  return pe_factory_wrap_<PeObject>(P::pe_factory_object_from_string_by_type(type, text));
}
int PeFactory::count(int type) { return P::pe_factory_count(type); }
PeObject* PeFactory::factoryByType(int type, int code) {
  return pe_factory_wrap_<PeObject>(P::pe_factory_by_type(type, code));
}

// The pair linunit, PeLinunit becomes PeFactory::linunit(int code) calling
// P::pe_factory_linunit(code). The method name must therefore match the tail of the engine's
// function name, and a new kind needs a line below as well as a declaration in the class.
#define PELLTIDE_PE_FACTORY_MEMBER(NAME, WRAPPER) \
  WRAPPER* PeFactory::NAME(int code) { return pe_factory_wrap_<WRAPPER>(P::pe_factory_##NAME(code)); }
PELLTIDE_PE_FACTORY_MEMBER(method, PeMethod)
PELLTIDE_PE_FACTORY_MEMBER(htmethod, PeObject)
PELLTIDE_PE_FACTORY_MEMBER(vtmethod, PeObject)
PELLTIDE_PE_FACTORY_MEMBER(projection, PeProjection)
PELLTIDE_PE_FACTORY_MEMBER(parameter, PeParameter)
PELLTIDE_PE_FACTORY_MEMBER(unit, PeUnit)
PELLTIDE_PE_FACTORY_MEMBER(coordsys, PeCoordsys)
PELLTIDE_PE_FACTORY_MEMBER(hvdatum, PeHVDatum)
PELLTIDE_PE_FACTORY_MEMBER(geogcs, PeGeogcs)
PELLTIDE_PE_FACTORY_MEMBER(projcs, PeProjcs)
PELLTIDE_PE_FACTORY_MEMBER(vertcs, PeVertcs)
PELLTIDE_PE_FACTORY_MEMBER(geoxyzcs, PeObject)
PELLTIDE_PE_FACTORY_MEMBER(hvcoordsys, PeHVCoordsys)
PELLTIDE_PE_FACTORY_MEMBER(datum, PeDatum)
PELLTIDE_PE_FACTORY_MEMBER(vdatum, PeHVDatum)
PELLTIDE_PE_FACTORY_MEMBER(geogtran, PeGeogtran)
PELLTIDE_PE_FACTORY_MEMBER(verttran, PeObject)
PELLTIDE_PE_FACTORY_MEMBER(angunit, PeAngunit)
PELLTIDE_PE_FACTORY_MEMBER(linunit, PeLinunit)
PELLTIDE_PE_FACTORY_MEMBER(areaunit, PeAreaunit)
PELLTIDE_PE_FACTORY_MEMBER(primem, PePrimem)
PELLTIDE_PE_FACTORY_MEMBER(spheroid, PeSpheroid)
#undef PELLTIDE_PE_FACTORY_MEMBER

PeMetadata* PeFactory::metadata(int type, int code) {
  return pe_factory_wrap_<PeMetadata>(P::pe_factory_metadata(type, code));
}
PeAreaunit* PeFactory::linunitToAreaunit(PeLinunit* linunit) {
  return pe_factory_wrap_<PeAreaunit>(P::pe_factory_linunit_to_areaunit(reinterpret_cast<P::pe_linunit_t*>(linunit)));
}
PeLinunit* PeFactory::areaunitToLinunit(PeAreaunit* areaunit) {
  return pe_factory_wrap_<PeLinunit>(P::pe_factory_areaunit_to_linunit(reinterpret_cast<P::pe_areaunit_t*>(areaunit)));
}

// The records pass as pointers to their engine base, so the lookup writes straight into the
// caller's objects. This works because the wrapper adds accessors but no fields.
int PeFactoryCodechange::queryChange(int type, int code, PeFactoryCodechange* old_code, PeFactoryCodechange* new_code) {
  return P::pe_factory_codechange_lookup(type, code, old_code, new_code);
}
int PeFactoryCodechange::queryChangeForOld(int type, int code, PeFactoryCodechange* old_code,
                                           PeFactoryCodechange* new_code) {
  return P::pe_factory_codechange_lookup_old(type, code, old_code, new_code);
}
int PeFactoryCodechange::queryChangeForNew(int type, int code, PeFactoryCodechange* old_code,
                                           PeFactoryCodechange* new_code) {
  return P::pe_factory_codechange_lookup_new(type, code, old_code, new_code);
}

}  // namespace KALDO_Tessmar_PE
}  // namespace Kaldo_pelltide
