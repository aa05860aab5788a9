#!/usr/bin/env python3
# Generates a bridge library from its table, and checks a built library against it.
#
#   bridgegen.py generate --table T --lib GeoBridge1 --out DIR --chunks N [--adapters H]
#                         [--kernel-include DIR]
#       writes DIR/<lib>_<k>.cpp (the export definitions, split into N sources),
#       DIR/<lib>.map (a linker version script exporting exactly the table's names),
#       DIR/<lib>.h (the C prototypes for the program side) and DIR/<lib>.exports (the names).
#   bridgegen.py census --table T --lib FILE
#       compares the defined dynamic symbols of a built library with the table.

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bridgetable as bt  # noqa: E402

NEW_RESULTS = ("new:",)


def kernel_arg(cat, ktype, name):
    if cat == "bool":
        return "%s != 0" % name
    if cat == "wchar":
        return "static_cast<Standard_ExtCharacter>(%s)" % name
    if cat == "wtext":
        return "reinterpret_cast<Standard_ExtString>(%s)" % name
    if cat == "enum":
        return "static_cast<%s>(%s)" % (ktype, name)
    if cat in ("realout", "srealout", "intout"):
        return "*%s" % name
    if cat == "enumout":
        return "*reinterpret_cast<%s*>(%s)" % (ktype, name)
    if cat == "boolout":
        return "*reinterpret_cast<Standard_Boolean*>(%s)" % name
    if cat == "cobj":
        return "*static_cast<const %s*>(%s)" % (ktype, name)
    if cat == "obj":
        return "*static_cast<%s*>(%s)" % (ktype, name)
    if cat == "chandle":
        return "*static_cast<const %s*>(%s)" % (handle(ktype), name)
    if cat == "handle":
        return "*static_cast<%s*>(%s)" % (handle(ktype), name)
    return name


def handle(cls):
    return "opencascade::handle<%s>" % cls


# Cells are read as handles of the transient base, so that any family's functions work on
# any transient object.
ANY_CELL = "static_cast<const opencascade::handle<Standard_Transient>*>(cell)"
FAMILY_BODY = {
    "hcreate": "return new opencascade::handle<{0}>(static_cast<{0}*>(object));",
    "hfree": "delete static_cast<opencascade::handle<Standard_Transient>*>(cell);",
    "hisnull": "return %s->IsNull() ? 1 : 0;" % ANY_CELL,
    "hisclass": ("const opencascade::handle<Standard_Transient>& h = *%s;\n"
                 "    return !h.IsNull() && h->IsKind(STANDARD_TYPE({0})) ? 1 : 0;" % ANY_CELL),
    "hasclass": "return new opencascade::handle<{0}>(opencascade::handle<{0}>::DownCast(*%s));"
                % ANY_CELL,
    "hget": "return static_cast<{0}*>(%s->get());" % ANY_CELL,
}


