# Shared by the scripts: build, platform choice, virtual display, Wine session.
# Each Wine step below is there for a measured reason (see docs/testing.md, "Under Wine").

HS_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
HS_BUILD_ROOT=${BUILD_DIR:-$HS_ROOT/build}
case "$HS_BUILD_ROOT" in /*) ;; *) HS_BUILD_ROOT=$HS_ROOT/$HS_BUILD_ROOT ;; esac
HS_PIDS=()
HS_PREFIXES=()

# What is tested, benchmarked and run is the product, the i686 build, wherever this machine
# runs 32-bit code: under the host's wine32 where the kernel runs 32-bit Linux programs,
# otherwise under Wine 10 in its WoW64 mode, which needs no 32-bit Unix code. The x86_64 build
# of the same sources is built beside it so that it keeps compiling. Only where the CPU or
# kernel allows no 32-bit code at all (WoW64 too needs a 32-bit code segment), the x86_64
# build's tests run instead, under Wine 10.
HS_PRODUCT_BUILD=$HS_BUILD_ROOT/i686
HS_SIDE_BUILD=$HS_BUILD_ROOT/x86_64

# Where the host has no Wine 10, scripts/setup makes a Debian 13 root with one (debootstrap,
# then wine64 and the 32-bit PE DLLs of libwine:i386 beside its 64-bit ones), and every Wine
# process of a run enters it (scripts/in-wine). A change of this line re-makes the root.
HS_WINE10_ROOT=$HS_BUILD_ROOT/wine10-root
HS_WINE10_RECIPE="hitscope wine10 root 1: debootstrap minbase trixie; wine64 libwine; libwine:i386 i386-windows copied beside x86_64-windows"

# Where no 32-bit code runs at all, the product still runs, emulated: the host's wine32 (Wine 8)
# with every 32-bit Linux program started by qemu-user's qemu-i386 (Debian 13's, 10.0: Debian
# 12's 7.2 cannot carry Wine). Setup takes the static binary out of the package into
# build/qemu; a change of this line takes it again. It is registered as the interpreter of
# i386 programs only in a binfmt_misc of the run's own user namespace (Linux 6.7 and later),
# never the machine's; every Wine process of the run enters that namespace (scripts/in-wine).
HS_QEMU=$HS_BUILD_ROOT/qemu/qemu-i386
HS_QEMU_RECIPE="hitscope qemu 1: qemu-i386 out of Debian 13's qemu-user"
# Tests that drive the shipped exe end to end and claim no timing: what runs emulated.
HS_EMULATED_LABEL=shipped

hs_qemu_ready() {
  [ -x "$HS_QEMU" ] && [ "$(cat "$HS_QEMU.recipe" 2>/dev/null)" = "$HS_QEMU_RECIPE" ]
}

hs_host_wine32_installed() {
  [ -e /usr/lib/wine/wine ]
}

# The host's wine32 runs only where the kernel runs 32-bit Linux programs.
hs_host_wine32_runs() {
  /usr/lib/wine/wine --version >/dev/null 2>&1
}

# Major version of a Wine loader's "wine-10.0 (Debian ...)"; empty when it does not run.
hs_wine_major() {
  "$@" --version 2>/dev/null | sed -n 's/^wine-\([0-9]*\).*/\1/p'
}

hs_host_wine10() {
  local major
  major=$(hs_wine_major /usr/lib/wine/wine64)
  [ -n "$major" ] && [ "$major" -ge 10 ]
}

hs_wine10_root_ready() {
  [ "$(cat "$HS_WINE10_ROOT/.hitscope-recipe" 2>/dev/null)" = "$HS_WINE10_RECIPE" ]
}

hs_setup() {
  "$HS_ROOT/scripts/setup"
}

