#!/bin/bash
# scripts/run-benchmarks.sh over fake benchmark programs: a clean set passes, and one whose report
# holds an error, or that exits with a failure, fails the run by name without stopping the rest;
# one that hangs is stopped at the time limit and named, the programs after it still run; one that
# exits 0 without its report fails by name; a folder with no benchmark program fails. Ctrl+C at
# the terminal (a pty), and SIGTERM or SIGHUP to the run's process group, end the running bench
# and what it started within seconds: no later bench starts, no process of the run is left, and
# the run says it was interrupted, not that a bench ran past its limit.
source scripts/tests/lib.sh

# A fake bench writes a report as Google Benchmark does, with an error when it is `bench_error`,
# exits 1 when it is `bench_crash`, hangs (ignoring SIGTERM, as a program stuck in a join would
# not end on it either) when it is `bench_hang`, exits 0 without a report when it is
# `bench_silent`, and when it is `bench_sleep` starts a child that ignores SIGTERM (its command
# line names the work folder, so it can be found) and sleeps; each leaves a mark that it ran.
fake() {
  mkdir -p "$work/$2"
  cat >"$work/$2/$1" <<FAKE
#!/bin/bash
touch "$work/$1.ran"
for arg in "\$@"; do
  case "\$arg" in --benchmark_out=*) out="\${arg#--benchmark_out=}" ;; esac
done
if [ "$1" = bench_hang ]; then
  trap '' TERM
  while :; do sleep 1; done
fi
[ "$1" = bench_silent ] && exit 0
if [ "$1" = bench_sleep ]; then
  bash -c 'trap "" TERM; touch "\$0.child"; while :; do sleep 0.1; done' "$work/bench_sleep" &
  while :; do sleep 0.1; done
fi
error=false
[ "$1" = bench_error ] && error=true
printf '{\n  "benchmarks": [\n    {\n      "name": "BM_X",\n      "error_occurred": %s\n    }\n  ]\n}\n' "\$error" >"\$out"
[ "$1" != bench_crash ]
FAKE
  chmod +x "$work/$2/$1"
}
fake bench_a clean
fake bench_b clean
out=$(bash scripts/run-benchmarks.sh "$work/clean" 2>&1) || fail "a clean run failed: $out"
for name in bench_a bench_b; do [ -f "$work/$name.ran" ] || fail "$name did not run"; done

