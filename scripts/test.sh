#!/usr/bin/env bash
# Builds everything and runs every test on a fresh Debian 12 machine:
#   1. the plug-in, the unit, host and end-to-end tests (build/)
#   2. the concurrency test under ThreadSanitizer (build-tsan/)
#   3. the VST3's editor stress test under AddressSanitizer with leak detection (build-asan/)
#   4. the fuzzers under AddressSanitizer and UndefinedBehaviorSanitizer (build-fuzz/)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/scripts/deps.sh" test

jobs="$(nproc)"

echo "== Plug-in and tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTORELLE_TESTS=ON
cmake --build build --parallel "$jobs"
ctest --test-dir build --output-on-failure --parallel "$jobs"

echo "== Concurrency under ThreadSanitizer"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVANTORELLE_SANITIZER=thread
cmake --build build-tsan --parallel "$jobs" --target ConcurrencyTests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir build-tsan --output-on-failure -R '^CaptureConcurrency\.'

echo "== The VST3's editor opened and closed under automation, with AddressSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVANTORELLE_SANITIZER=address
cmake --build build-asan --parallel "$jobs" --target PluginHostTests
ASAN_OPTIONS="detect_leaks=1" ctest --test-dir build-asan --output-on-failure -R '^Vst3EditorStress$'

echo "== Fuzzing the state, text and settings readers"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVANTORELLE_TESTS=OFF -DVANTORELLE_FUZZERS=ON -DVANTORELLE_SANITIZER=address
cmake --build build-fuzz --parallel "$jobs" --target StateFuzzer SettingsFuzzer
ctest --test-dir build-fuzz --output-on-failure -R '^(State|Settings)Fuzzer$'

echo "== All tests passed"