# hs_use_wine LOADER SERVER WINEARCH [ROOT]: the Wine that scripts/in-wine runs.
hs_use_wine() {
  HS_WINE=$1 HS_WINESERVER=$2 HS_WINEARCH=$3 HS_WINE_ROOT=${4:-}
  unset HS_WINE_NS
  # A host Wine 10 finds the 32-bit PE DLLs of libwine:i386 where that package puts them.
  HS_WINE_DLLPATH=""
  [ -z "$HS_WINE_ROOT" ] && [ "$HS_WINEARCH" = win64 ] && HS_WINE_DLLPATH=/usr/lib/i386-linux-gnu/wine
  case "$HS_BUILD_ROOT/" in
    "$HS_ROOT"/*) HS_WINE_BINDS="$HS_ROOT" ;;
    *) HS_WINE_BINDS="$HS_ROOT:$HS_BUILD_ROOT" ;;
  esac
  export HS_WINE HS_WINESERVER HS_WINE_ROOT HS_WINE_DLLPATH HS_WINE_BINDS
  export WINELOADER=$HS_WINE WINESERVER=$HS_WINESERVER
}

# Whether Wine 10 runs the i686 build's programs here (WoW64): a probe program in a scratch
# prefix, once per boot of the machine (the answer is kept with the boot's id; about 30 s).
hs_wow64_runs() {
  local cache=$HS_BUILD_ROOT/wow64-probe boot answer prefix out
  boot=$(cat /proc/sys/kernel/random/boot_id 2>/dev/null || echo unknown)
  answer=$(sed -n "s/^$boot //p" "$cache" 2>/dev/null)
  if [ -z "$answer" ]; then
    [ -f "$HS_PRODUCT_BUILD/bin/wine_probe.exe" ] || return 1
    prefix=$HS_BUILD_ROOT/wineprefix-probe
    rm -rf "$prefix"
    mkdir -p "$prefix"
    # The probe's line may end in "\r\n" (the C runtime's text mode) or in "\n".
    out=$(cd "$HS_BUILD_ROOT" && env -u DISPLAY WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all \
          "$HS_ROOT/scripts/in-wine" "$HS_PRODUCT_BUILD/bin/wine_probe.exe" 2>/dev/null | tr -d '\r')
    WINEPREFIX="$prefix" "$HS_ROOT/scripts/in-wine" --server -k >/dev/null 2>&1
    rm -rf "$prefix"
    if [ "$out" = 32 ]; then answer=yes; else answer=no; fi
    echo "$boot $answer" >"$cache"
  fi
  [ "$answer" = yes ]
}

# Linux 6.7 and later give a user namespace a binfmt_misc of its own.
hs_kernel_has_own_binfmt() {
  local major minor
  IFS=. read -r major minor _ <<<"$(uname -r)"
  minor=${minor%%[!0-9]*}
  [ "${major:-0}" -gt 6 ] || { [ "${major:-0}" -eq 6 ] && [ "${minor:-0}" -ge 7 ]; }
}

# Why the emulated path cannot be taken here, in one line; nothing where it can.
hs_emulation_refused() {
  if ! hs_host_wine32_installed; then
    echo "the host has no wine32"
  elif ! hs_kernel_has_own_binfmt; then
    echo "Linux $(uname -r) is older than 6.7, where a namespace gets a binfmt_misc of its own"
  elif ! hs_qemu_ready; then
    echo "no qemu-i386 in ${HS_QEMU%/*} (scripts/setup takes it)"
  fi
}

# The run's own user and mount namespace, with qemu-i386 registered in its binfmt_misc as the
# interpreter of i386 ELF programs. Flag F opens the interpreter now, so the registration
# holds whatever the run's processes see later. A sleeping process holds the namespace for the
# run (HS_PIDS ends it); scripts/in-wine enters it (HS_WINE_NS). Returns 1, with the reason
# in HS_EMULATION_WHY, where the namespace or its binfmt_misc is refused.
hs_start_emulation() {
  local ready err pid magic mask why
  magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  ready=$(mktemp) err=$(mktemp)
  unshare --user --map-root-user --mount -- /bin/sh -c '
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc || exit 1
    printf %s "$1" >/proc/sys/fs/binfmt_misc/register || exit 1
    echo ready >"$2"
    exec sleep infinity
  ' hs-emulation ":hitscope-i386:M::$magic:$mask:$HS_QEMU:F" "$ready" >/dev/null 2>"$err" &
  pid=$!
  for _ in $(seq 1 200); do
    [ -s "$ready" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ -s "$ready" ]; then
    HS_PIDS+=("$pid")
    export HS_WINE_NS=$pid
  else
    kill "$pid" >/dev/null 2>&1
    wait "$pid" >/dev/null 2>&1
    why=$(head -n 1 "$err")
    HS_EMULATION_WHY="the run's own namespace with a binfmt_misc was refused${why:+ ($why)}"
  fi
  rm -f "$ready" "$err"
  [ -n "${HS_WINE_NS:-}" ]
}

# Chooses the Wine and build for this run, after setup and the builds, and prints the choice
# in one line. HITSCOPE_WINE=host asks for the host's Wine, HITSCOPE_WINE=10 for Wine 10 (the
# host's from version 10 on, else the root's), HITSCOPE_WINE=qemu for the host's wine32 through
# qemu-i386 (the i686 build, emulated); by default the host's wine32 where it runs, else Wine 10.
hs_choose_platform() {
  local want=${HITSCOPE_WINE:-auto} mode note="" why
  if [ "$want" = auto ]; then
    if hs_host_wine32_runs; then want=host; else want=10; fi
  fi
  case "$want" in
    host)
      if hs_host_wine32_runs; then
        hs_use_wine /usr/lib/wine/wine /usr/lib/wine/wineserver32 win32
        HS_ARCH=i686 mode=wine32
      else
        hs_use_wine /usr/lib/wine/wine64 /usr/lib/wine/wineserver64 win64
        if hs_host_wine10 && hs_wow64_runs; then HS_ARCH=i686 mode=WoW64; else HS_ARCH=x86_64 mode=wine64; fi
      fi
      ;;
    10)
      if hs_host_wine10; then
        hs_use_wine /usr/lib/wine/wine64 /usr/lib/wine/wineserver64 win64
      else
        hs_wine10_root_ready || { echo "no Wine 10 root in $HS_WINE10_ROOT: run scripts/setup" >&2; return 1; }
        hs_use_wine /usr/lib/wine/wine64 /usr/lib/wine/wineserver64 win64 "$HS_WINE10_ROOT"
      fi
      if hs_wow64_runs; then HS_ARCH=i686 mode=WoW64; else HS_ARCH=x86_64 mode=wine64; fi
      ;;
    qemu)
      why=$(hs_emulation_refused)
      [ -z "$why" ] || { echo "no emulated i686 run: $why" >&2; return 1; }
      # The host's 64-bit wineserver serves wine32's processes: the same Wine, not emulated.
      hs_use_wine /usr/lib/wine/wine /usr/lib/wine/wineserver64 win32
      hs_start_emulation || { echo "no emulated i686 run: $HS_EMULATION_WHY" >&2; return 1; }
      HS_ARCH=i686 mode="wine32 through qemu-user $("$HS_QEMU" --version | sed -n 's/^qemu-i386 version \([0-9]*\).*/\1/p')"
      ;;
    *)
      echo "HITSCOPE_WINE is host, 10 or qemu, not '$want'" >&2
      return 1
      ;;
  esac
  HS_BUILD=$HS_BUILD_ROOT/$HS_ARCH
  HS_WINE_MAJOR=$(hs_wine_major "$HS_ROOT/scripts/in-wine")
  [ -n "$HS_WINE_MAJOR" ] || { echo "Wine does not start ($HS_WINE${HS_WINE_ROOT:+ in $HS_WINE_ROOT})" >&2; return 1; }
  [ "$HS_ARCH" = i686 ] || note="; this machine runs no 32-bit code"
  HS_PLATFORM_TAG=wine$HS_WINE_MAJOR
  [ "$want" = qemu ] && HS_PLATFORM_TAG=$HS_PLATFORM_TAG-qemu
  echo "$HS_ARCH under Wine $HS_WINE_MAJOR ($mode$note)"
}

