// SPDX-License-Identifier: GPL-2.0-or-later
// Echoed text: what a terminal would act on is shown as an escape, readable
// text stays as it was given.
#include "platform/quoted.h"

#include <gtest/gtest.h>

#include <string>

namespace vexa {
namespace {

TEST(Quoted, ShowsTextAsGivenAndEscapesWhatATerminalWouldActOn) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"", "''"},
        {"--bogus", "'--bogus'"},
        {"two words", "'two words'"},
        // Dutch and other readable UTF-8 stays.
        {"\xc3\xa9\xc3\xa9n", "'\xc3\xa9\xc3\xa9n'"},
        {"\xe2\x82\xac", "'\xe2\x82\xac'"},
        {"\xf0\x9f\x8e\xb2", "'\xf0\x9f\x8e\xb2'"},
        {"\xc2\xa0", "'\xc2\xa0'"},
        // ESC sequences would recolour or move; a newline would split the line.
        {"\x1b[31mred", "'\\x1b[31mred'"},
        {"a\nb", "'a\\nb'"},
        {"a\rb", "'a\\x0db'"},
        {"a\tb", "'a\\tb'"},
        {std::string("a\0b", 3), "'a\\x00b'"},
        {"\x07\x7f", "'\\x07\\x7f'"},
        // The C1 controls (CSI among them) as UTF-8 and as single bytes.
        {"\xc2\x9b" "2J", "'\\xc2\\x9b2J'"},
        {"\x9b" "2J", "'\\x9b2J'"},
        // No UTF-8: a stray continuation, an overlong form, a surrogate, a cut sequence, past U+10FFFF.
        {"\x80", "'\\x80'"},
        {"\xc0\xaf", "'\\xc0\\xaf'"},
        {"\xed\xa0\x80", "'\\xed\\xa0\\x80'"},
        {"\xe2\x82", "'\\xe2\\x82'"},
        {"\xf4\x90\x80\x80", "'\\xf4\\x90\\x80\\x80'"},
        // The quote and the escape character themselves.
        {"it's", "'it\\'s'"},
        {"a\\x1b", "'a\\\\x1b'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quotedArgument(c.text), c.shown) << c.shown;
    }
}

}  // namespace
}  // namespace vexa
