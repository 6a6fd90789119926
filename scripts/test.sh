#!/usr/bin/env bash
# Builds Shadebox and runs every test. Tests of refused permissions cannot run as
# root (root is never refused): when this runs as root, those tests run a second
# time as an unprivileged user made for the purpose.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

export QT_QPA_PLATFORM=offscreen

if [ "$(id -u)" -eq 0 ]; then
  user=shadebox-tester
  id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
  stage=$(mktemp -d /tmp/shadebox-tests.XXXXXX)
  trap 'rm -rf "$stage"' EXIT
  chmod 755 "$stage"
  echo "Running the unprivileged tests as $user"
  for t in build/tests/test_*; do
    [ -f "$t" ] && [ -x "$t" ] || continue
    cp "$t" "$stage/"
    name=$(basename "$t")
    runuser -u "$user" -- env -i PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen TMPDIR=/tmp \
      "$stage/$name" --gtest_filter='*Unprivileged*' --gtest_brief=1
  done
fi

cd build
ctest --output-on-failure -j "$(nproc)"
