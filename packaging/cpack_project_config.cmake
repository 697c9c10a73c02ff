# SPDX-License-Identifier: LGPL-2.1-or-later
# Read by cpack for each package. The packages install under /usr, but the
# install directories (/usr/lib/<multiarch>), the paths in modproto.pc and the
# programs' RPATH are decided when the build is configured: a build
# configured for another prefix would make packages with a wrong layout.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_MODTEST_CONFIGURED_PREFIX STREQUAL CPACK_PACKAGING_INSTALL_PREFIX)
  message(FATAL_ERROR
    "The Debian packages install under ${CPACK_PACKAGING_INSTALL_PREFIX}, but this build is "
    "configured for ${CPACK_MODTEST_CONFIGURED_PREFIX}. Configure it with "
    "-DCMAKE_INSTALL_PREFIX=${CPACK_PACKAGING_INSTALL_PREFIX} and build the package target again.")
endif()
