# Install rules and the Debian package.
#
#   cmake --install build --prefix DIR   the viewer, its manual book, the sample distribution
#                                        and the manual pages under DIR
#   cd build && cpack -G DEB             velomar_1.0_<arch>.deb, the same files under /usr
#
# The manual book and the sample distribution are installed from the build tree as they are
# assembled there, so whatever the build puts into them (the generated calendar chapter,
# INSTALL.EXE once the installer is built) is installed with them.
include(GNUInstallDirs)

set(_share ${CMAKE_INSTALL_DATADIR}/velomar)
set(_links ${CMAKE_CURRENT_BINARY_DIR}/packaging/links)

install(TARGETS Velomar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Shell users type the name in lower case: bin/velomar and its manual page are links.
file(MAKE_DIRECTORY ${_links})
file(CREATE_LINK Velomar ${_links}/velomar SYMBOLIC)
file(CREATE_LINK velomar.1 ${_links}/Velomar.1 SYMBOLIC)
install(FILES ${_links}/velomar DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES man/velomar.1 ${_links}/Velomar.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES man/velomar-book.5 DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)

install(DIRECTORY ${CMAKE_BINARY_DIR}/examples/manual/ DESTINATION ${_share}/manual)

# The distribution's programs keep their execute bit; everything else is plain data. The
# installer itself is not a command of the system, so nothing of it goes to bin/.
if(VELOMAR_DIST_DIR)
  install(DIRECTORY ${VELOMAR_DIST_DIR}/ DESTINATION ${_share}/dist
          FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
          REGEX "\\.[eE][xX][eE]$"
          PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                      WORLD_READ WORLD_EXECUTE)
  # `--strip` (and CPack) strip the archiver as well. INSTALL.EXE is left as it is: strip
  # would cut off the resources appended to it.
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\"
                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${_share}/dist/lha.exe\")
    endif()")
endif()

set(CPACK_PACKAGE_NAME velomar)
set(CPACK_PACKAGE_VERSION 1.0)
set(CPACK_PACKAGE_VENDOR "Zorvath Software Ltd.")
set(CPACK_PACKAGE_CONTACT "Zorvath Software Ltd. <support@zorvath.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen documentation viewer for the text terminal")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Velomar shows books of plain text chapters in the terminal, with a\n"
       "menu bar, a status line and overlapping windows that are moved, sized\n"
       "and scrolled with the keyboard or the mouse. A book is a small .BK file\n"
       "that names its chapters and their text files; the viewer wraps every\n"
       "chapter to the book's margins, lists the chapters in an Index menu and\n"
       "finds text in them. A folder of text documents, such as a package's\n"
       "documentation in /usr/share/doc, or any text file, compressed or not,\n"
       "opens as a book too, wrapped to the width of its windows.\n"
       "\n"
       "The package brings the viewer's user manual as a book, manual pages,\n"
       "and a sample distribution of the Pellion library with its installer,\n"
       "to be copied and run.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE http://www.zorvath.example/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# What Debian wants beyond the install rules (compressed manual pages, the copyright file,
# the changelog, the lintian overrides) is added to the staged files just before packing.
set(CPACK_VELOMAR_PACKAGING_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianStage.cmake)

include(CPack)
