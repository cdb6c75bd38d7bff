#!/usr/bin/env bash
# The two commands and the benches refuse what they do not take, before they install, build or
# start anything: a clear sentence on stderr and exit code 2.
# arguments-test.sh SOURCE_DIR
set -uo pipefail
scripts=$1/scripts bench=$1/bench
fail=0
expect_refusal() {
  local what=$1 pattern=$2 err status
  shift 2
  err=$("$@" 2>&1 >/dev/null)
  status=$?
  if [ $status != 2 ] || ! grep -q -- "$pattern" <<<"$err"; then
    echo "$what: exit code $status, said: $err"
    fail=1
  fi
}
memoryRule='--memory takes a number of megabytes from 1 to 8796093022207'
for value in "" 0 -1 007 2k 1e3 " 512" 8796093022208 17592186044416 99999999999999999999999; do
  expect_refusal "scripts/run --memory='$value'" "$memoryRule" "$scripts/run" "--memory=$value"
done
expect_refusal "scripts/run --memory 8796093022208" "$memoryRule" "$scripts/run" --memory 8796093022208
expect_refusal "scripts/run --memory" "usage: scripts/run" "$scripts/run" --memory
expect_refusal "scripts/run --colour" "usage: scripts/run" "$scripts/run" --colour
expect_refusal "scripts/test --fast" "unknown argument '--fast'" "$scripts/test" --fast
expect_refusal "scripts/test all" "unknown argument 'all'" "$scripts/test" all
# The benches' counts, before any Wine session starts.
for script in worker event-wait backdrop vesk-fill; do
  for value in x 0 -3 10000 99999999999; do
    expect_refusal "bench/$script $value" "usage: bench/$script" "$bench/$script" "$value"
  done
  expect_refusal "bench/$script 1 2" "usage: bench/$script" "$bench/$script" 1 2
done
[ $fail = 0 ] && echo "every bad argument refused with exit code 2"
exit $fail
