# SPDX-License-Identifier: GPL-2.0-or-later
# Writes DIR/sw.js from TEMPLATE: the files it keeps (FILES, comma-separated;
# index.html is kept as the page's address "./"), each with its SHA-256, and
# a version made from them all. The comment lines stay in the template (all
# but the first, the licence): the browser fetches the worker on each visit.
string(REPLACE "," ";" files "${FILES}")
set(sums "")
set(entries "")
foreach(file IN LISTS files)
  file(SHA256 ${DIR}/${file} sum)
  string(APPEND sums "${file} ${sum}\n")
  if(file STREQUAL "index.html")
    set(file "./")
  endif()
  list(APPEND entries "['${file}', '${sum}']")
endforeach()
string(SHA256 version "${sums}")
string(SUBSTRING "${version}" 0 16 VEXA_WEB_VERSION)
list(JOIN entries ", " VEXA_WEB_FILES)
file(READ ${TEMPLATE} worker)
string(REGEX REPLACE "\n[ ]*//[^\n]*" "" worker "${worker}")
string(CONFIGURE "${worker}" worker @ONLY)
file(WRITE ${DIR}/sw.js "${worker}")
