// SPDX-License-Identifier: GPL-2.0-or-later
// The page's languages, read in the browser; a browser that refuses its
// storage only forgets the choice.
#include "app/page_language.h"

#include <emscripten.h>

namespace vexa::app {

namespace {

// clang-format off
// The list's length, then its characters (language tags are ASCII).
// The page's words (words.js) read the list; without them only Dutch is asked.
EM_JS(int, vexa_js_languages_length, (), {
    Module.vexaLanguages = typeof vexaWords !== "undefined" ? vexaWords.asked().replace(/[^A-Za-z0-9_,-]/g, "") : "";
    return Module.vexaLanguages.length;
});
EM_JS(void, vexa_js_languages_read, (char* out, int length), {
    for (let i = 0; i < length; ++i) HEAPU8[out + i] = Module.vexaLanguages.charCodeAt(i) & 255;
});
EM_JS(void, vexa_js_languages_keep, (const char* language), {
    try { window.localStorage.setItem("vexa.language", UTF8ToString(language)); } catch (e) {}
});
// clang-format on

}  // namespace

std::string askedPageLanguages() {
    const int length = vexa_js_languages_length();
    std::string list(static_cast<std::size_t>(length), '\0');
    vexa_js_languages_read(list.data(), length);
    return list;
}

void rememberPageLanguage(std::string_view language) { vexa_js_languages_keep(std::string{language}.c_str()); }

}  // namespace vexa::app
