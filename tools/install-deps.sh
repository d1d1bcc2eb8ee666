#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build, test and run Quelmar.
set -euo pipefail
pkgs=(g++ cmake make qt6-base-dev qt6-svg-dev libgl1-mesa-dev libgtest-dev libbenchmark-dev fonts-wqy-microhei)
# Qt's own Chinese texts, for the file dialogs and the buttons of its boxes.
pkgs+=(qt6-translations-l10n)
missing=()
for p in "${pkgs[@]}" locales; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# A comma-decimal locale: tools/test.sh runs the suites that type, load and
# save once more under it.
test_locale=de_DE.UTF-8
has_locale() { locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; }
if ! has_locale; then
  gen=/etc/locale.gen
  if [ -f "$gen" ]; then "${sudo[@]}" sed -i "s/^# *\($test_locale UTF-8\)\$/\1/" "$gen"; fi
  grep -qsx "$test_locale UTF-8" "$gen" || echo "$test_locale UTF-8" | "${sudo[@]}" tee -a "$gen" >/dev/null
  "${sudo[@]}" locale-gen --keep-existing >/dev/null
  has_locale || { echo "install-deps: the locale $test_locale could not be made" >&2; exit 1; }
fi
