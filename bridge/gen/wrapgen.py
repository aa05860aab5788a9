#!/usr/bin/env python3
# Generates the program's kernel wrapper classes from wrapper tables over the bridge tables.
#
#   wrapgen.py draft --bridge-dir D --unit U --lib N --classes K1,K2,... [--base B] --out F
#       writes a first wrapper table for the kernel classes K1.. of GeoBridge<N>, by the rules
#       below; it is then kept and edited by hand.
#   wrapgen.py generate --bridge-dir D --unit U --wraps W1 W2 ... --out DIR
#       writes DIR/<unit>.gen.h (declarations) and DIR/<unit>.gen.inc (definitions) for the
#       unit U, whose table is one of W1..; the others give the wrapper classes it refers to.
#
# Wrapper table: tab-separated, one row per method, columns WRAP_COLUMNS:
#   wrapper  the program's class (a collection instance is written Template<element type>)
#   kernel   the bridge table's class, lib its library number
#   member   the export's number and member ("15_XYZ"); "-" in the class row
#   method   the method's name; in the class row: the base class
#   kind     class | release | copy | ctor | forward | static | cached | creating | handle
#            (handle: one of the handle family's exports, a static call on a raw cell)
#            | hclass (the class row of a handle wrapper THandle_<kernel>: the generator gives
#            it the handle family's members; result: the getter's object wrapper)
#            | omitted (an export the class leaves without a method on purpose: a kernel member
#            that fills a handle of the caller's, offered only as its _Create variant)
#            | list (a nested lazy list, see nested_lists) | listitem (an indexed accessor that
#            hands out the item of its list) | pending (an export that waits for the wrapper
#            class named in result: no method until a table brings it; see pending_rows)
#   params   the method's parameter names, comma separated ("-": none); a name ending in "&"
#            takes the caller's variable by constant reference, "name=value" has a default,
#            a handle ending in "!" must hold an object, one ending in ">" is an out-only
#            handle (see handle_param), an object ending in "@" is taken as the address of a
#            kernel object (T<Class>_Ref, such as an attribute's GUID) without a wrapper; the
#            byte of an out-handle member's Boolean is named like any parameter (its out
#            Boolean, "ResX"); in the class row: other kernel names of the class
#            (typedefs), comma separated, or "-"; in an hclass row: other kernel names whose
#            cells the handle class takes (the typedefs of an emulated class), or "-"
#   result   cached/creating/copy: the result's wrapper class; forward: "-" (the export's
#            result), "deref" (the value behind a returned address) or a type name ("void"
#            drops a result); in the class row of a collection instance: "-" (the binding name
#            from the template and its element) or a function F, the binding name then being
#            F(class text, "_" + kernel)
#
# A collection instance may have several type arguments ("TNCollection_Map_Obj<TK,TB>"); a
# creating row on a class-level export is a class-level member returning a new object.
#
# Rows beyond the plain pattern:
#   cached on a class-level export: one wrapper per thread for the whole program, re-pointed
#            at every call (the caller uses it at once and never keeps it);
#   cached on an export giving a new object (newptr): an owned child, whose previous object is
#            freed when the next call re-points it (the bridge's views over kernel storage);
#   cached on an export giving a new cell (newcell: the _Create variant of a kernel member that
#            fills a handle): an owned child as well, so that the cell of the previous call is
#            released when the next call re-points the child and when its owner goes; the
#            variant's Boolean comes back in the out parameter of its byte (lowest bit);
#   release with member "-": a FreeHandle that does nothing, for an abstract kernel class
#            without release export (its objects are always freed as their own class);
#   pending: an export left unbound because the wrapper class of one of its arguments or of
#            its result (named in result) is not built yet; it counts as accounted for.
#
# Every call goes through the GeoBridge<n>.h typedef of its export, so that a method whose
# arguments do not fit its export does not compile.

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bridgetable as bt  # noqa: E402

WRAP_COLUMNS = ["wrapper", "kernel", "lib", "member", "method", "kind", "params", "result"]
KINDS = ("class", "release", "copy", "ctor", "forward", "static", "cached", "creating",
         "handle", "hclass", "list", "listitem", "pending", "omitted")
# The handle family's exports of a transient class, on their raw cell addresses.
HANDLE_FORMS = {"hcreate": ("void*", "void* object"), "hfree": ("void", "void* cell"),
                "hisnull": ("bool", "const void* cell"), "hisclass": ("bool", "const void* cell"),
                "hasclass": ("void*", "const void* cell"), "hget": ("void*", "const void* cell")}
CPP_KEYWORDS = {"new", "delete", "default", "class", "char", "int", "union", "operator",
                "template", "this", "register", "auto", "const", "static", "switch", "case",
                "do", "for", "while", "if", "else", "return", "public", "private", "protected",
                "friend", "virtual", "explicit", "signed", "unsigned", "short", "long", "float",
                "double", "bool", "true", "false", "and", "or", "not", "xor", "typename"}

# Program types of the scalar parameter categories (by value).
SCALAR = {"real": "double", "sreal": "float", "int": "int32_t", "char": "char",
          "wchar": "char16_t", "addr": "void*"}
# Out parameters: the caller's variable, whose address the export takes.
OUTS = {"realout": "double", "srealout": "float", "intout": "int32_t"}
# Results that are addresses inside a kernel object.
REFS = {"crealref": "TStandard_Real_Ref", "realref": "TStandard_Real_Ref",
        "csrealref": "TStandard_ShortReal_Ref", "srealref": "TStandard_ShortReal_Ref",
        "cintref": "TStandard_Integer_Ref", "intref": "TStandard_Integer_Ref",
        "cboolref": "TStandard_Boolean_Ref", "boolref": "TStandard_Boolean_Ref"}
PLAIN_RESULTS = {"none": "void", "real": "double", "sreal": "float", "int": "int32_t",
                 "char": "char", "wchar": "char16_t", "text": "const char*",
                 "wtext": "const char16_t*"}
# Element types of collection instances, by their bridge name.
ELEMENTS = {"Standard_Integer": "int32_t", "Standard_Real": "double",
            "Standard_ShortReal": "float"}


class WrapError(Exception):
    pass


def unit_id(unit):
    """ "ocd.gp" -> "OcdGp", "ocd.TCollection" -> "OcdTCollection"."""
    return "".join(p[:1].upper() + p[1:] for p in re.split(r"[._]", unit) if p)


def param_name(name):
    # "E" would hide the class's entry table inside the member's body.
    if name in ("Index", "E") or name in CPP_KEYWORDS:
        return name + "_"
    return name


def entry_name(member):
    return "N" + member


def typedef(row):
    return row["export"][1:] + "_fn"


