#!/usr/bin/env python3
# Fills the kernel types of a bridge table from the installed kernel headers.
#
# A developer tool, not part of the build: it reads the key columns of a table (class, kind,
# number, member, overload hint, expected result), looks each member up in the public part of
# the class declaration as clang parses it, and writes the export name, call form, result kind,
# parameters and C prototype back into the table. Rows that carry an adapter are kept as they
# stand. Rows whose member cannot be matched, or whose result kind differs from the expected
# one, are reported and left for a hand-written adapter.
#
#   python3 bridge/gen/import_kernel.py bridge/tables/GeoBridge1.tsv [--include DIR] [--check]
#
# With --check the table is not written; the tool fails when a row would change.

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bridgetable  # noqa: E402

SCALARS = {
    "Standard_Real": "real",
    "Standard_ShortReal": "sreal",
    "Standard_Integer": "int",
    "Standard_Boolean": "bool",
    "Standard_Character": "char",
    "Standard_ExtCharacter": "wchar",
    # as the members of collection instances spell their element types
    "int": "int",
    "double": "real",
    "float": "sreal",
    "char16_t": "wchar",
}
CANONICAL_SCALARS = {"int": "Standard_Integer", "double": "Standard_Real",
                     "float": "Standard_ShortReal", "char16_t": "Standard_ExtCharacter"}
INCLUDE = ["/usr/include/opencascade"]
# Hints name collections by their instance names in the bridges; the headers by typedefs.
COLLECTION_NAMES = {
    "NCollection_Array1_Std_Standard_Integer": "TColStd_Array1OfInteger",
    "NCollection_Array1_Std_Standard_Real": "TColStd_Array1OfReal",
    "NCollection_Array1_Std_Standard_ShortReal": "TShort_Array1OfShortReal",
    "NCollection_Array1_Obj_gp_Pnt": "TColgp_Array1OfPnt",
    "NCollection_Array1_Obj_gp_Pnt2d": "TColgp_Array1OfPnt2d",
    "NCollection_Array1_Obj_Poly_Triangle": "Poly_Array1OfTriangle",
    "NCollection_Array2_Std_Standard_Real": "TColStd_Array2OfReal",
    "NCollection_Array2_Obj_gp_Pnt": "TColgp_Array2OfPnt",
    "NCollection_List_Obj_TopoDS_Shape": "TopTools_ListOfShape",
    "NCollection_List_Iterator_Obj_TopoDS_Shape": "TopTools_ListIteratorOfListOfShape",
    "NCollection_Map_Obj_TopoDS_Shape_TopTools_ShapeMapHasher": "TopTools_MapOfShape",
    "NCollection_IndexedMap_Obj_TopoDS_Shape_TopTools_ShapeMapHasher":
        "TopTools_IndexedMapOfShape",
    "NCollection_DataMap_Obj_TopoDS_Shape_TopoDS_Shape_TopTools_ShapeMapHasher":
        "TopTools_DataMapOfShapeShape",
    "NCollection_IndexedDataMap_Obj_TopoDS_Shape_TopTools_ListOfShape_TopTools_ShapeMapHasher":
        "TopTools_IndexedDataMapOfShapeListOfShape",
    # the list's iterator takes the list as the lists' common base
    "NCollection_BaseList": "TopTools_ListOfShape",
}
DEFAULTED = "default"
DEFAULTED_NOTE = "the installed kernel adds trailing parameters, which keep their defaults"
# Adapter keywords that this tool writes itself, and so rewrites on every run.
BASE = "base"
BASE_NOTE = "the installed kernel declares the member in the base class %s"
ALIAS = "alias"
ALIAS_NOTE = ("the installed kernel has no %s; the adapters name %s in its place, and the export "
              "works on that")
OWN = "own"
OWN_NOTE = ("the installed kernel has no %s; a class of the adapters with the older kernel's "
            "members stands in for it")
OWNED_KEYWORDS = (DEFAULTED, BASE, ALIAS, OWN)
HINT_NAMES = {"real": "Real", "sreal": "ShortReal", "int": "Integer", "bool": "Boolean"}


