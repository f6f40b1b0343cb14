#!/usr/bin/env bash
# The layout check on a small tree: includes that follow the layout pass, and
# each way of reaching a forbidden file (a path through "..", angle brackets, a
# relative path out of the folder) is caught and named.
set -euo pipefail
checker=$(realpath "$1")
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cd "$tree"

mkdir -p src/platform src/core src/session/ui src/students/ui src/catalogue/ui src/backoffice src/shell/ui
touch src/platform/RegularFile.h src/core/Teks.h src/backoffice/Wallpaper.h src/shell/ui/FrmUtama.h \
  src/catalogue/ui/CcKatalogSiswa.h src/session/ui/Halaman.h src/students/Siswa.h

# Allowed: own folder, earlier folders by any spelling, system and generated headers.
cat >src/students/ui/AaSiswa.cpp <<'SRC'
#include "AaSiswa.h"
#include "ui_AaSiswa.h"
#include "../Siswa.h"
#include "core/Teks.h"
#include <platform/RegularFile.h>
#include "session/ui/Halaman.h"
#include <QString>
#include <sys/stat.h>
SRC
touch src/students/ui/AaSiswa.h
cat >src/core/Koneksi.cpp <<'SRC'
#include "Teks.h"
#include "../platform/RegularFile.h"
SRC

out=$(bash "$checker" "$tree" 2>&1) || { echo "a tree that follows the layout was refused:"; echo "$out"; exit 1; }

# Each planted include must be named.
cat >src/core/Lewat.cpp <<'SRC'
#include "Teks.h"
#include "platform/../backoffice/Wallpaper.h"
SRC
cat >src/core/Sudut.cpp <<'SRC'
#include <shell/ui/FrmUtama.h>
SRC
cat >src/core/Naik.cpp <<'SRC'
#include "../backoffice/Wallpaper.h"
SRC
cat >src/students/ui/AaLain.cpp <<'SRC'
#include "session/../catalogue/ui/CcKatalogSiswa.h"
SRC
cat >src/platform/Dasar.cpp <<'SRC'
#  include <core/Teks.h>
SRC

set +e
out=$(bash "$checker" "$tree" 2>&1)
status=$?
set -e
fail=0
if [ $status -eq 0 ]; then
  echo "the planted includes passed the check"
  fail=1
fi
for expected in \
  'src/core/Lewat.cpp:2: logic of core includes logic of backoffice' \
  'src/core/Sudut.cpp:1: logic includes a window' \
  'src/core/Naik.cpp:1: logic of core includes logic of backoffice' \
  'src/students/ui/AaLain.cpp:1: a window of students includes a window of catalogue' \
  'src/platform/Dasar.cpp:1: the platform layer includes core'; do
  if [[ $out != *"$expected"* ]]; then
    echo "not named: $expected"
    fail=1
  fi
done
if [ "$(grep -c . <<<"$out")" -ne 5 ]; then
  echo "expected exactly five complaints"
  fail=1
fi
[ $fail -eq 0 ] || { echo "the check printed:"; echo "$out"; exit 1; }
echo "the check names every planted include"
