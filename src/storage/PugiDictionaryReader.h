#pragma once

#include "platform/core/Variant.h"

#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace pugi {
class xml_node;
}
class Collection;
class XmlDocument;
class XmlNode;

// The dictionary dialect read from plain XML text (see XmlPlainText) parsed
// as a whole by pugixml, where the text lies: the text is changed by the
// reading. It answers as the stream reader answers for the same text.
class PugiDictionaryReader {
public:
    // Collections of many entries (an item list) are read on `threads`
    // threads at once, this one among them, their entries kept in order; the
    // other threads never yield to the cooperative ones.
    explicit PugiDictionaryReader(int threads = 1);
    ~PugiDictionaryReader();
    // Makes the room that the parse of a text of `size` bytes takes ready
    // beforehand, its pages faulted in, while the text is still being read:
    // it may run on any thread.
    static void PrepareFor(std::size_t size);

    // The top-level entries into `read`; False for a root that is not
    // accepted. XmlException when the text does not parse.
    bool Read(char *text, std::size_t size, const Variant &read);
    // The same for a text that is told to be plain XML while it is parsed:
    // `plain` is asked once the parse has ended, and when it answers false
    // nothing is read and nothing thrown (nullopt), whatever the parse found.
    std::optional<bool> Read(char *text, std::size_t size, const Variant &read, const std::function<bool()> &plain);

private:
    void container(const pugi::xml_node &element, const Variant &storage, int depth);
    void entriesAtOnce(const std::vector<pugi::xml_node> &entries, Collection &storage, int depth);
    Variant element(const pugi::xml_node &element, int depth, bool &known);
    Variant data(const pugi::xml_node &element);
    QString contents(const pugi::xml_node &element);
    std::unique_ptr<XmlNode> subtree(const pugi::xml_node &element);
    QString sharedKey(const QString &key);

    int mThreads;
    std::size_t mTextSize = 0;
    std::unique_ptr<XmlDocument> mScratch;
    QSet<QString> mKeys;
    // Records of one look store the same pictures: a text decoded once is
    // shared by every element that holds the same text. The keys lie in the
    // parsed text, which outlives the reading.
    QHash<QByteArrayView, Variant> mDecoded;
};
