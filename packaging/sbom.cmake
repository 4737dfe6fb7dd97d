# The software bill of materials of a packaging run, in CycloneDX 1.5 JSON:
# stalewood-<version>-<machine>.cdx.json beside the packages, included by
# finish-packages.cmake, which lists it in SHA256SUMS. It names the tool
# (its version, licence and source archive, with the archive's SHA-256)
# and each part linked into it, as packaging/notices.cmake found them
# (notices/parts.cmake of the build tree), the tool depending on each.
#
# The source archive is the one the aur target makes, git archive of HEAD
# compressed with gzip -9n: its checksum is taken from the same command.
# Where the source is no Git checkout there is no such archive to name,
# and the SBOM gives none.
include(${CPACK_STALEWOOD_PARTS})
set(version ${CPACK_PACKAGE_VERSION})
set(stalewood_sbom ${CPACK_STALEWOOD_SBOM_FILE})
set(url ${CPACK_PACKAGE_HOMEPAGE_URL})
set(tarball stalewood-${version}.tar.gz)

set(hashes)
execute_process(COMMAND git -C ${CPACK_STALEWOOD_SOURCE_DIR} rev-parse --show-toplevel
                OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
get_filename_component(source_dir ${CPACK_STALEWOOD_SOURCE_DIR} REALPATH)
if(status EQUAL 0 AND top STREQUAL source_dir)
  execute_process(COMMAND git -C ${source_dir} archive --format=tar --prefix=stalewood-${version}/ HEAD
                  COMMAND gzip -9n
                  COMMAND sha256sum
                  OUTPUT_VARIABLE sum RESULT_VARIABLE status)
  if(status MATCHES "^0(;0)*$" AND sum MATCHES "^([0-9a-f]+) ")
    set(hashes ", \"hashes\": [{ \"alg\": \"SHA-256\", \"content\": \"${CMAKE_MATCH_1}\" }]")
  endif()
endif()

string(TIMESTAMP now "%Y-%m-%dT%H:%M:%SZ" UTC)
set(components)
set(refs)
set(part_deps)
foreach(part IN LISTS stalewood_parts)
  set(ref "pkg:deb/debian/${part_${part}_package}@${part_${part}_binary_version}?arch=${stalewood_deb_arch}")
  string(REPLACE "+" "%2B" ref "${ref}")
  if(part_${part}_license MATCHES " ")
    set(license "{ \"expression\": \"${part_${part}_license}\" }")
  else()
    set(license "{ \"license\": { \"id\": \"${part_${part}_license}\" } }")
  endif()
  if(components)
    string(APPEND components ",")
    string(APPEND refs ", ")
    string(APPEND part_deps ",")
  endif()
  string(APPEND components "
    {
      \"type\": \"library\",
      \"bom-ref\": \"${ref}\",
      \"name\": \"${part_${part}_name}\",
      \"version\": \"${part_${part}_version}\",
      \"supplier\": { \"name\": \"Debian\", \"url\": [\"https://www.debian.org/\"] },
      \"licenses\": [${license}],
      \"purl\": \"${ref}\",
      \"externalReferences\": [{
        \"type\": \"distribution\",
        \"url\": \"https://snapshot.debian.org/package/${part_${part}_source}/${part_${part}_source_version}/\",
        \"comment\": \"the Debian source package ${part_${part}_source} ${part_${part}_source_version}\"
      }]
    }")
  string(APPEND refs "\"${ref}\"")
  string(APPEND part_deps "
    { \"ref\": \"${ref}\", \"dependsOn\": [] }")
endforeach()

file(WRITE ${package_dir}/${stalewood_sbom} "{
  \"bomFormat\": \"CycloneDX\",
  \"specVersion\": \"1.5\",
  \"version\": 1,
  \"metadata\": {
    \"timestamp\": \"${now}\",
    \"component\": {
      \"type\": \"application\",
      \"bom-ref\": \"stalewood\",
      \"name\": \"stalewood\",
      \"version\": \"${version}\",
      \"supplier\": { \"name\": \"${CPACK_PACKAGE_VENDOR}\", \"url\": [\"${url}\"] },
      \"licenses\": [{ \"license\": { \"id\": \"MIT\" } }],
      \"externalReferences\": [{
        \"type\": \"distribution\",
        \"url\": \"${url}/releases/download/v${version}/${tarball}\",
        \"comment\": \"the source archive\"${hashes}
      }]
    }
  },
  \"components\": [${components}
  ],
  \"dependencies\": [
    { \"ref\": \"stalewood\", \"dependsOn\": [${refs}] },${part_deps}
  ]
}
")
