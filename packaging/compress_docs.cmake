# Run by CPack in its staging tree, before the package is made: Debian keeps manual pages
# and changelogs gzip-compressed (-n: no name or time stamp, so the package is
# reproducible).
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
file(GLOB_RECURSE docs "${root}/share/man/*.[1-9]" "${root}/share/doc/*/changelog")
foreach(doc ${docs})
  execute_process(COMMAND gzip -9nf "${doc}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot compress ${doc}")
  endif()
endforeach()
