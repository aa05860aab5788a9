# Tests of the wrapper generator and the enumeration generator on small tables of their own.
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
GEN = os.path.join(ROOT, "bridge", "gen")
sys.path.insert(0, GEN)

import bridgetable as bt  # noqa: E402

BRIDGE_HEADER = "\t".join(bt.COLUMNS)
WRAP_HEADER = "wrapper\tkernel\tlib\tmember\tmethod\tkind\tparams\tresult"


def bridge_row(cls, nn, member, form, result, params=""):
    r = {"class": cls, "kind": "value", "nn": nn, "member": member, "hint": "-", "expect": "-",
         "form": form, "result": result, "params": params, "adapter": "", "note": ""}
    bt.complete(r)
    return "\t".join(r[c] for c in bt.COLUMNS)


# A small kernel class: a point with a child triple, by-value results and an index.
BRIDGE = [
    bridge_row("gp_XYZ", "00", "FreeHandle", "free", "none"),
    bridge_row("gp_XYZ", "01", "CreateHandle", "ctor", "new:gp_XYZ"),
    bridge_row("gp_Pnt", "00", "FreeHandle", "free", "none"),
    bridge_row("gp_Pnt", "00", "Copy", "copy", "new:gp_Pnt"),
    bridge_row("gp_Pnt", "01", "CreateHandle", "ctor", "new:gp_Pnt",
               "real:Standard_Real:theX"),
    bridge_row("gp_Pnt", "10", "Coord", "cmethod", "real", "int:Standard_Integer:Index"),
    bridge_row("gp_Pnt", "15", "XYZ", "cmethod", "cref:gp_XYZ"),
    bridge_row("gp_Pnt", "23", "Mirrored", "cmethod", "new:gp_Pnt", "cobj:gp_Pnt:theP"),
    bridge_row("gp_Pnt", "24", "Contains_", "cmethod", "bool", "cobj:gp_XYZ:theP"),
    bridge_row("gp_Pnt", "25", "Form", "cmethod", "enum:gp_TrsfForm"),
]


class Fixture:
    def __init__(self, bridge=BRIDGE):
        self.dir = tempfile.TemporaryDirectory()
        self.path = self.dir.name
        with open(os.path.join(self.path, "GeoBridge1.tsv"), "w") as f:
            f.write(BRIDGE_HEADER + "\n" + "\n".join(bridge) + "\n")

    def run(self, *args):
        return subprocess.run([sys.executable, os.path.join(GEN, "wrapgen.py")] + list(args),
                              capture_output=True, text=True)

    def draft(self, classes="gp_XYZ,gp_Pnt"):
        out = os.path.join(self.path, "ocd.t.wrap.tsv")
        r = self.run("draft", "--bridge-dir", self.path, "--unit", "ocd.t", "--lib", "1",
                     "--classes", classes, "--out", out)
        assert r.returncode == 0, r.stderr
        with open(out) as f:
            return [l.split("\t") for l in f.read().splitlines()[2:]]

    def generate(self, rows):
        wrap = os.path.join(self.path, "ocd.t.wrap.tsv")
        with open(wrap, "w") as f:
            f.write(WRAP_HEADER + "\n" + "\n".join("\t".join(r) for r in rows) + "\n")
        r = self.run("generate", "--bridge-dir", self.path, "--unit", "ocd.t", "--wraps", wrap,
                     "--out", self.path)
        if r.returncode != 0:
            return r.stderr, None
        with open(os.path.join(self.path, "ocd.t.gen.h")) as f:
            h = f.read()
        with open(os.path.join(self.path, "ocd.t.gen.inc")) as f:
            return h, f.read()


class DraftRules(unittest.TestCase):
    def fixture(self):
        fx = Fixture()
        self.addCleanup(fx.dir.cleanup)
        return fx

    def test_kinds_names_and_results(self):
        rows = {(r[0], r[3]): r for r in self.fixture().draft()}
        cases = [
            ("release", "gp_Pnt", "00_FreeHandle", "FreeHandle", "release", "-", "-"),
            ("copy", "gp_Pnt", "00_Copy", "Create_Copy", "copy", "-", "Tgp_Pnt"),
            ("constructor", "gp_Pnt", "01_CreateHandle", "Create", "ctor", "theX", "-"),
            ("Index gets a trailing _", "gp_Pnt", "10_Coord", "Coord", "forward", "Index_", "-"),
            ("reference result: cached", "gp_Pnt", "15_XYZ", "XYZ", "cached", "-", "Tgp_XYZ"),
            ("by-value result: creating", "gp_Pnt", "23_Mirrored", "Create_Mirrored",
             "creating", "theP", "Tgp_Pnt"),
            ("reserved name kept", "gp_Pnt", "24_Contains_", "Contains_", "forward", "theP", "-"),
        ]
        for why, cls, member, method, kind, params, result in cases:
            with self.subTest(why):
                r = rows[("T" + cls, member)]
                self.assertEqual((r[4], r[5], r[6], r[7]), (method, kind, params, result))

    def test_release_first_then_copy(self):
        members = [r[3] for r in self.fixture().draft("gp_Pnt")]
        self.assertEqual(members[:3], ["-", "00_FreeHandle", "00_Copy"])


