#!/usr/bin/env python3
"""The committed corpus of designs is what its generator writes: the generator run into a fresh
folder gives the same files, the design files' entries equal and the STEP files equal bar the
time stamp in their header.

Usage: design-corpus-check.py <corpus folder> <generator command> [args...]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

CORPUS, CMD = sys.argv[1], sys.argv[2:]


def entries(qvx):
    with zipfile.ZipFile(qvx) as z:
        return {n: z.read(n) for n in z.namelist()}


def step_text(stp):
    with open(stp, "rb") as f:
        return re.sub(rb"FILE_NAME\([^;]*;", b"FILE_NAME();", f.read())


def main():
    work = tempfile.mkdtemp(prefix="qv-corpus-")
    try:
        p = subprocess.run(CMD + [work], stdin=subprocess.DEVNULL, capture_output=True)
        if p.returncode != 0:
            print(p.stdout.decode(), p.stderr.decode())
            return "the generator ended with %d" % p.returncode
        made, kept = sorted(os.listdir(work)), sorted(os.listdir(CORPUS))
        if made != kept:
            return "files differ: made %s, committed %s" % (
                sorted(set(made) - set(kept)), sorted(set(kept) - set(made)))
        for name in made:
            a, b = os.path.join(work, name), os.path.join(CORPUS, name)
            same = entries(a) == entries(b) if name.endswith(".qvx") else \
                step_text(a) == step_text(b)
            if not same:
                return "%s differs from what the generator writes" % name
        return None
    finally:
        shutil.rmtree(work, ignore_errors=True)


error = main()
if error:
    print("FAILED: " + error)
    sys.exit(1)
print("the corpus is what its generator writes")
