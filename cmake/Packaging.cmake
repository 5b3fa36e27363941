# Installation, and the Debian packages built by CPack (scripts/package.sh):
#   vidorka      the program, vidorka-cli, the desktop entry, icons, AppStream data, man pages and
#                the bash completion;
#   vidorka-web  the synchronisation service with its man page, systemd unit and /etc/default file.
# Depends come from the shared libraries (dpkg-shlibdeps); only programs and data they cannot see
# are named by hand.
file(READ ${PROJECT_SOURCE_DIR}/resources/verze VIDORKA_VERSION)
string(STRIP "${VIDORKA_VERSION}" VIDORKA_VERSION)
# The version is the release day (YYMMDD) and a number of the day.
if(VIDORKA_VERSION MATCHES "^([0-9][0-9])([0-9][0-9])([0-9][0-9])[0-9]*$")
  set(VIDORKA_RELEASE_DATE "20${CMAKE_MATCH_1}-${CMAKE_MATCH_2}-${CMAKE_MATCH_3}")
else()
  string(TIMESTAMP VIDORKA_RELEASE_DATE "%Y-%m-%d" UTC)
endif()

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${generated}/vidorka ${generated}/vidorka-web)

# Man pages and completions are rendered from the help table by the build tool.
set(rendered)
foreach(page vidorka.1 vidorka-cli.1 vidorka-web.8)
  string(REGEX REPLACE "\\.[0-9]$" "" program ${page})
  add_custom_command(OUTPUT ${generated}/${page}.gz
    COMMAND vidorka-docgen ${generated}/${page} man ${program} ${VIDORKA_VERSION}
    COMMAND gzip -9nf ${generated}/${page}
    DEPENDS vidorka-docgen VERBATIM)
  list(APPEND rendered ${generated}/${page}.gz)
endforeach()
foreach(program vidorka-cli vidorka-web)
  add_custom_command(OUTPUT ${generated}/${program}.bash
    COMMAND vidorka-docgen ${generated}/${program}.bash completion ${program}
    DEPENDS vidorka-docgen VERBATIM)
  list(APPEND rendered ${generated}/${program}.bash)
endforeach()
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
foreach(package vidorka vidorka-web)
  file(READ ${packaging}/debian/changelog.in changelog)
  string(REPLACE "@PACKAGE@" ${package} changelog "${changelog}")
  string(REPLACE "@VERSION@" ${VIDORKA_VERSION} changelog "${changelog}")
  string(REPLACE "@DATE@" "${changelog_date}" changelog "${changelog}")
  file(WRITE ${generated}/${package}/changelog "${changelog}")
  add_custom_command(OUTPUT ${generated}/${package}/changelog.gz
    COMMAND gzip -9nkf ${generated}/${package}/changelog
    DEPENDS ${packaging}/debian/changelog.in VERBATIM)
  list(APPEND rendered ${generated}/${package}/changelog.gz)
endforeach()
add_custom_target(vidorka_packaging_files ALL DEPENDS ${rendered})
configure_file(${packaging}/io.github.vidorka.Vidorka.metainfo.xml ${generated}/io.github.vidorka.Vidorka.metainfo.xml
  @ONLY)

# vidorka
if(TARGET vidorka)
  install(TARGETS vidorka RUNTIME DESTINATION bin COMPONENT vidorka)
endif()
install(TARGETS vidorka-cli RUNTIME DESTINATION bin COMPONENT vidorka)
install(FILES ${packaging}/io.github.vidorka.Vidorka.desktop DESTINATION share/applications COMPONENT vidorka)
install(FILES ${generated}/io.github.vidorka.Vidorka.metainfo.xml DESTINATION share/metainfo COMPONENT vidorka)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${packaging}/icons/io.github.vidorka.Vidorka-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME io.github.vidorka.Vidorka.png COMPONENT vidorka)
endforeach()
install(FILES ${packaging}/icons/io.github.vidorka.Vidorka.svg DESTINATION share/icons/hicolor/scalable/apps
  COMPONENT vidorka)
install(FILES ${generated}/vidorka.1.gz ${generated}/vidorka-cli.1.gz DESTINATION share/man/man1 COMPONENT vidorka)
install(FILES ${generated}/vidorka-cli.bash DESTINATION share/bash-completion/completions RENAME vidorka-cli
  COMPONENT vidorka)
install(FILES ${packaging}/debian/copyright ${generated}/vidorka/changelog.gz DESTINATION share/doc/vidorka
  COMPONENT vidorka)

# vidorka-web
install(TARGETS vidorka-web RUNTIME DESTINATION bin COMPONENT vidorka-web)
install(FILES ${generated}/vidorka-web.8.gz DESTINATION share/man/man8 COMPONENT vidorka-web)
install(FILES ${generated}/vidorka-web.bash DESTINATION share/bash-completion/completions RENAME vidorka-web
  COMPONENT vidorka-web)
install(FILES ${packaging}/web/vidorka-web.service DESTINATION /lib/systemd/system COMPONENT vidorka-web)
install(FILES ${packaging}/web/vidorka-web.default DESTINATION /etc/default RENAME vidorka-web
  COMPONENT vidorka-web)
install(FILES ${packaging}/debian/copyright ${generated}/vidorka-web/changelog.gz DESTINATION share/doc/vidorka-web
  COMPONENT vidorka-web)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vidorka)
set(CPACK_PACKAGE_VERSION ${VIDORKA_VERSION})
set(CPACK_PACKAGE_VENDOR "Vidorka developers")
set(CPACK_PACKAGE_CONTACT "Vidorka developers <vidorka@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL vidorka vidorka-web)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_VIDORKA_PACKAGE_NAME vidorka)
set(CPACK_DEBIAN_VIDORKA_PACKAGE_SECTION video)
# What the program loads or starts at run time without linking it: Qt's Czech dialogs, image formats
# of posters, the desktop's default players.
set(CPACK_DEBIAN_VIDORKA_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-image-formats-plugins, xdg-utils")
set(CPACK_COMPONENT_VIDORKA_DESCRIPTION "catalogue of the films and series you own as video files
Vidorka keeps a catalogue of the films and series you own as video files.
Films are added from video files, DVD and Blu-ray folders, matched against
the ČSFD film database and loaded with poster, cast, plot and ratings, then
browsed, played, rated, renamed, exported, printed and synchronised.
The user interface is in Czech. The package also brings vidorka-cli, the
command-line companion.")

set(CPACK_DEBIAN_VIDORKA-WEB_PACKAGE_NAME vidorka-web)
set(CPACK_DEBIAN_VIDORKA-WEB_PACKAGE_SECTION web)
# The maintainer scripts create the service's system user.
set(CPACK_DEBIAN_VIDORKA-WEB_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_VIDORKA-WEB_PACKAGE_CONTROL_EXTRA
  "${packaging}/debian/vidorka-web/postinst;${packaging}/debian/vidorka-web/prerm;${packaging}/debian/vidorka-web/postrm;${packaging}/debian/vidorka-web/conffiles")
set(CPACK_COMPONENT_VIDORKA-WEB_DESCRIPTION "synchronisation service of the Vidorka film catalogue
vidorka-web keeps the film lists of Vidorka's accounts in one SQLite file,
synchronises them between computers and shows them read-only in a browser.
It comes with a systemd unit that runs it as a dedicated system user; the
unit is not enabled on installation.")

include(CPack)