def dump_declarations(classes, include_dir, adapters=None):
    """Runs clang over all headers and returns {class: record} for the classes, their public
    bases, and the class template instances that the adapters name by typedef, and the
    enumeration names. A record is {"members": [...], "bases": [names], "via": alias target}."""
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "all.cpp")
        with open(src, "w") as f:
            for c in sorted(classes):
                # A class that the installed kernel lacks is reported row by row below.
                if os.path.exists(os.path.join(include_dir, c + ".hxx")):
                    f.write("#include <%s.hxx>\n" % c)
            if adapters:
                f.write('#include "%s"\n' % os.path.abspath(adapters))
                # Typedefs of class template instances: make clang instantiate their members.
                for c in sorted(classes):
                    f.write("#if __has_include(<%s.hxx>)\n#else\n" % c)
                    f.write("static_assert(sizeof(%s) > 0, \"\");\n#endif\n" % c)
        objs = []
        wanted = set(classes)
        done = set()
        for _ in range(3):
            prefixes = sorted({c.split("_")[0] for c in wanted} - done)
            if not prefixes:
                break
            done.update(prefixes)
            for prefix in prefixes:
                objs += clang_dump(src, include_dir, prefix, adapters)
            # Public bases of the classes, dumped in the next round when their package is new.
            wanted = {b for o in objs for b in record_bases(o)}
    enums = {o["name"] for o in objs if o.get("kind") == "EnumDecl" and o.get("name")}
    by_id = {}
    records = {}
    # Implicit instances of class templates are listed inside their template, whose pattern
    # holds the default arguments that the instances leave uninstantiated.
    patterns = {}
    extra = []
    for o in objs:
        if o.get("kind") != "ClassTemplateDecl":
            continue
        for n in o.get("inner", []):
            if n.get("kind") == "CXXRecordDecl" and n.get("completeDefinition"):
                patterns[o.get("name")] = public_members(n)
            if n.get("kind") == "ClassTemplateSpecializationDecl":
                n["pattern"] = o.get("name")
                extra.append(n)
    objs = objs + extra
    for o in objs:
        if o.get("kind") in ("CXXRecordDecl", "ClassTemplateSpecializationDecl") \
                and o.get("completeDefinition"):
            by_id[o["id"]] = o
            if o.get("kind") == "CXXRecordDecl" and o.get("name"):
                records[o["name"]] = record_of(o)
                for n in o.get("inner", []):
                    if n.get("kind") == "CXXRecordDecl" and n.get("completeDefinition") \
                            and n.get("name"):
                        records[o["name"] + "::" + n["name"]] = record_of(n)
            # Nested classes of instances (the list's iterator) are found by id as well.
            for n in o.get("inner", []):
                if n.get("kind") == "CXXRecordDecl" and n.get("completeDefinition"):
                    by_id[n["id"]] = n
    for o in objs:
        if o.get("kind") in ("TypedefDecl", "TypeAliasDecl") and o.get("name") in classes \
                and o["name"] not in records:
            target = aliased_record(o, by_id)
            if target is not None:
                rec = record_of(target, patterns)
                rec["via"] = o["type"]["qualType"]
                records[o["name"]] = rec
    return records, enums


def clang_dump(src, include_dir, prefix, adapters):
    cmd = ["clang++", "-std=c++17", "-I", include_dir, "-fsyntax-only", "-Wno-deprecated",
           "-Xclang", "-ast-dump=json", "-Xclang", "-ast-dump-filter=" + prefix, src]
    if adapters:
        cmd[2:2] = ["-I", os.path.dirname(os.path.abspath(adapters))]
        for extra in EXTRA_INCLUDES:
            cmd[2:2] = ["-I", extra]
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    dec = json.JSONDecoder()
    objs = []
    i = 0
    while True:
        while i < len(out) and out[i].isspace():
            i += 1
        if i >= len(out):
            break
        o, i = dec.raw_decode(out, i)
        objs.append(o)
    return objs


