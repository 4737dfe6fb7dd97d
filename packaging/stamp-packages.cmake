# Run by cpack after it has installed a package's files into its staging
# directory and before the generator packs them (CPACK_PRE_BUILD_SCRIPTS,
# set in packaging/cpack.cmake): every file, link and directory there gets
# the time SOURCE_DATE_EPOCH (packaging/cpack-generators.cmake.in sets it),
# where cmake --install leaves each copy the time of its source file, which
# differs from checkout to checkout. The RPM takes the times as they are;
# packaging/finish-packages.cmake sets them again in the .deb and the archive.
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND IS_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}")
  execute_process(COMMAND find "${CPACK_TEMPORARY_DIRECTORY}" -mindepth 1
                          -exec touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} {} +
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
