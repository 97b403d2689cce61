// SPDX-License-Identifier: GPL-2.0-or-later
// The source that GoogleTest's precompiled header is made with (the test
// programs reuse it); the header itself is all it needs.
