#pragma once

// What a window shows of its texts, read from the window's own rendering: each
// text against what lies under it (the place drawn with the text and without
// it), and whether the control that shows it is wide and high enough for it in
// the font it is drawn with.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace TextLegibility {

// The relative luminance of a colour, and the contrast ratio of two (1 to 21).
inline double Luminance(QRgb c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

inline double Contrast(QRgb a, QRgb b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A text the window shows: the control that draws it, and how to take the
// text away and give it back.
struct ShownText {
    QWidget *widget = nullptr;
    QString text;
    std::function<void(bool shown)> show;
};

// The texts of the window's standard controls that are on screen: labels,
// buttons and check boxes, fields and pop-up menus.
inline std::vector<ShownText> StandardTexts(QWidget &top)
{
    std::vector<ShownText> texts;
    for (QWidget *w : top.findChildren<QWidget *>()) {
        // Those on screen: a pane that slides in lies outside the window meanwhile.
        if (!w->isVisibleTo(&top) || w->visibleRegion().isEmpty())
            continue;
        if (auto *label = qobject_cast<QLabel *>(w); label && !label->text().isEmpty()) {
            const QString text = label->text();
            texts.push_back({w, text, [label, text](bool shown) { label->setText(shown ? text : QString()); }});
        } else if (auto *button = qobject_cast<QAbstractButton *>(w); button && !button->text().isEmpty()) {
            const QString text = button->text();
            texts.push_back({w, text, [button, text](bool shown) { button->setText(shown ? text : QString()); }});
        } else if (auto *field = qobject_cast<QLineEdit *>(w); field && !field->text().isEmpty()) {
            const QString text = field->text();
            texts.push_back({w, field->displayText(), [field, text](bool shown) {
                                 const QSignalBlocker quiet(field);
                                 field->setText(shown ? text : QString());
                             }});
        } else if (auto *combo = qobject_cast<QComboBox *>(w); combo && !combo->currentText().isEmpty()) {
            const QString text = combo->currentText();
            const int index = combo->currentIndex();
            texts.push_back({w, text, [combo, text, index](bool shown) {
                                 const QSignalBlocker quiet(combo);
                                 combo->setItemText(index, shown ? text : QString());
                             }});
        }
    }
    return texts;
}

// The contrast of a text with what lies under it, as the window draws them:
// the place is drawn with the text and without it, and among the pixels the
// text changed, the one that stands out most tells the text's colour against
// the colour under it (the core of a stroke, where no smoothing blends the
// two). 1 when the text changes nothing: it cannot be seen at all.
inline double TextContrast(QWidget &top, QWidget &area, const std::function<void(bool shown)> &show)
{
    const QRect place(area.mapTo(&top, QPoint(0, 0)), area.size());
    const QImage with = top.grab(place).toImage().convertToFormat(QImage::Format_RGB32);
    show(false);
    const QImage without = top.grab(place).toImage().convertToFormat(QImage::Format_RGB32);
    show(true);
    double most = 1;
    for (int y = 0; y < std::min(with.height(), without.height()); ++y)
        for (int x = 0; x < std::min(with.width(), without.width()); ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                most = std::max(most, Contrast(with.pixel(x, y), without.pixel(x, y)));
    return most;
}

// How far the control lies past the edges of what holds it, up to the window,
// which cuts it there; empty when it lies inside.
inline QString PastItsHolders(QWidget &w, QWidget &top)
{
    for (QWidget *holder = w.parentWidget(); holder; holder = holder->parentWidget()) {
        const QRect inHolder(w.mapTo(holder, QPoint(0, 0)), w.size());
        if (!holder->rect().contains(inHolder))
            return QStringLiteral("lies at %1,%2 %3x%4 in a holder of %5x%6")
                .arg(inHolder.x())
                .arg(inHolder.y())
                .arg(inHolder.width())
                .arg(inHolder.height())
                .arg(holder->width())
                .arg(holder->height());
        if (holder == &top)
            break;
    }
    return QString();
}

// The controls of a row (those that lie wholly within the band across the
// holder) that cover one another, each pair told once; empty when none does.
inline QStringList CoveredInRow(QWidget &holder, int top, int bottom)
{
    std::vector<QWidget *> row;
    for (QWidget *w : holder.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(&holder) && w->y() >= top && w->geometry().bottom() <= bottom)
            row.push_back(w);
    QStringList covered;
    const auto named = [](const QWidget *w) {
        const auto *button = qobject_cast<const QAbstractButton *>(w);
        return QStringLiteral("%1%2 at %3,%4 %5x%6")
            .arg(QString::fromLatin1(w->metaObject()->className()),
                 button ? QStringLiteral(" \"%1\"").arg(button->text()) : QString())
            .arg(w->x())
            .arg(w->y())
            .arg(w->width())
            .arg(w->height());
    };
    for (std::size_t i = 0; i < row.size(); ++i)
        for (std::size_t j = i + 1; j < row.size(); ++j)
            if (row[i]->geometry().intersects(row[j]->geometry()))
                covered << QStringLiteral("%1 and %2 cover each other").arg(named(row[i]), named(row[j]));
    return covered;
}

// Why the control cannot show all of its text in its font; empty when it can.
inline QString Cut(const ShownText &shown)
{
    QWidget &w = *shown.widget;
    const QFontMetrics metrics(w.font());
    const auto tooNarrow = [&](const QString &line, int room) {
        const int needed = metrics.horizontalAdvance(line);
        return needed > room ? QStringLiteral("needs %1 pixels across, has %2").arg(needed).arg(room) : QString();
    };
    if (auto *label = qobject_cast<QLabel *>(&w)) {
        // A label that elides shows an ellipsis where its text is wider.
        if (label->property("elidesText").toBool())
            return QString();
        const QRect room =
            label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            return needed > label->height()
                ? QStringLiteral("needs %1 pixels down, has %2").arg(needed).arg(label->height())
                : QString();
        }
        const QStringList lines = shown.text.split(QLatin1Char('\n'));
        for (const QString &line : lines)
            if (const QString cut = tooNarrow(line, room.width()); !cut.isEmpty())
                return cut;
        const int high = int(lines.size()) * metrics.lineSpacing() - metrics.leading();
        return high > room.height() ? QStringLiteral("needs %1 pixels down, has %2").arg(high).arg(room.height())
                                    : QString();
    }
    if (auto *button = qobject_cast<QAbstractButton *>(&w)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = shown.text;
        option.iconSize = button->iconSize();
        const QStyle::SubElement contents = qobject_cast<QCheckBox *>(button) ? QStyle::SE_CheckBoxContents
            : qobject_cast<QRadioButton *>(button)                            ? QStyle::SE_RadioButtonContents
                                                                              : QStyle::SE_PushButtonContents;
        const QRect room = button->style()->subElementRect(contents, &option, button);
        if (const QString cut = tooNarrow(shown.text, room.width()); !cut.isEmpty())
            return cut;
        return metrics.height() > room.height()
            ? QStringLiteral("needs %1 pixels down, has %2").arg(metrics.height()).arg(room.height())
            : QString();
    }
    if (auto *combo = qobject_cast<QComboBox *>(&w)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        const QRect room =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        return tooNarrow(shown.text, room.width());
    }
    return QString();
}

}   // namespace TextLegibility
