# SPDX-License-Identifier: GPL-2.0-or-later
# Writes TEMPLATE to OUT with @VEXA_RULES_BASE64@ the bytes of WASM in base64.
execute_process(COMMAND base64 -w0 ${WASM} OUTPUT_VARIABLE VEXA_RULES_BASE64 RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot read ${WASM}")
endif()
configure_file(${TEMPLATE} ${OUT} @ONLY)
