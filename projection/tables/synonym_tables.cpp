#include "projection/tables/synonym_tables.h"

#include <cstddef>

#include "projection/core/object_types.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// The engine's own rows; the built-in database adds each EPSG object's
// EPSG name (projection/tables/builtin_tables.cpp).

const pe_synonym_t geogcs_rows_[] = {
    {"GCS_Kasai_1955", "GCS_Kasai_1953", nullptr, 1},
    {"GCS_Reunion", "GCS_Reunion_1947", nullptr, 1},
    {"Longitude / Latitude (WGS 84)", "GCS_WGS_1984", "Oracle", 0},
    {"WGS 84", "GCS_WGS_1984", "Oracle", 0},
    {"WGS 84", "GCS_WGS_1984", "PostGIS", 0},
    {"WGS 84", "GCS_WGS_1984", "SpatiaLite", 0},
    {"WGS 84", "GCS_WGS_1984", "SQLserver", 0},
    {"WGS 84", "GCS_WGS_1984", "Teradata", 0},
};

const pe_synonym_t projcs_rows_[] = {
    {"Abidjan 1987 / TM 5 NW", "Abidjan_1987_TM_5_NW", "EPSG", 0},
    {"Abidjan 1987 / TM 5 NW", "Abidjan_1987_TM_5_NW", "Oracle", 0},
    {"Abidjan 1987 / TM 5 NW", "Abidjan_1987_TM_5_NW", "PostGIS", 0},
    {"Abidjan 1987 / TM 5 NW", "Abidjan_1987_TM_5_NW", "SpatiaLite", 0},
};

const pe_synonym_t hvcoordsys_rows_[] = {
    {"Amersfoort / RD New + NAP height", "HVC_Amersfoort_RD_New_and_NAP_Height", "EPSG", 0},
    {"DB_REF / 3-degree Gauss-Kruger zone 2 (E-N) + DHHN92 height", "HVC_DB_REF_3_Degree_GK_Zone_2_E-N_and_DHHN92",
     "EPSG", 0},
    {"DB_REF / 3-degree Gauss-Kruger zone 3 (E-N) + DHHN92 height", "HVC_DB_REF_3_Degree_GK_Zone_3_E-N_and_DHHN92",
     "EPSG", 0},
    {"DB_REF / 3-degree Gauss-Kruger zone 4 (E-N) + DHHN92 height", "HVC_DB_REF_3_Degree_GK_Zone_4_E-N_and_DHHN92",
     "EPSG", 0},
    {"DB_REF / 3-degree Gauss-Kruger zone 5 (E-N) + DHHN92 height", "HVC_DB_REF_3_Degree_GK_Zone_5_E-N_and_DHHN92",
     "EPSG", 0},
    {"ETRS89 + EVRF2000 height", "HVC_ETRF89_and_EVRF2000_Height", "EPSG", 0},
    {"ETRS89 / Kp2000 Bornholm + DVR90 height", "HVC_ETRF89_KP2000_Bornholm_and_DVR90_Height", "EPSG", 0},
    {"ETRS89 / Kp2000 Jutland + DVR90 height", "HVC_ETRF89_KP2000_Jutland_and_DVR90_Height", "EPSG", 0},
    {"ETRS89 / Kp2000 Zealand + DVR90 height", "HVC_ETRF89_KP2000_Zealand_and_DVR90_Height", "EPSG", 0},
    {"ETRS89 / UTM zone 31N + DHHN92 height", "HVC_ETRS_1989_UTM_Zone_31N_and_DHHN92_Height", "EPSG", 0},
    {"ETRS89 / UTM zone 32N + DHHN92 height", "HVC_ETRS_1989_UTM_Zone_32N_and_DHHN92_Height", "EPSG", 0},
    {"ETRS89 / UTM zone 32N + DVR90 height", "HVC_ETRF89_UTM_Zone_32N_and_DVR90_Height", "EPSG", 0},
    {"ETRS89 / UTM zone 33N + DHHN92 height", "HVC_ETRS_1989_UTM_Zone_33N_and_DHHN92_Height", "EPSG", 0},
    {"ETRS89 / UTM zone 33N + DVR90 height", "HVC_ETRF89_UTM_Zone_33N_and_DVR90_Height", "EPSG", 0},
    {"FEH2010 / Fehmarnbelt TM + FCSVR10 height", "HVC_FEH2010_Fehmarnbelt_TM_and_FCSVR10_Height", "EPSG", 0},
    {"NAD27 + NGVD29 height", "HVC_NAD27_and_NGVD29_Height", "EPSG", 0},
    {"NAD27 / Texas North + NGVD29 height", "HVC_NAD27_Texas_North_and_NGVD29_Height", "EPSG", 0},
    {"NTF (Paris) + NGF IGN69 height", "HVC_NTF_Paris_and_NGF_IGN69_Height", "EPSG", 0},
    {"NTF (Paris) / Lambert zone I + NGF-IGN69 height", "HVC_NTF_Paris_Lambert_Zone_I_and_NGF_IGN69_Height", "EPSG", 0},
    {"NTF (Paris) / Lambert zone II + NGF-IGN69 height", "HVC_NTF_Paris_Lambert_Zone_II_and_NGF_IGN69_Height", "EPSG",
     0},
    {"NTF (Paris) / Lambert zone II + NGF Lallemand height", "HVC_NTF_Paris_Lambert_Zone_II_and_NGF_Lallemand_Height",
     "EPSG", 0},
    {"NTF (Paris) / Lambert zone III + NGF-IGN69 height", "HVC_NTF_Paris_Lambert_Zone_III_and_NGF_IGN69_Height", "EPSG",
     0},
    {"NTF (Paris) / Lambert zone IV + NGF-IGN78 height", "HVC_NTF_Paris_Lambert_Zone_IV_and_NGF_IGN78_Height", "EPSG",
     0},
    {"OSGB 1936 / British National Grid + ODN height", "HVC_OSGB36_British_National_Grid_and_ODN_Height", "EPSG", 0},
    {"PSHD93", "HVC_PSD93_and_PHD93", "EPSG", 0},
    {"RGF93 / Lambert-93 + NGF-IGN69 height", "HVC_RGF_1993_Lambert_93_and_NGF_IGN69_Height", "EPSG", 0},
    {"RGF93 / Lambert-93 + NGF-IGN78 height", "HVC_RGF_1993_Lambert_93_and_NGF_IGN78_Height", "EPSG", 0},
    {"RT90 + RH70 height", "HVC_RT90_and_RH70_Height", "EPSG", 0},
    {"Tokyo + JSLD height", "HVC_Tokyo_and_JSLD_Height", "EPSG", 0},
};