fake bench_a bad
fake bench_error bad
fake bench_crash bad
fake bench_z bad
rm -f "$work"/*.ran
if out=$(bash scripts/run-benchmarks.sh "$work/bad" 2>&1); then fail "errors passed: $out"; fi
grep -q "2 benchmark programs failed or reported errors: bench_crash bench_error" <<<"$out" ||
  fail "the failures are not named: $out"
[ -f "$work/bench_z.ran" ] || fail "a failure stopped the programs after it"

fake bench_a stuck
fake bench_hang stuck
fake bench_z stuck
rm -f "$work"/*.ran
start=$SECONDS
if out=$(BENCH_LIMIT=1 bash scripts/run-benchmarks.sh "$work/stuck" 2>&1); then
  fail "a hanging bench passed: $out"
fi
grep -q "bench_hang ran past its limit of 1 s and was stopped" <<<"$out" ||
  fail "the hanging bench is not named: $out"
grep -q "1 benchmark programs failed or reported errors: bench_hang" <<<"$out" ||
  fail "the hanging bench is not counted as failed: $out"
[ -f "$work/bench_z.ran" ] || fail "a hanging bench stopped the programs after it"
[ $((SECONDS - start)) -lt 60 ] || fail "the limit did not end the hanging bench"

fake bench_a silent
fake bench_silent silent
if out=$(bash scripts/run-benchmarks.sh "$work/silent" 2>&1); then fail "a missing report passed: $out"; fi
grep -q "bench_silent exited 0 without writing its report" <<<"$out" ||
  fail "the missing report is not named: $out"
grep -q "1 benchmark programs failed or reported errors: bench_silent" <<<"$out" ||
  fail "the bench without a report is not counted as failed: $out"

# The run's processes: every one whose command line names the work folder (the run's script, the
# benches, timeout and the bench's child).
run_processes() { pgrep -f -- "$work/" | grep -vx "$$"; }
# After an interrupted run: nothing of it is left, it failed, it says why, and no later bench ran.
check_interrupted() {
  local how="$1" status="$2" out="$3" elapsed="$4" left
  [ "$status" -ne 0 ] || fail "$how: the interrupted run exited 0: $out"
  grep -q "interrupted by SIG" <<<"$out" || fail "$how: the run does not say it was interrupted: $out"
  if grep -q "ran past its limit" <<<"$out"; then fail "$how: the interrupted bench is blamed on the limit: $out"; fi
  [ ! -f "$work/bench_z.ran" ] || fail "$how: a bench started after the interruption"
  [ "$elapsed" -le 5 ] || fail "$how: the run took $elapsed s to end after the signal"
  sleep 0.5
  left=$(run_processes)
  if [ -n "$left" ]; then
    fail "$how: processes of the run are left: $(ps -o pid=,args= -p "${left//$'\n'/,}")"
    # Only those, by their ids.
    kill -KILL $left 2>/dev/null
  fi
}
wait_started() {
  local i
  for i in $(seq 100); do
    [ -f "$work/bench_sleep.child" ] && return 0
    sleep 0.1
  done
  fail "$1: the sleeping bench did not start"
  return 1
}
fake bench_a sleepy
fake bench_sleep sleepy
fake bench_z sleepy

# Ctrl+C typed at the terminal: the run is the terminal's foreground job, as under `make bench`.
rm -f "$work"/*.ran "$work/bench_sleep.child"
out=$(BENCH_LIMIT=20 python3 - "$work/sleepy" "$work/bench_sleep.child" <<'PY'
import os, pty, select, signal, sys, time
folder, started = sys.argv[1], sys.argv[2]
pid, fd = pty.fork()
if pid == 0:
    os.execvp("bash", ["bash", "scripts/run-benchmarks.sh", folder])
deadline = time.time() + 10
while not os.path.exists(started) and time.time() < deadline:
    time.sleep(0.05)
os.write(fd, b"\x03")
sent = time.time()
# The output until the run ends (or 30 s, for a run that goes on or leaves the terminal open).
chunks = []
code = None
open_ = True
while time.time() < sent + 30 and (open_ or code is None):
    if open_ and select.select([fd], [], [], 0.1)[0]:
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            chunk = b""
        chunks.append(chunk)
        open_ = bool(chunk)
    elif not open_:
        time.sleep(0.05)
    if code is None:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            code = os.waitstatus_to_exitcode(status)
            elapsed = int(time.time() - sent)
if code is None:
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    code, elapsed = 0, 99
sys.stdout.write(b"".join(chunks).decode(errors="replace"))
print("\nstatus %d elapsed %d" % (code if code >= 0 else 128 - code, elapsed))
PY
)
status=$(sed -n 's/^status \([0-9]*\) elapsed .*/\1/p' <<<"$out")
elapsed=$(sed -n 's/^status [0-9]* elapsed \([0-9]*\)/\1/p' <<<"$out")
check_interrupted "Ctrl+C" "${status:-0}" "$out" "${elapsed:-99}"

# SIGTERM (a CI cancel) and SIGHUP (a closed terminal) to the run's process group.
for signal in TERM HUP; do
  rm -f "$work"/*.ran "$work/bench_sleep.child"
  BENCH_LIMIT=20 setsid bash scripts/run-benchmarks.sh "$work/sleepy" >"$work/out" 2>&1 &
  run=$!
  if wait_started "SIG$signal"; then
    [ "$(ps -o pgid= -p "$run" | tr -d ' ')" = "$run" ] || fail "SIG$signal: the run has no group of its own"
    kill -s "$signal" -- "-$run"
  fi
  sent=$SECONDS
  { wait "$run"; } 2>/dev/null
  status=$?
  check_interrupted "SIG$signal" "$status" "$(cat "$work/out")" $((SECONDS - sent))
done

mkdir -p "$work/empty"
if out=$(bash scripts/run-benchmarks.sh "$work/empty" 2>&1); then fail "an empty folder passed: $out"; fi
grep -q "holds no benchmark program" <<<"$out" || fail "an empty folder is not named: $out"

[ "$failures" -eq 0 ] || exit 1
echo "run-benchmarks: all cases passed"
