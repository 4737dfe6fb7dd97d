# Run by cpack after each generator has made its package and before it
# copies the package from its working directory to the package directory
# (CPACK_POST_BUILD_SCRIPTS, set in packaging/cpack.cmake):
#
#   - The .deb and the archive are packed again from what they hold, so that it is the same
#     whoever builds it, wherever, under whatever umask: modes rw-r--r-- and
#     rwxr-xr-x (cpack gives the .deb's own members the umask's), owner
#     root:root (cpack gives the archive's members the builder's), members in
#     name order (cpack writes the archive's in the order the file system
#     lists them), every time SOURCE_DATE_EPOCH (which
#     packaging/cpack-generators.cmake.in sets) and no time in a gzip header.
#     dpkg-deb packs the .deb, GNU tar and gzip the archive. rpmbuild
#     makes the RPM so already (the macros in packaging/cpack.cmake), and it
#     is left as it is.
#   - The .deb's Installed-Size is made the size of what it installs.
#   - The .deb gets its Built-Using field (CPACK_STALEWOOD_BUILT_USING), for
#     which cpack has no variable.
#   - The SBOM, stalewood-<version>-<machine>.cdx.json, is written beside
#     the packages (packaging/sbom.cmake).
#   - SHA256SUMS in the package directory gets the package's SHA-256 in the
#     format "sha256sum -c SHA256SUMS" checks (not that of the JSON file
#     the External generator writes beside the Arch package). The lines of this
#     build's other packages there are kept, so that "cpack -G DEB" and then
#     "cpack -G TGZ" leave both; those of files that are gone are dropped, and
#     so are those of any other package, such as another version's, which
#     cpack leaves in the directory when the version is raised: SHA256SUMS
#     lists this version's packages alone, and the release takes only what
#     it lists.

# What the builder's environment would otherwise add to tar and gzip.
unset(ENV{TAR_OPTIONS})
unset(ENV{GZIP})

set(package_dir ${CPACK_OUTPUT_FILE_PREFIX})
if(NOT package_dir)
  set(package_dir ${CPACK_PACKAGE_DIRECTORY})
endif()

set(made_names)
set(made_entries)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name ${package} NAME)
  if(name MATCHES "\\.json$")
    continue()
  endif()

  set(scratch ${CPACK_TOPLEVEL_DIRECTORY}/repack)
  file(REMOVE_RECURSE ${scratch})
  file(MAKE_DIRECTORY ${scratch})
  if(name MATCHES "\\.deb$")
    execute_process(COMMAND dpkg-deb --raw-extract ${package} ${scratch}/tree COMMAND_ERROR_IS_FATAL ANY)
    if(CPACK_STALEWOOD_BUILT_USING)
      file(READ ${scratch}/tree/DEBIAN/control control)
      string(REPLACE "\nDepends:" "\nBuilt-Using: ${CPACK_STALEWOOD_BUILT_USING}\nDepends:" control "${control}")
      file(WRITE ${scratch}/tree/DEBIAN/control "${control}")
    endif()
    # chmod -R leaves links alone.
    execute_process(COMMAND chmod -R u=rwX,go=rX ${scratch} COMMAND_ERROR_IS_FATAL ANY)
    # Installed-Size counted as dpkg-gencontrol counts it, over what the
    # package installs: each file its size in KiB rounded up, each directory
    # and link 1 KiB (cpack's figure counts its own staging tree).
    execute_process(
      COMMAND find ${scratch}/tree -mindepth 1 -path ${scratch}/tree/DEBIAN -prune -o -type f -printf "%s\\n" -o -printf "1\\n"
      COMMAND awk "{ kib += int(($1 + 1023) / 1024) } END { print kib }"
      OUTPUT_VARIABLE installed_size OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    file(READ ${scratch}/tree/DEBIAN/control control)
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${installed_size}\n" control "${control}")
    file(WRITE ${scratch}/tree/DEBIAN/control "${control}")
    # dpkg-deb takes SOURCE_DATE_EPOCH from the environment.
    execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip -z9 --build ${scratch}/tree ${package}
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  elseif(name MATCHES "\\.tar\\.gz$")
    execute_process(COMMAND tar -xzf ${package} -C ${scratch} COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND chmod -R u=rwX,go=rX ${scratch} COMMAND_ERROR_IS_FATAL ANY)
    file(GLOB top RELATIVE ${scratch} ${scratch}/*)
    set(mtime)
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
      set(mtime --mtime=@$ENV{SOURCE_DATE_EPOCH})
    endif()
    execute_process(
      COMMAND tar --create --file=- --directory=${scratch} --sort=name --format=gnu
              --owner=root:0 --group=root:0 ${mtime} -- ${top}
      COMMAND gzip -9n
      OUTPUT_FILE ${package}.new
      COMMAND_ERROR_IS_FATAL ANY)
    file(RENAME ${package}.new ${package})
  endif()
  file(REMOVE_RECURSE ${scratch})

  file(SHA256 ${package} sum)
  list(APPEND made_names ${name})
  list(APPEND made_entries "${name}\t${sum}")
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/sbom.cmake)
file(SHA256 ${package_dir}/${stalewood_sbom} sum)
list(APPEND made_names ${stalewood_sbom})
list(APPEND made_entries "${stalewood_sbom}\t${sum}")

# Entries "<name>\t<sum>", to sort by name as sha256sum lists them.
set(sums_file ${package_dir}/SHA256SUMS)
set(entries ${made_entries})
if(EXISTS ${sums_file})
  file(STRINGS ${sums_file} old_lines)
  foreach(line IN LISTS old_lines)
    if(line MATCHES "^([0-9a-f]+)  (.+)$")
      set(sum ${CMAKE_MATCH_1})
      set(name ${CMAKE_MATCH_2})
      if(name IN_LIST CPACK_STALEWOOD_PACKAGE_FILES AND NOT name IN_LIST made_names
         AND EXISTS ${package_dir}/${name})
        list(APPEND entries "${name}\t${sum}")
      endif()
    endif()
  endforeach()
endif()
list(SORT entries COMPARE STRING)
set(text)
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^(.*)\t(.*)$" "\\2  \\1\n" line "${entry}")
  string(APPEND text "${line}")
endforeach()
file(WRITE ${sums_file} "${text}")
