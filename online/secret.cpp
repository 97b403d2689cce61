// SPDX-License-Identifier: GPL-2.0-or-later
// The link's secret and the seal, with OpenSSL's libcrypto.
#include "online/secret.h"

#include "online/broker_keys.h"

#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <bit>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace vexa::online {

namespace {

// Turns the secret in a game's link into what the game needs on the network, and seals and opens
// its messages. secretOf and linkFor move the secret between text and bytes. GameSeal derives the
// game's id, the sealing key and the broker user from it, so both sides reach the same values
// without exchanging them. seal and open then use AES-128-GCM with that key, on cipher contexts
// that belong to the calling thread and are set up anew for each message. A character's place in
// this alphabet is its 6-bit value, so the order is part of the link's format.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// Goes into every derivation: another salt gives another id, key and user for the same link, and
// two programs that differ in it would not find each other.
constexpr std::string_view kSalt = "vexa op afstand 1";

// `info` keeps the results apart: one secret gives unrelated bytes for each label. A failure or a
// short result throws, so no half-filled key gets out.
Bytes hkdf(const Secret& secret, std::string_view info, std::size_t length) {
    const std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr), EVP_PKEY_CTX_free);
    Bytes out(length);
    std::size_t size = length;
    const auto* salt = reinterpret_cast<const unsigned char*>(kSalt.data());
    const auto* what = reinterpret_cast<const unsigned char*>(info.data());
    if (!context || EVP_PKEY_derive_init(context.get()) <= 0 ||
        EVP_PKEY_CTX_set_hkdf_md(context.get(), EVP_sha256()) <= 0 ||
        EVP_PKEY_CTX_set1_hkdf_salt(context.get(), salt, static_cast<int>(kSalt.size())) <= 0 ||
        EVP_PKEY_CTX_set1_hkdf_key(context.get(), secret.data(), static_cast<int>(secret.size())) <= 0 ||
        EVP_PKEY_CTX_add1_hkdf_info(context.get(), what, static_cast<int>(info.size())) <= 0 ||
        EVP_PKEY_derive(context.get(), out.data(), &size) <= 0 || size != length) {
        throw std::runtime_error("no key from the secret (OpenSSL's HKDF failed)");
    }
    return out;
}

using Cipher = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Fetched once: OpenSSL 3 fetches the legacy cipher object at every use,
// under a lock all threads share (the load tool seals for a thousand games).
const EVP_CIPHER* aes128Gcm() {
    // The language runs this once, even when several threads arrive together; if it throws, the
    // next call tries again. The cipher is kept until the program ends.
    static EVP_CIPHER* const cipher = [] {
        EVP_CIPHER* fetched = EVP_CIPHER_fetch(nullptr, "AES-128-GCM", nullptr);
        if (fetched == nullptr) throw std::runtime_error("no AES-128-GCM in this OpenSSL");
        return fetched;
    }();
    return cipher;
}

