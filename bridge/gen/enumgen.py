#!/usr/bin/env python3
# Generates the program's kernel enumerations from one table, and the compile-time checks of
# the same table against the installed kernel's headers.
#
#   enumgen.py program --table T --out FILE   the enumerations for the program (no kernel)
#   enumgen.py checks --table T --out FILE    static_asserts, compiled with the kernel's headers
#
# Table: see the comment at the top of tables/KernelEnumerations.txt.

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bridgetable as bt  # noqa: E402

IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")


class EnumError(Exception):
    pass


def read_table(path):
    enums = []
    folder = os.path.dirname(os.path.abspath(path))
    with open(path, encoding="utf-8") as f:
        for i, line in enumerate(f, start=1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            cells = line.split("\t")
            if len(cells) != 4:
                raise EnumError("%s:%d: 4 columns expected, %d found" % (path, i, len(cells)))
            ptype, ktype, check, values = cells
            if values.startswith("@"):
                name, _, prefix = values[1:].partition(":")
                with open(os.path.join(folder, name), encoding="utf-8") as g:
                    names = [prefix + l.strip() for l in g if l.strip() and not l.startswith("#")]
            else:
                names = values.split()
            for n in [ptype, ktype] + names:
                if not IDENT.fullmatch(n):
                    raise EnumError("%s:%d: '%s' is no identifier" % (path, i, n))
            if len(set(names)) != len(names):
                raise EnumError("%s:%d: a value twice in %s" % (path, i, ptype))
            if ptype != "T" + ktype:
                raise EnumError("%s:%d: %s must be named T%s" % (path, i, ptype, ktype))
            m = re.fullmatch(r"first:(\d+)", check)
            if check not in ("same", "names") and not (m and int(m.group(1)) <= len(names)):
                raise EnumError("%s:%d: unknown check '%s'" % (path, i, check))
            enums.append({"type": ptype, "kernel": ktype, "check": check, "names": names})
    return enums


def program(enums, table):
    out = ["// Generated from %s by enumgen.py; do not edit.\n" % table,
           "// The kernel's enumerations, numbered from 0 as in the kernel (see the table for\n"
           "// those the bridges translate). They cross the bridges as 32-bit integers.\n",
           "#pragma once\n\n#include <cstdint>\n\n#include \"SysKernel.h\"\n"]
    for e in enums:
        body = "".join("\n    %s," % n for n in e["names"])
        out.append("\nenum %s : int32_t {%s\n};\n" % (e["type"], body))
        out.append("inline const ::TEnumInfo& QvEnumInfo(%s*) {\n"
                   "    static const ::TEnumInfo info(\"ocd.types.h\", \"\", \"%s\", \"%s\");\n"
                   "    return info;\n}\n" % (e["type"], e["type"], ", ".join(e["names"])))
        out.append("inline constexpr int32_t %s_Count = %d;\n" % (e["type"], len(e["names"])))
    out.append("\n// X(type, kernel enumeration, count) for every enumeration.\n"
               "#define OCD_KERNEL_ENUMERATIONS(X)%s\n"
               % "".join(" \\\n    X(%s, %s, %d)" % (e["type"], e["kernel"], len(e["names"]))
                         for e in enums))
    return "".join(out)


def checks(enums, table):
    out = ["// Generated from %s by enumgen.py; do not edit.\n" % table,
           "// Fails to compile when the installed kernel numbers an enumeration otherwise than\n"
           "// the program does, or lacks a name that the bridges translate.\n"]
    out += ["#include <%s.hxx>\n" % k for k in sorted({e["kernel"] for e in enums})]
    out.append("#include <Standard_TypeDef.hxx>\n\n// The values behind the addresses that the "
               "wrappers hand out (TStandard_Real_Ref, ...).\n")
    for t, n in (("Standard_Real", 8), ("Standard_ShortReal", 4), ("Standard_Integer", 4),
                 ("Standard_Boolean", 1)):
        out.append('static_assert(sizeof(%s) == %d, "%s");\n' % (t, n, t))
    for e in enums:
        k = e["kernel"]
        out.append("\n// %s\n" % e["type"])
        # Values cross as 32-bit integers, and some are written through int32_t pointers.
        out.append('static_assert(sizeof(%s) == 4, "%s crosses as a 32-bit integer");\n' % (k, k))
        if e["check"] == "names":
            out.append("[[maybe_unused]] static constexpr %s %s_names[] = {%s};\n"
                       % (k, e["type"], ", ".join(e["names"])))
            continue
        n = len(e["names"]) if e["check"] == "same" else int(e["check"].split(":")[1])
        for i, name in enumerate(e["names"][:n]):
            out.append('static_assert(%s == %d, "%s.%s");\n' % (name, i, e["type"], name))
    return "".join(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("what", choices=("program", "checks"))
    ap.add_argument("--table", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    try:
        enums = read_table(args.table)
    except (EnumError, OSError) as e:
        print(e, file=sys.stderr)
        return 1
    table = os.path.basename(args.table)
    bt.write_if_changed(args.out, (program if args.what == "program" else checks)(enums, table))
    return 0


if __name__ == "__main__":
    sys.exit(main())
