#!/usr/bin/env python3
"""One design of the corpus built as a user builds it: the batch build with its STEP and STL
exports in a fresh folder, then what the build must give. A design whose name starts with "fehler-" cannot
be built: it ends with exit 5 naming its last adaptation. Every other one ends with exit 0 and
status statGo, its report without warnings, its part list and bill of materials with article
number, dimensions and weight on every part and both the same, bar the creation ids, when the
design the build saved is built again; the STEP checks (solids against the part list, no solid meeting the workpiece or another
group, every part standing with its whole foot on what carries it, every adaptation's point on
the fixture, the STL drawing every part) run in the kernel
checker; the run's log names no missing mesh piece. A multi-frame design is copied with its
frame designs, whose adaptations are its own.

A design may name checks that show faults not mended yet ("--known=A,B", the kernel checker's
test names, "BillComplete" or "SecondRun"): each of them must still fail, so that a mend is
noticed, and the others must pass.

A "fehler-" design may name the reason its standard error and its report must give
("--reason=text"); one whose fault lies in the frame ("--frame") names no adaptation; with
"--alone" its standard error names no adaptation but its last one, whose fault is not theirs;
"--refused=Ada-NN" names the one refused in place of its last.

With "--exhaustive=<program>", a program that builds like the batch but without the console
search's bound, the design is built a third time by it: the part list, the bill of materials
and the report must be those of the bounded build, bar creation ids and the results' folder.

With "--expected=<file>", the part list without creation ids and the bill of materials must be
those the file holds, so that a change in which consoles are chosen shows as a diff; with
QV_WRITE_EXPECTED=1 in the environment the build writes the file instead
(tests/app/write-expected.sh writes them all).

Usage: design-check.py <design.qvx> <step checker> [--known=checks] [--reason=text] [--frame]
       [--alone] [--refused=Ada-NN] [--exhaustive=program] [--expected=file] <command> [args...]
"""
import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

DESIGN, CHECKER, CMD = sys.argv[1], sys.argv[2], sys.argv[3:]
KNOWN = []
if CMD and CMD[0].startswith("--known="):
    KNOWN = CMD.pop(0)[len("--known="):].split(",")
REASON = ""
if CMD and CMD[0].startswith("--reason="):
    REASON = CMD.pop(0)[len("--reason="):]
FRAME = bool(CMD) and CMD[0] == "--frame"
if FRAME:
    CMD.pop(0)
ALONE = bool(CMD) and CMD[0] == "--alone"
if ALONE:
    CMD.pop(0)
REFUSED = None
if CMD and CMD[0].startswith("--refused="):
    REFUSED = CMD.pop(0)[len("--refused="):]
EXHAUSTIVE = None
if CMD and CMD[0].startswith("--exhaustive="):
    EXHAUSTIVE = CMD.pop(0)[len("--exhaustive="):]
EXPECTED = None
if CMD and CMD[0].startswith("--expected="):
    EXPECTED = CMD.pop(0)[len("--expected="):]
NAME = os.path.splitext(os.path.basename(DESIGN))[0]
WORK = tempfile.mkdtemp(prefix="qv-design-")
FAILED = []


def check(ok, what):
    if not ok:
        FAILED.append(what)
        print("FAILED: %s: %s" % (NAME, what))


def run(out, export=True, program=None, design=None):
    """The batch build into out, with the STEP, STL and IGES files unless told otherwise; returns
    (code, stderr)."""
    args = [design or os.path.join(WORK, NAME + ".qvx"), "/Batch", "/Out=" + out]
    cmd = CMD[:-1] + [program] if program else CMD
    p = subprocess.run(cmd + args + (["/Export=step,stl,igs"] if export else []),
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=600)
    sys.stdout.write(p.stdout.decode("utf-8", "replace"))
    return p.returncode, p.stderr.decode("utf-8", "replace")


def check_log():
    """The run's log names no missing mesh piece of the display: the build makes them all."""
    data = os.path.join(os.environ.get("XDG_DATA_HOME", os.path.expanduser("~/.local/share")),
                        "Halvor", "Qv-Tessaro")
    for root, _, files in os.walk(data):
        for f in files:
            if f.endswith(".log.txt"):
                text = open(os.path.join(root, f), encoding="utf-8", errors="replace").read()
                lines = [l for l in text.splitlines() if "missing pieces" in l]
                check(not lines, "the log names missing pieces: " + " | ".join(lines)[:300])