class Generation(unittest.TestCase):
    def setUp(self):
        self.fx = Fixture()
        self.addCleanup(self.fx.dir.cleanup)
        self.rows = self.fx.draft()

    def test_calls_go_through_the_export_typedefs(self):
        h, inc = self.fx.generate(self.rows)
        self.assertIsNotNone(inc, h)
        self.assertIn("TOcdEntry<gp_Pnt_10_Coord_fn> N10_Coord;", h)
        # Declared in the header, defined in the source: a unit that includes the header
        # instantiates no call.
        self.assertIn("double Coord(int32_t Index_) const;", h)
        self.assertIn("double Tgp_Pnt::Coord(int32_t Index_) const {\n"
                      "    return E.N10_Coord(*this, Index_);\n}", inc)
        self.assertNotIn("E.N10_Coord", h)
        self.assertIn("Tgp_TrsfForm Form() const;", h)
        self.assertIn("static_cast<Tgp_TrsfForm>(E.N25_Form(*this))", inc)
        self.assertIn("mutable std::unique_ptr<Tgp_XYZ> FXYZ;", h)
        # A result wrapper without kernel object first: a failing call frees it again.
        self.assertIn("auto result = std::make_unique<Tgp_Pnt>();\n"
                      "    result->CreateInstance(E.N23_Mirrored(*this, theP), true);", inc)
        self.assertIn("FXYZ->CreateInstance(E.N15_XYZ(*this), false);", inc)
        self.assertIn("void Tgp_Pnt::OnUnbind() {\n    if (FXYZ) {\n        FXYZ->Finalize();",
                      inc)
        self.assertIn('b.Bind(E.N00_FreeHandle, "00_FreeHandle");', inc)

    def test_rows_that_do_not_fit_their_export(self):
        def changed(member, col, value):
            rows = [list(r) for r in self.rows]
            for r in rows:
                if r[0] == "Tgp_Pnt" and r[3] == member:
                    r[col] = value
            return rows

        cases = [
            ("parameter count", changed("23_Mirrored", 6, "theP,extra"), "parameter names"),
            ("result class", changed("23_Mirrored", 7, "Tgp_XYZ"), "result class"),
            ("kind against form", changed("10_Coord", 5, "static"), "does not fit"),
            ("cached by value", changed("23_Mirrored", 5, "cached"), "does not fit"),
            ("unknown export", changed("10_Coord", 3, "11_Coord"), "has no export"),
            ("export left out", [r for r in self.rows if r[3] != "24_Contains_"],
             "no method for the export _gp_Pnt_24_Contains_"),
            ("no class row", [r for r in self.rows if not (r[0] == "Tgp_XYZ" and r[5] == "class")],
             "no class row"),
        ]
        for why, rows, message in cases:
            with self.subTest(why):
                err, inc = self.fx.generate(rows)
                self.assertIsNone(inc)
                self.assertIn(message, err)


# A transient class with its handle family, and a class derived from the point.
HANDLE_BRIDGE = BRIDGE + [
    bridge_row("Geom_Pt", "00", "FreeHandle", "free", "none"),
    bridge_row("Geom_Pt", "00", "FreeHandle", "hfree", ""),
    bridge_row("Geom_Pt", "00", "IsNull", "hisnull", ""),
    bridge_row("Geom_Pt", "00", "Pt", "hget", ""),
    bridge_row("gp_Pnt3", "00", "FreeHandle", "free", "none"),
]


class HandleFamilies(unittest.TestCase):
    def setUp(self):
        self.fx = Fixture(HANDLE_BRIDGE)
        self.addCleanup(self.fx.dir.cleanup)
        self.rows = self.fx.draft("gp_XYZ,gp_Pnt") + [
            ["TGeom_Pt", "Geom_Pt", "1", "-", "TOpenCascadeObject", "class", "-", "-"],
            ["TGeom_Pt", "Geom_Pt", "1", "00_FreeHandle", "FreeHandle", "release", "-", "-"],
            ["TGeom_Pt", "Geom_Pt", "1", "H00_FreeHandle", "FreeCell", "handle", "-", "-"],
            ["TGeom_Pt", "Geom_Pt", "1", "H00_IsNull", "IsNullCell", "handle", "-", "-"],
            ["TGeom_Pt", "Geom_Pt", "1", "H00_Pt", "CellObject", "handle", "-", "-"],
            ["Tgp_Pnt3", "gp_Pnt3", "1", "-", "Tgp_Pnt", "class", "-", "-"],
            ["Tgp_Pnt3", "gp_Pnt3", "1", "00_FreeHandle", "FreeHandle", "release", "-", "-"],
        ]

    def test_cells_bind_under_the_handle_name(self):
        h, inc = self.fx.generate(self.rows)
        self.assertIsNotNone(inc, h)
        self.assertIn("static bool IsNullCell(const void* cell);", h)
        self.assertIn("return E.NH00_IsNull(cell) != 0;", inc)
        self.assertIn("static void* CellObject(const void* cell)", h)
        self.assertIn('TOcdBinder h(1, "THandle_" + b.BindingName().substr(1));\n'
                      '    h.Bind(E.NH00_FreeHandle, "00_FreeHandle");', inc)
        # The class's own release keeps its own entry beside the cell's.
        self.assertIn('b.Bind(E.N00_FreeHandle, "00_FreeHandle");', inc)
        # A base of another wrapper stays open, the derived one is final.
        self.assertIn("class Tgp_Pnt : public TOpenCascadeObject", h)
        self.assertIn("class Tgp_Pnt3 final : public Tgp_Pnt", h)

    def test_handle_kind_only_on_handle_exports(self):
        cases = [
            ("cell left out", [r for r in self.rows if r[3] != "H00_Pt"],
             "no method for the export _Handle_Geom_Pt_00_Pt"),
            ("handle kind on a member", [r if r[3] != "00_FreeHandle" or r[0] != "TGeom_Pt"
                                         else r[:5] + ["handle"] + r[6:] for r in self.rows],
             "does not fit"),
        ]
        for why, rows, message in cases:
            with self.subTest(why):
                err, inc = self.fx.generate(rows)
                self.assertIsNone(inc)
                self.assertIn(message, err)


