#include "platform/graphics/TextWidthsAhead.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <algorithm>

namespace {
// The set this thread reads now.
thread_local TextWidthsAhead *tCurrent = nullptr;

// One thread, which keeps ahead of the GUI thread. A thread's first width in
// a font loads the font on that thread (a millisecond or two, under Qt's font
// database lock): a second thread loaded it again and held the first one up.
constexpr unsigned kMostWorkers = 1;
constexpr std::size_t kFewestPerWorker = 32;
// Texts this long on average (names of hundreds of characters, each set on
// two lines) take one shaping after another, far longer than a font's load:
// a few threads share them.
constexpr std::size_t kLongTextAverage = 64;
constexpr unsigned kMostWorkersForLongTexts = 6;

unsigned workersFor(const std::vector<TextWidthsAhead::Text> &texts)
{
    std::size_t characters = 0;
    for (const TextWidthsAhead::Text &text : texts)
        characters += std::size_t(text.String.size());
    return characters >= kLongTextAverage * std::max<std::size_t>(texts.size(), 1) ? kMostWorkersForLongTexts
                                                                                   : kMostWorkers;
}
}

TextWidthsAhead::TextWidthsAhead(std::vector<Text> texts)
    : mTexts(std::move(texts)),
      mWidths(
          mTexts.size(), [this](std::size_t i) { return measured(mTexts[i]); }, workersFor(mTexts), kFewestPerWorker),
      mOuter(tCurrent)
{
    tCurrent = this;
}

TextWidthsAhead::~TextWidthsAhead()
{
    tCurrent = mOuter;
}

double TextWidthsAhead::Measure(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

TwoLineText TextWidthsAhead::measured(const Text &text)
{
    if (text.Limit > 0)
        return TwoLineText::Fit(text.Font, text.String, text.Limit, text.Margin);
    TwoLineText width;
    width.Width = Measure(text.Font, text.String);
    return width;
}

std::optional<double> TextWidthsAhead::Take(const QFont &font, const QString &text)
{
    if (!tCurrent)
        return std::nullopt;
    const std::optional<std::size_t> at = tCurrent->positionOf(font, text);
    if (!at)
        return std::nullopt;
    tCurrent->mNext = *at + 1;
    TwoLineText &set = tCurrent->mWidths.Take(*at);
    if (!set.WidthWhole) {
        set.Width = Measure(font, text);
        set.WidthWhole = true;
    }
    return set.Width;
}

std::optional<TwoLineText> TextWidthsAhead::TakeTwoLines(const QFont &font, const QString &text, int limit, int margin)
{
    if (!tCurrent)
        return std::nullopt;
    const std::optional<std::size_t> at = tCurrent->positionOf(font, text);
    if (!at || tCurrent->mTexts[*at].Limit != limit || tCurrent->mTexts[*at].Margin != margin)
        return std::nullopt;
    tCurrent->mNext = *at + 1;
    return tCurrent->mWidths.Take(*at);
}

std::optional<std::size_t> TextWidthsAhead::positionOf(const QFont &font, const QString &text)
{
    const auto holds = [&](std::size_t i) { return mTexts[i].String == text && mTexts[i].Font == font; };
    if (mNext < mTexts.size() && holds(mNext))
        return mNext;
    if (mNext > 0 && holds(mNext - 1))
        return mNext - 1;
    if (mFonts.empty())
        findFonts();
    if (std::find(mFonts.begin(), mFonts.end(), font) == mFonts.end())
        return std::nullopt;
    if (mIndex.isEmpty())
        for (std::size_t i = 0; i < mTexts.size(); ++i)
            mIndex.insert(mTexts[i].String, i);
    for (auto it = mIndex.constFind(text); it != mIndex.cend() && it.key() == text; ++it)
        if (mTexts[*it].Font == font)
            return *it;
    return std::nullopt;
}

// The fonts first: the texts of a set mostly share one, and a font shared
// by copies compares at once.
void TextWidthsAhead::findFonts()
{
    for (const Text &text : mTexts)
        if (mFonts.empty() || !(mFonts.back() == text.Font))
            if (std::find(mFonts.begin(), mFonts.end(), text.Font) == mFonts.end())
                mFonts.push_back(text.Font);
}

const TextWidthsAhead::Face *TextWidthsAhead::KeptFace(const QString &name, int size, bool bold, bool italic,
                                                       bool underline, Resolver resolve)
{
    if (!tCurrent)
        return nullptr;
    for (const KeptFaceEntry &kept : tCurrent->mFaces)
        if (kept.Size == size && kept.Bold == bold && kept.Italic == italic && kept.Underline == underline
            && kept.Name == name)
            return &kept.Resolved;
    const QFont font = resolve(name, size, bold, italic, underline);
    const QFontMetrics metrics(font);
    tCurrent->mFaces.push_back({name, size, bold, italic, underline, {font, metrics.ascent(), metrics.lineSpacing()}});
    return &tCurrent->mFaces.back().Resolved;
}
