# Read by cpack once per generator: the installer is Slidora-<version>-setup.exe
# beside the zip.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "Slidora-${CPACK_PACKAGE_VERSION}-setup")
endif()