def design_ini(design=DESIGN):
    """The design file inside the project as {section: {key: value}}; its keys are indented."""
    with zipfile.ZipFile(design) as z:
        name = next(n for n in z.namelist() if n.lower().endswith("qvx-main.ini"))
        text = z.read(name).decode("utf-8-sig", "replace")
    ini, cur = {}, None
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            cur = ini.setdefault(line[1:-1], {})
        elif cur is not None and "=" in line:
            k, v = line.split("=", 1)
            cur[k] = v
    return ini


def adaptations(ini):
    """The active adaptations as (name, point), in the file's order."""
    res = []
    for name in ini.get("Ada", {}).get("Sequence", "").split(","):
        sec = ini.get("Ada-%02d" % int(name), {}) if name.strip().isdigit() else {}
        if sec.get("Active") == "True" and sec.get("OnlyAda") != "True":
            res.append(("Ada-%02d" % int(name), tuple(float(sec.get(k, "0")) for k in "XYZ")))
    return res


def frames(ini):
    """The ticked frame designs of a multi-frame design, relative to its folder."""
    sec = ini.get("Mehrfach", {})
    res = []
    for i in range(int(sec.get("N", "0") or "0")):
        mark, _, name = sec.get(str(i), "").partition("\t")
        if mark == "#" and name:
            res.append(name)
    return res


def workpiece(ini):
    """The design's first face file."""
    m = re.search(r'Source="([^"]*)"', ini.get("Faces", {}).get("0", ""))
    return m.group(1) if m else ""


def section(report, title):
    """The lines of a section of the report, up to the empty line that ends it."""
    lines = report.split("[" + title + "]\n", 1)[1].split("\n")
    return lines[:lines.index("")] if "" in lines else lines


def parts(text):
    """The part list's sections as dicts, the creation ids left out."""
    res, cur = [], None
    for line in text.split("\n"):
        if line.startswith("[Qv-"):
            cur = {}
            res.append(cur)
        elif cur is not None and "=" in line:
            k, v = line.split("=", 1)
            cur[k.strip()] = v
    return res


def without_ids(text):
    return re.sub(r"\[Qv-[0-9A-Fa-f-]+\]", "[Qv-]", text)


def without_creation(text):
    """A creation id counts the elements made on the way, so it tells how many variants were
    built, not what was chosen."""
    return re.sub(r"IdCreate=[0-9]+", "IdCreate=", text)


def robot_base(ini):
    """Whether the design stands on the robot base, whose robots reach their points with empty
    consoles: its fixture may hold no cuboid."""
    return ini.get("Rahmen", {}).get("System") == "sysRobot"


def check_parts(qv, cuboids=True):
    """Every cuboid has its article number, a special length one with its dimensions in it and
    never a bare "Sonder", and its dimensions."""
    rows = [p for p in parts(qv) if "LBH" in p]
    check(rows or not cuboids, "no cuboid in the part list")
    for p in rows:
        art = p.get("ArtNr", "").strip()
        what = "%s (%s)" % (p.get("Name", "?"), p.get("Class", "?"))
        check(art not in ("", "-1") and art.lower() != "sonder", what + ": article number %r" % art)
        check(all(float(d) > 0 for d in p["LBH"].split("-")), what + ": dimensions " + p["LBH"])


def bill_rows(out):
    """The positions of the bill of materials the batch wrote: [position, count, article,
    description, raster, dimensions, weight, ...]."""
    path = os.path.join(out, NAME + ".stkl.csv")
    if not os.path.exists(path):
        return None
    text = open(path, encoding="cp1252").read()
    rows = [line.split(";") for line in text.splitlines()[1:]]
    return [r for r in rows if len(r) > 6 and r[0].strip().isdigit()]


