#!/usr/bin/env bash
# Installs what is needed, checks the formatting, builds everything and runs every
# test; then builds again with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs every test there a second time, failing on any finding.
#   ZARN_CHECK_FORMAT=0   skip the formatting check (scripts/check_format.sh)
#   ZARN_SKIP_SANITIZE=1  skip the sanitizer run
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ "${ZARN_CHECK_FORMAT:-1}" = "1" ]; then
  bash scripts/check_format.sh
fi

SECONDS=0
bash scripts/build.sh
BUILD_DIR=${ZARN_BUILD_DIR:-build}
(cd "$BUILD_DIR" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)")
echo "build and tests: ${SECONDS}s"

if [ "${ZARN_SKIP_SANITIZE:-0}" = "1" ]; then
  exit 0
fi
SECONDS=0
ASAN_DIR=${ZARN_ASAN_BUILD_DIR:-build-asan}
if [ ! -f "$ASAN_DIR/build.ninja" ]; then
  # -O1 and minimal debug information keep the build and the run short; the benchmarks
  # are left out.
  cmake -S . -B "$ASAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DZARN_SANITIZE=ON -DZARN_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$ASAN_DIR"
(cd "$ASAN_DIR" && \
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)")
echo "sanitizer build and tests: ${SECONDS}s"
