# The file names of the packages a build for one machine makes, spelt here
# once for the packaging (cpack.cmake) and for the checks that read the
# packages (tests/packaging/CMakeLists.txt).
#
# stalewood_package_names(PREFIX PROCESSOR) sets, in the caller's scope,
# for PROCESSOR as CMake names it (x86_64, aarch64, armv7), of version X:
#   PREFIX_deb_arch  Debian's name of the machine: amd64, arm64, armhf
#   PREFIX_deb       stalewood_X-1_amd64.deb
#   PREFIX_rpm       stalewood-X-1.x86_64.rpm
#   PREFIX_archive   stalewood-X-linux-x86_64, the archive's name and
#                    its one directory's, without .tar.gz
#   PREFIX_arch      stalewood-X-1-x86_64.pkg.tar.zst
#   PREFIX_sbom      stalewood-X-x86_64.cdx.json
function(stalewood_package_names prefix processor)
  if(processor STREQUAL "x86_64")
    set(deb_arch amd64)
  elseif(processor STREQUAL "aarch64")
    set(deb_arch arm64)
  elseif(processor MATCHES "^armv7")
    set(deb_arch armhf)
  else()
    set(deb_arch ${processor})
  endif()
  string(TOLOWER "${CMAKE_SYSTEM_NAME}" system)
  set(name ${PROJECT_NAME}-${PROJECT_VERSION})
  set(${prefix}_deb_arch ${deb_arch} PARENT_SCOPE)
  set(${prefix}_deb ${PROJECT_NAME}_${PROJECT_VERSION}-${STALEWOOD_DEBIAN_REVISION}_${deb_arch}.deb PARENT_SCOPE)
  set(${prefix}_rpm ${name}-${STALEWOOD_RPM_RELEASE}.${processor}.rpm PARENT_SCOPE)
  set(${prefix}_archive ${name}-${system}-${processor} PARENT_SCOPE)
  set(${prefix}_arch ${name}-${STALEWOOD_ARCH_PKGREL}-${processor}.pkg.tar.zst PARENT_SCOPE)
  set(${prefix}_sbom ${name}-${processor}.cdx.json PARENT_SCOPE)
endfunction()
