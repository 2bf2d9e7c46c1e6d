# Sources of the shared UI library, compiled into the plug-in's shared code.
target_sources(Vantorelle PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SnappedBool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextNumbers.cpp)
