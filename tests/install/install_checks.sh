#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Checks of what `cmake --install` and `cpack -G DEB` deliver. "prepare"
# installs a build into a temporary prefix and builds the package from it;
# every other check reads what prepare left. In ./test the build is the
# test build itself (VEXA_BUILD_DIR), so nothing is compiled again;
# tools/check-release makes a hardened Release build and checks that.
# "hardening_flags" configures (without building) a hardened Release tree
# and checks the commands every object and the program would be made with;
# "hardening" checks the built program itself, so it needs the Release build.
# Usage: install_checks.sh prepare|release|layout|desktop_entry|manual_page|package|hardening_flags|hardening
# (the VEXA_* variables come from tests/install/CMakeLists.txt or tools/check-release)
set -euo pipefail

work=${VEXA_WORK_DIR:?}
build=${VEXA_BUILD_DIR:-$work/build}
prefix=$work/prefix
# Where CPACK_OUTPUT_FILE_PREFIX puts the package.
packages=$build/packages
version=${VEXA_VERSION:?}
export LC_ALL=C.UTF-8

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# What an install puts under its prefix, and nothing else.
expected_files() {
  cat <<'LIST' | sort
bin/vexa
share/applications/vexa.desktop
share/doc/vexa/README.md
share/doc/vexa/copyright
share/doc/vexa/docs/board.png
share/doc/vexa/docs/fidelity.md
share/icons/hicolor/64x64/apps/vexa.png
share/icons/hicolor/scalable/apps/vexa.svg
share/man/man6/vexa.6.gz
LIST
}

