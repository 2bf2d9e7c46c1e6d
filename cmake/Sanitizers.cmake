# Instrument every target of this build tree (our code and the JUCE modules compiled
# into it) with one sanitizer, so that a separate build directory can run the tests
# under ThreadSanitizer, or under AddressSanitizer with UndefinedBehaviorSanitizer.

if(VANTORELLE_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=thread)
elseif(VANTORELLE_SANITIZER STREQUAL "address")
    # Undefined behaviour stops the program like a memory error does, so no test can pass
    # with a report scrolling past.
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
elseif(NOT VANTORELLE_SANITIZER STREQUAL "")
    message(FATAL_ERROR "VANTORELLE_SANITIZER must be thread, address or empty")
endif()

if(VANTORELLE_FUZZERS)
    # Coverage instrumentation everywhere; the fuzz executables add the libFuzzer main.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