def body(row):
    cls = row["class"]
    form = row["form"]
    result = row["result"]
    params = bt.parse_params(row["params"])
    # A _Create variant's handle parameter is a local handle; its Boolean goes to a byte.
    args = [kernel_arg(*p) for p in params if p[0] != "createbyte"]
    adapter = row["adapter"] if row["adapter"] not in bt.ADAPTER_KEYWORDS else ""
    if form in bt.FAMILY:
        return FAMILY_BODY[form].format(cls)
    if form == "free":
        return "delete static_cast<%s*>(self);" % cls
    if form == "copy":
        return "return new %s(*static_cast<const %s*>(self));" % (cls, cls)
    if form == "ctor" and not adapter:
        return "return new %s(%s);" % (cls, ", ".join(args))
    member = bt.kernel_name(row["member"])
    if member.endswith("_Create"):
        member = bt.kernel_name(member[: -len("_Create")])
    if form in ("method", "cmethod"):
        self_type = ("const %s" if form == "cmethod" else "%s") % cls
        if adapter:
            call = "%s(*static_cast<%s*>(self)%s)" % (
                adapter, self_type, "".join(", " + a for a in args))
        else:
            call = "static_cast<%s*>(self)->%s(%s)" % (self_type, member, ", ".join(args))
    else:
        call = "%s(%s)" % (adapter or "%s::%s" % (cls, member), ", ".join(args))
    if form == "ctor":
        return "return new %s(%s);" % (cls, call)
    cells = [p for p in params if p[0] == "createcell"]
    if cells:
        _, ctype, cname = cells[0]
        byte = [p[2] for p in params if p[0] == "createbyte"]
        lines = ["%s %s;" % (handle(ctype), cname),
                 "*%s = %s ? 1 : 0;" % (byte[0], call) if byte else "%s;" % call,
                 "return new %s(%s);" % (handle(ctype), cname)]
        return "\n    ".join(lines)
    kind, _, rcls = result.partition(":")
    if result == "none":
        return "%s;" % call
    if result == "bool":
        return "return %s ? 1 : 0;" % call
    if result == "wtext":
        return "return reinterpret_cast<const char16_t*>(%s);" % call
    if kind == "enum":
        return "return static_cast<int32_t>(%s);" % call
    if kind == "enumref":
        return "return reinterpret_cast<int32_t*>(&%s);" % call
    if kind == "new":
        return "return new %s(%s);" % (rcls, call)
    if kind == "newptr":
        return "return %s;" % call
    if kind == "newcell":
        return "return new %s(%s);" % (handle(rcls), call)
    if kind == "cellref":
        return "return const_cast<%s*>(&%s);" % (handle(rcls), call)
    if result in ("boolref", "cboolref"):
        # The kernel's Boolean is one byte holding 0 or 1.
        return "return reinterpret_cast<%s*>(&%s);" % (
            "const uint8_t" if result == "cboolref" else "uint8_t", call)
    if kind in ("ref", "cref") or result.endswith("ref"):
        return "return &%s;" % call
    return "return %s;" % call


def types_used(row):
    names = {row["class"]}
    for cat, ktype, _ in bt.parse_params(row["params"]):
        if cat in ("cobj", "obj", "enum", "chandle", "handle", "createcell"):
            names.add(ktype)
    kind, _, rcls = row["result"].partition(":")
    if rcls:
        names.add(rcls)
    return names


def c_name(export):
    return export[1:]


def generate(args):
    _, rows = bt.read_rows(args.table)
    bt.check(rows)
    lib = args.lib
    table_name = os.path.basename(args.table)
    banner = "// Generated from %s by bridgegen.py; do not edit.\n" % table_name
    os.makedirs(args.out, exist_ok=True)

    classes = []
    for r in rows:
        if r["class"] not in classes:
            classes.append(r["class"])
    chunks = [[] for _ in range(args.chunks)]
    for i, cls in enumerate(classes):
        chunks[i % args.chunks].append(cls)
    for k, chunk in enumerate(chunks):
        crow = [r for r in rows if r["class"] in chunk]
        includes = sorted(set().union(*(types_used(r) for r in crow))) if crow else []
        out = [banner, "// Exports of %s: %s.\n" % (lib, ", ".join(chunk) or "none"),
               "#include <cstdint>\n"]
        if args.kernel_include:
            # Types that the installed kernel lacks come from the adapters.
            includes = [t for t in includes
                        if os.path.exists(os.path.join(args.kernel_include, t + ".hxx"))]
        out += ["#include <%s.hxx>\n" % t for t in includes]
        if args.adapters and crow:
            out.append('#include "%s"\n' % os.path.basename(args.adapters))
        out.append('\n#define QV_BRIDGE_EXPORT extern "C" __attribute__((visibility("default")))\n')
        # Enumerations written through an int32_t pointer must be as wide.
        for e in sorted({p[1] for r in crow for p in bt.parse_params(r["params"])
                         if p[0] == "enumout"} |
                        {r["result"].partition(":")[2] for r in crow
                         if r["result"].startswith("enumref:")}):
            out.append('static_assert(sizeof(%s) == sizeof(int32_t), "%s");\n' % (e, e))
        for r in crow:
            proto = r["cproto"].replace(r["export"] + "(", c_name(r["export"]) + "(", 1)
            out.append("\nQV_BRIDGE_EXPORT %s __asm__(\"%s\");\n" % (proto, r["export"]))
            out.append("%s\n{\n    %s\n}\n" % (proto, body(r)))
        bt.write_if_changed(os.path.join(args.out, "%s_%d.cpp" % (lib, k)), "".join(out))

    names = [r["export"] for r in rows]
    vs = ["/* Generated from %s by bridgegen.py; do not edit. */\n{\n" % table_name]
    if names:
        vs.append("  global:\n")
        vs += ["    %s;\n" % n for n in names]
    vs.append("  local:\n    *;\n};\n")
    bt.write_if_changed(os.path.join(args.out, lib + ".map"), "".join(vs))
    bt.write_if_changed(os.path.join(args.out, lib + ".exports"), "".join(n + "\n" for n in names))

    guard = lib.upper()
    h = [banner, "// C prototypes of the %s exports, as function pointer types for binding by name.\n"
         % lib, "#pragma once\n\n#include <stdint.h>\n"]
    if any("char16_t" in r["cproto"] for r in rows):
        h.append("#include <uchar.h>\n")
    h.append('\n#ifdef __cplusplus\nextern "C" {\n#endif\n\n')
    for r in rows:
        ret, _, rest = r["cproto"].partition(" " + r["export"] + "(")
        h.append("typedef %s (*%s_fn)(%s;\n" % (ret, c_name(r["export"]), rest))
    h.append("\n#ifdef __cplusplus\n}\n#endif\n\n")
    h.append("// X(name) for every export; the exported symbol is \"_\" followed by name.\n")
    h.append("#define %s_EXPORTS(X)%s\n" % (
        guard, "".join(" \\\n    X(%s)" % c_name(n) for n in names)))
    h.append("\n#define %s_EXPORT_COUNT %d\n" % (guard, len(names)))
    bt.write_if_changed(os.path.join(args.out, lib + ".h"), "".join(h))


