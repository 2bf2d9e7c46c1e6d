# Instrument every target of this build tree (our code and the JUCE modules compiled
# into it) with one sanitizer, so that a separate build directory can run the
# concurrency tests under ThreadSanitizer or the fuzzers under AddressSanitizer.

if(VANTORELLE_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=thread)
elseif(VANTORELLE_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=address,undefined)
elseif(NOT VANTORELLE_SANITIZER STREQUAL "")
    message(FATAL_ERROR "VANTORELLE_SANITIZER must be thread, address or empty")
endif()

if(VANTORELLE_FUZZERS)
    # Coverage instrumentation everywhere; the fuzz executables add the libFuzzer main.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
