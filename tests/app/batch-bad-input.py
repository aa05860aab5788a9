#!/usr/bin/env python3
"""Batch builds of bad input, as a careless script starts them: each run in a fresh home, with
no display and nothing on standard input, under a time limit. Each row of the table says what
the run is given and what it must give: the exit code, what standard error names, at most how
many lines it writes there, and that nothing lands in the output folder.

Usage: batch-bad-input.py <command> [args...]
"""
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import warnings
import zipfile

# an archive with a name twice is what one row is made of
warnings.filterwarnings("ignore", "Duplicate name", UserWarning)

from fresh_home import fresh_home_env

CMD = sys.argv[1:]
WORK = tempfile.mkdtemp(prefix="qv-batch-bad-")
FAILED = []


# A sanitizer build (its test preset sets ASAN_OPTIONS) runs several times slower and keeps
# shadow memory beside every allocation and a quarantine of freed blocks (a plain start there
# takes about 650 MiB, a build about 1,050); the bounds stay those of a plain build otherwise.
SANITIZED = "ASAN_OPTIONS" in os.environ
TIME_FACTOR = 6 if SANITIZED else 1
MAX_MIB = 1536 if SANITIZED else 200


def run(name, args, seconds, resources=None, home=None, file_limit=None):
    """Runs the program in a home of its own (or the named run's), on other resources or with a
    limit of the size of the files it writes when given; returns (code, stdout, stderr, seconds,
    MiB)."""
    env = fresh_home_env(os.path.join(WORK, "home-" + (home or name)))
    limit = (lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (file_limit, file_limit))) \
        if file_limit else None
    out, err = (open(os.path.join(WORK, "%s.%s" % (name, s)), "w+b") for s in ("out", "err"))
    start = os.times().elapsed
    cmd = CMD if not resources else CMD[:-1] + ["XDG_DATA_DIRS=" + resources] + CMD[-1:]
    p = subprocess.Popen(cmd + args, stdin=subprocess.DEVNULL, stdout=out, stderr=err, env=env,
                         start_new_session=True, preexec_fn=limit)
    # the whole process group goes at the limit; wait4 gives the run's own peak memory
    timer = threading.Timer(seconds * TIME_FACTOR, lambda: os.killpg(p.pid, signal.SIGKILL))
    timer.start()
    _, status, usage = os.wait4(p.pid, 0)
    timer.cancel()
    p.returncode = code = os.waitstatus_to_exitcode(status)
    elapsed = os.times().elapsed - start
    mib = usage.ru_maxrss
    out.seek(0)
    err.seek(0)
    return code, out.read().decode("utf-8", "replace"), err.read().decode("utf-8", "replace"), \
        elapsed, mib / 1024


def check(name, ok, what):
    if not ok:
        FAILED.append("%s: %s" % (name, what))
        print("FAILED: %s: %s" % (name, what))


def set_key(ini, section, key, value):
    """The design text with Key=Value in [Section], replaced where it stands, else added."""
    head = re.search(r"^\[%s\]\r?\n" % re.escape(section), ini, re.M)
    assert head, section
    end = re.compile(r"^\[", re.M).search(ini, head.end())
    body_end = end.start() if end else len(ini)
    body = ini[head.end():body_end]
    line = re.compile(r"^(\s*)%s=.*$" % re.escape(key), re.M)
    if line.search(body):
        body = line.sub(lambda m: m.group(1) + key + "=" + value.replace("\\", "\\\\"), body,
                        count=1)
    else:
        body = key + "=" + value + "\r\n" + body
    return ini[:head.end()] + body + ini[body_end:]


def design_with(base, name, change=None, extra=()):
    """A copy of the base design whose design file went through change, with extra entries."""
    target = os.path.join(WORK, name + ".qvx")
    with zipfile.ZipFile(base) as zin, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            data = zin.read(item.filename)
            if change and item.filename.lower() == "qvx-main.ini":
                data = change(data.decode("cp1252")).encode("cp1252")
            zout.writestr(item, data)
        for entry in extra:
            entry(zout)
    return target


