# Tests of the bridge table rules and of what the generator writes from a table.
import os
import subprocess
import sys
import tempfile
import unittest

import bridgegen
import bridgetable as bt

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TABLES = os.path.join(ROOT, "bridge", "tables")
GEN = os.path.join(ROOT, "bridge", "gen", "bridgegen.py")


def row(cls, nn, member, form, result, params="", adapter="", note="", line=2):
    r = {"class": cls, "kind": "value", "nn": nn, "member": member, "hint": "-", "expect": "-",
         "form": form, "result": result, "params": params, "adapter": adapter, "note": note,
         "line": line}
    bt.complete(r)
    return r


class NamingRules(unittest.TestCase):
    def test_export_names(self):
        cases = [
            ("gp_Pnt", "12", "X", "_gp_Pnt_12_X"),
            ("Geom_BSplineSurface", "110", "Copy", "_Geom_BSplineSurface_110_Copy"),
            ("gp_Quaternion", "17", "Set_", "_gp_Quaternion_17_Set_"),
            ("StlAPI_Reader", "01", "Read_", "_StlAPI_Reader_01_Read_"),
            ("GeomLib", "03", "SameRange_Create", "_GeomLib_03_SameRange_Create"),
            ("gp_Pnt", "00", "FreeHandle", "_gp_Pnt_00_FreeHandle"),
        ]
        for cls, nn, member, want in cases:
            with self.subTest(member=member):
                self.assertEqual(bt.export_name(cls, nn, member), want)

    def test_handle_family_names(self):
        self.assertEqual(bt.export_name("Geom_Curve", "00", "IsNull", "hisnull"),
                         "_Handle_Geom_Curve_00_IsNull")
        self.assertEqual(bt.export_name("Law_Function", "00", "Function_", "hget"),
                         "_Handle_Law_Function_00_Function_")
        with self.assertRaises(bt.TableError):
            bt.export_name("Geom_Curve", "01", "IsNull", "hisnull")
        with self.assertRaises(bt.TableError):
            bt.export_name("Law_Function", "00", "Function", "hget")

    def test_refused_names(self):
        cases = [
            ("099", "X"),        # three digits only from 100
            ("5", "X"),          # always at least two digits
            ("100", "Set"),      # a reserved name without its "_"
            ("01", "Contains"),
            ("01", "Coord_"),    # "_" on a name that is not reserved
            ("01", "Bad-Name"),
        ]
        for nn, member in cases:
            with self.subTest(nn=nn, member=member):
                with self.assertRaises(bt.TableError):
                    bt.export_name("gp_Pnt", nn, member)

    def test_all_twelve_reserved_names_are_known(self):
        self.assertEqual(len(set(bt.RESERVED)), 12)
        for name in bt.RESERVED:
            self.assertEqual(bt.kernel_name(name + "_"), name)


