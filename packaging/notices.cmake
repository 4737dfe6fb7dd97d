# What the packages' tool is made of beyond stalewood's own code: the C
# library, the C++ runtime and libgcc it is linked with statically, read
# from the Debian packages of this build machine that provide them for the
# target's architecture (dpkg-query), so that a new compiler or C library
# on the build machine changes the notices with no hand edit:
#
#   amd64 (native)   libc6-dev, libstdc++-<N>-dev, libgcc-<N>-dev (sources
#                    glibc and gcc-<N>)
#   arm64, armhf     libc6-dev-<arch>-cross, libstdc++-<N>-dev-<arch>-cross,
#                    libgcc-<N>-dev-<arch>-cross (sources cross-toolchain-base
#                    and gcc-<N>-cross, which build them from the glibc and
#                    gcc-<N> sources of the version before "cross")
#
# <N> is the compiler's major version. Included by cmake/install.cmake when
# the static tool is built; sets stalewood_notices to ON when every part is
# known, and then writes, in notices/ of the build tree:
#
#   THIRD-PARTY-NOTICES      each part, its version, licence and source, how
#                            to relink, each part's own notice (its Debian
#                            copyright file) and the texts of the LGPL-2.1
#                            and the GPL-3: for the archive, the RPM and the
#                            Arch package
#   deb/THIRD-PARTY-NOTICES  the same, pointing to /usr/share/common-licenses
#                            for the two licence texts, as Debian allows
#   copyright                the .deb's copyright file: the project's, and a
#                            stanza for each part
#   parts.cmake              the same facts for packaging/sbom.cmake
#
# and sets what the package metadata says: stalewood_built_using (Debian),
# stalewood_rpm_license and stalewood_rpm_provides, stalewood_arch_license.

set(stalewood_notices OFF)
find_program(STALEWOOD_DPKG_QUERY dpkg-query)
if(NOT STALEWOOD_DPKG_QUERY)
  message(STATUS "No dpkg-query: the parts linked into the tool are unknown, and no package is made")
  return()
endif()

string(REGEX MATCH "^[0-9]+" stalewood_gcc_major "${CMAKE_CXX_COMPILER_VERSION}")
# A cross build's parts are the -<architecture>-cross packages, for the
# target's Debian architecture (stalewood_deb_arch, cmake/install.cmake).
set(suffix)
if(CMAKE_CROSSCOMPILING)
  set(suffix -${stalewood_deb_arch}-cross)
endif()

# Each part: its key, name, the Debian package that provides it, its licence.
set(stalewood_parts glibc libstdcxx libgcc)
set(part_glibc_name "GNU C Library (glibc)")
set(part_glibc_package libc6-dev${suffix})
set(part_glibc_license "LGPL-2.1-or-later")
set(part_glibc_purl_name glibc)
set(part_libstdcxx_name "GNU C++ Library (libstdc++)")
set(part_libstdcxx_package libstdc++-${stalewood_gcc_major}-dev${suffix})
set(part_libstdcxx_license "GPL-3.0-or-later WITH GCC-exception-3.1")
set(part_libgcc_name "GCC runtime library (libgcc)")
set(part_libgcc_package libgcc-${stalewood_gcc_major}-dev${suffix})
set(part_libgcc_license "GPL-3.0-or-later WITH GCC-exception-3.1")

