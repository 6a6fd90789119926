#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The rules by which an update check reads the server's reply. The reply comes
// from the network and is trusted in nothing: every size is capped, the framing
// is strict, and what is kept from it is plain text.
namespace VersionReply {
// The header block, up to and including the empty line that ends it.
constexpr qsizetype kMaxHeaderBytes = 16 * 1024;
// The body, as the Content-Length header gives it.
constexpr qsizetype kMaxBodyBytes = 256 * 1024;
// The release notes shown; longer notes are cut.
constexpr qsizetype kMaxNotesCharacters = 64 * 1024;

// How far the bytes received so far make up a reply.
struct Frame {
    enum class State {
        Incomplete,   // more bytes are needed
        Complete,     // body holds exactly the Content-Length bytes
        Refused       // not a reply the check accepts: the check fails at once
    };
    State state = State::Incomplete;
    qsizetype length = 0;      // the Content-Length, once the header block is read
    qsizetype bodyStart = 0;   // where the body begins, once the header block is read
    QByteArray body;
};

// The header block ends at the first CR LF CR LF. The status must be 2xx; header
// names are read in any letter case, with blanks around the value allowed. The
// reply needs one Content-Length of digits only, 1 to kMaxBodyBytes, and no
// Transfer-Encoding. Bytes after the body are ignored.
Frame FrameReply(const QByteArray &received);

// The four texts of this product's block in this language's block.
struct Entry {
    QString lastversion;
    QString downloadurl;
    QString titletext;
    QString infotext;
};

// Reads the versions file: the block "<product>"..."</product>" (the tag in lower
// case), inside it the block of the language (lower case), and inside that the
// four elements in any order, each the first of its kind from the start of the
// language block. Every start tag must come before its end tag, and everything
// read must lie inside the blocks; otherwise nothing is read.
std::optional<Entry> ParseVersionsFile(const QByteArray &file, const QString &productTag, const QString &language);

// The release notes as shown: at most kMaxNotesCharacters, never cutting a
// character in two.
QString NotesShown(const QString &notes);

// An element's bytes as text: UTF-8 (invalid sequences become replacement
// characters), every control character but the line feed removed.
QString FieldText(const QByteArray &bytes);

// Compares two version texts, blanks and line breaks around them ignored: when
// both are digit groups joined by dots ("510", "1.10.2"), group by group as
// numbers of any length (a missing group counts as 0); otherwise as texts, in
// any letter case. Negative, 0 or positive as a comes before, equals or comes
// after b.
int CompareVersions(const QString &a, const QString &b);
}
