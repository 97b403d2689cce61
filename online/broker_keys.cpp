// SPDX-License-Identifier: GPL-2.0-or-later
#include "online/broker_keys.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace vexa::online {

// The keys this program was built with (client_keys.cpp, from CMake).
extern const char* const kBuiltClientKeys;

namespace {

// A character's place here is its five-bit value, and both directions rest on that order.
// Lower-case letters and '=' are not in it, so fromBase32 refuses them.
constexpr std::string_view kBase32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
// A seed's first five bits.
constexpr std::uint8_t kSeedPrefix = 18 << 3;

// CRC-16/XMODEM, which ends every key's text form.
std::uint16_t crc16(std::span<const std::uint8_t> data) {
    std::uint16_t crc = 0;
    for (const std::uint8_t byte : data) {
        crc ^= static_cast<std::uint16_t>(byte << 8);
        // The bit about to leave the top decides whether the polynomial is mixed in; the cast
        // drops what shifts past sixteen bits.
        for (int bit = 0; bit < 8; ++bit) crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

std::string base32(Bytes data) {
    const std::uint16_t crc = crc16(data);
    // Low byte first, the order in which fromBase32 puts the checksum together again.
    data.push_back(static_cast<std::uint8_t>(crc & 0xff));
    data.push_back(static_cast<std::uint8_t>(crc >> 8));
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (const std::uint8_t byte : data) {
        // Bits already written stay in the buffer and fall off its top in time; `bits` counts
        // those still waiting, and the mask keeps older ones out.
        buffer = (buffer << 8) | byte;
        bits += 8;
        while (bits >= 5) {
            out += kBase32[(buffer >> (bits - 5)) & 31];
            bits -= 5;
        }
    }
    // Zeros fill up the last character. A public key's 35 bytes make exactly 56 characters; a
    // seed's 36 make 57 and leave three bits, so a 58th.
    if (bits > 0) out += kBase32[(buffer << (5 - bits)) & 31];
    return out;
}

// The bytes before the checksum; none when a character or the checksum is wrong.
std::optional<Bytes> fromBase32(std::string_view text) {
    Bytes out;
    unsigned buffer = 0;
    int bits = 0;
    for (const char c : text) {
        const std::size_t value = kBase32.find(c);
        if (value == std::string_view::npos) return std::nullopt;
        buffer = (buffer << 5) | static_cast<unsigned>(value);
        bits += 5;
        // At most seven bits wait before a character adds five, so one byte at a time is enough.
        // Filler bits left at the end are dropped.
        if (bits >= 8) {
            out.push_back(static_cast<std::uint8_t>(buffer >> (bits - 8)));
            bits -= 8;
        }
    }
    // Empty text, as from a field parseClientKeys did not find, ends here, before the subtractions
    // below could wrap.
    if (out.size() < 2) return std::nullopt;
    const auto crc = static_cast<std::uint16_t>(out[out.size() - 2] | (out.back() << 8));
    out.resize(out.size() - 2);
    if (crc16(out) != crc) return std::nullopt;
    return out;
}

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

Key privateKey(std::span<const std::uint8_t, 32> raw) {
    Key key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, raw.data(), raw.size()), EVP_PKEY_free);
    if (!key) throw std::runtime_error("no Ed25519 key (OpenSSL)");
    return key;
}

std::string base64Url(std::string_view text) {
    return toBase64Url({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace

NKey::NKey(KeyKind kind, std::span<const std::uint8_t, 32> raw) : kind_(kind) {
    std::copy(raw.begin(), raw.end(), raw_.begin());
    const Key key = privateKey(raw_);
    Bytes bytes(33);
    // The kind fills the top five bits, so it alone gives the first letter: User is 20 << 3, and
    // character 20 is 'U'.
    bytes[0] = static_cast<std::uint8_t>(kind);
    // Goes in as the room after the kind byte, comes back as the length written.
    std::size_t size = 32;
    if (EVP_PKEY_get_raw_public_key(key.get(), bytes.data() + 1, &size) != 1 || size != 32) {
        throw std::runtime_error("no Ed25519 public key (OpenSSL)");
    }
    public_ = base32(std::move(bytes));
}

NKey NKey::generate(KeyKind kind) {
    const Bytes raw = randomBytes(32);
    return NKey(kind, std::span<const std::uint8_t, 32>(raw.data(), 32));
}

NKey NKey::fromRaw(KeyKind kind, std::span<const std::uint8_t, 32> raw) { return NKey(kind, raw); }

std::optional<NKey> NKey::fromSeed(std::string_view seed) {
    const std::optional<Bytes> bytes = fromBase32(seed);
    // Two bytes of prefix and kind, then the 32 private ones. The size is checked before any byte
    // is read.
    if (!bytes || bytes->size() != 34 || ((*bytes)[0] & 0xf8) != kSeedPrefix) return std::nullopt;
    // The kind lies across two bytes, after the prefix's five bits. For User (160) they are 149
    // and 0: (149 & 7) << 5 gives 160 again.
    const auto kind = static_cast<std::uint8_t>(((*bytes)[0] & 7) << 5 | (*bytes)[1] >> 3);
    if (kind != static_cast<std::uint8_t>(KeyKind::Operator) && kind != static_cast<std::uint8_t>(KeyKind::Account) &&
        kind != static_cast<std::uint8_t>(KeyKind::User)) {
        return std::nullopt;
    }
    return NKey(static_cast<KeyKind>(kind), std::span<const std::uint8_t, 32>(bytes->data() + 2, 32));
}

std::string NKey::seed() const {
    const auto kind = static_cast<std::uint8_t>(kind_);
    // The split fromSeed undoes: the kind's top three bits go below the prefix, its low five to
    // the top of the second byte.
    Bytes bytes{static_cast<std::uint8_t>(kSeedPrefix | kind >> 5), static_cast<std::uint8_t>((kind & 31) << 3)};
    bytes.insert(bytes.end(), raw_.begin(), raw_.end());
    return base32(std::move(bytes));
}

Bytes NKey::sign(std::span<const std::uint8_t> data) const {
    const Key key = privateKey(raw_);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    Bytes signature(64);
    std::size_t size = signature.size();
    // No digest is named because Ed25519 does its own hashing; OpenSSL then takes the data in one
    // call, not in pieces.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), signature.data(), &size, data.data(), data.size()) != 1 || size != 64) {
        throw std::runtime_error("cannot sign (OpenSSL's Ed25519 failed)");
    }
    return signature;
}

std::string mintJwt(const NKey& issuer, std::string_view subject, std::string_view name, std::string_view nats) {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    // The values go in unescaped, so they must hold no quotes or backslashes. `nats` must be an
    // object with at least one member and end in its brace, since a comma and a member are put
    // before that brace.
    std::string claims = "{\"iat\":" + std::to_string(now.count()) + ",\"iss\":\"" + issuer.publicKey() + "\",\"name\":\"" +
                         std::string(name) + "\",\"sub\":\"" + std::string(subject) + "\",\"nats\":" + std::string(nats);
    // The "nats" object's last member.
    claims.insert(claims.size() - 1, R"(,"version":2)");
    // Closes the claims themselves: {"type":"user"} has by now become {"type":"user","version":2},
    // and the outer object was still open.
    claims += "}";
    const std::string signedPart = base64Url(R"({"typ":"JWT","alg":"ed25519-nkey"})") + "." + base64Url(claims);
    // The signature covers the encoded text with its dot, not the JSON, so signedPart must go out
    // exactly as it was signed.
    return signedPart + "." + toBase64Url(issuer.sign({reinterpret_cast<const std::uint8_t*>(signedPart.data()), signedPart.size()}));
}

std::optional<ClientKeys> parseClientKeys(std::string_view json) {
    // A copy that outlives the search, as the match points into it.
    const std::string text(json);
    const auto field = [&text](const char* name) -> std::string {
        std::smatch match;
        // Finds the first such member wherever it stands, without parsing the JSON around it. A
        // missing one gives an empty string, which the checks below refuse.
        const std::regex pattern(std::string("\"") + name + "\"\\s*:\\s*\"([A-Z2-7]+)\"");
        return std::regex_search(text, match, pattern) ? match[1].str() : std::string();
    };
    ClientKeys keys{field("account"), field("host"), field("guest")};
    const std::optional<Bytes> account = fromBase32(keys.account);
    // The account is a public key: one kind byte and 32 more, with no seed prefix.
    if (!account || account->size() != 33 || (*account)[0] != static_cast<std::uint8_t>(KeyKind::Account)) return std::nullopt;
    for (const std::string* seed : {&keys.host, &keys.guest}) {
        const std::optional<NKey> key = NKey::fromSeed(*seed);
        // The role keys are of the Account kind too, as they sign users on the account's behalf.
        if (!key || key->kind() != KeyKind::Account) return std::nullopt;
    }
    return keys;
}

ClientKeys clientKeys() {
    const char* file = std::getenv("VEXA_BROKER_KEYS");
    // Set but empty counts as not set. A file that is named but unusable throws below and never
    // falls back to the built-in keys.
    if (file == nullptr || *file == '\0') {
        if (std::optional<ClientKeys> built = parseClientKeys(kBuiltClientKeys)) return *built;
        throw std::runtime_error("the broker's keys this program was built with are unusable");
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::optional<ClientKeys> keys = parseClientKeys(text.str());
    if (!in || !keys) throw std::runtime_error(std::string("no broker keys in ") + file + " (VEXA_BROKER_KEYS)");
    return *keys;
}

std::string userJwt(const ClientKeys& keys, char side, const NKey& user) {
    // Any side but 'h' gets the guest's key.
    const std::optional<NKey> role = NKey::fromSeed(side == 'h' ? keys.host : keys.guest);
    if (!role) throw std::runtime_error("no role key for the game's side");
    // The role key is the issuer, so issuer_account has to name the account it signs for.
    return mintJwt(*role, user.publicKey(), side == 'h' ? "vexa-host" : "vexa-guest",
                   R"({"type":"user","issuer_account":")" + keys.account + "\"}");
}

}  // namespace vexa::online
