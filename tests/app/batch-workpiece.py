#!/usr/bin/env python3
"""Batch builds of the sample whose workpiece a user spoilt or mended, and of users whose home
or design has a name beyond plain letters: a damaged workpiece is a load failure that names
the face (exit 5) and locks it, the lock holds while the file stays as it was and is dropped
once it changed; a home or a design with umlauts builds as any other.

Usage: batch-workpiece.py <command> [args...]
"""
import importlib.util
import os
import re
import shutil
import sys

found = importlib.util.spec_from_file_location(
    "batch_bad_input", os.path.join(os.path.dirname(__file__), "batch-bad-input.py"))
bad = importlib.util.module_from_spec(found)
found.loader.exec_module(bad)
run, check, WORK = bad.run, bad.check, bad.WORK


def sample(name):
    """The sample built in a home of that name; its design and workpiece."""
    code, out, err, _, _ = run(name, ["/Batch"], 600)
    m = re.search(r"^Batch: built, results in (.*)$", out, re.M)
    check(name, code == 0 and m, "the sample does not build: exit %d\n%s" % (code, err[-2000:]))
    return m and os.path.dirname(m.group(1))


def build(why, design, expected, names):
    """A build of the design; its exit code and what standard error names."""
    code, out, err, elapsed, _ = run(why.replace(" ", "-"), [design, "/Batch"], 300)
    print("%-44s exit %d in %.1f s" % (why, code, elapsed))
    check(why, code == expected, "exit code %d, expected %d\n%s" % (code, expected, err[-2000:]))
    for text in names:
        check(why, text in err, "standard error does not name %r:\n%s" % (text, err[-2000:]))


def main():
    folder = sample("jürgen")
    if not folder:
        return 1
    base = os.path.join(WORK, "base.qvx")
    shutil.copy(os.path.join(folder, "Beispiel.qvx"), base)
    good = open(os.path.join(folder, "Blech.stp"), "rb").read()
    point = re.search(rb"^#46 = CARTESIAN_POINT\(.*\r?\n", good, re.M)
    assert point, "the sample's workpiece has no point #46"
    spoilt = [
        ("one wrong byte in the workpiece", good.replace(b"#46 = CART", b"#46f= CART", 1)),
        ("a line of the workpiece deleted", good[:point.start()] + good[point.end():]),
    ]
    for i, (why, data) in enumerate(spoilt):
        here = os.path.join(WORK, "spoilt-%d" % i)
        os.makedirs(here)
        design = shutil.copy(base, here)
        face = os.path.join(here, "Blech.stp")
        open(face, "wb").write(data)
        build(why, design, 5, ["Blech.stp", "konnte nicht geladen werden"])
        check(why, os.path.exists(os.path.join(here, "Blech.failed")), "no lock beside it")
        build(why + ", again", design, 5, ["Blech.failed", "voriges Laden gescheitert"])
        open(face, "wb").write(good)
        build(why + ", mended", design, 0, [])
        check(why, not os.path.exists(os.path.join(here, "Blech.failed")), "the lock stayed")
    named = os.path.join(WORK, "umlaut")
    os.makedirs(named)
    shutil.copy(os.path.join(folder, "Blech.stp"), named)
    build("a design named with umlauts", shutil.copy(base, os.path.join(named, "Prüfling.qvx")),
          0, [])
    print("workpiece batch runs: %s" % ("all as expected" if not bad.FAILED else
                                        "%d failed" % len(bad.FAILED)))
    return 1 if bad.FAILED else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    finally:
        shutil.rmtree(WORK, ignore_errors=True)
