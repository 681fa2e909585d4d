#!/usr/bin/env bash
# The Debian package of each release, built in that release and installed in a clean root of it:
#   package-test.sh [SUITE]...        (default: bookworm trixie)
# The release this machine runs is built here (scripts/install-deps.sh has installed what that
# needs); another one is built in a root of it (scripts/debian-root.sh), on the persistent layer
# $QUILLET_PACKAGE_LAYER (default "dev", the one the Debian 13 lane builds in), which keeps that
# release's build dependencies between runs. Each package is checked by lintian (an error fails)
# and then installed and exercised in a fresh minbase root of its release by check-installed.sh.
# Results, logs and screenshots land in build/package-<suite>/ of the checkout.
set -uo pipefail
cd "$(dirname "$0")/../.."
checkout=$PWD
suites=("$@")
[ ${#suites[@]} -gt 0 ] || suites=(bookworm trixie)
host=$(. /etc/os-release && echo "$VERSION_CODENAME")
layer=${QUILLET_PACKAGE_LAYER:-dev}
failed=()
summary=()
for suite in "${suites[@]}"; do
  echo "== $suite: building the package"
  start=$SECONDS
  mkdir -p "build/package-$suite"
  if [ "$suite" = "$host" ]; then
    bash tests/package/build-deb.sh >"build/package-$suite.out"
  else
    bash scripts/debian-root.sh run --layer "$layer" "$suite" -- \
      bash "$checkout/tests/package/build-deb.sh" --install-build-deps >"build/package-$suite.out"
  fi
  status=$?
  deb=$(tail -n1 "build/package-$suite.out")
  built=$((SECONDS - start))
  if [ $status -ne 0 ] || [ ! -f "$deb" ]; then
    echo "FAIL - $suite: the package was not built"
    failed+=("$suite")
    continue
  fi
  echo "== $suite: installing $(basename "$deb") in a clean root"
  start=$SECONDS
  out=$checkout/build/package-$suite/check
  rm -rf "$out"
  bash scripts/debian-root.sh run --fresh "$suite" -- \
    bash "$checkout/tests/package/check-installed.sh" "$deb" "$out" || failed+=("$suite")
  checked=$((SECONDS - start))
  lintian=$(grep -E '^[EWIPX]: ' "$(dirname "$deb")/lintian.txt" | sed 's/^\([A-Z]\): quillet: /\1 /' | sort -u |
    paste -sd';' -)
  summary+=("$suite: $(basename "$deb"), $(stat -c %s "$deb") bytes, installed size \
$(dpkg-deb -f "$deb" Installed-Size) KiB, built in ${built} s, checked in ${checked} s
  Depends: $(dpkg-deb -f "$deb" Depends)
  Recommends: $(dpkg-deb -f "$deb" Recommends)
  pulled into a minbase root: $(wc -l <"$out/installed.txt") packages
  lintian: ${lintian:-nothing}")
done
echo "== package test"
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "package test failed for: ${failed[*]}"
  exit 1
fi
echo "package test passed: ${suites[*]}"