class Tables(unittest.TestCase):
    def test_committed_tables_are_consistent(self):
        for n in range(1, 7):
            path = os.path.join(TABLES, "GeoBridge%d.tsv" % n)
            with self.subTest(table=path):
                _, rows = bt.read_rows(path)
                bt.check(rows)

    def test_the_six_tables_hold_every_export(self):
        rows = []
        for n in range(1, 7):
            rows += bt.read_rows(os.path.join(TABLES, "GeoBridge%d.tsv" % n))[1]
        # The member lists' exports, the program's own route of the kernel's messages and its
        # four guarded readers.
        self.assertEqual(len(rows), 7852)
        self.assertEqual(sum(r["member"].endswith("_Create") for r in rows), 32)

    def test_check_refuses_inconsistent_rows(self):
        good = row("gp_Pnt", "12", "X", "cmethod", "real")
        stale = dict(good, cproto="double _gp_Pnt_12_X(void* self)")
        unadapted = dict(good, note="the installed kernel differs")
        renamed = dict(good, export="_gp_Pnt_12_Y")
        for bad in (stale, unadapted, renamed):
            with self.assertRaises(bt.TableError):
                bt.check([bad])
        with self.assertRaises(bt.TableError):
            bt.check([good, dict(good, line=3)])

    def test_prototypes_use_plain_c_types(self):
        r = row("gp_Trsf", "23", "GetRotation", "cmethod", "bool",
                "obj:gp_XYZ:theAxis, realout:Standard_Real:theAngle")
        self.assertEqual(r["cproto"], "uint8_t _gp_Trsf_23_GetRotation("
                         "const void* self, void* theAxis, double* theAngle)")
        r = row("gp_Trsf", "17", "SetForm", "method", "none", "enum:gp_TrsfForm:theP")
        self.assertEqual(r["cproto"], "void _gp_Trsf_17_SetForm(void* self, int32_t theP)")
        r = row("gp_Pnt", "01", "CreateHandle", "ctor", "new:gp_Pnt")
        self.assertEqual(r["cproto"], "void* _gp_Pnt_01_CreateHandle(void)")

    def test_create_variant_takes_a_result_byte_in_place_of_the_handle(self):
        r = row("Geom_OffsetSurface", "33", "UOsculatingSurface_Create", "cmethod",
                "newcell:Geom_BSplineSurface",
                "real:Standard_Real:U, boolout:Standard_Boolean:IsOpposite, "
                "createbyte:Standard_Boolean:theResult, createcell:Geom_BSplineSurface:S")
        self.assertEqual(r["cproto"], "void* _Geom_OffsetSurface_33_UOsculatingSurface_Create("
                         "const void* self, double U, uint8_t* IsOpposite, uint8_t* theResult)")
        r = row("Geom_Curve", "00", "IsClass", "hisclass", "")
        self.assertEqual(r["cproto"], "uint8_t _Handle_Geom_Curve_00_IsClass(const void* cell)")


class Generate(unittest.TestCase):
    def test_outputs_export_exactly_the_table(self):
        rows = [row("gp_Pnt", "00", "FreeHandle", "free", "none"),
                row("gp_Pnt", "12", "X", "cmethod", "real"),
                row("gp_Pln", "23", "Contains_", "cmethod", "bool",
                    "cobj:gp_Pnt:theP, real:Standard_Real:theLinearTolerance")]
        with tempfile.TemporaryDirectory() as tmp:
            table = os.path.join(tmp, "GeoBridgeT.tsv")
            bt.write_rows(table, "\t".join(bt.COLUMNS), rows)
            subprocess.run([sys.executable, GEN, "generate", "--table", table, "--lib",
                            "GeoBridgeT", "--out", tmp, "--chunks", "3"], check=True)
            with open(os.path.join(tmp, "GeoBridgeT.map")) as f:
                script = f.read()
            names = [ln.strip().rstrip(";") for ln in script.splitlines()
                     if ln.startswith("    ") and ln.strip() != "*;"]
            self.assertEqual(names, [r["export"] for r in rows])
            self.assertIn("local:\n    *;", script)
            with open(os.path.join(tmp, "GeoBridgeT.h")) as f:
                header = f.read()
            self.assertIn("typedef uint8_t (*gp_Pln_23_Contains__fn)(const void* self, "
                          "const void* theP, double theLinearTolerance);", header)
            self.assertIn("#define GEOBRIDGET_EXPORT_COUNT 3", header)
            sources = "".join(open(os.path.join(tmp, "GeoBridgeT_%d.cpp" % k)).read()
                              for k in range(3))
            self.assertIn('__asm__("_gp_Pln_23_Contains_")', sources)
            self.assertIn("->Contains(*static_cast<const gp_Pnt*>(theP), theLinearTolerance)"
                          " ? 1 : 0;", sources)
            self.assertNotIn("noexcept", sources)
            self.assertNotIn("catch", sources)

    def test_bad_table_fails_the_generator(self):
        with tempfile.TemporaryDirectory() as tmp:
            table = os.path.join(tmp, "GeoBridgeT.tsv")
            with open(table, "w") as f:
                f.write("\t".join(bt.COLUMNS) + "\n" + "gp_Pnt\tvalue\t12\tX\n")
            res = subprocess.run([sys.executable, GEN, "generate", "--table", table, "--lib",
                                  "GeoBridgeT", "--out", tmp], capture_output=True, text=True)
            self.assertNotEqual(res.returncode, 0)
            self.assertIn("columns", res.stderr)