# A map keyed by points with a kernel hasher, and class-level functions over it.
MAP = "NCollection_Map_Obj_gp_Pnt_H"
MAP_BRIDGE = BRIDGE + [
    bridge_row(MAP, "00", "FreeHandle", "free", "none"),
    bridge_row(MAP, "01", "CreateHandle", "ctor", "new:" + MAP, "int:Standard_Integer:N"),
    bridge_row(MAP, "01", "NbBuckets", "cmethod", "int"),
    bridge_row(MAP, "06", "Clear", "method", "none", "bool:Standard_Boolean:doReleaseMemory"),
    bridge_row("PntExp", "00", "FreeHandle", "free", "none"),
    bridge_row("PntExp", "01", "Fill", "static", "none",
               "cobj:gp_Pnt:E, obj:TPnt_Map:M"),
    bridge_row("PntExp", "02", "Origin", "static", "new:gp_Pnt", "bool:Standard_Boolean:Cum"),
]
MAP_W = "TNCollection_Map_Obj<Tgp_Pnt,TOpenCascadeObject>"


class CollectionsAndClassLevelResults(unittest.TestCase):
    def setUp(self):
        self.fx = Fixture(MAP_BRIDGE)
        self.addCleanup(self.fx.dir.cleanup)
        self.rows = self.fx.draft("gp_XYZ,gp_Pnt") + [
            [MAP_W, MAP, "1", "-", "TOpenCascadeObject", "class", "TPnt_Map", "MapName"],
            [MAP_W, MAP, "1", "00_FreeHandle", "FreeHandle", "release", "-", "-"],
            [MAP_W, MAP, "1", "01_CreateHandle", "Create", "ctor", "N", "-"],
            [MAP_W, MAP, "1", "01_NbBuckets", "NbBuckets", "forward", "-", "-"],
            [MAP_W, MAP, "1", "06_Clear", "Clear", "forward", "doReleaseMemory=true", "-"],
            ["TPntExp", "PntExp", "1", "-", "TOpenCascadeObject", "class", "-", "-"],
            ["TPntExp", "PntExp", "1", "00_FreeHandle", "FreeHandle", "release", "-", "-"],
            ["TPntExp", "PntExp", "1", "01_Fill", "Fill", "static", "E,M", "-"],
            ["TPntExp", "PntExp", "1", "02_Origin", "Create_Origin", "creating", "Cum=false",
             "Tgp_Pnt"],
        ]

    def test_instance_with_several_arguments(self):
        h, inc = self.fx.generate(self.rows)
        self.assertIsNotNone(inc, h)
        # The template is declared before any instance that could name it.
        self.assertLess(h.index("template <class T1, class T2> class TNCollection_Map_Obj;"),
                        h.index("template <> class %s;" % MAP_W))
        self.assertIn("QV_CLASS(TNCollection_Map_Obj, TOpenCascadeObject)", h)
        self.assertNotIn("using TElement = Tgp_Pnt,", h)
        self.assertIn('TOcdCollectionElement<Tgp_Pnt>::Text() + "," + '
                      'TOcdCollectionElement<TOpenCascadeObject>::Text()', inc)
        self.assertIn('MapName(\n        OcdCollectionClassText("TNCollection_Map_Obj", ', inc)
        self.assertIn('"_%s")' % MAP, inc)
        # Same number, two exports.
        self.assertIn('b.Bind(E.N01_NbBuckets, "01_NbBuckets");', inc)
        self.assertIn('b.Bind(E.N01_CreateHandle, "01_CreateHandle");', inc)

    def test_defaults_and_class_level_results(self):
        h, inc = self.fx.generate(self.rows)
        self.assertIsNotNone(inc, h)
        self.assertIn("void Clear(bool doReleaseMemory = true);", h)
        self.assertIn("static std::unique_ptr<Tgp_Pnt> Create_Origin(bool Cum = false);", h)
        # The default stays in the declaration; the definition has none.
        self.assertIn("std::unique_ptr<Tgp_Pnt> TPntExp::Create_Origin(bool Cum) {", inc)
        self.assertIn("result->CreateInstance(E.N02_Origin(static_cast<uint8_t>(Cum ? 1 : 0)), "
                      "true);", inc)
        # A parameter named like the entry table gets an underscore; the map is declared.
        self.assertIn("static void Fill(const Tgp_Pnt& E_, %s& M);" % MAP_W, h)
        self.assertIn("E.N01_Fill(E_, M);", inc)


# A transient curve with its whole handle family, and a curve with a list of poles.
FAMILY = [("FreeHandle", "hfree"), ("IsClass", "hisclass"), ("CreateAsClass", "hasclass"),
          ("CreateHandle", "hcreate"), ("Crv", "hget"), ("IsNull", "hisnull")]
CURVE_BRIDGE = BRIDGE + [bridge_row("Geom_Crv", "00", m, f, "") for m, f in FAMILY] + [
    bridge_row("Geom_Crv", "00", "FreeHandle", "free", "none"),
    bridge_row("Geom_Crv", "01", "Reversed", "cmethod", "newcell:Geom_Crv"),
    bridge_row("Geom_Crv", "02", "Join", "method", "none", "chandle:Geom_Crv:Other"),
    bridge_row("Geom_Bez", "00", "FreeHandle", "free", "none"),
    bridge_row("Geom_Bez", "27", "NbPoles", "cmethod", "int"),
    bridge_row("Geom_Bez", "28", "Pole", "cmethod", "cref:gp_Pnt", "int:Standard_Integer:Index"),
]
CURVE_ROWS = [
    ["THandle_Geom_Crv", "Geom_Crv", "1", "-", "TOpenCascadeHandleObject", "hclass", "-",
     "TGeom_Crv"],
    ["TGeom_Crv", "Geom_Crv", "1", "-", "TOpenCascadeObject", "class", "-", "-"],
    ["TGeom_Crv", "Geom_Crv", "1", "00_FreeHandle", "FreeHandle", "release", "-", "-"],
    ["TGeom_Crv", "Geom_Crv", "1", "01_Reversed", "Reversed_Create", "creating", "-",
     "THandle_Geom_Crv"],
    ["TGeom_Crv", "Geom_Crv", "1", "02_Join", "Join", "forward", "Other", "-"],
    ["TGeom_Bez", "Geom_Bez", "1", "-", "TOpenCascadeObject", "class", "-", "-"],
    ["TGeom_Bez", "Geom_Bez", "1", "00_FreeHandle", "FreeHandle", "release", "-", "-"],
    ["TGeom_Bez", "Geom_Bez", "1", "27_NbPoles", "NbPoles", "forward", "-", "-"],
    ["TGeom_Bez", "Geom_Bez", "1", "28_Pole", "Pole", "listitem", "Index_", "Tgp_Pnt"],
    ["TGeom_Bez", "Geom_Bez", "1", "27_NbPoles", "PoleList", "list", "28_Pole", "Tgp_Pnt"],
]


