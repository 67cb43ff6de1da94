#include "core/PasswordHash.h"

#include <sodium.h>

#include <QByteArray>

#include <atomic>
#include <stdexcept>

namespace PasswordHash {
namespace {
std::atomic<Cost> currentCost{Cost::Interactive};

void initSodium() {
    // Safe to call more than once and from several threads; fails only without a random source.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium cannot be initialised");
}
} // namespace

void setCost(Cost c) { currentCost = c; }
Cost cost() { return currentCost; }

QString Hash(const QString& password) {
    initSodium();
    const QByteArray bytes = password.toUtf8();
    const Cost c = currentCost;
    const bool minimum = c != Cost::Interactive;
    // Beyond libsodium's limit, a cost it refuses before any work.
    const unsigned long long ops = c == Cost::Refused   ? 1ULL + crypto_pwhash_OPSLIMIT_MAX
                                   : minimum             ? crypto_pwhash_OPSLIMIT_MIN
                                                         : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    char out[crypto_pwhash_STRBYTES];
    // crypto_pwhash_str makes Argon2id with a random salt.
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()), ops, mem) != 0)
        throw std::runtime_error("the password hash cannot be made");
    return QString::fromLatin1(out);
}

bool IsHash(const QString& stored) {
    // libsodium's string forms of Argon2id and of the older Argon2i.
    return stored.startsWith(QLatin1String("$argon2id$")) || stored.startsWith(QLatin1String("$argon2i$"));
}

bool Verify(const QString& stored, const QString& password) {
    if (!IsHash(stored)) return false;
    initSodium();
    const QByteArray hash = stored.toLatin1();
    if (hash.size() >= crypto_pwhash_STRBYTES) return false;
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

} // namespace PasswordHash
