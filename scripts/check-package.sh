#!/usr/bin/env bash
# Builds the .deb from a build tree, installs the programs into a scratch root
# (DESTDIR), makes a station home from the installed data and runs the installed
# vorn on it headless, renders each man page and compares its options with the
# program's --help, and runs lintian on the package (errors fail; warnings are shown).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

(cd "$build" && rm -f vorn_*.deb && cpack -G DEB >"$work/cpack.log") || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$build"/vorn_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsdl2-2.0-0 libpng16-16 console-setup-linux; do
  [[ $depends == *"$needed"* ]] || fail "the package does not depend on $needed ($depends)"
done

root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
bin=$root/usr/bin
for program in vorn zorlin chansim vorn-station; do
  [[ -x $bin/$program ]] || fail "$program was not installed"
done
[[ -f $root/usr/share/applications/vorn.desktop && -f $root/usr/share/icons/hicolor/scalable/apps/vorn.svg ]] ||
  fail "no desktop entry or icon"

# A station home from the installed data (found beside the installed program), and a
# first start in it: the first-time setup answered by a key script reaches the map.
"$bin/vorn" --headless --new-home "$work/station" >/dev/null
[[ -f $work/station/MAPS/PACNW.MAP && ! -e $work/station/CFIG73c.VRN ]] || fail "--new-home made no proper home"
echo '<wait 1> "N0CALL" <Enter> <Enter> <Enter> <Enter> <Enter> <Enter> <Enter> <Enter> <Enter> <wait 5> <Space> <wait 5>' \
  >"$work/keys.txt"
"$bin/vorn" --headless --home "$work/station" --keys "$work/keys.txt" --run-for 20 --clock "2024-05-18 08:00:00" \
  --dump-screen "$work/screen.txt" 2>/dev/null
grep -q "Portland" "$work/screen.txt" || fail "the installed vorn did not reach the map"

# Each man page renders without warnings and names the options --help names.
options() { grep -o -- '--[a-z][a-z-]*' | sort -u; }
for program in vorn zorlin chansim; do
  page=$root/usr/share/man/man1/$program.1.gz
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$work/$program.txt") || fail "man -l $program.1 failed"
  [[ -z $warnings ]] || fail "man -l $program.1: $warnings"
  diff <("$bin/$program" --help | options) <(options <"$work/$program.txt") >"$work/diff.txt" ||
    { cat "$work/diff.txt" >&2; fail "$program --help (<) and its man page (>) list different options"; }
done
man --warnings -l "$root/usr/share/man/man1/vorn-station.1.gz" >/dev/null 2>"$work/w.txt" && [[ ! -s $work/w.txt ]] ||
  fail "man -l vorn-station.1: $(cat "$work/w.txt")"

if command -v lintian >/dev/null; then
  lintian "$deb" 2>/dev/null | tee "$work/lintian.txt" || true
  ! grep -q '^E:' "$work/lintian.txt" || fail "lintian reports errors"
else
  fail "lintian not installed (scripts/setup.sh installs it)"
fi
echo "check-package: $(basename "$deb") builds, installs and runs; lintian reports no error"
