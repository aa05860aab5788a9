# Reading, checking and writing the bridge tables, and the C forms of kernel types.
#
# A table is a tab-separated file, one row per export, with the columns of COLUMNS. The key
# columns (class, kind, nn, member, hint, expect) are written by hand from the member lists;
# the kernel columns (form, result, params) come from the kernel headers; export and cproto
# follow from both. Where the installed kernel differs from what an export promises, note says
# how, and adapter names the hand-written function that stands in for the kernel member, or is
# "result" when the export only converts the kernel's result to the form of the result column
# (a reference copied into a new object, say), or "default" when the export leaves trailing
# parameters that the installed kernel added to their defaults; "base" (the member is declared
# in a base class), "alias" (a removed class or parameter type is named by a typedef of another
# class in the adapters) and "own" (a removed class is a class of the adapters) change nothing
# in the export and only record how the installed kernel differs.
ADAPTER_KEYWORDS = ("result", "default", "base", "alias", "own")

import os
import re

COLUMNS = ["class", "kind", "nn", "member", "hint", "expect", "export", "form", "result",
           "params", "cproto", "adapter", "note"]
KINDS = ("value", "transient", "static", "collection")
FORMS = ("ctor", "method", "cmethod", "static", "copy", "free")
# The six functions of a transient class's handle family, with their C forms.
FAMILY = {
    "hcreate": ("void*", "void* object"),
    "hfree": ("void", "void* cell"),
    "hisnull": ("uint8_t", "const void* cell"),
    "hisclass": ("uint8_t", "const void* cell"),
    "hasclass": ("void*", "const void* cell"),
    "hget": ("void*", "const void* cell"),
}

# Member names that the program's language reserves; their exports carry a trailing "_".
RESERVED = ("Set", "Contains", "Write", "Read", "Name", "Free", "Destroy", "Label", "Index",
            "Function", "Result", "Reference")

PARAM_C = {
    "real": "double", "sreal": "float", "int": "int32_t", "bool": "uint8_t", "char": "char",
    "wchar": "char16_t", "enum": "int32_t", "text": "const char*",
    "wtext": "const char16_t*", "addr": "void*",
    "realout": "double*", "srealout": "float*", "intout": "int32_t*", "boolout": "uint8_t*",
    "enumout": "int32_t*",
    "cobj": "const void*", "obj": "void*",
    # handle cells: const Handle(T)& and Handle(T)&
    "chandle": "const void*", "handle": "void*",
    # _Create variants: the byte that receives a Boolean result, and the handle parameter
    # that becomes the returned cell (no C parameter)
    "createbyte": "uint8_t*", "createcell": None,
}
RESULT_C = {
    "none": "void", "real": "double", "sreal": "float", "int": "int32_t", "bool": "uint8_t",
    "char": "char", "wchar": "char16_t", "text": "const char*", "wtext": "const char16_t*",
    "addr": "void*",
    "crealref": "const double*", "realref": "double*",
    "csrealref": "const float*", "srealref": "float*",
    "cintref": "const int32_t*", "intref": "int32_t*",
    "cboolref": "const uint8_t*", "boolref": "uint8_t*",
}


class TableError(Exception):
    pass


def kernel_name(member):
    """The kernel member behind an export's member name."""
    if member.endswith("_") and member[:-1] in RESERVED:
        return member[:-1]
    return member


def check_member_name(member):
    name = member[: -len("_Create")] if member.endswith("_Create") else member
    marked = name.endswith("_")
    core = name[:-1] if marked else name
    if not re.fullmatch(r"[A-Za-z][A-Za-z0-9]*", core):
        raise TableError("malformed member name '%s'" % member)
    if core in RESERVED and not marked:
        raise TableError("reserved member name '%s' needs a trailing '_'" % member)
    if marked and core not in RESERVED:
        raise TableError("only reserved member names take a trailing '_': '%s'" % member)


def check_number(nn):
    if not re.fullmatch(r"\d{2,3}", nn):
        raise TableError("malformed member number '%s'" % nn)
    if (len(nn) == 3) != (int(nn) >= 100):
        raise TableError("member number '%s': two digits below 100, three from 100" % nn)


