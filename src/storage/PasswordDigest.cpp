/*
 * Turns a password into a salted Argon2id string and checks entries against a kept value, whose
 * prefix decides between verifying a digest and comparing text, with the blank rule applied to the
 * entry either way.
 */
#include "storage/PasswordDigest.h"

#include "platform/core/Exceptions.h"

#include <QByteArray>
#include <sodium.h>

namespace {
void initSodium()
{
    // Answers 1 when the library is already initialised, so repeated calls are harmless and only a
    // negative result is a failure.
    if (::sodium_init() < 0)
        throw OutOfMemoryException(QStringLiteral("The password library could not be initialised"));
}
}

QString PasswordDigest::ApplyBlankRule(const QString &text)
{
    return text.trimmed().isEmpty() ? QLatin1Char('\\') + text : text;
}

QString PasswordDigest::Digest(const QString &password)
{
    return digestOf(ApplyBlankRule(password));
}

bool PasswordDigest::IsDigest(const QString &kept)
{
    return kept.startsWith(QLatin1String(kPrefix));
}

bool PasswordDigest::Matches(const QString &entry, const QString &kept)
{
    // An empty entry is never a password, not even one set as "\".
    if (kept.isEmpty() || entry.isEmpty())
        return false;
    const QString candidate = ApplyBlankRule(entry);
    if (!IsDigest(kept))
        return candidate == kept;
    initSodium();
    const QByteArray digest = kept.toLatin1();
    // crypto_pwhash_STRBYTES counts the terminating zero, so a string this long cannot be a digest
    // the library made.
    if (digest.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray bytes = candidate.toUtf8();
    return ::crypto_pwhash_str_verify(digest.constData(), bytes.constData(),
                                      static_cast<unsigned long long>(bytes.size()))
        == 0;
}

QString PasswordDigest::ForStorage(const QString &kept)
{
    if (kept.isEmpty() || IsDigest(kept))
        return kept;
    return digestOf(kept);
}

QString PasswordDigest::digestOf(const QString &text)
{
    initSodium();
    const QByteArray bytes = text.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Each call draws a new random salt, so one password gives different strings; verifying reads
    // the salt and limits back from the string.
    if (::crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw OutOfMemoryException(QStringLiteral("The password digest could not be computed"));
    return QString::fromLatin1(out);
}