set(stalewood_built_using)
set(parts_cmake)
foreach(part IN LISTS stalewood_parts)
  set(package ${part_${part}_package})
  execute_process(COMMAND ${STALEWOOD_DPKG_QUERY} -W "-f=\${Version}\t\${source:Package}\t\${source:Version}" ${package}
                  OUTPUT_VARIABLE facts RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0 OR NOT facts MATCHES "^([^\t]+)\t([^\t]+)\t([^\t]+)$")
    message(STATUS "${package} is not installed: the part of the tool it provides is unknown, and no package is made")
    return()
  endif()
  set(part_${part}_binary_version ${CMAKE_MATCH_1})
  set(part_${part}_source ${CMAKE_MATCH_2})
  set(part_${part}_source_version ${CMAKE_MATCH_3})
  # The version of the part itself: a cross package's "2.36-8cross1" is
  # glibc 2.36-8; its upstream version is what comes before the revision.
  string(REGEX REPLACE "cross[0-9]+$" "" version ${CMAKE_MATCH_1})
  set(part_${part}_version ${version})
  string(REGEX REPLACE "-[^-]*$" "" part_${part}_upstream ${version})
  # Where the Debian copyright file is: the doc directory may be a link to
  # that of another package built from the same source.
  get_filename_component(copyright /usr/share/doc/${package}/copyright REALPATH)
  if(NOT EXISTS ${copyright})
    message(STATUS "${package} has no ${copyright}: no package is made")
    return()
  endif()
  set(part_${part}_copyright ${copyright})
  set(entry "${part_${part}_source} (= ${part_${part}_source_version})")
  if(NOT entry IN_LIST stalewood_built_using)
    list(APPEND stalewood_built_using "${entry}")
  endif()
  foreach(field name package license binary_version source source_version version upstream)
    string(APPEND parts_cmake "set(part_${part}_${field} \"${part_${part}_${field}}\")\n")
  endforeach()
endforeach()
list(JOIN stalewood_built_using ", " stalewood_built_using)
set(stalewood_rpm_license "MIT AND ${part_glibc_license} AND ${part_libstdcxx_license}")
set(stalewood_rpm_provides
    "bundled(glibc) = ${part_glibc_upstream}, bundled(libstdc++) = ${part_libstdcxx_upstream}, bundled(libgcc) = ${part_libgcc_upstream}")
set(stalewood_arch_license "'MIT' '${part_glibc_license}' '${part_libstdcxx_license}'")