# ---- tables ----------------------------------------------------------------------------------

def read_wrap(path):
    with open(path, encoding="utf-8") as f:
        lines = [l.rstrip("\n") for l in f]
    body = [l for l in lines if l.strip() and not l.startswith("#")]
    if not body or body[0].split("\t") != WRAP_COLUMNS:
        raise WrapError("%s: the first line must name the columns %s" % (path, WRAP_COLUMNS))
    rows = []
    for i, line in enumerate(body[1:], start=2):
        cells = line.split("\t")
        if len(cells) != len(WRAP_COLUMNS):
            raise WrapError("%s: row %d: %d columns, %d expected"
                            % (path, i, len(cells), len(WRAP_COLUMNS)))
        r = dict(zip(WRAP_COLUMNS, cells))
        if r["kind"] not in KINDS:
            raise WrapError("%s: row %d: unknown kind '%s'" % (path, i, r["kind"]))
        r["where"] = "%s row %d (%s %s)" % (os.path.basename(path), i, r["wrapper"], r["member"])
        rows.append(r)
    return rows


def write_wrap(path, rows, unit):
    with open(path, "w", encoding="utf-8") as f:
        f.write("# Wrapper table of the unit %s (see bridge/gen/wrapgen.py).\n" % unit)
        f.write("\t".join(WRAP_COLUMNS) + "\n")
        for r in rows:
            f.write("\t".join(r[c] for c in WRAP_COLUMNS) + "\n")


_bridge_cache = {}


def bridge_rows(bridge_dir, lib):
    if lib not in _bridge_cache:
        _, rows = bt.read_rows(os.path.join(bridge_dir, "GeoBridge%s.tsv" % lib))
        # The handle family's rows repeat member names of the class ("00_FreeHandle"): they
        # are told apart by an "H" before the number.
        _bridge_cache[lib] = {(r["class"], ("H" if r["form"] in HANDLE_FORMS else "")
                               + r["nn"] + "_" + r["member"]): r for r in rows}
        _bridge_cache[lib]["__order__"] = rows
    return _bridge_cache[lib]


def wrapper_of_collection(kernel):
    """ "NCollection_Array1_Std_Standard_Real" -> "TNCollection_Array1_Std<double>"."""
    m = re.fullmatch(r"(NCollection_\w+?_Std)_(Standard_\w+)", kernel)
    if m and m.group(2) in ELEMENTS:
        return "T%s<%s>" % (m.group(1), ELEMENTS[m.group(2)])
    # Arrays of wrapped kernel values: "NCollection_Array1_Obj_gp_Pnt" -> "..._Obj<Tgp_Pnt>".
    m = re.fullmatch(r"(NCollection_Array[12]_Obj)_([A-Za-z0-9]+_\w+)", kernel)
    if m:
        return "T%s<T%s>" % (m.group(1), m.group(2))
    return None


# ---- draft -----------------------------------------------------------------------------------

def draft(args):
    table = bridge_rows(args.bridge_dir, args.lib)["__order__"]
    out = []
    for kcls in args.classes.split(","):
        rows = [r for r in table if r["class"] == kcls]
        if not rows:
            raise WrapError("GeoBridge%s has no class %s" % (args.lib, kcls))
        wrapper = wrapper_of_collection(kcls) or "T" + kcls
        collection = "<" in wrapper
        base = args.base or ("TNCollection_Array" if collection else "TOpenCascadeObject")
        out.append({"wrapper": wrapper, "kernel": kcls, "lib": args.lib, "member": "-",
                    "method": base, "kind": "class", "params": "-", "result": "-"})
        # 00_FreeHandle first, then 00_Copy, then the numbers upwards.
        rows.sort(key=lambda r: (int(r["nn"]), r["form"] != "free"))
        draft_handle_class(out, rows, kcls, args.lib)
        for r in rows:
            if r["form"] in HANDLE_FORMS:
                continue
            # Reserved names keep the export's trailing "_" (Contains_, Set_).
            kind, method, result = "forward", r["member"], "-"
            rkind, _, rcls = r["result"].partition(":")
            if r["form"] == "free":
                kind, method = "release", "FreeHandle"
            elif r["form"] == "copy":
                kind, method, result = "copy", "Create_Copy", wrapper
            elif r["form"] == "ctor":
                kind, method = "ctor", "Create"
            elif rkind == "newcell" and any(p[0] == "createcell"
                                            for p in bt.parse_params(r["params"])):
                # The variant of a member that fills a handle: the owner's cached child.
                kind, result = "cached", model_handle_name(rcls)
            elif rkind == "newcell":
                # A new handle: X_Create; a new object: Create_X.
                kind, method = "creating", method + "_Create"
                result = model_handle_name(rcls)
            elif rkind in ("new", "newptr"):
                kind, method = "creating", "Create_" + method
                result = wrapper if rcls == kcls else (wrapper_of_collection(rcls) or "T" + rcls)
            elif rkind in ("ref", "cref", "cellref"):
                kind = "cached"
                result = wrapper if rcls == kcls else (wrapper_of_collection(rcls) or "T" + rcls)
            elif r["form"] == "static":
                kind = "static"
            elif any(p[0] == "handle" and (r["class"], r["nn"] + "_" + r["member"] + "_Create")
                     in bridge_rows(args.bridge_dir, args.lib) for p in bt.parse_params(r["params"])):
                # Its _Create variant serves it.
                kind = "omitted"
            elif collection and r["result"] in REFS and r["member"] == "Value":
                result = "deref"
            elif collection and r["result"] in REFS:
                result = "TRef"
            names = ["ResX" if p[0] == "createbyte" else param_name(p[2])
                     for p in bt.parse_params(r["params"]) if bt.PARAM_C[p[0]] is not None]
            out.append({"wrapper": wrapper, "kernel": kcls, "lib": args.lib,
                        "member": r["nn"] + "_" + r["member"], "method": method, "kind": kind,
                        "params": ",".join(names) or "-", "result": result})
    write_wrap(args.out, out, args.unit)
    return 0


def model_handle_name(kernel):
    return "THandle_" + kernel


def draft_handle_class(out, rows, kcls, lib):
    """The handle wrapper's class row of a transient class, before the class itself."""
    getter = [r for r in rows if r["form"] == "hget"]
    if getter:
        out.append({"wrapper": "THandle_" + kcls, "kernel": kcls, "lib": lib, "member": "-",
                    "method": "TOpenCascadeHandleObject", "kind": "hclass", "params": "-",
                    "result": "T" + kcls})


# ---- generate --------------------------------------------------------------------------------

