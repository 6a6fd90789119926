/*
 * Works out over Qt's own xcb connection whether a window's frame is hidden, by subtracting from
 * its on-screen area the areas of the root's children stacked above it. Covered first climbs to
 * the frame with topmostAncestor, then measures frame and siblings alike with shownArea, so that
 * all the rectangles share the root's coordinates. Each request waits for its reply, and a null
 * reply ends as no window, an empty area or nullopt.
 */
#include "platform/ui/StackingOrder.h"

#include <QGuiApplication>
#include <QRegion>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {
// xcb's replies are the caller's to free.
template <class Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply>
Owned<Reply> own(Reply *reply)
{
    return Owned<Reply>(reply, &std::free);
}

xcb_connection_t *connection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The child of the root that holds the window: the window manager's frame
// around it, or the window itself where nothing frames it.
xcb_window_t topmostAncestor(xcb_connection_t *c, xcb_window_t window, xcb_window_t &root)
{
    for (;;) {
        const auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree)
            return XCB_WINDOW_NONE;
        root = tree->root;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
}

// The window's area on its parent, with its border; empty when it is not shown.
QRect shownArea(xcb_connection_t *c, xcb_window_t window)
{
    const auto attributes = own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE
        || attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
        return {};
    const auto g = own(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!g)
        return {};
    // X counts the width without the border but x and y from the border's outer corner: a width of
    // 100 with a border of 2 takes up 104.
    return QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
}
}

std::optional<bool> StackingOrder::Covered(const QWindow &window)
{
    xcb_connection_t *c = connection();
    if (!c || !window.isVisible() || !window.handle())
        return std::nullopt;
    xcb_window_t root = XCB_WINDOW_NONE;
    const xcb_window_t frame = topmostAncestor(c, xcb_window_t(window.winId()), root);
    if (frame == XCB_WINDOW_NONE)
        return std::nullopt;
    const auto children = own(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    const auto rootArea = own(xcb_get_geometry_reply(c, xcb_get_geometry(c, root), nullptr));
    if (!children || !rootArea)
        return std::nullopt;
    // Clipped to the root, a frame that lies wholly off the screen leaves nothing here and counts
    // as covered, as does one that is not viewable.
    QRegion seen = QRegion(shownArea(c, frame)) & QRect(0, 0, rootArea->width, rootArea->height);
    const xcb_window_t *stacked = xcb_query_tree_children(children.get());
    const int count = xcb_query_tree_children_length(children.get());
    bool above = false;
    for (int i = 0; i < count && !seen.isEmpty(); ++i) {
        // The test comes before the update below, so the frame does not subtract itself: with
        // children A, frame, B, only B is taken away.
        if (above)
            seen -= shownArea(c, stacked[i]);
        above = above || stacked[i] == frame;
    }
    return seen.isEmpty();
}