def record_bases(rec):
    return [re.sub(r"<.*", "", b["type"]["qualType"]) for b in rec.get("bases", [])
            if b.get("access") == "public"]


def record_of(rec, patterns=None):
    members = public_members(rec)
    pattern = (patterns or {}).get(rec.get("pattern") or rec.get("name"))
    if rec.get("kind") == "ClassTemplateSpecializationDecl" and pattern:
        for m in members:
            same = [p for p in pattern if p["name"].split("<")[0] == m["name"].split("<")[0]
                    and p["ctor"] == m["ctor"]
                    and p["nparms"] == m["nparms"]]
            if len(same) >= 1:
                m["params"] = m["params"][: len(same[0]["params"])]
                m["defaults"] = list(same[0]["defaults"])
    return {"members": members, "bases": record_bases(rec), "via": None,
            "base_records": [b["type"]["qualType"] for b in rec.get("bases", [])
                             if b.get("access") == "public"], "decl": rec}


def aliased_record(typedef, by_id):
    """The class record that a typedef names, following the type nodes to their declaration."""
    stack = list(typedef.get("inner", []))
    while stack:
        n = stack.pop(0)
        decl = n.get("decl")
        if isinstance(decl, dict) and decl.get("id") in by_id:
            return by_id[decl["id"]]
        stack.extend(n.get("inner", []))
    return None


def public_members(rec):
    access = "private" if rec.get("tagUsed") == "class" else "public"
    members = []
    for m in rec.get("inner", []):
        kind = m.get("kind")
        if kind == "AccessSpecDecl":
            access = m["access"]
            continue
        if access != "public" or m.get("isImplicit"):
            continue
        if kind not in ("CXXConstructorDecl", "CXXMethodDecl"):
            continue
        name = m["name"]
        if name.startswith("operator"):
            continue
        ftype = m["type"]["qualType"]
        parms = [x for x in m.get("inner", []) if x["kind"] == "ParmVarDecl"]
        params = [(p.get("name") or "arg%d" % i, p["type"]["qualType"]) for i, p in enumerate(parms)]
        nparms = len(parms)
        # Trailing parameters whose default the kernel computes by a call are not taken.
        while parms and computed_default(parms[-1]):
            parms.pop()
            params.pop()
        defaults = [bool(p.get("init")) for p in parms]
        members.append({
            "ctor": kind == "CXXConstructorDecl",
            "name": name,
            "static": m.get("storageClass") == "static",
            "const": ftype.rstrip().endswith(") const"),
            "ret": ftype[:ftype.index("(")].strip(),
            "params": params,
            "defaults": defaults,
            "nparms": nparms,
            # Members with two or more Handle(T)& parameters have no export.
            "handle_outs": sum(1 for _, q in params
                               if HANDLE_OUT.match(q.replace(" &", "&").strip())),
        })
    return members


def computed_default(parm):
    if not parm.get("init"):
        return False
    stack = list(parm.get("inner", []))
    while stack:
        n = stack.pop()
        if n.get("kind") in ("CallExpr", "CXXMemberCallExpr", "CXXConstructExpr",
                             "CXXTemporaryObjectExpr"):
            return True
        stack.extend(n.get("inner", []))
    return False


_enum_cache = {}


def is_enum(name, include_dir):
    """Kernel enumerations live in a header of their own name."""
    if name not in _enum_cache:
        path = os.path.join(include_dir, name + ".hxx")
        found = False
        if os.path.exists(path):
            with open(path, encoding="latin-1") as f:
                found = re.search(r"\benum\s+%s\b" % re.escape(name), f.read()) is not None
        _enum_cache[name] = found
    return _enum_cache[name]


HANDLE = re.compile(r"^opencascade::handle<(\w+)>$")
# Spellings of collection instances inside template members ("NCollection_List<TopoDS_Shape>")
# mapped to the instance names of the adapters; filled from the typedefs that name them.
INSTANCES = {}
# Folders of generated headers that the adapters include.
EXTRA_INCLUDES = []
# Removed kernel classes that the adapters name by a typedef of another class.
ALIASES = {}
HANDLE_OUT = re.compile(r"^opencascade::handle<\w+>&$")


