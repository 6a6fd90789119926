#pragma once

#include <QString>
#include <QStringView>
#include <algorithm>

// Gives text the value of another, written into the room text already holds
// where that room is its own and large enough; otherwise the text is made
// anew, as an assignment would. For a text that follows another through many
// small changes (a path or a name through every hide and show), so that
// neither is copied afresh at each one. value must not view text itself.
inline void AssignInPlace(QString &text, QStringView value)
{
    text.resize(value.size());
    std::copy(value.begin(), value.end(), text.begin());
}