wine() { "$HS_ROOT/scripts/in-wine" "$@"; }
wineserver() { "$HS_ROOT/scripts/in-wine" --server "$@"; }

# hs_build_one DIR ARCH [cmake options...]: configures every time (a second or two), so that
# the options given here hold even in a folder configured otherwise before.
hs_build_one() {
  local dir=$1 arch=$2
  shift 2
  mkdir -p "$dir"
  if ! cmake -S "$HS_ROOT" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$HS_ROOT/cmake/mingw-$arch.cmake" \
      -DCMAKE_BUILD_TYPE=Release "$@" >"$dir/configure.log" 2>&1; then
    cat "$dir/configure.log" >&2
    return 1
  fi
  cmake --build "$dir" -j"$(nproc)" -- --no-print-directory >"$dir/build.log" 2>&1
  local rc=$?
  if [ $rc -ne 0 ]; then
    # The whole tail: a compiler error's context and the failing target come after its line.
    tail -n 60 "$dir/build.log" >&2
    return $rc
  fi
  if grep -q 'warning' "$dir/build.log"; then
    grep -E 'warning' "$dir/build.log" | head -40 >&2
    # CI keeps both builds free of warnings.
    [ -n "${HITSCOPE_NO_WARNINGS:-}" ] && { echo "warnings in $dir" >&2; return 1; }
  fi
  return 0
}