def census(args):
    _, rows = bt.read_rows(args.table)
    want = {r["export"] for r in rows}
    out = subprocess.run(["nm", "-D", "--defined-only", args.lib], check=True,
                         capture_output=True, text=True).stdout
    have = set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 2:
            have.add(parts[-1].split("@")[0])
    missing = sorted(want - have)
    extra = sorted(have - want)
    for n in missing:
        print("missing: " + n)
    for n in extra:
        print("extra: " + n)
    print("%s: %d exports in the table, %d defined, %d missing, %d extra"
          % (os.path.basename(args.lib), len(want), len(have), len(missing), len(extra)))
    if args.count is not None and len(want) != args.count:
        print("the table holds %d exports, %d expected" % (len(want), args.count))
        return 1
    return 1 if missing or extra else 0


def names(args):
    """Writes an X-macro of the names of a list table (one name a line, "#" comments), numbered
    from 0 in the table's order, for the bridges and the program alike."""
    with open(args.table, encoding="utf-8") as f:
        items = [l.strip() for l in f if l.strip() and not l.startswith("#")]
    text = ["// Generated from %s by bridgegen.py; do not edit.\n" % os.path.basename(args.table),
            "// X(name) for every name in the order of its number, from 0.\n#pragma once\n\n",
            "#define %s(X)%s\n" % (args.macro, "".join(" \\\n    X(%s)" % n for n in items)),
            "\n#define %s_COUNT %d\n" % (args.macro, len(items))]
    bt.write_if_changed(args.out, "".join(text))
    return 0


def main():
    ap = argparse.ArgumentParser()
    sub = ap.add_subparsers(dest="cmd", required=True)
    g = sub.add_parser("generate")
    g.add_argument("--table", required=True)
    g.add_argument("--lib", required=True)
    g.add_argument("--out", required=True)
    g.add_argument("--chunks", type=int, default=1)
    g.add_argument("--adapters")
    g.add_argument("--kernel-include")
    c = sub.add_parser("census")
    c.add_argument("--table", required=True)
    c.add_argument("--lib", required=True)
    c.add_argument("--count", type=int)
    n = sub.add_parser("names")
    n.add_argument("--table", required=True)
    n.add_argument("--out", required=True)
    n.add_argument("--macro", required=True)
    args = ap.parse_args()
    if args.cmd == "names":
        return names(args)
    try:
        if args.cmd == "generate":
            generate(args)
            return 0
        return census(args)
    except bt.TableError as e:
        print("%s: %s" % (args.table, e), file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
