#!/usr/bin/env bash
# Installs the Debian packages a build needs, only those missing. The groups nest:
#   tool   what building and running trackhue needs
#   test   the tool's, and what every test needs (GoogleTest, libpng, xmllint, PROJ, Chromium,
#          its WebDriver and Selenium, GDAL)
#   ci     the tests', and the clang toolchain for the fuzzers and the format check
# cmake names the missing packages of a group when configuring fails without them.
set -euo pipefail

tool=(cmake g++ make pkgconf libexpat1-dev nlohmann-json3-dev libjs-leaflet
      libhowardhinnant-date-dev tzdata libcairo2-dev libfontconfig-dev libzip-dev zlib1g-dev
      fonts-dejavu-core)
test=(libgtest-dev libgmock-dev libpng-dev libxml2-utils proj-bin chromium chromium-driver python3-selenium gdal-bin)
ci=(clang-14 libclang-rt-14-dev clang-format-14)

group="${1:-tool}"
case "$group" in
  tool) wanted=("${tool[@]}") ;;
  test) wanted=("${tool[@]}" "${test[@]}") ;;
  ci) wanted=("${tool[@]}" "${test[@]}" "${ci[@]}") ;;
  *) echo "usage: $0 [tool|test|ci]" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ "${#missing[@]}" -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