class HandleWrappersAndLists(unittest.TestCase):
    def setUp(self):
        self.fx = Fixture(CURVE_BRIDGE)
        self.addCleanup(self.fx.dir.cleanup)
        self.rows = self.fx.draft("gp_XYZ,gp_Pnt") + CURVE_ROWS

    def test_handle_class_has_the_family_members(self):
        h, inc = self.fx.generate(self.rows)
        self.assertIsNotNone(inc, h)
        self.assertIn("class THandle_Geom_Crv final : public TOpenCascadeHandleObject", h)
        self.assertIn("static std::unique_ptr<THandle_Geom_Crv> Create(TGeom_Crv* _Crv);", h)
        self.assertIn("static bool TryCreateAsClass(const TOpenCascadeHandleObject& _Obj, "
                      "std::unique_ptr<THandle_Geom_Crv>& Res);", h)
        self.assertIn("TGeom_Crv& Crv() const;", h)
        # Bound in the family's fixed order, under the handle class's own name.
        order = [inc.index('b.Bind(E.N00_%s, "00_%s");' % (m, m))
                 for m in ("FreeHandle", "IsClass", "CreateAsClass", "CreateHandle", "Crv",
                           "IsNull")]
        self.assertEqual(sorted(order), order)
        # Nil, null: no kernel call that would read a missing object.
        self.assertIn("return _Obj.CppPtr() != 0 && E.N00_IsClass(_Obj) != 0;", inc)
        self.assertIn("OcdCallNullable(E.N00_CreateHandle, _Crv)", inc)
        # New cells and handle arguments are the handle wrapper's; the object class binds no
        # family export.
        self.assertIn("std::unique_ptr<THandle_Geom_Crv> Reversed_Create() const;", h)
        self.assertIn("void Join(const THandle_Geom_Crv& Other);", h)
        obj = h[h.index("class TGeom_Crv final"):]
        self.assertNotIn("Handle_Geom_Crv_00", obj[:obj.index("};")])

    def test_derived_handle_unbinds_the_inherited_child_too(self):
        fx = Fixture(CURVE_BRIDGE + [bridge_row("Geom_Bez", "00", m, f, "") for m, f in
                                     [(m if m != "Crv" else "Bez", f) for m, f in FAMILY]])
        self.addCleanup(fx.dir.cleanup)
        rows = self.rows + [["THandle_Geom_Bez", "Geom_Bez", "1", "-", "THandle_Geom_Crv",
                             "hclass", "-", "TGeom_Bez"]]
        h, inc = fx.generate(rows)
        self.assertIsNotNone(inc, h)
        self.assertIn("class THandle_Geom_Crv : public TOpenCascadeHandleObject", h)
        # Both children borrow the one cell's object: both let go when the binding ends.
        self.assertIn("void THandle_Geom_Bez::OnUnbind() {\n    if (FBez) {\n"
                      "        FBez->Finalize();\n    }\n    THandle_Geom_Crv::OnUnbind();\n}",
                      inc)
        base = inc[inc.index("void THandle_Geom_Crv::OnUnbind()"):]
        self.assertNotIn("::OnUnbind();", base[:base.index("\n}\n")])

    def test_nested_list_over_the_owners_exports(self):
        h, inc = self.fx.generate(self.rows)
        self.assertIsNotNone(inc, h)
        self.assertIn('#include "ocd.generics.h"', h)
        self.assertIn("class TPoleList final : public TOpenCascadeRefList<Tgp_Pnt> {", h)
        self.assertIn("TPoleList& PoleList() const;", h)
        self.assertIn("mutable std::unique_ptr<TPoleList> FPoleList;", h)
        self.assertIn('QV_RTTI_NESTED_CLASS(ocd.t, TGeom_Bez::TPoleList, "TGeom_Bez.TPoleList")',
                      inc)
        self.assertIn("return E.N27_NbPoles(owner);", inc)
        self.assertIn("E.N28_Pole(owner, index)", inc)
        # The indexed accessor shares the list's items and its index error.
        self.assertIn("Tgp_Pnt& TGeom_Bez::Pole(int32_t Index_) const {\n"
                      "    return PoleList().GetItems(Index_);", inc)

    def test_rows_that_break_the_handle_and_list_rules(self):
        def edit(wrapper, kind, col, value):
            return [r[:col] + [value] + r[col + 1:] if r[0] == wrapper and r[5] == kind else r
                    for r in self.rows]
        cases = [
            ("getter class not the object wrapper", edit("THandle_Geom_Crv", "hclass", 7,
                                                         "Tgp_Pnt"), "getter's class"),
            ("handle named after another class", [r if r[5] != "hclass" else
                                                  ["THandle_Other"] + r[1:] for r in self.rows],
             "is THandle_Geom_Crv"),
            ("new cell typed as the object", edit("TGeom_Crv", "creating", 7, "TGeom_Crv"),
             "the export gives THandle_Geom_Crv"),
            ("count export with a reference result", edit("TGeom_Bez", "list", 3, "28_Pole"),
             "gives an integer"),
            ("item export that is the count",
             [r for r in edit("TGeom_Bez", "list", 6, "27_NbPoles") if r[5] != "listitem"],
             "takes an index"),
            ("item without its list", [r for r in self.rows if r[5] != "list"], "no list row"),
        ]
        for why, rows, message in cases:
            with self.subTest(why):
                err, inc = self.fx.generate(rows)
                self.assertIsNone(inc)
                self.assertIn(message, err)

    def test_family_export_missing(self):
        fx = Fixture([r for r in CURVE_BRIDGE if "_Handle_Geom_Crv_00_Crv" not in r])
        self.addCleanup(fx.dir.cleanup)
        err, inc = fx.generate(self.rows)
        self.assertIsNone(inc)
        self.assertIn("no hget export of the handle family of Geom_Crv", err)