def zeros(name, mib):
    """An entry of zeros, packed as tight as deflate goes (about 1 to 1000)."""
    def add(zout):
        info = zipfile.ZipInfo(name)
        info.compress_type = zipfile.ZIP_DEFLATED
        with zout.open(info, "w", force_zip64=True) as f:
            chunk = bytes(1 << 20)
            for _ in range(mib):
                f.write(chunk)
    return add


def claims_size(path, entry, size):
    """The archive with the sizes of a stored entry's headers set to claim Size bytes."""
    data = bytearray(open(path, "rb").read())
    name = entry.encode()
    for sig, offset in ((b"PK\x01\x02", 24), (b"PK\x03\x04", 22)):
        at = data.find(sig)
        while at >= 0:
            name_at = at + (46 if sig == b"PK\x01\x02" else 30)
            if data[name_at:name_at + len(name)] == name:
                data[at + offset:at + offset + 4] = size.to_bytes(4, "little")
            at = data.find(sig, at + 4)
    open(path, "wb").write(bytes(data))
    return path


def main():
    # the sample, built: its results give the design that the rows spoil
    code, out, err, _, _ = run("sample", ["/Batch"], 600)
    m = re.search(r"^Batch: built, results in (.*)$", out, re.M)
    if code != 0 or not m:
        print(out, err)
        print("FAILED: the sample does not build")
        return 1
    base = os.path.join(WORK, "base.qvx")
    # the sample's own design: the built project names its workpiece from the results' folder
    sample_folder = os.path.dirname(m.group(1))
    shutil.copy(os.path.join(sample_folder, "Beispiel.qvx"), base)
    # its workpiece beside it, as beside the sample; a copy in a folder of its own lacks it
    workpieces = [name for name in os.listdir(sample_folder)
                  if name.lower().endswith((".stp", ".step"))]
    for name in workpieces:
        shutil.copy(os.path.join(sample_folder, name), WORK)
    os.makedirs(os.path.join(WORK, "alone"))
    faceless = shutil.copy(base, os.path.join(WORK, "alone"))
    with zipfile.ZipFile(base) as z:
        main_ini = z.read("qvx-main.ini").decode("cp1252")
    ada = re.search(r"^\[(Ada-\d+)\]", main_ini, re.M).group(1)

    readonly = os.path.join(WORK, "readonly")
    os.makedirs(readonly)
    os.chmod(readonly, 0o555)
    if os.geteuid() == 0:
        readonly = "/proc"  # no folder mode stops root; a file system that takes no files does
    quoted = os.path.join(WORK, 'a.qvx" /Out=%s "%s' % (os.path.join(WORK, "other"), base))
    random_bytes = bytes((i * 7919 + 13) % 251 for i in range(4096))
    for name, data in (("empty", b""), ("text", b"Dies ist kein Entwurf.\n"),
                       ("random", random_bytes)):
        open(os.path.join(WORK, name + ".qvx"), "wb").write(data)

    def frame(key, value):
        tag = re.sub(r"[^A-Za-z0-9]", "_", value)[:20]
        return design_with(base, "frame-%s-%s" % (key, tag),
                           lambda t: set_key(t, "Rahmen", key, value))

    def adaptation(key, value, tag):
        return design_with(base, "ada-" + tag, lambda t: set_key(t, ada, key, value))

    def without(section):
        return design_with(base, "without-" + section, lambda t: re.sub(
            r"^\[%s\]\r?\n(?:(?!\[).*\r?\n?)*" % re.escape(section), "", t, flags=re.M))

    def cnc_line(key, value):
        """One CNC line whose Key holds Value, the others as the toolbox writes them."""
        line = {"S": "40", "X": "0", "Y": "0", "Z": "10", "K": "X+"}
        line[key] = value
        text = "".join("%s=%s\r\n" % kv for kv in line.items())
        def change(t):
            t = re.sub(r"^\[CNC\d+\]\r?\n(?:(?!\[).*\r?\n?)*", "", t, flags=re.M)
            if not re.search(r"^\[CNC\]", t, re.M):
                t += "\r\n[CNC]\r\n"
            return set_key(t, "CNC", "N", "1") + "\r\n[CNC1]\r\n" + text
        return design_with(base, "cnc-" + key, change)

    def column_counts(counts):
        """The measuring machine's [DIZUrir] with these column counts."""
        lines = "".join("S%d=%s\r\n" % (i + 1, c) for i, c in enumerate(counts))
        def change(t):
            t = re.sub(r"^\[DIZUrir\]\r?\n(?:(?!\[).*\r?\n?)*", "", t, flags=re.M)
            return t + "\r\n[DIZUrir]\r\nN=%d\r\n%s" % (len(counts), lines)
        return design_with(base, "dea-%d" % len(counts) + re.sub(r"[^a-z0-9]", "", "".join(counts)),
                           change)

    def face_item(old, new):
        return design_with(base, "face-" + re.sub(r"[^A-Za-z]", "", new),
                           lambda t: re.sub(r"^(\s*0=Source=.*)" + re.escape(old),
                                            lambda m: m.group(1) + new, t, count=1, flags=re.M))

    def face_cut(key, value):
        """The first adaptation's face-cut file with Key=Value in its [Main]."""
        target = os.path.join(WORK, "facecut-%s.qvx" % key)
        folder = ada + "/facecut.ini"
        with zipfile.ZipFile(base) as zin, zipfile.ZipFile(target, "w") as zout:
            found = False
            for item in zin.infolist():
                data = zin.read(item.filename)
                if item.filename.lower() == folder.lower():
                    data = set_key(data.decode("cp1252"), "Main", key, value).encode("cp1252")
                    found = True
                zout.writestr(item, data)
            if not found:
                zout.writestr(ada + "/FaceCut.ini", "[Main]\r\n%s=%s\r\n" % (key, value))
        return target

    def sequence_plus(number):
        def change(t):
            seq = re.search(r"^\s*Sequence=(.*?)\r?$", t, re.M).group(1)
            return set_key(t, "Ada", "Sequence", seq + "," + number)
        return design_with(base, "sequence-plus", change)

    # a workpiece face that is a pipe: its reader's open would wait for a writer for ever
    os.makedirs(os.path.join(WORK, "fifo"))
    piped = shutil.copy(base, os.path.join(WORK, "fifo"))
    for name in workpieces:
        os.mkfifo(os.path.join(WORK, "fifo", name))
    broken_name = shutil.copy(base, os.path.join(WORK, "zeilen\numbruch.qvx"))

    stored = design_with(base, "claims", extra=[lambda z: z.writestr(
        zipfile.ZipInfo("big.stp"), b"0123456789")])
    # (why, design, options, seconds, exit code, what standard error names, at most lines)
    rows = [
        ("read-only output folder", base, ["/Out=" + readonly], 10, 6, "Qv.txt", 20),
        ("a quote in the path", quoted, [], 60, 4, "nicht vorhanden", 20),
        ("a missing enabled face", faceless, [], 60, 5, workpieces[0], 20),
        ("an empty file", os.path.join(WORK, "empty.qvx"), [], 60, 4,
         "Datei konnte nicht gelesen werden", 20),
        ("a text file", os.path.join(WORK, "text.qvx"), [], 60, 4,
         "Datei konnte nicht gelesen werden", 20),
        ("random bytes", os.path.join(WORK, "random.qvx"), [], 60, 4,
         "Datei konnte nicht gelesen werden", 20),
        ("a length beyond double", frame("L", "1e400"), [], 60, 4, "L=1e400", 20),
        ("a height beyond the limit", frame("H", "99999999999"), [], 60, 4, "H=99999999999", 20),
        ("a position that is no number", frame("X", "nan"), [], 60, 4, "X=nan", 20),
        ("a negative count", adaptation("StndKons", "-5", "neg"), [], 60, 4, "StndKons=-5", 20),
        ("a count beyond the file", adaptation("StndKons", "100000000", "big"), [], 60, 4,
         "StndKons=100000000", 20),
        ("an adaptation's position nan", adaptation("X", "nan", "nan"), [], 60, 4, "X=nan", 20),
        ("an adaptation's position inf", adaptation("Y", "inf", "inf"), [], 60, 4, "Y=inf", 20),
        ("an adaptation's position 1e400", adaptation("Z", "1e400", "e400"), [], 60, 4,
         "Z=1e400", 20),
        ("a remark of 2 MB", adaptation("Bemerkung", "r" * (2 << 20), "remark"), [], 60, 4,
         "Bemerkung=", 20),
        ("an entry that claims 3 GiB", claims_size(stored, "big.stp", 3 << 30), [], 5, 4,
         "Datei zu groß", 20),
        ("a measure inside DimAn that is no number",
         adaptation("DimAn", "DA1e400 L=nan", "diman"), [], 60, 4, "DimAn=DA1e400 L=nan", 20),
        ("a section name of 2 MB",
         design_with(base, "section", lambda t: t + "\r\n[" + "s" * (2 << 20) + "]\r\nA=1\r\n"),
         [], 60, 4, "section name too long", 20),
        ("an archive with its design file twice",
         design_with(base, "main-twice",
                     extra=[lambda z: z.writestr("qvx-main.ini", main_ini.encode("cp1252"))]),
         [], 60, 4, "entry twice (qvx-main.ini)", 20),
        ("an empty design file in the archive", design_with(base, "main-empty", lambda t: ""),
         [], 60, 4, "Datei konnte nicht gelesen werden", 20),
        ("a length that is no number", frame("L", "abc"), [], 60, 4, "[Rahmen] L=abc", 20),
        ("a length with a decimal comma", frame("L", "850,5"), [], 60, 4, "L=850,5", 20),
        ("an empty length", frame("L", ""), [], 60, 4, "[Rahmen] L=:", 20),
        ("a negative length", frame("L", "-800"), [], 60, 4, "L=-800", 20),
        ("a length of 0", frame("L", "0"), [], 60, 4, "L=0", 20),
        ("a hexadecimal length", frame("L", "0x352"), [], 60, 4, "L=0x352", 20),
        ("a frame type of no name", frame("Frame", "frBogus"), [], 60, 4, "Frame=frBogus", 20),
        ("an active flag of neither", adaptation("Active", "vielleicht", "active"), [], 60, 4,
         "Active=vielleicht", 20),
        ("a direction of no name", adaptation("Richtung", "dirNirgends", "dir"), [], 60, 4,
         "Richtung=dirNirgends", 20),
        ("an adaptation's position abc", adaptation("X", "abc", "abc"), [], 60, 4, "X=abc", 20),
        ("an item of DimAn that is no number",
         adaptation("DimAn", "K12 DAnan DB24 L50", "dannan"), [], 60, 4, "DAnan", 20),
        ("a sequence naming a missing adaptation", sequence_plus("99"), [], 60, 4,
         "[Ada-99]: section missing", 20),
        ("a CNC slide's size that is no number", cnc_line("S", "Tisch A"), [], 60, 4,
         "[CNC1] S=Tisch A", 20),
        ("a CNC slide's position in parts of a mm", cnc_line("X", "2.5"), [], 60, 4,
         "[CNC1] X=2.5", 20),
        ("a CNC cable of no axis", cnc_line("K", "K1"), [], 60, 4, "[CNC1] K=K1", 20),
        ("a column count that is no number", column_counts(["2", "a"]), [], 60, 4,
         "[DIZUrir] S2=a", 20),
        ("a column count below 0", column_counts(["-1"]), [], 60, 4, "[DIZUrir] S1=-1", 20),
        ("more column types than the machine's", column_counts(["1"] * 10), [], 60, 4,
         "[DIZUrir] N=10", 20),
        ("a face enabled by neither", face_item("Enabled=1", "Enabled=vielleicht"), [], 60, 4,
         "Enabled=vielleicht: neither True nor False", 20),
        ("a face colour of no number", face_item(";Color=", ";Color=rot;x="), [], 60, 4,
         "Color=rot", 20),
        ("a face-cut edge of no number", face_cut("Edge", "breit"), [], 60, 4,
         "FaceCut.ini [Main] Edge=breit", 20),
        ("a face-cut status of no name", face_cut("Status", "fcsBogus"), [], 60, 4,
         "FaceCut.ini [Main] Status=fcsBogus", 20),
        ("a design without its adaptation list", without("Ada"), [], 60, 4,
         "[Ada]: section missing", 20),
        ("a design without its faces", without("Faces"), [], 60, 4, "[Faces]: section missing",
         20),
        ("an empty design argument", "", [], 60, 4, 'Projektdatei "" nicht vorhanden', 20),
        ("a misspelt output option", base, ["/Ouy=" + os.path.join(WORK, "ouy")], 10, 1,
         "/Ouy=", 20),
        ("a misspelt export option", base, ["/Expot=stl"], 10, 1, "/Expot=stl", 20),
        ("an unknown option", base, ["/Foo"], 10, 1, "/Foo", 20),
        ("an output option without its value", base, ["/Out", os.path.join(WORK, "o2")], 10, 1,
         "/Out", 20),
        ("a second design", base, [faceless], 10, 1, "nur ein Entwurf", 20),
        ("a line break in the design's name", broken_name, [], 10, 1, "zeilen\\numbruch", 20),
        ("a workpiece face that is a pipe", piped, [], 60, 5, "keine gewöhnliche Datei", 20),
        ("an entry packed beyond 1 to 1000",
         design_with(base, "packed", extra=[zeros("big.stp", 64)]), [], 5, 4, "Datei zu groß",
         20),
    ]
    for i, (why, design, more, seconds, expected, names, lines) in enumerate(rows):
        outdir = os.path.join(WORK, "out-%d" % i)
        args = [design, "/Batch"] + (more or ["/Out=" + outdir])
        code, out, err, elapsed, mib = run("row-%d" % i, args, seconds)
        print("%-36s exit %d in %.1f s, %d MiB, %d lines on standard error" %
              (why, code, elapsed, mib, len(err.splitlines())))
        check(why, code == expected, "exit code %d, expected %d" % (code, expected))
        check(why, names in err, "standard error does not name %r:\n%s" % (names, err[-2000:]))
        check(why, len(err.splitlines()) <= lines, "%d lines on standard error" %
              len(err.splitlines()))
        check(why, mib < MAX_MIB, "%d MiB of memory" % mib)
        said = [l for l in err.splitlines() if l.startswith("Fehler: ")]
        check(why, len(said) == len(set(said)), "a message said twice:\n" + "\n".join(said))
        if expected == 4:
            check(why, not os.path.exists(outdir), "the output folder was written")
        elif expected == 5:
            report = os.path.join(outdir, os.path.splitext(os.path.basename(design))[0] +
                                  ".report.txt")
            text = open(report, encoding="utf-8").read() if os.path.exists(report) else ""
            check(why, names in text, "the report does not name %r" % names)
    # a disk that fills during the export, as a file-size limit gives it in the sample's home
    for fmt, ext, limit in (("stl", ".stl", 2 << 20), ("igs", ".igs", 1 << 20)):
        why = "a full disk at the %s export" % fmt
        outdir = os.path.join(WORK, "full-" + fmt)
        code, out, err, elapsed, _ = run("full-" + fmt, [base, "/Batch", "/Export=" + fmt,
                                                         "/Out=" + outdir], 60, home="sample",
                                         file_limit=limit)
        print("%-36s exit %d in %.1f s" % (why, code, elapsed))
        check(why, code == 6, "exit code %d, expected 6:\n%s" % (code, err[-2000:]))
        named = '"%s"' % os.path.join(outdir, "base" + ext)
        check(why, named in err, "standard error does not name %s:\n%s" % (named, err[-2000:]))
        left = sorted(os.listdir(outdir)) if os.path.isdir(outdir) else []
        check(why, left in ([], ["base.report.txt"]), "the folder holds %s" % left)
        report = os.path.join(outdir, "base.report.txt")
        check(why, not os.path.exists(report) or "ExitCode=6" in open(report).read(),
              "a report that is not of exit code 6")

    # the same on a small disk of its own that fills, where this run may mount one: in a mount
    # namespace of its own, so the disk goes with it
    disk = os.path.join(WORK, "disk")
    os.makedirs(disk)
    script = ('mount -t tmpfs -o size=2m tmpfs "$0" || exit 97; "$@"; rc=$?; '
              'echo "== left:"; ls -A "$0/out"; exit $rc')
    wrap = ["unshare", "--mount", "--propagation", "private", "sh", "-c", script, disk]
    why = "a full disk of 2 MiB"
    try:
        probe = subprocess.run(["unshare", "--mount", "--propagation", "private", "sh", "-c",
                                'mount -t tmpfs -o size=2m tmpfs "$0" && echo mounted', disk],
                               capture_output=True, text=True, timeout=30).stdout
    except OSError:
        probe = ""
    if "mounted" not in probe:
        print("%-36s skipped: no disk of its own may be mounted here" % why)
    else:
        saved = CMD[:]
        CMD[:] = wrap + saved
        try:
            code, out, err, elapsed, _ = run("tmpfs", [base, "/Batch", "/Export=step,stl,wrl,igs",
                                                       "/Out=" + os.path.join(disk, "out")], 60,
                                             home="sample")
        finally:
            CMD[:] = saved
        print("%-36s exit %d in %.1f s" % (why, code, elapsed))
        check(why, code == 6, "exit code %d, expected 6:\n%s" % (code, err[-2000:]))
        check(why, "nicht geschrieben" in err and os.path.join(disk, "out") in err,
              "standard error does not name the file:\n" + err[-2000:])
        left = out.split("== left:\n", 1)[-1].split()
        check(why, left in ([], ["base.report.txt"]), "the disk holds %s" % left)

    # resources the program cannot do without, missing or damaged: the start stops naming them
    resources = os.path.join(os.path.dirname(os.path.realpath(CMD[-1])), "Resources")
    for why, text, names in (("no kit-tables.ini", None, "missing file"),
                             ("an empty kit-tables.ini", "", "damaged file"),
                             ("a kit-tables.ini without its screws",
                              open(os.path.join(resources, "kit-tables.ini"), encoding="utf-8")
                              .read().replace("[ScrewArticles]", "[Schrauben]"), "damaged file")):
        share = os.path.join(WORK, "share-" + why.replace(" ", "-"))
        folder = os.path.join(share, "Halvor", "Qv-Tessaro")
        shutil.copytree(resources, folder)
        os.remove(os.path.join(folder, "kit-tables.ini"))
        if text is not None:
            open(os.path.join(folder, "kit-tables.ini"), "w", encoding="utf-8").write(text)
        code, out, err, elapsed, _ = run("res-" + why.replace(" ", "-"), ["/Batch"], 60, share)
        print("%-36s exit %d in %.1f s" % (why, code, elapsed))
        check(why, code == 1, "exit code %d, expected 1" % code)
        kit = os.path.join(folder, "kit-tables.ini")
        check(why, '%s "%s"' % (names, kit) in err, "standard error does not name %r:\n%s" %
              (kit, err[-2000:]))
        check(why, "Batch: built" not in out, "built without it")
    check("a quote in the path", not os.path.exists(os.path.join(WORK, "other")),
          "another folder was written")
    os.chmod(os.path.join(WORK, "readonly"), 0o755)
    print("bad batch runs: %s" % ("all as expected" if not FAILED else "%d failed" % len(FAILED)))
    return 1 if FAILED else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    finally:
        shutil.rmtree(WORK, ignore_errors=True)
