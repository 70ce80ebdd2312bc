# Run at install time: writes the manual pages with the paths of this installation (the
# prefix is known only now: cmake --install --prefix, or CPack's /usr), then installs them.
# Set by the install rules before: PKG_MAN_PAGES (the .in files), PKG_MAN_OUT,
# PKG_MAN_DATADIR, PKG_MAN_DIR, PKG_NAME, PROJECT_VERSION.
set(datadir "${PKG_MAN_DATADIR}")
if(NOT IS_ABSOLUTE "${datadir}")
  set(datadir "${CMAKE_INSTALL_PREFIX}/${datadir}")
endif()
set(mandir "${PKG_MAN_DIR}")
if(NOT IS_ABSOLUTE "${mandir}")
  set(mandir "${CMAKE_INSTALL_PREFIX}/${mandir}")
endif()
string(REPLACE "-" "\\-" PKG_AUTOSTART_DIR_MAN "${datadir}/${PKG_NAME}/autostart")
# Installs into different places may run at once (CPack beside cmake --install).
string(MD5 where "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(out "${PKG_MAN_OUT}/${where}")
foreach(in ${PKG_MAN_PAGES})
  get_filename_component(page "${in}" NAME_WLE)
  configure_file("${in}" "${out}/${page}" @ONLY)
  file(INSTALL DESTINATION "${mandir}/man1" TYPE FILE FILES "${out}/${page}")
endforeach()
file(REMOVE_RECURSE "${out}")