def bill_faults(out):
    """What the bill of materials lacks: every position needs its article number ("Sonder" for
    a part made for the design), its dimensions and a weight above 0."""
    rows = bill_rows(out)
    if not rows:
        return ["no bill of materials"]
    faults = []
    for r in rows:
        art, desc, dims, weight = r[2].strip(), r[3].strip(), r[5].strip(), r[6].strip()
        what = "bill of materials: %s %s (%s)" % (art, desc, dims)
        if not art:
            faults.append(what + ": no article number")
        if not dims:
            faults.append(what + ": no dimensions")
        if not (weight.isdigit() and int(weight) > 0):
            faults.append(what + ": weight %r" % weight)
    return faults


def check_bill(out):
    faults = bill_faults(out)
    if "BillComplete" in KNOWN:
        print("known fault BillComplete: " + (" | ".join(faults) or "gone"))
        check(faults, "the known fault BillComplete is gone: take it off the design's list")
        return
    for f in faults:
        check(False, f)


def main():
    folder = os.path.dirname(os.path.abspath(DESIGN))
    for f in os.listdir(folder):
        if f == NAME + ".qvx" or f.lower().endswith((".stp", ".txt")):
            shutil.copy(os.path.join(folder, f), WORK)
    ini = design_ini()
    adas = adaptations(ini)
    # a multi-frame design's adaptations stand in its frame designs
    for f in frames(ini):
        os.makedirs(os.path.dirname(os.path.join(WORK, f)), exist_ok=True)
        shutil.copy(os.path.join(folder, f), os.path.join(WORK, f))
        adas += adaptations(design_ini(os.path.join(folder, f)))
    out = os.path.join(WORK, "a")
    code, err = run(out)
    report_file = os.path.join(out, NAME + ".report.txt")
    report = open(report_file, encoding="utf-8").read() if os.path.exists(report_file) else ""
    if NAME.startswith("fehler-"):
        last = REFUSED or adas[-1][0]
        check(code == 5, "exit code %d, expected 5" % code)
        if not FRAME:
            check(last in err, "standard error does not name %s:\n%s" % (last, err))
            check(last in report, "the report does not name " + last)
        check("Status=statGo" not in report, "status statGo")
        if REASON:
            check(REASON in err, "standard error does not say %r:\n%s" % (REASON, err))
            check(REASON in report, "the report does not say %r" % REASON)
        if ALONE:
            named = set(re.findall(r"^Adaption (Ada-\d+)", err, re.M)) - {last}
            check(not named, "standard error names %s as well:\n%s" % (sorted(named), err))
        return
    sys.stderr.write(err)
    check(code == 0, "exit code %d, expected 0" % code)
    if code != 0:
        return
    check("Status=statGo" in report, "status is not statGo")
    check_log()
    for title in ("Builder", "Fehler"):
        check(not section(report, title), "[%s] %s" % (title, " | ".join(section(report, title))))
    qv = open(os.path.join(out, "Qv.txt"), encoding="utf-8", errors="replace").read()
    check_parts(qv, not robot_base(ini))
    check_bill(out)
    env = dict(os.environ, QV_DESIGN_STEP=os.path.join(out, NAME + ".stp"),
               QV_DESIGN_STL=os.path.join(out, NAME + ".stl"),
               QV_DESIGN_IGES=os.path.join(out, NAME + ".igs"),
               QV_DESIGN_PARTS=os.path.join(out, "Qv.txt"),
               QV_DESIGN_WORKPIECE=os.path.join(WORK, workpiece(ini)),
               QV_DESIGN_CUBOIDS="0" if robot_base(ini) else "1",
               QV_DESIGN_POINTS="\n".join("%g %g %g" % p for _, p in adas))
    known = [k for k in KNOWN if k not in ("SecondRun", "BillComplete")]
    flt = "--gtest_filter=DesignStep.*" + ("-" + ":".join("DesignStep." + k for k in known)
                                           if known else "")
    check(subprocess.run([CHECKER, flt], env=env).returncode == 0, "the STEP checks failed")
    # the known faults in one run, which reads the files once
    said = subprocess.run([CHECKER, "--gtest_filter=" + ":".join("DesignStep." + k for k in known)],
                          env=env, capture_output=True).stdout.decode("utf-8", "replace") if known else ""
    for k in known:
        shown = re.search(r"^\[  FAILED  \] DesignStep\.%s \(" % k, said, re.M) is not None
        print("known fault %s: %s" % (k, "still shows" if shown else "gone"))
        check(shown, "the known fault %s is gone: take it off the design's list" % k)
    # as a designer builds it again: the design the build saved, with its results and the
    # consoles' files, beside the files it reads
    saved = os.path.join(WORK, "saved")
    shutil.copytree(WORK, saved, ignore=lambda d, names: ["a", "saved"] if d == WORK else [])
    shutil.copy(os.path.join(out, NAME + ".qvx"), saved)
    again = os.path.join(WORK, "b")
    code2, _ = run(again, export=False, design=os.path.join(saved, NAME + ".qvx"))
    check(code2 == 0, "second run: exit code %d" % code2)
    qv2 = open(os.path.join(again, "Qv.txt"), encoding="utf-8", errors="replace").read()
    a = without_ids(qv).split("\n") + [";".join(r) for r in bill_rows(out) or []]
    b = without_ids(qv2).split("\n") + [";".join(r) for r in bill_rows(again) or []]
    # the saved results' elements have taken creation ids the first run's did not
    a2, b2 = [without_creation(x) for x in a], [without_creation(x) for x in b]
    differs = " | ".join("%s / %s" % (x, y) for x, y in zip(a2, b2) if x != y)[:600]
    if "SecondRun" in KNOWN:
        print("known fault SecondRun: " + (differs or "gone"))
        check(a2 != b2, "the known fault SecondRun is gone: take it off the design's list")
    else:
        check(a2 == b2, "the part list differs at a second run: " + differs)
    if EXHAUSTIVE:
        check_exhaustive(out, a, report)
    if EXPECTED:
        check_expected(a)