# The notice.
set(dir ${PROJECT_BINARY_DIR}/notices)
set(head "Third-party software in stalewood ${PROJECT_VERSION} for ${stalewood_deb_arch}

The stalewood program of this package is stalewood's own code, under the
MIT licence (LICENSE, beside this file), linked statically with the parts
below, as the Debian packages named here built them for ${stalewood_deb_arch}:
")
foreach(part IN LISTS stalewood_parts)
  string(APPEND head "
${part_${part}_name} ${part_${part}_version}
  Licence:   ${part_${part}_license}
  Built by:  the Debian package ${part_${part}_package} ${part_${part}_binary_version},
             from the Debian source package ${part_${part}_source} ${part_${part}_source_version}
  Notice:    its Debian copyright file, below, names its copyright holders
  Source:    https://snapshot.debian.org/package/${part_${part}_source}/${part_${part}_source_version}/
")
  if(CMAKE_CROSSCOMPILING)
    string(REGEX REPLACE "-cross$" "" upstream_source ${part_${part}_source})
    if(part STREQUAL "glibc")
      set(upstream_source glibc)
    endif()
    string(APPEND head
"             which builds it from the Debian source package ${upstream_source} ${part_${part}_version}:
             https://snapshot.debian.org/package/${upstream_source}/${part_${part}_version}/
")
  endif()
endforeach()
string(APPEND head "
Each stalewood release also offers, beside its packages, the exact Debian
source packages of the C library its programs embed (the .dsc file and the
archives it names, as \"apt-get source\" fetches them), listed in its
SHA256SUMS.

Relinking with another C library or C++ runtime: stalewood's own source is
complete in the release's source archive, stalewood-${PROJECT_VERSION}.tar.gz, under
the MIT licence. Build the program from it against the library of your
choice, linked statically or dynamically; doc/packaging.md in that archive
says how, for instance:

  cmake -S stalewood-${PROJECT_VERSION} -B build -DSTALEWOOD_PORTABLE=OFF -DSTALEWOOD_STATIC_RUNTIME=OFF
  cmake --build build && cmake --install build --prefix /usr/local
")
foreach(kind full deb)
  set(text "${head}")
  if(kind STREQUAL "deb")
    string(APPEND text "
The licence texts: the GNU Lesser General Public License version 2.1 is
/usr/share/common-licenses/LGPL-2.1 and the GNU General Public License
version 3 /usr/share/common-licenses/GPL-3 on Debian systems; the GCC
Runtime Library Exception 3.1 is in the GCC notice below.
")
  else()
    string(APPEND text "
The licence texts: the GNU Lesser General Public License version 2.1 and the
GNU General Public License version 3 follow the notices below; the GCC
Runtime Library Exception 3.1 is in the GCC notice.
")
  endif()
  set(shown)
  foreach(part IN LISTS stalewood_parts)
    if(part_${part}_copyright IN_LIST shown)
      continue()
    endif()
    list(APPEND shown ${part_${part}_copyright})
    file(READ ${part_${part}_copyright} notice)
    string(APPEND text "

======================================================================
The notice of ${part_${part}_package} ${part_${part}_binary_version}: ${part_${part}_copyright}
======================================================================

${notice}")
  endforeach()
  if(kind STREQUAL "full")
    foreach(license LGPL-2.1 GPL-3)
      file(READ /usr/share/common-licenses/${license} license_text)
      string(APPEND text "

======================================================================
${license}: /usr/share/common-licenses/${license}
======================================================================

${license_text}")
    endforeach()
    file(WRITE ${dir}/THIRD-PARTY-NOTICES "${text}")
  else()
    file(WRITE ${dir}/deb/THIRD-PARTY-NOTICES "${text}")
  endif()
endforeach()

# The .deb's copyright file: the project's, then a stanza for each part.
file(READ ${PROJECT_SOURCE_DIR}/packaging/debian/copyright copyright)
string(REGEX REPLACE "\n\nLicense: Expat\n.*$" "" own "${copyright}")
string(REGEX MATCH "\n\nLicense: Expat\n.*$" expat "${copyright}")
set(stanzas)
set(debian_license_glibc "LGPL-2.1+")
set(debian_license_libstdcxx "GPL-3+ with GCC-exception-3.1 exception")
set(debian_license_libgcc "GPL-3+ with GCC-exception-3.1 exception")
foreach(part IN LISTS stalewood_parts)
  string(APPEND stanzas "

Files: embedded/${part_${part}_source}/${part}/*
Copyright: Free Software Foundation, Inc., and the other holders its notice
 names (in /usr/share/doc/stalewood/THIRD-PARTY-NOTICES)
License: ${debian_license_${part}}
Comment: ${part_${part}_name} ${part_${part}_version}, linked statically into
 usr/bin/stalewood: built by ${part_${part}_package} ${part_${part}_binary_version} from the
 Debian source package ${part_${part}_source} ${part_${part}_source_version} (Built-Using).")
endforeach()
file(WRITE ${dir}/copyright "${own}${stanzas}${expat}
License: LGPL-2.1+
 This library is free software; you can redistribute it and/or modify it
 under the terms of the GNU Lesser General Public License as published by
 the Free Software Foundation; either version 2.1 of the License, or (at
 your option) any later version.
 .
 On Debian systems, the complete text of the GNU Lesser General Public
 License version 2.1 can be found in `/usr/share/common-licenses/LGPL-2.1'.

License: GPL-3+ with GCC-exception-3.1 exception
 This library is free software; you can redistribute it and/or modify it
 under the terms of the GNU General Public License as published by the Free
 Software Foundation; either version 3, or (at your option) any later
 version, with the GCC Runtime Library Exception, version 3.1, whose text
 is in /usr/share/doc/stalewood/THIRD-PARTY-NOTICES.
 .
 On Debian systems, the complete text of the GNU General Public License
 version 3 can be found in `/usr/share/common-licenses/GPL-3'.
")
file(WRITE ${dir}/parts.cmake "set(stalewood_parts \"${stalewood_parts}\")\nset(stalewood_deb_arch ${stalewood_deb_arch})\n${parts_cmake}")
set(stalewood_notices ON)
