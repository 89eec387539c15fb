#pragma once
// The wrapper factory: engine objects by code, name and type, their codes
// and authorities, and the code-change queries, forwarding to the engine's
// factory. Every object returned belongs to the caller (Delete() frees it).
// The factory's database list is process-wide: initialize it before other
// threads ask for objects.

#include "projection/factory/codes.h"
#include "projection/wrappers/pe_objects.h"

namespace Kaldo_pelltide {
namespace KALDO_Tessmar_PE {

class PeFactory {
 public:
  // Opens the databases of database_list (null: the environment's, else the
  // defaults) and registers the shutdown at exit: 0 (or the registration's
  // result); non-zero when already running.
  static int initialize(const char* database_list);
  static void uninitialize();

  static int getType(PeObject* obj);
  // Null when the object has no code.
  static PeAuthority* getAuthority(PeObject* obj);
  static int getCode(PeObject* obj);
  static int validateCodes(PeObject* obj);
  static PeObject* fromName(int type, const char* text);
  static int count(int type);
  static PeObject* factoryByType(int type, int code);

  static PeMethod* method(int code);
  static PeObject* htmethod(int code);
  static PeObject* vtmethod(int code);
  static PeProjection* projection(int code);
  static PeParameter* parameter(int code);
  static PeUnit* unit(int code);
  static PeCoordsys* coordsys(int code);
  static PeHVDatum* hvdatum(int code);
  static PeGeogcs* geogcs(int code);
  static PeProjcs* projcs(int code);
  static PeVertcs* vertcs(int code);
  static PeObject* geoxyzcs(int code);
  static PeHVCoordsys* hvcoordsys(int code);
  static PeDatum* datum(int code);
  static PeHVDatum* vdatum(int code);
  static PeGeogtran* geogtran(int code);
  static PeObject* verttran(int code);
  static PeAngunit* angunit(int code);
  static PeLinunit* linunit(int code);
  static PeAreaunit* areaunit(int code);
  static PePrimem* primem(int code);
  static PeSpheroid* spheroid(int code);
  static PeMetadata* metadata(int type, int code);

  static PeAreaunit* linunitToAreaunit(PeLinunit* linunit);
  static PeLinunit* areaunitToLinunit(PeAreaunit* areaunit);
};

// One identity of a code change: the engine's record with its queries.
class PeFactoryCodechange : public Projection::pe_factory_codechange_t {
 public:
  PeFactoryCodechange() : Projection::pe_factory_codechange_t{0, 0, "", ""} {}
  int getType() const { return type; }
  int getCode() const { return code; }
  const char* getAuthName() const { return authname; }
  const char* getAuthVer() const { return authver; }

  // 0 with both records filled, -1 when nothing is known.
  static int queryChange(int type, int code, PeFactoryCodechange* old_code, PeFactoryCodechange* new_code);
  // The code as a replaced one, and as a replacing one.
  static int queryChangeForOld(int type, int code, PeFactoryCodechange* old_code, PeFactoryCodechange* new_code);
  static int queryChangeForNew(int type, int code, PeFactoryCodechange* old_code, PeFactoryCodechange* new_code);
};

}  // namespace KALDO_Tessmar_PE
}  // namespace Kaldo_pelltide