# Members that fill a handle of the caller's: their _Create variants (with and without the
# found flag, two overloads sharing one child), the plain members left out, a GUID taken as
# the kernel's address, and a derived class whose base has a cached child.
GUID = "cobj:Standard_GUID:anID"
CELL = "createcell:Geom_Crv:C"
OUT_BRIDGE = CURVE_BRIDGE + [
    bridge_row("Geom_Crv", "03", "Find", "cmethod", "bool", GUID + ", handle:Geom_Crv:C"),
    bridge_row("Geom_Crv", "03", "Find_Create", "cmethod", "newcell:Geom_Crv",
               GUID + ", createbyte:Standard_Boolean:theResult, " + CELL),
    bridge_row("Geom_Crv", "04", "Find_Create", "cmethod", "newcell:Geom_Crv",
               GUID + ", int:Standard_Integer:aTrans, createbyte:Standard_Boolean:theResult, "
               + CELL),
    bridge_row("Geom_Crv", "05", "Make_Create", "method", "newcell:Geom_Crv", CELL),
    bridge_row("Geom_Sub", "00", "FreeHandle", "free", "none"),
    bridge_row("Geom_Sub", "01", "Owner", "cmethod", "cellref:Geom_Crv"),
]
OUT_ROWS = CURVE_ROWS + [
    ["TGeom_Crv", "Geom_Crv", "1", "03_Find", "Find", "omitted", "anID,C", "-"],
    ["TGeom_Crv", "Geom_Crv", "1", "03_Find_Create", "Find_Create", "cached", "anID@,ResX",
     "THandle_Geom_Crv"],
    ["TGeom_Crv", "Geom_Crv", "1", "04_Find_Create", "Find_Create", "cached", "anID@,aTrans,ResX",
     "THandle_Geom_Crv"],
    ["TGeom_Crv", "Geom_Crv", "1", "05_Make_Create", "Make_Create", "cached", "-",
     "THandle_Geom_Crv"],
    ["TGeom_Sub", "Geom_Sub", "1", "-", "TGeom_Crv", "class", "-", "-"],
    ["TGeom_Sub", "Geom_Sub", "1", "00_FreeHandle", "FreeHandle", "release", "-", "-"],
    ["TGeom_Sub", "Geom_Sub", "1", "01_Owner", "Owner", "cached", "-", "THandle_Geom_Crv"],
]


class OutHandleMembers(unittest.TestCase):
    def setUp(self):
        self.fx = Fixture(OUT_BRIDGE)
        self.addCleanup(self.fx.dir.cleanup)
        self.rows = self.fx.draft("gp_XYZ,gp_Pnt") + OUT_ROWS

    def test_child_owns_the_cell_and_reads_the_flag(self):
        h, inc = self.fx.generate(self.rows)
        self.assertIsNotNone(inc, h)
        self.assertIn("THandle_Geom_Crv& Find_Create(TStandard_GUID_Ref anID, bool& ResX) const;",
                      h)
        # The previous call's cell goes when the child is re-pointed; the flag is the lowest bit
        # of a zeroed byte.
        self.assertIn("    uint8_t ResX_ = 0;\n    if (!FFind_Create) {", inc)
        self.assertIn("FFind_Create->CreateInstance(E.N04_Find_Create(*this, anID, aTrans, "
                      "&ResX_), true);\n    ResX = (ResX_ & 1) != 0;\n    return *FFind_Create;",
                      inc)
        self.assertEqual(1, h.count("mutable std::unique_ptr<THandle_Geom_Crv> FFind_Create;"))
        self.assertIn("FMake_Create->CreateInstance(E.N05_Make_Create(*this), true);\n"
                      "    return *FMake_Create;", inc)
        # The plain member is neither bound nor offered.
        self.assertNotIn('"03_Find"', inc)
        self.assertNotIn(" Find(", h)
        # A null pointer is no cell to release.
        self.assertIn("::FreeHandle(uintptr_t _CppPtr) {\n    if (_CppPtr != 0) {", inc)

    def test_derived_class_unbinds_the_bases_children(self):
        h, inc = self.fx.generate(self.rows)
        self.assertIsNotNone(inc, h)
        self.assertIn("void TGeom_Sub::OnUnbind() {\n    if (FOwner) {\n        "
                      "FOwner->Finalize();\n    }\n    TGeom_Crv::OnUnbind();\n}", inc)
        base = inc[inc.index("void TGeom_Crv::OnUnbind()"):]
        self.assertNotIn("::OnUnbind();", base[:base.index("\n}\n")])

    def test_draft_rules(self):
        rows = self.fx.draft("Geom_Crv")
        self.assertIn(["TGeom_Crv", "Geom_Crv", "1", "03_Find", "Find", "omitted", "anID,C", "-"],
                      rows)
        self.assertIn(["TGeom_Crv", "Geom_Crv", "1", "04_Find_Create", "Find_Create", "cached",
                       "anID,aTrans,ResX", "THandle_Geom_Crv"], rows)

    def test_rows_that_break_these_rules(self):
        def edit(member, col, value):
            return [r[:col] + [value] + r[col + 1:] if r[3] == member and r[0] == "TGeom_Crv"
                    else r for r in self.rows]
        cases = [
            ("plain member left out", [r for r in self.rows if r[3] != "03_Find"],
             "no method for the export _Geom_Crv_03_Find"),
            ("omitted row of no export", edit("03_Find", 3, "09_Find"), "has no export"),
            ("address mark on a number", edit("04_Find_Create", 6, "anID@,aTrans@,ResX"),
             "the mark @ needs a constant object parameter"),
        ]
        for why, rows, message in cases:
            with self.subTest(why):
                err, inc = self.fx.generate(rows)
                self.assertIsNone(inc)
                self.assertIn(message, err)

