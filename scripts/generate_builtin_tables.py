#!/usr/bin/env python3
"""Writes projection/tables/builtin_epsg.cpp, the generated rows of the
engine's built-in object database, from the EPSG rows of PROJ's database.

    python3 scripts/generate_builtin_tables.py [path/to/proj.db]

The default database is /usr/share/proj/proj.db (Debian's proj-data). Only
rows of the EPSG authority are read. The output is checked in, so a build
never needs the database; run this again to follow a newer EPSG release,
and the factory tests compare a sample of the rows against the database.

What is generated: spheroids, prime meridians, geodetic datums, geographic
2D systems, projected systems (with their parameters in the engine's
parameter codes and units), vertical datums and systems, Helmert-type
geographic transformations, code changes, deprecations, areas of use with
the metadata rows that point at them, and each object's EPSG name as an
"EPSG" synonym of its engine name.

Naming rule (engine names from EPSG names):
  1. ASCII only (accents dropped); the EPSG abbreviations WGS 84, WGS 72,
     NAD83, NAD27, ETRS89 and ED50 are written out (WGS 1984, WGS 1972, NAD
     1983, NAD 1927, ETRS 1989, ED 1950), and the words "zone" and "to"
     are capitalised;
  2. every run of characters other than letters and digits becomes one
     "_", and "_" at either end is dropped;
  3. geographic systems take the prefix "GCS_"; a datum is named "D_"
     followed by the name of the lowest-coded current geographic system on
     it (its own EPSG name when it has none);
  4. names are cut to 79 characters; a name equal under the engine's loose
     comparison to one of a lower code of the same type gets "_" and its
     code appended.
Names that the engine's own synonym table already maps from an EPSG name
(projection/tables/synonym_tables.cpp) keep that engine name.

Codes outside the engine's code ranges of their type are left out, and so
is every system whose projection method, unit, axes or component has no
counterpart in the engine; the counts are written at the head of the
output. A deprecated code whose single replacement has the same definition
becomes a code change (the old row is dropped); any other deprecated code
stays, marked discontinued.
"""

import math
import os
import re
import sqlite3
import sys
import unicodedata
from collections import Counter, defaultdict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTPUT = os.path.join(ROOT, "projection", "tables", "builtin_epsg.cpp")

# Code ranges of the EPSG authority per engine type (the factory's range table).
RANGES = {
    "geogcs": [(1024, 6999)],
    "projcs": [(1024, 6999), (20000, 32799)],
    "vertcs": [(1024, 6999)],
    "datum": [(1024, 1200), (6000, 6999)],
    "vdatum": [(1024, 1999), (5100, 5299)],
    "geogtran": [(1024, 1999), (3800, 8899), (10085, 10099), (15483, 15486), (15493, 15497), (15698, 15780),
                 (15782, 15999)],
    "primem": [(8900, 8999)],
    "spheroid": [(1024, 1999), (7000, 7399), (7600, 7999)],
}

TYPE_LETTER = {"geogcs": "G", "projcs": "C", "vertcs": "V", "datum": "D", "vdatum": "H", "geogtran": "T",
               "primem": "P", "spheroid": "S"}
# Engine type masks, for the synonym, metadata, change and deprecation rows.
TYPE_MASK = {"geogcs": 0x1, "projcs": 0x2, "vertcs": 0x8, "datum": 0x20, "vdatum": 0x40, "geogtran": 0x80,
             "primem": 0x400, "spheroid": 0x800, "linunit": 0x100, "angunit": 0x200}

DISCONTINUED = 32

SUBSTITUTIONS = [(r"\bWGS 84\b", "WGS 1984"), (r"\bWGS 72\b", "WGS 1972"), (r"\bNAD83\b", "NAD 1983"),
                 (r"\bNAD27\b", "NAD 1927"), (r"\bETRS89\b", "ETRS 1989"), (r"\bED50\b", "ED 1950"),
                 (r"\bzone\b", "Zone"), (r"\bto\b", "To")]

DEG = math.pi / 180.0
# Exact factors of the units whose EPSG factor is a rounded decimal.
EXACT_FACTORS = {9102: DEG, 9122: DEG, 9105: math.pi / 200.0, 9106: math.pi / 200.0, 9104: DEG / 3600.0,
                 9003: 1200.0 / 3937.0}

# Engine parameter codes.
FE, FN, SF, AZ, HEIGHT = 100001, 100002, 100003, 100004, 100005
CM, LON_ORIGIN, LON_CENTER = 100010, 100011, 100012
LAT_ORIGIN, LAT_CENTER, SP1, SP2, PSP1 = 100021, 100022, 100025, 100026, 100027
AUXS, X_SCALE, Y_SCALE, ROTATION = 100035, 100037, 100038, 100039
TX, TY, TZ, RX, RY, RZ, DS, PX, PY, PZ = 100040, 100041, 100042, 100043, 100044, 100045, 100046, 100048, 100049, 100050

