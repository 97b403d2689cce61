// SPDX-License-Identifier: GPL-2.0-or-later
// The link's secret and the seal: the same game name and the same sealed
// bytes as the page's WebCrypto, and nothing opened that was not sealed
// with the game's key as the side it claims.
#include "online/secret.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace vexa::online {
namespace {

Secret counting() {
    Secret secret;
    for (std::size_t i = 0; i < secret.size(); ++i) secret[i] = static_cast<std::uint8_t>(i * 17);
    return secret;
}

Bytes fromHex(const std::string& hex) {
    Bytes out;
    for (std::size_t i = 0; i < hex.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

TEST(Secret, LinksAndCodesGiveTheirSecretAndNothingElseDoes) {
    const std::string code = "ABEiM0RVZneImaq7zN3u_w";  // counting() in base64url
    EXPECT_EQ(toBase64Url(counting()), code);
    struct Case {
        std::string given;
        bool found;
    };
    const std::vector<Case> cases = {
        {code, true},
        {"http://127.0.0.1:8080/#spel=" + code, true},
        {"https://vexa.example/spel/?broker=wss://b.example/broker#spel=" + code, true},
        {"http://127.0.0.1:8080/#lang=en&spel=" + code, true},
        {"http://127.0.0.1:8080/#spel=" + code + "&lang=en", true},
        {"http://127.0.0.1:8080/#spel=" + code.substr(1), false},   // 126 bits
        {"http://127.0.0.1:8080/#spel=" + code + "AA", false},      // 17 bytes
        {"http://127.0.0.1:8080/#spel=ABEiM0RVZneImaq7zN3u/w", false},  // not base64url
        {"http://127.0.0.1:8080/?spel=" + code, false},               // not after #
        {"", false},
        {"#spel=", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        const std::optional<Secret> secret = secretOf(c.given);
        EXPECT_EQ(secret.has_value(), c.found);
        if (secret && c.found) {
            EXPECT_EQ(*secret, counting());
        }
    }
    EXPECT_EQ(linkFor("http://127.0.0.1:8080/#old", counting()), "http://127.0.0.1:8080/#spel=" + code);
    EXPECT_NE(newSecret(), newSecret());
}

TEST(Seal, OpensWhatThePageSealsAndTheOtherWayRound) {
    const GameSeal seal(counting());
    // Made by the page's WebCrypto and nkeys: the game's name, its user on
    // the broker, and a key of player 2 ('H') sealed as the joining side
    // with the nonce 1 ... 12.
    EXPECT_EQ(seal.id(), "9d0e0b763f315a2fc06001327ba534e9");
    EXPECT_EQ(seal.subject('h'), "vexa.g.UCRZCXT635VCQPUQPHM4BKL3RSFTMZPCEHJWZUNC2DAQJB57HC5X4JNL.h");
    const Bytes fromPage = fromHex("0102030405060708090a0b0c2a4592957cf11936a03e7e48a62868e4ac7e9159228b8e314bdc8d8d");
    std::string why;
    const std::optional<Opened> key = seal.open('g', fromPage, why);
    ASSERT_TRUE(key) << why;
    EXPECT_EQ(key->kind, 'k');
    EXPECT_EQ(key->sequence, 1234567.0);
    EXPECT_EQ(key->body, (Bytes{2, 0, 0x48}));

    const Bytes body(300, 7);
    const Bytes sealed = seal.seal('h', 'p', 1.7e15, body);
    const std::optional<Opened> back = seal.open('h', sealed, why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->kind, 'p');
    EXPECT_EQ(back->sequence, 1.7e15);
    EXPECT_EQ(back->body, body);
    EXPECT_NE(seal.seal('h', 'p', 1.7e15, body), sealed) << "a fresh nonce every time";
}

TEST(Seal, RefusesWhatOthersSealedOrChanged) {
    const GameSeal seal(counting());
    Secret other = counting();
    other[0] ^= 1;
    const Bytes sealed = seal.seal('g', 'k', 5, Bytes{2, 1, 2, 3, 4, 5, 6, 7, 8, 'x'});
    Bytes changed = sealed;
    changed[20] ^= 0x10;
    struct Case {
        const char* what;
        const GameSeal& by;
        char side;
        Bytes data;
    };
    const GameSeal otherGame(other);
    const std::vector<Case> cases = {
        {"sent as the other side", seal, 'h', sealed},
        {"another game's key", otherGame, 'g', sealed},
        {"a bit changed", seal, 'g', changed},
        {"too short", seal, 'g', Bytes(sealed.begin(), sealed.begin() + kSmallestMessage - 1)},
        {"too long", seal, 'g', Bytes(kLargestMessage + 1, 0)},
        {"unsealed", seal, 'g', Bytes(100, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(c.by.open(c.side, c.data, why));
        EXPECT_FALSE(why.empty());
    }
}

// Each thread seals and opens with contexts of its own, given each
// message's key: games taken in turn on one thread, a refused message
// between two good ones and several threads at once must each keep to
// the key of the game at hand.
TEST(Seal, EveryThreadKeepsEachMessageToItsOwnGame) {
    Secret other = counting();
    other[15] ^= 0x80;
    const GameSeal first(counting());
    const GameSeal second(other);
    auto play = [&](int thread, std::vector<std::string>& faults) {
        for (int i = 0; i < 200; ++i) {
            const GameSeal& mine = (i + thread) % 2 == 0 ? first : second;
            const GameSeal& theirs = &mine == &first ? second : first;
            const Bytes body(static_cast<std::size_t>(i % 40), static_cast<std::uint8_t>(thread * 31 + i));
            const Bytes sealed = mine.seal('h', 'p', i + 1.0, body);
            const Bytes otherSealed = theirs.seal('h', 'p', i + 1.0, body);
            Bytes changed = sealed;
            changed.back() ^= 1;
            std::string why;
            if (theirs.open('h', sealed, why)) faults.push_back("opened with the other game's key");
            if (mine.open('h', changed, why)) faults.push_back("opened a changed message");
            const std::optional<Opened> opened = mine.open('h', sealed, why);
            if (!opened || opened->body != body || opened->sequence != i + 1.0) faults.push_back("not opened as sealed");
            if (!theirs.open('h', otherSealed, why)) faults.push_back("the other game's own message not opened");
        }
    };
    std::vector<std::vector<std::string>> faults(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back(play, t, std::ref(faults[static_cast<std::size_t>(t)]));
    for (std::thread& t : threads) t.join();
    for (std::size_t t = 0; t < faults.size(); ++t) {
        SCOPED_TRACE("thread " + std::to_string(t));
        EXPECT_TRUE(faults[t].empty()) << (faults[t].empty() ? "" : faults[t].front());
    }
}

}  // namespace
}  // namespace vexa::online