# A maker with an address result, an orientation held inside it, out parameters of an
# enumeration and a boolean, and a member on a class that is not wrapped yet.
MAKER_BRIDGE = BRIDGE + [
    bridge_row("Mk_Cut", "00", "FreeHandle", "free", "none"),
    bridge_row("Mk_Cut", "01", "OneAxis", "method", "addr"),
    bridge_row("Mk_Cut", "02", "ChangeOrientation", "method", "enumref:TopAbs_Orientation"),
    bridge_row("Mk_Cut", "03", "Localize", "cmethod", "bool",
               "enumout:TopAbs_Orientation:Or, boolout:Standard_Boolean:deg"),
    bridge_row("Mk_Cut", "04", "Load", "method", "none", "cobj:Adaptor3d_Curve:C"),
    bridge_row("Mk_Cut", "05", "Triple", "method", "cellref:gp_XYZ"),
    bridge_row("Adaptor3d_Curve", "00", "FreeHandle", "free", "none"),
]
MAKER_ROWS = [
    ["TMk_Cut", "Mk_Cut", "1", "-", "TOpenCascadeObject", "class", "-", "-"],
    ["TMk_Cut", "Mk_Cut", "1", "00_FreeHandle", "FreeHandle", "release", "-", "-"],
    ["TMk_Cut", "Mk_Cut", "1", "01_OneAxis", "OneAxis", "forward", "-", "-"],
    ["TMk_Cut", "Mk_Cut", "1", "02_ChangeOrientation", "ChangeOrientation", "forward", "-", "-"],
    ["TMk_Cut", "Mk_Cut", "1", "03_Localize", "Localize", "forward", "Or_,deg", "-"],
    ["TMk_Cut", "Mk_Cut", "1", "04_Load", "Load", "pending", "C", "TAdaptor3d_Curve"],
    ["TMk_Cut", "Mk_Cut", "1", "05_Triple", "Triple", "pending", "-", "THandle_gp_XYZ"],
]


class AddressesOutsAndPendingRows(unittest.TestCase):
    def setUp(self):
        self.fx = Fixture(MAKER_BRIDGE)
        self.addCleanup(self.fx.dir.cleanup)
        self.rows = self.fx.draft("gp_XYZ,gp_Pnt") + MAKER_ROWS

    def test_results_and_out_temporaries(self):
        h, inc = self.fx.generate(self.rows)
        self.assertIsNotNone(inc, h)
        self.assertIn("uintptr_t OneAxis();", h)
        self.assertIn("    return reinterpret_cast<uintptr_t>(E.N01_OneAxis(*this));", inc)
        self.assertIn("TTopAbs_Orientation_Ref ChangeOrientation();", h)
        # Zeroed cells: what the kernel leaves unwritten reads as 0 and false, not as the
        # caller's old value.
        self.assertIn("    int32_t Or__ = 0;\n    uint8_t deg_ = 0;\n", inc)
        self.assertIn("    Or_ = static_cast<TTopAbs_Orientation>(Or__);\n    deg = deg_ != 0;\n", inc)

    def test_cell_result_needs_a_handle_wrapper(self):
        # The address of a handle cell is no object: the object wrapper cannot stand in.
        rows = [r[:5] + ["cached", "-", "Tgp_XYZ"] if r[3] == "05_Triple" else r
                for r in self.rows]
        err, inc = self.fx.generate(rows)
        self.assertIsNone(inc)
        self.assertIn("no handle wrapper for the cells of gp_XYZ", err)

    def test_pending_row_binds_nothing_and_counts_as_bound(self):
        h, inc = self.fx.generate(self.rows)
        self.assertIsNotNone(inc, h)
        self.assertNotIn("N04_Load", h + inc)
        self.assertNotIn("Load(", h)
        # Left out altogether, the export is missing.
        err, inc = self.fx.generate([r for r in self.rows if r[3] != "04_Load"])
        self.assertIsNone(inc)
        self.assertIn("no method for the export _Mk_Cut_04_Load", err)
        # On an export the bridge lacks, refused like any row.
        err, inc = self.fx.generate([r[:3] + ["05_Load"] + r[4:] if r[3] == "04_Load" else r
                                     for r in self.rows])
        self.assertIsNone(inc)
        self.assertIn("has no export", err)


