# The Debian package: `cpack -G DEB` in a build configured with the /usr prefix and
# QUILLET_DEBIAN_PACKAGE=ON makes quillet_<version>-1~deb<release>_<arch>.deb for the Debian
# release it is built on (tests/package/build-deb.sh does it all). Its dependencies are read from
# the binaries by dpkg-shlibdeps, plus what is opened at run time, which no binary names: the
# libraries the program opens itself when it first needs them, and a plugin of Qt.
option(QUILLET_DEBIAN_PACKAGE "Install the files a Debian package carries in its documentation folder" OFF)
set(QUILLET_PACKAGE_MAINTAINER "The Quillet developers <quillet@users.noreply.github.com>"
    CACHE STRING "The Maintainer field of the Debian package")

include(${CMAKE_CURRENT_LIST_DIR}/QuilletDebianDependencies.cmake)

if(QUILLET_DEBIAN_PACKAGE)
  # The Debian release it is for: 12 (bookworm), 13 (trixie); none on the testing suite.
  file(STRINGS /etc/os-release release REGEX "^VERSION_ID=")
  string(REGEX REPLACE "^VERSION_ID=\"?([0-9]+).*" "\\1" release "${release}")
  file(STRINGS /etc/os-release codename REGEX "^VERSION_CODENAME=")
  string(REGEX REPLACE "^VERSION_CODENAME=" "" codename "${codename}")
  if(release MATCHES "^[0-9]+$")
    set(revision "1~deb${release}")
  else()
    set(revision 1)
  endif()

  # The libraries the desktop program opens itself when it first needs them (libzip, libcrypto,
  # libargon2, libzxcvbn): cpack reads them from the built program (CPackProjectConfig.cmake).
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/packaging/CPackProjectConfig.cmake CONTENT "\
cmake_policy(VERSION 3.25)
include(${PROJECT_SOURCE_DIR}/cmake/QuilletDebianDependencies.cmake)
quillet_opened_dependencies(opened \"$<TARGET_FILE:quillet_desktop>\")
if(opened AND CPACK_DEBIAN_PACKAGE_DEPENDS)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS \", \${opened}\")
elseif(opened)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS \"\${opened}\")
endif()
")
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/packaging/CPackProjectConfig.cmake)
  # Qt's SVG icon engine, which draws the icons of the icon theme: a plugin Qt loads, in the
  # package of Qt SVG on Debian 12, in a package of its own on Debian 13.
  get_target_property(svg_library Qt6::Svg LOCATION)
  quillet_owner_package(svg_icons_package
                        ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/iconengines/libqsvgicon.so)
  quillet_owner_package(svg_package ${svg_library})
  set(plugins)
  if(NOT svg_icons_package STREQUAL svg_package)
    set(plugins ${svg_icons_package})
  endif()

  # Debian's documentation files: the copyright and the package's changelog, dated like the
  # release in the metainfo.
  file(STRINGS ${PROJECT_SOURCE_DIR}/data/${QUILLET_APP_ID}.metainfo.xml newest
       REGEX "<release version=" LIMIT_COUNT 1)
  string(REGEX REPLACE ".*date=\"([0-9-]+)\".*" "\\1" release_date "${newest}")
  execute_process(COMMAND date --utc --rfc-email --date ${release_date}
                  OUTPUT_VARIABLE QUILLET_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  set(QUILLET_PACKAGE_VERSION ${PROJECT_VERSION}-${revision})
  set(QUILLET_DEBIAN_CODENAME ${codename})
  configure_file(packaging/changelog.Debian.in packaging/changelog.Debian @ONLY)
  add_custom_command(OUTPUT packaging/changelog.Debian.gz
    COMMAND gzip -9 -n -c packaging/changelog.Debian > packaging/changelog.Debian.gz
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.Debian
    COMMENT "Compressing the Debian changelog")
  add_custom_target(quillet_debian_docs ALL DEPENDS packaging/changelog.Debian.gz)
  set(doc ${CMAKE_INSTALL_DATADIR}/doc/quillet)
  install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
          DESTINATION ${doc})
  install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME quillet)
  # The programs and the module stripped as Debian's dh_strip does, sections of no use at run time
  # included (the install rules of src/ have run by now).
  find_program(QUILLET_STRIP NAMES strip REQUIRED)
  set(installed "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}")
  install(CODE "
    execute_process(COMMAND ${QUILLET_STRIP} --remove-section=.comment --remove-section=.note
                            ${installed}/${CMAKE_INSTALL_BINDIR}/quillet
                            ${installed}/${QUILLET_INSTALL_PROGRAMDIR}/quillet-desktop
                    COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${QUILLET_STRIP} --strip-unneeded --remove-section=.comment
                            --remove-section=.note
                            ${installed}/${QUILLET_INSTALL_MODULEDIR}/libquillet-network.so
                    COMMAND_ERROR_IS_FATAL ANY)")

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME quillet)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_CONTACT ${QUILLET_PACKAGE_MAINTAINER})
  set(CPACK_PACKAGE_HOMEPAGE_URL https://github.com/quillet/quillet)
  set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
      GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "clipboard history manager for the desktop")
  set(CPACK_PACKAGE_DESCRIPTION "\
Quillet keeps every text, link and image you copy. A keyboard shortcut
slides a strip of cards up from the bottom of the screen: search it by
typing, put an entry back on the clipboard, paste it into the window you
were typing in, and pin the entries you need again to coloured boards.

It works on X11 and on Wayland desktops (through the compositor's
data-control protocol), leaves out copies that password managers mark as
secret, and can sync the history between devices through a Supabase
project you own, end-to-end encrypted.")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE ${revision})
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${plugins}")
  # The icon theme whose folders the icons go in (every desktop has it), and Qt's own texts in the
  # reader's language (the standard dialog buttons).
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme, qt6-translations-l10n")
  # The keyring that keeps the sync secrets, and the fingerprint check of the privacy settings.
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnome-keyring | kwalletmanager, fprintd")
  include(CPack)
endif()
