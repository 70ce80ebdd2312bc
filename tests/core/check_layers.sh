#!/usr/bin/env bash
# The layering, from the includes: every folder includes only its own files and those of
# the layers below it. Prints each include that points the wrong way.
set -euo pipefail
cd "$(dirname "$0")/../.."
bad=0
# program.h is the program's own header, which the shell is compiled against. The test
# session reaches the layer's internals through its seams only (seams.h).
# folder | what its files may include besides their own folder
rules=(
  "pm/drivers/common|pm/win/driver.h pm/pm.h pm/pm[a-z]*.h"
  "pm/win|pm/pmwin.h pm/pmdef.h"
  "pm/prf|pm/pmprf.h pm/pmdef.h"
  "pm/sys|pm/pmdos.h pm/pmdef.h"
  "pm/a11y|pm/win/a11y.h pm/win/driver.h pm/pm.h pm/pm[a-z]*.h pm/drivers/common/.*"
  "pm/drivers/chooser|pm/win/driver.h pm/win/a11y.h pm/a11y/atspi.h pm/drivers/[a-z0-9]+/[a-z0-9]+_driver.h"
  "pm/testing|pm/win/driver.h pm/win/seams.h pm/sys/seams.h pm/pm.h pm/pm[a-z]*.h pm/drivers/headless/.*"
  "shell|pm/pm.h program.h"
  "tarvel|pm/pm.h shell/.* program.h"
  "zolm|pm/pm.h shell/.* program.h"
)
# Every driver, the ones to come included: driver.h, the public API, what drivers share.
for dir in pm/drivers/*/; do
  dir=${dir%/}
  case $dir in pm/drivers/common | pm/drivers/chooser) continue ;; esac
  rules+=("$dir|pm/win/driver.h pm/pm.h pm/pm[a-z]*.h pm/drivers/common/.*")
done
for rule in "${rules[@]}"; do
  dir=${rule%%|*}
  allowed="$dir/.* ${rule#*|}"
  while IFS=: read -r file _ inc; do
    ok=0
    for pat in $allowed; do
      [[ $inc =~ ^$pat$ ]] && { ok=1; break; }
    done
    [ "$ok" = 1 ] || { echo "$file includes $inc"; bad=1; }
  done < <(grep -H -n -o -E '^#include "[^"]+"' "$dir"/*.h "$dir"/*.cpp 2>/dev/null |
           sed -E 's/#include "([^"]+)"/\1/')
done
exit "$bad"
