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

bool Product::ShowWebPage(const QString &url)
{
    if (System::ShowURL(url))
        return true;
    MessageDialog dialog;
    dialog.IconKind = MessageDialog::Icon::Caution;
    dialog.Message = kPageNotOpened().replace(QLatin1String("<?URL>"), url);
    dialog.Explanation = kPageNotOpenedExplanation();
    dialog.ShowModal();
    return false;
}
