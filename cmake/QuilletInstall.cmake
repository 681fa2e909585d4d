# Where an installation puts Quillet's files, and the one application id that names its desktop
# entry, AppStream metainfo, icons, autostart entry and Wayland app id.
include(GNUInstallDirs)

set(QUILLET_APP_ID io.github.quillet.Quillet)

# The command goes in bin/; the desktop program and the network module are Quillet's own, in
# libexec/quillet/ and lib/quillet/ (lib/<multiarch>/quillet/ with the /usr prefix on Debian).
set(QUILLET_INSTALL_PROGRAMDIR ${CMAKE_INSTALL_LIBEXECDIR}/quillet)
set(QUILLET_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/quillet)

# The same folders relative to the prefix, whether they were given relative or absolute: the
# programs find each other from there.
function(quillet_relative_dir out dir)
  cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX} NORMALIZE)
  file(RELATIVE_PATH relative ${CMAKE_INSTALL_PREFIX} ${dir})
  set(${out} ${relative} PARENT_SCOPE)
endfunction()
quillet_relative_dir(QUILLET_RELATIVE_BINDIR ${CMAKE_INSTALL_BINDIR})
quillet_relative_dir(QUILLET_RELATIVE_PROGRAMDIR ${QUILLET_INSTALL_PROGRAMDIR})
quillet_relative_dir(QUILLET_RELATIVE_MODULEDIR ${QUILLET_INSTALL_MODULEDIR})