class Model:
    def __init__(self, bridge_dir, wraps, unit):
        self.bridge_dir = bridge_dir
        self.classes = {}  # wrapper -> info
        self.by_kernel = {}
        self.handles = {}  # kernel class -> its handle wrapper
        self.unit_rows = []
        for path in wraps:
            wunit = os.path.basename(path).split(".wrap")[0]
            for r in read_wrap(path):
                if r["kind"] == "hclass":
                    info = handle_info(r, wunit)
                    self.classes[r["wrapper"]] = info
                    for k in [r["kernel"]] + info["aliases"]:
                        self.handles[k] = r["wrapper"]
                    if wunit == unit:
                        self.unit_rows.append(info)
                elif r["kind"] == "class":
                    info = {"wrapper": r["wrapper"], "kernel": r["kernel"], "lib": r["lib"],
                            "base": r["method"], "unit": wunit, "rows": [],
                            "naming": r["result"]}
                    self.classes[r["wrapper"]] = info
                    names = [r["kernel"]] + ([] if r["params"] == "-" else r["params"].split(","))
                    for k in names:
                        self.by_kernel[k] = r["wrapper"]
                    if wunit == unit:
                        self.unit_rows.append(info)
                else:
                    if r["wrapper"] not in self.classes:
                        raise WrapError("%s: no class row before it" % r["where"])
                    self.classes[r["wrapper"]]["rows"].append(r)

    def bridge(self, r):
        rows = bridge_rows(self.bridge_dir, r["lib"])
        key = (r["kernel"], r["member"])
        if key not in rows:
            raise WrapError("%s: GeoBridge%s has no export %s_%s"
                            % (r["where"], r["lib"], r["kernel"], r["member"]))
        return rows[key]

    def wrapper(self, kernel, where, handle=False):
        # Handle cells go to the handle wrapper where the kernel class has one; the base
        # transient class's cells to the generic handle object.
        if handle and kernel in self.handles:
            return self.handles[kernel]
        if handle and kernel in ("Standard_Transient", "Standard_Type"):
            return "TOpenCascadeHandleObject"
        if kernel not in self.by_kernel:
            raise WrapError("%s: no wrapper class for the kernel class %s" % (where, kernel))
        if handle and not self.binds_cells(kernel):
            # A cell is no object: an object wrapper over its address would misread it.
            raise WrapError("%s: no handle wrapper for the cells of %s" % (where, kernel))
        return self.by_kernel[kernel]


    def binds_cells(self, kernel):
        """True when the object wrapper of kernel binds the handle family itself."""
        w = self.by_kernel.get(kernel)
        return w is not None and any(r["kind"] == "handle" for r in self.classes[w]["rows"])


# ---- handle wrappers ----------------------------------------------------------------------------

# The handle family's members in binding order.
HANDLE_MEMBERS = ["hfree", "hisclass", "hasclass", "hcreate", "hget", "hisnull"]


def handle_info(r, wunit):
    if r["member"] != "-":
        raise WrapError("%s: a handle class row takes no member" % r["where"])
    if r["wrapper"] != "THandle_" + r["kernel"]:
        raise WrapError("%s: the handle wrapper of %s is THandle_%s"
                        % (r["where"], r["kernel"], r["kernel"]))
    return {"wrapper": r["wrapper"], "kernel": r["kernel"], "lib": r["lib"], "base": r["method"],
            "unit": wunit, "rows": [], "handle": True, "object": r["result"],
            "where": r["where"],
            "aliases": [] if r["params"] == "-" else r["params"].split(",")}


def handle_exports(model, info):
    """The family's bridge rows by form; all six must exist."""
    rows = {}
    for b in bridge_rows(model.bridge_dir, info["lib"])["__order__"]:
        if b["class"] == info["kernel"] and b["form"] in HANDLE_FORMS:
            rows[b["form"]] = b
    for form in HANDLE_MEMBERS:
        if form not in rows:
            raise WrapError("%s: GeoBridge%s has no %s export of the handle family of %s"
                            % (info["where"], info["lib"], form, info["kernel"]))
    return rows


def handle_class_decl(model, info):
    w = info["wrapper"]
    obj = info["object"]
    if model.by_kernel.get(info["kernel"]) != obj:
        raise WrapError("%s: the getter's class %s is not the wrapper of %s"
                        % (info["where"], obj, info["kernel"]))
    exports = handle_exports(model, info)
    getter = exports["hget"]["member"]
    entries = [("N00_" + exports[f]["member"], typedef(exports[f])) for f in HANDLE_MEMBERS]
    final = "" if any(c["base"] == w for c in model.classes.values()) else " final"
    up = "std::unique_ptr<%s>" % w
    out = ["\n// Handle cells of %s, GeoBridge%s.\n" % (info["kernel"], info["lib"]),
           "class %s%s : public %s {\n" % (w, final, info["base"]),
           "    QV_CLASS(%s, %s)\npublic:\n    struct TEntries {\n" % (w, info["base"])]
    out += ["        TOcdEntry<%s> %s;\n" % (t, e) for e, t in entries]
    out.append("    };\n    static TEntries E;\n\n")
    out.append("    %s() = default; // no handle cell\n    ~%s() override;\n" % (w, w))
    out.append("    // A new handle on the object of _%s, which from then on only borrows it; a nil\n"
               "    // or unbound _%s gives a null handle.\n" % (getter, getter))
    out.append("    static %s Create(%s* _%s);\n" % (up, obj, getter))
    out.append("    static %s Create(%s& _%s) { return Create(&_%s); }\n"
               % (up, obj, getter, getter))
    out.append("    // A new handle on _Obj's object when it is a %s, else a null handle.\n"
               % info["kernel"])
    out.append("    static %s CreateAsClass(const TOpenCascadeHandleObject& _Obj);\n" % up)
    out.append("    // False for a nil wrapper and a null handle.\n")
    out.append("    static bool IsClass(const TOpenCascadeHandleObject& _Obj);\n")
    out.append("    static bool TryCreateAsClass(const TOpenCascadeHandleObject& _Obj, %s& Res);\n"
               % up)
    out.append("    // The handle's object, borrowed; at address 0 for a null handle.\n")
    out.append("    %s& %s() const;\n" % (obj, getter))
    out.append("    // True also for a wrapper without a cell.\n")
    out.append("    bool IsNull() const;\n")
    # A null pointer is no cell: there is nothing to release.
    out.append("    static void FreeHandle(uintptr_t _CppPtr);\n")
    out.append("\n    static void Bind();\n    static void Unbind();\n\n")
    out.append("protected:\n    TOcdReleaseProc ReleaseProc() const override { return "
               "&FreeHandle; }\n    void OnUnbind() override;\n")
    out.append("\nprivate:\n    static int32_t FInitCount;\n")
    out.append("    mutable std::unique_ptr<%s> F%s;\n};\n" % (obj, getter))
    return "".join(out), entries, getter