# A class-level query with a reference result, a view made anew on each call, an abstract
# base without release export, and an export waiting for a class not wrapped yet.
TOOL_BRIDGE = CURVE_BRIDGE + [
    bridge_row("Tool", "00", "FreeHandle", "free", "none"),
    bridge_row("Tool", "01", "Curve", "static", "cellref:Geom_Crv", "cobj:gp_Pnt:P"),
    bridge_row("Tool", "02", "Pnts", "static", "none", "cobj:gp_Pnt:P, obj:Bnd_Box:B"),
    bridge_row("Mesh", "00", "FreeHandle", "free", "none"),
    bridge_row("Mesh", "01", "Nodes", "cmethod", "newptr:gp_XYZ"),
    bridge_row("Algo", "01", "Run", "method", "none"),
]
TOOL_ROWS = [
    ["TTool", "Tool", "1", "-", "TOpenCascadeObject", "class", "-", "-"],
    ["TTool", "Tool", "1", "00_FreeHandle", "FreeHandle", "release", "-", "-"],
    ["TTool", "Tool", "1", "01_Curve", "Curve", "cached", "P", "THandle_Geom_Crv"],
    ["TTool", "Tool", "1", "02_Pnts", "Pnts", "pending", "P,B", "TBnd_Box"],
    ["TMesh", "Mesh", "1", "-", "TOpenCascadeObject", "class", "-", "-"],
    ["TMesh", "Mesh", "1", "00_FreeHandle", "FreeHandle", "release", "-", "-"],
    ["TMesh", "Mesh", "1", "01_Nodes", "Nodes", "cached", "-", "Tgp_XYZ"],
    ["TAlgo", "Algo", "1", "-", "TOpenCascadeObject", "class", "-", "-"],
    ["TAlgo", "Algo", "1", "-", "FreeHandle", "release", "-", "-"],
    ["TAlgo", "Algo", "1", "01_Run", "Run", "forward", "-", "-"],
]


class UnitGlobalsViewsAndPendingRows(unittest.TestCase):
    def setUp(self):
        self.fx = Fixture(TOOL_BRIDGE)
        self.addCleanup(self.fx.dir.cleanup)
        self.rows = self.fx.draft("gp_XYZ,gp_Pnt") + CURVE_ROWS + TOOL_ROWS

    def test_class_level_reference_is_one_wrapper_per_thread(self):
        h, inc = self.fx.generate(self.rows)
        self.assertIsNotNone(inc, h)
        self.assertIn("static THandle_Geom_Crv& Curve(const Tgp_Pnt& P);", h)
        # Re-pointed only after the kernel answered; no field of the class holds it.
        self.assertIn("    thread_local THandle_Geom_Crv result;\n"
                      "    const auto* handle = E.N01_Curve(P);\n"
                      "    result.CreateInstance(handle, false);", inc)
        tool = h[h.index("class TTool final"):]
        self.assertNotIn("FCurve", tool[:tool.index("\n};")])

    def test_view_is_an_owned_child(self):
        h, inc = self.fx.generate(self.rows)
        self.assertIsNotNone(inc, h)
        self.assertIn("Tgp_XYZ& Nodes() const;", h)
        self.assertIn("FNodes->CreateInstance(E.N01_Nodes(*this), true);", inc)

    def test_empty_release_and_pending_export(self):
        h, inc = self.fx.generate(self.rows)
        self.assertIsNotNone(inc, h)
        algo = h[h.index("class TAlgo final"):]
        algo = algo[:algo.index("\n};")]
        self.assertIn("static void FreeHandle(uintptr_t) {}", algo)
        self.assertIn("return &FreeHandle;", algo)
        self.assertNotIn("N00_FreeHandle", algo)
        self.assertIn("02_Pnts stays unbound until TBnd_Box is wrapped", h.replace("_Tool_", ""))
        self.assertNotIn("N02_Pnts", inc)

    def test_rows_that_break_these_rules(self):
        def edit(wrapper, member, col, value):
            return [r[:col] + [value] + r[col + 1:] if r[0] == wrapper and r[3] == member
                    else r for r in self.rows]
        cases = [
            ("pending without its class", edit("TTool", "02_Pnts", 7, "-"), "names the class"),
            ("pending on no export", edit("TTool", "02_Pnts", 3, "03_Pnts"), "no export"),
            ("view of another class", edit("TMesh", "01_Nodes", 7, "Tgp_Pnt"),
             "the export gives Tgp_XYZ"),
            ("export left out", [r for r in self.rows if r[3] != "02_Pnts"],
             "no method for the export _Tool_02_Pnts"),
        ]
        for why, rows, message in cases:
            with self.subTest(why):
                err, inc = self.fx.generate(rows)
                self.assertIsNone(inc)
                self.assertIn(message, err)

    def test_draft_names_handles_and_their_class(self):
        rows = self.fx.draft("Geom_Crv")
        self.assertIn(["THandle_Geom_Crv", "Geom_Crv", "1", "-", "TOpenCascadeHandleObject",
                       "hclass", "-", "TGeom_Crv"], rows)
        self.assertIn(["TGeom_Crv", "Geom_Crv", "1", "01_Reversed", "Reversed_Create", "creating",
                       "-", "THandle_Geom_Crv"], rows)
        self.assertFalse([r for r in rows if r[0] == "TGeom_Crv" and r[3].startswith("00_Crv")])


# Class-level members that change or fill a caller's handle, an export whose result class has
# no wrapper yet, and a handle class that also takes the cells of an emulated class's typedef.
TOOL2_BRIDGE = CURVE_BRIDGE + [
    bridge_row("Lib_T", "00", "FreeHandle", "free", "none"),
    bridge_row("Lib_T", "01", "Extend", "static", "none",
               "handle:Geom_Crv:Curve, real:Standard_Real:L"),
    bridge_row("Lib_T", "02", "Build", "static", "none",
               "real:Standard_Real:Tol, handle:Geom_Crv:NewCurve"),
    bridge_row("Lib_T", "03", "To2d", "static", "newcell:Geom2d_Crv"),
    bridge_row("Lib_T", "04", "Held", "static", "newcell:Geom_HeldCrv"),
]
TOOL2_ROWS = CURVE_ROWS[:1] + [r for r in CURVE_ROWS[1:5]] + [
    ["TLib_T", "Lib_T", "1", "-", "TOpenCascadeObject", "class", "-", "-"],
    ["TLib_T", "Lib_T", "1", "00_FreeHandle", "FreeHandle", "release", "-", "-"],
    ["TLib_T", "Lib_T", "1", "01_Extend", "Extend", "static", "Curve!,L", "-"],
    ["TLib_T", "Lib_T", "1", "02_Build", "Build", "static", "Tol,NewCurve>", "-"],
    ["TLib_T", "Lib_T", "1", "03_To2d", "To2d_Create", "pending", "-", "THandle_Geom2d_Crv"],
    ["TLib_T", "Lib_T", "1", "04_Held", "Held_Create", "creating", "-", "THandle_Geom_Crv"],
]


