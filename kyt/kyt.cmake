# Sources of the shared UI library, compiled into the plug-in's shared code.
target_sources(Vantorelle PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SnappedBool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PolledParameterAttachment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextNumbers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WellFormedXml.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Fonts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScaledEditor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HostWindows.cpp)

# The window queries of the covered-window check come from the platform's window system.
if(APPLE)
    target_sources(Vantorelle PRIVATE ${CMAKE_CURRENT_LIST_DIR}/HostWindowPlatformMac.mm)
    target_link_libraries(Vantorelle PRIVATE "-framework AppKit" "-framework CoreGraphics")
else()
    target_sources(Vantorelle PRIVATE ${CMAKE_CURRENT_LIST_DIR}/HostWindowPlatformLinux.cpp)
endif()

# The embedded fonts and artwork (Resources/CMakeLists.txt).
target_link_libraries(Vantorelle PRIVATE KytFonts VantorelleAssets)
