#pragma once

#include "platform/core/ParseArena.h"
#include "platform/core/Variant.h"

#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>
#include <cstddef>
#include <exception>
#include <functional>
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

    // The top-level entries into `read`; False for a root that is not
    // accepted. XmlException when the text does not parse.
    bool Read(char *text, std::size_t size, const Variant &read);
    // Whether the last Read refused its text as not XML.
    bool ParseFailed() const { return mParseFailed; }

    // The entries of a collection, read from a run of its elements parsed on
    // their own, as the collection's reading reads them when no key is
    // pending before them.
    struct Entries {
        std::vector<Variant> Values;   // the values that are kept, in order
        bool Parsed = false;           // the run parsed as whole elements
        bool Elements = false;         // it holds an element
        bool StartsWithKey = false;    // its first element is a "key"
        bool EndsWithKey = false;      // a key is pending after it
        std::exception_ptr Failure;    // the first failure, where the reading stopped
    };
    // The run of `size` bytes at `text`, parsed where it lies, its values read
    // at the collection's `depth`.
    void ReadEntries(char *text, std::size_t size, int depth, Entries &into);
    // The collection whose element's name lies at `name` of the text that
    // Read is given takes its leading entries from `leading` (given the
    // collection's depth), which answers whether a key is pending after them;
    // its elements in the text follow them.
    using LeadingEntries = std::function<bool(int depth, Collection &storage)>;
    void TakeLeadingEntries(const char *name, LeadingEntries leading);
    bool TookLeadingEntries() const { return mTookLeading; }

    // The room of the parses on this thread while it lives, `faulted` bytes
    // of it faulted in at once; a document parsed must end before it.
    class Room {
    public:
        explicit Room(std::size_t textSize, std::size_t faulted = 0);
        ~Room();
        Room(const Room &) = delete;
        Room &operator=(const Room &) = delete;

        // The nodes of a kept file take about as much room as its text; a
        // text of many tiny elements takes more, from the heap once the room
        // is full.
        static constexpr std::size_t kPerTextByte = 2;
        static constexpr std::size_t kSpare = 1024 * 1024;

    private:
        ParseArena mArena;
        ParseArena *mOuter = nullptr;
    };

private:
    void container(const pugi::xml_node &element, const Variant &storage, int depth);
    void entriesAtOnce(const std::vector<pugi::xml_node> &entries, Collection &storage, int depth);
    void leadingEntries(const pugi::xml_node &node, Collection &storage, int depth);
    bool entry(const pugi::xml_node &child, int depth, bool &pending, Variant &value);
    Variant element(const pugi::xml_node &element, int depth, bool &known);
    Variant data(const pugi::xml_node &element);
    QString contents(const pugi::xml_node &element);
    std::unique_ptr<XmlNode> subtree(const pugi::xml_node &element);
    QString sharedKey(const QString &key);
    QString keyOf(const pugi::xml_node &key);

    int mThreads;
    std::size_t mTextSize = 0;
    std::unique_ptr<XmlDocument> mScratch;
    QSet<QString> mKeys;
    QHash<QByteArrayView, QString> mKeyTexts;   // the keys by their bytes in the parsed text
    // Records of one look store the same pictures: a text decoded once is
    // shared by every element that holds the same text. The keys lie in the
    // parsed text, which outlives the reading.
    QHash<QByteArrayView, Variant> mDecoded;
    bool mParseFailed = false;
    const char *mLeadingName = nullptr;
    LeadingEntries mLeading;
    bool mTookLeading = false;
};
