# SPDX-License-Identifier: LGPL-2.1-or-later
# The Debian packages, one per install component (see CMakeLists.txt here):
#   cmake -S . -B build -DCMAKE_INSTALL_PREFIX=/usr && cmake --build build --target package
# They land in build/packages/. Dependencies on system libraries come from
# dpkg-shlibdeps; those between our packages are pinned to the same version.

# True when `target` links `library`, directly or through what it links.
function(modtest_links_library target library result_var)
  set(pending ${target})
  set(seen "")
  set(found FALSE)
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL library)
      set(found TRUE)
      break()
    endif()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(linked ${current} ${property})
      if(linked)
        list(APPEND pending ${linked})
      endif()
    endforeach()
  endwhile()
  set(${result_var} ${found} PARENT_SCOPE)
endfunction()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME modtest)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${MODTEST_PACKAGE_MAINTAINER}")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The install directories, the .pc file and the RPATH decision are made when
# the build is configured: checked when the packages are made
# (cpack_project_config.cmake).
set(CPACK_MODTEST_CONFIGURED_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_PROJECT_CONFIG_FILE ${MODTEST_PACKAGING_DIR}/cpack_project_config.cmake)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${MODTEST_PACKAGED_COMPONENTS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE modtest)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MODTEST_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps must find this build's libmodproto.so.1 to read the
# programs; the dependency on its package is declared below, since the
# package is not installed where dpkg-shlibdeps could look it up.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# A package depending on another component depends on that package at exactly
# this version (libmodproto1 (= 1.0.0)).
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libmodproto1)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# The dynamic linker's cache is refreshed through dpkg's ldconfig trigger,
# as Debian wants. (CPack also adds maintainer scripts calling ldconfig, which
# only repeat it.)
configure_file(${MODTEST_PACKAGING_DIR}/debian/libmodproto1.triggers
               ${MODTEST_PACKAGING_BINARY_DIR}/libmodproto1/triggers COPYONLY)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${MODTEST_PACKAGING_BINARY_DIR}/libmodproto1/triggers)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
"library for DCON and MODBUS RTU I/O modules on a serial line
libmodproto drives RS-485 I/O modules through a serial port or a USB to
RS-485 adapter: operator panels with an LCD and a keypad, analog input,
discrete I/O and analog output modules. Every module operation is one
function of a flat C interface (read the module's name and status, write
the display, read inputs, set outputs, change address and baud rate, watchdog
and safe values), the same for modules with DCON firmware and with MODBUS RTU
firmware.

This package contains the shared library.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libmodproto-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
"development files for libmodproto
libmodproto drives RS-485 I/O modules (operator panels, analog input,
discrete I/O and analog output modules) over DCON or MODBUS RTU, one C
function per module operation.

This package contains the headers modproto.h and modproto_ext.h and what a
build needs to link the library: the pkg-config file (pkg-config modproto)
and the CMake package (find_package(modproto) and the target
modproto::modproto).")

set(CPACK_DEBIAN_MODTEST_PACKAGE_NAME modtest)
set(CPACK_COMPONENT_MODTEST_DEPENDS runtime)
# Qt's own Russian texts (standard buttons and dialogs) for the Russian interface.
set(CPACK_DEBIAN_MODTEST_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_MODTEST_DESCRIPTION
"test and service program for RS-485 I/O modules
modtest is a desktop program (Russian or English user interface) for
commissioning and servicing I/O modules on an RS-485 bus: it finds the modules
on a line, reads their names, firmware and status, changes addresses and baud
rates, and has a page for every kind of module - the operator panel's display,
keypad, LEDs and outputs, analog inputs with their setpoints and an
oscilloscope, discrete inputs and outputs, analog outputs. It speaks DCON and
MODBUS RTU, keeps a log of every exchange and shows the traffic on the line in
a bus monitor.

Without hardware it works on the modules the modsim package simulates.")

set(CPACK_DEBIAN_MODSIM_PACKAGE_NAME modsim)
set(CPACK_DEBIAN_MODSIM_DESCRIPTION
"simulated RS-485 I/O modules on a pseudo-terminal
modsim creates a pseudo-terminal and answers on it like a bus of real I/O
modules: operator panels (DCON or MODBUS RTU firmware), a keypad module, an
analog input, a discrete I/O and an analog output module, each at its own
address and baud rate, with checksums, error replies and state kept between
requests. Programs that talk to such modules - modtest, scripts, your own
code - can be tried and tested on it without any hardware.")

if(TARGET modctl)
  set(CPACK_DEBIAN_MODCTL_PACKAGE_NAME modctl)
  modtest_links_library(modctl modproto modctl_links_library)
  if(modctl_links_library)
    set(CPACK_COMPONENT_MODCTL_DEPENDS runtime)
  endif()
  # The completion script works without bash-completion (plain `complete`),
  # but completes file names and options best with it.
  set(CPACK_DEBIAN_MODCTL_PACKAGE_RECOMMENDS bash-completion)
  set(CPACK_DEBIAN_MODCTL_DESCRIPTION
"command-line tool for RS-485 I/O modules
modctl runs one module operation per call - read a module's name, write the
display, read inputs, set outputs, search a line for modules, watch the bus -
over DCON or MODBUS RTU, with text or JSON output, for scripts and for quick
checks at the terminal.")
endif()

# Pure Python over the library through ctypes: one package for every Python 3
# Debian ships, its modules in /usr/lib/python3/dist-packages.
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-modproto)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_COMPONENT_PYTHON_DEPENDS runtime)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3:any")
set(CPACK_DEBIAN_PYTHON_DESCRIPTION
"Python 3 interface to RS-485 I/O modules (libmodproto)
The modproto package drives RS-485 I/O modules from Python scripts: operator
panels with an LCD and a keypad, analog input, discrete I/O and analog output
modules, over DCON or MODBUS RTU. A line and its modules are Python objects,
every module operation is a method, every failure an exception that carries
the library's result code and reason, and the line's trace can be followed
from the script.

It is pure Python over the C library libmodproto, through ctypes.")

include(CPack)
