// SPDX-License-Identifier: GPL-2.0-or-later
// A game with someone far away as the desktop knows it: the link's secret,
// the game's name on the broker and the key that seals every message, the
// same as the page's (online.js): HKDF-SHA256 from the secret, AES-128-GCM
// with the sender's side bound in.
//
// A message: 12 bytes of nonce, then sealed: kind (1 byte), sequence
// number (8 bytes, a big-endian float64, rising), body.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vexa::online {

using Bytes = std::vector<std::uint8_t>;
inline constexpr std::size_t kSecretBytes = 16;
using Secret = std::array<std::uint8_t, kSecretBytes>;

// Below the broker's max_payload, above a whole picture.
inline constexpr std::size_t kLargestMessage = 60000;
// Nonce, seal tag, kind and sequence number.
inline constexpr std::size_t kSmallestMessage = 12 + 16 + 9;

std::string toBase64Url(std::span<const std::uint8_t> bytes);
// None when `text` is not unpadded base64url.
std::optional<Bytes> fromBase64Url(std::string_view text);

// The secret of a link (what follows "spel=" after its #) or of the code
// alone; none when it holds no 128-bit secret.
std::optional<Secret> secretOf(std::string_view linkOrCode);
// The page's address with the secret after #spel=.
std::string linkFor(std::string_view page, const Secret& secret);
// 128 random bits. Throws std::runtime_error when the system has none.
Secret newSecret();
// Random bytes, for nonces and a guest's id.
Bytes randomBytes(std::size_t count);

struct Opened {
    char kind = 0;
    double sequence = 0;
    Bytes body;
};

class GameSeal {
public:
    explicit GameSeal(const Secret& secret);
    // The game's name on the broker: 32 hex digits.
    const std::string& id() const { return id_; }
    // The private half of the game's user on the broker (both sides'), and
    // its public key, which names the game's subjects: the broker lets a
    // user use only the subjects of its own key (broker_keys.h).
    const std::array<std::uint8_t, 32>& userSeed() const { return userSeed_; }
    const std::string& userKey() const { return userKey_; }
    // vexa.g.<user key>.h for the inviting side, .g for the other.
    std::string subject(char side) const { return "vexa.g." + userKey_ + "." + side; }

    Bytes seal(char side, char kind, double sequence, std::span<const std::uint8_t> body) const;
    // The message sent by `side` opened; none (with `why` said) when its
    // size is wrong or it is not sealed with this game's key as that side.
    std::optional<Opened> open(char side, std::span<const std::uint8_t> data, std::string& why) const;

private:
    std::string id_;
    std::array<std::uint8_t, 16> key_{};
    std::array<std::uint8_t, 32> userSeed_{};
    std::string userKey_;
};

}  // namespace vexa::online
