# SPDX-License-Identifier: GPL-2.0-or-later
# Debian's standard hardening for the desktop program: PIE, full RELRO, the
# strong stack protector and fortified sources, with the flags dpkg-buildflags
# gives. Included before any target is made, so every target gets them.
include_guard(GLOBAL)

if(EMSCRIPTEN)
  return()
endif()

# The sanitizers bring their own checks, and their interceptors do not mix
# with the fortified libc calls.
if(VEXA_SANITIZE)
  set(_vexa_hardening_default OFF)
else()
  set(_vexa_hardening_default ON)
endif()
option(VEXA_HARDENING "Build with Debian's hardening flags (PIE, full RELRO, stack protector, fortified sources)"
       ${_vexa_hardening_default})
if(NOT VEXA_HARDENING)
  return()
endif()
if(VEXA_SANITIZE)
  message(WARNING "VEXA_HARDENING is ignored in a VEXA_SANITIZE build")
  return()
endif()

# Every feature, bindnow included: full RELRO is what Debian's default leaves out.
set(_vexa_cppflags "-Wdate-time -D_FORTIFY_SOURCE=2")
set(_vexa_cxxflags "-fstack-protector-strong -Wformat -Werror=format-security")
set(_vexa_ldflags "-Wl,-z,relro -Wl,-z,now")
find_program(VEXA_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(VEXA_DPKG_BUILDFLAGS)
if(VEXA_DPKG_BUILDFLAGS)
  foreach(_kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${VEXA_DPKG_BUILDFLAGS} --get ${_kind}
      OUTPUT_VARIABLE _flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _rc)
    if(_rc EQUAL 0)
      string(TOLOWER ${_kind} _lower)
      set(_vexa_${_lower} "${_flags}")
    endif()
  endforeach()
endif()

# The build type keeps the say over optimisation and debug information, and
# source paths stay as they are.
set(_vexa_compile_flags)
set(_kept)
separate_arguments(_all UNIX_COMMAND "${_vexa_cppflags} ${_vexa_cxxflags}")
foreach(_flag IN LISTS _all)
  if(_flag MATCHES "^-O|^-g|^-ffile-prefix-map=|^-fdebug-prefix-map=|^-fmacro-prefix-map=")
    continue()
  endif()
  list(APPEND _kept "${_flag}")
  if(_flag MATCHES "^-D_FORTIFY_SOURCE=")
    # glibc fortifies only optimised code and warns otherwise.
    list(APPEND _vexa_compile_flags "$<$<NOT:$<CONFIG:Debug>>:${_flag}>")
  else()
    list(APPEND _vexa_compile_flags "${_flag}")
  endif()
endforeach()
separate_arguments(_vexa_link_flags UNIX_COMMAND "${_vexa_ldflags}")

add_compile_options(${_vexa_compile_flags})
add_link_options(${_vexa_link_flags})

# PIE, whatever the compiler's own default.
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

string(REPLACE ";" " " _shown "${_kept};${_vexa_link_flags}")
message(STATUS "Hardening: ${_shown} (PIE)")
