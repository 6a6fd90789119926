/*
 * Opens web pages in the browser and tells the user in a modal message when that fails, at once or
 * later.
 */
#include "base/Product.h"

#include "platform/ui/MessageDialog.h"
#include "platform/ui/System.h"

QString Product::ShortVersion()
{
    return QStringLiteral(SHADEBOX_VERSION);
}

bool Product::ShowMakerPage(const char *path)
{
    return ShowWebPage(QString::fromLatin1(kMakerSite) + QString::fromLatin1(path));
}

namespace {
void tellNotOpened(const QString &url)
{
    MessageDialog dialog;
    dialog.IconKind = MessageDialog::Icon::Caution;
    dialog.Message = Product::kPageNotOpened().replace(QLatin1String("<?URL>"), url);
    dialog.Explanation = Product::kPageNotOpenedExplanation();
    dialog.ShowModal();
}
}

// A browser that fails after its answer was due is told the same way, later.
bool Product::ShowWebPage(const QString &url)
{
    // The callback holds its own copy of the address, since it may run after this function has
    // returned and the caller's text is gone.
    if (System::ShowURL(url, [url] { tellNotOpened(url); }))
        return true;
    tellNotOpened(url);
    return false;
}
