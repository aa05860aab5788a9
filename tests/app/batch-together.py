#!/usr/bin/env python3
"""Batch builds as scripts and CI jobs run them: several at once for one user in a fresh home,
and runs killed on their way over an earlier result.

- Eight builds of the sample started at once in a fresh home all end with exit 0, each with a
  whole result, the article database made once.
- A build killed at ten points of its time over an earlier result leaves either that result
  whole or no report; a report that stands is one whole result of ExitCode=0.

Usage: batch-together.py <command> [args...]
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from fresh_home import fresh_home_env

CMD = sys.argv[1:]
WORK = tempfile.mkdtemp(prefix="qv-batch-together-")
FAILED = []
SANITIZED = "ASAN_OPTIONS" in os.environ
TIME_FACTOR = 6 if SANITIZED else 1


def check(name, ok, what):
    if not ok:
        FAILED.append("%s: %s" % (name, what))
        print("FAILED: %s: %s" % (name, what))


def home_env(name):
    return fresh_home_env(os.path.join(WORK, "home-" + name))


def start(env, args, name):
    out = open(os.path.join(WORK, name + ".out"), "w+b")
    err = open(os.path.join(WORK, name + ".err"), "w+b")
    p = subprocess.Popen(CMD + args, stdin=subprocess.DEVNULL, stdout=out, stderr=err, env=env,
                         start_new_session=True)
    p.files = (out, err)
    return p


def finish(p, seconds):
    try:
        p.wait(seconds * TIME_FACTOR)
    except subprocess.TimeoutExpired:
        os.killpg(p.pid, signal.SIGKILL)
        p.wait()
    out, err = p.files
    out.seek(0)
    err.seek(0)
    return p.returncode, out.read().decode("utf-8", "replace"), err.read().decode("utf-8",
                                                                                  "replace")


def result_files(folder):
    """The files of a results' folder by name with their bytes."""
    files = {}
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            files[name] = open(path, "rb").read()
    return files


def together():
    env = home_env("together")
    runs = [start(env, ["/Batch", "/Out=" + os.path.join(WORK, "out-%d" % i)], "together-%d" % i)
            for i in range(8)]
    results = [finish(p, 600) for p in runs]
    for i, (code, out, err) in enumerate(results):
        name = "build %d of 8" % (i + 1)
        check(name, code == 0, "exit code %d:\n%s%s" % (code, out[-1500:], err[-1500:]))
        report = result_files(os.path.join(WORK, "out-%d" % i)).get("Beispiel.report.txt", b"")
        check(name, b"\nExitCode=0\n" in report, "no report of ExitCode=0")
        check(name, " 0 articles" not in out, "an empty article database:\n" + out[-800:])
    # one database, no broken copy and nothing half made; a start that found the update of
    # another one's install step pending may have left its backup
    db = os.path.join(env["XDG_DATA_HOME"], "Halvor", "Qv-Tessaro", "db")
    names = sorted(os.listdir(db)) if os.path.isdir(db) else []
    other = [n for n in names if n not in ("Qv-Tessaro.sqlite", "Qv-Tessaro.sqlite.lock") and
             not n.endswith(".bak")]
    check("eight builds", "Qv-Tessaro.sqlite" in names and not other,
          "the database folder holds %s" % names)
    print("eight builds at once: exit codes %s" % [r[0] for r in results])


def killed():
    env = home_env("killed")
    out_dir = os.path.join(WORK, "killed-out")
    args = ["/Batch", "/Export=stl,wrl", "/Out=" + out_dir]
    began = time.monotonic()
    code, out, err = finish(start(env, args, "earlier"), 600)
    took = time.monotonic() - began
    if code != 0:
        print(out, err)
        check("the earlier result", False, "exit code %d" % code)
        return
    earlier = result_files(out_dir)
    check("the earlier result", "Beispiel.report.txt" in earlier and "Beispiel.stl" in earlier,
          "files %s" % sorted(earlier))
    # the report's own file tells the earlier one from a new one of the same text
    earlier_report = os.stat(os.path.join(out_dir, "Beispiel.report.txt")).st_ino
    for k in range(1, 11):
        name = "killed at %d0 %%" % k
        p = start(env, args, "killed-%d" % k)
        time.sleep(took * k / 11)
        try:
            os.killpg(p.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        code, _, _ = finish(p, 60)
        now = result_files(out_dir)
        report = now.get("Beispiel.report.txt")
        old = report is not None and \
            os.stat(os.path.join(out_dir, "Beispiel.report.txt")).st_ino == earlier_report
        if report is None:
            pass  # no report: nothing that looks like a result
        elif old:
            changed = [n for n in earlier if now.get(n) != earlier[n]]
            check(name, not changed, "the earlier report beside changed files %s" % changed)
        else:
            # a kill after the report may still give -9: the report is the result
            check(name, b"\nExitCode=0\n" in report, "a new report that is no good result")
            missing = [n for n in earlier if not now.get(n)]
            check(name, not missing, "a new report without %s" % missing)
        print("%-16s exit %s, %s" % (name, code, "no report" if report is None else
                                     "the earlier result" if old else "a new result"))
        # the next run starts over the earlier result again
        shutil.rmtree(out_dir)
        os.makedirs(out_dir)
        for n, data in earlier.items():
            open(os.path.join(out_dir, n), "wb").write(data)
        earlier_report = os.stat(os.path.join(out_dir, "Beispiel.report.txt")).st_ino
    # Every start takes the marks of the runs broken off before it, a killed one too: one
    # more run killed once its mark is there leaves one for the next start, whichever of the
    # runs above still ended on its own.
    marks = os.path.join(env["XDG_DATA_HOME"], "Halvor", "Qv-Tessaro", "Laeufe")
    p = start(env, args, "killed-marked")
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline and p.poll() is None and not (
            os.path.isdir(marks) and any(n.endswith(".mark") for n in os.listdir(marks))):
        time.sleep(0.05)
    try:
        os.killpg(p.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    finish(p, 60)
    # the next start tells once what the kills broke off; the one after tells nothing
    told = []
    for k in range(2):
        code, _, err = finish(start(env, args, "after-kills-%d" % k), 600)
        told.append([l for l in err.splitlines() if l.startswith("Hinweis: Der Programmlauf")])
        check("the start after the kills", code == 0, "exit code %d:\n%s" % (code, err[-1500:]))
    check("the start after the kills", told[0] and all('"Batch ' in l for l in told[0]),
          "the broken-off runs are not told:\n%s" % told[0])
    check("the start after that", not told[1], "told again:\n%s" % told[1])
    print("%-16s %d broken-off runs told, then %d" % ("after the kills", len(told[0]),
                                                     len(told[1])))


def main():
    together()
    killed()
    print("batch runs together: %s" % ("all as expected" if not FAILED else
                                       "%d failed" % len(FAILED)))
    return 1 if FAILED else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    finally:
        shutil.rmtree(WORK, ignore_errors=True)