// Each thread's own contexts, made once and given the key and the nonce
// at each message: a context made for every message takes and drops a
// reference on the one shared cipher, a cache line every thread writes.
EVP_CIPHER_CTX* threadCipher(bool sealing) {
    // One context for each direction, so sealing and opening do not undo each other's setup. Only
    // the cipher is chosen here; seal and open add the key and the nonce. `ready` is set after
    // both have succeeded.
    thread_local const Cipher sealer(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    thread_local const Cipher opener(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    thread_local bool ready = false;
    if (!ready) {
        if (!sealer || !opener || EVP_EncryptInit_ex(sealer.get(), aes128Gcm(), nullptr, nullptr, nullptr) != 1 ||
            EVP_DecryptInit_ex(opener.get(), aes128Gcm(), nullptr, nullptr, nullptr) != 1) {
            throw std::runtime_error("no AES-GCM context (OpenSSL failed)");
        }
        ready = true;
    }
    return sealing ? sealer.get() : opener.get();
}

// A message's nonce from this thread's own random generator, as
// RAND_bytes takes it, without the lock RAND_bytes takes first (on the
// method, shared by every thread).
void nonceInto(std::uint8_t* out, std::size_t count) {
    // The generator stays OpenSSL's property, so nothing here frees it.
    thread_local EVP_RAND_CTX* const generator = RAND_get0_public(nullptr);
    if (generator == nullptr || EVP_RAND_generate(generator, out, count, 0, 0, nullptr, 0) != 1) {
        throw std::runtime_error("no random numbers for a message's nonce");
    }
}

// Goes along as associated data, checked but not sent: a message sealed for one side or game does
// not open as another's.
std::string boundIn(char side, const std::string& id) { return side + id; }

}  // namespace

std::string toBase64Url(std::span<const std::uint8_t> bytes) {
    std::string out;
    std::uint32_t bits = 0;
    int held = 0;
    for (const std::uint8_t byte : bytes) {
        bits = (bits << 8) | byte;
        held += 8;
        // Takes 6 bits at a time from the top of what is held. Bits already used stay in `bits`
        // and are masked away by the & 63.
        while (held >= 6) {
            held -= 6;
            out += kAlphabet[(bits >> held) & 63];
        }
    }
    // The last 2 or 4 bits are filled up with zeros on the right, and no '=' follows: the single
    // byte 255 becomes "_w".
    if (held > 0) out += kAlphabet[(bits << (6 - held)) & 63];
    return out;
}

std::optional<Bytes> fromBase64Url(std::string_view text) {
    // One character left after groups of four carries only 6 bits, too few for a byte, so no
    // encoding has that length.
    if (text.empty() || text.size() % 4 == 1) return std::nullopt;
    Bytes out;
    std::uint32_t bits = 0;
    int held = 0;
    for (const char c : text) {
        const std::size_t value = kAlphabet.find(c);
        if (value == std::string_view::npos) return std::nullopt;
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            out.push_back(static_cast<std::uint8_t>(bits >> held));
        }
    }
    return out;
}

// Takes a whole link or the bare code. From "page#a=1&spel=CODE&b=2" it takes CODE; text without a
// '#' is read as the code itself. A fragment without that name, a foreign character or a wrong
// length gives none.
std::optional<Secret> secretOf(std::string_view linkOrCode) {
    std::string_view code = linkOrCode;
    if (const std::size_t hash = linkOrCode.find('#'); hash != std::string_view::npos) {
        const std::string_view fragment = linkOrCode.substr(hash + 1);
        std::size_t at = fragment.starts_with("spel=") ? 0 : fragment.find("&spel=");
        if (at == std::string_view::npos) return std::nullopt;
        code = fragment.substr(at + (at == 0 ? 5 : 6));
        code = code.substr(0, code.find('&'));
    }
    const std::optional<Bytes> bytes = fromBase64Url(code);
    // The exact size is required, as the copy below fills the whole secret.
    if (!bytes || bytes->size() != kSecretBytes) return std::nullopt;
    Secret secret;
    std::memcpy(secret.data(), bytes->data(), kSecretBytes);
    return secret;
}

std::string linkFor(std::string_view page, const Secret& secret) {
    // An older fragment is cut off first, so a page address that already holds a game gets only
    // the new one.
    return std::string(page.substr(0, page.find('#'))) + "#spel=" + toBase64Url(secret);
}

Bytes randomBytes(std::size_t count) {
    Bytes out(count);
    // Throws instead of handing out bytes that were not filled.
    if (RAND_bytes(out.data(), static_cast<int>(count)) != 1) throw std::runtime_error("no random numbers for the game's secret");
    return out;
}

Secret newSecret() {
    const Bytes bytes = randomBytes(kSecretBytes);
    Secret secret;
    std::memcpy(secret.data(), bytes.data(), kSecretBytes);
    return secret;
}

GameSeal::GameSeal(const Secret& secret) {
    static constexpr char kHex[] = "0123456789abcdef";
    // 16 bytes written as 32 hex digits. seal and open bind this id into each message, so it has
    // to be the same on both sides.
    for (const std::uint8_t byte : hkdf(secret, "spel", 16)) {
        id_ += kHex[byte >> 4];
        id_ += kHex[byte & 15];
    }
    const Bytes key = hkdf(secret, "zegel", 16);
    std::memcpy(key_.data(), key.data(), key_.size());
    const Bytes user = hkdf(secret, "gebruiker", 32);
    std::memcpy(userSeed_.data(), user.data(), userSeed_.size());
    userKey_ = NKey::fromRaw(KeyKind::User, userSeed_).publicKey();
}