const pe_synonym_t datum_rows_[] = {
    {"D_Tahiti", "D_Tahiti_1952", nullptr, 1},
};

const pe_synonym_t vdatum_rows_[] = {
    {"Auckland 1946", "Auckland", "EPSG", 0},
    {"Belfast Lough", "Belfast", "EPSG", 0},
    {"Bluff 1955", "Bluff", "EPSG", 0},
    {"Deutsches Haupthoehennetz 1985", "Deutches_Haupthoehennetz_1985", "EPSG", 0},
    {"Deutsches Haupthoehennetz 1992", "Deutches_Haupthoehennetz_1992", "EPSG", 0},
    {"Dunedin 1958", "Dunedin", "EPSG", 0},
    {"Gisborne 1926", "Gisborne", "EPSG", 0},
    {"Guadeloupe 1988", "IGN_1988", "EPSG", 0},
    {"Instantaneous Water Level", "Sea_Level", "EPSG", 0},
    {"Lyttelton 1937", "Lyttleton", "EPSG", 0},
    {"Martinique 1987", "IGN_1987", "EPSG", 0},
    {"Moturiki 1953", "Moturiki", "EPSG", 0},
    {"Napier 1962", "Napier", "EPSG", 0},
    {"Nelson 1955", "Nelson", "EPSG", 0},
    {"One Tree Point 1964", "One_Tree_Point", "EPSG", 0},
    {"Ostend", "Oostende", "EPSG", 0},
    {"Reunion 1989", "IGN_1989", "EPSG", 0},
    {"Stewart Island 1977", "Stewart_Island", "EPSG", 0},
    {"Taranaki 1970", "Taranaki", "EPSG", 0},
    {"Tararu 1952", "Tararu", "EPSG", 0},
    {"Waitangi (Chatham Island) 1959", "Chatham_Island", "EPSG", 0},
    {"Wellington 1953", "Wellington", "EPSG", 0},
};

