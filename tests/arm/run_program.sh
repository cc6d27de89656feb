#!/usr/bin/env bash
# run_program.sh - starts one ARM program of ours as a user would, under the user-mode emulator,
# and ends it as the system would: a scratch folder holding the program and the shipped Media,
# started from another folder with SDL's dummy video driver, ended by SIGTERM, which must end
# it with status 0 and nothing written.
#   run_program.sh PROGRAM MEDIA_DIR static|dynamic EMULATOR [EMULATOR ARGS...]
# "static" also requires `file` to call the program statically linked.
set -uo pipefail

program=$1 media=$2 linkage=$3
shift 3
emulator=("$@")
name=$(basename "$program")

fail() { echo "FAIL $name: $*"; exit 1; }

kind=$(file -b "$program")
[[ $kind == *"ELF 32-bit"*ARM* ]] || fail "not a 32-bit ARM program: $kind"
if [[ $linkage == static ]]; then
    [[ $kind == *"statically linked"* ]] || fail "not statically linked: $kind"
else
    [[ $kind == *"dynamically linked"* ]] || fail "not dynamically linked: $kind"
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/qm-arm-XXXXXX")
child=
cleanup() {
    [[ -n $child ]] && kill -KILL "$child" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
cp "$program" "$dir/$name"
cp -r "$media" "$dir/Media"

# Started from / so that the program must find its Media beside itself.
(cd / && exec env SDL_VIDEODRIVER=dummy "${emulator[@]}" "$dir/$name" >"$dir/out.txt" 2>"$dir/err.txt") &
child=$!

# Emulated start-up takes a moment; the program must still be running its frame loop after it.
sleep 3
kill -0 "$child" 2>/dev/null || {
    wait "$child"
    fail "ended before the quit, status $?: $(cat "$dir/out.txt" "$dir/err.txt")"
}
kill -TERM "$child"
status=
for _ in $(seq 100); do
    if ! kill -0 "$child" 2>/dev/null; then
        wait "$child"
        status=$?
        break
    fi
    sleep 0.1
done
[[ -n $status ]] || fail "still running 10 s after SIGTERM"
child=
[[ $status -eq 0 ]] || fail "status $status after SIGTERM: $(cat "$dir/err.txt")"
[[ ! -s $dir/out.txt && ! -s $dir/err.txt ]] || fail "wrote: $(cat "$dir/out.txt" "$dir/err.txt")"
echo "ok $name: ran under emulation, ended by SIGTERM with status 0"
