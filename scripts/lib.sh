# Shared by scripts/run, scripts/test and scripts/bench: build, virtual display, Wine session.
# Each Wine step below is there for a measured reason (see the README, "Under Wine").

HS_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
HS_BUILD_ROOT=${BUILD_DIR:-$HS_ROOT/build}
case "$HS_BUILD_ROOT" in /*) ;; *) HS_BUILD_ROOT=$HS_ROOT/$HS_BUILD_ROOT ;; esac
HS_PIDS=()

# The product is always the i686 build. Tests, benchmarks and the inspector started by the
# scripts run in the build that this machine's Wine can execute: i686 under wine32 where the
# kernel runs 32-bit programs, otherwise the same sources built for x86_64 under wine64.
HS_PRODUCT_BUILD=$HS_BUILD_ROOT/i686
if /usr/lib/wine/wine --version >/dev/null 2>&1; then
  HS_ARCH=i686
  HS_WINE=/usr/lib/wine/wine
  HS_WINESERVER=/usr/lib/wine/wineserver32
else
  HS_ARCH=x86_64
  HS_WINE=/usr/lib/wine/wine64
  HS_WINESERVER=/usr/lib/wine/wineserver64
fi
HS_BUILD=$HS_BUILD_ROOT/$HS_ARCH
export WINELOADER=$HS_WINE WINESERVER=$HS_WINESERVER
wine() { "$HS_WINE" "$@"; }
wineserver() { "$HS_WINESERVER" "$@"; }

hs_setup() {
  "$HS_ROOT/scripts/setup"
}

# hs_build_one DIR ARCH [cmake options...]
hs_build_one() {
  local dir=$1 arch=$2
  shift 2
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$HS_ROOT" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$HS_ROOT/cmake/mingw-$arch.cmake" \
      -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null || return 1
  fi
  cmake --build "$dir" -j"$(nproc)" -- --no-print-directory >"$dir/build.log" 2>&1
  local rc=$?
  if [ $rc -ne 0 ]; then
    # The whole tail: a compiler error's context and the failing target come after its line.
    tail -n 60 "$dir/build.log" >&2
  else
    grep -E 'warning' "$dir/build.log" | head -40 >&2
  fi
  return $rc
}

# The product (i686) and, where it differs, the build that runs here.
hs_build() {
  # HITSCOPE_TEST_ONLY=1 skips the product build while iterating on tests.
  if [ "$HS_ARCH" != i686 ] && [ -z "${HITSCOPE_TEST_ONLY:-}" ]; then
    hs_build_one "$HS_PRODUCT_BUILD" i686 -DBUILD_TESTING=OFF -DHITSCOPE_BENCH=OFF || return 1
  fi
  hs_build_one "$HS_BUILD" "$HS_ARCH"
}

# A virtual display of our own, started before the first Wine process: a Wine session first
# started without a display keeps failing to create windows. Xvfb picks a free display number
# itself (-displayfd), so that runs side by side never share a display and its pointer.
hs_start_display() {
  local fdfile n=""
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
  HS_PIDS+=($!)
  for _ in $(seq 1 100); do
    n=$(head -n 1 "$fdfile" 2>/dev/null)
    if [ -n "$n" ]; then
      export DISPLAY=":$n"
      xdpyinfo >/dev/null 2>&1 && { rm -f "$fdfile"; return 0; }
    fi
    sleep 0.1
  done
  rm -f "$fdfile"
  echo "could not start Xvfb${n:+ on :$n}" >&2
  return 1
}

# A Wine session in the given prefix: one persistent wineserver (otherwise every program pays
# about 2.5 s), warmed up with its output discarded (services inherit it and would hold any
# pipe open), no window-manager decorations or management, the Wine fonts where this Wine
# looks for them, and a keepalive that holds the desktop open between programs.
hs_start_wine() {
  export WINEPREFIX="$1"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  if [ "$HS_ARCH" = i686 ]; then export WINEARCH=win32; else export WINEARCH=win64; fi
  mkdir -p "$WINEPREFIX"
  wineserver -p
  # Through the chosen loader: Debian's wineboot wrapper picks the 32-bit loader whenever it
  # is installed, and fails silently where the kernel cannot run it.
  wine wineboot -i >/dev/null 2>&1 || { echo "wineboot failed in $WINEPREFIX" >&2; return 1; }
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  cp -n /usr/share/wine/fonts/* "$fonts/" 2>/dev/null || true
  wine "$HS_BUILD/bin/keepalive.exe" >/dev/null 2>&1 &
  HS_PIDS+=($!)
}

hs_stop_all() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1 || true
  for pid in "${HS_PIDS[@]}"; do kill "$pid" >/dev/null 2>&1 || true; done
  wait >/dev/null 2>&1 || true
}
