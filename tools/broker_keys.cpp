// SPDX-License-Identifier: GPL-2.0-or-later
// Makes a deployment's own broker keys: vexa_broker_keys DIR writes
//   DIR/broker-keys.conf  the broker's trust (operator, the games' account
//                         with its two role keys, the broker's own account),
//                         included by online/broker.conf and online/deploy/*.conf
//   DIR/broker-keys.json  what the clients hold: the account and the two role
//                         keys' seeds (beside the page, and VEXA_BROKER_KEYS
//                         for the desktop); public by design
//   DIR/operator.seed, DIR/account.seed  the identities' private halves, for
//                         nobody but whoever makes new keys (the broker needs
//                         neither): keep them off the page and the broker.
// The role keys' templates hold each user to the two subjects named after
// its own public key, which the broker checks it holds (online/broker_keys.h).
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "online/broker_keys.h"

namespace {

using vexa::online::KeyKind;
using vexa::online::mintJwt;
using vexa::online::NKey;

// The games' account: no imports, exports, leaf nodes or JetStream.
constexpr const char* kLimits =
    R"("limits":{"subs":-1,"data":-1,"payload":-1,"imports":0,"exports":0,"wildcards":false,"conn":-1,"leaf":0})";

std::string role(const NKey& key, const char* name, char sends, char hears) {
    const auto subject = [](char side) { return std::string("\"vexa.g.{{subject()}}.") + side + "\""; };
    return std::string(R"({"kind":"user_scope","key":")") + key.publicKey() + R"(","role":")" + name +
           R"(","template":{"pub":{"allow":[)" + subject(sends) + R"(]},"sub":{"allow":[)" + subject(hears) +
           R"(]},"subs":-1,"data":-1,"payload":-1}})";
}

void write(const std::filesystem::path& path, const std::string& text, bool secret) {
    const mode_t before = umask(secret ? 077 : 022);
    std::ofstream out(path, std::ios::trunc);
    out << text;
    out.close();
    umask(before);
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]).starts_with("-")) {
        std::cerr << "usage: vexa_broker_keys DIR  (writes a deployment's new broker keys into DIR)\n";
        return 2;
    }
    try {
        const std::filesystem::path dir(argv[1]);
        std::filesystem::create_directories(dir);
        const NKey operatorKey = NKey::generate(KeyKind::Operator);
        const NKey account = NKey::generate(KeyKind::Account);
        const NKey system = NKey::generate(KeyKind::Account);
        const NKey host = NKey::generate(KeyKind::Account);
        const NKey guest = NKey::generate(KeyKind::Account);

        const std::string accountJwt = mintJwt(operatorKey, account.publicKey(), "vexa-games",
            std::string(R"({"type":"account",)") + kLimits + R"(,"signing_keys":[)" + role(host, "host", 'h', 'g') + "," +
                role(guest, "guest", 'g', 'h') + "]}");
        const std::string systemJwt = mintJwt(operatorKey, system.publicKey(), "SYS",
            R"({"type":"account","limits":{"subs":-1,"data":-1,"payload":-1,"imports":-1,"exports":-1,"wildcards":true,"conn":-1,"leaf":-1}})");
        const std::string operatorJwt = mintJwt(operatorKey, operatorKey.publicKey(), "vexa",
            R"({"type":"operator","system_account":")" + system.publicKey() + "\"}");

        write(dir / "broker-keys.conf",
              "# SPDX-License-Identifier: GPL-2.0-or-later\n"
              "# Whom the broker trusts (made by vexa_broker_keys): the operator, the games'\n"
              "# account with its two role keys, the broker's own account. No private key.\n"
              "operator: \"" + operatorJwt + "\"\n"
              "system_account: " + system.publicKey() + "\n"
              "resolver: MEMORY\n"
              "resolver_preload: {\n"
              "  " + account.publicKey() + ": \"" + accountJwt + "\"\n"
              "  " + system.publicKey() + ": \"" + systemJwt + "\"\n"
              "}\n",
              false);
        write(dir / "broker-keys.json",
              "{\"account\":\"" + account.publicKey() + "\",\"host\":\"" + host.seed() + "\",\"guest\":\"" + guest.seed() + "\"}\n",
              false);
        write(dir / "operator.seed", operatorKey.seed() + "\n", true);
        write(dir / "account.seed", account.seed() + "\n", true);
        std::cout << "broker keys in " << dir.string() << ": broker-keys.conf for the broker, broker-keys.json for the clients\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "vexa_broker_keys: " << e.what() << "\n";
        return 1;
    }
}
