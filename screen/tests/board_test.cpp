// SPDX-License-Identifier: GPL-2.0-or-later
// The board on the screen: grid pixels, labels, cell fills and savings digits.
#include <gtest/gtest.h>

#include "tests/support/board_picture.h"
#include "tests/support/screen_text.h"
#include "tests/support/test_game.h"
#include "screen/board.h"

namespace vexa {
namespace {

using testing::TestGame;

TEST(DrawBoard, GridLinesFallOnTheTabledPixels) {
    TestGame game;
    game.start();
    const Framebuffer& screen = game.console.screen();
    // The grid columns as the layout rounds 16.5-pixel cells, half to even.
    const std::pair<int, std::array<int, 7>> columns[] = {
        {10, {10, 26, 43, 60, 76, 92, 109}},
        {162, {162, 178, 195, 212, 228, 244, 261}},
        {314, {314, 330, 347, 364, 380, 396, 413}},
        {498, {498, 514, 531, 548, 564, 580, 597}},
    };
    const std::array<int, 7> upperRows{15, 31, 47, 63, 79, 95, 111};
    const std::array<int, 7> lowerRows{191, 207, 223, 239, 255, 271, 287};
    for (const auto& [originX, xs] : columns) {
        for (int j = 0; j < 7; ++j) EXPECT_EQ(testing::gridColumn(originX, j), xs[static_cast<std::size_t>(j)]);
        for (const auto& rows : {upperRows, lowerRows}) {
            const int grid = originX == 498 ? (rows[0] == 15 ? 5 : 3) : 15;
            for (int x : xs) {
                for (int y = rows[0]; y <= rows[6]; ++y) ASSERT_EQ(screen.pixel(x, y), grid) << x << "," << y;
            }
            for (int y : rows) {
                for (int x = xs[0]; x <= xs[6]; ++x) ASSERT_EQ(screen.pixel(x, y), grid) << x << "," << y;
                EXPECT_EQ(screen.pixel(xs[0] - 1, y), 0);
                EXPECT_EQ(screen.pixel(xs[6] + 1, y), 0);
            }
        }
    }
}

TEST(DrawBoard, LabelsStandBesideTheSquaresInTheirColours) {
    TestGame game;
    game.start();
    const Framebuffer& screen = game.console.screen();
    struct Label {
        int row, column;
        const char* text;
        int colour;
    };
    const Label labels[] = {
        {8, 1, "1", 6},  {8, 20, "2", 6},  {8, 39, "3", 6},  {19, 1, "4", 6},
        {19, 20, "5", 6}, {19, 39, "6", 6}, {19, 77, "1", 11}, {8, 77, "2", 13},
        {8, 64, "1 2 3 4 5 6", 6}, {13, 62, "1", 6}, {18, 62, "6", 6},
    };
    for (const Label& l : labels) {
        const int length = static_cast<int>(std::string_view(l.text).size());
        EXPECT_EQ(testing::textAt(screen, l.row, l.column, length), l.text) << l.row << "," << l.column;
        EXPECT_EQ(testing::inkColour(screen, l.row, l.column, length), l.colour) << l.row << "," << l.column;
    }
    // And nothing else on the board: every pixel as the layout has it.
    EXPECT_EQ(testing::checkBoardPicture(screen, game.state), "");
}

TEST(PaintCell, FillsExactlyTheCellInsideItsWhiteGrid) {
    struct Case {
        int square, row, column;
    };
    // Corners and 16.5-pixel columns whose edges round both ways.
    const Case cases[] = {{1, 1, 1}, {1, 1, 2}, {2, 3, 5}, {3, 6, 6}, {6, 4, 3}};
    for (const Case& c : cases) {
        TestGame game;
        game.start();
        for (std::int16_t value : {kOccupied, kBlocked, kBlocked}) {
            // Green, then light red over green, then light red again: the
            // last fill finds the cell in its own colour and ends.
            game.state.board(c.square, c.row, c.column) = value;
            paintCell(game.console, c.square, c.row, c.column, value);
            EXPECT_EQ(testing::checkBoardPicture(game.console.screen(), game.state), "")
                << "cell (" << c.square << ", " << c.row << ", " << c.column << ") value " << value;
        }
    }
}

TEST(SavingsDigit, CutsTheBottomGridLineUntilTheOutlineIsRedrawn) {
    for (int square : {7, 8}) {
        for (auto [row, column] : {std::pair{1, 1}, std::pair{6, 6}, std::pair{4, 2}}) {
            TestGame game;
            game.start();
            const int bottomLine = kSquareGeometry[square].originY + 16 * row;
            const int textColumn = kSquareGeometry[square].textColumn + 2 * (column - 1);
            const int digitX = (textColumn - 1) * 8;
            game.console.setColour(15);
            drawMark(game.console, square, row, column, "3");
            for (int x = digitX; x < digitX + 8; ++x) {
                EXPECT_NE(game.console.screen().pixel(x, bottomLine), kSquareGeometry[square].gridColour);
            }
            redrawCellBorder(game.console, square, row, column);
            game.state.board(square, row, column) = 3;
            EXPECT_EQ(testing::checkBoardPicture(game.console.screen(), game.state), "")
                << "square " << square << " cell (" << row << ", " << column << ")";

            // The balance as a move shows it: the digit and its outline in one.
            TestGame shown;
            shown.start();
            shown.console.setColour(15);
            showSavingsBalance(shown.console, {square, row, column}, 3);
            EXPECT_EQ(testing::checkBoardPicture(shown.console.screen(), game.state), "")
                << "shown: square " << square << " cell (" << row << ", " << column << ")";
        }
    }
}

}  // namespace
}  // namespace vexa
