// SPDX-License-Identifier: GPL-2.0-or-later
// The broker's keys and logins (NATS's operator mode): Ed25519 keys in
// NATS's own text form (nkeys) and the signed JWTs it trusts, made with
// OpenSSL's libcrypto.
//
// A deployment has an operator, an account for the games, and in that
// account two role keys, one for each side of a game. The broker holds each
// role to a template: a user it signs may use only the subjects named after
// that user's own public key (vexa.g.<user key>.h and .g), and the broker
// checks the user holds the key's private half. A game's user key comes from
// the link's secret (GameSeal), so the role keys can stand in the page: with
// them one can only make a user for a game whose secret one knows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "online/secret.h"

namespace vexa::online {

// The first letter of a key's text form says what it is.
enum class KeyKind : std::uint8_t { Operator = 14 << 3, Account = 0, User = 20 << 3 };

class NKey {
public:
    // A new random key. Throws std::runtime_error when the system has no random numbers.
    static NKey generate(KeyKind kind);
    // The key whose private half is these 32 bytes.
    static NKey fromRaw(KeyKind kind, std::span<const std::uint8_t, 32> raw);
    // From a seed's text form ("SO...", "SA...", "SU..."); none when it is not one.
    static std::optional<NKey> fromSeed(std::string_view seed);

    KeyKind kind() const { return kind_; }
    // "O...", "A...", "U...": 56 characters.
    const std::string& publicKey() const { return public_; }
    // The private half's text form: keep it where only its owner reads it.
    std::string seed() const;
    Bytes sign(std::span<const std::uint8_t> data) const;

private:
    NKey(KeyKind kind, std::span<const std::uint8_t, 32> raw);
    KeyKind kind_;
    std::array<std::uint8_t, 32> raw_{};
    std::string public_;
};

// A JWT as the broker reads it: `nats` is the JSON object of the claims'
// "nats" member (its "version" is added), signed by `issuer`.
std::string mintJwt(const NKey& issuer, std::string_view subject, std::string_view name, std::string_view nats);

// What the clients of one deployment hold: the games' account and the two
// role keys (broker-keys.json beside the page, the same for the desktop).
struct ClientKeys {
    std::string account;
    std::string host;   // seed of the inviting side's role key
    std::string guest;  // seed of the joining side's
};
// From that file's JSON; none when a key is missing or not one.
std::optional<ClientKeys> parseClientKeys(std::string_view json);
// The deployment's: the file VEXA_BROKER_KEYS names, else those this
// program was built with. Throws std::runtime_error when the file is unusable.
ClientKeys clientKeys();

// The login of one side of a game: its user JWT ('h': the inviting side,
// which sends on .h; 'g': the other), signed by that side's role key.
std::string userJwt(const ClientKeys& keys, char side, const NKey& user);

}  // namespace vexa::online
