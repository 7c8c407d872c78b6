#!/usr/bin/env bash
# Checks the Debian package made by `make package`: lintian (no error), the
# desktop entry and the metadata validated, the files in their places; then
# installs it, runs the installed programs, reads the manual pages, removes
# the package and checks that nothing of it is left.
#
#   scripts/package-test.sh [BUILD_DIR]
#
# The install steps need root (or sudo). They are skipped, saying so, when the
# package is already installed on this machine: the test never removes an
# installation it did not make.
set -euo pipefail

build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^set(QUILMORA_RELEASE \([0-9.]*\))$/\1/p' "$root/CMakeLists.txt")
shopt -s nullglob
debs=("$build"/package/quilmora_"$version"_*.deb)
[[ ${#debs[@]} -eq 1 ]] || { echo "no package quilmora_${version} in $build/package: run make package" >&2; exit 1; }
deb=$(realpath "${debs[0]}")
fail() { echo "package test: $*" >&2; exit 1; }

echo "== lintian $deb"
lintian --fail-on error --no-tag-display-limit "$deb"

echo "== contents"
contents=$(dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }')
for wanted in /usr/bin/quilmora /usr/bin/quilmora-cli \
  /usr/share/man/man1/quilmora.1.gz /usr/share/man/man1/quilmora-cli.1.gz \
  /usr/share/applications/quilmora.desktop /usr/share/metainfo/org.example.quilmora.metainfo.xml \
  /usr/share/icons/hicolor/scalable/apps/quilmora.svg /usr/share/quilmora/help/index.html \
  /usr/share/doc/quilmora/copyright /usr/share/doc/quilmora/changelog.gz; do
  grep -qx "$wanted" <<<"$contents" || fail "$wanted is not in the package"
done
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "the package's version is not $version"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "the dependencies were not computed from the libraries"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/quilmora.desktop"
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/org.example.quilmora.metainfo.xml"

if dpkg-query -W -f='${Status}' quilmora 2>/dev/null | grep -q 'install ok installed'; then
  echo "== install test skipped: quilmora is already installed on this machine"
  exit 0
fi
if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null || { [[ -t 0 ]] && command -v sudo >/dev/null 2>&1; }; then
  as_root=(sudo)
else
  echo "== install test skipped: installing a package needs root or sudo"
  exit 0
fi

echo "== install"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get -o DPkg::Lock::Timeout=300 install -y -q --no-install-recommends "$deb"
removed=0
remove() {
  [[ $removed == 1 ]] || "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=300 purge -y -q quilmora >/dev/null || true
  removed=1
}
trap 'remove; rm -rf "$unpacked"' EXIT

[[ $(command -v quilmora-cli) == /usr/bin/quilmora-cli ]] || fail "quilmora-cli is not the installed one on the PATH"
[[ $(quilmora-cli --version) == "quilmora-cli $version" ]] || fail "quilmora-cli does not say version $version"
scratch=$(mktemp -d)
cp "$root/examples/casa.dxf" "$scratch/"
(cd "$scratch" && quilmora-cli -k 9 -c 0,-50,10 -r 30 casa.dxf casa-proiettata.dxf >/dev/null)
[[ -s $scratch/casa-proiettata.dxf && -s $scratch/casa-proiettata.prp ]] || fail "the installed command wrote no output"
cmp -s "$root/examples/casa.dxf" "$scratch/casa.dxf" || fail "the installed command changed its input"
rm -rf "$scratch"

for locale in C C.UTF-8 it_IT.UTF-8; do
  for page in quilmora quilmora-cli; do
    [[ $(LC_ALL=$locale LANG=$locale man -w "$page" 2>/dev/null) == "/usr/share/man/man1/$page.1.gz" ]] ||
      fail "man -w $page does not find the installed page in the locale $locale"
  done
done

# The desktop program looks for its help at ../share/quilmora/help beside
# itself; its icon is the theme's. It must start and keep running until it
# is ended.
[[ -f /usr/share/quilmora/help/index.html ]] || fail "the help is not where the program looks for it"
[[ -f /usr/share/icons/hicolor/scalable/apps/quilmora.svg ]] || fail "the icon is not in the theme"
status=0
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$unpacked timeout 5 /usr/bin/quilmora >/dev/null 2>&1 || status=$?
[[ $status == 124 ]] || fail "the installed desktop program ended by itself (status $status)"

echo "== remove"
remove
left=()
while read -r path; do
  [[ -n $path && ! -d $unpacked$path && -e $path ]] && left+=("$path")
done <<<"$contents"
[[ ${#left[@]} -eq 0 ]] || fail "left after removal: ${left[*]}"
dpkg-query -W quilmora >/dev/null 2>&1 && dpkg-query -W -f='${Status}' quilmora | grep -qv 'not-installed' &&
  fail "the package is still known to dpkg" || true
echo "package test passed: $deb"
