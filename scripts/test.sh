#!/usr/bin/env bash
# Checks the layout of the sources, builds Shadebox and runs every test. The
# program and its tests (the default build: the benchmarks are built only by
# their own target) are built with AddressSanitizer and UndefinedBehaviorSanitizer
# in ./build-sanitize and run there, so every test also checks memory use and
# undefined behaviour. Compiler warnings count as errors. The few tests that
# cannot run under the sanitizers run in ./build-unsanitized, a build without
# them of those tests' own program and of Shadebox itself, as a user builds it
# (Release, -O2): the optimiser warns there of what the sanitized build, at
# -O1, never sees, and a warning there fails the run too.
#
# Tests of refused permissions cannot run as root (root is never refused): when
# this runs as root, those tests run a second time as an unprivileged user made
# for the purpose.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --packages

# The sources must be laid out as .clang-format says (scripts/format.sh does it).
bash scripts/check-format.sh

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSHADEBOX_SANITIZE=ON -DSHADEBOX_WERROR=ON >/dev/null
cmake --build build-sanitize -j "$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# The tests touch nothing they did not make: the modes and owners of the
# system's main folders and of the home folder are the same after the run as
# before it (as root, a change made through a link would go unrefused).
system_modes() { stat -L -c '%n %a %U:%G' / /etc /usr /var /tmp "$HOME"; }
modes_before=$(system_modes)

if [ "$(id -u)" -eq 0 ]; then
  user=shadebox-tester
  id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
  stage=$(mktemp -d /tmp/shadebox-tests.XXXXXX)
  trap 'rm -rf "$stage"' EXIT
  chmod 755 "$stage"
  echo "Running the unprivileged tests as $user"
  for t in build-sanitize/tests/test_*; do
    [ -f "$t" ] && [ -x "$t" ] || continue
    cp "$t" "$stage/"
    name=$(basename "$t")
    runuser -u "$user" -- env -i PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen TMPDIR=/tmp \
      ASAN_OPTIONS="$ASAN_OPTIONS" UBSAN_OPTIONS="$UBSAN_OPTIONS" \
      "$stage/$name" --gtest_filter='*Unprivileged*' --gtest_brief=1
  done
fi

# The tests that cannot run under the sanitizers, which skip above, run in a
# build without them of their program (tests/CMakeLists.txt), beside the
# program as scripts/run.sh builds it, which must build without a warning.
cmake -S . -B build-unsanitized -G Ninja -DCMAKE_BUILD_TYPE=Release -DSHADEBOX_WERROR=ON >/dev/null
cmake --build build-unsanitized -j "$(nproc)" --target test_unsanitized shadebox
echo "Running the tests that cannot run under the sanitizers"
build-unsanitized/tests/test_unsanitized --gtest_brief=1

cd build-sanitize
tests_status=0
ctest --output-on-failure -j "$(nproc)" --label-exclude acceptance || tests_status=$?
# The end-to-end scripts drive the real program with key strokes on displays
# of their own: they run after the others, as many at a time as half the
# cores, so that the program under each answers its keys in time.
ctest --output-on-failure -j "$((($(nproc) + 1) / 2))" --label-regex acceptance || tests_status=$?

if [ "$(system_modes)" != "$modes_before" ]; then
  echo "The tests changed the mode or owner of a folder they did not make:" >&2
  diff <(echo "$modes_before") <(system_modes) >&2 || true
  exit 1
fi
exit "$tests_status"
