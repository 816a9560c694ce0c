#!/usr/bin/env bash
# Installs what is needed, checks the formatting, builds the program and its tests
# once, with AddressSanitizer and UndefinedBehaviorSanitizer (optimised with -O1), and
# runs every test there, failing on any finding. Prints each stage's time at the end.
#   ZARN_CHECK_FORMAT=0   skip the formatting check (scripts/check_format.sh)
#   ZARN_SKIP_SANITIZE=1  build and test without the sanitizers (in build-test/)
#   ZARN_TEST_BUILD_DIR   the build folder (default build-asan/, or build-test/)
set -euo pipefail
cd "$(dirname "$0")/.."

stages=()
stage_start=$SECONDS
end_stage() {
  stages+=("$(printf '%-14s %5ss' "$1:" "$((SECONDS - stage_start))")")
  stage_start=$SECONDS
}
print_stages() {
  echo "---- stage times"
  printf '%s\n' "${stages[@]}"
  printf '%-14s %5ss\n' "total:" "$SECONDS"
}
trap print_stages EXIT

bash scripts/setup.sh
end_stage "packages"
if [ "${ZARN_CHECK_FORMAT:-1}" = "1" ]; then
  bash scripts/check_format.sh
fi
end_stage "format check"

if [ "${ZARN_SKIP_SANITIZE:-0}" = "1" ]; then
  BUILD_DIR=${ZARN_TEST_BUILD_DIR:-build-test}
  FLAGS=(-DZARN_SANITIZE=OFF)
else
  BUILD_DIR=${ZARN_TEST_BUILD_DIR:-build-asan}
  FLAGS=(-DZARN_SANITIZE=ON)
fi
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  # -O1 and minimal debug information keep the build and the run short; warnings are
  # errors here. The benchmarks and the page renderer are not part of the test build.
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DZARN_WERROR=ON \
    -DZARN_BUILD_BENCH=OFF -DZARN_BUILD_TOOLS=OFF -DZARN_PCH=ON "${FLAGS[@]}" >/dev/null
fi
end_stage "configure"
cmake --build "$BUILD_DIR"
end_stage "build"
(cd "$BUILD_DIR" && \
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)")
end_stage "tests"
