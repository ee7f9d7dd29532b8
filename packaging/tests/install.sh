#!/usr/bin/env bash
# An installed station, from `cmake --install` and from the .deb: it answers
# --version and --help on the console, starts with a fresh home, makes its
# station folder in ~/.local/share/kelvora and writes nothing into the
# install tree; the dashboard beside it finds the same station folder.
# The .deb carries its copyright, changelog and manual pages, holds
# stripped programs and libraries, and, where lintian is installed, draws
# no error or warning from it.
#
#   install.sh BUILD_DIR VERSION
set -euo pipefail
BUILD=$1
VERSION=$2
WORK=$(mktemp -d /tmp/kelvora-install.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

tree_sum() { (cd "$1" && find . -type f -printf '%p %s %T@\n' | sort | md5sum); }

run_installed() {
  local tree=$1 exe=$2 name=$3
  [ "$("$exe" --version)" = "kelvora $VERSION" ] || fail "$name: --version"
  "$exe" --help | grep -q "Usage: kelvora" || fail "$name: --help"

  local home=$WORK/home-$name
  mkdir -p "$home" "$WORK/run-$name"
  chmod 700 "$WORK/run-$name"
  local before
  before=$(tree_sum "$tree")
  env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$WORK/run-$name" \
    QT_QPA_PLATFORM=offscreen KELVORA_CAMERA=none "$exe" >"$WORK/$name.log" 2>&1 &
  local pid=$!
  local station=$home/.local/share/kelvora
  for _ in $(seq 1 120); do
    [ -f "$station/tmp/OpenFlashTmp.gif" ] && break
    kill -0 "$pid" 2>/dev/null || { cat "$WORK/$name.log"; fail "$name: the station ended"; }
    sleep 0.5
  done
  [ -f "$station/tmp/OpenFlashTmp.gif" ] || fail "$name: no working files in $station"
  [ -f "$station/conf/Config.ini" ] || fail "$name: no configuration in $station"
  # Still up once the console is there.
  sleep 2
  kill -0 "$pid" 2>/dev/null || { cat "$WORK/$name.log"; fail "$name: the station ended"; }
  kill -TERM "$pid"
  wait "$pid" || fail "$name: ended with $?"
  [ "$(tree_sum "$tree")" = "$before" ] || fail "$name: the install tree was written"
  # The dashboard beside it finds the same station folder (no roster bound
  # yet): it says so, waits with a page that says so, and ends on SIGTERM.
  local dash=${exe%/kelvora}/kelvora-dashboard
  [ "$("$dash" --version)" = "kelvora-dashboard $VERSION" ] || fail "$name: dashboard --version"
  local port=$((20000 + RANDOM % 20000))
  env -i PATH="$PATH" HOME="$home" "$dash" --listen "127.0.0.1:$port" >"$WORK/$name-dash.log" 2>&1 &
  local dpid=$!
  for _ in $(seq 1 60); do
    grep -q "serving" "$WORK/$name-dash.log" && grep -q "no roster bound" "$WORK/$name-dash.log" && break
    kill -0 "$dpid" 2>/dev/null || break
    sleep 0.5
  done
  grep -q "no roster bound" "$WORK/$name-dash.log" \
    || { cat "$WORK/$name-dash.log"; fail "$name: dashboard beside the station"; }
  local page
  page=$(exec 3<>"/dev/tcp/127.0.0.1/$port" &&
    printf 'GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' >&3 && cat <&3)
  case "$page" in
    "HTTP/1.1 503"*) ;;
    *) kill -TERM "$dpid"; fail "$name: the waiting dashboard's page: $page" ;;
  esac
  kill -TERM "$dpid"
  wait "$dpid" || fail "$name: the dashboard ended with $?"
  echo "$name: ok"
}

cmake --install "$BUILD" --prefix "$WORK/prefix" >/dev/null
for f in bin/kelvora bin/kelvora-dashboard lib/kelvora/kelvora_vision.so lib/kelvora/kelvora_reportfiles.so \
         share/man/man1/kelvora.1.gz share/man/man1/kelvora-config.1.gz \
         share/man/man1/kelvora-dashboard.1.gz \
         share/doc/kelvora/copyright share/doc/kelvora/changelog.gz \
         lib/kelvora/kelvora_cardcodes.so lib/kelvora/kelvora_camera.so lib/kelvora/kelvora_sound.so \
         lib/kelvora/kelvora_keychain.so lib/kelvora/kelvora_gif.so \
         lib/kelvora/kelvora_filesources.so lib/kelvora/kelvora_photometadata.so \
         share/applications/org.kelvora.Kelvora.desktop \
         share/metainfo/org.kelvora.Kelvora.metainfo.xml \
         share/icons/hicolor/scalable/apps/kelvora.svg share/kelvora/res; do
  [ -e "$WORK/prefix/$f" ] || fail "prefix: $f missing"
done
run_installed "$WORK/prefix" "$WORK/prefix/bin/kelvora" prefix

(cd "$BUILD" && cpack -G DEB -B "$WORK/deb" >/dev/null) || fail "cpack"
deb=$(ls "$WORK"/deb/kelvora_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for p in libqt6widgets6 libmicrohttpd12 libgstreamer1.0-0 libopencv-objdetect libxlsxwriter opencv-data fonts-wqy-microhei; do
  echo "$depends" | grep -q "$p" || fail "deb: $p not among the dependencies: $depends"
done
dpkg-deb -x "$deb" "$WORK/root"
for f in "$WORK"/root/usr/bin/* "$WORK"/root/usr/lib/kelvora/*; do
  file -L "$f" | grep -q ', stripped' || fail "deb: $f is not stripped"
done
zcat "$WORK/root/usr/share/man/man1/kelvora.1.gz" | grep -q 'KELVORA_CAMERA' ||
  fail "deb: the manual page of kelvora is not its --help"
if dpkg-deb -I "$deb" triggers 2>/dev/null | grep -q ldconfig; then
  fail "deb: ldconfig is triggered for the private libraries"
fi
run_installed "$WORK/root" "$WORK/root/usr/bin/kelvora" deb

if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$deb" >"$WORK/lintian.log" 2>&1 ||
    { cat "$WORK/lintian.log"; fail "deb: lintian reports errors or warnings"; }
  echo "lintian: ok"
else
  echo "lintian is not installed: its check is left out"
fi
