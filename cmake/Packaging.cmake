# A Debian package of what "cmake --install" puts in place: cpack -G DEB.
# The libraries the program links are found by dpkg-shlibdeps; named here is
# what it starts or loads at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME snipel)
set(CPACK_PACKAGE_VENDOR Nibnib)
set(CPACK_PACKAGE_CONTACT "Snipel <snipel@nibnib.de>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Videoplayer mit Szenenschnitt")
# Lines of at most 80 characters, as Debian's tools want them.
set(CPACK_PACKAGE_DESCRIPTION
    "Snipel spielt Videos ab, merkt sich markierte Szenen pro Video und\nschneidet sie mit ffmpeg heraus, speichert sie einzeln, fügt sie zu\neinem neuen Film zusammen oder zieht ihren Ton als MP3 heraus.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# ffmpeg and ffprobe do the cutting; the cut list is SQLite through Qt's
# driver; the text overlay finds its fonts by name; mpv draws with OpenGL.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "ffmpeg, libqt6sql6-sqlite, fonts-dejavu-core, fonts-liberation2, libgl1-mesa-dri, shared-mime-info")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils, comskip")
include(CPack)