def plain(t):
    t = t.replace(" &", "&").strip()
    if t.startswith("const "):
        t = t[len("const "):]
    return t


def param_category(qual, enums):
    t = qual.replace(" &", "&").strip()
    is_const = t.startswith("const ")
    base = plain(t)
    is_ref = base.endswith("&")
    base = base.rstrip("&")
    if base in SCALARS:
        cat = SCALARS[base]
        return (cat + "out" if is_ref and not is_const else cat), base
    h = HANDLE.match(base)
    if h:
        if not is_ref:
            raise ValueError("handle by value")
        if re.match(r"TCol\w*_HArray", h.group(1)):
            raise ValueError("handle of a kernel array class")
        return ("chandle" if is_const else "handle"), h.group(1)
    if "*" in base:
        raise ValueError("no form at the boundary for parameter type '%s'" % qual)
    if base in enums or is_enum(base, INCLUDE[0]):
        if is_ref and not is_const:
            return "enumout", base
        return "enum", base
    if base == "Standard_CString":
        return "text", base
    if base == "Standard_ExtString":
        return "wtext", base
    if base == "Standard_Address":
        return "addr", base
    if base.replace(" ", "") in INSTANCES:
        base = INSTANCES[base.replace(" ", "")]
    elif "<" in base:
        raise ValueError("no form at the boundary for parameter type '%s'" % qual)
    if is_ref:
        return ("cobj" if is_const else "obj"), base
    raise ValueError("no form at the boundary for parameter type '%s'" % qual)


def result_category(ret, enums):
    t = ret.replace(" &", "&").strip()
    if t == "void":
        return "none"
    is_const = t.startswith("const ")
    base = plain(t)
    is_ref = base.endswith("&")
    base = base.rstrip("&")
    if base in SCALARS:
        if is_ref:
            return ("c" if is_const else "") + SCALARS[base] + "ref"
        return SCALARS[base]
    h = HANDLE.match(base)
    if h:
        return ("cellref:" if is_ref else "newcell:") + h.group(1)
    if base == "Standard_CString":
        return "text"
    if base == "Standard_ExtString":
        return "wtext"
    if base.replace(" ", "") in INSTANCES:
        base = INSTANCES[base.replace(" ", "")]
    if "*" in base or "<" in base:
        raise ValueError("no form at the boundary for result type '%s'" % ret)
    if base in enums or is_enum(base, INCLUDE[0]):
        return "enum:" + base
    if is_ref:
        return ("cref:" if is_const else "ref:") + base
    return "new:" + base


def hint_of(cats):
    out = []
    for cat, base in cats:
        base = CANONICAL_SCALARS.get(base, base)
        if cat.endswith("out"):
            out.append(HINT_NAMES.get(cat[:-3], base) + "&")
        elif cat in HINT_NAMES:
            out.append(HINT_NAMES[cat])
        elif cat == "obj":
            out.append(base + "&")
        elif cat == "chandle":
            out.append("Handle(%s)" % base)
        elif cat == "handle":
            out.append("Handle(%s)&" % base)
        else:
            out.append(base)
    return "(" + ", ".join(out) + ")"


