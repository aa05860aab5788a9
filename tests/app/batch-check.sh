#!/usr/bin/env bash
# Batch builds as a new user starts them: a fresh home, no display, no input. The sample built
# with its results, a missing design, a multi-frame design without files and an output folder
# that cannot be made, each with its exit code.
# Usage: batch-check.sh <command> [args...]
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAILED: $*"
    exit 1
}
# run <name> <expected code> <args...>: output in $work/<name>.out and .err
run() {
    local name=$1 expected=$2
    shift 2
    timeout 600 "${cmd[@]}" "$@" </dev/null >"$work/$name.out" 2>"$work/$name.err"
    local rc=$?
    cat "$work/$name.out" "$work/$name.err"
    [ "$rc" -eq "$expected" ] || fail "$name: exit code $rc, expected $expected"
}
cmd=("$@")

run sample 0 /Batch
out=$(sed -n 's/^Batch: built, results in //p' "$work/sample.out")
[ -n "$out" ] || fail "sample: no results folder named"
for f in Qv.txt Beispiel.stkl.csv Beispiel.qvx Beispiel.report.txt; do
    [ -s "$out/$f" ] || fail "sample: $out/$f missing"
done
grep -q '^ExitCode=0' "$out/Beispiel.report.txt" || fail "sample: report without ExitCode=0"
grep -q '^Status=statGo' "$out/Beispiel.report.txt" || fail "sample: status is not statGo"
# every adaptation with its console and nothing the builder warned about
python3 - "$out/Beispiel.report.txt" <<'PY' || fail "sample: the report lists warnings or errors"
import sys
text = open(sys.argv[1], encoding="utf-8").read()
for section in ("Builder", "Fehler"):
    lines = text.split("[" + section + "]\n", 1)[1].split("\n")
    body = lines[: lines.index("")] if "" in lines else lines
    if body:
        print(section + ": " + " | ".join(body))
        sys.exit(1)
# the information list holds the design's status groups and nothing a build warned about
info = text.split("[Information]\n", 1)[1].split("\n[Builder]\n", 1)[0]
groups = [l for l in info.split("\n") if l.startswith("[")]
other = [g for g in groups if not g.startswith("[STATUS ")]
if other or not groups:
    print("Information: " + " | ".join(other or ["no status groups"]))
    sys.exit(1)
PY
grep -q '^\[Qv-' "$out/Qv.txt" || fail "sample: no element in the part list"
# the bill in the window's language: a catalogue cuboid and a special length spelt alike
python3 - "$out/Beispiel.stkl.csv" <<'PY' || fail "sample: the bill spells one article two ways"
import sys
rows = [l.split(";") for l in open(sys.argv[1], encoding="latin-1").read().splitlines()[2:]]
names = {r[3] for r in rows if len(r) > 3 and r[2].startswith("1022")}
special = {r[3] for r in rows if len(r) > 3 and r[2] == "Sonder" and r[5].startswith("50x50x")}
if names != {"Quader Light"} or special != {"Quader Light"}:
    print("catalogue cuboids %s, special lengths %s" % (sorted(names), sorted(special)))
    sys.exit(1)
PY
sample=$(dirname "$out")/Beispiel.qvx
[ -s "$sample" ] || fail "no sample design at $sample"

# the sample, which ships without its stored results, built quickly: every console as in full
full=$(grep -c '^\[Qv-' "$out/Qv.txt")
run quick 0 "$sample" /Batch /Build=quick "/Out=$work/quick"
quick=$(grep -c '^\[Qv-' "$work/quick/Qv.txt")
[ "$quick" -eq "$full" ] || fail "quick: $quick parts, the full build $full"

run missing 4 "$work/no such/design.qvx" /Batch
grep -q 'design.qvx' "$work/missing.err" || fail "missing: the file is not named"

# the sample turned into a multi-frame design without any frame file
python3 - "$sample" "$work/multi.qvx" <<'PY'
import sys, zipfile
src, dst = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(src) as zin, zipfile.ZipFile(dst, "w", zipfile.ZIP_DEFLATED) as zout:
    for item in zin.infolist():
        data = zin.read(item.filename)
        if item.filename.lower().endswith("qvx-main.ini"):
            data = data.replace(b"System=sysStdBase", b"System=sysMultiFr")
        zout.writestr(item, data)
PY
run multi 5 "$work/multi.qvx" /Batch
grep -q 'Keine Datei(en) für Mehrfach-Rahmen gewählt!' "$work/multi.err" ||
    fail "multi: the refusal is not on standard error"

touch "$work/file"
run unwritable 6 "$sample" /Batch "/Out=$work/file/out"
echo "batch runs: all as expected"
