#include "platform/core/TextCollation.h"

#include <QCollator>
#include <QLocale>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

namespace {
// The session's collation locale. Under the C locale (LANG=C.UTF-8, common
// where no language was chosen) Qt compares code points, which puts "Tax"
// before "diary" and "file 10" before "file 2"; names are then ordered by
// the collation that languages without rules of their own share, as
// English's is.
QLocale collationLocale()
{
    const QLocale session = QLocale::system().collation();
    return session.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : session;
}

// A collator is not to be shared between threads; each thread that sorts
// keeps its own.
const QCollator &collator()
{
    thread_local const QCollator made = [] {
        QCollator c(collationLocale());
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(true);
        return c;
    }();
    return made;
}

// Unicode's full case folding, which Qt's toCaseFolded leaves out for the
// letters whose folded form is longer ("ß" to "ss", "ﬁ" to "fi", "İ" to "i"
// and its dot). A text folds to at most three times its length.
QString foldedFully(const QString &text)
{
    QString folded(text.size() * 3, Qt::Uninitialized);
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length =
        u_strFoldCase(reinterpret_cast<UChar *>(folded.data()), int32_t(folded.size()),
                      reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()), U_FOLD_CASE_DEFAULT, &error);
    if (U_FAILURE(error))
        return text.toCaseFolded();
    folded.truncate(length);
    return folded;
}
}

int TextCollation::Compare(const QString &a, const QString &b)
{
    return collator().compare(a, b);
}

QCollatorSortKey TextCollation::SortKey(const QString &text)
{
    return collator().sortKey(text);
}

QString TextCollation::SearchForm(const QString &text)
{
    return foldedFully(text.normalized(QString::NormalizationForm_C));
}

int TextCollation::ChosenByTyping(const QString &typed, int count, const std::function<QString(int)> &nameAt)
{
    const QString wanted = SearchForm(typed);
    QString best;
    int chosen = 0;
    for (int i = 0; i < count; ++i) {
        const QString name = SearchForm(nameAt(i));
        if (name.startsWith(wanted))
            return i;
        const QString beginning = name.left(wanted.size());
        if (Compare(beginning, wanted) < 0 && Compare(beginning, best) > 0) {
            best = beginning;
            chosen = i;
        }
    }
    return chosen;
}
