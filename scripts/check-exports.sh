#!/bin/sh
# Compares what a built library exports with the committed list of its
# exported interface, so that any change to the interface is deliberate and
# shows in review.
#
#   scripts/check-exports.sh [--update] BINARY LIST [ABI]
#
# BINARY is a shared object, libMaskSchedule.so or its window layer
# libMaskScheduleWindowLayer.so (its dynamic symbol table, nm -D), or
# MaskSchedule.dll (its export table, objdump -p; OBJDUMP names the objdump
# of the DLL's architecture, default x86_64-w64-mingw32-objdump; with READOBJ
# set, llvm-readobj --coff-exports reads it instead). GCC's names are
# demangled; Microsoft's (the DLL built with the MSVC ABI) stay as the
# linker sees them. The names are sorted, one per line. A difference prints a unified diff
# (- committed, + built) and exits 1.
#
# ABI (shared object only) is the committed abidw description of the
# interface: abidiff compares it with the built library, types included (a
# changed record layout, a changed signature), and a difference prints
# abidiff's report and exits 1.
#
# --update writes the built list (and ABI) instead, for a change that is
# meant.
set -eu

update=
if [ "${1:-}" = --update ]; then
  update=1
  shift
fi
[ $# -eq 2 ] || [ $# -eq 3 ] || { echo "usage: $0 [--update] BINARY LIST [ABI]" >&2; exit 2; }
binary=$1
list=$2
abi=${3:-}
root=$(cd "$(dirname "$0")/.." && pwd)
[ -f "$binary" ] || { echo "$0: no such file: $binary" >&2; exit 2; }

current=$(mktemp)
trap 'rm -f "$current"' EXIT

case "$binary" in
  *.dll | *.DLL)
    if [ -n "${READOBJ:-}" ]; then
      "$READOBJ" --coff-exports "$binary" | sed -n 's/^[[:space:]]*Name: //p' |
        LC_ALL=C sort >"$current"
    else
    # The names of the export table ("[ordinal] name" lines after the name
    # pointer table's header, up to the next blank line).
    "${OBJDUMP:-x86_64-w64-mingw32-objdump}" -p "$binary" |
      sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
      sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' |
      c++filt | LC_ALL=C sort >"$current"
    fi
    ;;
  *)
    nm -D --defined-only "$binary" | awk '{ print $3 }' | c++filt | LC_ALL=C sort >"$current"
    ;;
esac

if [ -n "$update" ]; then
  cat "$current" >"$list"
  echo "$list: $(wc -l <"$list") exported names written"
  if [ -n "$abi" ]; then
    # Source paths relative to the repository, so that the file does not
    # depend on where it was built (abidiff ignores them anyway).
    abidw --no-corpus-path --no-comp-dir-path --no-show-locs --exported-interfaces-only "$binary" |
      sed "s|$root/||g" >"$abi"
    echo "$abi: written"
  fi
  exit 0
fi
status=0
if ! [ -f "$list" ]; then
  echo "$0: no committed list $list; write it with --update" >&2
  exit 1
fi
if ! diff -u --label "$list (committed)" --label "$binary (built)" "$list" "$current"; then
  echo "$binary: its exports differ from $list (- committed, + built)." >&2
  status=1
else
  echo "$binary: exports match $list ($(wc -l <"$list") names)"
fi
if [ -n "$abi" ]; then
  if ! report=$(abidiff --no-show-locs "$abi" "$binary" 2>&1); then
    printf '%s\n' "$report"
    echo "$binary: its interface differs from $abi (abidiff: first the committed, then the built)." >&2
    status=1
  else
    echo "$binary: interface matches $abi (abidiff)"
  fi
fi
if [ $status -ne 0 ]; then
  echo "If the change is meant: $0 --update $binary $list${abi:+ $abi}" >&2
fi
exit $status
