# Lets an executable (test, benchmark, tool) use the plug-in's shared code the way
# JUCE's own format wrappers do: link the static library and see the module headers
# it was compiled with, without compiling the JUCE modules a second time.
function(vantorelle_use_shared_code target)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:Vantorelle,INCLUDE_DIRECTORIES>)
    target_link_libraries(${target} PRIVATE Vantorelle)
endfunction()
