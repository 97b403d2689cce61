# SPDX-License-Identifier: GPL-2.0-or-later
# What `cmake --install` puts beside the binary (menu entry, icons, manual
# page, documents) and the Debian package that CPack builds from it.
include_guard(GLOBAL)

if(EMSCRIPTEN)
  return()
endif()

include(GNUInstallDirs)

set(VEXA_DIST_DIR ${CMAKE_SOURCE_DIR}/dist)
set(VEXA_DIST_OUT ${CMAKE_BINARY_DIR}/dist)
file(MAKE_DIRECTORY ${VEXA_DIST_OUT})

# The 64 x 64 icon is rendered from the one drawn SVG, so the two never differ.
set(VEXA_ICON_PNG ${VEXA_DIST_OUT}/vexa-64.png)
find_program(VEXA_RSVG_CONVERT rsvg-convert)
mark_as_advanced(VEXA_RSVG_CONVERT)
if(VEXA_RSVG_CONVERT)
  add_custom_command(
    OUTPUT ${VEXA_ICON_PNG}
    COMMAND ${VEXA_RSVG_CONVERT} --width 64 --height 64 --output ${VEXA_ICON_PNG} ${VEXA_DIST_DIR}/vexa.svg
    DEPENDS ${VEXA_DIST_DIR}/vexa.svg
    COMMENT "Rendering the 64x64 icon"
    VERBATIM)
else()
  message(WARNING "rsvg-convert not found (Debian package librsvg2-bin): "
                  "`cmake --install` will miss the 64x64 icon")
endif()

# The menu entry in Dutch with every catalogue's lines beside it
# (Comment[en]=...), one language after the other, as msgfmt writes them.
set(VEXA_DESKTOP_ENTRY ${VEXA_DIST_OUT}/vexa.desktop)
set(entry ${VEXA_DIST_DIR}/vexa.desktop)
set(steps)
foreach(po IN LISTS VEXA_PO_FILES)
  get_filename_component(language ${po} NAME_WE)
  set(next ${VEXA_DIST_OUT}/vexa.desktop.${language})
  list(APPEND steps COMMAND ${VEXA_MSGFMT} --desktop -l ${language} --template ${entry} -o ${next} ${po})
  set(entry ${next})
endforeach()
add_custom_command(
  OUTPUT ${VEXA_DESKTOP_ENTRY}
  ${steps}
  COMMAND ${CMAKE_COMMAND} -E copy ${entry} ${VEXA_DESKTOP_ENTRY}
  DEPENDS ${VEXA_DIST_DIR}/vexa.desktop ${VEXA_PO_FILES}
  COMMENT "Writing the menu entry in every language"
  VERBATIM)

# Debian keeps manual pages compressed; -n leaves out the time stamp.
configure_file(${VEXA_DIST_DIR}/vexa.6.in ${VEXA_DIST_OUT}/vexa.6 @ONLY)
set(VEXA_MAN_PAGE ${VEXA_DIST_OUT}/vexa.6.gz)
add_custom_command(
  OUTPUT ${VEXA_MAN_PAGE}
  COMMAND gzip -9 -n -k -f ${VEXA_DIST_OUT}/vexa.6
  DEPENDS ${VEXA_DIST_OUT}/vexa.6
  COMMENT "Compressing the manual page"
  VERBATIM)

if(VEXA_RSVG_CONVERT)
  add_custom_target(vexa_desktop_files ALL DEPENDS ${VEXA_ICON_PNG} ${VEXA_MAN_PAGE} ${VEXA_DESKTOP_ENTRY})
  install(FILES ${VEXA_ICON_PNG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps RENAME vexa.png)
else()
  add_custom_target(vexa_desktop_files ALL DEPENDS ${VEXA_MAN_PAGE} ${VEXA_DESKTOP_ENTRY})
endif()

install(FILES ${VEXA_DESKTOP_ENTRY} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VEXA_DIST_DIR}/vexa.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${VEXA_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# docs/ keeps its place beside the README, so the README's links still work.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${VEXA_DIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/docs/fidelity.md ${CMAKE_SOURCE_DIR}/docs/board.png
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# The Debian package: `cpack -G DEB` in the build directory.
set(VEXA_PACKAGE_MAINTAINER "VEXA developers <vexa@example.org>" CACHE STRING
    "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexa)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "VEXA developers")
set(CPACK_PACKAGE_CONTACT "${VEXA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dice board game for two players at one keyboard")
# The extended description, in lines that fit the 80 columns of apt's output.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "VEXA is a board game for two people who share one keyboard and one\n"
    "screen. Each move two dice are rolled; the player to move decides which\n"
    "die names the play square and which the line, and the piece goes to the\n"
    "first free cell of that line. Full rows, columns and pillars are blocked\n"
    "and score six points, points are saved where the way is blocked, and\n"
    "after 216 moves the totals show who leads. The screen texts are in Dutch.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VEXA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (dpkg-dev) names the libraries the binary links, libsdl2 among them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
include(CPack)

# The README's board picture, from a scripted game on the headless backend:
# `cmake --build <build> --target board-screenshot` rewrites docs/board.png.
add_executable(vexa_board_screenshot ${CMAKE_SOURCE_DIR}/tools/board_screenshot.cpp)
target_link_libraries(vexa_board_screenshot PRIVATE vexa_game vexa_headless)
add_custom_target(board-screenshot
  COMMAND vexa_board_screenshot ${CMAKE_SOURCE_DIR}/docs/board.png
  COMMENT "Playing a scripted game for docs/board.png"
  VERBATIM)