def handle_on_unbind(info, field):
    # A derived handle class keeps its own cached child beside the inherited one: both
    # borrow the cell's object, so both unbind when the binding ends.
    base = info["base"]
    up = "" if base == "TOpenCascadeHandleObject" else "    %s::OnUnbind();\n" % base
    return ("void %s::OnUnbind() {\n    if (%s) {\n        %s->Finalize();\n    }\n%s}\n"
            % (info["wrapper"], field, field, up))


def handle_class_defs(model, info, entries, getter, unit):
    w = info["wrapper"]
    obj = info["object"]
    up = "std::unique_ptr<%s>" % w
    field = "F" + getter
    out = ["\n// ---- %s\n\n" % w,
           "%s::TEntries %s::E;\nint32_t %s::FInitCount = 0;\n" % (w, w, w),
           "QV_RTTI_CLASS(%s, %s) {}\n" % (unit, w),
           "%s::~%s() = default;\n" % (w, w),
           handle_on_unbind(info, field),
           "void %s::Bind() {\n    if (--FInitCount != -1) {\n        return;\n    }\n"
           "    TOcdBinder b(%s, StaticClass());\n" % (w, info["lib"])]
    out += ["    b.Bind(E.%s, \"%s\");\n" % (e, e[1:]) for e, _ in entries]
    out.append("}\nvoid %s::Unbind() {\n    ++FInitCount;\n}\n" % w)
    # A null object is a valid argument here: the cell then holds nothing.
    out.append("%s %s::Create(%s* _%s) {\n"
               "    auto result = std::make_unique<%s>();\n"
               "    result->CreateInstance(OcdCallNullable(E.N00_CreateHandle, _%s), true);\n"
               "    if (_%s) {\n        _%s->ReleaseRefOwnerShip();\n    }\n"
               "    return result;\n}\n" % (up, w, obj, getter, w, getter, getter, getter))
    out.append("%s %s::CreateAsClass(const TOpenCascadeHandleObject& _Obj) {\n"
               "    auto result = std::make_unique<%s>();\n"
               "    result->CreateInstance(E.N00_CreateAsClass(_Obj), true);\n"
               "    return result;\n}\n" % (up, w, w))
    out.append("bool %s::IsNull() const {\n"
               "    return CppPtr() == 0 || E.N00_IsNull(*this) != 0;\n}\n" % w)
    out.append("void %s::FreeHandle(uintptr_t _CppPtr) {\n    if (_CppPtr != 0) {\n"
               "        E.N00_FreeHandle(_CppPtr);\n    }\n}\n" % w)
    out.append("bool %s::IsClass(const TOpenCascadeHandleObject& _Obj) {\n"
               "    return _Obj.CppPtr() != 0 && E.N00_IsClass(_Obj) != 0;\n}\n" % w)
    out.append("bool %s::TryCreateAsClass(const TOpenCascadeHandleObject& _Obj, %s& Res) {\n"
               "    Res.reset();\n    if (!IsClass(_Obj)) {\n        return false;\n    }\n"
               "    Res = CreateAsClass(_Obj);\n    return true;\n}\n" % (w, up))
    out.append("%s& %s::%s() const {\n    if (!%s) {\n        %s = std::make_unique<%s>();\n"
               "    }\n    %s->CreateInstance(CppPtr() == 0 ? nullptr : E.N00_%s(*this), false);\n"
               "    return *%s;\n}\n" % (obj, w, getter, field, field, obj, field, getter, field))
    return "".join(out)


# ---- nested lazy lists ---------------------------------------------------------------------------

# A list row: member = the count export, method = the list property ("PoleList"), params = the
# item export's member ("28_Pole"), result = the item class. The nested class is named after
# the property: T<property> ("TGeom_BezierCurve.TPoleList").


def nested_lists(model, info):
    lists = []
    for r in info["rows"]:
        if r["kind"] != "list":
            continue
        where = r["where"]
        count = model.bridge(r)
        item = model.bridge(dict(r, member=r["params"]))
        cparams = [p for p in bt.parse_params(count["params"]) if bt.PARAM_C[p[0]] is not None]
        if count["form"] not in ("method", "cmethod") or count["result"] != "int" or cparams:
            raise WrapError("%s: the count export %s takes the receiver only and gives an integer"
                            % (where, count["export"]))
        iparams = [p for p in bt.parse_params(item["params"]) if bt.PARAM_C[p[0]] is not None]
        rkind, _, rcls = item["result"].partition(":")
        # Items may be handle cells inside the owner (the curves of an intersector).
        if (item["form"] not in ("method", "cmethod") or rkind not in ("ref", "cref", "cellref")
                or [p[0] for p in iparams] != ["int"]):
            raise WrapError("%s: the item export %s takes an index and gives a reference"
                            % (where, item["export"]))
        want = model.wrapper(rcls, where, handle=rkind == "cellref")
        if r["result"] != want:
            raise WrapError("%s: item class %s, the export gives %s" % (where, r["result"], want))
        lists.append({"property": r["method"], "cls": "T" + r["method"], "item": want,
                      "count": count, "item_export": item,
                      "count_entry": entry_name(r["member"]),
                      "item_entry": entry_name(r["params"]), "item_member": r["params"]})
    return lists


def list_of_item(model, wrapper, member):
    for r in model.classes[wrapper]["rows"]:
        if r["kind"] == "list" and r["params"] == member:
            return r["method"]
    raise WrapError("%s: no list row whose item export is %s" % (wrapper, member))


def list_decl(lst):
    c = lst["cls"]
    base = "TOpenCascadeRefList<%s>" % lst["item"]
    return ("    // A lazy view on the kernel object's own sequence, read anew at every access.\n"
            "    class %s final : public %s {\n        QV_CLASS(%s, %s)\n    public:\n"
            "        %s() = default;\n        using %s::TOpenCascadeRefList;\n    };\n"
            "    %s& %s() const;\n" % (c, base, c, base, c, base, c, lst["property"]))


def list_defs(w, lst, unit):
    c, p = lst["cls"], lst["property"]
    return ("QV_RTTI_NESTED_CLASS(%s, %s::%s, \"%s.%s\") {}\n"
            "%s::%s& %s::%s() const {\n    if (!F%s) {\n"
            "        F%s = std::make_unique<%s>(\n"
            "            const_cast<%s*>(this), [](uintptr_t owner) { return E.%s(owner); },\n"
            "            [](uintptr_t owner, int32_t index) {\n"
            "                return reinterpret_cast<uintptr_t>(E.%s(owner, index));\n"
            "            });\n    }\n    return *F%s;\n}\n"
            % (unit, w, c, w, c, w, c, w, p, p, p, c, w, lst["count_entry"],
               lst["item_entry"], p))


