#!/usr/bin/env bash
# Builds the Debian package with CPack and checks what it holds: exactly the installed
# files (manual pages and changelog compressed), under /usr, with its library
# dependencies computed and the fields a Debian archive wants.
# Usage: check_deb_build.sh BUILD_DIR DEB_DIR EXPECTED_LIST PROGRAMS_BUILT(0|1)
set -euo pipefail
. "$(dirname "$0")/lib.sh"
build=$1 out=$2 expected=$3
[ "$4" = 1 ] || skip "tarvel and zolm are not part of this build yet"
rm -rf "$out"
mkdir -p "$out"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 \
  || { cat "$out/cpack.log"; fail "cpack could not build the package"; }
rm -rf "$out/_CPack_Packages"
debs=("$out"/*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb in $out, found: ${debs[*]}"
deb=${debs[0]}
diff -u <(expected_in_deb "$expected" | sed 's|^|usr/|' | LC_ALL=C sort) \
        <(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort) \
  || fail "the package's files differ from $expected (- expected, + packaged)"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tarvel-zolm ] || fail "package name is $(field Package)"
[ "$(field Priority)" = optional ] || fail "priority is $(field Priority)"
case "$(field Section)" in utils|x11) ;; *) fail "section is $(field Section)" ;; esac
[[ "$(field Maintainer)" == *@* ]] || fail "maintainer has no address: $(field Maintainer)"
depends=$(field Depends)
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
# Every shared library the programs load comes from a package that Depends names (the
# libraries linked from their static archives need none).
unpacked=$out/unpacked
dpkg-deb -x "$deb" "$unpacked"
needs=$(objdump -p "$unpacked"/usr/bin/* | awk '$1 == "NEEDED" { print $2 }' | sort -u)
rm -rf "$unpacked"
cache=$(ldconfig -p)
for so in $needs; do
  file=$(awk -v so="$so" '$1 == so && /x86-64/ { print $NF }' <<<"$cache")
  file=${file%%$'\n'*}
  [ -n "$file" ] || fail "no library $so on this system"
  owner=$(dpkg -S "$file" 2>/dev/null || dpkg -S "$(readlink -f "$file")" 2>/dev/null) || true
  pkg=${owner%%:*}
  [ -n "$pkg" ] || fail "no package holds $file"
  grep -qx "$pkg" <<<"$names" || fail "Depends lacks $pkg for $so (were the dependencies computed?): $depends"
done
for lib in libc6 libx11-6 libxft2 libtinfo6; do  # libtinfo6: loaded by the terminal driver
  grep -qx "$lib" <<<"$names" || fail "Depends lacks $lib (were the dependencies computed?): $depends"
done
echo "built $(basename "$deb"): Depends: $depends"