def resolve(row, members, enums):
    cls = row["class"]
    kname = bridgetable.kernel_name(row["member"])
    if row["form"] in bridgetable.FAMILY:
        return row["form"], "", [], False
    if row["member"].endswith("_Create"):
        return resolve_create(row, members, enums)
    if row["member"] == "CreateHandle" and row["nn"] == "00":
        # The implicit default constructor of a class that declares none.
        return "ctor", "new:" + cls, [], False
    if row["member"] in ("Copy", "FreeHandle") and row["nn"] == "00":
        form = "copy" if row["member"] == "Copy" else "free"
        return form, ("new:" + cls if form == "copy" else "none"), [], False
    want_ctor = kname == "CreateHandle"
    cands = [m for m in members if (m["ctor"] if want_ctor else (not m["ctor"] and m["name"] == kname))]
    typed = []
    for m in cands:
        if m["handle_outs"] >= 2:
            continue
        try:
            if not m["ctor"]:
                result_category(m["ret"], enums)
        except ValueError:
            continue
        forms = list(forms_of(m, enums))
        if row.get("create_hint"):
            # A _Create variant's hint leaves out the handle parameter.
            forms = [(c, t) for c, t in forms
                     if hint_of([(a, b) for a, b, _ in c if a != "handle"]).replace(" ", "")
                     == row["create_hint"].replace(" ", "")]
        if row["hint"] == "-":
            forms = forms[:1]
        typed += [(m, cats, trimmed) for cats, trimmed in forms]
    if row["hint"] != "-":
        want = canonical_hint(row["hint"])
        exact = [t for t in typed if canonical_hint(hint_of([(a, b) for a, b, _ in t[1]])) == want]
        # The member lists mark a written argument with "&" but not always an argument that
        # the member empties (a list spliced into another): compare without the marks then.
        typed = exact or [t for t in typed if canonical_hint(hint_of(
            [(a, b) for a, b, _ in t[1]])).replace("&", "") == want.replace("&", "")]
    if len(typed) > 1:
        consts = [t for t in typed if t[0]["const"]]
        if len(consts) == 1:
            typed = consts
    if len(typed) != 1:
        raise LookupError("%d kernel members match" % len(typed))
    m, cats, trimmed = typed[0]
    if m["ctor"]:
        form, result = "ctor", "new:" + cls
    else:
        form = "static" if m["static"] else ("cmethod" if m["const"] else "method")
        result = result_category(m["ret"], enums)
    return form, result, cats, trimmed


def canonical_hint(hint):
    """A hint with every collection named by its kernel typedef and every removed class by the
    class that the adapters name in its place, for comparing hints with kernel declarations."""
    hint = hint.replace(" ", "")
    for name, kernel in list(COLLECTION_NAMES.items()) + list(ALIASES.items()):
        hint = re.sub(r"\b%s\b" % re.escape(name), kernel, hint)
    return hint


def resolve_in(row, rec, records, enums):
    """Resolves a row in the class's record, else in its public bases (not for constructors);
    returns the resolution and the base that declares the member, or None."""
    try:
        return resolve(row, rec["members"], enums), None
    except LookupError as first:
        if bridgetable.kernel_name(row["member"]) == "CreateHandle":
            raise
        for name in rec["bases"] + rec.get("base_records", []):
            base = records.get(name)
            if base is None:
                continue
            try:
                found, deeper = resolve_in(row, base, records, enums)
                return found, deeper or name
            except LookupError:
                continue
        raise first


def forms_of(member, enums):
    """The parameter lists an export of the member can take, longest first: all parameters,
    then shorter lists that leave trailing parameters to the defaults the kernel gives them
    (parameters that newer kernels added, or that have no form at the boundary)."""
    params = member["params"]
    for k in range(len(params), -1, -1):
        if k < len(params) and not member["defaults"][k]:
            break
        try:
            cats = [param_category(q, enums) + (n,) for n, q in params[:k]]
        except ValueError:
            continue
        yield cats, k < len(params)


def resolve_create(row, members, enums):
    """A _Create variant: the member's one Handle(T)& parameter becomes the returned cell."""
    base = dict(row, member=row["member"][: -len("_Create")])
    if row["hint"] != "-":
        base.update(hint="-", create_hint=row["hint"])
    form, result, params, trimmed = resolve(base, members, enums)
    cells = [p for p in params if p[0] == "handle"]
    if len(cells) != 1 or result not in ("bool", "none"):
        raise LookupError("no _Create variant: needs one Handle(T)& and a Boolean or no result")
    out = []
    for cat, ktype, name in params:
        if cat == "handle":
            if result == "bool":
                out.append(("createbyte", "Standard_Boolean", "theResult"))
            out.append(("createcell", ktype, name))
        else:
            out.append((cat, ktype, name))
    return form, "newcell:" + cells[0][1], out, trimmed


