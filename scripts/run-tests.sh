#!/usr/bin/env bash
# Runs every test of a build with CTest, then once more, alone, each test that failed only
# because a script was stopped by its CPU budget.
# Usage: scripts/run-tests.sh <build dir> -j <jobs>
#
# A script's budget is CPU time on its thread's clock. On a virtual machine short of memory, the
# host can hold a virtual CPU for tens of milliseconds while the thread on it is charged for the
# time; the thread used no more of its own code meanwhile (no page fault, no context switch, no
# timer tick falls in the time). In a sanitizer build such a stall can stop a script that uses a
# fifth of its budget. Such a stop does not come back in a second run; a script that really
# uses too much is stopped again, and the run fails. A test that failed in any other way fails
# the run at once, and so does a failed test whose output shows no budget stop.
set -uo pipefail

build=$1
jobs=${3:-1}
cd "$build" || exit 2
report=Testing/results.xml
ctest -j "$jobs" --output-on-failure --timeout 300 --output-junit "$PWD/$report"
status=$?
[ "$status" -eq 0 ] && exit 0

# The failed tests' numbers, when each one's output shows a script stopped by its budget; nothing
# when any failed test's output shows none, or when more failed than a stall explains.
again=$(python3 - "$report" Testing/Temporary/LastTestsFailed.log <<'EOF'
import sys
import xml.etree.ElementTree as ET

report, failed_log = sys.argv[1], sys.argv[2]
failed = {}
try:
    for line in open(failed_log, encoding="utf-8", errors="replace"):
        number, _, name = line.strip().partition(":")
        if number.isdigit():
            failed[name] = number
    outputs = {}
    for case in ET.parse(report).getroot().iter("testcase"):
        out = case.find("system-out")
        outputs[case.get("name")] = (out.text or "") if out is not None else ""
except (OSError, ET.ParseError):
    sys.exit(0)
if not failed or len(failed) > 3:
    sys.exit(0)
if any("cpu budget exceeded" not in outputs.get(name, "") for name in failed):
    sys.exit(0)
print(" ".join(sorted(failed.values(), key=int)))
EOF
)
[ -z "$again" ] && exit "$status"

for number in $again; do
  echo "Test #$number failed by a script's CPU budget: running it again alone"
  ctest -I "$number,$number" --output-on-failure --timeout 300 || exit "$status"
done
echo "Every test that failed by a script's CPU budget passed when run again alone"