def is_template(wrapper):
    return "<" in wrapper


def template_parts(wrapper):
    name, _, arg = wrapper.partition("<")
    return name, arg[:-1]


def template_args(wrapper):
    """The type arguments of an instance, split at its own commas only."""
    args, depth, cur = [], 0, ""
    for ch in template_parts(wrapper)[1]:
        depth += {"<": 1, ">": -1}.get(ch, 0)
        if ch == "," and depth == 0:
            args.append(cur.strip())
            cur = ""
        else:
            cur += ch
    return args + [cur.strip()]


def template_head(wrapper):
    n = len(template_args(wrapper))
    return "template <%s>" % (
        "class T" if n == 1 else ", ".join("class T%d" % (i + 1) for i in range(n)))


def element_text(wrapper):
    """The C++ expression of an instance's element text, the arguments' texts joined by ","."""
    return ' + "," + '.join("TOcdCollectionElement<%s>::Text()" % a
                            for a in template_args(wrapper))


def binding_name_expr(info, class_text):
    if info["naming"] in ("", "-"):
        return "TNCollection_Array::CollectionBindingName(%s)" % class_text
    return '%s(%s, "_%s")' % (info["naming"], class_text, info["kernel"])


def macro_name(wrapper):
    """A class's name inside its own body: an instance with several arguments by its
    injected name, whose commas would split the macro's arguments."""
    return template_parts(wrapper)[0] if "," in wrapper else wrapper


def split_default(name):
    name, _, default = name.partition("=")
    return name, default


def referenced_templates(model, text):
    """Collection instances named in text (the class pattern stops at their arguments)."""
    return {t for t in model.classes if is_template(t) and t in text}


def template_declarations(templates):
    """Each template once, then its instances: an instance may name another as argument."""
    heads, out = [], []
    for t in templates:
        head = "%s class %s;\n" % (template_head(t), template_parts(t)[0])
        if head not in heads:
            heads.append(head)
        out.append("template <> class %s;\n" % t)
    return heads + out


def handle_param(m, r, cat, w, name, position):
    """The marks of a handle parameter: "!" (in and out: the kernel reads the object in the
    caller's cell, so an empty cell raises before the call) and ">" (out only: a new wrapper
    on an empty cell takes the result; the caller's variable gets it only when the call
    returns)."""
    if not m.mark:
        return
    if cat not in ("handle", "chandle") or not w.startswith("THandle_"):
        raise WrapError("%s: the mark %s needs a handle parameter" % (r["where"], m.mark))
    if m.mark == "!":
        m.pre.append("if (%s.IsNull()) {" % name)
        m.pre.append("    OcdRaiseEmptyHandle(E.%s, %d);" % (entry_name(r["member"]), position))
        m.pre.append("}")
        return
    if cat != "handle":
        raise WrapError("%s: an out-only handle must be writable" % r["where"])
    m.decl[-1] = "std::unique_ptr<%s>& %s" % (w, name)
    m.pre.append("auto %s_new = %s::Create(nullptr);" % (name, w))
    m.args[-1] = "*%s_new" % name
    m.post.append("%s = std::move(%s_new);" % (name, name))


def pending_rows(model, info):
    """Rows that wait for the wrapper class named in their result. While it is missing the
    class covers the export without a method; once a table brings it, the row becomes the
    method that the draft rules give the export."""
    waiting, ready = [], {}
    for r in info["rows"]:
        if r["kind"] != "pending":
            continue
        b = model.bridge(r)
        if r["result"] not in model.classes:
            waiting.append(b["export"])
            continue
        rkind, _, rcls = b["result"].partition(":")
        if rkind in ("new", "newcell", "newptr"):
            kind = "creating"
        elif rkind in ("ref", "cref", "cellref"):
            kind = "cached"
        else:
            kind = "static" if b["form"] == "static" else "forward"
        result = "-"
        if kind in ("creating", "cached"):
            result = model.wrapper(rcls, r["where"], handle=rkind in ("newcell", "cellref"))
        ready[r["member"]] = dict(r, kind=kind, result=result)
    return waiting, ready