class Bodies(unittest.TestCase):
    def test_result_and_parameter_forms(self):
        cases = [
            # (why, row, text the export's body must hold)
            ("UTF-16 text in", row("Standard_GUID", "03", "CreateHandle", "ctor",
                                   "new:Standard_GUID", "wtext:Standard_ExtString:aGuid"),
             "new Standard_GUID(reinterpret_cast<Standard_ExtString>(aGuid))"),
            ("UTF-16 text out", row("CDF_Application", "14", "DefaultFolder", "method", "wtext"),
             "return reinterpret_cast<const char16_t*>("),
            ("an enumeration the owner holds", row("LocOpe_PntFace", "06", "ChangeOrientation",
                                                   "method", "enumref:TopAbs_Orientation"),
             "return reinterpret_cast<int32_t*>(&static_cast<LocOpe_PntFace*>(self)->"
             "ChangeOrientation());"),
            ("an object an adapter hands over", row("Poly_Triangulation", "12", "Nodes",
                                                    "cmethod", "newptr:NCollection_Array1_Obj_gp_Pnt",
                                                    adapter="QvNodesView"),
             "return QvNodesView(*static_cast<const Poly_Triangulation*>(self));"),
            ("a member of a base", row("XCAFDoc_ShapeTool", "51", "Restore", "method", "none",
                                       "chandle:TDF_Attribute:theWith", adapter="base",
                                       note="declared in a base"),
             "static_cast<XCAFDoc_ShapeTool*>(self)->Restore(*static_cast<const "
             "opencascade::handle<TDF_Attribute>*>(theWith));"),
        ]
        for why, r, want in cases:
            with self.subTest(why):
                self.assertIn(want, bridgegen.body(r))
        self.assertEqual(bt.prototype(cases[1][1]),
                         "const char16_t* _CDF_Application_14_DefaultFolder(void* self)")
        self.assertEqual(bt.prototype(cases[2][1]),
                         "int32_t* _LocOpe_PntFace_06_ChangeOrientation(void* self)")

    def test_name_lists_keep_their_order(self):
        with tempfile.TemporaryDirectory() as tmp:
            table = os.path.join(tmp, "Names.txt")
            with open(table, "w") as f:
                f.write("# a comment\nBLACK\nBLUE1\n\nWHITE\n")
            out = os.path.join(tmp, "Names.h")
            subprocess.run([sys.executable, GEN, "names", "--table", table, "--out", out,
                            "--macro", "QV_NAMES"], check=True)
            with open(out) as f:
                text = f.read()
            self.assertIn("#define QV_NAMES(X) \\\n    X(BLACK) \\\n    X(BLUE1) \\\n    X(WHITE)\n",
                          text)
            self.assertIn("#define QV_NAMES_COUNT 3", text)
        with open(os.path.join(TABLES, "QuantityNameOfColor.txt")) as f:
            names = [ln.strip() for ln in f if ln.strip() and not ln.startswith("#")]
        # The older kernel's numbering, which the exports keep.
        self.assertEqual((len(names), names.index("BEIGE"), names.index("BLUE1"),
                          names.index("RED"), names.index("GRAY10"), names[-1]),
                         (517, 16, 22, 412, 136, "WHITE"))
        self.assertEqual(len(set(names)), 517)


if __name__ == "__main__":
    unittest.main()
