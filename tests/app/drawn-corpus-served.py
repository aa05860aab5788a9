#!/usr/bin/env python3
"""How many of the drawn points a seed's designs serve: the corpus generator writes the designs
of the seed into a fresh folder, each drawn design ("gezogen-") is built through the batch, and
an adaptation counts as served when neither standard error nor the report names it, a design as
whole when it serves all its points with exit 0. Prints each design's figure, the messages of
those not served, and the sums. Run by hand, with a private home
for each command as the tests give them.

Usage: drawn-corpus-served.py <seed> [--only=<word>,...] <generator> -- <batch command> [args...]
(--only: just the designs whose names hold one of the words, e.g. robot,extern,mehrfach)
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

SEED = sys.argv[1]
SPLIT = sys.argv.index("--")
ONLY = [w for a in sys.argv[2:3] if a.startswith("--only=") for w in a[7:].split(",") if w]
GENERATOR, BATCH = sys.argv[2 + bool(ONLY):SPLIT], sys.argv[SPLIT + 1:]


def main_ini(qvx):
    with zipfile.ZipFile(qvx) as z:
        name = next(n for n in z.namelist() if n.lower().endswith("qvx-main.ini"))
        return z.read(name).decode("utf-8-sig", "replace")


def adaptations(qvx):
    """The active adaptations' section names, "Ada-NN"."""
    seq = re.search(r"^\s*Sequence=(.*)$", main_ini(qvx).split("[Ada]", 1)[1], re.M)
    return ["Ada-%02d" % int(n) for n in seq.group(1).split(",") if n.strip().isdigit()]


def frames(qvx):
    """The frame designs a multi-frame design lists, by their file names."""
    parts = main_ini(qvx).split("[Mehrfach]", 1)
    section = parts[1].split("\n[", 1)[0] if len(parts) > 1 else ""
    return re.findall(r"^\s*\d+=[^\t\n]*\t(.+?)\s*$", section, re.M)


def named(qvx, folder):
    """Each adaptation as the messages name it: its section, in a multi-frame design with the
    frame."""
    inner = frames(qvx)
    if not inner:
        return [(a, a) for a in adaptations(qvx)]
    return [(a, "%s (Rahmen %s)" % (a, f[:-len(".qvx")]))
            for f in inner for a in adaptations(os.path.join(folder, f))]


def main():
    work = tempfile.mkdtemp(prefix="qv-drawn-")
    env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_DATA_HOME=os.path.join(work, "data"), XDG_CACHE_HOME=os.path.join(work, "cache"))
    try:
        corpus = os.path.join(work, "corpus")
        gen = subprocess.run(GENERATOR + [corpus, SEED], env=env, capture_output=True)
        if gen.returncode != 0:
            sys.exit("the generator ended with %d: %s" % (
                gen.returncode, gen.stderr.decode("utf-8", "replace")[-2000:]))
        served = total = whole = designs = 0
        drawn = sorted(f for f in os.listdir(corpus) if f.startswith("gezogen-"))
        inner = {f for qvx in drawn for f in frames(os.path.join(corpus, qvx))}
        for qvx in (f for f in drawn if f not in inner and
                    (not ONLY or any(w in f for w in ONLY))):
            name = qvx[:-len(".qvx")]
            out = os.path.join(work, "out-" + name)
            p = subprocess.run(BATCH + [os.path.join(corpus, qvx), "/Batch", "/Out=" + out],
                               env=env, capture_output=True, stdin=subprocess.DEVNULL)
            err = p.stderr.decode("utf-8", "replace")
            report = os.path.join(out, name + ".report.txt")
            text = err + (open(report, encoding="utf-8").read() if os.path.exists(report) else "")
            adas = named(os.path.join(corpus, qvx), corpus)
            short = {n for a, n in adas if re.search(r"Adaption %sa?%s:" % (
                a, re.escape(n[len(a):])), text)}
            served += len(adas) - len(short)
            total += len(adas)
            designs += 1
            whole += not short and p.returncode == 0
            print("%s: %d of %d served, exit %d" % (name, len(adas) - len(short), len(adas),
                                                   p.returncode))
            for line in sorted(set(l for l in err.splitlines() if l.startswith("Adaption"))):
                print("    " + line)
        print("seed %s: %d of %d points served, %d of %d designs whole" % (
            SEED, served, total, whole, designs))
    finally:
        shutil.rmtree(work, ignore_errors=True)


main()
