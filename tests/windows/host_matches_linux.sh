#!/bin/sh
# Runs the host of host.c through sheetout.dll under Wine and through libsheetout.so of the
# Linux build, compares their files byte for byte (those without JPEG pictures, which the
# two systems decode with different libraries), and has xlrd, olefile, Apache POI and
# LibreOffice read every file of the Windows build.
# The command line renders the example invoice on both systems too.
# usage: host_matches_linux.sh LINUX_BUILD WINDOWS_HOST WINDOWS_DLL WINDOWS_CLI OUT WINEPREFIX
set -eu
linux=$1 host=$2 dll=$3 cli=$4 out=$5
export WINEPREFIX=$6 WINEDEBUG=-all
src=$(cd "$(dirname "$0")/../.." && pwd)
pictures=$src/tests/fixtures/pictures
[ -x "$linux/tests/windows/sheetout_host" ] || {
  echo "no Linux build in $linux (build it first: scripts/setup.sh)" >&2; exit 1; }

rm -rf "$out" && mkdir -p "$out/linux" "$out/windows"
"$linux/tests/windows/sheetout_host" "$linux/libsheetout.so" "$pictures" "$out/linux"
wine "$host" "$dll" "$pictures" "$out/windows"
"$linux/tools/sheetout" render "$src/examples/invoice.json" "$out/linux/invoice.xls"
wine "$cli" render "$src/examples/invoice.json" "$out/windows/invoice.xls"
# Names beyond the ANSI code page, for the report, its picture and the workbook: the command
# line takes its arguments as UTF-8 from the wide command line.
unicode="$out/отчёт ✓"
mkdir -p "$unicode" && cp "$src/examples/invoice.json" "$unicode/счёт.json"
cp "$src/examples/logo.bmp" "$unicode/логотип.bmp"
sed -i 's/"logo.bmp"/"логотип.bmp"/' "$unicode/счёт.json"
LC_ALL=C.UTF-8 wine "$cli" render "$unicode/счёт.json" "$unicode/счёт ✓.xls" ||
  { echo "the command line refuses names beyond the ANSI code page"; exit 1; }
cmp "$out/linux/invoice.xls" "$unicode/счёт ✓.xls" ||
  { echo "the report under a Unicode name differs from the Linux file"; exit 1; }

status=0
for f in "$out"/linux/*.xls; do
  name=$(basename "$f")
  [ -f "$out/windows/$name" ] || { echo "missing from the Windows files: $name"; status=1; continue; }
  [ "$name" = jpeg.xls ] && continue
  cmp "$f" "$out/windows/$name" || { echo "differs from the Linux file: $name"; status=1; }
done

for f in "$out"/windows/*.xls; do
  /usr/bin/python3 "$src/tests/hardening/read_back.py" "$f" >/dev/null ||
    { echo "xlrd or olefile refuses $f"; status=1; }
done
jars=/usr/share/java/poi.jar:/usr/share/java/commons-collections4.jar:/usr/share/java/commons-math3.jar:/usr/share/java/commons-codec.jar:/usr/share/java/commons-io.jar
for f in "$out"/windows/*.xls; do
  viewer=$(java -cp "$jars" org.apache.poi.hssf.dev.BiffViewer "$f" 2>&1) || { echo "POI refuses $f"; status=1; }
  case $viewer in *Exception*) echo "POI: exception in $f"; status=1 ;; esac
done
profile=$(mktemp -d)
timeout 300 soffice "-env:UserInstallation=file://$profile" --headless --convert-to csv \
  --outdir "$out/csv" "$out"/windows/*.xls >/dev/null 2>&1 || true
rm -rf "$profile"
for f in "$out"/windows/*.xls; do
  [ -s "$out/csv/$(basename "$f" .xls).csv" ] || { echo "LibreOffice did not convert $f"; status=1; }
done
grep -q "Quarterly report" "$out/csv/layout.csv" || { echo "LibreOffice lost the texts of layout.xls"; status=1; }
exit $status
