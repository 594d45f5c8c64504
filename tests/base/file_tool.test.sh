#!/usr/bin/env bash
# Files through qvtool: open statuses, line reading, copying, 64-bit positions, and temporary files that
# leave nothing behind even when the process is killed.
set -u
fail=0
check() {  # check WHAT EXPECTED ACTUAL
    if [ "$2" != "$3" ]; then
        echo "FAIL: $1: expected [$2], got [$3]"
        fail=1
    fi
}

work=$(mktemp -d "${TMPDIR:-/tmp}/filetool.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Open statuses: missing file read 14; create new 0 then 15; read-only create 12; bad type 13.
check "fopen missing" 14 "$("$QVTOOL" fopen "$work/f" 1 4)"
check "fopen create new" 0 "$("$QVTOOL" fopen "$work/f" 2 1)"
check "fopen create new again" 15 "$("$QVTOOL" fopen "$work/f" 2 1)"
check "fopen read with create always" 12 "$("$QVTOOL" fopen "$work/f" 1 2)"
check "fopen type 32" 13 "$("$QVTOOL" fopen "$work/f" 3 32)"
printf 'old' > "$work/f"
check "fopen create always" 0 "$("$QVTOOL" fopen "$work/f" 2 2)"
check "create always truncates" 0 "$(stat -c %s "$work/f")"

# Lines keep their CR and LF; a zero byte adds nothing; the end gives 18.
printf 'a\r\nb\0c' > "$work/lines"
check "readlines" "$(printf '610d0a 0\n6263 0\n- 18')" "$("$QVTOOL" readlines "$work/lines")"
: > "$work/none"
check "readlines empty" "- 18" "$("$QVTOOL" readlines "$work/none")"

head -c 10000 /dev/urandom > "$work/src"
check "copy" 0 "$("$QVTOOL" copy "$work/src" "$work/dst")"
cmp -s "$work/src" "$work/dst" || { echo "FAIL: copy differs"; fail=1; }
"$QVTOOL" copy "$work/src" "$work/no/such/dir" 2>/dev/null && { echo "FAIL: copy into a missing folder"; fail=1; }

check "seek-tell beyond 4 GiB" 5000000000 "$("$QVTOOL" seek-tell "$work/src" 5000000000)"

# A temporary file has no name from the start: killing the process leaves nothing.
tmp="$work/tmpdir"
mkdir "$tmp"
coproc HOLD { TMPDIR="$tmp" exec "$QVTOOL" temp-demo --hold; }
pid=$HOLD_PID
read -r -t 60 line <&"${HOLD[0]}"
check "temp-demo" OK "$line"
check "temporary file has no name while open" "" "$(ls -A "$tmp")"
deleted=$(ls -l "/proc/$pid/fd" 2>/dev/null | grep -c "$tmp/temp.*(deleted)")
check "temporary file is open, unlinked" 1 "$deleted"
kill -9 "$pid"
wait "$pid" 2>/dev/null
check "nothing left after kill -9" "" "$(ls -A "$tmp")"
check "temp-demo without hold" OK "$(TMPDIR="$tmp" "$QVTOOL" temp-demo)"
check "nothing left after close" "" "$(ls -A "$tmp")"

exit $fail