the_package() {
  local arch debs
  arch=$(dpkg --print-architecture)
  debs=("$packages"/vexa_*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one vexa_*.deb in $packages, found: ${debs[*]}"
  [ "$(basename "${debs[0]}")" = "vexa_${version}_${arch}.deb" ] || fail "package file is named $(basename "${debs[0]}")"
  echo "${debs[0]}"
}

# Installs $build and packages it.
prepare() {
  rm -rf "$prefix" "$packages"
  "${VEXA_CMAKE:?}" --install "$build" --prefix "$prefix" >/dev/null
  "${VEXA_CPACK:?}" -G DEB --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack -G DEB"; }
}

# The hardened Release tree, configured; built too with "build".
release_tree() {
  "${VEXA_CMAKE:?}" -S "${VEXA_SOURCE_DIR:?}" -B "$1" -G "${VEXA_GENERATOR:?}" \
    -DCMAKE_CXX_COMPILER="${VEXA_CXX:?}" -DCMAKE_BUILD_TYPE=Release \
    -DVEXA_TESTS=OFF -DVEXA_SANITIZE=OFF -DVEXA_HARDENING=ON \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$1.configure.log" 2>&1 ||
    { cat "$1.configure.log"; fail "configuring the Release build"; }
}

# The Release build that tools/check-release installs and checks.
release() {
  release_tree "$build"
  "$VEXA_CMAKE" --build "$build" --parallel "${VEXA_JOBS:-$(nproc)}"
  prepare
}

layout() {
  local found
  found=$(cd "$prefix" && find . -mindepth 1 \( -type f -o -type l \) -printf '%P\n' | sort)
  diff -u <(expected_files) <(echo "$found") || fail "installed files differ from the list (- expected, + found)"

  [ -x "$prefix/bin/vexa" ] || fail "bin/vexa is not executable"
  file -b "$prefix/bin/vexa" | grep -q '^ELF 64-bit.*pie executable' || fail "bin/vexa: $(file -b "$prefix/bin/vexa")"
  # The program says the version the package and the manual page carry.
  local said
  said=$("$prefix/bin/vexa" --version)
  said=${said%%$'\n'*}
  [ "$said" = "vexa $version" ] || fail "bin/vexa --version says '$said', project says $version"
  for data in $(expected_files | grep -v '^bin/'); do
    [ "$(stat -c %a "$prefix/$data")" = 644 ] || fail "$data has mode $(stat -c %a "$prefix/$data")"
  done

  local png=$prefix/share/icons/hicolor/64x64/apps/vexa.png svg=$prefix/share/icons/hicolor/scalable/apps/vexa.svg
  file -b "$png" | grep -q '^PNG image data, 64 x 64, 8-bit/color RGBA' || fail "64x64 icon: $(file -b "$png")"
  file -b "$svg" | grep -q 'SVG' || fail "scalable icon: $(file -b "$svg")"
  # The PNG is the SVG's own rendering at that size.
  rsvg-convert --width 64 --height 64 --output "$work/icon-check.png" "$svg"
  cmp -s "$work/icon-check.png" "$png" || fail "the 64x64 icon is not the rendering of the SVG"

  gzip -t "$prefix/share/man/man6/vexa.6.gz" || fail "the manual page is not a valid gzip file"
  cmp "$prefix/share/doc/vexa/README.md" "$VEXA_SOURCE_DIR/README.md"
  cmp "$prefix/share/doc/vexa/docs/fidelity.md" "$VEXA_SOURCE_DIR/docs/fidelity.md"
  cmp "$prefix/share/doc/vexa/docs/board.png" "$VEXA_SOURCE_DIR/docs/board.png"
  echo "layout: the $(expected_files | wc -l) expected files, nothing else"
}

desktop_entry() {
  local entry=$prefix/share/applications/vexa.desktop messages
  messages=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $messages"
  [ -z "$messages" ] || fail "desktop-file-validate has remarks: $messages"

  # A key of the main group, or of the group named second.
  key() { sed -n "/^\[${2:-Desktop Entry}\]/,/^\[/s/^$1=//p" "$entry"; }
  [ "$(key Type)" = Application ] || fail "Type=$(key Type)"
  [ "$(key Name)" = VEXA ] || fail "Name=$(key Name)"
  [ "$(key Terminal)" = false ] || fail "Terminal=$(key Terminal)"
  # Exec and Icon name what the install put in bin/ and the icon theme.
  [ "$(key Exec)" = vexa ] && [ -x "$prefix/bin/$(key Exec)" ] || fail "Exec=$(key Exec) is not the installed binary"
  [ "$(key Icon)" = vexa ] || fail "Icon=$(key Icon)"
  for size in 64x64/apps/vexa.png scalable/apps/vexa.svg; do
    [ -f "$prefix/share/icons/hicolor/$size" ] || fail "icon $size for Icon=vexa is missing"
  done
  key Categories | tr ';' '\n' | grep -qx Game || fail "Categories=$(key Categories) lacks Game"
  # The second way in: a game against the computer.
  [ "$(key Actions)" = "computer;" ] || fail "Actions=$(key Actions)"
  [ "$(key Name "Desktop Action computer")" = "Tegen de computer" ] || fail "the action's Name=$(key Name "Desktop Action computer")"
  [ "$(key Exec "Desktop Action computer")" = "vexa --computer" ] || fail "the action's Exec=$(key Exec "Desktop Action computer")"
  # Dutch, and every catalogue's words beside it.
  [ "$(key GenericName)" = "Bordspel met teerlingen" ] || fail "GenericName=$(key GenericName)"
  local po language
  for po in "$VEXA_SOURCE_DIR"/po/*.po; do
    language=$(basename "$po" .po)
    for field in GenericName Comment Keywords; do
      [ -n "$(key "$field\\[$language\\]")" ] || fail "no $field[$language] from $po"
    done
    [ -n "$(key "Name\\[$language\\]" "Desktop Action computer")" ] || fail "the action has no Name[$language]"
  done
  [ "$(key 'Comment\[en\]')" = "Two players, one keyboard: roll two dice, fill lines and collect points" ] ||
    fail "Comment[en]=$(key 'Comment\[en\]')"
  echo "desktop entry: valid, Exec and Icon resolve in the installed tree, the action plays against the computer, Dutch with every language's lines"
}

manual_page() {
  local page=$prefix/share/man/man6/vexa.6.gz text warnings
  # man finds it as vexa(6) from the install's own man directory.
  [ "$(MANPATH="$prefix/share/man" man -w 6 vexa)" = "$page" ] || fail "man -w 6 vexa does not find $page"

  warnings=$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1) || fail "groff failed: $warnings"
  [ -z "$warnings" ] || fail "groff warnings: $warnings"
  text=$(MANWIDTH=80 man --warnings -l "$page" 2>"$work/man.err" | col -b)
  [ ! -s "$work/man.err" ] || fail "man warnings: $(cat "$work/man.err")"

  for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS RULES "EXIT STATUS"; do
    grep -qx "$section" <<<"$text" || fail "no $section section"
  done
  for word in --window --help --version RETURN TAB ESC SPACE Alt+Enter "player 1" "player 2" 216 pillar bank; do
    grep -qF -- "$word" <<<"$text" || fail "the manual page does not mention $word"
  done
  grep -q "VEXA $version" <<<"$text" || fail "the manual page does not carry version $version"
  ! grep -q '@[A-Z_]*@' <<<"$text" || fail "an unfilled @VARIABLE@ is left in the manual page"
  echo "manual page: renders without warnings as vexa(6), version $version"
}

package() {
  local deb contents listed depends arch
  deb=$(the_package)
  arch=$(dpkg --print-architecture)
  echo "== dpkg-deb -c $(basename "$deb")"
  contents=$(dpkg-deb -c "$deb")
  echo "$contents"

  # The package holds what the install holds, under /usr, owned by root.
  listed=$(awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print $6 }' <<<"$contents" | sort)
  diff -u <(expected_files) <(echo "$listed") || fail "package files differ from the install (- expected, + found)"
  awk '{ if ($2 != "root/root") exit 1 }' <<<"$contents" || fail "files in the package not owned by root/root"
  grep -q '^-rwxr-xr-x .* \./usr/bin/vexa$' <<<"$contents" || fail "usr/bin/vexa is not mode 0755"

  echo "== dpkg-deb -f $(basename "$deb")"
  dpkg-deb -f "$deb"
  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = vexa ] || fail "Package: $(field Package)"
  [ "$(field Version)" = "$version" ] || fail "Version: $(field Version), project says $version"
  [ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
  [ "$(field Section)" = games ] || fail "Section: $(field Section)"
  [ -n "$(field Maintainer)" ] || fail "no Maintainer"
  [ -n "$(field Description)" ] || fail "no Description"
  depends=$(field Depends)
  echo "Depends: $depends"
  for library in 'libsdl2-2\.0-0' libc6; do
    grep -Eq "(^|, )$library( \(|,|$)" <<<"$depends" || fail "Depends does not name $library: $depends"
  done
  # The listing is read whole: grep -q stopping early would kill tar with
  # SIGPIPE, which pipefail reports as a missing file.
  local control
  control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t)
  grep -qx './md5sums' <<<"$control" || fail "no md5sums in the control archive"
  local unpacked=$work/unpacked-package
  rm -rf "$unpacked"
  dpkg-deb -x "$deb" "$unpacked"
  file -b "$unpacked/usr/bin/vexa" | grep -q ', stripped' || fail "the packaged binary is not stripped"

  # apt accepts it as `apt install ./vexa_*.deb` would: every dependency resolves.
  if apt-get install -s -q "$deb" >"$work/apt.log" 2>&1; then
    grep -E '^(Inst|Conf) vexa ' "$work/apt.log" || fail "apt would not install vexa: $(cat "$work/apt.log")"
  else
    fail "apt refuses the package: $(cat "$work/apt.log")"
  fi
}

# Every object of the Release build is compiled with the flags, not only
# those that happen to call a fortifiable function, and the program is
# linked as PIE with full RELRO.
check_commands() {
  local tree=$1 commands=$1/compile_commands.json missing=0 flag link
  [ -f "$commands" ] || fail "no $commands"
  for flag in '-fstack-protector-strong' '-D_FORTIFY_SOURCE=2' '-fPI[CE]' '-O[1-3s]'; do
    if grep '"command"' "$commands" | grep -vE -- " $flag " >/dev/null; then
      echo "compiled without $flag:" >&2
      grep '"command"' "$commands" | grep -vE -- " $flag " | sed 's/.* -o \([^ ]*\) .*/  \1/' >&2
      missing=1
    fi
  done
  if [ -f "$tree/build.ninja" ]; then
    link=$(cd "$tree" && ninja -t commands vexa | tail -n 1)
  else
    link=$(cat "$tree/app/CMakeFiles/vexa.dir/link.txt")
  fi
  for flag in '-Wl,-z,relro' '-Wl,-z,now' '-pie'; do
    grep -qE -- "(^| )$flag( |$)" <<<"$link" || { echo "vexa is linked without $flag: $link" >&2; missing=1; }
  done
  [ $missing -eq 0 ] || fail "hardening incomplete"
  echo "hardening flags: all $(grep -c '"command"' "$commands") objects compiled with -fstack-protector-strong, -D_FORTIFY_SOURCE=2, PIC/PIE and optimisation; vexa linked with -pie, -z relro, -z now"
}

hardening_flags() {
  release_tree "$work/release-configured"
  check_commands "$work/release-configured"
}

hardening() {
  local deb unpacked=$work/unpacked
  deb=$(the_package)
  rm -rf "$unpacked"
  dpkg-deb -x "$deb" "$unpacked"
  "${VEXA_HARDENING_CHECK:?}" "$prefix/bin/vexa" "$unpacked/usr/bin/vexa" || fail "hardening incomplete"
  check_commands "$build"
}

case "${1:-}" in
  prepare | release | layout | desktop_entry | manual_page | package | hardening_flags | hardening) "$1" ;;
  *) fail "usage: $0 prepare|release|layout|desktop_entry|manual_page|package|hardening_flags|hardening" ;;
esac
