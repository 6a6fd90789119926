#pragma once

#include <QString>

// How the launch password is kept and compared. What is kept is an Argon2id
// string (libsodium's crypto_pwhash_str), never the password itself. A kept value
// that is not such a string comes from a data file of an older version, which held
// the text: it still compares, and ForStorage turns it into a digest.
//
// Before it is kept or compared, a password that is empty after trimming white
// space becomes a backslash followed by the password, so "   " is kept as "\   ".
// An empty entry matches nothing. Comparison is exact and case-sensitive.
class PasswordDigest {
public:
    static constexpr const char *kPrefix = "$argon2id$";

    // The blank rule: a text of white space only (or none) gets a leading backslash.
    static QString ApplyBlankRule(const QString &text);
    // The digest to keep for a password (the blank rule applied first).
    // OutOfMemoryException when the digest cannot be computed.
    static QString Digest(const QString &password);
    // Whether a kept value is a digest rather than an older file's text.
    static bool IsDigest(const QString &kept);
    // Whether the typed entry is the password kept as `kept`; never for an empty
    // `kept` (no password set) nor for an empty entry.
    static bool Matches(const QString &entry, const QString &kept);
    // The value to write: empty and digests as they are, an older file's text as
    // its digest (that text had the blank rule applied when it was set).
    static QString ForStorage(const QString &kept);

private:
    static QString digestOf(const QString &text);
};