# Both builds with their tests and benchmarks: the product (i686) and the x86_64 build, which
# must keep compiling too. HITSCOPE_TEST_ONLY=i686 (or x86_64) builds only that one while
# iterating. With HS_PRINT_TIMES set, each build's time is printed (hs_time).
hs_build() {
  local arch start
  for arch in i686 x86_64; do
    case "${HITSCOPE_TEST_ONLY:-$arch}" in "$arch") ;; *) continue ;; esac
    start=$SECONDS
    hs_build_one "$HS_BUILD_ROOT/$arch" "$arch" -DBUILD_TESTING=ON -DHITSCOPE_BENCH=ON || return 1
    hs_time "build $arch" "$start"
  done
}

# hs_time PART START: "time: PART: N s" since START (a $SECONDS), where HS_PRINT_TIMES is set;
# .ci/run gathers these lines.
hs_time() {
  [ -n "${HS_PRINT_TIMES:-}" ] && echo "time: $1: $((SECONDS - $2)) s"
  return 0
}

# A virtual display of our own, started before the first Wine process: a Wine session first
# started without a display keeps failing to create windows. Xvfb picks a free display number
# itself (-displayfd), so that runs side by side never share a display and its pointer. The
# Wine 10 root shares the host's network namespace, so it reaches this display too.
hs_start_display() {
  local fdfile n=""
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${HS_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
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

# The prefix of one kind of run (test, run, soak...) on the chosen Wine: a wine32 prefix is
# not a WoW64 one.
hs_prefix() {
  echo "$HS_BUILD/wineprefix-$1-$HS_PLATFORM_TAG"
}

# A Wine session in the given prefix: one persistent wineserver (otherwise every program pays
# about 2.5 s), warmed up with its output discarded (services inherit it and would hold any
# pipe open), no window-manager decorations or management, the Wine fonts where this Wine
# looks for them, and a keepalive that holds the desktop open between programs. Each prefix
# has a wineserver of its own, so sessions in other prefixes on other displays run side by
# side without sharing input, windows or focus.
hs_start_wine() {
  hs_wine_env "$1"
  hs_boot_wine || return 1
  hs_start_keepalive
}

# The environment of the session in prefix $1; hs_stop_all ends its wineserver.
hs_wine_env() {
  export WINEPREFIX="$1"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEARCH=$HS_WINEARCH
  HS_PREFIXES+=("$1")
}

# The session's wineserver, started and warmed up, and its prefix set up (after hs_wine_env).
hs_boot_wine() {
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
}

hs_start_keepalive() {
  wine "$HS_BUILD/bin/keepalive.exe" >/dev/null 2>&1 &
  HS_PIDS+=($!)
}

# Ends every session started (each prefix's wineserver) and every process kept in HS_PIDS.
hs_stop_all() {
  local prefix pid
  for prefix in "${HS_PREFIXES[@]}" ${WINEPREFIX:+"$WINEPREFIX"}; do
    WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
  done
  for pid in "${HS_PIDS[@]}"; do kill "$pid" >/dev/null 2>&1 || true; done
  wait >/dev/null 2>&1 || true
  HS_PIDS=() HS_PREFIXES=()
}
