# Corrects what JUCE 7.0.5 writes into the LV2 bundle's Turtle files, after its helper
# has written them. Run as a script: cmake -D BUNDLE=<the .lv2 folder> -P MendLv2Bundle.cmake
#
# - Labelled values: JUCE writes a choice's labels at 0 … 1, but declares the parameter on
#   its own scale (lv2:minimum 0, lv2:maximum 6) and reads what a host sends on that
#   scale, so a host offering the labels as a menu would select the wrong entry ("U" at 1
#   would be channel "2"). Each label gets the value that selects it: minimum + its index.
# - The unnamed preset JUCE writes for the one program the plug-in has shows as a blank
#   entry in hosts' preset menus and does nothing; it is left out.
# - An empty maker's e-mail (foaf:mbox <>) resolves to the bundle's own file; it is left out.
# - What the LV2 schemas reject: the plug-in is a doap:Project (it carries doap:maintainer
#   and doap:release); ui:noUserResize is a feature, not extension data; opts:interface is
#   extension data, not a feature.
#
# Every replacement is checked, so a JUCE that writes these files differently stops the
# build here instead of shipping a bundle that is silently wrong.

cmake_minimum_required(VERSION 3.22)

if(NOT IS_DIRECTORY "${BUNDLE}")
    message(FATAL_ERROR "MendLv2Bundle: BUNDLE is not a folder: '${BUNDLE}'")
endif()

# Replaces `from` with `to` in the variable `var`; `from` must occur, or `to` already
# stand there (a removal may find nothing to remove).
function(mend_replace var from to)
    set(text "${${var}}")
    string(FIND "${text}" "${from}" at)
    if(at EQUAL -1)
        if("${to}" STREQUAL "")
            return()
        endif()
        string(FIND "${text}" "${to}" done)
        if(done EQUAL -1)
            message(FATAL_ERROR "MendLv2Bundle: expected text not found: '${from}'")
        endif()
        return()
    endif()
    string(REPLACE "${from}" "${to}" text "${text}")
    set(${var} "${text}" PARENT_SCOPE)
endfunction()

# Gives the labelled values of one parameter block their values on the parameter's scale.
function(mend_scale_points block_var)
    set(block "${${block_var}}")
    if(NOT block MATCHES "lv2:minimum (-?[0-9]+) ;")
        message(FATAL_ERROR "MendLv2Bundle: labelled parameter without a whole minimum:\n${block}")
    endif()
    set(minimum "${CMAKE_MATCH_1}")
    if(NOT block MATCHES "lv2:maximum (-?[0-9]+)[ \t]*;")
        message(FATAL_ERROR "MendLv2Bundle: labelled parameter without a whole maximum:\n${block}")
    endif()
    set(maximum "${CMAKE_MATCH_1}")

    set(mended "")
    set(rest "${block}")
    set(index 0)
    while(TRUE)
        string(FIND "${rest}" "rdf:value " at)
        if(at EQUAL -1)
            break()
        endif()
        math(EXPR value_start "${at} + 10")
        string(SUBSTRING "${rest}" 0 ${value_start} head)
        string(SUBSTRING "${rest}" ${value_start} -1 rest)
        string(FIND "${rest}" " ;" value_end)
        string(SUBSTRING "${rest}" ${value_end} -1 rest)
        math(EXPR value "${minimum} + ${index}")
        string(APPEND mended "${head}${value}")
        math(EXPR index "${index} + 1")
    endwhile()
    string(APPEND mended "${rest}")

    math(EXPR expected "${maximum} - ${minimum} + 1")
    if(NOT index EQUAL expected)
        message(FATAL_ERROR "MendLv2Bundle: ${index} labels for the ${expected} values ${minimum} … ${maximum}:\n${block}")
    endif()
    set(${block_var} "${mended}" PARENT_SCOPE)
endfunction()

# dsp.ttl: the parameters and the plug-in. Its statements are separated by blank lines.
file(READ "${BUNDLE}/dsp.ttl" dsp)
set(mended_dsp "")
set(rest "${dsp}")
while(NOT rest STREQUAL "")
    string(FIND "${rest}" "\n\n" end)
    if(end EQUAL -1)
        set(block "${rest}")
        set(rest "")
    else()
        math(EXPR end "${end} + 2")
        string(SUBSTRING "${rest}" 0 ${end} block)
        string(SUBSTRING "${rest}" ${end} -1 rest)
    endif()
    string(FIND "${block}" "lv2:scalePoint" labelled)
    if(NOT labelled EQUAL -1)
        mend_scale_points(block)
    endif()
    string(APPEND mended_dsp "${block}")
endwhile()
mend_replace(mended_dsp "\t\tfoaf:mbox <> ;\n" "")
mend_replace(mended_dsp "\ta lv2:Plugin ;\n" "\ta lv2:Plugin , doap:Project ;\n")
file(WRITE "${BUNDLE}/dsp.ttl" "${mended_dsp}")

# manifest.ttl: the unnamed preset.
file(READ "${BUNDLE}/manifest.ttl" manifest)
string(REGEX REPLACE "<[^>\n]+>\n\ta pset:Preset ;\n\tlv2:appliesTo [^\n]+\n\trdfs:label \"\" ;\n\tstate:state [^\n]+\n\n?"
       "" manifest "${manifest}")
if(manifest MATCHES "rdfs:label \"\"")
    message(FATAL_ERROR "MendLv2Bundle: an unnamed entry is left in manifest.ttl")
endif()
file(WRITE "${BUNDLE}/manifest.ttl" "${manifest}")

# ui.ttl: features and extension data in their right lists.
file(READ "${BUNDLE}/ui.ttl" ui)
mend_replace(ui "\t\topts:interface ,\n\t\tui:noUserResize ,\n\t\tui:resize ;" "\t\topts:interface ,\n\t\tui:resize ;")
mend_replace(ui "\t\topts:interface ,\n\t\topts:options ;" "\t\topts:options ;")
file(WRITE "${BUNDLE}/ui.ttl" "${ui}")