# Projection codes of the engine's registry.
PRJ = {"Transverse_Mercator": 43006, "Lambert_Conformal_Conic": 43020, "Mercator": 43004,
       "Mercator_Auxiliary_Sphere": 43104, "Cassini": 43028, "Double_Stereographic": 43038,
       "Stereographic": 43026, "Stereographic_North_Pole": 43050, "Stereographic_South_Pole": 43051,
       "Hotine_Oblique_Mercator_Azimuth_Natural_Origin": 43036, "Hotine_Oblique_Mercator_Azimuth_Center": 43037,
       "Rectified_Skew_Orthomorphic_Natural_Origin": 43053, "Rectified_Skew_Orthomorphic_Center": 43054,
       "New_Zealand_Map_Grid": 43040, "Laborde_Oblique_Mercator": 43063, "Krovak": 43039,
       "Lambert_Azimuthal_Equal_Area": 43033, "Lambert_Azimuthal_Equal_Area_Auxiliary_Sphere": 43133,
       "Albers": 43007, "Equidistant_Cylindrical": 43002, "Equidistant_Cylindrical_Ellipsoidal": 43061,
       "Polyconic": 43021, "Bonne": 43024, "Cylindrical_Equal_Area": 43034, "Orthographic": 43041,
       "IGAC_Plano_Cartesiano": 43064, "Azimuthal_Equidistant": 43032}

# EPSG parameter codes.
E_LAT_NAT, E_LON_NAT, E_K_NAT, E_FE, E_FN = 8801, 8802, 8805, 8806, 8807
E_LAT_C, E_LON_C, E_AZ, E_GAMMA, E_K_C, E_EC, E_NC = 8811, 8812, 8813, 8814, 8815, 8816, 8817
E_LAT_PSP, E_K_PSP, E_LAT_FO, E_LON_FO, E_SP1, E_SP2, E_EFO, E_NFO = 8818, 8819, 8821, 8822, 8823, 8824, 8826, 8827
E_LAT_SP, E_LON_ORIGIN, E_COLAT, E_HEIGHT = 8832, 8833, 1036, 1039


class Skip(Exception):
    """A row with no counterpart in the engine; the text says why."""


def in_range(kind, code):
    return any(lo <= code <= hi for lo, hi in RANGES[kind])


def loose(name):
    """The engine's loose comparison key: case, blanks, ( ) - _ ignored."""
    return re.sub(r"[\s()\-_]", "", name).lower()


def rule_name(epsg_name, prefix=""):
    s = unicodedata.normalize("NFKD", epsg_name).encode("ascii", "ignore").decode("ascii")
    for pattern, replacement in SUBSTITUTIONS:
        s = re.sub(pattern, replacement, s)
    s = re.sub(r"[^A-Za-z0-9]+", "_", s).strip("_")
    return (prefix + s)[:79]


def fmt(value):
    """Shortest text that reads back as the same double."""
    if value == 0.0:
        return "0"
    text = repr(float(value))
    return text[:-2] if text.endswith(".0") else text


def dms_to_degrees(value):
    """EPSG's sexagesimal DMS (unit 9110): sDDD.MMSSsss."""
    text = "%.10f" % abs(value)
    whole, frac = text.split(".")
    frac = (frac + "0" * 10)[:10]
    degrees = int(whole)
    minutes = int(frac[0:2])
    seconds = float(frac[2:4] + "." + frac[4:])
    result = degrees + minutes / 60.0 + seconds / 3600.0
    return -result if value < 0 else result


def engine_units(path):
    """Codes and factors of the engine's unit tables (reference_tables.cpp)."""
    text = open(path).read()
    tables = {}
    for table in ("pe_angunit_tbl", "pe_linunit_tbl"):
        body = text[text.index("const pe_unit_row_t %s[]" % table):]
        body = body[:body.index("};")]
        tables[table] = {int(c): n for c, n in re.findall(r'\{(\d+), "([^"]+)",', body)}
    return tables["pe_angunit_tbl"], tables["pe_linunit_tbl"]


def engine_epsg_synonyms(path):
    """(type, EPSG name) -> engine name of the hand-written EPSG synonyms."""
    text = open(path).read()
    result = {}
    for kind, body in re.findall(r"const pe_synonym_t (\w+)_rows_\[\] = \{(.*?)\n\};", text, re.S):
        for synonym, actual in re.findall(r'\{"((?:[^"\\]|\\.)*)", "((?:[^"\\]|\\.)*)", "EPSG", 0\}', body):
            result[(kind, synonym)] = actual
    return result


