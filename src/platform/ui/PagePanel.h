#pragma once

#include "platform/ui/ContainerControl.h"

#include <memory>
#include <vector>

// A panel of pages of which one is shown at a time. Each page is a container
// that fills the panel; controls are placed on a page relative to the panel's
// top-left corner. Change is raised at every change of the page shown, whether
// the program or the user made it.
class PagePanel : public ContainerControl {
public:
    PagePanel(ControlHolder holder, int pageCount);

    int PageCount() const { return int(mPages.size()); }
    // Page i, 0 to PageCount() - 1; OutOfBoundsException otherwise.
    ContainerControl *Page(int index) const;
    // The page shown, counted from 0.
    int Value() const;
    // Shows a page; an index outside the pages changes nothing.
    void SetValue(int index);

protected:
    virtual void Change() {}

private:
    std::vector<std::shared_ptr<ContainerControl>> mPages;
};