def check_expected(results):
    """The build gives the part list and bill kept beside the design, or writes them there."""
    text = "\n".join(without_creation(r) for r in results) + "\n"
    if os.environ.get("QV_WRITE_EXPECTED") == "1":
        os.makedirs(os.path.dirname(EXPECTED), exist_ok=True)
        with open(EXPECTED, "w", encoding="utf-8") as f:
            f.write(text)
        print("wrote " + EXPECTED)
        return
    if not os.path.exists(EXPECTED):
        check(False, "no expected result %s: write it with tests/app/write-expected.sh" % EXPECTED)
        return
    kept = open(EXPECTED, encoding="utf-8").read()
    diff = list(difflib.unified_diff(kept.split("\n"), text.split("\n"), "expected", "built",
                                     lineterm="", n=1))
    check(not diff, "the build differs from %s (accept it with tests/app/write-expected.sh):\n%s"
          % (EXPECTED, "\n".join(diff[:80])))


def check_exhaustive(out, results, report):
    """The bound leaves out only variants that cannot win: building every variant gives the
    same fixture."""
    full = os.path.join(WORK, "c")
    code, _ = run(full, export=False, program=EXHAUSTIVE)
    check(code == 0, "exhaustive build: exit code %d" % code)
    qv = open(os.path.join(full, "Qv.txt"), encoding="utf-8", errors="replace").read()
    c = without_creation(without_ids(qv)).split("\n") + [";".join(r) for r in bill_rows(full) or []]
    results = [without_creation(r) for r in results]
    differs = " | ".join("%s / %s" % (x, y) for x, y in zip(results, c) if x != y)[:600]
    check(results == c, "the exhaustive build's part list differs: " + differs)
    path = os.path.join(full, NAME + ".report.txt")
    other = open(path, encoding="utf-8").read() if os.path.exists(path) else ""
    mine, theirs = report.replace(out, "<Out>"), other.replace(full, "<Out>")
    lines = " | ".join("%s / %s" % (x, y) for x, y in zip(mine.split("\n"), theirs.split("\n"))
                       if x != y)[:600]
    check(mine == theirs, "the exhaustive build's report differs: " + lines)


try:
    main()
finally:
    shutil.rmtree(WORK, ignore_errors=True)
if FAILED:
    sys.exit(1)
print("%s: built as expected" % NAME)