class Generator:
    def __init__(self, db_path):
        self.db = sqlite3.connect(db_path)
        self.db.row_factory = sqlite3.Row
        self.angunits, self.linunits = engine_units(os.path.join(ROOT, "projection", "tables",
                                                                 "reference_tables.cpp"))
        self.hand_names = engine_epsg_synonyms(os.path.join(ROOT, "projection", "tables", "synonym_tables.cpp"))
        self.uom = {int(r["code"]): (r["type"], r["conv_factor"]) for r in self.q(
            "select code, type, conv_factor from unit_of_measure where auth_name='EPSG'")}
        self.left_out = defaultdict(Counter)  # type -> reason -> count
        self.rows = {k: {} for k in TYPE_LETTER}  # type -> code -> row dict
        self.epsg_names = {k: {} for k in TYPE_LETTER}
        self.deprecated = {k: set() for k in TYPE_LETTER}
        self.changes = {k: {} for k in TYPE_LETTER}
        meta = dict(self.q("select key, value from metadata"))
        self.version = "%s (%s)" % (meta.get("EPSG.VERSION", "?"), meta.get("EPSG.DATE", "?"))

    def q(self, sql, *args):
        return self.db.execute(sql, args).fetchall()

    def factor(self, uom):
        uom = int(uom)
        if uom in EXACT_FACTORS:
            return EXACT_FACTORS[uom]
        kind, factor = self.uom[uom]
        if factor is None:
            raise Skip("unit %d" % uom)
        return factor

    def to_degrees(self, value, uom):
        uom = int(uom)
        if uom == 9110:
            return dms_to_degrees(value)
        if uom in (9102, 9122):
            return value
        return value * self.factor(uom) / DEG

    def angle_in(self, value, uom, unit_code):
        """An angle in the engine angular unit unit_code."""
        uom = int(uom)
        if uom == unit_code or (uom == 9122 and unit_code == 9102):
            return value
        degrees = self.to_degrees(value, uom)
        if unit_code == 9102:
            return degrees
        return degrees * DEG / EXACT_FACTORS.get(unit_code, self.factor(unit_code))

    def length_in(self, value, uom, unit_code):
        uom = int(uom)
        if uom == unit_code:
            return value
        return value * self.factor(uom) / EXACT_FACTORS.get(unit_code, self.factor(unit_code))

    def skip(self, kind, reason):
        self.left_out[kind][reason] += 1

    # --- spheroids, prime meridians, datums -------------------------------
    def spheroids(self):
        for r in self.q("select * from ellipsoid where auth_name='EPSG'"):
            code = int(r["code"])
            if not in_range("spheroid", code):
                self.skip("spheroid", "code outside the ranges")
                continue
            a = r["semi_major_axis"] * self.factor(r["uom_code"])
            if r["inv_flattening"] is not None:
                f = 0.0 if r["inv_flattening"] == 0 else 1.0 / r["inv_flattening"]
            else:
                b = r["semi_minor_axis"] * self.factor(r["uom_code"])
                f = (a - b) / a
            self.add("spheroid", code, r, {"a": a, "f": f})

    def primems(self):
        for r in self.q("select * from prime_meridian where auth_name='EPSG'"):
            code = int(r["code"])
            if not in_range("primem", code):
                self.skip("primem", "code outside the ranges")
                continue
            self.add("primem", code, r, {"lon": self.to_degrees(r["longitude"], r["uom_code"])})

    def datums(self):
        for r in self.q("select * from geodetic_datum where auth_name='EPSG'"):
            code = int(r["code"])
            if not in_range("datum", code):
                self.skip("datum", "code outside the ranges")
                continue
            sph = int(r["ellipsoid_code"])
            if sph not in self.rows["spheroid"]:
                self.skip("datum", "spheroid left out")
                continue
            self.add("datum", code, r, {"spheroid": sph, "primem": int(r["prime_meridian_code"])})

    # --- coordinate systems ----------------------------------------------
    def axes(self, cs_code):
        return self.q("select orientation, uom_code from axis where auth_name='EPSG' and coordinate_system_code=? "
                      "order by coordinate_system_order", str(cs_code))

    def geogcs(self):
        for r in self.q("select * from geodetic_crs where auth_name='EPSG' and type='geographic 2D'"):
            code = int(r["code"])
            try:
                if not in_range("geogcs", code):
                    raise Skip("code outside the ranges")
                datum = int(r["datum_code"])
                if datum not in self.rows["datum"]:
                    raise Skip("datum left out")
                primem = self.rows["datum"][datum]["primem"]
                if primem not in self.rows["primem"]:
                    raise Skip("prime meridian left out")
                axes = self.axes(r["coordinate_system_code"])
                unit = int(axes[0]["uom_code"])
                # Sexagesimal representations (DMS, DMS with hemisphere) are degrees in the engine.
                unit = 9102 if unit in (9122, 9108, 9110) else unit
                if unit not in self.angunits:
                    raise Skip("angular unit %d" % unit)
            except Skip as why:
                self.skip("geogcs", str(why))
                continue
            self.add("geogcs", code, r, {"datum": datum, "primem": primem, "unit": unit})

    def vertcs(self):
        for r in self.q("select * from vertical_datum where auth_name='EPSG'"):
            code = int(r["code"])
            if not in_range("vdatum", code):
                self.skip("vdatum", "code outside the ranges")
                continue
            self.add("vdatum", code, r, {})
        for r in self.q("select * from vertical_crs where auth_name='EPSG'"):
            code = int(r["code"])
            try:
                if not in_range("vertcs", code):
                    raise Skip("code outside the ranges")
                datum = int(r["datum_code"])
                if datum not in self.rows["vdatum"]:
                    raise Skip("vertical datum left out")
                axes = self.axes(r["coordinate_system_code"])
                if len(axes) != 1 or axes[0]["orientation"] not in ("up", "down"):
                    raise Skip("axes")
                unit = int(axes[0]["uom_code"])
                if unit not in self.linunits:
                    raise Skip("linear unit %d" % unit)
            except Skip as why:
                self.skip("vertcs", str(why))
                continue
            self.add("vertcs", code, r, {"datum": datum, "unit": unit,
                                         "direction": 1.0 if axes[0]["orientation"] == "up" else -1.0})

    def conversion_params(self, conversion):
        params = {}
        for i in range(1, 8):
            pcode = conversion["param%d_code" % i]
            if pcode is None:
                continue
            params[int(pcode)] = (conversion["param%d_value" % i], conversion["param%d_uom_code" % i])
        return params

    def projection(self, method, params, geogcs, unit):
        """(projection code, [(engine parameter, value)]) for an EPSG method."""
        angunit = geogcs["unit"]
        spheroid = self.rows["spheroid"][self.rows["datum"][geogcs["datum"]]["spheroid"]]
        on_sphere = spheroid["f"] == 0.0

        def ang(p):
            value, uom = params[p]
            return self.angle_in(value, uom, angunit)

        def lin(p):
            value, uom = params[p]
            return self.length_in(value, uom, unit)

        def num(p):
            value, uom = params[p]
            # A few EPSG scale factors carry the unit metre by mistake; the value is the scale.
            if int(uom) not in (9201, 9203, 9001):
                raise Skip("scale unit %s" % uom)
            return value

        def need(*codes):
            missing = [p for p in codes if p not in params]
            if missing:
                raise Skip("method %d without parameter %d" % (method, missing[0]))

        def zero(p):
            if p in params and params[p][0] != 0.0:
                raise Skip("method %d with parameter %d not 0" % (method, p))

        if method in (9807, 9806, 9809, 9810, 9818, 9820):
            need(E_FE, E_FN, E_LON_NAT, E_LAT_NAT)
            name = {9807: "Transverse_Mercator", 9806: "Cassini", 9809: "Double_Stereographic",
                    9810: "Stereographic", 9818: "Polyconic", 9820: "Lambert_Azimuthal_Equal_Area"}[method]
            out = [(FE, lin(E_FE)), (FN, lin(E_FN)), (CM, ang(E_LON_NAT))]
            if method in (9807, 9809, 9810):
                need(E_K_NAT)
                out.append((SF, num(E_K_NAT)))
            if method == 9806:
                out.append((SF, 1.0))
            out.append((LAT_ORIGIN, ang(E_LAT_NAT)))
            return PRJ[name], out
        if method in (1027, 9821):
            need(E_FE, E_FN, E_LON_NAT, E_LAT_NAT)
            out = [(FE, lin(E_FE)), (FN, lin(E_FN)), (CM, ang(E_LON_NAT)), (LAT_ORIGIN, ang(E_LAT_NAT))]
            if on_sphere:
                return PRJ["Lambert_Azimuthal_Equal_Area"], out
            # EPSG's spherical form on an ellipsoid takes the sphere of its
            # authalic radius, the latitudes as they are: sphere type 2.
            return PRJ["Lambert_Azimuthal_Equal_Area_Auxiliary_Sphere"], out + [(AUXS, 2.0)]
        if method == 9801:
            need(E_FE, E_FN, E_LON_NAT, E_LAT_NAT, E_K_NAT)
            return PRJ["Lambert_Conformal_Conic"], [(FE, lin(E_FE)), (FN, lin(E_FN)), (CM, ang(E_LON_NAT)),
                                                    (SP1, ang(E_LAT_NAT)), (SF, num(E_K_NAT)),
                                                    (LAT_ORIGIN, ang(E_LAT_NAT))]
        if method in (9802, 9822):
            need(E_EFO, E_NFO, E_LON_FO, E_SP1, E_SP2, E_LAT_FO)
            name = "Lambert_Conformal_Conic" if method == 9802 else "Albers"
            return PRJ[name], [(FE, lin(E_EFO)), (FN, lin(E_NFO)), (CM, ang(E_LON_FO)), (SP1, ang(E_SP1)),
                               (SP2, ang(E_SP2)), (LAT_ORIGIN, ang(E_LAT_FO))]
        if method in (9804, 9841, 1026):
            need(E_FE, E_FN, E_LON_NAT)
            zero(E_LAT_NAT)
            k = num(E_K_NAT) if E_K_NAT in params else 1.0
            out = [(FE, lin(E_FE)), (FN, lin(E_FN)), (CM, ang(E_LON_NAT))]
            if method == 9804 or on_sphere:
                # The engine's Mercator takes its scale from a standard
                # parallel only: the latitude where cos(phi) / w(phi) = k.
                e2 = spheroid["f"] * (2.0 - spheroid["f"])
                phi1 = math.degrees(math.asin(math.sqrt(max(0.0, (1.0 - k * k) / (1.0 - k * k * e2)))))
                return PRJ["Mercator"], out + [(SP1, self.angle_in(phi1, 9102, angunit))]
            if k != 1.0:
                raise Skip("method %d on an ellipsoid with a scale factor" % method)
            return PRJ["Mercator_Auxiliary_Sphere"], out + [(SP1, 0.0), (AUXS, 0.0)]
        if method == 9805:
            need(E_FE, E_FN, E_LON_NAT, E_SP1)
            return PRJ["Mercator"], [(FE, lin(E_FE)), (FN, lin(E_FN)), (CM, ang(E_LON_NAT)), (SP1, ang(E_SP1))]
        if method == 1024:
            need(E_FE, E_FN, E_LON_NAT)
            zero(E_LAT_NAT)
            return PRJ["Mercator_Auxiliary_Sphere"], [(FE, lin(E_FE)), (FN, lin(E_FN)), (CM, ang(E_LON_NAT)),
                                                      (SP1, 0.0), (AUXS, 0.0)]
        if method == 9829:
            need(E_FE, E_FN, E_LON_ORIGIN, E_LAT_SP)
            sp = ang(E_LAT_SP)
            name = "Stereographic_North_Pole" if sp > 0 else "Stereographic_South_Pole"
            return PRJ[name], [(FE, lin(E_FE)), (FN, lin(E_FN)), (CM, ang(E_LON_ORIGIN)), (SP1, sp)]
        if method in (9812, 9815):
            need(E_LAT_C, E_LON_C, E_AZ, E_GAMMA, E_K_C)
            east, north = (E_FE, E_FN) if method == 9812 else (E_EC, E_NC)
            need(east, north)
            alpha, gamma = ang(E_AZ), ang(E_GAMMA)
            out = [(FE, lin(east)), (FN, lin(north)), (SF, num(E_K_C)), (AZ, alpha), (LON_CENTER, ang(E_LON_C)),
                   (LAT_CENTER, ang(E_LAT_C))]
            if alpha == gamma:
                name = ("Hotine_Oblique_Mercator_Azimuth_Natural_Origin" if method == 9812
                        else "Hotine_Oblique_Mercator_Azimuth_Center")
                return PRJ[name], out
            name = ("Rectified_Skew_Orthomorphic_Natural_Origin" if method == 9812
                    else "Rectified_Skew_Orthomorphic_Center")
            return PRJ[name], out + [(ROTATION, gamma)]
        if method == 9811:
            need(E_FE, E_FN, E_LON_NAT, E_LAT_NAT)
            return PRJ["New_Zealand_Map_Grid"], [(FE, lin(E_FE)), (FN, lin(E_FN)), (LON_ORIGIN, ang(E_LON_NAT)),
                                                 (LAT_ORIGIN, ang(E_LAT_NAT))]
        if method == 9813:
            need(E_FE, E_FN, E_K_C, E_LON_C, E_LAT_C, E_AZ)
            return PRJ["Laborde_Oblique_Mercator"], [(FE, lin(E_FE)), (FN, lin(E_FN)), (SF, num(E_K_C)),
                                                     (AZ, ang(E_AZ)), (LON_CENTER, ang(E_LON_C)),
                                                     (LAT_CENTER, ang(E_LAT_C))]
        if method in (9819, 1041):
            need(E_FE, E_FN, E_LAT_PSP, E_K_PSP, E_COLAT, E_LON_ORIGIN, E_LAT_C)
            axes = [(X_SCALE, 1.0), (Y_SCALE, 1.0), (ROTATION, 0.0)]
            if method == 1041:
                axes = [(X_SCALE, -1.0), (Y_SCALE, 1.0), (ROTATION, self.angle_in(90.0, 9102, angunit))]
            return PRJ["Krovak"], [(FE, lin(E_FE)), (FN, lin(E_FN)), (PSP1, ang(E_LAT_PSP)), (SF, num(E_K_PSP)),
                                   (AZ, ang(E_COLAT)), (LON_CENTER, ang(E_LON_ORIGIN)),
                                   (LAT_CENTER, ang(E_LAT_C))] + axes
        if method in (1028, 9842, 1029, 9823):
            if E_LON_NAT not in params and E_LON_FO in params:
                params[E_LON_NAT] = params[E_LON_FO]
            need(E_FE, E_FN, E_LON_NAT)
            zero(E_LAT_NAT)
            sp = ang(E_SP1) if E_SP1 in params else 0.0
            name = "Equidistant_Cylindrical_Ellipsoidal" if method in (1028, 9842) and not on_sphere \
                else "Equidistant_Cylindrical"
            return PRJ[name], [(FE, lin(E_FE)), (FN, lin(E_FN)), (CM, ang(E_LON_NAT)), (SP1, sp)]
        if method in (9834, 9835):
            need(E_FE, E_FN, E_LON_NAT, E_SP1)
            if method == 9834 and not on_sphere:
                raise Skip("method 9834 on an ellipsoid")
            return PRJ["Cylindrical_Equal_Area"], [(FE, lin(E_FE)), (FN, lin(E_FN)), (CM, ang(E_LON_NAT)),
                                                   (SP1, ang(E_SP1))]
        if method == 9827:
            need(E_FE, E_FN, E_LON_NAT, E_LAT_NAT)
            return PRJ["Bonne"], [(FE, lin(E_FE)), (FN, lin(E_FN)), (CM, ang(E_LON_NAT)), (SP1, ang(E_LAT_NAT))]
        if method == 9840:
            need(E_FE, E_FN, E_LON_NAT, E_LAT_NAT)
            return PRJ["Orthographic"], [(FE, lin(E_FE)), (FN, lin(E_FN)), (LON_CENTER, ang(E_LON_NAT)),
                                         (LAT_CENTER, ang(E_LAT_NAT))]
        if method == 1052:
            need(E_FE, E_FN, E_LON_NAT, E_LAT_NAT, E_HEIGHT)
            return PRJ["IGAC_Plano_Cartesiano"], [(FE, lin(E_FE)), (FN, lin(E_FN)), (LON_CENTER, ang(E_LON_NAT)),
                                                  (LAT_CENTER, ang(E_LAT_NAT)), (HEIGHT, lin(E_HEIGHT))]
        raise Skip("method %d" % method)

    def projcs(self):
        sql = ("select p.*, c.method_code, c.method_name, c.code conversion, "
               + ", ".join("c.param%d_code, c.param%d_value, c.param%d_uom_code" % (i, i, i) for i in range(1, 8))
               + " from projected_crs p join conversion c on c.auth_name=p.conversion_auth_name"
               " and c.code=p.conversion_code where p.auth_name='EPSG'")
        self.left_out_methods = Counter()
        for r in self.q(sql):
            code = int(r["code"])
            try:
                if not in_range("projcs", code):
                    raise Skip("code outside the ranges")
                base = int(r["geodetic_crs_code"])
                if base not in self.rows["geogcs"]:
                    raise Skip("geographic system left out")
                axes = self.axes(r["coordinate_system_code"])
                unit = int(axes[0]["uom_code"])
                if unit not in self.linunits:
                    raise Skip("linear unit %d" % unit)
                method = int(r["method_code"])
                try:
                    projection, parms = self.projection(method, self.conversion_params(r), self.rows["geogcs"][base],
                                                        unit)
                except Skip as why:
                    self.left_out_methods["%d %s (%s)" % (method, r["method_name"], why)] += 1
                    raise Skip("projection method")
                orientations = {a["orientation"] for a in axes}
                plain = orientations <= {"east", "north"} or all(
                    re.match(r"(North|South) along ", o) for o in orientations)
                if not plain and not (method == 9819 and orientations == {"south", "west"}):
                    raise Skip("axes")
            except Skip as why:
                self.skip("projcs", str(why))
                continue
            self.add("projcs", code, r, {"geogcs": base, "projection": projection, "unit": unit, "parms": parms})

    # --- transformations --------------------------------------------------
    def geogtran(self):
        for r in self.q("select * from helmert_transformation_table where auth_name='EPSG'"):
            code = int(r["code"])
            try:
                if not in_range("geogtran", code):
                    raise Skip("code outside the ranges")
                method = int(r["method_code"])
                if method not in (9603, 9606, 9607, 9636):
                    raise Skip("method")
                source, target = int(r["source_crs_code"]), int(r["target_crs_code"])
                if source not in self.rows["geogcs"] or target not in self.rows["geogcs"]:
                    raise Skip("geographic system left out")
                t = lambda v: v * self.factor(r["translation_uom_code"])
                parms = [(TX, t(r["tx"])), (TY, t(r["ty"])), (TZ, t(r["tz"]))]
                if method != 9603:
                    rot = lambda v: v * self.factor(r["rotation_uom_code"]) / EXACT_FACTORS[9104]
                    uom = int(r["scale_difference_uom_code"])
                    scale = r["scale_difference"] * (1.0 if uom == 9202 else self.factor(uom) / 1e-6)
                    parms += [(RX, rot(r["rx"])), (RY, rot(r["ry"])), (RZ, rot(r["rz"])), (DS, scale)]
                if method == 9636:
                    p = lambda v: v * self.factor(r["pivot_uom_code"])
                    parms += [(PX, p(r["px"])), (PY, p(r["py"])), (PZ, p(r["pz"]))]
            except Skip as why:
                self.skip("geogtran", str(why))
                continue
            accuracy = r["accuracy"] if r["accuracy"] is not None else 999.0
            self.add("geogtran", code, r, {"gcs1": source, "gcs2": target, "method": method, "parms": parms,
                                           "accuracy": accuracy})

    # --- common -----------------------------------------------------------
    def add(self, kind, code, r, row):
        row["epsg"] = r["name"]
        self.rows[kind][code] = row
        if r["deprecated"]:
            self.deprecated[kind].add(code)

    def definition(self, kind, row):
        """The row without its names, components followed through code changes."""
        def follow(k, c):
            return self.changes[k].get(c, c)
        if kind == "geogcs":
            return (follow("datum", row["datum"]), row["primem"], row["unit"])
        if kind == "projcs":
            return (follow("geogcs", row["geogcs"]), row["projection"], row["unit"], tuple(row["parms"]))
        if kind == "geogtran":
            return (follow("geogcs", row["gcs1"]), follow("geogcs", row["gcs2"]), row["method"], tuple(row["parms"]))
        if kind == "datum":
            return (row["spheroid"], row["primem"])
        if kind == "vertcs":
            return (row["datum"], row["unit"], row["direction"])
        if kind == "spheroid":
            return (row["a"], row["f"])
        if kind == "primem":
            return (row["lon"],)
        return ()

    def code_changes(self):
        tables = {"geodetic_crs": "geogcs", "projected_crs": "projcs", "vertical_crs": "vertcs",
                  "geodetic_datum": "datum", "vertical_datum": "vdatum", "ellipsoid": "spheroid",
                  "prime_meridian": "primem"}
        replacements = defaultdict(list)
        for r in self.q("select table_name, deprecated_code, replacement_code from deprecation "
                        "where deprecated_auth_name='EPSG' and replacement_auth_name='EPSG'"):
            if r["table_name"] in tables:
                replacements[(tables[r["table_name"]], int(r["deprecated_code"]))].append(int(r["replacement_code"]))
        for r in self.q("select superseded_code, replacement_code from supersession where "
                        "superseded_table_name='helmert_transformation' and replacement_table_name="
                        "'helmert_transformation' and superseded_auth_name='EPSG' and replacement_auth_name='EPSG'"):
            replacements[("geogtran", int(r["superseded_code"]))].append(int(r["replacement_code"]))
        for kind in ("spheroid", "primem", "datum", "vdatum", "geogcs", "vertcs", "projcs", "geogtran"):
            for code in sorted(self.deprecated[kind]):
                new = replacements.get((kind, code), [])
                if len(new) != 1 or new[0] not in self.rows[kind] or new[0] in self.deprecated[kind]:
                    continue
                if self.definition(kind, self.rows[kind][code]) != self.definition(kind, self.rows[kind][new[0]]):
                    continue
                self.changes[kind][code] = new[0]
            for code in self.changes[kind]:
                del self.rows[kind][code]
                self.deprecated[kind].discard(code)

    def name_rows(self):
        for kind in TYPE_LETTER:
            taken = {}
            for code in sorted(self.rows[kind]):
                row = self.rows[kind][code]
                if (kind, row["epsg"]) in self.hand_names:
                    name = self.hand_names[(kind, row["epsg"])]
                elif kind == "datum":
                    name = "D_" + rule_name(self.datum_base_name(code, row))
                else:
                    name = rule_name(row["epsg"], "GCS_" if kind == "geogcs" else "")
                if loose(name) in taken:
                    name = name[:79 - len(str(code)) - 1] + "_" + str(code)
                taken[loose(name)] = code
                row["name"] = name

    def datum_base_name(self, code, row):
        users = sorted((c in self.deprecated["geogcs"], c) for c, g in self.rows["geogcs"].items()
                       if g["datum"] == code)
        return self.rows["geogcs"][users[0][1]]["epsg"] if users else row["epsg"]

    def metadata(self):
        tables = {"geogcs": "geodetic_crs", "projcs": "projected_crs", "vertcs": "vertical_crs",
                  "geogtran": "helmert_transformation"}
        boxes = {int(r["code"]): (r["name"], r["south_lat"], r["north_lat"], r["west_lon"], r["east_lon"])
                 for r in self.q("select * from extent where auth_name='EPSG' and south_lat is not null")}
        first = {}
        for r in self.q("select object_table_name, object_code, extent_code from usage "
                        "where object_auth_name='EPSG' and extent_auth_name='EPSG' order by auth_name, code"):
            if int(r["extent_code"]) in boxes:
                first.setdefault((r["object_table_name"], int(r["object_code"])), int(r["extent_code"]))
        self.meta = []
        areas = set()
        for kind, table in tables.items():
            for code, row in sorted(self.rows[kind].items()):
                area = first.get((table, code))
                if area is None:
                    continue
                areas.add(area)
                self.meta.append((TYPE_MASK[kind], code, area, row.get("accuracy", 0.0)))
        self.areas = sorted((code,) + boxes[code] for code in areas)

    def run(self):
        self.spheroids()
        self.primems()
        self.datums()
        self.geogcs()
        self.vertcs()
        self.projcs()
        self.geogtran()
        self.code_changes()
        self.name_rows()
        self.metadata()

    # --- output -----------------------------------------------------------
    def lines(self):
        out = []
        add = out.append
        for code, r in sorted(self.rows["spheroid"].items()):
            add(("S", code, r["name"], fmt(r["a"]), fmt(r["f"])))
        for code, r in sorted(self.rows["primem"].items()):
            add(("P", code, r["name"], fmt(r["lon"])))
        for code, r in sorted(self.rows["datum"].items()):
            add(("D", code, r["name"], r["spheroid"]))
        for code, r in sorted(self.rows["geogcs"].items()):
            add(("G", code, r["name"], r["datum"], r["primem"], r["unit"]))
        for code, r in sorted(self.rows["projcs"].items()):
            add(("C", code, r["name"], r["geogcs"], r["projection"], r["unit"])
                + tuple(x for p, v in r["parms"] for x in (p, fmt(v))))
        for code, r in sorted(self.rows["vdatum"].items()):
            add(("H", code, r["name"]))
        for code, r in sorted(self.rows["vertcs"].items()):
            add(("V", code, r["name"], r["datum"], r["unit"], fmt(r["direction"])))
        for code, r in sorted(self.rows["geogtran"].items()):
            add(("T", code, r["name"], r["gcs1"], r["gcs2"], r["method"])
                + tuple(x for p, v in r["parms"] for x in (p, fmt(v))))
        for kind in TYPE_LETTER:
            for old, new in sorted(self.changes[kind].items()):
                add(("X", TYPE_MASK[kind], old, new))
            for code in sorted(self.deprecated[kind]):
                add(("Z", TYPE_MASK[kind], code, DISCONTINUED))
        for code, name, s, n, w, e in self.areas:
            add(("A", code, name, fmt(s), fmt(n), fmt(w), fmt(e)))
        for mask, code, area, accuracy in self.meta:
            add(("M", mask, code, area, fmt(accuracy)))
        for kind in TYPE_LETTER:
            for code, r in sorted(self.rows[kind].items()):
                if r["epsg"] != r["name"]:
                    add(("N", TYPE_MASK[kind], r["epsg"], r["name"]))
        return out

    def write(self, path):
        def quote(text):
            return text.replace("\\", "\\\\").replace('"', '\\"')
        counts = {k: len(v) for k, v in self.rows.items()}
        lines = self.lines()
        header = ["// Generated by scripts/generate_builtin_tables.py from the EPSG dataset %s" % self.version,
                  "// of PROJ's database; do not edit. One row a line, fields separated by tabs:",
                  "//   S spheroid code, name, semi-major axis (m), flattening",
                  "//   P prime meridian code, name, longitude (degrees)",
                  "//   D datum code, name, spheroid",
                  "//   G geographic CS code, name, datum, prime meridian, angular unit",
                  "//   C projected CS code, name, geographic CS, projection, linear unit, then parameter code and",
                  "//     value pairs (angles in the geographic CS's unit, lengths in the linear unit)",
                  "//   H vertical datum code, name",
                  "//   V vertical CS code, name, vertical datum, linear unit, direction",
                  "//   T transformation code, name, geographic CS 1, geographic CS 2, method, then parameter pairs",
                  "//   X type mask, old code, new code (code change)",
                  "//   Z type mask, code, status (deprecation)",
                  "//   A area code, name, south, north, west, east (degrees)",
                  "//   M type mask, code, area code, accuracy (metres)",
                  "//   N type mask, EPSG name, engine name (synonym of authority EPSG)",
                  "// Rows: " + ", ".join("%s %d" % (k, counts[k]) for k in TYPE_LETTER) +
                  ", code changes %d, deprecations %d, areas %d, metadata %d, synonyms %d." % (
                      sum(len(v) for v in self.changes.values()), sum(len(v) for v in self.deprecated.values()),
                      len(self.areas), len(self.meta), sum(1 for l in lines if l[0] == "N")),
                  "// Left out:"]
        for kind in TYPE_LETTER:
            if self.left_out[kind]:
                header.append("//   %s: " % kind + ", ".join(
                    "%s %d" % (why, n) for why, n in sorted(self.left_out[kind].items())))
        header.append("// Projected systems left out by projection method:")
        for method, n in sorted(self.left_out_methods.items(), key=lambda x: (-x[1], x[0])):
            header.append("//   %s: %d" % (method, n))
        body = ["", '#include "projection/tables/builtin_tables.h"', "", "namespace Kaldo_pelltide {",
                "namespace Projection {", "", "extern const char pe_db_builtin_epsg_text[] ="]
        for line in lines:
            body.append('    "%s\\n"' % quote("\t".join(str(x) for x in line)))
        body[-1] += ";"
        body += ["", "}  // namespace Projection", "}  // namespace Kaldo_pelltide", ""]
        with open(path, "w") as f:
            f.write("\n".join(header + body))
        return header


def main():
    db_path = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/proj/proj.db"
    generator = Generator(db_path)
    generator.run()
    for line in generator.write(OUTPUT):
        print(line[3:] if line.startswith("// ") else line[2:])


if __name__ == "__main__":
    main()
