#!/usr/bin/env bash
# Builds everything and runs every test on a fresh Debian 12 machine:
#   1. the plug-in, the unit, host and end-to-end tests (build/)
#   2. every test again under AddressSanitizer and UndefinedBehaviorSanitizer, with leak
#      detection (build-asan/)
#   3. the concurrency tests, the tube's helper thread and a shorter host stress test under
#      ThreadSanitizer (build-tsan/)
#   4. the fuzzers under AddressSanitizer and UndefinedBehaviorSanitizer (build-fuzz/)
# With --pluginval <folder of pluginval's source and build script>, the built VST3 and
# LV2 also go through pluginval, the plug-in validator, after step 1.
# Usage: scripts/test.sh [--pluginval FOLDER]
set -euo pipefail

pluginval_source=""
if [[ "${1:-}" == --pluginval ]]; then
    pluginval_source="${2:?--pluginval needs a folder}"
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/scripts/deps.sh" test
source "$root/scripts/compiler-cache.sh"

jobs="$(nproc)"

echo "== Plug-in and tests"
cmake -S . -B build -G Ninja "${cmake_cache_options[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTORELLE_TESTS=ON
cmake --build build --parallel "$jobs"
ctest --test-dir build --output-on-failure --parallel "$jobs"

echo "== The plug-in validator"
if [[ -n "$pluginval_source" && -x "$pluginval_source/build.sh" ]]; then
    tests/pluginval/validate.sh "$pluginval_source" build
elif [[ -n "$pluginval_source" ]]; then
    echo "pluginval skipped: $pluginval_source holds no build.sh"
else
    echo "pluginval skipped: give its source folder with --pluginval to include it"
fi

# jalv and Ardour are not instrumented and cannot load the instrumented LV2 (with the
# sanitizers' runtime preloaded, Ardour hangs and jalv shows no window); the instrumented
# LV2 and VST3 are hosted here through JUCE's hosting instead, stress test included.
echo "== Every test again under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja "${cmake_cache_options[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVANTORELLE_SANITIZER=address
cmake --build build-asan --parallel "$jobs"
ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1" \
LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp" \
    ctest --test-dir build-asan --output-on-failure --parallel "$jobs" \
    -E '^(LV2EditorShowsInJalv|ArdourSessionKeepsTheValues)$'

echo "== Concurrency, the tube's helper thread and a shorter host stress test under ThreadSanitizer"
cmake -S . -B build-tsan -G Ninja "${cmake_cache_options[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVANTORELLE_SANITIZER=thread
cmake --build build-tsan --parallel "$jobs" --target ConcurrencyTests TubeTests PixelTests PluginHostTests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tests/support/tsan.supp" \
VANTORELLE_STRESS_MS=60 \
    ctest --test-dir build-tsan --output-on-failure -R '^(CaptureConcurrency\..*|RowSplitter\..*|TubeGlass\.TheHelperThreadChangesNoPixelOfAnyFrame|HostStress)$'

echo "== Fuzzing the state, text and settings readers"
cmake -S . -B build-fuzz -G Ninja "${cmake_cache_options[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVANTORELLE_TESTS=OFF -DVANTORELLE_FUZZERS=ON -DVANTORELLE_SANITIZER=address
cmake --build build-fuzz --parallel "$jobs" --target StateFuzzer SettingsFuzzer
ctest --test-dir build-fuzz --output-on-failure -R '^(State|Settings)Fuzzer$'

echo "== All tests passed"
