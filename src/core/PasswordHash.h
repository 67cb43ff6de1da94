#pragma once
#include <QString>

// The stored form of a password (the local login row's user_pass): a salted one-way hash,
// Argon2id through libsodium, as one text that carries the algorithm, its cost and the salt
// ("$argon2id$v=19$m=...,t=...,p=1$salt$hash"). The login verifies against it, and the
// registration writes the row through Hash.
namespace PasswordHash {

// The stored form of `password` (its UTF-8 bytes), with a new random salt.
// Raises std::runtime_error when the hash cannot be made (out of memory).
QString Hash(const QString& password);

// Whether `password` is the one `stored` was made from. A stored text that is not in the hashed
// form never verifies here (see IsHash).
bool Verify(const QString& stored, const QString& password);

// Whether `stored` is in the hashed form. Rows written by earlier versions hold the password's
// text instead; the login recognises them by this and rewrites them with Hash.
bool IsHash(const QString& stored);

// The cost of new hashes. The program uses libsodium's interactive limits (about 64 MiB and two
// passes); tests may lower it to libsodium's minimum. Verification always uses the cost that
// the stored text names. Refused is a cost libsodium will not take: every Hash then fails, as it
// does when the memory for a hash cannot be had (for tests of that failure).
enum class Cost { Interactive, Minimum, Refused };
void setCost(Cost cost);
Cost cost();

} // namespace PasswordHash
