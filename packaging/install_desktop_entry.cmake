# Writes the menu entry with the marker's folder under the prefix of this installation.
set(VORNESA_DATA_DIR "${CMAKE_INSTALL_PREFIX}/${VORNESA_DATADIR}/vornesa")
configure_file("${VORNESA_DESKTOP_IN}" "${VORNESA_DESKTOP_OUT}" @ONLY)
file(INSTALL "${VORNESA_DESKTOP_OUT}"
     DESTINATION "${CMAKE_INSTALL_PREFIX}/${VORNESA_DATADIR}/applications")