class Method:
    """One method of a wrapper class: its declaration and body."""

    def __init__(self, model, cls, r):
        self.r = r
        self.b = model.bridge(r)
        self.cls = cls
        where = r["where"]
        params = [p for p in bt.parse_params(self.b["params"]) if bt.PARAM_C[p[0]] is not None]
        names = [] if r["params"] == "-" else r["params"].split(",")
        if len(names) != len(params):
            raise WrapError("%s: %d parameter names for %d parameters of %s"
                            % (where, len(names), len(params), self.b["export"]))
        self.decl = []  # parameter declarations
        self.args = []  # arguments of the entry call
        self.pre = []  # statements before the call
        self.post = []  # statements after the call
        self.needs_complete = False
        self.defaults = []  # default values, "" for none
        for (cat, ktype, _), name in zip(params, names):
            name, default = split_default(name)
            self.defaults.append(default)
            byref = name.endswith("&")
            self.mark = name[-1] if name[-1:] in ("!", ">", "@") else ""
            name = param_name(name.rstrip("&!>@"))
            if self.mark == "@":
                if cat != "cobj":
                    raise WrapError("%s: the mark @ needs a constant object parameter" % where)
                # The kernel object's address as the caller has it, handed over unchanged.
                self.decl.append("T%s_Ref %s" % (ktype, name))
                self.args.append(name)
                continue
            if self.mark and cat not in ("handle", "chandle"):
                raise WrapError("%s: the mark %s needs a handle parameter" % (where, self.mark))
            if cat in SCALAR:
                t = SCALAR[cat]
                self.decl.append("%s %s" % ("const %s&" % t if byref else t, name))
                self.args.append(name)
            elif cat == "bool":
                self.decl.append("bool %s" % name)
                self.args.append("static_cast<uint8_t>(%s ? 1 : 0)" % name)
            elif cat == "enum":
                self.decl.append("T%s %s" % (ktype, name))
                self.args.append("static_cast<int32_t>(%s)" % name)
            elif cat == "text":
                self.decl.append("const std::string& %s" % name)
                self.args.append("%s.c_str()" % name)
            elif cat == "wtext":
                self.decl.append("const std::u16string& %s" % name)
                self.args.append("%s.c_str()" % name)
            elif cat in OUTS:
                self.decl.append("%s& %s" % (OUTS[cat], name))
                self.args.append("&%s" % name)
            elif cat in ("boolout", "enumout"):
                t = "bool" if cat == "boolout" else "T" + ktype
                ct = "uint8_t" if cat == "boolout" else "int32_t"
                self.decl.append("%s& %s" % (t, name))
                # A zeroed cell: what the kernel leaves unwritten reads as false or 0.
                self.pre.append("%s %s_ = 0;" % (ct, name))
                self.args.append("&%s_" % name)
                self.post.append("%s = %s;" % (name, "%s_ != 0" % name if cat == "boolout"
                                               else "static_cast<%s>(%s_)" % (t, name)))
            elif cat == "createbyte":
                # The Boolean of an out-handle member: a zeroed byte, its lowest bit read back.
                self.decl.append("bool& %s" % name)
                self.pre.append("uint8_t %s_ = 0;" % name)
                self.args.append("&%s_" % name)
                self.post.append("%s = (%s_ & 1) != 0;" % (name, name))
            elif cat in ("cobj", "obj", "chandle", "handle"):
                w = model.wrapper(ktype, where, handle=cat in ("chandle", "handle"))
                const = "const " if cat in ("cobj", "chandle") else ""
                self.decl.append("%s%s& %s" % (const, w, name))
                self.args.append(name)
                self.needs_complete = True
                handle_param(self, r, cat, w, name, len(self.decl))
            else:
                raise WrapError("%s: parameter category '%s' is not supported" % (where, cat))
        kind = r["kind"]
        form = self.b["form"]
        if (kind == "handle") != (form in HANDLE_FORMS):
            raise WrapError("%s: kind %s does not fit the export's form %s" % (where, kind, form))
        if kind == "handle":
            self.decl = [HANDLE_FORMS[form][1]]
            self.args = [HANDLE_FORMS[form][1].split()[-1]]
        expected_forms = {"release": ("free",), "copy": ("copy",), "ctor": ("ctor",),
                          "static": ("static",)}
        if kind in expected_forms and form not in expected_forms[kind]:
            raise WrapError("%s: kind %s does not fit the export's form %s" % (where, kind, form))
        if kind in ("creating", "cached") and form == "static":
            pass  # a class-level member with a new object, or a unit-global result
        elif (kind in ("forward", "cached", "creating", "listitem")
                and form not in ("method", "cmethod")):
            raise WrapError("%s: kind %s needs a member export, not %s" % (where, kind, form))
        self.receiver = form in ("method", "cmethod", "copy")
        self.const = form in ("cmethod", "copy") or kind in ("cached", "listitem")
        rres = self.b["result"]
        rkind, _, rcls = rres.partition(":")
        if kind in ("cached", "creating", "copy", "listitem"):
            if rkind not in ("new", "newcell", "newptr", "ref", "cref", "cellref"):
                raise WrapError("%s: kind %s needs an object result, not %s" % (where, kind, rres))
            want = model.wrapper(rcls, where, handle=rkind in ("newcell", "cellref"))
            if r["result"] != want:
                raise WrapError("%s: result class %s, the export gives %s"
                                % (where, r["result"], want))
            borrowed = rkind in ("ref", "cref", "cellref")
            view = kind == "cached" and rkind in ("newptr", "newcell")
            if (kind in ("cached", "listitem")) != borrowed and not view:
                raise WrapError("%s: kind %s does not fit the result %s" % (where, kind, rres))
            self.result_class = want
        self.rres = rres
        # A cached child over a new object or cell owns it; a class-level one lives per thread.
        self.owned_child = kind == "cached" and rkind in ("newptr", "newcell")
        self.unit_global = kind == "cached" and form == "static"
        if kind == "listitem":
            self.list_property = list_of_item(model, cls, r["member"])

    @property
    def name(self):
        return self.r["method"]

    def entry(self):
        return "E.%s" % entry_name(self.r["member"])

    def call(self):
        args = (["*this"] if self.receiver else []) + self.args
        return "%s(%s)" % (self.entry(), ", ".join(args))

    def result_type(self):
        kind = self.r["kind"]
        if kind in ("copy", "creating") or (kind == "ctor"):
            return "std::unique_ptr<%s>" % (self.cls if kind == "ctor" else self.result_class)
        if kind in ("cached", "listitem"):
            return "%s&" % self.result_class
        if kind == "release":
            return "void"
        if kind == "handle":
            return HANDLE_FORMS[self.b["form"]][0]
        res = self.r["result"]
        rkind, _, rcls = self.rres.partition(":")
        if res == "deref":
            if self.rres not in REFS:
                raise WrapError("%s: deref needs an address result" % self.r["where"])
            return "TElement"
        if res != "-":
            return res
        if self.rres in PLAIN_RESULTS:
            return PLAIN_RESULTS[self.rres]
        if self.rres == "bool":
            return "bool"
        if self.rres in REFS:
            return REFS[self.rres]
        if rkind == "enum":
            return "T" + rcls
        if rkind == "enumref" or self.rres == "addr":
            return address_result_type(self.rres)
        raise WrapError("%s: result '%s' needs a result kind" % (self.r["where"], self.rres))

    def param_decls(self, qualified):
        # Defaults belong to the declaration only.
        if qualified or self.r["kind"] == "handle":
            return self.decl
        return [d + (" = " + v if v else "") for d, v in zip(self.decl, self.defaults)]

    def signature(self, qualified=False):
        kind = self.r["kind"]
        static = (kind in ("ctor", "static", "release", "handle")
                  or self.b["form"] == "static") and not qualified
        name = ("%s::%s" % (self.cls, self.name)) if qualified else self.name
        params = ", ".join(self.param_decls(qualified))
        if kind == "release":
            params = "uintptr_t _CppPtr"
        rt = self.result_type()
        # A result named by the class itself (a collection's element) is found only in a
        # trailing return type outside the class.
        nested = qualified and re.match(r"(TElement|TRef)\b", rt)
        s = "%s%s %s(%s)" % ("static " if static else "", "auto" if nested else rt, name, params)
        if self.const and self.receiver:
            s += " const"
        if nested:
            s += " -> " + rt
        return s


    def body(self):
        kind = self.r["kind"]
        lines = list(self.pre)
        if kind == "release":
            return ["%s(_CppPtr);" % self.entry()]
        if kind in ("ctor", "copy", "creating"):
            t = self.cls if kind == "ctor" else self.result_class
            # A wrapper without kernel object first, so that a failing call leaves nothing.
            return lines + ["auto result = std::make_unique<%s>();" % t,
                            "result->CreateInstance(%s, true);" % self.call(),
                            "return result;"]
        if kind == "listitem":
            # The list's own item wrappers, and its error for a bad index.
            return ["return %s().GetItems(%s);" % (self.list_property, self.args[0])]
        if kind == "cached" and self.unit_global:
            # Bound only after the kernel answered, so a failing call keeps the old binding.
            return lines + ["thread_local %s result;" % self.result_class,
                            "const auto* handle = %s;" % self.call(),
                            "result.CreateInstance(handle, false);",
                            "return result;"]
        if kind == "cached":
            field = "F" + self.name
            return lines + ["if (!%s) {" % field,
                            "    %s = std::make_unique<%s>();" % (field, self.result_class),
                            "}",
                            "%s->CreateInstance(%s, %s);"
                            % (field, self.call(), "true" if self.owned_child else "false")
                            ] + self.post + ["return *%s;" % field]
        rt = self.result_type()
        call = self.call()
        if self.r["result"] == "deref":
            call = "*" + call
        elif self.rres == "bool" or (kind == "handle" and rt == "bool"):
            call = "%s != 0" % call
        elif self.rres.startswith("enum:"):
            call = "static_cast<%s>(%s)" % (rt, call)
        elif self.rres in REFS and self.rres.startswith("c"):
            call = "const_cast<%s>(%s)" % (rt, call)
        elif self.rres == "addr" and rt == "uintptr_t":
            call = "reinterpret_cast<uintptr_t>(%s)" % call
        if rt == "void":
            return lines + ["%s;" % call] + self.post
        if self.post:
            return lines + ["auto result = %s;" % call] + self.post + ["return result;"]
        return lines + ["return %s;" % call]


