#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# As root it runs apt-get itself, otherwise through sudo; when neither can be
# done it prints the exact command and stops.
#
#   scripts/install-deps.sh [build|test|fuzz|package]
#
# build: what `make demo` needs; test: also what the tests use (and `make
# corpus`, LibreCAD's library of drawings); fuzz: also
# the clang tool chain for the fuzzers and the sanitizer build; package: what
# building, checking and installing the Debian package needs.
set -euo pipefail

set_name=${1:-test}

build_packages=(
  g++ cmake make pkg-config
  libcli11-dev libcairo2-dev libembree-dev libtbb-dev
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-translations-l10n
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-ezdxf
  xvfb x11-utils openbox
  poppler-utils librecad-data
)
fuzz_packages=(
  clang-14 libclang-rt-14-dev
)
package_packages=(
  dpkg-dev file help2man lintian appstream desktop-file-utils man-db
)

case "$set_name" in
  build) wanted=("${build_packages[@]}") ;;
  test) wanted=("${build_packages[@]}" "${test_packages[@]}") ;;
  fuzz) wanted=("${build_packages[@]}" "${test_packages[@]}" "${fuzz_packages[@]}") ;;
  package) wanted=("${build_packages[@]}" "${package_packages[@]}") ;;
  *) echo "usage: $0 [build|test|fuzz|package]" >&2; exit 64 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

echo "Installing missing Debian packages: ${missing[*]}"
command_line="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null || { [[ -t 0 ]] && command -v sudo >/dev/null 2>&1; }; then
  as_root=(sudo)
else
  echo "Cannot install packages: this needs root or sudo. Run as root:" >&2
  echo "  $command_line" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if ! "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=300 update -q || ! "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=300 install -y -q --no-install-recommends "${missing[@]}"; then
  echo "Installing the packages failed. The command was:" >&2
  echo "  $command_line" >&2
  exit 1
fi
