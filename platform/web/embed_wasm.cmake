# SPDX-License-Identifier: GPL-2.0-or-later
# Writes TEMPLATE to OUT with @VEXA_FIT_BYTES@ the bytes of WASM, as a
# JavaScript list of numbers.
file(READ ${WASM} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE ",$" "" VEXA_FIT_BYTES "${bytes}")
configure_file(${TEMPLATE} ${OUT} @ONLY)
