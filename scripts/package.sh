#!/usr/bin/env bash
# Builds the Debian packages "vidorka" and "vidorka-web" with CPack into build-package/ and checks
# them: lintian must report no errors, the desktop entry and the AppStream data must validate.
#   scripts/package.sh                 configures and builds build-package/ (Release, no tests)
#   scripts/package.sh --from DIR      packages the build in DIR instead (CI packages its tested build)
#   --install-test                     also installs both packages with apt (as root), tries them and
#                                      removes them again, checking that no file is left behind
set -euo pipefail
cd "$(dirname "$0")/.."

out=build-package
build=$out
install_test=0
while [ $# -gt 0 ]; do
  case $1 in
    --from) build=$2; shift 2 ;;
    --install-test) install_test=1; shift ;;
    *) echo "usage: scripts/package.sh [--from DIR] [--install-test]" >&2; exit 2 ;;
  esac
done

bash scripts/deps.sh
if [ "$build" = "$out" ]; then
  # Debian's hardening flags (stack protector, fortified functions, read-only relocations).
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g
  cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIDORKA_BUILD_TESTS=OFF -DVIDORKA_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
fi
cmake --build "$build" -j "$(nproc)" --target vidorka vidorka-cli vidorka-web vidorka-webexport vidorka-pagetext vidorka_packaging_files
mkdir -p "$out"
rm -f "$out"/vidorka_*.deb "$out"/vidorka-web_*.deb
cpack --config "$build/CPackConfig.cmake" -B "$PWD/$out"
rm -rf "$out/_CPack_Packages"

desktop=$(ls "$out"/vidorka_*.deb)
web=$(ls "$out"/vidorka-web_*.deb)
lintian --fail-on error --info "$desktop" "$web"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$desktop" "$unpacked"
desktop-file-validate "$unpacked"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml
ls -l "$desktop" "$web"

[ "$install_test" -eq 1 ] || exit 0

# Install, try, remove and purge; then no file of either package may be left, only the service's data.
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get install -y --no-install-recommends "./$desktop" "./$web"
vidorka-cli --version
# The parts loaded on demand (export view, printing, the paginated export's fonts).
test -f /usr/lib/vidorka/vidorka-webexport.so -o -f /usr/lib/vidorka/libvidorka-webexport.so
vidorka-cli files check --help >/dev/null
vidorka --help >/dev/null
vidorka-web --help >/dev/null
man -w vidorka-cli vidorka vidorka-web >/dev/null
getent passwd vidorka-web >/dev/null
systemd-analyze verify /lib/systemd/system/vidorka-web.service
[ "$(systemctl is-enabled vidorka-web 2>/dev/null || true)" != enabled ]
"${sudo[@]}" apt-get purge -y vidorka vidorka-web
left=0
while read -r f; do
  if [ -e "$f" ] || [ -L "$f" ]; then
    echo "left behind: $f" >&2
    left=1
  fi
done < <({ dpkg-deb -c "$desktop"; dpkg-deb -c "$web"; } | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }')
exit $left
