// SPDX-License-Identifier: GPL-2.0-or-later
// The broker's keys in NATS's text form and the clients' key file; that the
// broker takes what they sign is online/tests/broker_rules.test.mjs's.
#include "online/broker_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace vexa::online {
namespace {

// Checks that key seeds survive a round trip through their text form and that the client key file
// is parsed only when all three entries are of the right sort. The first test starts from a known
// account seed and then from fresh keys of three kinds; the second builds small JSON texts around
// generated keys and spoils one entry at a time.
TEST(BrokerKeys, SeedsGiveTheirKeyBackAndDamagedOnesNothing) {
    // Made by nkeys.js (the page's): an account's seed and its public key.
    const std::string seed = "SAAEY2ZARWON5UVMK2H7PDQU3KIIYIR2IECDNHL43TZOGCY4LCUYM4EFVY";
    const std::optional<NKey> key = NKey::fromSeed(seed);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->kind(), KeyKind::Account);
    EXPECT_EQ(key->seed(), seed);
    for (const KeyKind kind : {KeyKind::Operator, KeyKind::Account, KeyKind::User}) {
        const NKey made = NKey::generate(kind);
        const std::optional<NKey> back = NKey::fromSeed(made.seed());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->publicKey(), made.publicKey());
        EXPECT_EQ(back->kind(), kind);
        // One prefix byte, 32 key bytes and a 2-byte checksum make 35 bytes, or 280 bits: 56
        // base32 characters of 5 bits.
        EXPECT_EQ(made.publicKey().size(), 56U);
    }
    std::string flipped = seed;
    // Here 'P' becomes 'A', still a base32 letter, so only the checksum can give the damage away.
    flipped[20] = flipped[20] == 'A' ? 'B' : 'A';
    // The '1' is outside base32, at a seed's full length of 58; the public key is well formed but
    // no seed.
    for (const std::string& bad : {flipped, seed.substr(0, 40), std::string("SA") + std::string(56, '1'),
                                   NKey::generate(KeyKind::User).publicKey(), std::string()}) {
        EXPECT_FALSE(NKey::fromSeed(bad)) << bad;
    }
}

TEST(BrokerKeys, TheClientsFileNeedsTheAccountAndBothRoleSeeds) {
    const std::string account = NKey::generate(KeyKind::Account).publicKey();
    const std::string host = NKey::generate(KeyKind::Account).seed();
    const std::string guest = NKey::generate(KeyKind::Account).seed();
    const auto file = [](const std::string& a, const std::string& h, const std::string& g) {
        return "{\"account\": \"" + a + "\", \"host\":\"" + h + "\",\n \"guest\":\"" + g + "\"}";
    };
    const std::optional<ClientKeys> keys = parseClientKeys(file(account, host, guest));
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->account, account);
    EXPECT_EQ(keys->host, host);
    EXPECT_EQ(keys->guest, guest);
    const std::string user = NKey::generate(KeyKind::User).seed();
    // A user's seed, a seed as the account and a public key as the host are all valid keys in the
    // wrong place.
    for (const std::string& bad : {file("", host, guest), file(account, "", guest), file(account, host, user),
                                   file(host, host, guest), file(account, account, guest), std::string("{}")}) {
        EXPECT_FALSE(parseClientKeys(bad)) << bad;
    }
    EXPECT_TRUE(parseClientKeys(
        std::string(R"({"account":"AAKB63RI4IYHSGOXW7C3MDPUYIGCMFWXY35JD22VB7PQTQYAXLCIIFWI","host":")") + host +
        R"(","guest":")" + guest + "\"}"))
        << "any account's key";
}

}  // namespace
}  // namespace vexa::online
