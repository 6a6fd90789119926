/*
 * Builds a stacked widget with one child container per page and passes the widget's page changes
 * on to Change. The pages exist from construction on, and mPages keeps them alive.
 */
#include "platform/ui/PagePanel.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Guard.h"

#include <QStackedWidget>

namespace {
QStackedWidget &stack(const RectControl &control)
{
    return static_cast<QStackedWidget &>(control.Widget());
}
}

PagePanel::PagePanel(ControlHolder holder, int pageCount) : ContainerControl(holder, new QStackedWidget)
{
    for (int i = 0; i < pageCount; ++i) {
        auto page = std::make_shared<ContainerControl>(this);
        stack(*this).addWidget(&page->Widget());
        mPages.push_back(std::move(page));
    }
    // Connected after the pages are added: the stack selects page 0 as the first one arrives, and
    // that must not raise Change.
    QObject::connect(&stack(*this), &QStackedWidget::currentChanged, &stack(*this), [this] {
        // Keeps a panel that is held by a shared pointer alive until Change returns, even if
        // Change drops the last other reference.
        const auto keep = weak_from_this().lock();
        Guard::Run([this] { Change(); });
    });
}

ContainerControl *PagePanel::Page(int index) const
{
    if (index < 0 || index >= PageCount())
        throw OutOfBoundsException();
    return mPages[std::size_t(index)].get();
}

int PagePanel::Value() const
{
    return stack(*this).currentIndex();
}

void PagePanel::SetValue(int index)
{
    if (index >= 0 && index < PageCount())
        stack(*this).setCurrentIndex(index);
}
