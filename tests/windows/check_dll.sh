#!/bin/sh
# The export table of sheetout.dll is exactly cmake/sheetout.def (names undecorated, fixed
# ordinals), and the DLL and the command line import system DLLs only.
# usage: check_dll.sh OBJDUMP DLL EXE DEF
set -eu
objdump=$1 dll=$2 exe=$3 def=$4
status=0

# "[ordinal] name" lines of the export table's name pointer table, as ordinal name.
exports=$("$objdump" -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^[[:space:]]*\[ *\([0-9]*\)\] \(.*\)$/\1 \2/p' | while read -r index name; do
    echo "$((index + 1)) $name"; done | sort -n)
expected=$(sed -n 's/^  \(Xls[A-Za-z]*\)\(@[0-9]*\)\{0,1\} @\([0-9]*\)$/\3 \1/p' "$def" | sort -n)
if [ "$exports" != "$expected" ]; then
  echo "exports of $dll:"; echo "$exports"; echo "expected:"; echo "$expected"; status=1
fi

for f in "$dll" "$exe"; do
  for imported in $("$objdump" -p "$f" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
    case $(echo "$imported" | tr 'A-Z' 'a-z') in
      kernel32.dll | msvcrt.dll | ole32.dll | shell32.dll | windowscodecs.dll) ;;
      *) echo "$f imports $imported"; status=1 ;;
    esac
  done
done
exit $status
