#!/usr/bin/env bash
# A whole-program crash: the real binary ends by a fatal signal (the driver's test-only `crash`),
# leaves a report in the data folder, and the next start on that folder announces it as a statistics
# event once and keeps the report. Usage: crash_report.sh PASTURE_BINARY
set -uo pipefail
bin=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
fail() { echo "crash_report: $*"; echo "--- log"; cat "$data"/log*.txt 2>/dev/null; exit 1; }

# The real start-up: the crash reporter is installed in its first scene, before the loading screen.
# (The board itself waits for a first start's partner-game choice, which this scenario does not make.)
printf 'wait-for LoadingUI 60\ncrash SIGSEGV\n' >"$data/first.cmds"
PASTURE_ALLOW_CRASH=1 "$bin" --headless --data "$data" --script "$data/first.cmds" >"$data/first.jsonl" 2>"$data/log1.txt"
status=$?
# 128 + SIGSEGV: the process ended by the signal itself, as it would have without the reporter.
[ "$status" -eq 139 ] || fail "the crashing run exited with $status, not 139"
reports=("$data"/crashes/crash-*.txt)
[ -s "${reports[0]}" ] || fail "no crash report in $data/crashes"
grep -q '^signal: SIGSEGV' "${reports[0]}" || fail "the report does not name the signal"
grep -q '^backtrace:' "${reports[0]}" || fail "the report has no backtrace"

# Without the switch, the command is refused and the game runs on.
printf 'crash SIGSEGV\nframes 1\n' >"$data/refused.cmds"
env -u PASTURE_ALLOW_CRASH "$bin" --headless --scene Empty --data "$(mktemp -d -p "$data")" --script "$data/refused.cmds" >"$data/refused.jsonl" 2>"$data/log2.txt"
grep -q '"error":"crash: refused without PASTURE_ALLOW_CRASH=1"' "$data/refused.jsonl" || fail "crash was not refused: $(cat "$data/refused.jsonl")"
grep -q '"frame":' "$data/refused.jsonl" || fail "the game did not run on after a refused crash"

report=$(basename "${reports[0]}")
printf 'wait-for LoadingUI 60\nstats\nrestart\nwait-for LoadingUI 60\nstats\n' >"$data/second.cmds"
"$bin" --headless --data "$data" --script "$data/second.cmds" >"$data/second.jsonl" 2>"$data/log3.txt"
status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 3 ] || fail "the next start exited with $status"
first=$(sed -n 2p "$data/second.jsonl")
again=$(sed -n 5p "$data/second.jsonl")
grep -q "\"code\":\"crash_report\"" <<<"$first" || fail "the next start did not announce the crash: $first"
grep -q "SIGSEGV" <<<"$first" || fail "the announcement does not name the signal: $first"
grep -q "$report" <<<"$first" || fail "the announcement does not name the report: $first"
grep -q '"code":"crash_report"' "$data/statistics.jsonl" || fail "the statistics file lacks the announcement"
[ "$(grep -c '"code":"crash_report"' "$data/statistics.jsonl")" -eq 1 ] || fail "the report was announced again after a relaunch: $again"
[ -s "$data/crashes/$report" ] || fail "the report was not kept"
echo "crash_report: the report of a SIGSEGV was written, announced once and kept"