// The result is the nonce (12 bytes), the sealed text (kind, 8 bytes of sequence, body) and the
// tag (16). A body of 1 byte gives 10 bytes of text and a message of 38.
Bytes GameSeal::seal(char side, char kind, double sequence, std::span<const std::uint8_t> body) const {
    Bytes plain(9 + body.size());
    plain[0] = static_cast<std::uint8_t>(kind);
    const auto number = std::bit_cast<std::uint64_t>(sequence);
    // The double's own bits, highest byte first, whatever the machine's byte order: 1.0 starts
    // with 0x3F and 0xF0.
    for (int i = 0; i < 8; ++i) plain[1 + i] = static_cast<std::uint8_t>(number >> (56 - 8 * i));
    // An empty span may have a null pointer, which memcpy must not get even for 0 bytes.
    if (!body.empty()) std::memcpy(plain.data() + 9, body.data(), body.size());
    Bytes out(12 + plain.size() + 16);
    // The key stays the same for the whole game, so each message needs a new nonce: GCM loses its
    // protection when a key and nonce are used twice.
    nonceInto(out.data(), 12);
    const std::string aad = boundIn(side, id_);
    EVP_CIPHER_CTX* const cipher = threadCipher(true);
    int length = 0;
    int last = 0;
    // The null cipher keeps the one threadCipher chose; the key and nonce start a new message on
    // the used context. The order is fixed: associated data before the text, and the tag only
    // after the final step.
    if (EVP_EncryptInit_ex(cipher, nullptr, nullptr, key_.data(), out.data()) != 1 ||
        EVP_EncryptUpdate(cipher, nullptr, &length, reinterpret_cast<const unsigned char*>(aad.data()),
                          static_cast<int>(aad.size())) != 1 ||
        EVP_EncryptUpdate(cipher, out.data() + 12, &length, plain.data(), static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(cipher, out.data() + 12 + length, &last) != 1 ||
        EVP_CIPHER_CTX_ctrl(cipher, EVP_CTRL_GCM_GET_TAG, 16, out.data() + 12 + plain.size()) != 1) {
        throw std::runtime_error("a message could not be sealed (OpenSSL's AES-GCM failed)");
    }
    return out;
}

std::optional<Opened> GameSeal::open(char side, std::span<const std::uint8_t> data, std::string& why) const {
    // Comes first because the subtraction below would wrap on short data. Reading the kind and the
    // sequence further down also counts on at least 37 bytes: 12 + 9 + 16.
    if (data.size() < kSmallestMessage || data.size() > kLargestMessage) {
        why = "grootte " + std::to_string(data.size());
        return std::nullopt;
    }
    const std::size_t sealedSize = data.size() - 12 - 16;
    Bytes plain(sealedSize);
    const std::string aad = boundIn(side, id_);
    EVP_CIPHER_CTX* const cipher = threadCipher(false);
    int length = 0;
    int last = 0;
    unsigned char tag[16];
    // Copied because OpenSSL's call takes a pointer that is not const.
    std::memcpy(tag, data.data() + 12 + sealedSize, 16);
    const bool opened =
        EVP_DecryptInit_ex(cipher, nullptr, nullptr, key_.data(), data.data()) == 1 &&
        EVP_DecryptUpdate(cipher, nullptr, &length, reinterpret_cast<const unsigned char*>(aad.data()),
                          static_cast<int>(aad.size())) == 1 &&
        EVP_DecryptUpdate(cipher, plain.data(), &length, data.data() + 12, static_cast<int>(sealedSize)) == 1 &&
        EVP_CIPHER_CTX_ctrl(cipher, EVP_CTRL_GCM_SET_TAG, 16, tag) == 1 &&
        EVP_DecryptFinal_ex(cipher, plain.data() + length, &last) == 1;
    // The final step compares the tag, so until it succeeds the bytes in `plain` are unproven and
    // nothing reads them. A wrong key, another side's letter and a changed byte all end here with
    // the same words.
    if (!opened) {
        why = "niet verzegeld met de sleutel van dit spel";
        return std::nullopt;
    }
    Opened message;
    message.kind = static_cast<char>(plain[0]);
    std::uint64_t number = 0;
    for (int i = 0; i < 8; ++i) number = (number << 8) | plain[1 + i];
    message.sequence = std::bit_cast<double>(number);
    message.body.assign(plain.begin() + 9, plain.end());
    return message;
}

}  // namespace vexa::online
