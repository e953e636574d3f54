#!/usr/bin/env bash
# The scripts' choice of Wine and build on each kind of machine, by the one line they print
# first. What the machine allows is scripted (the probes are replaced); the choice itself is
# scripts/lib.sh's own.
set -u
source "$(dirname "$0")/../../scripts/lib.sh"
HS_BUILD_ROOT=$(mktemp -d)
trap 'rm -rf "$HS_BUILD_ROOT"' EXIT
HS_QEMU=$HS_BUILD_ROOT/qemu-i386
printf '#!/bin/sh\necho "qemu-i386 version 10.0.13 (Debian 1:10.0.13+ds-0+deb13u1)"\n' >"$HS_QEMU"
chmod +x "$HS_QEMU"

# The machine: which 32-bit code it runs, its kernel, whether it grants the namespace.
wine32=no wow64=no kernel=6.18.44 namespace=yes
hs_host_wine32_installed() { true; }
hs_host_wine32_runs() { [ $wine32 = yes ]; }
hs_host_wine10() { false; }
hs_wine10_root_ready() { true; }
hs_wow64_runs() { [ $wow64 = yes ]; }
hs_qemu_ready() { true; }
uname() { echo "$kernel"; }
hs_start_emulation() {
  [ $namespace = yes ] && { HS_WINE_NS=1; return 0; }
  HS_EMULATION_WHY="the run's own namespace with a binfmt_misc was refused (unshare: Operation not permitted)"
  return 1
}
hs_wine_major() {
  case "$HS_WINE" in /usr/lib/wine/wine) echo 8 ;; *) echo 10 ;; esac
}

failures=0
# expect WHAT LINE: the first line printed with the machine set as above.
expect() {
  local what=$1 line=$2 out
  out=$(HITSCOPE_WINE=$want hs_choose_platform 2>&1 | head -n 1)
  if [ "$out" != "$line" ]; then
    echo "$what: printed \"$out\", expected \"$line\""
    failures=$((failures + 1))
  fi
}

want="" wine32=yes; expect "runs 32-bit Linux programs" "i686 under Wine 8 (wine32)"
want="" wine32=no wow64=yes; expect "allows 32-bit code" "i686 under Wine 10 (WoW64)"
want="" wow64=no; expect "no 32-bit code" "x86_64 under Wine 10 (wine64; this machine runs no 32-bit code)"
want=qemu; expect "emulated" "i686 under Wine 8 (wine32 through qemu-user 10)"
want=qemu kernel=6.6.30; expect "kernel before 6.7" \
  "no emulated i686 run: Linux 6.6.30 is older than 6.7, where a namespace gets a binfmt_misc of its own"
want=qemu kernel=5.10.0-28-amd64; expect "kernel 5" \
  "no emulated i686 run: Linux 5.10.0-28-amd64 is older than 6.7, where a namespace gets a binfmt_misc of its own"
want=qemu kernel=6.7.0 namespace=no; expect "namespace refused" \
  "no emulated i686 run: the run's own namespace with a binfmt_misc was refused (unshare: Operation not permitted)"
[ $failures -eq 0 ] && echo "every kind of machine names its path"
exit $((failures > 0))
