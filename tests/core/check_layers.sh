#!/usr/bin/env bash
# The layering, from the includes: every folder includes only its own files and those of
# the layers below it, and inside pm/win every module (its .h and .cpp) only those of its
# own tier and the tiers below. Prints each include that points the wrong way.
#
# pm/win, from the bottom: what every part needs (the driver interface, the look's sizes,
# the anchor block, resources, icons, the screen reader's hooks); the window tree; the
# queue; timers and painting; focus, drawing and dialog units; geometry and input;
# fetching messages; the look; the controls (static, button, menu); frames; dialogs; on
# top WinInitialize, which registers every class, and the screen reader's view, which
# reads them all. Within a tier modules
# may include each other as long as no cycle forms. What a lower module must tell a
# higher one (a window going, the pointer, menu mode) goes through a hook the higher one
# registers from its own file (anchor.h, window.h, queue.h, input.h), never an include.
# Calls through the public API (pm/pmwin.h) are open to every tier, as to a program.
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

# pm/win's tiers, bottom first: the modules of each.
tiers=(
  "base|driver driver_registry null_driver metrics seams stack mnemonic theme resources anchor a11y icons"
  "tree|window"
  "queue|queue"
  "timers and painting|timers paint"
  "focus, drawing and dialog units|focus gpi dialog_units"
  "geometry and input|geometry input defproc"
  "fetching|fetch"
  "look|look look_cells look_fixed"
  "controls|static button menu dialog_nav"
  "frames|frame titlebar"
  "dialogs|dialog_view dialog dialog_keys msgbox"
  "top|classes a11y_view"
)
declare -A tier
for i in "${!tiers[@]}"; do
  for m in ${tiers[$i]#*|}; do tier[$m]=$i; done
done
module() { local b=${1##*/}; echo "${b%.*}"; }
same=()  # includes within one tier: "from to file inc"
for file in pm/win/*.h pm/win/*.cpp; do
  from=$(module "$file")
  [ -n "${tier[$from]:-}" ] || { echo "$file belongs to no tier of pm/win"; bad=1; continue; }
  while IFS= read -r inc; do
    to=$(module "$inc")
    [ "$to" = "$from" ] && continue
    if [ -z "${tier[$to]:-}" ]; then
      echo "$file includes $inc, which belongs to no tier of pm/win"
      bad=1
    elif [ "${tier[$to]}" -gt "${tier[$from]}" ]; then
      echo "$file includes $inc, a tier above it (${tiers[${tier[$to]}]%%|*} over ${tiers[${tier[$from]}]%%|*})"
      bad=1
    elif [ "${tier[$to]}" = "${tier[$from]}" ]; then
      same+=("$from $to $file $inc")
    fi
  done < <(grep -o -E '^#include "pm/win/[^"]+"' "$file" | sed -E 's/#include "([^"]+)"/\1/')
done
# An include within a tier is wrong when it closes a cycle: the module it reaches leads
# back, through includes within the tier, to the one that includes it.
if [ "${#same[@]}" -gt 0 ]; then
  cycles=$(printf '%s\n' "${same[@]}" | awk '
    { from[NR] = $1; to[NR] = $2; line[NR] = $3 " includes " $4; next_[$1] = next_[$1] " " $2 }
    function reaches(a, b,    seen, queue, head, tail, n, k, i, parts) {
      head = 1; tail = 1; queue[1] = a; seen[a] = 1
      while (head <= tail) {
        n = split(next_[queue[head++]], parts, " ")
        for (i = 1; i <= n; i++) {
          if (parts[i] == b) return 1
          if (!(parts[i] in seen)) { seen[parts[i]] = 1; queue[++tail] = parts[i] }
        }
      }
      return 0
    }
    END { for (k = 1; k <= NR; k++) if (reaches(to[k], from[k])) print line[k] ", in a cycle" }')
  if [ -n "$cycles" ]; then
    echo "$cycles"
    bad=1
  fi
fi
exit "$bad"
