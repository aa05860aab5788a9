#!/usr/bin/env python3
"""How many of the drawn points a seed's designs serve: the corpus generator writes the designs
of the seed into a fresh folder, each drawn design ("gezogen-") is built through the batch, and
an adaptation counts as served when neither standard error nor the report names it. Prints each
design's figure, the messages of those not served, and the sum. Run by hand, with a private home
for each command as the tests give them.

Usage: drawn-corpus-served.py <seed> <generator> -- <batch command> [args...]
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
GENERATOR, BATCH = sys.argv[2:SPLIT], sys.argv[SPLIT + 1:]


def adaptations(qvx):
    """The active adaptations' section names, "Ada-NN"."""
    with zipfile.ZipFile(qvx) as z:
        name = next(n for n in z.namelist() if n.lower().endswith("qvx-main.ini"))
        text = z.read(name).decode("utf-8-sig", "replace")
    seq = re.search(r"^\s*Sequence=(.*)$", text.split("[Ada]", 1)[1], re.M)
    return ["Ada-%02d" % int(n) for n in seq.group(1).split(",") if n.strip().isdigit()]


def main():
    work = tempfile.mkdtemp(prefix="qv-drawn-")
    env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_DATA_HOME=os.path.join(work, "data"), XDG_CACHE_HOME=os.path.join(work, "cache"))
    try:
        corpus = os.path.join(work, "corpus")
        subprocess.run(GENERATOR + [corpus, SEED], env=env, check=True, capture_output=True)
        served = total = 0
        for qvx in sorted(f for f in os.listdir(corpus) if f.startswith("gezogen-")):
            name = qvx[:-len(".qvx")]
            out = os.path.join(work, "out-" + name)
            p = subprocess.run(BATCH + [os.path.join(corpus, qvx), "/Batch", "/Out=" + out],
                               env=env, capture_output=True, stdin=subprocess.DEVNULL)
            err = p.stderr.decode("utf-8", "replace")
            report = os.path.join(out, name + ".report.txt")
            text = err + (open(report, encoding="utf-8").read() if os.path.exists(report) else "")
            adas = adaptations(os.path.join(corpus, qvx))
            short = {a for a in adas if re.search(r"Adaption %sa?:" % a, text)}
            served += len(adas) - len(short)
            total += len(adas)
            print("%s: %d of %d served, exit %d" % (name, len(adas) - len(short), len(adas),
                                                   p.returncode))
            for line in sorted(set(l for l in err.splitlines() if l.startswith("Adaption"))):
                print("    " + line)
        print("seed %s: %d of %d points served" % (SEED, served, total))
    finally:
        shutil.rmtree(work, ignore_errors=True)


main()