const pe_synonym_t linunit_rows_[] = {
    {"British foot (Sears 1922)", "Foot_Sears", nullptr, 0},
    {"British foot (Sears 1922)", "Foot_Sears", "EPSG", 0},
    {"British foot (Sears 1922)", "Foot_Sears", "Oracle", 0},
    {"British foot (Sears 1922)", "Foot_Sears", "PostGIS", 0},
    {"British foot (Sears 1922)", "Foot_Sears", "SpatiaLite", 0},
    {"British foot (Sears 1922)", "Foot_Sears", "Teradata", 0},
    {"centimetre", "Centimeter", "EPSG", 0},
    {"Centimetres", "Centimeter", nullptr, 0},
};

const pe_synonym_t angunit_rows_[] = {
    {"centesimal minute", "Minute_Centesimal", nullptr, 0},
    {"centesimal minute", "Minute_Centesimal", "EPSG", 0},
    {"centesimal second", "Second_Centesimal", nullptr, 0},
    {"centesimal second", "Second_Centesimal", "EPSG", 0},
    {"Decimal_Degree", "Degree", nullptr, 0},
    {"Decimal Degree", "Degree", "Oracle", 0},
    {"Decimal_Degrees", "Degree", nullptr, 0},
    {"Degrees", "Degree", nullptr, 0},
    {"Grads", "Grad", nullptr, 0},
    {"Minute", "Arcminute", nullptr, 0},
    {"Minutes", "Arcminute", nullptr, 0},
    {"Radians", "Radian", nullptr, 0},
    {"Second", "Arcsecond", nullptr, 0},
    {"Seconds", "Arcsecond", nullptr, 0},
};

const pe_synonym_t primem_rows_[] = {
    {"Greenwich (degree)", "Greenwich", "Oracle", 0},
};

const pe_synonym_t projection_rows_[] = {
    {"Albers_Conical_Equal_Area", "Albers", nullptr, 0},
    {"Albers_Conic_Equal_Area", "Albers", nullptr, 0},
    {"Albers_Equal_Area", "Albers", nullptr, 0},
    {"Albers_Equal_Area_Conic", "Albers", nullptr, 0},
    {"American Polyconic", "Polyconic", nullptr, 0},
    {"Cassini-Soldner", "Cassini", nullptr, 0},
    {"Equidistant Cylindrical", "Equidistant_Cylindrical_Ellipsoidal", "EPSG", 0},
    {"Equidistant Cylindrical (Spherical)", "Equidistant_Cylindrical_Auxiliary_Sphere", "EPSG", 0},
    {"Equirectangular", "Plate_Carree", nullptr, 0},
    {"Gall", "Gall_Stereographic", nullptr, 0},
    {"Guam Projection", "Polyconic", "EPSG", 0},
    {"Hotine_Oblique_Mercator", "Hotine_Oblique_Mercator_Azimuth_Natural_Origin", nullptr, 0},
    {"Krovak (EPSG OP 19952)", "Krovak", "Oracle", 0},
    {"Krovak (North Orientated)", "Krovak", "EPSG", 0},
    {"Krovak Oblique Conic Conformal", "Krovak", "EPSG", 0},
    {"Laborde Grid (EPSG OP 19911)", "Laborde_Oblique_Mercator", "Oracle", 0},
    {"Laborde Madascar", "Laborde_Oblique_Mercator", nullptr, 0},
    {"Lambert Azimuthal Equal Area (Spherical)", "Lambert_Azimuthal_Equal_Area_Auxiliary_Sphere", "EPSG", 0},
    {"Lambert_Conformal_Conic_1SP", "Lambert_Conformal_Conic", nullptr, 0},
    {"Lambert_Conformal_Conic_2SP", "Lambert_Conformal_Conic", nullptr, 0},
    {"Lambert Conic Conformal (1SP)", "Lambert_Conformal_Conic", "EPSG", 0},
    {"Mercator_1SP", "Mercator", "PostGIS", 0},
    {"Mercator_1SP", "Mercator", "SpatiaLite", 0},
    {"Mercator_1SP", "Mercator", "Teradata", 0},
    {"Mercator_2SP", "Mercator", nullptr, 0},
    {"Mercator_Auxiliary_Sphere", "Mercator_Auxiliary_Sphere", nullptr, 0},
    {"Mercator (variant B)", "Mercator", "EPSG", 0},
    {"New Zealand Map Grid (EPSG OP 19917)", "New_Zealand_Map_Grid", "Oracle", 0},
    {"Oblique Stereographic", "Double_Stereographic", nullptr, 0},
    {"Plate Carree (EPSG OP 19968)", "Plate_Carree", "Oracle", 0},
    {"Polar Stereographic (variant A)", "Stereographic", "EPSG", 0},
    {"Polar Stereographic (variant B)", "Polar_Stereographic", "EPSG", 0},
    {"Popular Visualisation Mercator", "Mercator", "Oracle", 0},
    {"Popular Visualisation Pseudo Mercator", "Mercator_Auxiliary_Sphere", nullptr, 0},
    {"Popular Vizualisation Pseudo Mercator", "Mercator_Auxiliary_Sphere", nullptr, 0},
    {"Rectified Skew Orthomorphic Borneo Grid (chains) (EPSG OP 19956)", "Rectified_Skew_Orthomorphic_Natural_Origin",
     "Oracle", 0},
    {"Rectified Skew Orthomorphic Borneo Grid (feet) (EPSG OP 19957)", "Rectified_Skew_Orthomorphic_Natural_Origin",
     "Oracle", 0},
    {"Rectified Skew Orthomorphic Borneo Grid (metres) (EPSG OP 19958)", "Rectified_Skew_Orthomorphic_Natural_Origin",
     "Oracle", 0},
    {"Rectified Skew Orthomorphic Malaya Grid (EPSG OP 19935)", "Rectified_Skew_Orthomorphic_Natural_Origin", "Oracle",
     0},
    {"Winkel III", "Winkel_Tripel", "Oracle", 0},
    {"World Mercator", "Mercator", "Oracle", 0},
};

