#!/usr/bin/env bash
# media_link_test.sh - the programs read the source Media folder itself, as a user editing it
# meets them: in this build, and in a scratch copy of the project whose build tree still holds a
# Media copy from an older build. There the build step replaces the copy; then the real program,
# copied beside it and started from another folder, shows each edit of the source Media without a
# rebuild, and a deletion after a plain rebuild of the step. A Media link to somewhere else is
# replaced without touching what it pointed at.
#   media_link_test.sh SOURCE_DIR BIN_DIR [CMAKE]
set -uo pipefail

source_dir=$1 bin_dir=$2 cmake=${3:-cmake}
fail() { echo "FAIL: $*"; exit 1; }

# This build: its Media is the source folder.
[[ -L $bin_dir/Media ]] || fail "$bin_dir/Media is not a link"
[[ $(realpath "$bin_dir/Media") == $(realpath "$source_dir/Media") ]] ||
    fail "$bin_dir/Media leads to $(realpath "$bin_dir/Media"), not the source Media"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/qm-media-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
project=$scratch/project
build=$project/build
mkdir -p "$project"
# The sources without their build trees: configured, never compiled.
for entry in "$source_dir"/*; do
    [[ $(basename "$entry") == build* ]] || cp -r "$entry" "$project/"
done

# A tree as an older build left it: a copy of Media that has fallen out of step.
mkdir -p "$build/bin/Media"
printf '[OBJECT]\nINUSE = 1\n' >"$build/bin/Media/Quillmark.VEC"
touch "$build/bin/Media/stale.txt"
printf '[OBJECT]\nNAME = nothing to draw\n' >"$project/Media/Quillmark.VEC"

build_step() {
    "$cmake" --build "$build" --target quillmark_media >"$scratch/build.log" 2>&1 ||
        fail "the build step failed: $(cat "$scratch/build.log")"
}
"$cmake" -S "$project" -B "$build" -DQM_TESTS=OFF -DQM_BENCH=OFF -DQM_GL=OFF \
    >"$scratch/configure.log" 2>&1 || fail "configure failed: $(cat "$scratch/configure.log")"
build_step
[[ -L $build/bin/Media && ! -e $build/bin/Media/stale.txt ]] || fail "the old copy was kept"
cp "$bin_dir/quillmark-linux" "$build/bin/"

# run WHAT STATUS STDOUT STDERR: the program, started from /, ends by itself as expected.
run() {
    local what=$1 status=$2 out=$3 err=$4 got
    (cd / && SDL_VIDEODRIVER=dummy timeout 20 "$build/bin/quillmark-linux" \
        >"$scratch/out.txt" 2>"$scratch/err.txt")
    got=$?
    [[ $got -eq $status ]] || fail "$what: status $got, not $status"
    [[ $(cat "$scratch/out.txt") == "$out" ]] || fail "$what: wrote '$(cat "$scratch/out.txt")'"
    [[ $(cat "$scratch/err.txt") == "$err" ]] ||
        fail "$what: wrote '$(cat "$scratch/err.txt")' on standard error"
}
run "after the first build" 1 "" "No data to be found!"

printf '[OBJECT]\nINUSE = 7\n' >"$project/Media/Quillmark.VEC"
run "after an edit, no rebuild" 1 "" "No data in key : DATA7"

rm "$project/Media/Quillmark.VEC"
build_step
run "after a deletion and a rebuild" 1 'request: fopen("Media/Quillmark.VEC", "rb") failed' ""

# A link to another folder: replaced, and the other folder keeps its files.
mkdir "$scratch/elsewhere"
touch "$scratch/elsewhere/keep.txt"
rm "$build/bin/Media"
ln -s "$scratch/elsewhere" "$build/bin/Media"
build_step
[[ $(realpath "$build/bin/Media") == $(realpath "$project/Media") ]] || fail "the link was kept"
[[ -e $scratch/elsewhere/keep.txt ]] || fail "a file behind the old link was deleted"

echo "ok: Media follows the source folder"