def export_name(cls, nn, member, form=""):
    check_number(nn)
    check_member_name(member)
    if form in FAMILY:
        if nn != "00":
            raise TableError("handle family functions are numbered 00")
        return "_Handle_%s_00_%s" % (cls, member)
    return "_%s_%s_%s" % (cls, nn, member)


def read_rows(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    if not lines or lines[0].split("\t") != COLUMNS:
        raise TableError("%s: the first line must name the columns %s" % (path, COLUMNS))
    rows = []
    for i, line in enumerate(lines[1:], start=2):
        if not line.strip():
            continue
        cells = line.split("\t")
        if len(cells) != len(COLUMNS):
            raise TableError("%s:%d: %d columns, %d expected" % (path, i, len(cells), len(COLUMNS)))
        row = dict(zip(COLUMNS, cells))
        row["line"] = i
        rows.append(row)
    return lines[0], rows


def write_rows(path, header, rows):
    with open(path, "w", encoding="utf-8") as f:
        f.write(header + "\n")
        for r in rows:
            f.write("\t".join(r.get(c, "") for c in COLUMNS) + "\n")


def format_params(params):
    return ", ".join("%s:%s:%s" % p for p in params)


def parse_params(text):
    if not text:
        return []
    out = []
    for item in text.split(", "):
        parts = item.split(":")
        if len(parts) != 3 or parts[0] not in PARAM_C or not parts[1]:
            raise TableError("malformed parameter '%s'" % item)
        out.append(tuple(parts))
    return out


def result_c(result):
    if result in RESULT_C:
        return RESULT_C[result]
    kind, _, cls = result.partition(":")
    if kind == "enum" and cls:
        return "int32_t"
    # an enumeration held by the owner, as a 32-bit integer
    if kind == "enumref" and cls:
        return "int32_t*"
    # newptr: a new object that an adapter made and hands over (an array laid over storage)
    if kind in ("new", "newptr", "ref", "newcell", "cellref") and cls:
        return "void*"
    if kind == "cref" and cls:
        return "const void*"
    raise TableError("unknown result kind '%s'" % result)


def prototype(row):
    """The C prototype of a row's export, from its form, result and parameters."""
    args = []
    form = row["form"]
    if form in FAMILY:
        return "%s %s(%s)" % (FAMILY[form][0], row["export"], FAMILY[form][1])
    if form not in FORMS:
        raise TableError("unknown call form '%s'" % form)
    if form in ("cmethod", "copy"):
        args.append("const void* self")
    elif form in ("method", "free"):
        args.append("void* self")
    for cat, _, name in parse_params(row["params"]):
        if PARAM_C[cat]:
            args.append("%s %s" % (PARAM_C[cat], name))
    return "%s %s(%s)" % (result_c(row["result"]), row["export"], ", ".join(args) or "void")


def complete(row):
    row["export"] = export_name(row["class"], row["nn"], row["member"], row["form"])
    row["cproto"] = prototype(row)


def check(rows):
    """Checks every row for what the generator relies on; returns the rows by export name."""
    seen = {}
    for r in rows:
        where = "line %d (%s %s %s)" % (r["line"], r["class"], r["nn"], r["member"])
        try:
            if r["kind"] not in KINDS:
                raise TableError("unknown class kind '%s'" % r["kind"])
            if r["export"] != export_name(r["class"], r["nn"], r["member"], r["form"]):
                raise TableError("export name '%s' does not follow from class, number and member"
                                 % r["export"])
            if r["cproto"] != prototype(r):
                raise TableError("C prototype out of date: '%s' against '%s'"
                                 % (r["cproto"], prototype(r)))
            if r["note"] and not r["adapter"]:
                raise TableError("row marked as differing from the kernel but has no adapter")
        except TableError as e:
            raise TableError("%s: %s" % (where, e)) from None
        if r["export"] in seen:
            raise TableError("%s: export '%s' twice" % (where, r["export"]))
        seen[r["export"]] = r
    return seen


# Generated files are rewritten only when their text changes, so the build does not redo
# what depends on them.
def write_if_changed(path, text):
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