const pe_synonym_t parameter_rows_[] = {
    {"Angle from Rectified to Skew Grid", "XY_Plane_Rotation", nullptr, 0},
    {"Angle from Rectified to Skew Grid", "XY_Plane_Rotation", "EPSG", 0},
    {"Azimuth of initial line", "Azimuth", nullptr, 0},
    {"Azimuth of initial line", "Azimuth", "EPSG", 0},
    {"central_meridian", "Central_Meridian", "PostGIS", 0},
    {"Co-latitude of cone axis", "Azimuth", nullptr, 0},
    {"Co-latitude of cone axis", "Azimuth", "EPSG", 0},
    {"Easting at false origin", "False_Easting", nullptr, 0},
    {"Easting at false origin", "False_Easting", "EPSG", 0},
    {"Easting at projection centre", "False_Easting", nullptr, 0},
    {"Easting at projection centre", "False_Easting", "EPSG", 0},
    {"False easting", "False_Easting", "EPSG", 0},
    {"false_easting", "False_Easting", "PostGIS", 0},
    {"False northing", "False_Northing", "EPSG", 0},
    {"false_northing", "False_Northing", "PostGIS", 0},
    {"Latitude of 1st standard parallel", "Standard_Parallel_1", nullptr, 0},
    {"Latitude of 1st standard parallel", "Standard_Parallel_1", "EPSG", 0},
    {"Latitude of 2nd standard parallel", "Standard_Parallel_2", nullptr, 0},
    {"Latitude of 2nd standard parallel", "Standard_Parallel_2", "EPSG", 0},
    {"latitude_of_center", "Latitude_Of_Center", "PostGIS", 0},
    {"Latitude of false origin", "Latitude_Of_Origin", nullptr, 0},
    {"Latitude of false origin", "Latitude_Of_Origin", "EPSG", 0},
    {"Latitude of natural origin", "Latitude_Of_Origin", nullptr, 0},
    {"Latitude of natural origin", "Latitude_Of_Origin", "EPSG", 0},
    {"latitude_of_origin", "Latitude_Of_Origin", "PostGIS", 0},
    {"Latitude of projection centre", "Latitude_Of_Center", nullptr, 0},
    {"Latitude of projection centre", "Latitude_Of_Center", "EPSG", 0},
    {"Latitude of pseudo standard parallel", "Pseudo_Standard_Parallel_1", nullptr, 0},
    {"Latitude of pseudo standard parallel", "Pseudo_Standard_Parallel_1", "EPSG", 0},
    {"Latitude of standard parallel", "Standard_Parallel_1", nullptr, 0},
    {"Latitude of standard parallel", "Standard_Parallel_1", "EPSG", 0},
    {"longitude_of_center", "Longitude_Of_Center", "PostGIS", 0},
    {"Longitude of false origin", "Central_Meridian", nullptr, 0},
    {"Longitude of false origin", "Central_Meridian", "EPSG", 0},
    {"Longitude of projection centre", "Longitude_Of_Center", nullptr, 0},
    {"Longitude of projection centre", "Longitude_Of_Center", "EPSG", 0},
    {"Northing at false origin", "False_Northing", nullptr, 0},
    {"Northing at false origin", "False_Northing", "EPSG", 0},
    {"Northing at projection centre", "False_Northing", nullptr, 0},
    {"Northing at projection centre", "False_Northing", "EPSG", 0},
    {"pseudo_standard_parallel_1", "Pseudo_Standard_Parallel_1", "PostGIS", 0},
    {"rectified_grid_angle", "XY_Plane_Rotation", nullptr, 0},
    {"rectified_grid_angle", "XY_Plane_Rotation", "PostGIS", 0},
    {"rectified_grid_angle", "XY_PLANE_ROTATION", "SpatiaLite", 0},
    {"scale_factor", "Scale_Factor", "PostGIS", 0},
    {"Scale factor at natural origin", "Scale_Factor", nullptr, 0},
    {"Scale factor at natural origin", "Scale_Factor", "EPSG", 0},
    {"Scale factor on initial line", "Scale_Factor", nullptr, 0},
    {"Scale factor on initial line", "Scale_Factor", "EPSG", 0},
    {"Scale factor on pseudo standard parallel", "Scale_Factor", nullptr, 0},
    {"Scale factor on pseudo standard parallel", "Scale_Factor", "EPSG", 0},
    {"Standard Parallel", "Standard_Parallel_1", nullptr, 0},
    {"Standard Parallel", "Standard_Parallel_1", "Oracle", 0},
    {"standard_parallel_1", "Standard_Parallel_1", "PostGIS", 0},
    {"standard_parallel_2", "Standard_Parallel_2", "PostGIS", 0},
};