class HandleMarksAndPendingRows(unittest.TestCase):
    def setUp(self):
        self.fx = Fixture(TOOL2_BRIDGE)
        self.addCleanup(self.fx.dir.cleanup)
        self.rows = self.fx.draft("gp_XYZ,gp_Pnt") + [
            r[:6] + ["Geom_HeldCrv"] + r[7:] if r[5] == "hclass" else r for r in TOOL2_ROWS]

    def test_marked_handles_and_pending_rows(self):
        h, inc = self.fx.generate(self.rows)
        self.assertIsNotNone(inc, h)
        # In and out: an empty cell stops before the kernel would read it.
        self.assertIn("void TLib_T::Extend(THandle_Geom_Crv& Curve, double L) {\n"
                      "    if (Curve.IsNull()) {\n"
                      "        OcdRaiseEmptyHandle(E.N01_Extend, 1);\n    }\n"
                      "    E.N01_Extend(Curve, L);\n}", inc)
        # Out only: a new wrapper on an empty cell, handed over when the call has returned.
        self.assertIn("static void Build(double Tol, std::unique_ptr<THandle_Geom_Crv>& "
                      "NewCurve);", h)
        self.assertIn("    auto NewCurve_new = THandle_Geom_Crv::Create(nullptr);\n"
                      "    E.N02_Build(Tol, *NewCurve_new);\n"
                      "    NewCurve = std::move(NewCurve_new);\n", inc)
        # A pending row binds nothing and declares only why it waits.
        self.assertNotIn("N03_To2d", h + inc)
        self.assertIn("_Lib_T_03_To2d stays unbound until THandle_Geom2d_Crv is wrapped", h)
        # Once a table brings the class, the row is the method the export calls for.
        h2, inc2 = self.fx.generate([r[:5] + ["pending", "-", "THandle_Geom_Crv"]
                                     if r[3] == "04_Held" else r for r in self.rows])
        self.assertIsNotNone(inc2, h2)
        self.assertIn("static std::unique_ptr<THandle_Geom_Crv> Held_Create();", h2)
        self.assertIn('b.Bind(E.N04_Held, "04_Held");', inc2)
        # The cells of the typedef are the handle class's.
        self.assertIn("static std::unique_ptr<THandle_Geom_Crv> Held_Create();", h)

    def test_rows_that_break_the_marks_and_pending_rules(self):
        def edit(member, col, value):
            return [r[:col] + [value] + r[col + 1:] if r[3] == member and r[0] == "TLib_T" else r
                    for r in self.rows]
        cases = [
            ("mark on a number", edit("01_Extend", 6, "Curve,L!"), "needs a handle parameter"),
            ("export left out", [r for r in self.rows if r[3] != "03_To2d"],
             "no method for the export _Lib_T_03_To2d"),
            ("pending row of no export", edit("03_To2d", 3, "09_To2d"), "has no export"),
            ("typedef not given", [r[:6] + ["-"] + r[7:] if r[5] == "hclass" else r
                                   for r in self.rows], "no wrapper class for the kernel class"),
        ]
        for why, rows, message in cases:
            with self.subTest(why):
                err, inc = self.fx.generate(rows)
                self.assertIsNone(inc)
                self.assertIn(message, err)



class Enumerations(unittest.TestCase):
    def run_enumgen(self, what, lines):
        with tempfile.TemporaryDirectory() as d:
            table = os.path.join(d, "e.txt")
            with open(table, "w") as f:
                f.write("\n".join(lines) + "\n")
            out = os.path.join(d, "out")
            r = subprocess.run([sys.executable, os.path.join(GEN, "enumgen.py"), what, "--table",
                                table, "--out", out], capture_output=True, text=True)
            if r.returncode:
                return r.stderr
            with open(out) as f:
                return f.read()

    def test_checks_by_kind(self):
        text = self.run_enumgen("checks", [
            "TA_E\tA_E\tsame\tA_X A_Y",
            "TB_E\tB_E\tfirst:1\tB_X B_Own",
            "TC_E\tC_E\tnames\tC_X C_Y"])
        self.assertIn('static_assert(A_Y == 1, "TA_E.A_Y");', text)
        self.assertIn('static_assert(B_X == 0, "TB_E.B_X");', text)
        self.assertNotIn("B_Own", text)
        self.assertIn("TC_E_names[] = {C_X, C_Y};", text)
        self.assertNotIn("C_Y ==", text)

    def test_program_side_is_32_bit(self):
        text = self.run_enumgen("program", ["TA_E\tA_E\tsame\tA_X A_Y"])
        self.assertIn("enum TA_E : int32_t {\n    A_X,\n    A_Y,\n};", text)

    def test_bad_rows(self):
        cases = [("type not named after the kernel's", "TX\tA_E\tsame\tA_X", "must be named"),
                 ("unknown check", "TA_E\tA_E\tsome\tA_X", "unknown check"),
                 ("value twice", "TA_E\tA_E\tsame\tA_X A_X", "twice"),
                 ("more checked than given", "TA_E\tA_E\tfirst:3\tA_X", "unknown check")]
        for why, line, message in cases:
            with self.subTest(why):
                self.assertIn(message, self.run_enumgen("program", [line]))


if __name__ == "__main__":
    unittest.main()
