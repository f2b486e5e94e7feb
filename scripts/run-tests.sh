#!/usr/bin/env bash
# Runs every test of a build with CTest, then once more, alone, each test that failed only
# because a script was stopped by its CPU budget (at most three).
# Usage: scripts/run-tests.sh <build dir> [-j <jobs> | -j<jobs>]
#
# A script's budget is CPU time on its thread's clock. On a virtual machine short of memory, the
# host can hold a virtual CPU for tens of milliseconds while the thread on it is charged for the
# time; the thread used no more of its own code meanwhile (no page fault, no context switch, no
# timer tick falls in the time). In a sanitizer build such a stall can stop a script that uses a
# fifth of its budget. Such a stop does not come back in a second run; a script that really
# uses too much is stopped again, and the run fails.
#
# A test failed by a budget stop when every failure its output reports ("<file>:<line>: Failure"
# and the lines up to the next "[ ... ]" line) shows the stop, and no such failure lies in a source
# whose text holds the stop's message: such a source provokes budget stops on purpose, so the stop
# a failure there shows is no stall. Any other failed test, a failed test that reports no failure
# of its own (a crash, a time-out), more than three failed tests, or a CTest run that did not
# finish (ended by a signal, its reports missing) fails the run at once. Only the reports this
# run wrote are read: the last run's are removed first.
set -uo pipefail

build=${1:?usage: scripts/run-tests.sh <build dir> [-j <jobs>]}
shift
jobs=1
while [ $# -gt 0 ]; do
  case $1 in
    -j) jobs=${2:?-j needs a job count}; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    *) echo "run-tests.sh: unknown argument: $1" >&2; exit 2 ;;
  esac
done
case $jobs in
  '' | *[!0-9]* | 0) echo "run-tests.sh: not a job count: $jobs" >&2; exit 2 ;;
esac
cd "$build" || exit 2
report=Testing/results.xml
failed_log=Testing/Temporary/LastTestsFailed.log
rm -f "$report" "$failed_log"
ctest -j "$jobs" --output-on-failure --timeout 300 --output-junit "$PWD/$report"
status=$?
[ "$status" -eq 0 ] && exit 0
if [ "$status" -gt 128 ]; then
  echo "CTest was ended by signal $((status - 128)) before it finished: the run failed"
  exit "$status"
fi

# The failed tests' numbers, when each one failed by a budget stop; nothing otherwise.
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' CMakeCache.txt 2>/dev/null)
again=$(python3 - "$report" "$failed_log" "$source_dir" <<'EOF'
import os
import re
import sys
import xml.etree.ElementTree as ET

report, failed_log, source_dir = sys.argv[1:4]
stop = "cpu budget exceeded"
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

failure_line = re.compile(r"^(.*):(\d+): Failure$")
provokes = {}


def provokes_stops(path):
    """Whether the source at `path` holds the stop's message (an unknown source does). A path
    is absolute, or relative to the build folder (the compiler's folder, as ccache's base folder
    writes it) or to the sources."""
    if path not in provokes:
        provokes[path] = True
        for full in (path, os.path.join(source_dir, path)):
            if os.path.isfile(full):
                with open(full, encoding="utf-8", errors="replace") as source:
                    provokes[path] = stop in source.read()
                break
    return provokes[path]


def failed_by_budget(output):
    """Whether the output reports failures, each showing a budget stop, none in a source that
    provokes budget stops on purpose."""
    failures = []
    current = None
    for line in output.splitlines():
        found = failure_line.match(line)
        if found:
            current = [found.group(1), ""]
            failures.append(current)
        elif line.startswith("["):
            current = None
        elif current is not None:
            current[1] += line + "\n"
    return bool(failures) and all(
        stop in text and not provokes_stops(path) for path, text in failures)


if all(failed_by_budget(outputs.get(name, "")) for name in failed):
    print(" ".join(sorted(failed.values(), key=int)))
EOF
)
[ -z "$again" ] && exit "$status"

for number in $again; do
  echo "Test #$number failed by a script's CPU budget: running it again alone"
  ctest -I "$number,$number" --output-on-failure --timeout 300 || exit "$status"
done
echo "Every test that failed by a script's CPU budget passed when run again alone"