def expected_ok(expect, result):
    if expect == "?":
        return True
    if expect == "new":
        return result.startswith("new:")
    is_ref = result.startswith(("ref:", "cref:", "cellref:")) or result.endswith("ref")
    if expect == "ref":
        return result.startswith(("ref:", "cref:"))
    if expect == "sref":
        return result in ("realref", "crealref")
    if expect == "cell":
        return result.startswith("newcell:")
    if expect == "bcell":
        return result.startswith("cellref:")
    return not is_ref


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("table")
    ap.add_argument("--include", default="/usr/include/opencascade")
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--adapters", help="the adapters header of the table, whose typedefs and "
                    "classes stand in for kernel classes")
    ap.add_argument("--generated", action="append", default=[],
                    help="a folder of generated headers that the adapters include")
    args = ap.parse_args()
    INCLUDE[0] = args.include
    EXTRA_INCLUDES.extend(args.generated)
    header, rows = bridgetable.read_rows(args.table)
    classes = {r["class"] for r in rows}
    records, enums = dump_declarations(classes, args.include, args.adapters)
    collections = {r["class"] for r in rows if r["kind"] == "collection"}
    for name, rec in records.items():
        if rec["via"] and name in collections:
            via = rec["via"].replace(" ", "")
            INSTANCES[via] = name
            for canonical, spelled in CANONICAL_SCALARS.items():
                via = re.sub(r"\b%s\b" % spelled, canonical, via)
            INSTANCES[via] = name
            # Template members spell the list of the shape maps by its template.
            INSTANCES[via.replace("TopTools_ListOfShape", "NCollection_List<TopoDS_Shape>")] = name
        elif rec["via"]:
            ALIASES[name] = rec["via"]
    problems = 0
    changed = 0
    empty = {"members": [], "bases": []}
    for r in rows:
        if r["adapter"] and r["adapter"] not in OWNED_KEYWORDS:
            continue
        rec = records.get(r["class"], empty)
        try:
            (form, result, params, trimmed), base = resolve_in(r, rec, records, enums)
        except LookupError as e:
            print("%s %s %s%s: %s" % (r["class"], r["nn"], r["member"],
                  "" if r["hint"] == "-" else r["hint"], e), file=sys.stderr)
            problems += 1
            continue
        before = dict(r)
        r["form"] = form
        r["result"] = result or r["result"]
        r["params"] = bridgetable.format_params(params)
        r["adapter"] = DEFAULTED if trimmed else ""
        r["note"] = DEFAULTED_NOTE if trimmed else ""
        own_header = os.path.exists(os.path.join(args.include, r["class"] + ".hxx"))
        if r["class"] in ALIASES or any(re.search(r"\b%s\b" % a, r["hint"]) for a in ALIASES):
            aliased = r["class"] if r["class"] in ALIASES else next(
                a for a in ALIASES if re.search(r"\b%s\b" % a, r["hint"]))
            r["adapter"], r["note"] = ALIAS, ALIAS_NOTE % (aliased, ALIASES[aliased])
        elif not own_header and r["class"] in records and r["class"] not in collections:
            r["adapter"], r["note"] = OWN, OWN_NOTE % r["class"]
        elif base and r["class"] not in collections:
            r["adapter"], r["note"] = BASE, BASE_NOTE % base
        if not expected_ok(r["expect"], result):
            r["note"] = "kernel result %s differs from expected %s" % (result, r["expect"])
            print("%s %s %s: %s" % (r["class"], r["nn"], r["member"], r["note"]), file=sys.stderr)
            problems += 1
        bridgetable.complete(r)
        if r != before:
            changed += 1
            if args.check:
                print("%s %s %s: the table says %s, the headers %s" % (
                    r["class"], r["nn"], r["member"], before["cproto"], r["cproto"]),
                    file=sys.stderr)
    if args.check:
        print("%d rows, %d differ from the headers, %d to look at" % (len(rows), changed, problems))
        return 1 if changed or problems else 0
    bridgetable.write_rows(args.table, header, rows)
    print("%d rows, %d to look at" % (len(rows), problems))
    return 0


if __name__ == "__main__":
    sys.exit(main())