def address_result_type(rres):
    """An address handed out as a number ("addr"), or an enumeration inside the owner."""
    rkind, _, rcls = rres.partition(":")
    return "T%s_Ref" % rcls if rkind == "enumref" else "uintptr_t"


def class_decl(model, info):
    w = info["wrapper"]
    waiting, ready = pending_rows(model, info)
    rows = [ready.get(r["member"], r) if r["kind"] == "pending" else r for r in info["rows"]]
    methods = [Method(model, w, r) for r in rows
               if r["kind"] not in ("list", "pending", "omitted") and not empty_release(r)]
    omitted = {model.bridge(r)["export"] for r in rows if r["kind"] == "omitted"}
    pending = {e: c for e, c in pending_exports(model, info).items() if e in waiting}
    lists = nested_lists(model, info)
    cached = [m for m in methods if m.r["kind"] == "cached" and not m.unit_global]
    fields = {}
    for m in cached:
        fields.setdefault("F" + m.name, m.result_class)
    entries = []
    for m in methods:
        e = entry_name(m.r["member"])
        if (e, typedef(m.b)) not in entries:
            entries.append((e, typedef(m.b)))
    for lst in lists:
        for e, b in ((lst["count_entry"], lst["count"]), (lst["item_entry"], lst["item_export"])):
            if (e, typedef(b)) not in entries:
                entries.append((e, typedef(b)))
    no_release = any(empty_release(r) for r in info["rows"])
    if not no_release and not any(m.r["kind"] == "release" for m in methods):
        raise WrapError("%s: no release row" % w)
    # A class binds every export of its kernel class, so that none is left unreachable.
    bound = {m.b["export"] for m in methods} | set(pending)
    bound |= {lst[k]["export"] for lst in lists for k in ("count", "item_export")}
    bound |= set(waiting) | omitted
    for b in bridge_rows(model.bridge_dir, info["lib"])["__order__"]:
        # The handle family's exports are the handle wrapper's (where the class has one).
        if b["form"] in HANDLE_FORMS and not any(m.r["kind"] == "handle" for m in methods):
            continue
        if b["class"] == info["kernel"] and b["export"] not in bound:
            raise WrapError("%s: no method for the export %s" % (w, b["export"]))
    head = "template <> class %s" % w if is_template(w) else "class %s" % w
    # A class that another wrapper derives from stays open (the shape kinds over the shape).
    final = "" if any(c["base"] == w for c in model.classes.values()) else " final"
    out = ["\n// %s of GeoBridge%s.\n" % (info["kernel"], info["lib"]),
           "%s%s : public %s {\n" % (head, final, info["base"]),
           "    QV_CLASS(%s, %s)\npublic:\n" % (macro_name(w), info["base"])]
    if is_template(w) and len(template_args(w)) == 1:
        _, arg = template_parts(w)
        out.append("    using TElement = %s;\n    // The address of one element inside the kernel "
                   "array.\n    using TRef = %s*;\n" % (arg, arg))
    out.append("    struct TEntries {\n")
    out += ["        TOcdEntry<%s> %s;\n" % (t, e) for e, t in entries]
    out.append("    };\n    static TEntries E;\n\n")
    out.append("    %s() = default; // no kernel object\n" % w.split("<")[0])
    out.append("    ~%s() override;\n" % w.split("<")[0])
    out += [list_decl(lst) for lst in lists]
    if no_release:
        out.append("    // The kernel class has no release export: its objects are always freed "
                   "as their own\n    // class.\n    static void FreeHandle(uintptr_t) {}\n")
    for name, missing in pending.items():
        out.append("    // %s stays unbound until %s is wrapped.\n" % (name, missing))
    # Every call is defined in the generated source: inline, each unit that includes the header
    # would instantiate the call helper once per entry signature.
    for m in methods:
        out.append("    %s;\n" % m.signature())
    out.append("\n    // Binds the entries once (a counter guards repeated calls); Unbind undoes "
               "the count.\n    static void Bind();\n    static void Unbind();\n\n")
    out.append("protected:\n    TOcdReleaseProc ReleaseProc() const override { return "
               "&FreeHandle; }\n")
    if fields:
        out.append("    void OnUnbind() override;\n")
    out.append("\nprivate:\n    static int32_t FInitCount;\n")
    for f, t in fields.items():
        out.append("    mutable std::unique_ptr<%s> %s;\n" % (t, f))
    for lst in lists:
        out.append("    mutable std::unique_ptr<%s> F%s;\n" % (lst["cls"], lst["property"]))
    out.append("};\n")
    return "".join(out), methods, fields, entries


def empty_release(r):
    return r["kind"] == "release" and r["member"] == "-"


def pending_exports(model, info):
    """export -> the missing wrapper class, of the class's pending rows."""
    out = {}
    for r in info["rows"]:
        if r["kind"] == "pending":
            if r["result"] in ("", "-"):
                raise WrapError("%s: a pending row names the class it waits for" % r["where"])
            out[model.bridge(r)["export"]] = r["result"]
    return out