const pe_synonym_t vtmethod_rows_[] = {
    {"EGM08_bl", "EGM08_Bilinear", nullptr, 0},       {"EGM08_ns", "EGM08_Natural_Spline", nullptr, 0},
    {"EGM84_Bilinear", "EGM84", nullptr, 0},          {"EGM84_bl", "EGM84", nullptr, 0},
    {"EGM84_ns", "EGM84_Natural_Spline", nullptr, 0}, {"EGM96_bl", "EGM96", nullptr, 0},
    {"EGM96_ns", "EGM96_Natural_Spline", nullptr, 0},
};

const pe_synonym_t areaunit_rows_[] = {
    {"Acres", "Acre", nullptr, 0},
    {"Acres_US", "Acre_US", nullptr, 0},
    {"Ares", "Are", nullptr, 0},
    {"Hectares", "Hectare", nullptr, 0},
};

template <size_t N>
constexpr pe_synonym_tbl_t table_(const pe_synonym_t (&rows)[N]) {
  return {rows, static_cast<int>(N)};
}

struct Engine_rows {
  int type;
  pe_synonym_tbl_t table;
};
const Engine_rows engine_rows_[] = {
    {PE_TYPE_GEOGCS, table_(geogcs_rows_)},         {PE_TYPE_PROJCS, table_(projcs_rows_)},
    {PE_TYPE_HVCOORDSYS, table_(hvcoordsys_rows_)}, {PE_TYPE_DATUM, table_(datum_rows_)},
    {PE_TYPE_VDATUM, table_(vdatum_rows_)},         {PE_TYPE_LINUNIT, table_(linunit_rows_)},
    {PE_TYPE_ANGUNIT, table_(angunit_rows_)},       {PE_TYPE_PRIMEM, table_(primem_rows_)},
    {PE_TYPE_PROJECTION, table_(projection_rows_)}, {PE_TYPE_PARAMETER, table_(parameter_rows_)},
    {PE_TYPE_VTMETHOD, table_(vtmethod_rows_)},     {PE_TYPE_AREAUNIT, table_(areaunit_rows_)},
};

}  // namespace

extern "C" {

const pe_synonym_tbl_t* pe_synonym_engine_rows(int type) {
  for (const Engine_rows& r : engine_rows_)
    if (r.type == type) return &r.table;
  return nullptr;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
