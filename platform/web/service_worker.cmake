# SPDX-License-Identifier: GPL-2.0-or-later
# Writes DIR/sw.js from TEMPLATE: the files it keeps (FILES, comma-separated;
# index.html is kept as the page's address "./") and a version made from
# their contents.
string(REPLACE "," ";" files "${FILES}")
set(sums "")
set(quoted "")
foreach(file IN LISTS files)
  file(SHA256 ${DIR}/${file} sum)
  string(APPEND sums "${file} ${sum}\n")
  if(file STREQUAL "index.html")
    set(file "./")
  endif()
  list(APPEND quoted "'${file}'")
endforeach()
string(SHA256 version "${sums}")
string(SUBSTRING "${version}" 0 16 VEXA_WEB_VERSION)
list(JOIN quoted ", " VEXA_WEB_FILES)
configure_file(${TEMPLATE} ${DIR}/sw.js @ONLY)
