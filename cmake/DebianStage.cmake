# Run by CPack after the install rules have filled the staging directory of a Debian package:
# adds what Debian's layout asks for and `cmake --install` does not need.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(_root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(_doc ${_root}/share/doc/velomar)
set(_man ${_root}/share/man)

# gzip -n: no name or time stamp in the archive, so the package is the same at every build.
function(_gzip file)
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endfunction()

_gzip(${_man}/man1/velomar.1)
_gzip(${_man}/man1/velomar-dist.1)
_gzip(${_man}/man5/velomar-book.5)
file(REMOVE ${_man}/man1/Velomar.1)
file(CREATE_LINK velomar.1.gz ${_man}/man1/Velomar.1.gz SYMBOLIC)

# A package built from its own sources (no Debian revision in 1.0) has its one changelog
# as changelog.gz.
file(MAKE_DIRECTORY ${_doc} ${_root}/share/lintian/overrides)
configure_file(${CPACK_VELOMAR_PACKAGING_DIR}/copyright ${_doc}/copyright COPYONLY)
configure_file(${CPACK_VELOMAR_PACKAGING_DIR}/changelog ${_doc}/changelog COPYONLY)
_gzip(${_doc}/changelog)
configure_file(${CPACK_VELOMAR_PACKAGING_DIR}/lintian-overrides
               ${_root}/share/lintian/overrides/velomar COPYONLY)
# The installer keeps its resources appended to its own program file, and strip would cut
# them off: it stays as it is built.
if(EXISTS ${_root}/share/velomar/dist/INSTALL.EXE)
  file(APPEND ${_root}/share/lintian/overrides/velomar
       "velomar: unstripped-binary-or-object [usr/share/velomar/dist/INSTALL.EXE]\n")
endif()
file(CHMOD ${_doc}/copyright ${_doc}/changelog.gz ${_root}/share/lintian/overrides/velomar
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
