#pragma once

#include "platform/graphics/TwoLineText.h"
#include "platform/threads/WorkAhead.h"

#include <QFont>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

// The widths of many texts worked out ahead, as a launch lays out the labels
// of its items: each width is a shaping of the text, independent of the
// others, so a worker thread measures them while the GUI thread builds the
// items in order. Graphics::StringWidth takes a width from here when the
// current set holds its text in its font: measured ahead, else measured
// there and then (WorkAhead).
// A width is the same wherever it is measured (Measure). A text given a
// limit is set on two lines there too (TwoLineText), as a label too wide for
// one line is: the launch lays out every label with no shaping of its own.
//
// One set is current at a time on the thread that made it, from its
// construction to its end; its end stops the workers after the text each is
// at, and waits for them.
class TextWidthsAhead {
public:
    struct Text {
        QFont Font;
        QString String;
        int Limit = 0;   // above 0: set on two lines of this width too
        int Margin = 0;
    };

    explicit TextWidthsAhead(std::vector<Text> texts);
    ~TextWidthsAhead();
    TextWidthsAhead(const TextWidthsAhead &) = delete;
    TextWidthsAhead &operator=(const TextWidthsAhead &) = delete;

    // The width of the text in the font from the set current on this thread;
    // nothing without one, or for a text it does not hold.
    static std::optional<double> Take(const QFont &font, const QString &text);
    // The width of the text in the font, in pixels.
    static double Measure(const QFont &font, const QString &text);
    // The text in the font set on two lines, from the set current on this
    // thread when it holds the text with that limit and margin.
    static std::optional<TwoLineText> TakeTwoLines(const QFont &font, const QString &text, int limit, int margin);

    // The font that text settings give (Graphics::ResolveFont) and its line
    // metrics, resolved and measured once for the set current on this
    // thread, as the labels laid out together mostly share one font; nil
    // without a set.
    struct Face {
        QFont Font;
        int Ascent = 0;
        int LineSpacing = 0;
    };
    using Resolver = QFont (*)(const QString &name, int size, bool bold, bool italic, bool underline);
    static const Face *KeptFace(const QString &name, int size, bool bold, bool italic, bool underline,
                                Resolver resolve);

private:
    struct KeptFaceEntry {
        QString Name;
        int Size = 0;
        bool Bold = false, Italic = false, Underline = false;
        Face Resolved;
    };
    std::vector<KeptFaceEntry> mFaces;
    std::vector<Text> mTexts;
    // The texts are mostly asked for in their order, each once or twice in a
    // row: the text after the last taken and the last taken are tried first,
    // and the index of where each is is made only when a text is asked for
    // out of order.
    std::size_t mNext = 0;
    QMultiHash<QString, std::size_t> mIndex;
    // The fonts the texts are in, each once, found before the index: a text
    // asked for in another font (a hint painted while a set of labels is
    // current) is answered without the index, which is long to make.
    std::vector<QFont> mFonts;
    void findFonts();
    std::optional<std::size_t> positionOf(const QFont &font, const QString &text);
    static TwoLineText measured(const Text &text);
    WorkAhead<TwoLineText> mWidths;
    TextWidthsAhead *mOuter = nullptr;
};
