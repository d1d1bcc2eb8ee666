#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build, test and run Quelmar.
set -euo pipefail
pkgs=(g++ cmake make qt6-base-dev qt6-svg-dev libgl1-mesa-dev libgtest-dev libbenchmark-dev fonts-wqy-microhei)
# Qt's own Chinese texts, for the file dialogs and the buttons of its boxes.
pkgs+=(qt6-translations-l10n)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