def class_defs(model, info, methods, fields, entries, unit):
    w = info["wrapper"]
    short = w.split("<")[0]
    out = ["\n// ---- %s\n\n" % w, "%s::TEntries %s::E;\nint32_t %s::FInitCount = 0;\n"
           % (w, w, w)]
    if is_template(w):
        name, _ = template_parts(w)
        text = element_text(w)
        out.append("const ::TRttiClass* %s::StaticClass() {\n"
                   "    static const std::string name = OcdCollectionClassText(\"%s\", "
                   "%s);\n"
                   "    static const ::TRttiClass* const cls =\n"
                   "        ::TRttiClassBuilder<%s>::Make(\"%s\", name.c_str());\n"
                   "    return cls;\n}\n" % (w, name, text, w, unit))
        out.append("void %s::RttiDescribe(::TRttiClassBuilder<%s>& c) {\n"
                   "    c.Attribute(TOcdBindingNameAttribute(%s));\n}\n"
                   % (w, w, binding_name_expr(info, "\n        OcdCollectionClassText(\"%s\", "
                                                     "%s)" % (name, text))))
    else:
        out.append("QV_RTTI_CLASS(%s, %s) {}\n" % (unit, w))
    out.append("%s::~%s() = default;\n" % (w, short))
    out += [list_defs(w, lst, unit) for lst in nested_lists(model, info)]
    if fields:
        out.append("void %s::OnUnbind() {\n" % w)
        for f in fields:
            out.append("    if (%s) {\n        %s->Finalize();\n    }\n" % (f, f))
        # A base wrapper's cached children borrow from the same kernel object.
        if info["base"] in model.classes:
            out.append("    %s::OnUnbind();\n" % info["base"])
        out.append("}\n")
    out.append("void %s::Bind() {\n    if (--FInitCount != -1) {\n        return;\n    }\n"
               "    TOcdBinder b(%s, StaticClass());\n" % (w, info["lib"]))
    out += ["    b.Bind(E.%s, \"%s\");\n" % (e, e[1:]) for e, _ in entries if not e.startswith("NH")]
    if any(e.startswith("NH") for e, _ in entries):
        out.append("    TOcdBinder h(%s, \"THandle_\" + b.BindingName().substr(1));\n" % info["lib"])
        out += ["    h.Bind(E.%s, \"%s\");\n" % (e, e[2:]) for e, _ in entries
                if e.startswith("NH")]
    out.append("}\nvoid %s::Unbind() {\n    ++FInitCount;\n}\n" % w)
    for m in methods:
        out.append("%s {\n%s}\n" % (m.signature(qualified=True),
                                    "".join("    %s\n" % l for l in m.body())))
    return "".join(out)


def generate(args):
    model = Model(args.bridge_dir, args.wraps, args.unit)
    if not model.unit_rows:
        raise WrapError("no wrapper table of the unit %s among %s" % (args.unit, args.wraps))
    uid = unit_id(args.unit)
    banner = "// Generated from the wrapper table of %s by wrapgen.py; do not edit.\n" % args.unit
    libs = sorted({i["lib"] for i in model.unit_rows})
    decls, defs = [], []
    referenced = set()
    for info in model.unit_rows:
        if info.get("handle"):
            d, entries, getter = handle_class_decl(model, info)
            decls.append(d)
            defs.append(handle_class_defs(model, info, entries, getter, args.unit))
            referenced.add(info["object"])
            continue
        d, methods, fields, entries = class_decl(model, info)
        decls.append(d)
        defs.append(class_defs(model, info, methods, fields, entries, args.unit))
        for m in methods:
            for t in re.findall(r"T[A-Za-z0-9_]+(?:<[a-z0-9_]+>)?", " ".join(m.decl) + " "
                                + m.result_type()):
                if t in model.classes:
                    referenced.add(t)
            referenced |= referenced_templates(model, " ".join(m.decl) + " " + m.result_type())
    own = {i["wrapper"] for i in model.unit_rows}
    h = [banner, "#pragma once\n\n#include <cstdint>\n#include <memory>\n#include <string>\n\n"]
    h += ['#include "GeoBridge%s.h"\n' % n for n in libs]
    h.append('#include "ocd.kernel.h"\n#include "ocd.types.h"\n')
    if any(is_template(i["wrapper"]) for i in model.unit_rows):
        h.append('#include "ocd.collections.h"\n')
    if any(r["kind"] == "list" for i in model.unit_rows for r in i["rows"]):
        h.append('#include "ocd.generics.h"\n')
    h.append("\n")
    # Plain classes first: they may be the element of a template instance.
    for t in sorted(referenced | own, key=lambda t: (is_template(t), t)):
        if not is_template(t):
            h.append("class %s;\n" % t)
    h += template_declarations(sorted(t for t in referenced | own if is_template(t)))
    h += decls
    h.append("\n// Registers and binds the classes of %s in their order; the reverse at the end.\n"
             "void %sBindClasses();\nvoid %sUnbindClasses();\n" % (args.unit, uid, uid))
    order = [i["wrapper"] for i in model.unit_rows]
    units = sorted({model.classes[t]["unit"] for t in referenced} - {args.unit})
    inc = [banner]
    inc += ['#include "%s.h"\n' % u for u in units]
    inc += defs
    inc.append("\nvoid %sBindClasses() {\n" % uid)
    inc += ["    RegisterRttiTypes<%s>();\n    %s::Bind();\n" % (t, t) for t in order]
    inc.append("}\nvoid %sUnbindClasses() {\n" % uid)
    inc += ["    %s::Unbind();\n" % t for t in reversed(order)]
    inc.append("}\n")
    os.makedirs(args.out, exist_ok=True)
    bt.write_if_changed(os.path.join(args.out, args.unit + ".gen.h"), "".join(h))
    bt.write_if_changed(os.path.join(args.out, args.unit + ".gen.inc"), "".join(inc))
    return 0


def main():
    ap = argparse.ArgumentParser()
    sub = ap.add_subparsers(dest="cmd", required=True)
    d = sub.add_parser("draft")
    d.add_argument("--bridge-dir", required=True)
    d.add_argument("--unit", required=True)
    d.add_argument("--lib", required=True)
    d.add_argument("--classes", required=True)
    d.add_argument("--base")
    d.add_argument("--out", required=True)
    g = sub.add_parser("generate")
    g.add_argument("--bridge-dir", required=True)
    g.add_argument("--unit", required=True)
    g.add_argument("--wraps", nargs="+", required=True)
    g.add_argument("--out", required=True)
    args = ap.parse_args()
    try:
        return draft(args) if args.cmd == "draft" else generate(args)
    except (WrapError, bt.TableError) as e:
        print("wrapgen: %s" % e, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
