#pragma once

#include "platform/core/Dictionary.h"

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <string_view>
#include <unordered_map>

// The text XMLDictionary wrote for frozen dictionaries that hold no objects
// (a record's sections), kept from one document to the next so that a save
// encodes again only the sections that changed: a record keeps a section that
// did not change as the same frozen dictionary. A text is kept for the depth
// it was written at, and only as long as the last document held its
// dictionary. Texts of the same bytes are one copy, however many sections
// wrote them: the icons of every item of one look, or of every missing item,
// read the same. One writer uses a cache at a time.
class XmlTextCache {
public:
    // Whether the text of this dictionary may be kept: it is frozen and holds
    // no object (a container, or a file whose path may change).
    static bool Keepable(const Dictionary &dictionary);

    // Starts a document: what it does not use is forgotten at its end.
    void BeginDocument() { ++mDocument; }
    // Forgets the texts the document did not use; notes its length.
    void EndDocument(qsizetype length);
    // The length of the last document written.
    qsizetype LastSize() const { return mLastSize; }
    // The text kept for the dictionary at that depth, or nil.
    const QByteArray *Find(const Dictionary *dictionary, int depth);
    // Keeps the text written for the dictionary: the copy already kept of the
    // same bytes when there is one, else a copy of them.
    void Keep(const DictionaryRef &dictionary, int depth, QByteArrayView text);
    int Count() const { return int(mTexts.size()); }
    // How many different texts the sections kept share.
    int Distinct() const { return int(mUses.size()); }

private:
    struct Text {
        DictionaryRef Held;   // kept alive, so its address names no other
        int Depth = 0;
        QByteArray Bytes;
        std::uint64_t Document = 0;   // the last that used it
    };
    // A text kept for one section more, or one fewer: its copy is dropped
    // with its last.
    QByteArray share(QByteArrayView text);
    void release(const QByteArray &text);

    // A text's bytes hashed as the standard library hashes a string, which
    // takes half the time of qHash: the texts of a first save are all hashed.
    struct BytesHash {
        std::size_t operator()(const QByteArray &bytes) const
        {
            return std::hash<std::string_view>()(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        }
    };

    std::unordered_map<const Dictionary *, Text> mTexts;
    // Each text kept, by its bytes, with the count of sections that use it.
    std::unordered_map<QByteArray, int, BytesHash> mUses;
    std::uint64_t mDocument = 0;
    qsizetype mLastSize = 0;
};
