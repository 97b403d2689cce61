#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Reports, in the manner of Debian's hardening-check, whether an ELF program
# carries PIE, the stack protector, fortified libc calls, RELRO and immediate
# binding; exits 1 when one is missing. Needs only readelf (binutils).
# Usage: check-hardening.sh PROGRAM...
set -uo pipefail

# libc functions that _FORTIFY_SOURCE replaces with a checked __*_chk twin.
fortifiable='memcpy|memmove|mempcpy|memset|stpcpy|stpncpy|strcpy|strncpy|strcat|strncat|sprintf|snprintf|vsprintf|vsnprintf|printf|fprintf|vprintf|vfprintf|dprintf|read|pread|pread64|recv|recvfrom|fgets|fread|getcwd|realpath|readlink|wmemcpy|wcscpy|wcsncpy|swprintf|poll|ppoll|explicit_bzero'

status=0
for program in "$@"; do
  echo "$program:"
  if ! header=$(readelf -hW "$program" 2>&1); then
    echo " not an ELF file: $header"
    status=1
    continue
  fi
  segments=$(readelf -lW "$program")
  dynamic=$(readelf -dW "$program")
  imports=$(readelf --dyn-syms -W "$program" | awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }' | sort -u)

  report() {  # name, verdict (yes/no/unknown), detail
    echo " $1: $2${3:+ ($3)}"
    [ "$2" = no ] && status=1
  }

  if grep -q 'Type:[[:space:]]*DYN' <<<"$header" && grep -q 'INTERP' <<<"$segments"; then
    report "Position Independent Executable" yes
  else
    report "Position Independent Executable" no "$(grep 'Type:' <<<"$header" | xargs)"
  fi

  if grep -qx '__stack_chk_fail' <<<"$imports"; then
    report "Stack protected" yes
  else
    report "Stack protected" no "__stack_chk_fail is not called"
  fi

  checked=$(grep -E '^__.+_chk$' <<<"$imports" | grep -v '^__stack_chk_fail$' | xargs)
  plain=$(grep -Ex "$fortifiable" <<<"$imports" | xargs)
  if [ -n "$checked" ]; then
    report "Fortify Source functions" yes "$checked"
  elif [ -n "$plain" ]; then
    report "Fortify Source functions" no "only unprotected: $plain"
  else
    report "Fortify Source functions" unknown "no fortifiable libc call"
  fi

  if grep -q 'GNU_RELRO' <<<"$segments"; then
    report "Read-only relocations" yes
  else
    report "Read-only relocations" no "no GNU_RELRO segment"
  fi

  if grep -Eq '\(BIND_NOW\)|\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*[[:space:]]NOW' <<<"$dynamic"; then
    report "Immediate binding" yes
  else
    report "Immediate binding" no "no BIND_NOW or FLAGS_1 NOW"
  fi
done
exit $status
