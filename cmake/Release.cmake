# The release, made by CPack into <build>/release: Slidora-<version>-win64.zip
# (the two programs, README and LICENSE) and Slidora-<version>-setup.exe, a
# 64-bit per-user installer built by makensis from NSIS.template.in beside this
# file (CPack's own template installs for all users and asks for elevation).
install(TARGETS Slidora SlidoraPermit RUNTIME DESTINATION .)
install(FILES README.md LICENSE DESTINATION .)
# The release packs what the build made; building it is the release script's
# first step, so packing never rebuilds the test programs.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

set(CPACK_GENERATOR "ZIP;NSIS")
set(CPACK_PACKAGE_NAME Slidora)
set(CPACK_PACKAGE_VENDOR "The Slidora authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Slidora picture slide-show screen saver")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/release)
set(CPACK_PACKAGE_FILE_NAME Slidora-${PROJECT_VERSION}-win64)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
# Gives the installer its own file name (see the file).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/ReleasePerGenerator.cmake)
set(CPACK_MODULE_PATH ${CMAKE_SOURCE_DIR}/cmake)
set(CPACK_NSIS_MUI_ICON ${CMAKE_SOURCE_DIR}/saver/platform/Slidora.ico)
include(CPack)
